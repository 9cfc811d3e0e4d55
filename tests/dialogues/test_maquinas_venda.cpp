// The machines of the sales, withdrawals and personal credit without a
// window: each step's posted messages against the simulated host over
// loopback, with what the host received and what the journal kept.
#include <gtest/gtest.h>

#include <functional>

#include "CenarioVendas.h"
#include "ContextoTeste.h"
#include "Gravador.h"
#include "dialogues/TfmPagviaTrans.h"

namespace {

using V = QVector<TMsg>;
using TMaq = void (TfmPagviaTrans::*)(int);

// Fixture that drives one TfmPagviaTrans against the simulated host loaded with the sales
// scenario. Each test calls a machine's states directly and compares the messages the recorder
// caught with the ones expected. The same object lives through the whole test, so whatever one
// step stores is still there for the next one.
class MaquinasVenda : public TerminalSimulado {
protected:
  // Recorder passed to the transaction as its window. Passo calls Toma after every step, so each
  // comparison sees only the messages of that step.
  Gravador janela;
  std::unique_ptr<TfmPagviaTrans> t;
  // SetUp stops at the first ASSERT that fails, so a test never starts on a scenario that did not
  // load or on a terminal whose opening did not return 0.
  void SetUp() override {
    TerminalSimulado::SetUp();
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(cenario_vendas::Cenario(), &erro)) << erro.toStdString();
    // Built only after the scenario is loaded, because the opening on the next line sends an
    // Abertura request to that host.
    t = std::make_unique<TfmPagviaTrans>(pasta.Caminho(), &janela);
    ASSERT_EQ(t->AberturaTerminal(), 0);
    // Throws away the opening's messages so the first Passo of a test compares only its own.
    janela.Toma();
  }
  // Runs one state of a machine through a member-function pointer and returns what that state
  // posted. An empty vector means the state posted nothing, which these tests read as "the prompt
  // stays".
  QVector<TMsg> Passo(TMaq maquina, int estado) {
    (t.get()->*maquina)(estado);
    return janela.Toma();
  }
  // One row of a machine's table: the values handed over, the state run,
  // what it must post.
  struct Linha {
    // Optional setter run before the step. A row written with {} leaves the function empty, and
    // Percorre then skips it and hands nothing over.
    std::function<void(TfmPagviaTrans &)> valores;
    int estado;
    V esperado;
  };
  // Runs the rows in order on the same transaction, so each row sees what the earlier rows stored.
  // EXPECT instead of ASSERT lets the later rows still run after a mismatch, and the state number
  // tags which row failed.
  void Percorre(TMaq maquina, const QVector<Linha> &tabela) {
    for (const Linha &l : tabela) {
      if (l.valores)
        l.valores(*t);
      EXPECT_EQ(Passo(maquina, l.estado), l.esperado) << "state " << l.estado;
    }
  }
  // Lists the host requests that are neither queries (names starting with "Consulta") nor the
  // opening. An empty list proves that no money operation left the terminal.
  QStringList Transacoes() const {
    QStringList r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      if (!q.operacao.startsWith("Consulta") && q.operacao != "Abertura")
        r << q.operacao;
    return r;
  }
  // Moves the journal's cursor to its last record and reads a field there as text. It changes the
  // dataset's position, which is why the method is not const.
  QString UltimoRegistro(const QString &campo) {
    TDataSet &ds = t->ListaTrans();
    ds.Last();
    return ds.FieldByName(campo).AsString();
  }
};

// Each helper returns a lambda that captures the C-string pointer, not a copy of the text. Only
// literals, or text that outlives the table, may be passed in.
auto Menu(const char *m) {
  return [m](TfmPagviaTrans &s) { s.SetOpMenu(m); };
}
auto TipoVenda(const char *m) {
  return [m](TfmPagviaTrans &s) { s.SetMenuCompra(m); };
}
auto Valor(const char *v) {
  return [v](TfmPagviaTrans &s) { s.SetValorCompra(v); };
}
auto Parcela(const char *p) {
  return [p](TfmPagviaTrans &s) { s.SetParcelaCompra(p); };
}
auto Resposta(const char *r) {
  return [r](TfmPagviaTrans &s) { s.SetSimNao(r); };
}

} // namespace

