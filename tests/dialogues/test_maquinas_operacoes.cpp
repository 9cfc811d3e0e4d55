// The machines of the payments, the anticipation, the top-ups, the loyalty
// redemption and the cancellations, without a window: a recorder takes what
// each step posts, the host is the simulated one over loopback.
#include <QDir>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

#include "Gravador.h"
#include "dialogues/TfmPagviaTrans.h"
#include "host/TerminalSimulado.h"

namespace {

using M = void (TfmPagviaTrans::*)(int);
using V = QVector<TMsg>;

// Same fixture pattern as Maquinas. It adds Abre, which opens the terminal and keeps the phone
// operators the host returned, for tests that need an open terminal.
class MaquinasOperacoes : public TerminalSimulado {
protected:
  Gravador janela;
  std::unique_ptr<TfmPagviaTrans> t;
  void SetUp() override {
    TerminalSimulado::SetUp();
    t = std::make_unique<TfmPagviaTrans>(pasta.Caminho(), &janela);
  }
  // Drains the recorder at the end, so the opening's messages never reach the first Passo. A fatal
  // assertion here only leaves Abre, and the test continues.
  void Abre() {
    ASSERT_EQ(t->AberturaTerminal(), 0);
    operadoras = t->GetListaOperRecargacel();
    // The scenario gives two operators. The phone-top-up rows depend on that list.
    ASSERT_EQ(operadoras.size(), 2);
    janela.Toma();
  }
  QVector<TMsg> Passo(M maquina, int estado) {
    (t.get()->*maquina)(estado);
    return janela.Toma();
  }
  // Filled by Abre. Tests pass it back with SetListaOperRecargacel because the rows and steps set
  // the list themselves.
  ArrayOfListaOperRecargacel operadoras;
};

// A machine and its continuation message, which is the lParam its prompts carry.
struct TCaso {
  const char *nome;
  M maquina;
  int continuacao;
};

// The order is shared with the primeiro array of the first-value test, which is indexed by
// position. Both must keep the same 11 entries in the same order.
const TCaso kMaquinas[] = {
    {"pagamento", &TfmPagviaTrans::OpFinanceiraPagamentoConta, WM_POS_PAGAMENTO_CONTA},
    {"antecipacao", &TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis,
     WM_POS_ANTECIPACAO_RECEBIVEIS},
    {"recarga pre-pago", &TfmPagviaTrans::OpFinanceiraRecargaPrePago, WM_POS_RECARGA_PRE_PAGO},
    {"resgate", &TfmPagviaTrans::OpFinanceiraResgateFidelidade, WM_POS_RESGATE_FIDELIDADE},
    {"recarga celular", &TfmPagviaTrans::OpFinanceiraRecargaCelular, WM_POS_RECARGA_CELULAR},
    {"cancela venda", &TfmPagviaTrans::CancelamentoVenda, WM_POS_CANCELAMENTO_VENDA},
    {"cancela saque", &TfmPagviaTrans::CancelamentoSaque, WM_POS_CANCELAMENTO_SAQUE},
    {"cancela pagamento", &TfmPagviaTrans::CancelamentoPagamentoConta,
     WM_POS_CANCELAMENTO_PAGAMENTO_CONTA},
    {"cancela recarga", &TfmPagviaTrans::CancelamentoRecargaPrePago,
     WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO},
    {"cancela resgate", &TfmPagviaTrans::CancelamentoResgateFidelidade,
     WM_POS_CANCELAMENTO_RESGATE_FIDELIDADE},
    {"cancela credito pessoal", &TfmPagviaTrans::CancelamentoCreditoPessoal,
     WM_POS_CANCELAMENTO_CREDITO_PESSOAL},
};

} // namespace

