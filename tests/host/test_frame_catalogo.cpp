// The whole catalogue against the simulated host: for every operation, the
// host operation that reaches the wire, the type and description it leaves in
// the journal, whether an unanswered sale is undone before it, and whether it
// empties the lists of earlier answers.
#include <functional>

#include "ContextoTeste.h"
#include "TerminalSimulado.h"

using namespace terminal_teste;

namespace {

// Adds nothing to TerminalSimulado; it gives the catalogue test its own fixture name.
class Catalogo : public TerminalSimulado {};

// One row per call: a name for the trace, the call itself, the host operation expected on the
// wire, the journal type and description expected, whether a pending sale is undone first, and
// whether lists from earlier answers are emptied.
struct Caso {
  const char *nome;
  std::function<int(TfmPagviaBaseTrans &)> chama;
  // Several rows share a host operation: the five sale cancellations all go as CancelaVenda, told
  // apart only by their journal type.
  const char *host;
  const char *tipotrans;
  const char *desctrans;
  // True when the unanswered sale must be undone before this operation's own request.
  bool desfazAntes;
  // Checked only when desfazAntes is false, since the undo empties the lists itself.
  bool limpaListas;
};

// Builds the table fresh on each call; the lambdas capture QString copies by value, so they stay
// valid after this function returns.
QVector<Caso> Casos() {
  using T = TfmPagviaBaseTrans;
  const QString c = kCartao, v = kValorAprovado, p = kPin;
  // Worth noting in the table: SaqueSemTipo is sent exactly as SaqueCredito, both mobile top-ups
  // share type 301, and a cancelled sale takes its own type (200 becomes 400, 201 401, 202 402,
  // 203 403, 302 411).
  return {
      {"Abertura", [](T &t) { return t.AberturaTerminal(); }, "Abertura", "000", "ABERTURA", false,
       true},
      {"Fechamento", [](T &t) { return t.FechamentoTerminal(); }, "Fechamento", "800", "FECHAMENTO",
       true, true},
      {"ConsultaCartao", [=](T &t) { return t.ConsultaListaProdutoCartao(c); }, "ConsultaCartao",
       "100", "CONSULTA DE CARTÃO", true, true},
      {"ConsultaCpf", [](T &t) { return t.ConsultaListaCartaoCpf("12345678909"); }, "ConsultaCpf",
       "100", "CONSULTA DE CPF", true, true},
      {"ConsultaPlano", [](T &t) { return t.ConsultaListaPlanoCompra(); },
       "ConsultaPlanoCompraCartao", "100", "CONSULTA PLANOS DE COMPRA DO CARTAO", true, false},
      {"ConsultaDividas", [](T &t) { return t.ConsultaListaDividasCpf(); }, "ConsultaDividasCpf",
       "100", "CONSULTA DIVIDAS PELO CPF", true, true},
      {"SaldoCredito", [=](T &t) { return t.ConsultaSaldoCartao(c, "C", p); },
       "ConsultaSaldoCredito", "100", "CONSULTA DE SALDO CRÉDITO", false, false},
      {"SaldoDebito", [=](T &t) { return t.ConsultaSaldoCartao(c, "D", p); }, "ConsultaSaldoDebito",
       "100", "CONSULTA DE SALDO DÉBITO", false, false},
      {"Fatura", [=](T &t) { return t.ConsultaDadosFatura(c); }, "ConsultaFatura", "100",
       "CONSULTA FATURA", false, true},
      {"ValoresFatura", [](T &t) { return t.ConsultaValoresFatura("778899"); },
       "ConsultaValoresFatura", "100", "CONSULTA VALORES DA FATURA", false, true},
      {"SimSaqueCredito", [=](T &t) { return t.SimulacaoSaque(c, "C", p, v); },
       "SimulacaoSaqueCredito", "100", "SIMULAÇÃO DE SAQUE CREDITO", false, false},
      {"SimSaqueDebito", [=](T &t) { return t.SimulacaoSaque(c, "D", p, v); },
       "SimulacaoSaqueDebito", "100", "SIMULAÇÃO DE SAQUE DEBITO", false, false},
      {"SimCreditoPessoal", [=](T &t) { return t.SimulacaoCreditoPessoal(c, "C", p, v); },
       "SimulacaoCreditoPessoal", "100", "SIMULAÇÃO DE CRÉDITO PESSOAL", false, false},
      {"SimVendaDebito", [=](T &t) { return t.SimulacaoVendaDebito(c, "D", p, v); },
       "SimulacaoVendaDebito", "100", "SIMULAÇÃO VENDA DÉBITO", false, false},
      {"SimVendaVista", [=](T &t) { return t.SimulacaoVendaVista(c, "C", p, v); },
       "SimulacaoVendaVista", "100", "SIMULAÇÃO VENDA A VISTA", false, false},
      {"SimParceladoLoja", [=](T &t) { return t.SimulacaoVendaParceladoLoja(c, "C", p, v); },
       "SimulacaoVendaParceladoLoja", "100", "SIMULAÇÃO DE VENDA PARCELADO LOJA", false, false},
      {"SimParceladoAdm", [=](T &t) { return t.SimulacaoVendaParceladoAdm(c, "C", p, v); },
       "SimulacaoVendaParceladoAdm", "100", "SIMULAÇÃO DE VENDA PARCELADO ADM", false, false},
      {"VendaDebito", [=](T &t) { return t.VendaDebito(c, "D", p, v); }, "VendaDebito", "200",
       "VENDA DÉBITO", false, false},
      {"VendaVista", [=](T &t) { return t.VendaVista(c, "C", p, v); }, "VendaVista", "201",
       "VENDA A VISTA", false, false},
      {"ParceladoLoja", [=](T &t) { return t.VendaParceladoLoja(c, "C", p, v); },
       "VendaParceladoLoja", "202", "VENDA PARCELADO LOJA", false, false},
      {"ParceladoAdm", [=](T &t) { return t.VendaParceladoAdm(c, "C", p, v); }, "VendaParceladoAdm",
       "203", "VENDA PARCELADO ADM", false, false},
      {"VendaFrota", [=](T &t) { return t.VendaFrota(c, "C", p, v, "ABC1234"); }, "VendaFrota",
       "302", "VENDA FROTA", false, false},
      {"SaqueCredito", [=](T &t) { return t.Saque(c, "C", p, v); }, "SaqueCredito", "206",
       "SAQUE CREDITO", true, false},
      {"SaqueSemTipo", [=](T &t) { return t.Saque(c, "", p, v); }, "SaqueCredito", "206",
       "SAQUE CREDITO", true, false},
      {"SaqueDebito", [=](T &t) { return t.Saque(c, "D", p, v); }, "SaqueDebito", "207",
       "SAQUE DEBITO", true, false},
      {"CreditoPessoal", [=](T &t) { return t.CreditoPessoal(c, "C", p, v); }, "CreditoPessoal",
       "303", "CREDITO PESSOAL", false, false},
      {"Resgate", [=](T &t) { return t.ResgateFidelidade(c, "C", p, v); }, "ResgateFidelidade",
       "210", "RESGATE DE FIDELIDADE", false, false},
      {"RecargaPrePago", [=](T &t) { return t.SolicitaRecargaPrePago(c, "C", v); },
       "SolicitaRecargaPrePago", "208", "SOLICITA RECARGA PRE-PAGO", false, false},
      {"CelularCredito", [=](T &t) { return t.RecargaCelular(c, "C", p, ""); },
       "RecargaCelularCredito", "301", "RECARGA DE CELULAR CREDITO", false, false},
      {"CelularDebito", [=](T &t) { return t.RecargaCelular(c, "D", p, ""); },
       "RecargaCelularDebito", "301", "RECARGA DE CELULAR DEBITO", false, false},
      {"PagamentoConta", [=](T &t) { return t.PagamentoConta("778899", "12345678909", v); },
       "PagamentoConta", "204", "PAGAMENTO DE FATURA", true, false},
      {"PagamentoCarne", [=](T &t) { return t.PagamentoCarne("55", "77", v); }, "PagamentoCarne",
       "209", "PAGAMENTO DE CARNE", true, false},
      {"Recebiveis", [](T &t) { return t.ConsultaRecebiveis(); }, "ConsultarAntecipacao", "101",
       "CONSULTA ANTECIPAÇÃO DE RECEBÍVEIS", true, false},
      {"Antecipacao", [](T &t) { return t.EfetuarTransacaoRecebiveis(); }, "EfetuarAntecipacao",
       "300", "EFETUAR ANTECIPAÇÃO DE RECEBÍVEIS", true, false},
      {"CancelaDebito", [=](T &t) { return t.CancelaVendaTipoTrans("200", "000001", c, "9"); },
       "CancelaVenda", "400", "CANCELA VENDA DEBITO", true, false},
      {"CancelaVista", [=](T &t) { return t.CancelaVendaTipoTrans("201", "000001", c, "9"); },
       "CancelaVenda", "401", "CANCELA VENDA A VISTA", true, false},
      {"CancelaLoja", [=](T &t) { return t.CancelaVendaTipoTrans("202", "000001", c, "9"); },
       "CancelaVenda", "402", "CANCELA VENDA PARCELADO LOJA", true, false},
      {"CancelaAdm", [=](T &t) { return t.CancelaVendaTipoTrans("203", "000001", c, "9"); },
       "CancelaVenda", "403", "CANCELA VENDA PARCELADO ADM", true, false},
      {"CancelaFrota", [=](T &t) { return t.CancelaVendaTipoTrans("302", "000001", c, "9"); },
       "CancelaVenda", "411", "CANCELA VENDA FROTA", true, false},
      {"CancelaSaqueCredito", [=](T &t) { return t.CancelaSaque("405", "000001", c, "9"); },
       "CancelaSaqueCredito", "405", "CANCELAMENTO DE SAQUE CREDITO", true, false},
      {"CancelaSaqueDebito", [=](T &t) { return t.CancelaSaque("406", "000001", c, "9"); },
       "CancelaSaqueDebito", "406", "CANCELAMENTO DE SAQUE DEBITO", true, false},
      {"CancelaCredPessoal", [=](T &t) { return t.CancelaCreditoPessoal("000001", c, "9"); },
       "CancelaCreditoPessoal", "412", "CANCELAMENTO DE CREDITO PESSOAL", true, false},
      {"CancelaFatura", [](T &t) { return t.CancelaPagamentoConta("000001", "778899", "9"); },
       "CancelaPagamentoConta", "404", "CANCELA PAGAMENTO DE FATURA", true, false},
      {"CancelaCarne", [](T &t) { return t.CancelaPagamentoCarne("000001", "9"); },
       "CancelaPagamentoCarne", "408", "CANCELA PAGAMENTO DE CARNE", true, false},
      {"CancelaPrePago", [=](T &t) { return t.CancelaSolicitaRecargaPrePago("000001", c, "9"); },
       "CancelaSolicitaRecargaPrePago", "407", "CANCELAMENTO SOLICITA RECARGA PRE-PAGO", true,
       false},
      {"CancelaResgate", [=](T &t) { return t.CancelaResgateFidelidade("000001", c, "9"); },
       "CancelaResgateFidelidade", "410", "CANCELAMENTO RESGATE DE FIDELIDADE", true, false},
      {"Upgrade",
       [](T &t) {
         // Output parameters that the table discards; only the request and the journal entry are
         // checked.
         QString a, s, v2, k, i;
         return t.ConsultaVersaoUpgrade(a, s, v2, k, i);
       },
       "ConsultaVersaoUpgrade", "100", "CONSULTA DE INFO UPGRADE", false, false},
  };
}

// For every operation: what reaches the host, in what order, and what the journal holds
// afterwards.
TEST_F(Catalogo, CadaOperacaoComSeuPedidoRegistroEDesfazimento) {
  // One session for all rows; each iteration empties the journal and rebuilds the pending sale and
  // the list.
  auto t = Sessao();
  for (const Caso &c : Casos()) {
    SCOPED_TRACE(c.nome);
    // a sale left without an answer waits in the journal
    t->LimparListaTransacao();
    // The host leaves this amount unanswered, so the sale returns -1 and becomes journal row 1,
    // still pending (P).
    ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorSemResposta), -1);
    // a list from an earlier answer that none of these operations returns
    AlteraOperacao(*t,
                   [&](ContextoOperacao &o) { o.g_lista_antecipacao = {TRemListaAntecipacao()}; });
    // Cleared so OperacoesRecebidas lists only what this row's call sends.
    host.LimpaRequisicoes();