TEST_F(MaquinasVenda, DebitSaleByCardFollowsItsTable) {
  // c is the machine's continuation. In these triples a prompt carries the next state before c,
  // and a notice such as CONSULTANDO_CARTAO carries c first.
  const int c = WM_POS_VENDA;
  // Walk for the debit product (menu "2", later sent as p_codprod "02"). The debit product moves
  // from state 3 to 4, from 4 to 6 and from 7 to 9, so it skips the sale-type state 5 and the CVC
  // state 8. Each rejected entry posts nothing, and the same state is run again with the next
  // value.
  Percorre(&TfmPagviaTrans::OpFinanceiraVenda,
           {
               {{}, 1, {{WM_POS_DIGITE_CARTAO, 2, c}}},
               {[](TfmPagviaTrans &s) { s.SetCartao(terminal_teste::kCartao); },
                2,
                {{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_SELECIONA_PRODUTO, 3, c}}},
               {Menu("3"), 3, {}}, // outside the menu: the prompt stays
               {Menu("2"), 3, {{WM_POS_PROXIMO_ESTADO, 4, c}}},
               {{}, 4, {{WM_POS_DIGITE_VALOR, 6, c}}},
               // no amount, zero, a sign or 16 digits: the amount prompt stays
               {Valor(""), 6, {}},
               {Valor("000"), 6, {}},
               {Valor("-100"), 6, {}},
               {Valor("1234567890123456"), 6, {}},
               {Valor("1000"), 6, {{WM_POS_PROXIMO_ESTADO, 7, c}}},
               {{}, 7, {{WM_POS_DIGITE_SENHA, 9, c}}},
               {[](TfmPagviaTrans &s) { s.SetSenhaCartao(terminal_teste::kPin); },
                9,
                {{WM_POS_CONFIRMA_TRANSACAO, 10, c}}},
               {Resposta("3"), 10, {}},
               {Resposta("1"), 10, {{WM_POS_PROXIMO_ESTADO, 11, c}}},
               {{}, 11, {{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}},
           });
  // Exactly one VendaDebito must reach the host. The ASSERT stops the test before venda[0] is read
  // from an empty list.
  const auto venda = Recebidas("VendaDebito");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_cartao"), terminal_teste::kCartao);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "02");
  EXPECT_EQ(Param(venda[0], "p_valor"), "1000");
  // The host receives the PIN parameter as "***", not the digits handed over.
  EXPECT_EQ(Param(venda[0], "p_senha"), "***");
  // The journal's last record holds the sale: transaction type 200, kind D and result 0.
  EXPECT_EQ(UltimoRegistro("TIPOTRANS"), "200");
  EXPECT_EQ(UltimoRegistro("TIPOOPER"), "D");
  EXPECT_EQ(UltimoRegistro("RESULT"), "0");
}

TEST_F(MaquinasVenda, CreditSaleTypesCallTheirOwnSale) {
  const int c = WM_POS_VENDA;
  struct Caso {
    const char *tipo, *operacao, *tipotrans;
  };
  // Each credit sale type maps to its own host operation and journal transaction type. For
  // example, type "2" must send VendaParceladoLoja and journal 202.
  for (const Caso &k : {Caso{"1", "VendaVista", "201"}, Caso{"2", "VendaParceladoLoja", "202"},
                        Caso{"3", "VendaParceladoAdm", "203"}}) {
    SCOPED_TRACE(k.tipo);
    // Clears the host's requests so that this iteration's Recebidas counts only its own sale.
    host.LimpaRequisicoes();
    // Type "1" takes no instalments. State 5 therefore goes on to 4 instead of the amount prompt,
    // and state 6 goes to 7 without the instalment prompt.
    const bool vista = QLatin1String(k.tipo) == QLatin1String("1");
    // The inputs are reset on every pass because t keeps the values from the previous iteration.
    t->SetCartao(terminal_teste::kOutroCartao); // one credit product, no PIN
    t->SetMenuCompra("");
    t->SetParcelaCompra("");
    t->SetValorCompra("");
    // With a single credit product the product menu is skipped, and state 2 goes straight to the
    // sale-type menu at state 5.
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2),
              (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_SELECIONA_TIPO_VENDA, 5, c}}));
    t->SetMenuCompra("4"); // no such sale type: the menu stays
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 5), V{});
    t->SetMenuCompra(k.tipo);
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 5),
              (vista ? V{{WM_POS_PROXIMO_ESTADO, 4, c}} : V{{WM_POS_DIGITE_VALOR, 6, c}}));
    t->SetValorCompra("2550");
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 6),
              (vista ? V{{WM_POS_PROXIMO_ESTADO, 7, c}} : V{{WM_POS_DIGITE_PARCELA, 7, c}}));
    if (!vista) {
      t->SetParcelaCompra("0"); // no instalments: the prompt stays
      EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 7), V{});
      t->SetParcelaCompra("12");
    }
    // State 7 leads to 9, past the CVC state, for every type in this loop.
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 7), (V{{WM_POS_PROXIMO_ESTADO, 9, c}}));
    // no PIN on this product: the confirmation is asked even with a PIN pad
    t->SetNaoPedeSimNao(true);
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 9),
              (V{{WM_POS_CONFIRMA_TRANSACAO, 10, c}}));
    t->SetSimNao("1");
    // A credit sale passes through state 11 to 12 before the call, while the debit walk calls the
    // host at 11.
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 11), (V{{WM_POS_PROXIMO_ESTADO, 12, c}}));
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 12),
              (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
    const auto venda = Recebidas(k.operacao);
    ASSERT_EQ(venda.size(), 1);
    EXPECT_EQ(Param(venda[0], "p_valor"), "2550");
    if (!vista)
      EXPECT_EQ(Param(venda[0], "p_parcela"), "12");
    EXPECT_EQ(UltimoRegistro("TIPOTRANS"), k.tipotrans);
    EXPECT_EQ(UltimoRegistro("TIPOOPER"), "C");
    // Restores the flag so the next type starts with the confirmation enabled.
    t->SetNaoPedeSimNao(false);
  }
}