// Before Abre, state 1 of every machine refuses with ABERTURA_NAO_EFETUADA and next state 0, and
// no request reaches the host.
TEST_F(MaquinasOperacoes, EveryMachineStopsAtAClosedTerminalAndOtherwiseAsksItsFirstValue) {
  for (const TCaso &m : kMaquinas)
    EXPECT_EQ(Passo(m.maquina, 1), (V{{WM_POS_ABERTURA_NAO_EFETUADA, 0, m.continuacao}})) << m.nome;
  EXPECT_TRUE(Recebidas().isEmpty());
  // After opening, the same state 1 gives each machine's first prompt.
  Abre();
  // the first prompt (wParam: its next state), or the step without input
  const TMsg primeiro[] = {
      {WM_POS_DIGITE_NRO_DOCUMENTO, 2, 0}, {WM_POS_PROXIMO_ESTADO, 2, 0},
      {WM_POS_DIGITE_CARTAO, 2, 0},        {WM_POS_DIGITE_CARTAO, 2, 0},
      {WM_POS_DIGITE_CARTAO, 2, 0},        {WM_POS_DIGITE_NRO_DOC, 3, 0},
      {WM_POS_DIGITE_NRO_DOC, 3, 0},       {WM_POS_DIGITE_NRO_DOC, 3, 0},
      {WM_POS_DIGITE_CARTAO, 2, 0},        {WM_POS_DIGITE_CARTAO, 2, 0},
      {WM_POS_DIGITE_NRO_DOC, 3, 0},
  };
  // Example: index 1 (anticipation) needs no input and names state 2. The sale, withdrawal,
  // payment and personal-credit cancellations ask for the document and jump to 3. The top-up and
  // redemption cancellations ask for the card first and go to 2.
  for (size_t i = 0; i < std::size(kMaquinas); ++i) {
    TMsg esperado = primeiro[i];
    esperado.lParam = kMaquinas[i].continuacao;
    // State 99 appears in no machine's table, and each machine posts nothing for it.
    EXPECT_EQ(Passo(kMaquinas[i].maquina, 1), V{esperado}) << kMaquinas[i].nome;
    // a state no table lists posts nothing
    EXPECT_EQ(Passo(kMaquinas[i].maquina, 99), V{}) << kMaquinas[i].nome;
  }
}

