// Step machines of the bill payment, the anticipation of receivables, the
// prepaid and mobile top-ups and the loyalty redemption, with the small steps
// they share with the cancellations (confirmation, CVC and PIN, the PIN pad
// that skips the confirmation). Each case is one state: it does one thing and
// posts one message.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasOperacoes() {
  return {
      {WM_POS_PAGAMENTO_CONTA, &TfmPagviaTrans::OpFinanceiraPagamentoConta},
      {WM_POS_ANTECIPACAO_RECEBIVEIS, &TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis},
      {WM_POS_RECARGA_PRE_PAGO, &TfmPagviaTrans::OpFinanceiraRecargaPrePago},
      {WM_POS_RESGATE_FIDELIDADE, &TfmPagviaTrans::OpFinanceiraResgateFidelidade},
      {WM_POS_RECARGA_CELULAR, &TfmPagviaTrans::OpFinanceiraRecargaCelular},
  };
}

// ------------------------------------------------------------ shared steps

void TfmPagviaTrans::PassoRespostaConfirma(int c, int seguinte) {
  if (g_simnao == QLatin1String("1"))
    Proximo(c, seguinte);
  else if (g_simnao == QLatin1String("2"))
    EnviaMsgEstado(WM_POS_FINALIZANDO, 0, c); // nothing reaches the host
}

void TfmPagviaTrans::PassoSenha(int c, int estadoSenha) {
  if (VerSenhaProdutoSelMenu())
    EnviaMsgEstado(WM_POS_DIGITE_SENHA, estadoSenha, c);
  else
    Proximo(c, estadoSenha);
}

void TfmPagviaTrans::PassoCvcSenha(int c, int estadoCvc, int estadoSenha) {
  if (VerCvcProdutoSelMenu())
    EnviaMsgEstado(WM_POS_DIGITE_CVC, estadoCvc, c);
  else
    PassoSenha(c, estadoSenha);
}

void TfmPagviaTrans::PassoConfirmaSemPinpad(int c, int seguinte, int estadoConfirma) {
  // the cardholder confirmed on the PIN pad already
  if (PinpadConectado())
    Proximo(c, seguinte);
  else
    EnviaMsgEstado(WM_POS_CONFIRMA_TRANSACAO, estadoConfirma, c);
}

void TfmPagviaTrans::RecusaLocal(int c, const QString &texto) {
  RecusaLocal(texto);
  EnviaMsgEstado(WM_POS_ERRO, 0, c);
}

bool TfmPagviaTrans::PassoCartaoProduto(int c, int p_estado, int mensagem, int estado) {
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 2, c);
    return true;
  case 2:
    if (!PassoConsultaCartao(c))
      return true;
    if (GetQtdProdutoCartao() >= 2)
      EnviaMsgEstado(WM_POS_SELECIONA_PRODUTO, 3, c);
    else
      EnviaMsgEstado(mensagem, estado, c);
    return true;
  case 3:
    if (!ProdutoEscolhidoValido())
      return true; // a number outside the menu: the prompt stays
    g_tipooper = GetTipoOperProdutoSelMenu();
    Proximo(c, 4);
    return true;
  case 4:
    // whatever the product's type, the same step follows the product menu
    EnviaMsgEstado(mensagem, estado, c);
    return true;
  default:
    return false;
  }
}

// ------------------------------------------------------------ bill payment

void TfmPagviaTrans::OpFinanceiraPagamentoConta(int p_estado) {
  constexpr int c = WM_POS_PAGAMENTO_CONTA;
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      EnviaMsgEstado(WM_POS_DIGITE_NRO_DOCUMENTO, 2, c);
    break;
  case 2:
    // no invoice number: a booklet, or the payer's card, CPF or CNPJ
    if (g_nrofatura.isEmpty()) {
      EnviaMsgEstado(WM_POS_PERGUNTA_CARNE, 20, c);
      break;
    }
    // the invoice's amounts and kind, shown above the amount prompt
    g_result = ConsultaValoresFatura(g_nrofatura);
    if (g_result != 0)
      EnviaMsgEstado(WM_POS_ERRO, 0, c);
    else
      EnviaMsgEstado(WM_POS_DIGITE_VALOR_PAGAMENTO, 4, c);
    break;
  case 3:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR_PAGAMENTO, 4, c);
    break;
  case 4:
    EnviaMsgEstado(WM_POS_CONFIRMA_PAGAMENTO, 5, c);
    break;
  case 5:
    PassoRespostaConfirma(c, 6);
    break;
  case 6:
    PassoHost(c, 0, 1, [this] { return PagamentoConta(g_nrofatura, g_cartao, g_valor); });
    break;
  case 20:
    if (g_simnao == QLatin1String("1"))
      EnviaMsgEstado(WM_POS_DIGITE_NRO_CARNE, 31, c);
    else if (g_simnao == QLatin1String("2"))
      EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 3, c);
    break;
  // the booklet ("carnê"): its number, the amount, the confirmation
  case 31:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR_PAGAMENTO, 32, c);
    break;
  case 32:
    EnviaMsgEstado(WM_POS_CONFIRMA_PAGAMENTO, 33, c);
    break;
  case 33:
    PassoRespostaConfirma(c, 34);
    break;
  case 34:
    PassoHost(c, 0, 1, [this] { return PagamentoCarne(g_nrocarne, g_nrodoc, g_valor); });
    break;
  default:
    break;
  }
}

// ------------------------------------------------ anticipation of receivables

void TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis(int p_estado) {
  constexpr int c = WM_POS_ANTECIPACAO_RECEBIVEIS;
  switch (p_estado) {
  case 1:
    if (VerificaAberturaPasso(c))
      Proximo(c, 2);
    break;
  case 2:
    // the date and amount on offer (g_datadisp, g_valordisp)
    g_result = ConsultaRecebiveis();
    if (g_result != 0)
      EnviaMsgEstado(WM_POS_ERRO, 0, c);
    else
      EnviaMsgEstado(WM_POS_DADOS_ANTECIPACAO, 3, c);
    break;
  case 3:
    EnviaMsgEstado(WM_POS_CONFIRMA_ANTECIPACAO, 5, c);
    break;
  case 5:
    PassoRespostaConfirma(c, 6);
    break;
  case 6:
    PassoHost(c, 0, 0, [this] { return EfetuarTransacaoRecebiveis(); });
    break;
  default:
    break;
  }
}

// --------------------------------------------------------- prepaid top-up

void TfmPagviaTrans::OpFinanceiraRecargaPrePago(int p_estado) {
  constexpr int c = WM_POS_RECARGA_PRE_PAGO;
  ProcessaMensagens();
  if (PassoCartaoProduto(c, p_estado, WM_POS_DIGITE_VALOR, 5))
    return;
  switch (p_estado) {
  case 5:
    PassoConfirmaSemPinpad(c, 7, 6);
    break;
  case 6:
    PassoRespostaConfirma(c, 7);
    break;
  case 7:
  case 8:
    g_tipooper = GetTipoOperProdutoSelMenu();
    PassoHost(c, 0, 1, [this] { return SolicitaRecargaPrePago(g_cartao, g_tipooper, g_valor); });
    break;
  default:
    break;
  }
}

// ------------------------------------------------------ loyalty redemption

void TfmPagviaTrans::OpFinanceiraResgateFidelidade(int p_estado) {
  constexpr int c = WM_POS_RESGATE_FIDELIDADE;
  ProcessaMensagens();
  if (PassoCartaoProduto(c, p_estado, WM_POS_DIGITE_VALOR, 6))
    return;
  switch (p_estado) {
  case 6:
    Proximo(c, 7);
    break;
  case 7:
    PassoCvcSenha(c, 8, 9);
    break;
  case 8:
    PassoSenha(c, 9);
    break;
  case 9:
    PassoConfirmaSemPinpad(c, 11, 10);
    break;
  case 10:
    PassoRespostaConfirma(c, 11);
    break;
  case 11:
  case 12:
    g_tipooper = GetTipoOperProdutoSelMenu();
    PassoHost(c, 0, 1,
              [this] { return ResgateFidelidade(g_cartao, g_tipooper, g_senhacartao, g_valor); });
    break;
  default:
    break;
  }
}

// ------------------------------------------------------ mobile phone top-up

namespace {

// A menu number of the top-up: digits only, 0-based.
int NumeroRecarga(const QString &menu) {
  bool ok = false;
  const int n = menu.trimmed().toInt(&ok);
  return ok && !menu.trimmed().isEmpty() ? n : -1;
}

} // namespace

bool TfmPagviaTrans::OperadoraEscolhidaValida() const {
  const int k = NumeroRecarga(g_menurecargacel_oper);
  return k >= 0 && k < g_lista_operrecargacel.size();
}

bool TfmPagviaTrans::ValorRecargaEscolhidoValido() const {
  if (!OperadoraEscolhidaValida())
    return false;
  const TRemListaOperRecargacel &op = g_lista_operrecargacel[NumeroRecarga(g_menurecargacel_oper)];
  // the value menu lists the operator's item count, never beyond its list
  const int n = qMin(op.nitem, int(op.ListaProdOperCelular.size()));
  const int i = NumeroRecarga(g_menurecargacel_prod);
  return i >= 0 && i < n;
}

bool TfmPagviaTrans::FoneRecargaValido(const QString &fone) {
  for (QChar ch : fone)
    if (!ch.isDigit())
      return false;
  return fone.size() == 10 || fone.size() == 11;
}

void TfmPagviaTrans::OpFinanceiraRecargaCelular(int p_estado) {
  constexpr int c = WM_POS_RECARGA_CELULAR;
  ProcessaMensagens();
  if (PassoCartaoProduto(c, p_estado, WM_POS_SELECIONA_OPERADORA, 5))
    return;
  switch (p_estado) {
  case 5:
    // the value menu refuses a number that names no operator (an error box)
    // and leaves the operator prompt as it was
    EnviaMsgEstado(WM_POS_SELECIONA_VALOR_RECARGA, 6, c);
    break;
  case 6:
    // also where the phone mismatch comes back, the choices kept
    if (ValorRecargaEscolhidoValido())
      EnviaMsgEstado(WM_POS_DIGITE_FONE, 7, c);
    break;
  case 7:
    if (FoneRecargaValido(g_fone1))
      EnviaMsgEstado(WM_POS_CONFIRMA_FONE, 8, c);
    break;
  case 8:
    if (g_fone1 != g_fone2)
      EnviaMsgEstado(WM_POS_FONE_DIFERENTE, 6, c);
    else
      PassoCvcSenha(c, 9, 10);
    break;
  case 9:
    PassoSenha(c, 10);
    break;
  case 10:
    PassoConfirmaSemPinpad(c, 12, 11);
    break;
  case 11:
    PassoRespostaConfirma(c, 12);
    break;
  case 12:
  case 13:
    g_tipooper = GetTipoOperProdutoSelMenu();
    PassoHost(c, 0, 1,
              [this] { return RecargaCelular(g_cartao, g_tipooper, g_senhacartao, g_cvccartao); });
    break;
  default:
    break;
  }
}