TEST_F(MaquinasVenda, CvcPinAndThePinPad) {
  const int c = WM_POS_VENDA;
  // a product with a CVC asks it, then (no PIN) goes to the confirmation
  t->SetCartao(cenario_vendas::kCartaoCvc);
  // The result is ignored. The step only loads the product list of the card that asks for a CVC.
  Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2);
  // A product with a CVC goes from state 7 to the CVC prompt at 8. Because it has no PIN, state 8
  // then moves to 9 without a PIN prompt.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 7), (V{{WM_POS_DIGITE_CVC, 8, c}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 8), (V{{WM_POS_PROXIMO_ESTADO, 9, c}}));
  // a PIN product with a PIN pad attached skips the confirmation
  t->SetCartao(terminal_teste::kCartao);
  t->SetOpMenu("1");
  // Reloads the product list for the PIN card before state 8 is tested. With a PIN product, state
  // 8 posts the PIN prompt.
  Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 8), (V{{WM_POS_DIGITE_SENHA, 9, c}}));
  t->SetNaoPedeSimNao(true);
  // The skip checked on the next line only applies while a PIN pad is connected, so this is
  // confirmed first.
  EXPECT_TRUE(t->PinpadConectado());
  // With the PIN pad and the flag set, state 9 jumps to 11 and leaves out the confirmation at 10.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 9), (V{{WM_POS_PROXIMO_ESTADO, 11, c}}));
  t->SetNaoPedeSimNao(false);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 9), (V{{WM_POS_CONFIRMA_TRANSACAO, 10, c}}));
  // "2" ends the sale: nothing reaches the host
  t->SetSimNao("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 10), (V{{WM_POS_FINALIZANDO, 0, c}}));
  EXPECT_EQ(Transacoes(), QStringList());
}