// Each row sets its inputs, if any, and runs one state. No row reaches the host. Rows share the
// machine, so a row with no inputs reads what earlier rows or the opening left.
TEST_F(MaquinasOperacoes, StepsWithoutTheHostFollowTheirTables) {
  Abre();
  struct TPasso {
    const char *nome;
    M maquina;
    int estado;
    // May be empty, meaning "keep the current values", and is checked before it is called.
    std::function<void(TfmPagviaTrans &)> valores;
    V esperado;
  };
  const int pg = WM_POS_PAGAMENTO_CONTA, rp = WM_POS_RECARGA_PRE_PAGO,
            rf = WM_POS_RESGATE_FIDELIDADE, rc = WM_POS_RECARGA_CELULAR,
            an = WM_POS_ANTECIPACAO_RECEBIVEIS, cv = WM_POS_CANCELAMENTO_VENDA;
  // The yes/no answer as the operator types it. Only "1" and "2" lead anywhere. Other answers,
  // such as "3" for the booklet question or "5" for the confirmation, post nothing.
  auto sim = [](const char *r) { return [r](TfmPagviaTrans &s) { s.SetSimNao(r); }; };
  // true means no yes/no is asked: the machine skips the confirmation and names the call state.
  auto pinpad = [](bool p) { return [p](TfmPagviaTrans &s) { s.SetNaoPedeSimNao(p); }; };
  // Copied into a local so the lambdas can hold the list by value.
  const ArrayOfListaOperRecargacel ops = operadoras;
  // Sets the whole phone-top-up selection at once: the list, the operator and value options, and
  // both phone entries, which default to empty.
  auto recarga = [ops](const char *oper, const char *prod, const char *f1 = "",
                       const char *f2 = "") {
    return [=](TfmPagviaTrans &s) {
      s.SetListaOperRecargacel(ops);
      s.SetMenuRecargacelOper(oper);
      s.SetMenuRecargacelProd(prod);
      s.SetFone1(f1);
      s.SetFone2(f2);
    };
  };
  // Phone rows: any operator option gets the value menu, while value options are checked against
  // the list. Phones of 10 or 11 digits go on to confirmation, and 9 or 12 are refused. Two
  // different phones send the operator back to state 6.
  const TPasso passos[] = {
      // the payment: without an invoice number, a booklet or the payer
      {"sem fatura",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       2,
       {},
       {{WM_POS_PERGUNTA_CARNE, 20, pg}}},
      {"carne sim",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       20,
       sim("1"),
       {{WM_POS_DIGITE_NRO_CARNE, 31, pg}}},
      {"carne nao",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       20,
       sim("2"),
       {{WM_POS_DIGITE_CARTAO, 3, pg}}},
      {"carne outra", &TfmPagviaTrans::OpFinanceiraPagamentoConta, 20, sim("3"), {}},
      {"cartao",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       3,
       {},
       {{WM_POS_DIGITE_VALOR_PAGAMENTO, 4, pg}}},
      {"valor",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       4,
       {},
       {{WM_POS_CONFIRMA_PAGAMENTO, 5, pg}}},
      {"confirma",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       5,
       sim("1"),
       {{WM_POS_PROXIMO_ESTADO, 6, pg}}},
      {"desiste",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       5,
       sim("2"),
       {{WM_POS_FINALIZANDO, 0, pg}}},
      {"resposta 5", &TfmPagviaTrans::OpFinanceiraPagamentoConta, 5, sim("5"), {}},
      {"carne valor",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       31,
       {},
       {{WM_POS_DIGITE_VALOR_PAGAMENTO, 32, pg}}},
      {"carne confirma",
       &TfmPagviaTrans::OpFinanceiraPagamentoConta,
       33,
       sim("1"),
       {{WM_POS_PROXIMO_ESTADO, 34, pg}}},
      {"antecipa dados",
       &TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis,
       3,
       {},
       {{WM_POS_CONFIRMA_ANTECIPACAO, 5, an}}},
      {"antecipa nao",
       &TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis,
       5,
       sim("2"),
       {{WM_POS_FINALIZANDO, 0, an}}},
      // the top-ups and the redemption: a PIN pad skips the confirmation
      {"pre-pago pinpad",
       &TfmPagviaTrans::OpFinanceiraRecargaPrePago,
       5,
       pinpad(true),
       {{WM_POS_PROXIMO_ESTADO, 7, rp}}},
      {"pre-pago teclado",
       &TfmPagviaTrans::OpFinanceiraRecargaPrePago,
       5,
       pinpad(false),
       {{WM_POS_CONFIRMA_TRANSACAO, 6, rp}}},
      {"pre-pago produto",
       &TfmPagviaTrans::OpFinanceiraRecargaPrePago,
       4,
       {},
       {{WM_POS_DIGITE_VALOR, 5, rp}}},
      {"resgate valor",
       &TfmPagviaTrans::OpFinanceiraResgateFidelidade,
       6,
       {},
       {{WM_POS_PROXIMO_ESTADO, 7, rf}}},
      {"resgate pinpad",
       &TfmPagviaTrans::OpFinanceiraResgateFidelidade,
       9,
       pinpad(true),
       {{WM_POS_PROXIMO_ESTADO, 11, rf}}},
      {"resgate teclado",
       &TfmPagviaTrans::OpFinanceiraResgateFidelidade,
       9,
       pinpad(false),
       {{WM_POS_CONFIRMA_TRANSACAO, 10, rf}}},
      {"resgate desiste",
       &TfmPagviaTrans::OpFinanceiraResgateFidelidade,
       10,
       sim("2"),
       {{WM_POS_FINALIZANDO, 0, rf}}},
      // the phone top-up: the value menu is asked for any operator number (it
      // refuses one outside the list itself); value numbers inside the list only
      {"operadora 01",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       5,
       recarga("01", ""),
       {{WM_POS_SELECIONA_VALOR_RECARGA, 6, rc}}},
      {"operadora 00",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       5,
       recarga("00", ""),
       {{WM_POS_SELECIONA_VALOR_RECARGA, 6, rc}}},
      {"operadora 02",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       5,
       recarga("02", ""),
       {{WM_POS_SELECIONA_VALOR_RECARGA, 6, rc}}},
      {"operadora 99",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       5,
       recarga("99", ""),
       {{WM_POS_SELECIONA_VALOR_RECARGA, 6, rc}}},
      {"valor 01 de 2",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       6,
       recarga("01", "01"),
       {{WM_POS_DIGITE_FONE, 7, rc}}},
      {"valor 02 de 2", &TfmPagviaTrans::OpFinanceiraRecargaCelular, 6, recarga("01", "02"), {}},
      {"valor 01 de 1", &TfmPagviaTrans::OpFinanceiraRecargaCelular, 6, recarga("00", "01"), {}},
      {"fone 11",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       7,
       recarga("01", "01", "11987654321"),
       {{WM_POS_CONFIRMA_FONE, 8, rc}}},
      {"fone 10",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       7,
       recarga("01", "01", "1133334444"),
       {{WM_POS_CONFIRMA_FONE, 8, rc}}},
      {"fone 9",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       7,
       recarga("01", "01", "113333444"),
       {}},
      {"fone 12",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       7,
       recarga("01", "01", "119876543210"),
       {}},
      {"fones diferentes",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       8,
       recarga("01", "01", "11987654321", "11987654320"),
       {{WM_POS_FONE_DIFERENTE, 6, rc}}},
      {"recarga pinpad",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       10,
       pinpad(true),
       {{WM_POS_PROXIMO_ESTADO, 12, rc}}},
      {"recarga teclado",
       &TfmPagviaTrans::OpFinanceiraRecargaCelular,
       10,
       pinpad(false),
       {{WM_POS_CONFIRMA_TRANSACAO, 11, rc}}},
      // a cancellation: the confirmation
      {"cancela sim",
       &TfmPagviaTrans::CancelamentoVenda,
       4,
       sim("1"),
       {{WM_POS_PROXIMO_ESTADO, 5, cv}}},
      {"cancela nao",
       &TfmPagviaTrans::CancelamentoVenda,
       4,
       sim("2"),
       {{WM_POS_FINALIZANDO, 0, cv}}},
      {"cancela cartao",
       &TfmPagviaTrans::CancelamentoRecargaPrePago,
       2,
       {},
       {{WM_POS_DIGITE_NRO_DOC, 3, WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO}}},
  };
  // After the loop, only the opening must have reached the host.
  for (const TPasso &p : passos) {
    if (p.valores)
      p.valores(*t);
    EXPECT_EQ(Passo(p.maquina, p.estado), p.esperado) << p.nome;
  }
  // none of them reached the host
  EXPECT_EQ(OperacoesRecebidas(), QStringList{"Abertura"});
}

