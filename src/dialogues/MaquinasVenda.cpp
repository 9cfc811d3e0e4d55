// Step machines of the sales by card and by CPF (with the fleet states), the
// withdrawals and the personal credit. Each case is one state: it does one
// thing and posts one message.
//
// Three rules keep money safe here:
//  - a product whose operation kind is neither credit ("C") nor debit ("D")
//    is refused with a text before any amount is asked and never reaches the
//    host (the catalogue would send it as something it is not);
//  - the amount must be 1 to 15 digits above zero and the instalments 1 to
//    99: any other value posts nothing, so the prompt stays for a new value;
//  - the fleet sale sends the fleet product's own kind ("C" when the host
//    gave none), never what an earlier operation left in g_tipooper.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasVenda() {
  return {
      {WM_POS_VENDA, &TfmPagviaTrans::OpFinanceiraVenda},
      {WM_POS_VENDA_CPF, &TfmPagviaTrans::OpFinanceiraVendaCpf},
      {WM_POS_SAQUE, &TfmPagviaTrans::OpFinanceiraSaque},
      {WM_POS_SAQUE_CPF, &TfmPagviaTrans::OpFinanceiraSaqueCpf},
      {WM_POS_CREDITO_PESSOAL, &TfmPagviaTrans::OpFinanceiraCreditoPessoal},
      {WM_POS_CREDITO_PESSOAL_CPF, &TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf},
  };
}

namespace {

bool SoDigitos(const QString &s) {
  for (QChar ch : s)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
      return false;
  return !s.isEmpty();
}

} // namespace

// --------------------------------------------------------------- the rules

bool TfmPagviaTrans::TipoOperValido(const QString &p_tipooper) {
  return p_tipooper == QLatin1String("C") || p_tipooper == QLatin1String("D");
}

bool TfmPagviaTrans::ValorValido(const QString &p_valor) {
  // 15 digits is what the amount prompt takes; 999.999.999.999.999 cents
  // still fits a 64-bit integer with room to spare
  if (!SoDigitos(p_valor) || p_valor.size() > 15)
    return false;
  return p_valor.toLongLong() > 0;
}

bool TfmPagviaTrans::ParcelaValida(const QString &p_parcela) {
  if (!SoDigitos(p_parcela) || p_parcela.size() > 2)
    return false;
  return p_parcela.toInt() >= 1;
}

void TfmPagviaTrans::RecusaLocal(const QString &texto) {
  g_result = kResultadoTipoInvalido;
  g_codresp = QString::number(kResultadoTipoInvalido);
  g_strresp = texto;
}

void TfmPagviaTrans::RecusaTipoOper(int continuacao) {
  RecusaLocal(continuacao, kTextoTipoOperInvalido);
}

namespace {

// States 7 to 10 of the sales, withdrawals and personal credit: CVC (8), PIN
// (9), the confirmation (10), the call at 11. The PIN pad skips the question
// only after a PIN typed on it.
constexpr TfmPagviaTrans::TSenhaConfirmacao kSenhaVenda{7, 8, 9, 10, 11, true};

// The sale by CPF with instalments: the plans at 60, the plan menu at 61,
// then the security steps at 7.
constexpr TfmPagviaTrans::TPlanoCompra kPlanoVendaCpf{60, 61, 7};

} // namespace

// States 7 to 10 of the sales, withdrawals and personal credit. State 7
// follows the instalments when the operation has them: a number the prompt
// cannot give posts nothing, so the prompt stays.
void TfmPagviaTrans::PassoSenhaVenda(int c, int p_estado, bool cpf, bool parcelas) {
  if (p_estado == kSenhaVenda.cvc && parcelas && !ParcelaValida(g_parcela))
    return;
  PassoSenhaConfirmacao(c, p_estado, kSenhaVenda, cpf);
}

// The card / CPF twins of the product the operator chose.
QString TfmPagviaTrans::TipoOperEscolhido(bool cpf) const {
  return cpf ? GetTipoOperProdutoCpfSelMenu() : GetTipoOperProdutoSelMenu();
}

// States 11 and 12 of the sales: the debit sale, or the credit sale of the
// chosen sale type. A product or sale type that names no sale is refused here
// too and reaches no host.
void TfmPagviaTrans::PassoVenda(int c, bool cpf) {
  TChamadaCartao chamada = nullptr;
  if (g_tipooper == QLatin1String("D"))
    chamada = &TfmPagviaBaseTrans::VendaDebito;
  else if (g_tipooper != QLatin1String("C"))
    chamada = nullptr;
  else if (g_menucompra == QLatin1String("1"))
    chamada = &TfmPagviaBaseTrans::VendaVista;
  else if (g_menucompra == QLatin1String("2"))
    chamada = &TfmPagviaBaseTrans::VendaParceladoLoja;
  else if (g_menucompra == QLatin1String("3"))
    chamada = &TfmPagviaBaseTrans::VendaParceladoAdm;
  if (!chamada) {
    RecusaTipoOper(c);
    return;
  }
  PassoHost(c, 0, 1, [&] {
    // the card (and token) of the chosen CPF product, right before the call
    if (cpf)
      SetCartaoCpf(g_opmenu);
    return (this->*chamada)(g_cartao, g_tipooper, g_senhacartao, g_valor);
  });
}