TEST_F(MaquinasVenda, AProductNeitherCreditNorDebitIsRefusedWithoutAHostCall) {
  struct Caso {
    TMaq maquina;
    int continuacao;
  };
  // The same refusal must come from the card sale, the card withdrawal and the card personal
  // credit, each under its own continuation.
  for (const Caso &k :
       {Caso{&TfmPagviaTrans::OpFinanceiraVenda, WM_POS_VENDA},
        Caso{&TfmPagviaTrans::OpFinanceiraSaque, WM_POS_SAQUE},
        Caso{&TfmPagviaTrans::OpFinanceiraCreditoPessoal, WM_POS_CREDITO_PESSOAL}}) {
    SCOPED_TRACE(MensagensJanela::Nome(k.continuacao).toStdString());
    t->SetCartao(cenario_vendas::kCartaoTipoInvalido);
    // The card query runs, and then the product's kind stops the machine with ERRO, with no
    // prompt.
    EXPECT_EQ(Passo(k.maquina, 2),
              (V{{WM_POS_CONSULTANDO_CARTAO, k.continuacao, 0}, {WM_POS_ERRO, 0, k.continuacao}}));
    EXPECT_EQ(t->GetStrResp(), "Tipo de operação inválido para esta transação.");
    // The operation's result is left nonzero, so later states can tell the refusal apart from a
    // success.
    EXPECT_NE(t->Operacao().g_result, 0);
    // reaching the host states anyway (a stale continuation) calls nothing
    t->SetValorCompra("1000");
    t->SetMenuCompra("1");
    EXPECT_EQ(Passo(k.maquina, 11), (V{{WM_POS_ERRO, 0, k.continuacao}}));
    EXPECT_EQ(Passo(k.maquina, 12), (V{{WM_POS_ERRO, 0, k.continuacao}}));
  }
  // a credit product with no sale type chosen is no sale either
  t->SetCartao(terminal_teste::kOutroCartao);
  // Loads the single-credit-product card. The empty sale type set next is what makes state 12
  // refuse.
  Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2);
  t->SetMenuCompra("");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 12), (V{{WM_POS_ERRO, 0, WM_POS_VENDA}}));
  EXPECT_EQ(Transacoes(), QStringList());
  // the journal holds the opening and the card queries, nothing else
  for (int r = 1; r <= t->ListaTrans().RecordCount(); ++r) {
    t->ListaTrans().SetRecNo(r);
    const QString tipo = t->ListaTrans().FieldByName("TIPOTRANS").AsString();
    EXPECT_TRUE(tipo == "000" || tipo == "100") << tipo.toStdString();
  }
}