// After the product choice, the later steps depend on that product. One asking for a PIN gets the
// PIN prompt, and one without PIN or security code gets none.
TEST_F(MaquinasOperacoes, TheSecurityStepsFollowTheChosenProduct) {
  Abre();
  const int rf = WM_POS_RESGATE_FIDELIDADE, rc = WM_POS_RECARGA_CELULAR;
  // a card with two products that ask the PIN
  t->SetCartao(terminal_teste::kCartao);
  // This card has two products, so the redemption shows the product menu.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, rf, 0}, {WM_POS_SELECIONA_PRODUTO, 3, rf}}));
  // Option 3 is outside a two-product menu: nothing is posted.
  t->SetOpMenu("3");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 3), V{});
  // Option 2 is the debit product, "D". It names state 4 and sets the operation type.
  t->SetOpMenu("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 3),
            (V{{WM_POS_PROXIMO_ESTADO, 4, rf}}));
  EXPECT_EQ(t->Operacao().g_tipooper, "D");
  // State 7 asks for the PIN for this product and names 9, the confirmation.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 7),
            (V{{WM_POS_DIGITE_SENHA, 9, rf}}));
  // a card of one product without PIN or CVC: the amount, then no prompt
  t->SetCartao(terminal_teste::kOutroCartao);
  // A card with one product skips the menu and asks for the amount at 6.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, rf, 0}, {WM_POS_DIGITE_VALOR, 6, rf}}));
  // With no PIN needed, state 7 names 9 without a prompt.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 7),
            (V{{WM_POS_PROXIMO_ESTADO, 9, rf}}));
  // Still the second card: the phone top-up queries it and asks for the operator (next 5).
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraRecargaCelular, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, rc, 0}, {WM_POS_SELECIONA_OPERADORA, 5, rc}}));
  // equal phones go on to the security steps
  t->SetFone1("11987654321");
  t->SetFone2("11987654321");
  // Matching phones go on to state 10 instead of back to the value menu.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraRecargaCelular, 8),
            (V{{WM_POS_PROXIMO_ESTADO, 10, rc}}));
}