    // The result is not checked; only the requests and the journal rows are compared.
    c.chama(*t);

    // An operation that undoes first must send DesfazVendaDebito before its own request, never
    // after.
    const QStringList esperadas = c.desfazAntes ? QStringList{"DesfazVendaDebito", QString(c.host)}
                                                : QStringList{QString(c.host)};
    EXPECT_EQ(OperacoesRecebidas(), esperadas);
    TDataSet d = LeDiario();
    // Rows are the pending sale, the undo when there is one, then the operation, so the operation
    // is always the last row.
    ASSERT_EQ(d.RecordCount(), c.desfazAntes ? 3 : 2);
    EXPECT_EQ(Campo(d, d.RecordCount(), "TIPOTRANS").toStdString(), c.tipotrans);
    EXPECT_EQ(Campo(d, d.RecordCount(), "DESCTRANS").toStdString(), c.desctrans);
    // the sale is undone (N) only by the operations that undo first
    EXPECT_EQ(Campo(d, 1, "SITUACAO").toStdString(), c.desfazAntes ? "N" : "P");
    // the undo empties the lists too, so only the others show their own rule
    if (!c.desfazAntes)
      EXPECT_EQ(t->Operacao().g_lista_antecipacao.isEmpty(), c.limpaListas);
  }
}

} // namespace