TEST_F(MaquinasVenda, FleetStatesSendTheFleetProductsOwnKind) {
  const int c = WM_POS_VENDA;
  t->SetCartao(cenario_vendas::kCartaoFrota);
  // A fleet card opens the fleet dialog, which continues at state 21 when confirmed.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_VENDA_FROTA, 21, c}}));
  // dialog dropped
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 20), (V{{WM_POS_ERRO_LINHA, 0, c}}));
  EXPECT_EQ(t->GetStrResp(), "Finalizada pelo operador");
  // dialog confirmed: PIN, confirmation, the call
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 21), (V{{WM_POS_DIGITE_SENHA_FROTA, 22, c}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 22), (V{{WM_POS_CONFIRMA_FROTA, 23, c}}));
  // An empty answer posts nothing and leaves the confirmation open. "2" ends the sale, and "1"
  // goes on to the call at 24.
  t->SetSimNao("");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 23), V{});
  t->SetSimNao("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 23), (V{{WM_POS_FINALIZANDO_FROTA, 0, c}}));
  t->SetSimNao("1");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 23), (V{{WM_POS_PROXIMO_ESTADO, 24, c}}));
  // whatever kind and menu number an earlier operation left
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_tipooper = "D"; });
  // A leftover menu number and a leftover kind must not reach the fleet request. p_codprod is
  // checked empty below, and the journal kind is checked as C.
  t->SetOpMenu("2");
  t->SetSenhaCartao(cenario_vendas::kPinFrota);
  t->SetValorCompra("26955");
  t->SetDadosVeiculo("PLABC1D23KM154300MADP1010004500000000005990");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 24),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 3, c}, {WM_POS_RESULTADO, 1, c}}));
  const auto venda = Recebidas("VendaFrota");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "");
  EXPECT_EQ(Param(venda[0], "p_valor"), "26955");
  EXPECT_EQ(Param(venda[0], "p_dadosveiculo"), "PLABC1D23KM154300MADP1010004500000000005990");
  // A fleet sale is journalled as transaction type 302.
  EXPECT_EQ(UltimoRegistro("TIPOTRANS"), "302");
  EXPECT_EQ(UltimoRegistro("TIPOOPER"), "C"); // the product has no kind of its own

  // a fleet product of kind "D" sends "D"; without a PIN no PIN prompt
  t->SetCartao(cenario_vendas::kCartaoFrotaDebito);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_VENDA_FROTA, 21, c}}));
  // The fleet product without a PIN goes from 21 on to 22 without posting the PIN prompt.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 21), (V{{WM_POS_PROXIMO_ESTADO, 22, c}}));
  // The kind is set to C beforehand, so the D in the journal below can only come from the product
  // itself.
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_tipooper = "C"; });
  t->SetValorCompra("1051"); // the host refuses this amount
  // The host's refusal keeps the same in-progress notice, and the ERRO_LINHA carries 8 in place of
  // the success's 1.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 24),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 3, c}, {WM_POS_ERRO_LINHA, 8, c}}));
  EXPECT_EQ(UltimoRegistro("TIPOOPER"), "D");
  EXPECT_NE(UltimoRegistro("RESULT"), "0");
  // an amount the dialog cannot give never leaves
  host.LimpaRequisicoes();
  t->SetValorCompra("0");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVenda, 24),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 3, c}, {WM_POS_ERRO_LINHA, 8, c}}));
  EXPECT_EQ(Transacoes(), QStringList());
}