// Invoice payment: state 2 asks the host for the typed invoice. State 6 pays it, and state 34 pays
// a booklet instead.
TEST_F(MaquinasOperacoes, InvoicePaymentAsksTheHostForTheInvoiceAndPays) {
  Abre();
  const int c = WM_POS_PAGAMENTO_CONTA;
  t->SetNroFatura("999");
  // The host does not return this invoice, so state 2 ends in an error.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraPagamentoConta, 2), (V{{WM_POS_ERRO, 0, c}}));
  t->SetNroFatura("778899");
  // A known invoice skips the card prompt and goes to the value at state 4.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraPagamentoConta, 2),
            (V{{WM_POS_DIGITE_VALOR_PAGAMENTO, 4, c}}));
  // Both amounts come from the host's answer to the invoice query.
  EXPECT_EQ(t->GetFaturaValorTotal(), "15000");
  EXPECT_EQ(t->GetFaturaValorAtual(), "15000");
  t->SetValorCompra("15000");
  // Here the in-progress notice carries 0 and the result carries 1 in wParam, unlike the
  // simulation machines.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraPagamentoConta, 6),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
  const auto pago = Recebidas("PagamentoConta");
  ASSERT_EQ(pago.size(), 1);
  EXPECT_EQ(Param(pago[0], "p_documento"), "778899");
  EXPECT_EQ(Param(pago[0], "p_valor"), "15000");
  TDataSet d = LeDiario();
  // Journal rows are indexed from 1, so RecordCount() is the newest record, written by this
  // payment.
  EXPECT_EQ(Campo(d, d.RecordCount(), "TIPOTRANS"), "204");
  EXPECT_EQ(Campo(d, d.RecordCount(), "RESULT"), "0");

  // a booklet
  t->SetNroCarne("4455");
  t->SetValorCompra("2500");
  // State 34 sends the booklet payment with the booklet number and value set just before.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraPagamentoConta, 34),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
  const auto carne = Recebidas("PagamentoCarne");
  ASSERT_EQ(carne.size(), 1);
  EXPECT_EQ(Param(carne[0], "p_nro_carne"), "4455");
  EXPECT_EQ(Param(carne[0], "p_valor"), "2500");
}

// Anticipation: state 2 queries the offer and shows it (next 3). State 6 takes it with a second
// host call.
TEST_F(MaquinasOperacoes, AnticipationShowsWhatIsOnOfferAndTakesIt) {
  QJsonObject cenario = terminal_teste::Cenario();
  // The offer's value is a number in the scenario and comes back as the string "125000".
  cenario["antecipacao"] = QJsonObject{{"datadisp", "20/12/2026"}, {"valordisp", 125000}};
  ASSERT_TRUE(host.CarregaCenario(cenario));
  Abre();
  const int c = WM_POS_ANTECIPACAO_RECEBIVEIS;
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis, 2),
            (V{{WM_POS_DADOS_ANTECIPACAO, 3, c}}));
  EXPECT_EQ(t->GetDataAntecipaReceb(), "20/12/2026");
  EXPECT_EQ(t->GetValorAntecipaReceb(), "125000");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis, 6),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 0, c}}));
  EXPECT_EQ(Recebidas("EfetuarAntecipacao").size(), 1);

  // nothing on offer: the host's refusal ends it
  cenario.remove("antecipacao");
  // Reloaded without the offer on the same open terminal. The host refuses at state 2 with an
  // error.
  ASSERT_TRUE(host.CarregaCenario(cenario));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis, 2), (V{{WM_POS_ERRO, 0, c}}));
}

TEST_F(MaquinasOperacoes, TopUpsAndRedemptionReachTheHostWithTheChosenValues) {
  Abre();
  // prepaid top-up of the debit product
  t->SetCartao(terminal_teste::kCartao);
  // The product option must be set before the product list is queried, so the machine knows the
  // chosen product without running the query step.
  t->SetOpMenu("2");
  ASSERT_EQ(t->ConsultaListaProdutoCartao(terminal_teste::kCartao), 0);
  t->SetValorCompra("5000");
  // State 7 is the prepaid top-up's call, run directly with the value set above.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraRecargaPrePago, 7),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, WM_POS_RECARGA_PRE_PAGO},
               {WM_POS_RESULTADO, 1, WM_POS_RECARGA_PRE_PAGO}}));
  const auto pre = Recebidas("SolicitaRecargaPrePago");
  ASSERT_EQ(pre.size(), 1);
  // Option "2" is sent as product code "02".
  EXPECT_EQ(Param(pre[0], "p_codprod"), "02");
  EXPECT_EQ(Param(pre[0], "p_valor"), "5000");

  // loyalty with the PIN
  t->SetSenhaCartao(terminal_teste::kPin);
  t->SetValorCompra("700");
  // State 11 is the redemption call. It uses the PIN and value set just before.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraResgateFidelidade, 11),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, WM_POS_RESGATE_FIDELIDADE},
               {WM_POS_RESULTADO, 1, WM_POS_RESGATE_FIDELIDADE}}));
  ASSERT_EQ(Recebidas("ResgateFidelidade").size(), 1);
  EXPECT_EQ(Param(Recebidas("ResgateFidelidade")[0], "p_valor"), "700");

  // phone top-up: operator 01, value option 01 (30,00)
  t->SetListaOperRecargacel(operadoras);
  t->SetMenuRecargacelOper("01");
  t->SetMenuRecargacelProd("01");
  t->SetFone1("11987654321");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraRecargaCelular, 12),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, WM_POS_RECARGA_CELULAR},
               {WM_POS_RESULTADO, 1, WM_POS_RECARGA_CELULAR}}));
  const auto cel = Recebidas("RecargaCelularDebito");
  ASSERT_EQ(cel.size(), 1);
  // The phone "11987654321" is split into the area code "11" and the number "987654321".
  EXPECT_EQ(Param(cel[0], "p_reccel_ddd"), "11");
  EXPECT_EQ(Param(cel[0], "p_reccel_celular"), "987654321");
  // The operator code, product and value sent come from the operator list read at opening, through
  // the options chosen.
  EXPECT_EQ(Param(cel[0], "p_reccel_codoper"), "02");
  EXPECT_EQ(Param(cel[0], "p_reccel_codprod"), "2030");
  EXPECT_EQ(Param(cel[0], "p_valor"), "3000");
}