// ------------------------------------------------------------ sale by card

void TfmPagviaTrans::OpFinanceiraVenda(int p_estado) {
  ProcessaMensagens();
  EstadoVenda(p_estado);
}

void TfmPagviaTrans::EstadoVenda(int p_estado) {
  if (p_estado >= 20 && p_estado <= 24)
    EstadoVendaFrota(p_estado);
  else
    EstadoVendaGeral(WM_POS_VENDA, p_estado, false);
}

// The sale by card and by CPF share their table; the CPF one takes the CPF's
// products, asks the purchase plan for instalments (60, 61) and sends the card
// (its token) of the chosen product; only the card has the fleet states.
void TfmPagviaTrans::EstadoVendaGeral(int c, int p_estado, bool cpf) {
  const bool aPrazo = g_menucompra == QLatin1String("2") || g_menucompra == QLatin1String("3");
  // the product's type is known: credit asks the sale type, debit the amount
  // (at once, or through `debito`)
  auto aposProduto = [&](int debito) {
    if (!TipoOperValido(g_tipooper))
      RecusaTipoOper(c);
    else if (g_tipooper == QLatin1String("C"))
      EnviaMsgEstado(WM_POS_SELECIONA_TIPO_VENDA, 5, c);
    else if (debito == 6)
      EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    else
      Proximo(c, debito);
  };
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      EnviaMsgEstado(cpf ? WM_POS_DIGITE_CPF : WM_POS_DIGITE_CARTAO, 2, c);
    break;
  case 2:
    if (!(cpf ? PassoConsultaCpf(c) : PassoConsultaCartao(c)))
      break;
    if (!cpf && VerCartaoFrota()) {
      const QString tipo = g_lista_dadoscartao[0].tipo_oper;
      if (!tipo.isEmpty() && !TipoOperValido(tipo))
        RecusaTipoOper(c);
      else
        EnviaMsgEstado(WM_POS_VENDA_FROTA, 21, c);
      break;
    }
    if ((cpf ? GetQtdProdutoCpf() : GetQtdProdutoCartao()) >= 2) {
      EnviaMsgEstado(cpf ? WM_POS_SELECIONA_PRODUTO_CPF : WM_POS_SELECIONA_PRODUTO, 3, c);
      break;
    }
    g_tipooper = TipoOperEscolhido(cpf);
    aposProduto(6);
    break;
  case 3:
    if (!(cpf ? ProdutoCpfEscolhidoValido() : ProdutoEscolhidoValido()))
      break; // a number outside the menu: the prompt stays
    g_tipooper = TipoOperEscolhido(cpf);
    aposProduto(4);
    break;
  case 4:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 5:
    if (g_menucompra == QLatin1String("1"))
      Proximo(c, 4);
    else if (aPrazo)
      EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 6:
    if (!ValorValido(g_valor))
      break; // the amount prompt stays
    if (g_menucompra == QLatin1String("1") || g_menucompra.isEmpty())
      Proximo(c, 7);
    else
      EnviaMsgEstado(WM_POS_DIGITE_PARCELA, cpf ? 60 : 7, c);
    break;
  case 60:
  case 61:
    if (!cpf || (p_estado == 60 && !ParcelaValida(g_parcela)))
      break; // the card has no plans; the instalment prompt stays
    PassoPlanoCompra(c, p_estado, kPlanoVendaCpf);
    break;
  case 7:
  case 8:
  case 9:
  case 10:
    PassoSenhaVenda(c, p_estado, cpf, aPrazo);
    break;
  case 11:
  case 12:
    g_tipooper = TipoOperEscolhido(cpf);
    if (p_estado == 11 && g_tipooper == QLatin1String("C"))
      Proximo(c, 12);
    else
      PassoVenda(c, cpf);
    break;
  default:
    break;
  }
}

// The fleet states: the dialog (opened by the main window on
// WM_POS_VENDA_FROTA) comes back with 20 (dropped) or 21 (confirmed). The
// fleet product is the card's first, the one that made it a fleet card.
void TfmPagviaTrans::EstadoVendaFrota(int p_estado) {
  constexpr int c = WM_POS_VENDA;
  const bool temProduto = !g_lista_dadoscartao.isEmpty();
  const bool senha = temProduto && g_lista_dadoscartao[0].ver_senha == QLatin1String("1");
  switch (p_estado) {
  case 20:
    g_strresp = QStringLiteral("Finalizada pelo operador");
    EnviaMsgEstado(WM_POS_ERRO_LINHA, 0, c);
    break;
  case 21:
    if (senha)
      EnviaMsgEstado(WM_POS_DIGITE_SENHA_FROTA, 22, c);
    else
      Proximo(c, 22);
    break;
  case 22:
    EnviaMsgEstado(WM_POS_CONFIRMA_FROTA, 23, c);
    break;
  case 23:
    if (g_simnao == QLatin1String("1"))
      Proximo(c, 24);
    else if (g_simnao == QLatin1String("2"))
      EnviaMsgEstado(WM_POS_FINALIZANDO_FROTA, 0, c);
    break;
  case 24: {
    EnviaMsgAndamento(3, c);
    const QString tipo = temProduto ? g_lista_dadoscartao[0].tipo_oper : QString();
    g_tipooper = tipo.isEmpty() ? QStringLiteral("C") : tipo;
    if (!temProduto || !TipoOperValido(g_tipooper))
      RecusaLocal(kTextoTipoOperInvalido);
    else if (!ValorValido(g_valor) || g_dadosveiculo.isEmpty())
      RecusaLocal(QStringLiteral("Valor ou dados do veículo inválidos."));
    else
      g_result = VendaFrota(g_cartao, g_tipooper, g_senhacartao, g_valor, g_dadosveiculo);
    if (g_result != 0)
      EnviaMsgEstado(WM_POS_ERRO_LINHA, 8, c);
    else
      EnviaMsgEstado(WM_POS_RESULTADO, 1, c);
    break;
  }
  default:
    break;
  }
}