TEST_F(MaquinasVenda, SaleByCpfWithThePlanMenuSendsTheTokenAndThePlan) {
  // The CPF sale runs under its own continuation. It adds state 60 for instalments and 61 for the
  // plan menu.
  const int c = WM_POS_VENDA_CPF;
  // Walk for the credit product (menu "1") with sale type "2". A valid instalment count triggers
  // the plan query and the plan menu. "00" instalments and plan "4" are rejected with nothing
  // posted, and plan "2" goes on to 7.
  Percorre(
      &TfmPagviaTrans::OpFinanceiraVendaCpf,
      {
          {{}, 1, {{WM_POS_DIGITE_CPF, 2, c}}},
          {[](TfmPagviaTrans &s) { s.SetCpf(cenario_vendas::kCpf); },
           2,
           {{WM_POS_CONSULTANDO_CPF, c, 0}, {WM_POS_SELECIONA_PRODUTO_CPF, 3, c}}},
          {Menu("4"), 3, {}},
          {Menu("1"), 3, {{WM_POS_SELECIONA_TIPO_VENDA, 5, c}}},
          {TipoVenda("2"), 5, {{WM_POS_DIGITE_VALOR, 6, c}}},
          {Valor("30000"), 6, {{WM_POS_DIGITE_PARCELA, 60, c}}},
          {Parcela("00"), 60, {}},
          {Parcela("6"), 60, {{WM_POS_CONSULTANDO_PLANOS, c, 0}, {WM_POS_SELECIONA_PLANO, 61, c}}},
          {[](TfmPagviaTrans &s) { s.SetMenuPlanoCompra("4"); }, 61, {}},
          {[](TfmPagviaTrans &s) { s.SetMenuPlanoCompra("2"); },
           61,
           {{WM_POS_PROXIMO_ESTADO, 7, c}}},
          {{}, 7, {{WM_POS_DIGITE_SENHA, 9, c}}},
          {[](TfmPagviaTrans &s) { s.SetSenhaCartao(terminal_teste::kPin); },
           9,
           {{WM_POS_CONFIRMA_TRANSACAO, 10, c}}},
          {Resposta("1"), 10, {{WM_POS_PROXIMO_ESTADO, 11, c}}},
          {{}, 11, {{WM_POS_PROXIMO_ESTADO, 12, c}}},
          // every hand-over forgets the token: the step takes it again
          {[](TfmPagviaTrans &s) { s.SetCpf(cenario_vendas::kCpf); },
           12,
           {{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}},
      });
  // The plan query is made exactly once, with p_tipoproc "1".
  const auto planos = Recebidas("ConsultaPlanoCompraCartao");
  ASSERT_EQ(planos.size(), 1);
  EXPECT_EQ(Param(planos[0], "p_tipoproc"), "1");
  const auto venda = Recebidas("VendaParceladoLoja");
  ASSERT_EQ(venda.size(), 1);
  // The host receives the card's token and not the card number. The journal still records the
  // clear card, as checked at the end of this test.
  EXPECT_EQ(Param(venda[0], "p_cartao"), cenario_vendas::kTokenCartao);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "01");
  EXPECT_EQ(Param(venda[0], "p_parcela"), "6");
  EXPECT_EQ(Param(venda[0], "p_documento"), "@102@12345678909");
  EXPECT_EQ(UltimoRegistro("CARTAO"), terminal_teste::kCartao);
}

TEST_F(MaquinasVenda, SaleByCpfWithOnePlanAsksNoPlanAndADebitProductNoSaleType) {
  const int c = WM_POS_VENDA_CPF;
  // one plan only: a scenario of its own
  QJsonObject cen = cenario_vendas::Cenario();
  // Replaces the scenario's plan list with a single plan and reloads the host, so only this test
  // sees it.
  cen.insert(
      "planos",
      QJsonDocument::fromJson(R"([{"id_plano_compra": "201", "descricao": "UNICO"}])").array());
  ASSERT_TRUE(host.CarregaCenario(cen));
  t->SetCpf(cenario_vendas::kCpf);
  // The result is ignored. The step only loads the CPF's product list.
  Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 2);
  t->SetOpMenu("3"); // the credit product of the second card
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 3),
            (V{{WM_POS_SELECIONA_TIPO_VENDA, 5, c}}));
  t->SetMenuCompra("3");
  t->SetValorCompra("5000");
  t->SetParcelaCompra("3");
  // With a single plan, state 60 still queries the plans but goes straight to 7 and shows no plan
  // menu.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 60),
            (V{{WM_POS_CONSULTANDO_PLANOS, c, 0}, {WM_POS_PROXIMO_ESTADO, 7, c}}));
  // the debit product: straight to the amount, no sale type
  t->SetOpMenu("2");
  t->SetMenuCompra("");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 3), (V{{WM_POS_PROXIMO_ESTADO, 4, c}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 6), (V{{WM_POS_PROXIMO_ESTADO, 7, c}}));
  t->SetSenhaCartao(terminal_teste::kPin);
  // As with the card debit sale, state 11 makes the call directly, with no stop at 12.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraVendaCpf, 11),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
  const auto venda = Recebidas("VendaDebito");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_cartao"), cenario_vendas::kTokenCartao);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "02");
}