// A value option of "00" chooses no product, so the kind of top-up cannot be found. The step
// refuses after the in-progress notice and before any request.
TEST_F(MaquinasOperacoes, ATopUpKindTheCatalogueDoesNotKnowIsRefusedWithoutTheHost) {
  Abre();
  // no product chosen: no kind
  t->SetListaOperRecargacel(operadoras);
  t->SetMenuRecargacelOper("01");
  t->SetMenuRecargacelProd("00");
  t->SetFone1("11987654321");
  const int antes = host.Requisicoes().size();
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraRecargaCelular, 12),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, WM_POS_RECARGA_CELULAR},
               {WM_POS_ERRO, 0, WM_POS_RECARGA_CELULAR}}));
  EXPECT_EQ(t->GetStrResp(), TfmPagviaBaseTrans::kTextoTipoOperInvalido);
  // The request count is unchanged, so the host never saw the top-up.
  EXPECT_EQ(host.Requisicoes().size(), antes);
}

// Three originals are made through direct calls. Each cancellation machine then finds its original
// by NSU, sends the original's network NSU and marks the journal record cancelled.
TEST_F(MaquinasOperacoes, CancellationsFindTheOriginalSendItsHostNsuAndMarkIt) {
  Abre();
  // the originals, made through the catalogue
  ASSERT_EQ(t->VendaDebito(terminal_teste::kCartao, "D", terminal_teste::kPin, "1000"), 0);
  // The NSUs are read right after each call, because the next call replaces them.
  const QString nsuVenda = t->GetNsu(), redeVenda = t->GetNsuRede();
  ASSERT_EQ(t->Saque(terminal_teste::kCartao, "C", terminal_teste::kPin, "2000"), 0);
  const QString nsuSaque = t->GetNsu(), redeSaque = t->GetNsuRede();
  ASSERT_EQ(t->CreditoPessoal(terminal_teste::kCartao, "C", terminal_teste::kPin, "3000"), 0);
  const QString nsuCredito = t->GetNsu(), redeCredito = t->GetNsuRede();

  // k is the wParam expected on the in-progress notice.
  struct TCancela {
    M maquina;
    int c;
    QString nsu, rede, operacao;
    int k;
  };
  const TCancela casos[] = {
      {&TfmPagviaTrans::CancelamentoVenda, WM_POS_CANCELAMENTO_VENDA, nsuVenda, redeVenda,
       "CancelaVenda", 0},
      {&TfmPagviaTrans::CancelamentoSaque, WM_POS_CANCELAMENTO_SAQUE, nsuSaque, redeSaque,
       "CancelaSaqueCredito", 0},
      {&TfmPagviaTrans::CancelamentoCreditoPessoal, WM_POS_CANCELAMENTO_CREDITO_PESSOAL, nsuCredito,
       redeCredito, "CancelaCreditoPessoal", 0},
  };
  for (const TCancela &k : casos) {
    SCOPED_TRACE(k.operacao.toStdString());
    // The card is cleared because these machines find the original by document number alone.
    t->SetCartao(QString());
    // typed without its leading zeros
    t->SetNroDoc(QString::number(k.nsu.toInt()));
    // State 3 finds the original, asks for confirmation (next 4) and loads the original's network
    // NSU.
    EXPECT_EQ(Passo(k.maquina, 3), (V{{WM_POS_CONFIRMA_CANCELAMENTO, 4, k.c}}));
    EXPECT_EQ(t->Operacao().g_nsu_rede, k.rede);
    // State 5 is the host call. Here it runs without the confirmation step at 4.
    EXPECT_EQ(Passo(k.maquina, 5),
              (V{{WM_POS_TRANSACAO_ANDAMENTO, k.k, k.c}, {WM_POS_RESULTADO, 1, k.c}}));
    const auto r = Recebidas(k.operacao);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Param(r[0], "p_nsu_rederx"), k.rede);
    EXPECT_EQ(r[0].resultado, 0);
    // the original is marked, and a second cancellation never leaves
    TDataSet d = LeDiario();
    for (int n = 1; n <= d.RecordCount(); ++n)
      if (Campo(d, n, "NSU") == k.nsu)
        EXPECT_EQ(Campo(d, n, "SITUACAO"), "C");
    const int antes = host.Requisicoes().size();
    // A second attempt is refused at state 3 with the "already cancelled" text, before any
    // request.
    EXPECT_EQ(Passo(k.maquina, 3), (V{{WM_POS_ERRO, 0, k.c}}));
    EXPECT_EQ(t->GetStrResp(), "Transação já cancelada.");
    EXPECT_EQ(host.Requisicoes().size(), antes);
  }

  // an NSU the journal does not hold, in a cancellation of its own: no values
  // of another record reach it
  t->InicializaVarTrans();
  t->SetNroDoc("777777");
  // An unknown NSU ends at once with "not found", with next state 0.
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoVenda, 3),
            (V{{WM_POS_TRANSACAO_NAO_LOCALIZADA, 0, WM_POS_CANCELAMENTO_VENDA}}));
  EXPECT_TRUE(t->GetValorCompra().isEmpty());
  EXPECT_TRUE(t->Operacao().g_nsu_rede.isEmpty());
}

