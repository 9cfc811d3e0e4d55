// Step machines of the six cancellations. They share one shape: the card
// (for the top-up and the loyalty redemption), the NSU of the original as the
// operator reads it on the receipt, the journal lookup, the confirmation and
// the cancellation sent with the original's host NSU; the host link marks the
// original cancelled in the journal when the host accepts.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasCancelamento() {
  return {
      {WM_POS_CANCELAMENTO_VENDA, &TfmPagviaTrans::CancelamentoVenda},
      {WM_POS_CANCELAMENTO_SAQUE, &TfmPagviaTrans::CancelamentoSaque},
      {WM_POS_CANCELAMENTO_PAGAMENTO_CONTA, &TfmPagviaTrans::CancelamentoPagamentoConta},
      {WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO, &TfmPagviaTrans::CancelamentoRecargaPrePago},
      {WM_POS_CANCELAMENTO_RESGATE_FIDELIDADE, &TfmPagviaTrans::CancelamentoResgateFidelidade},
      {WM_POS_CANCELAMENTO_CREDITO_PESSOAL, &TfmPagviaTrans::CancelamentoCreditoPessoal},
  };
}

struct TfmPagviaTrans::TDefCancelamento {
  bool cartaoPrimeiro;
  // journal types this cancellation undoes; a record of another kind is
  // refused before the confirmation, without the host
  QStringList tipos;
  int k; // in-progress line, from the end
  std::function<int(TfmPagviaTrans &)> chamada;
};

namespace {

// The NSU on the receipt has six digits; typed without its leading zeros it
// still names the same request.
QString NsuCompleto(const QString &nrodoc) {
  const QString d = nrodoc.trimmed();
  bool digitos = !d.isEmpty();
  for (QChar ch : d)
    digitos = digitos && ch.isDigit();
  return digitos && d.size() < 6 ? d.rightJustified(6, QLatin1Char('0')) : d;
}

} // namespace

bool TfmPagviaTrans::TransacaoJaCancelada() {
  TDataSet &ds = ListaTrans();
  const int iNsu = ds.IndiceCampo(QStringLiteral("NSU"));
  const int iResult = ds.IndiceCampo(QStringLiteral("RESULT"));
  const int iSituacao = ds.IndiceCampo(QStringLiteral("SITUACAO"));
  for (int r = 0; r < ds.RecordCount(); ++r)
    if (ds.Valor(r, iNsu).toString() == g_nrodoc && !ds.Valor(r, iResult).isNull() &&
        ds.Valor(r, iResult).toInt() == 0 &&
        ds.Valor(r, iSituacao).toString() == QLatin1String("C"))
      return true;
  return false;
}

void TfmPagviaTrans::Cancelamento(int c, int p_estado, const TDefCancelamento &def) {
  switch (p_estado) {
  case 1:
    if (!VerificaAberturaPasso(c))
      break;
    if (def.cartaoPrimeiro)
      EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 2, c);
    else
      EnviaMsgEstado(WM_POS_DIGITE_NRO_DOC, 3, c);
    break;
  case 2:
    EnviaMsgEstado(WM_POS_DIGITE_NRO_DOC, 3, c);
    break;
  case 3:
    g_nrodoc = NsuCompleto(g_nrodoc);
    if (!VerificaDadosCancelamento()) {
      if (TransacaoJaCancelada())
        RecusaLocal(c, QStringLiteral("Transação já cancelada."));
      else
        EnviaMsgEstado(WM_POS_TRANSACAO_NAO_LOCALIZADA, 0, c);
    } else if (!def.tipos.contains(g_tipotrans)) {
      RecusaLocal(c, kTextoTipoTransInvalido);
    } else {
      EnviaMsgEstado(WM_POS_CONFIRMA_CANCELAMENTO, 4, c);
    }
    break;
  case 4:
    PassoRespostaConfirma(c, 5);
    break;
  case 5:
    PassoHost(c, def.k, 1, [&] { return def.chamada(*this); });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::CancelamentoVenda(int p_estado) {
  // the host link picks the cancellation of the journalled sale's kind and
  // refuses, without the host, a kind it does not know
  static const TDefCancelamento def{
      false, {"200", "201", "202", "203", "302"}, 0, [](TfmPagviaTrans &t) {
        return t.CancelaVendaTipoTrans(t.g_tipotrans, t.g_nrodoc, t.g_cartao, t.g_nsu_rede);
      }};
  Cancelamento(WM_POS_CANCELAMENTO_VENDA, p_estado, def);
}

void TfmPagviaTrans::CancelamentoSaque(int p_estado) {
  static const TDefCancelamento def{
      false, {"206", "207"}, 0, [](TfmPagviaTrans &t) {
        // the cancellation that matches the journalled withdrawal
        const QString tipo =
            t.g_tipotrans == QLatin1String("206") ? QStringLiteral("405") : QStringLiteral("406");
        return t.CancelaSaque(tipo, t.g_nrodoc, t.g_cartao, t.g_nsu_rede);
      }};
  Cancelamento(WM_POS_CANCELAMENTO_SAQUE, p_estado, def);
}

void TfmPagviaTrans::CancelamentoPagamentoConta(int p_estado) {
  // an invoice payment or a booklet payment, each by its own cancellation
  static const TDefCancelamento def{
      false, {"204", "209"}, 0, [](TfmPagviaTrans &t) {
        return t.g_tipotrans == QLatin1String("209")
                   ? t.CancelaPagamentoCarne(t.g_nrodoc, t.g_nsu_rede)
                   : t.CancelaPagamentoConta(t.g_nrodoc, t.g_nrofatura, t.g_nsu_rede);
      }};
  Cancelamento(WM_POS_CANCELAMENTO_PAGAMENTO_CONTA, p_estado, def);
}

void TfmPagviaTrans::CancelamentoRecargaPrePago(int p_estado) {
  static const TDefCancelamento def{true, {"208"}, 0, [](TfmPagviaTrans &t) {
                                      return t.CancelaSolicitaRecargaPrePago(t.g_nrodoc, t.g_cartao,
                                                                             t.g_nsu_rede);
                                    }};
  Cancelamento(WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO, p_estado, def);
}

void TfmPagviaTrans::CancelamentoResgateFidelidade(int p_estado) {
  static const TDefCancelamento def{true, {"210"}, 1, [](TfmPagviaTrans &t) {
                                      return t.CancelaResgateFidelidade(t.g_nrodoc, t.g_cartao,
                                                                        t.g_nsu_rede);
                                    }};
  Cancelamento(WM_POS_CANCELAMENTO_RESGATE_FIDELIDADE, p_estado, def);
}

void TfmPagviaTrans::CancelamentoCreditoPessoal(int p_estado) {
  static const TDefCancelamento def{false, {"303"}, 0, [](TfmPagviaTrans &t) {
                                      return t.CancelaCreditoPessoal(t.g_nrodoc, t.g_cartao,
                                                                     t.g_nsu_rede);
                                    }};
  Cancelamento(WM_POS_CANCELAMENTO_CREDITO_PESSOAL, p_estado, def);
}