TEST_F(MaquinasVenda, WithdrawalsAndPersonalCreditByCard) {
  struct Caso {
    TMaq maquina;
    int c;
    const char *menu, *operacao, *tipotrans;
  };
  for (const Caso &k :
       {Caso{&TfmPagviaTrans::OpFinanceiraSaque, WM_POS_SAQUE, "1", "SaqueCredito", "206"},
        Caso{&TfmPagviaTrans::OpFinanceiraSaque, WM_POS_SAQUE, "2", "SaqueDebito", "207"},
        Caso{&TfmPagviaTrans::OpFinanceiraCreditoPessoal, WM_POS_CREDITO_PESSOAL, "1",
             "CreditoPessoal", "303"}}) {
    SCOPED_TRACE(k.operacao);
    const int c = k.c;
    // Menu "2" picks the debit product, which calls the host at 11. The credit cases pass through
    // 12 first.
    const bool debito = QLatin1String(k.menu) == QLatin1String("2");
    // Shared walk for the three cases. Amount "0" and an empty instalment count are rejected.
    // Unlike the sale, the debit withdrawal also asks for instalments at state 7.
    Percorre(k.maquina, {
                            {{}, 1, {{WM_POS_DIGITE_CARTAO, 2, c}}},
                            {[](TfmPagviaTrans &s) { s.SetCartao(terminal_teste::kCartao); },
                             2,
                             {{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_SELECIONA_PRODUTO, 3, c}}},
                            {Menu(k.menu), 3, {{WM_POS_PROXIMO_ESTADO, 4, c}}},
                            {{}, 4, {{WM_POS_DIGITE_VALOR, 6, c}}},
                            {Valor("0"), 6, {}},
                            {Valor("4000"), 6, {{WM_POS_DIGITE_PARCELA, 7, c}}},
                            {Parcela(""), 7, {}},
                            {Parcela("3"), 7, {{WM_POS_DIGITE_SENHA, 9, c}}},
                            {[](TfmPagviaTrans &s) { s.SetSenhaCartao(terminal_teste::kPin); },
                             9,
                             {{WM_POS_CONFIRMA_TRANSACAO, 10, c}}},
                            {Resposta("1"), 10, {{WM_POS_PROXIMO_ESTADO, 11, c}}},
                        });
    if (!debito)
      EXPECT_EQ(Passo(k.maquina, 11), (V{{WM_POS_PROXIMO_ESTADO, 12, c}}));
    EXPECT_EQ(Passo(k.maquina, debito ? 11 : 12),
              (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, c}, {WM_POS_RESULTADO, 1, c}}));
    const auto op = Recebidas(k.operacao);
    ASSERT_EQ(op.size(), 1);
    EXPECT_EQ(Param(op[0], "p_valor"), "4000");
    EXPECT_EQ(Param(op[0], "p_parcela"), "3");
    EXPECT_EQ(Param(op[0], "p_codprod"), debito ? "02" : "01");
    EXPECT_EQ(UltimoRegistro("TIPOTRANS"), k.tipotrans);
    // Clears the requests so that the next case's Recebidas sees only its own operation.
    host.LimpaRequisicoes();
  }
}