// An NSU belongs to one kind of original. A sale's NSU in the withdrawal cancellation, or the
// reverse, is refused both at the lookup and at the host step, with no request sent.
TEST_F(MaquinasOperacoes, ACancellationOfAnotherKindIsRefusedWithoutTheHost) {
  Abre();
  ASSERT_EQ(t->VendaDebito(terminal_teste::kCartao, "D", terminal_teste::kPin, "1000"), 0);
  const QString nsuVenda = t->GetNsu();
  ASSERT_EQ(t->Saque(terminal_teste::kCartao, "C", terminal_teste::kPin, "2000"), 0);
  const QString nsuSaque = t->GetNsu();
  // Taken after the originals, so the final check covers only the cancellations.
  const int antes = host.Requisicoes().size();
  // a sale's NSU in the withdrawal cancellation, a withdrawal's in the sale one
  t->SetNroDoc(nsuVenda);
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoSaque, 3),
            (V{{WM_POS_ERRO, 0, WM_POS_CANCELAMENTO_SAQUE}}));
  // The refusal text is the library's constant for an invalid transaction kind.
  EXPECT_EQ(t->GetStrResp(), TfmPagviaBaseTrans::kTextoTipoTransInvalido);
  t->SetNroDoc(nsuSaque);
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoVenda, 3),
            (V{{WM_POS_ERRO, 0, WM_POS_CANCELAMENTO_VENDA}}));
  // the host link refuses it too, should the step run with such a record
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoVenda, 5),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, WM_POS_CANCELAMENTO_VENDA},
               {WM_POS_ERRO, 0, WM_POS_CANCELAMENTO_VENDA}}));
  // State 5 run with the withdrawal record loaded gives the same refusal after its in-progress
  // notice.
  EXPECT_EQ(t->GetStrResp(), TfmPagviaBaseTrans::kTextoTipoTransInvalido);
  EXPECT_EQ(host.Requisicoes().size(), antes);
}

