// Step machines of the bill payment, the anticipation of receivables, the
// prepaid and mobile top-ups and the loyalty redemption. Each case is one
// state: it does one thing and posts one message. The card and its product,
// the PIN and the confirmation are the shared steps (PassosMaquinas.cpp),
// placed at each machine's states.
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

// ------------------------------------------------------------ bill payment

namespace {

// The booklet ("carnê") that the payment offers when no invoice number is
// typed: its states follow the invoice's own.
enum EstadoCarne : int {
  kRespostaCarne = 20, // the answer to "Pagamento de Carnê ?"
  kValorCarne = 31,    // the booklet number typed: the amount
  kConfirmaCarne = 32, // the amount typed: the confirmation
  kRespostaPagaCarne = 33,
  kPagaCarne = 34,
};

} // namespace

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
      EnviaMsgEstado(WM_POS_PERGUNTA_CARNE, kRespostaCarne, c);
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
  case kRespostaCarne:
    if (g_simnao == QLatin1String("1"))
      EnviaMsgEstado(WM_POS_DIGITE_NRO_CARNE, kValorCarne, c);
    else if (g_simnao == QLatin1String("2"))
      EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 3, c);
    break;
  case kValorCarne:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR_PAGAMENTO, kConfirmaCarne, c);
    break;
  case kConfirmaCarne:
    EnviaMsgEstado(WM_POS_CONFIRMA_PAGAMENTO, kRespostaPagaCarne, c);
    break;
  case kRespostaPagaCarne:
    PassoRespostaConfirma(c, kPagaCarne);
    break;
  case kPagaCarne:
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

namespace {

// no PIN and no security code: only the confirmation, at 5 and 6
constexpr TfmPagviaTrans::TSenhaConfirmacao kSenhaRecargaPrePago{
    TfmPagviaTrans::kSemPasso, TfmPagviaTrans::kSemPasso, 5, 6, 7, false};

} // namespace

void TfmPagviaTrans::OpFinanceiraRecargaPrePago(int p_estado) {
  constexpr int c = WM_POS_RECARGA_PRE_PAGO;
  ProcessaMensagens();
  switch (p_estado) {
  case 1: // open check, card, product menu, then the amount (5)
  case 2:
  case 3:
  case 4:
    PassoCartaoProduto(c, p_estado, WM_POS_DIGITE_VALOR, 5);
    break;
  case 5: // a PIN pad attached skips the confirmation (6)
  case 6:
    PassoSenhaConfirmacao(c, p_estado, kSenhaRecargaPrePago);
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

namespace {

// CVC (8), PIN (9), confirmation (10); a PIN pad attached skips the question
constexpr TfmPagviaTrans::TSenhaConfirmacao kSenhaResgate{7, 8, 9, 10, 11, false};

} // namespace

void TfmPagviaTrans::OpFinanceiraResgateFidelidade(int p_estado) {
  constexpr int c = WM_POS_RESGATE_FIDELIDADE;
  ProcessaMensagens();
  switch (p_estado) {
  case 1: // open check, card, product menu, then the amount (6)
  case 2:
  case 3:
  case 4:
    PassoCartaoProduto(c, p_estado, WM_POS_DIGITE_VALOR, 6);
    break;
  case 6:
    Proximo(c, 7);
    break;
  case 7:
  case 8:
  case 9:
  case 10:
    PassoSenhaConfirmacao(c, p_estado, kSenhaResgate);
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

namespace {

// after the phone check of state 8: CVC (9), PIN (10), confirmation (11); a
// PIN pad attached skips the question
constexpr TfmPagviaTrans::TSenhaConfirmacao kSenhaRecargaCelular{8, 9, 10, 11, 12, false};

} // namespace

void TfmPagviaTrans::OpFinanceiraRecargaCelular(int p_estado) {
  constexpr int c = WM_POS_RECARGA_CELULAR;
  ProcessaMensagens();
  switch (p_estado) {
  case 1: // open check, card, product menu, then the operator menu (5)
  case 2:
  case 3:
  case 4:
    PassoCartaoProduto(c, p_estado, WM_POS_SELECIONA_OPERADORA, 5);
    break;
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
      PassoSenhaConfirmacao(c, p_estado, kSenhaRecargaCelular);
    break;
  case 9:
  case 10:
  case 11:
    PassoSenhaConfirmacao(c, p_estado, kSenhaRecargaCelular);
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