TEST_F(MaquinasVenda, WithdrawalsAndPersonalCreditByCpf) {
  // one credit product: the withdrawal shows the sale types and goes on
  // whatever is chosen; the personal credit goes straight to the amount
  const int s = WM_POS_SAQUE_CPF, p = WM_POS_CREDITO_PESSOAL_CPF;
  // This CPF has a single credit product, so both machines skip the product menu after the query.
  t->SetCpf(cenario_vendas::kCpfUmProduto);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 1), (V{{WM_POS_DIGITE_CPF, 2, s}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 2),
            (V{{WM_POS_CONSULTANDO_CPF, s, 0}, {WM_POS_SELECIONA_TIPO_VENDA, 5, s}}));
  // Any sale type is accepted here, including "7", which is outside the three types the card sale
  // accepts.
  for (const char *tipo : {"1", "3", "7"}) {
    t->SetMenuCompra(tipo);
    EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 5), (V{{WM_POS_PROXIMO_ESTADO, 4, s}}));
  }
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, 2),
            (V{{WM_POS_CONSULTANDO_CPF, p, 0}, {WM_POS_DIGITE_VALOR, 6, p}}));
  // State 5 does nothing on the personal credit, because that machine never shows the sale types.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, 5), V{});

  // the withdrawal by CPF with a debit product goes out as the debit withdrawal
  t->SetCpf(cenario_vendas::kCpf);
  // This CPF has two products, so its query ends at the CPF product menu at state 3.
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 2),
            (V{{WM_POS_CONSULTANDO_CPF, s, 0}, {WM_POS_SELECIONA_PRODUTO_CPF, 3, s}}));
  t->SetOpMenu("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 3), (V{{WM_POS_PROXIMO_ESTADO, 4, s}}));
  t->SetValorCompra("7000");
  t->SetParcelaCompra("1");
  t->SetSenhaCartao(terminal_teste::kPin);
  t->SetNaoPedeSimNao(true); // PIN on the PIN pad: no confirmation
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 9), (V{{WM_POS_PROXIMO_ESTADO, 11, s}}));
  // The setters above forget the token, so the CPF is handed over again before the call step takes
  // the token back.
  t->SetCpf(cenario_vendas::kCpf);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraSaqueCpf, 11),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, s}, {WM_POS_RESULTADO, 1, s}}));
  const auto saque = Recebidas("SaqueDebito");
  ASSERT_EQ(saque.size(), 1);
  EXPECT_EQ(Param(saque[0], "p_cartao"), cenario_vendas::kTokenCartao);
  EXPECT_EQ(Param(saque[0], "p_valor"), "7000");
  EXPECT_EQ(UltimoRegistro("TIPOTRANS"), "207");

  // the personal credit by CPF on the second card's product
  t->SetOpMenu("3");
  t->SetNaoPedeSimNao(false);
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, 9),
            (V{{WM_POS_CONFIRMA_TRANSACAO, 10, p}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, 11),
            (V{{WM_POS_PROXIMO_ESTADO, 12, p}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, 12),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 0, p}, {WM_POS_RESULTADO, 1, p}}));
  const auto credito = Recebidas("CreditoPessoal");
  ASSERT_EQ(credito.size(), 1);
  // The token of the second card is sent, while the journal keeps that card's clear number.
  EXPECT_EQ(Param(credito[0], "p_cartao"), cenario_vendas::kTokenOutroCartao);
  EXPECT_EQ(UltimoRegistro("CARTAO"), terminal_teste::kOutroCartao);
}

TEST_F(MaquinasVenda, EveryMoneyOperationStopsWhenTheTerminalWasNotOpened) {
  // Emptying the journal is enough for state 1 of every money machine to treat the terminal as not
  // opened.
  t->LimparListaTransacao();
  for (const auto &[maquina, c] : QVector<QPair<TMaq, int>>{
           {&TfmPagviaTrans::OpFinanceiraVenda, WM_POS_VENDA},
           {&TfmPagviaTrans::OpFinanceiraVendaCpf, WM_POS_VENDA_CPF},
           {&TfmPagviaTrans::OpFinanceiraSaque, WM_POS_SAQUE},
           {&TfmPagviaTrans::OpFinanceiraSaqueCpf, WM_POS_SAQUE_CPF},
           {&TfmPagviaTrans::OpFinanceiraCreditoPessoal, WM_POS_CREDITO_PESSOAL},
           {&TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf, WM_POS_CREDITO_PESSOAL_CPF}})
    EXPECT_EQ(Passo(maquina, 1), (V{{WM_POS_ABERTURA_NAO_EFETUADA, 0, c}}))
        << MensagensJanela::Nome(c).toStdString();
  // and every one is found by its continuation
  for (int c : {WM_POS_VENDA, WM_POS_VENDA_CPF, WM_POS_SAQUE, WM_POS_SAQUE_CPF,
                WM_POS_CREDITO_PESSOAL, WM_POS_CREDITO_PESSOAL_CPF})
    EXPECT_NE(TfmPagviaTrans::MaquinaDaContinuacao(c), nullptr);
}