// Top-up cancellations ask for the card first. The lookup needs both the NSU and the card of the
// original.
TEST_F(MaquinasOperacoes, CardFirstCancellationsNeedTheCardOfTheOriginal) {
  Abre();
  t->SetOpMenu("1");
  ASSERT_EQ(t->ConsultaListaProdutoCartao(terminal_teste::kCartao), 0);
  // The original is a prepaid top-up of product 1, value 4000, with the product list already
  // queried.
  ASSERT_EQ(t->SolicitaRecargaPrePago(terminal_teste::kCartao, "C", "4000"), 0);
  const QString nsu = t->GetNsu(), rede = t->GetNsuRede();
  const int c = WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO;
  t->SetNroDoc(nsu);
  t->SetCartao(terminal_teste::kOutroCartao);
  // The right NSU with another card is reported as not found.
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoRecargaPrePago, 3),
            (V{{WM_POS_TRANSACAO_NAO_LOCALIZADA, 0, c}}));
  t->SetCartao(terminal_teste::kCartao);
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoRecargaPrePago, 3),
            (V{{WM_POS_CONFIRMA_CANCELAMENTO, 4, c}}));
  // The value to cancel is taken from the original record.
  EXPECT_EQ(t->GetValorCompra(), "4000");
  EXPECT_EQ(Passo(&TfmPagviaTrans::CancelamentoRecargaPrePago, 5),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
  const auto r = Recebidas("CancelaSolicitaRecargaPrePago");
  ASSERT_EQ(r.size(), 1);
  // The cancellation sends the original's network NSU.
  EXPECT_EQ(Param(r[0], "p_nsu_rederx"), rede);
}

// The PIN and confirmation steps sit at each machine's own states: after the
// security code the PIN prompt names the machine's confirmation state, the
// PIN pad or the answer "1" leads to its own call, "2" ends it.
TEST_F(MaquinasOperacoes, ThePinAndConfirmationStepsSitAtEachMachinesStates) {
  // Each row gives a machine's PIN, confirmation, answer and call states. The loop checks the four
  // transitions between them without ever running the call state.
  Abre();
  struct TBloco {
    const char *nome;
    M maquina;
    int c, senha, confirma, resposta, chamada; // senha 0: no PIN step
  };
  // Example: the phone top-up asks the PIN at 9, confirms at 10, takes the answer at 11 and calls
  // at 12. The prepaid top-up has no PIN step and confirms at 5.
  const TBloco blocos[] = {
      {"venda", &TfmPagviaTrans::OpFinanceiraVenda, WM_POS_VENDA, 8, 9, 10, 11},
      {"credito pessoal", &TfmPagviaTrans::OpFinanceiraCreditoPessoal, WM_POS_CREDITO_PESSOAL, 8,
       9, 10, 11},
      {"resgate", &TfmPagviaTrans::OpFinanceiraResgateFidelidade, WM_POS_RESGATE_FIDELIDADE, 8, 9,
       10, 11},
      {"recarga celular", &TfmPagviaTrans::OpFinanceiraRecargaCelular, WM_POS_RECARGA_CELULAR, 9,
       10, 11, 12},
      {"recarga pre-pago", &TfmPagviaTrans::OpFinanceiraRecargaPrePago, WM_POS_RECARGA_PRE_PAGO, 0,
       5, 6, 7},
  };
  // the card's debit product, which asks the PIN
  t->SetCartao(terminal_teste::kCartao);
  // Product option 2 is the debit product, which asks for the PIN. The product list is queried
  // directly so every machine sees that product.
  t->SetOpMenu("2");
  ASSERT_EQ(t->ConsultaListaProdutoCartao(terminal_teste::kCartao), 0);
  for (const TBloco &b : blocos) {
    SCOPED_TRACE(b.nome);
    // Skipped for rows whose senha is 0.
    if (b.senha)
      EXPECT_EQ(Passo(b.maquina, b.senha), (V{{WM_POS_DIGITE_SENHA, b.confirma, b.c}}));
    // Without a PIN pad the machine asks for confirmation, naming the answer state.
    t->SetNaoPedeSimNao(false);
    EXPECT_EQ(Passo(b.maquina, b.confirma), (V{{WM_POS_CONFIRMA_TRANSACAO, b.resposta, b.c}}));
    t->SetNaoPedeSimNao(true);
    // With a PIN pad it names the call state directly.
    EXPECT_EQ(Passo(b.maquina, b.confirma), (V{{WM_POS_PROXIMO_ESTADO, b.chamada, b.c}}));
    t->SetSimNao("1");
    // "1" goes on to the call state, and "2" finalizes.
    EXPECT_EQ(Passo(b.maquina, b.resposta), (V{{WM_POS_PROXIMO_ESTADO, b.chamada, b.c}}));
    t->SetSimNao("2");
    EXPECT_EQ(Passo(b.maquina, b.resposta), (V{{WM_POS_FINALIZANDO, 0, b.c}}));
  }
  // Only the opening and the card query above reached the host. None of the checked steps made a
  // call.
  EXPECT_EQ(OperacoesRecebidas(), (QStringList{"Abertura", "ConsultaCartao"}));
}
