// The steps several machines share, each written once: the card and its
// product, the PIN and the confirmation, the purchase plan, the answer to a
// confirmation and a refusal decided here. A machine places them at its own
// states; the states travel in the step's row (TSenhaConfirmacao,
// TPlanoCompra) or its arguments, never inside the step.
#include "TfmPagviaTrans.h"

void TfmPagviaTrans::PassoRespostaConfirma(int c, int seguinte) {
  if (g_simnao == QLatin1String("1"))
    Proximo(c, seguinte);
  else if (g_simnao == QLatin1String("2"))
    EnviaMsgEstado(WM_POS_FINALIZANDO, 0, c); // nothing reaches the host
}

void TfmPagviaTrans::RecusaLocal(int c, const QString &texto) {
  RecusaLocal(texto);
  EnviaMsgEstado(WM_POS_ERRO, 0, c);
}

void TfmPagviaTrans::PassoSenhaConfirmacao(int c, int p_estado, const TSenhaConfirmacao &b,
                                           bool cpf) {
  const auto pedeSenha = [&] { return cpf ? VerSenhaProdutoCpfSelMenu() : VerSenhaProdutoSelMenu(); };
  const auto pedeCvc = [&] { return cpf ? VerCvcProdutoCpfSelMenu() : VerCvcProdutoSelMenu(); };
  const auto senha = [&] {
    if (pedeSenha())
      EnviaMsgEstado(WM_POS_DIGITE_SENHA, b.confirma, c);
    else
      Proximo(c, b.confirma);
  };
  if (p_estado == kSemPasso) {
    return;
  } else if (p_estado == b.cvc) {
    if (pedeCvc())
      EnviaMsgEstado(WM_POS_DIGITE_CVC, b.senha, c);
    else
      senha();
  } else if (p_estado == b.senha) {
    senha();
  } else if (p_estado == b.confirma) {
    if (PinpadConectado() && (!b.pinpadSoComSenha || pedeSenha()))
      Proximo(c, b.seguinte);
    else
      EnviaMsgEstado(WM_POS_CONFIRMA_TRANSACAO, b.resposta, c);
  } else if (p_estado == b.resposta) {
    PassoRespostaConfirma(c, b.seguinte);
  }
}

// The processing kind of the plan query, from the sale type.
void TfmPagviaTrans::DefineTipoProc() {
  if (g_menucompra == QLatin1String("1") || g_menucompra.isEmpty())
    g_tipoproc = QStringLiteral("0");
  else if (g_menucompra == QLatin1String("2"))
    g_tipoproc = QStringLiteral("1");
  else if (g_menucompra == QLatin1String("3"))
    g_tipoproc = QStringLiteral("2");
}

void TfmPagviaTrans::PassoPlanoCompra(int c, int p_estado, const TPlanoCompra &p) {
  if (p_estado == p.consulta) {
    DefineTipoProc();
    g_cartao = GetCartaoCpfSelMenu();
    g_result = ConsultaPlanoCompra(c);
    if (g_result != 0)
      EnviaMsgEstado(WM_POS_ERRO, 0, c);
    else if (GetQtdListaPlanoCompra() < 2)
      Proximo(c, p.seguinte);
    else
      EnviaMsgEstado(WM_POS_SELECIONA_PLANO, p.menu, c);
  } else if (p_estado == p.menu) {
    if (PlanoEscolhidoValido())
      Proximo(c, p.seguinte);
  }
}

bool TfmPagviaTrans::PassoProdutoUnico(int c, bool cpf) {
  if (!(cpf ? PassoConsultaCpf(c) : PassoConsultaCartao(c)))
    return false;
  if ((cpf ? GetQtdProdutoCpf() : GetQtdProdutoCartao()) < 2)
    return true;
  EnviaMsgEstado(cpf ? WM_POS_SELECIONA_PRODUTO_CPF : WM_POS_SELECIONA_PRODUTO, 3, c);
  return false;
}

void TfmPagviaTrans::PassoCartaoProduto(int c, int p_estado, int mensagem, int estado) {
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 2, c);
    break;
  case 2:
    if (PassoProdutoUnico(c, false))
      EnviaMsgEstado(mensagem, estado, c);
    break;
  case 3:
    if (!ProdutoEscolhidoValido())
      break; // a number outside the menu: the prompt stays
    g_tipooper = GetTipoOperProdutoSelMenu();
    Proximo(c, 4);
    break;
  case 4:
    // whatever the product's type, the same step follows the product menu
    EnviaMsgEstado(mensagem, estado, c);
    break;
  default:
    break;
  }
}