// ------------------------------------------------------------- sale by CPF

void TfmPagviaTrans::OpFinanceiraVendaCpf(int p_estado) {
  ProcessaMensagens();
  EstadoVendaCpf(p_estado);
}

void TfmPagviaTrans::EstadoVendaCpf(int p_estado) {
  EstadoVendaGeral(WM_POS_VENDA_CPF, p_estado, true);
}

// ------------------------------------ withdrawal and personal credit

// By card and by CPF, one table. Only the withdrawal by CPF with one credit
// product shows the sale types (5), and goes on whatever is chosen.
void TfmPagviaTrans::EstadoProdutoFinanceiro(int c, int p_estado, TChamadaCartao chamada, bool cpf,
                                             bool saque) {
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      EnviaMsgEstado(cpf ? WM_POS_DIGITE_CPF : WM_POS_DIGITE_CARTAO, 2, c);
    break;
  case 2:
    if (!PassoProdutoUnico(c, cpf))
      break;
    g_tipooper = TipoOperEscolhido(cpf);
    if (!TipoOperValido(g_tipooper))
      RecusaTipoOper(c);
    else if (cpf && saque && g_tipooper == QLatin1String("C"))
      EnviaMsgEstado(WM_POS_SELECIONA_TIPO_VENDA, 5, c);
    else
      EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 3:
    if (!(cpf ? ProdutoCpfEscolhidoValido() : ProdutoEscolhidoValido()))
      break;
    g_tipooper = TipoOperEscolhido(cpf);
    if (TipoOperValido(g_tipooper))
      Proximo(c, 4);
    else
      RecusaTipoOper(c);
    break;
  case 4:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 5:
    if (cpf && saque)
      Proximo(c, 4);
    break;
  case 6:
    if (ValorValido(g_valor))
      EnviaMsgEstado(WM_POS_DIGITE_PARCELA, 7, c);
    break;
  case 7:
  case 8:
  case 9:
  case 10:
    PassoSenhaVenda(c, p_estado, cpf, true);
    break;
  case 11:
  case 12:
    g_tipooper = TipoOperEscolhido(cpf);
    if (!TipoOperValido(g_tipooper))
      RecusaTipoOper(c);
    else if (p_estado == 11 && g_tipooper != QLatin1String("D"))
      Proximo(c, 12);
    else
      PassoHost(c, 0, 1, [&] {
        if (cpf)
          SetCartaoCpf(g_opmenu);
        return (this->*chamada)(g_cartao, g_tipooper, g_senhacartao, g_valor);
      });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::OpFinanceiraSaque(int p_estado) {
  ProcessaMensagens();
  EstadoSaque(p_estado);
}

void TfmPagviaTrans::EstadoSaque(int p_estado) {
  EstadoProdutoFinanceiro(WM_POS_SAQUE, p_estado, &TfmPagviaBaseTrans::Saque, false, true);
}

void TfmPagviaTrans::OpFinanceiraCreditoPessoal(int p_estado) {
  ProcessaMensagens();
  EstadoCreditoPessoal(p_estado);
}

void TfmPagviaTrans::EstadoCreditoPessoal(int p_estado) {
  EstadoProdutoFinanceiro(WM_POS_CREDITO_PESSOAL, p_estado, &TfmPagviaBaseTrans::CreditoPessoal,
                          false, false);
}

void TfmPagviaTrans::OpFinanceiraSaqueCpf(int p_estado) {
  ProcessaMensagens();
  EstadoSaqueCpf(p_estado);
}

void TfmPagviaTrans::EstadoSaqueCpf(int p_estado) {
  EstadoProdutoFinanceiro(WM_POS_SAQUE_CPF, p_estado, &TfmPagviaBaseTrans::Saque, true, true);
}

void TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf(int p_estado) {
  ProcessaMensagens();
  EstadoCreditoPessoalCpf(p_estado);
}

void TfmPagviaTrans::EstadoCreditoPessoalCpf(int p_estado) {
  EstadoProdutoFinanceiro(WM_POS_CREDITO_PESSOAL_CPF, p_estado, &TfmPagviaBaseTrans::CreditoPessoal,
                          true, false);
}
