// The step machines without a window: a recorder takes what each step posts,
// the host is the simulated one over loopback.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "Gravador.h"
#include "dialogues/TfmPagviaTrans.h"
#include "host/TerminalSimulado.h"

namespace {

// Per-test fixture: gtest builds a new Maquinas for every test, so each test gets a fresh machine
// and an empty recorder on top of the simulated host and folder that TerminalSimulado provides.
class Maquinas : public TerminalSimulado {
protected:
  // Handed to the machine as its window. Every step posts into it, and Passo drains it, so each
  // expectation sees the messages of exactly one step.
  Gravador janela;
  // Held through a pointer so it can be built in SetUp, after the base fixture has run, rather
  // than when the fixture is constructed.
  std::unique_ptr<TfmPagviaTrans> t;
  void SetUp() override {
    TerminalSimulado::SetUp();
    // The base SetUp runs first, so the folder path the machine takes is the one the base fixture
    // has already prepared.
    t = std::make_unique<TfmPagviaTrans>(pasta.Caminho(), &janela);
  }
  // The tests' scenario with CPFs and plans; extra fixes answers ("resultados").
  void CenarioCpf(const QJsonObject &extra = {}) {
    // Starts from the shared CPF scenario. Each key of extra then replaces the key of the same
    // name whole, with no deep merge. An extra "resultados" therefore drops every answer the base
    // scenario had under that key.
    QJsonObject c = terminal_teste::CenarioCpf();
    for (auto it = extra.begin(); it != extra.end(); ++it)
      c[it.key()] = it.value();
    // A fatal assertion inside a void helper only leaves the helper. The calling test goes on
    // after a failed load.
    ASSERT_TRUE(host.CarregaCenario(c));
  }
  // One step, with what it posted (notices of a host call included).
  QVector<TMsg> Passo(void (TfmPagviaTrans::*maquina)(int), int estado) {
    (t.get()->*maquina)(estado);
    // The tests depend on this returning only what was posted since the previous call. Both a
    // step's notices and its prompt come back together.
    return janela.Toma();
  }
};

using V = QVector<TMsg>;

} // namespace

// Each TMsg reads as {message, wParam, lParam}. A prompt carries its next state in wParam and the
// machine's own message in lParam. A notice such as "in progress" carries its continuation the
// other way round.
TEST_F(Maquinas, OpeningAsksTheHostOnceAndThenKnowsItIsOpen) {
  // State 0 on a terminal not yet opened names state 1, the host call, as the next state.
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 0), (V{{WM_POS_EXECUTA_ABERTURA, 1, 0}}));
  // State 1 makes the host call: an in-progress notice, then the result with code 0.
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 1),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, WM_POS_EXECUTA_ABERTURA},
               {WM_POS_RESULTADO, 0, WM_POS_EXECUTA_ABERTURA}}));
  // After a successful opening, state 0 names state 2 instead of 1. What the first run left in the
  // machine steers it away from a second host call.
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 0), (V{{WM_POS_EXECUTA_ABERTURA, 2, 0}}));
}

// Card balance table: 1 asks for the card (next 2); 2 queries the card and shows the product menu
// (next 3); 3 takes a valid option and asks the PIN (next 5); 5 makes the host call.
TEST_F(Maquinas, BalanceByCardFollowsItsTable) {
  const int c = WM_POS_CONSULTA_SALDO;
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 1), (V{{WM_POS_DIGITE_CARTAO, 2, c}}));
  // Set before step 2, because step 2 reads the card when it queries the host.
  t->SetCartao(terminal_teste::kCartao);
  // The query notice comes before the menu, with the continuation in wParam and lParam 0.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_SELECIONA_PRODUTO, 3, c}}));
  // a product number outside the menu posts nothing: the prompt stays
  for (const char *fora : {"0", "3", "9"}) {
    // This card has two products, so only options 1 and 2 are valid. "0", "3" and "9" are refused,
    // and the step posts nothing, leaving the operator on the same prompt.
    t->SetOpMenu(QString::fromLatin1(fora));
    EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 3), V{}) << fora;
  }
  t->SetOpMenu("2");
  // Option 2 goes straight to the PIN prompt at state 5. State 4 is never named.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 3), (V{{WM_POS_DIGITE_SENHA, 5, c}}));
  t->SetSenhaCartao(terminal_teste::kPin);
  // The PIN is given before step 5, which makes the balance call.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 5),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, c}, {WM_POS_RESULTADO, 0, c}}));
  // The operation type comes from the chosen product: option 2 gives "D".
  EXPECT_EQ(t->Operacao().g_tipooper, "D");
}

// Runs under the default scenario. The host does not accept this card number, so the query ends in
// an error instead of the menu.
TEST_F(Maquinas, AFailedCardQueryEndsInAnError) {
  const int c = WM_POS_CONSULTA_SALDO;
  t->SetCartao("6035749999999999");
  // The error carries the continuation in lParam, like a prompt, but with next state 0.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_ERRO, 0, c}}));
  // The failure's code stays in the operation, so any non-zero result passes.
  EXPECT_NE(t->Operacao().g_result, 0);
}

// Result 0 is the default answer. 18 and 28 are forced through "resultados", and 5 stands for a
// closing that does not complete. Each pass reloads the scenario, clears the logs and opens the
// terminal again, so the passes do not depend on each other.
TEST_F(Maquinas, ClosingCompletesOnResults0_18And28WritesTheLogAndEmptiesTheJournal) {
  const int c = WM_POS_EXECUTA_FECHAMENTO;
  for (int resultado : {0, 18, 28, 5}) {
    SCOPED_TRACE(resultado);
    QJsonObject extra;
    // The override replaces only the closing's answer. Result 0 keeps the scenario untouched.
    if (resultado != 0)
      extra["resultados"] = QJsonObject{
          {"Fechamento", QJsonObject{{"resultado", resultado}, {"texto", "JA FECHADO"}}}};
    CenarioCpf(extra);
    // Removing the log folder makes the listing below see only this pass's closing log.
    QDir(pasta.Arquivo("log")).removeRecursively();
    // Opening writes a record to the journal, and the log is later expected to start with that
    // record.
    ASSERT_EQ(t->AberturaTerminal(), 0);
    // Example: with only the opening in the journal, RecordCount is 1 and registros is 2.
    const int registros = t->ListaTrans().RecordCount() + 1; // the closing's own record
    EXPECT_EQ(Passo(&TfmPagviaTrans::Fechamento, 0), (V{{WM_POS_EXECUTA_FECHAMENTO, 1, 0}}));
    // Results 0, 18 and 28 all count as a completed closing. Only 5 ends in an error.
    const bool completa = resultado != 5;
    EXPECT_EQ(
        Passo(&TfmPagviaTrans::Fechamento, 1),
        (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, c}, {completa ? WM_POS_RESULTADO : WM_POS_ERRO, 0, c}}));
    const QStringList logs = QDir(pasta.Arquivo("log")).entryList({"Pagvia_LogTransFecham_*.txt"});
    // A closing that does not complete writes no log, keeps the journal and leaves the terminal
    // open.
    if (!completa) {
      EXPECT_TRUE(logs.isEmpty());
      EXPECT_GT(t->ListaTrans().RecordCount(), 0);
      EXPECT_TRUE(t->VerificaAbertura());
      // Skips the log checks for this pass. The next pass starts over from a new scenario.
      continue;
    }
    EXPECT_EQ(t->Operacao().g_result, 0);
    // A completed closing empties the journal and marks the terminal closed.
    EXPECT_EQ(t->ListaTrans().RecordCount(), 0);
    EXPECT_FALSE(t->VerificaAbertura());
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = pasta.Le("log/" + logs[0]);
    const QList<QByteArray> linhas = log.split('\n');
    // The file ends with a line break, so split('\n') adds an empty last piece. With registros = 2
    // that gives 4 pieces: header, two records, "".
    ASSERT_EQ(linhas.size(), registros + 2) << log.toStdString(); // header, records, ""
    EXPECT_TRUE(linhas[0].startsWith("DATAHORA              IP/PORTA HOST "));
    // Each line up to the last record ends in '\r', so lines end with CRLF. The trailing empty
    // piece (index registros + 1) is not checked.
    for (int i = 0; i <= registros; ++i)
      EXPECT_TRUE(linhas[i].endsWith('\r')) << i;
    // Columns 57 to 65 of each record hold the operation name. The first record is the opening.
    EXPECT_EQ(linhas[1].mid(57, 9), "ABERTURA ");
    // Columns 22 to 52 hold the host's address and port. Here that is loopback and the fixture's
    // port, followed by a space.
    EXPECT_TRUE(
        linhas[1].mid(22, 31).contains(QStringLiteral("127.0.0.1:%1 ").arg(porta).toLatin1()));
  }
}

// The closing empties the journal, so its log is the day's only record: a
// second closing at once (the host saying the terminal is closed already)
// writes a log of its own and leaves the first whole.
TEST_F(Maquinas, TwoClosingsAtOnceKeepTwoLogs) {
  // One scenario and one opening serve both closings. The second closing runs against a terminal
  // the first one already closed.
  CenarioCpf();
  QDir(pasta.Arquivo("log")).removeRecursively();
  ASSERT_EQ(t->AberturaTerminal(), 0);
  // Runs the closing's two steps and returns the closing logs sorted by name, so the first
  // closing's file stays at index 0 of later listings.
  const auto fecha = [&] {
    Passo(&TfmPagviaTrans::Fechamento, 0);
    Passo(&TfmPagviaTrans::Fechamento, 1);
    return QDir(pasta.Arquivo("log"))
        .entryList({"Pagvia_LogTransFecham_*.txt"}, QDir::Files, QDir::Name);
  };
  const QStringList primeiro = fecha();
  ASSERT_EQ(primeiro.size(), 1);
  const QByteArray log = pasta.Le("log/" + primeiro[0]);
  // The first log must hold the day's records, the opening among them, because the journal is
  // empty after it.
  ASSERT_TRUE(log.contains("ABERTURA")) << log.toStdString();
  const QStringList ambos = fecha();
  ASSERT_EQ(ambos.size(), 2);
  // The first log must still match its earlier bytes after the second closing has written its own
  // file.
  EXPECT_EQ(pasta.Le("log/" + primeiro[0]), log);
}

// CPF balance: the CPF query deciphers each product's card once and keeps it. The host call at
// state 5 then sends the card of the chosen option, with no further query.
TEST_F(Maquinas, BalanceByCpfDeciphersTheCardsOnceAndSendsTheChosenCard) {
  CenarioCpf();
  const int c = WM_POS_CONSULTA_SALDO_CPF;
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldoCpf, 1), (V{{WM_POS_DIGITE_CPF, 2, c}}));
  t->SetCpf("12345678909");
  // Same notice-then-menu pattern as the card balance, with the CPF query notice.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldoCpf, 2),
            (V{{WM_POS_CONSULTANDO_CPF, c, 0}, {WM_POS_SELECIONA_PRODUTO_CPF, 3, c}}));
  // This CPF has three products. GetCartaoProdutoCpf is indexed from 0, so option "3" is index 2.
  ASSERT_EQ(t->GetQtdProdutoCpf(), 3);
  EXPECT_EQ(t->GetCartaoProdutoCpf(0), "6035740000000011");
  EXPECT_EQ(t->GetCartaoProdutoCpf(2), "6035740000000029");
  t->SetOpMenu("3"); // CONVENIO of the second card: no PIN
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldoCpf, 3), (V{{WM_POS_PROXIMO_ESTADO, 5, c}}));
  // Clearing the recorded requests makes the count below cover only the balance call.
  host.LimpaRequisicoes();
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldoCpf, 5),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, c}, {WM_POS_RESULTADO, 0, c}}));
  // The balance used the card of option 3.
  EXPECT_EQ(t->Operacao().g_cartao, "6035740000000029");
  EXPECT_EQ(t->GetCartaoProdutoCpf(2), "6035740000000029"); // deciphered once only
  // Exactly one request proves the step did not query the CPF again before paying.
  ASSERT_EQ(host.Requisicoes().size(), 1);

  // a CPF with one product asks no menu
  t->SetCpf("98765432100");
  // With one product there is no menu: the query goes straight on to state 5.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldoCpf, 2),
            (V{{WM_POS_CONSULTANDO_CPF, c, 0}, {WM_POS_PROXIMO_ESTADO, 5, c}}));
}

// Invoice: state 1 asks for a CPF or a card. State 2, given a CPF in the card field, makes the
// host call directly.
TEST_F(Maquinas, InvoiceAndDebts) {
  CenarioCpf();
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaFatura, 1),
            (V{{WM_POS_DIGITE_CPF_CARTAO, 2, WM_POS_CONSULTA_FATURA}}));
  t->SetCartao("12345678909");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaFatura, 2),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, WM_POS_CONSULTA_FATURA},
               {WM_POS_RESULTADO, 0, WM_POS_CONSULTA_FATURA}}));

  // Debts table: 2 moves to 3 with no prompt; 3 queries the host (next 4); 4 shows the debts
  // through the callback and ends.
  const int c = WM_POS_CONSULTA_DIVIDAS;
  QString cpfVisto;
  int dividasVistas = -1;
  bool ok = true;
  // The callback receives the CPF and the debt list that state 4 shows. Its return value decides
  // whether the step ends in RESULTADO or FINALIZANDO.
  t->DefineMostraDividas([&](const QString &cpf, const ArrayOfListaDividas &lista) {
    cpfVisto = cpf;
    dividasVistas = lista.size();
    return ok;
  });
  t->SetCpf("12345678909");
  // State 2 posts no prompt for a known CPF. It only names state 3.
  EXPECT_EQ(Passo(&TfmPagviaTrans::EstadoConsultaDividas, 2), (V{{WM_POS_PROXIMO_ESTADO, 3, c}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::EstadoConsultaDividas, 3),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, c}, {WM_POS_PROXIMO_ESTADO, 4, c}}));
  // The show request carries wParam 1 and lParam 0, before the result of the continuation.
  EXPECT_EQ(Passo(&TfmPagviaTrans::EstadoConsultaDividas, 4),
            (V{{WM_POS_MOSTRA_DIVIDAS, 1, 0}, {WM_POS_RESULTADO, 0, c}}));
  EXPECT_EQ(cpfVisto, "12345678909");
  // The scenario holds one debt for this CPF.
  EXPECT_EQ(dividasVistas, 1);
  ok = false; // closed without printing
  // State 4 can run again with the stored list, and with false returned it finalizes instead of
  // giving a result.
  EXPECT_EQ(Passo(&TfmPagviaTrans::EstadoConsultaDividas, 4),
            (V{{WM_POS_MOSTRA_DIVIDAS, 1, 0}, {WM_POS_FINALIZANDO, 0, c}}));
  t->SetCpf("00000000000");
  // This CPF fails at state 2 itself, posting only an error with no in-progress notice.
  EXPECT_EQ(Passo(&TfmPagviaTrans::EstadoConsultaDividas, 2), (V{{WM_POS_ERRO, 0, c}}));
}

// Every simulation from its first prompt to its host call: the messages of
// each step, with the operator's values handed over between steps.
TEST_F(Maquinas, SimulationsByCardAndByCpf) {
  // All cases share one machine. Values set in an earlier case (card, CPF, menu, value) stay in
  // place for later ones unless a step sets them again.
  CenarioCpf();
  using M = void (TfmPagviaTrans::*)(int);
  // Named with a trailing underscore so it does not hide the fixture's Passo method.
  struct Passo_ {
    int estado;
    std::function<void(TfmPagviaTrans &)> entrada;
    V esperado; // lParam 0 in the table: filled with the continuation below
  };
  struct Caso {
    const char *nome;
    M maquina;
    int c;
    const char *operacao;
    QVector<Passo_> passos;
  };
  // Each helper returns the input to apply before a step. The pointer n must outlive the lambda,
  // which holds for string literals.
  auto cartao = [](const char *n) { return [n](TfmPagviaTrans &t) { t.SetCartao(n); }; };
  auto cpf = [](const char *n) { return [n](TfmPagviaTrans &t) { t.SetCpf(n); }; };
  auto menu = [](const char *n) { return [n](TfmPagviaTrans &t) { t.SetOpMenu(n); }; };
  // Every value step uses the same amount, 1000.
  auto valor = [](TfmPagviaTrans &t) { t.SetValorCompra("1000"); };
  auto nada = [](TfmPagviaTrans &) {};
  const int A = WM_POS_TRANSACAO_ANDAMENTO, R = WM_POS_RESULTADO;
  // Rows list {state, input, expected}. wParam -1 marks a notice, whose wParam becomes the case's
  // continuation; the other rows get it as lParam. An empty expectation means the input was
  // refused and the prompt stays, as with menu "4" and plan "4". Cases may start mid-machine, such
  // as "credito pessoal" at 2, relying on earlier cases' values.
  const Caso casos[] = {
      {"saque",
       &TfmPagviaTrans::EstadoSimulacaoSaque,
       WM_POS_SIMULACAO_SAQUE,
       "SimulacaoSaqueCredito",
       {{1, nada, {{WM_POS_DIGITE_CARTAO, 2, 0}}},
        {2,
         cartao(terminal_teste::kCartao),
         {{WM_POS_CONSULTANDO_CARTAO, -1, 0}, {WM_POS_SELECIONA_PRODUTO, 3, 0}}},
        {3, menu("1"), {{WM_POS_PROXIMO_ESTADO, 5, 0}}},
        {5, nada, {{WM_POS_DIGITE_VALOR, 6, 0}}},
        {6, valor, {{WM_POS_DIGITE_PARCELA, 7, 0}}},
        {7, nada, {{A, 0, 0}, {R, 0, 0}}}}},
      {"credito pessoal",
       &TfmPagviaTrans::EstadoSimulacaoCreditoPessoal,
       WM_POS_SIMULACAO_CREDITO_PESSOAL,
       "SimulacaoCreditoPessoal",
       {{2,
         cartao(terminal_teste::kOutroCartao),
         {{WM_POS_CONSULTANDO_CARTAO, -1, 0}, {WM_POS_PROXIMO_ESTADO, 5, 0}}},
        {7, valor, {{A, 0, 0}, {R, 0, 0}}}}},
      {"saque cpf",
       &TfmPagviaTrans::EstadoSimulacaoSaqueCpf,
       WM_POS_SIMULACAO_SAQUE_CPF,
       "SimulacaoSaqueDebito",
       {{1, nada, {{WM_POS_DIGITE_CPF, 2, 0}}},
        {2,
         cpf("12345678909"),
         {{WM_POS_CONSULTANDO_CPF, -1, 0}, {WM_POS_SELECIONA_PRODUTO_CPF, 3, 0}}},
        {3, menu("2"), {{WM_POS_PROXIMO_ESTADO, 4, 0}}},
        {4, nada, {{WM_POS_DIGITE_VALOR, 6, 0}}},
        {6, valor, {{WM_POS_DIGITE_PARCELA, 7, 0}}},
        {7, nada, {{A, 0, 0}, {R, 0, 0}}}}},
      {"credito pessoal cpf",
       &TfmPagviaTrans::EstadoSimulacaoCreditoPessoalCpf,
       WM_POS_SIMULACAO_CREDITO_PESSOAL_CPF,
       "SimulacaoCreditoPessoal",
       {{2, cpf("98765432100"), {{WM_POS_CONSULTANDO_CPF, -1, 0}, {WM_POS_DIGITE_VALOR, 6, 0}}},
        {7, valor, {{A, 0, 0}, {R, 0, 0}}}}},
      {"venda debito",
       &TfmPagviaTrans::EstadoSimulacaoVenda,
       WM_POS_SIMULACAO_VENDA,
       "SimulacaoVendaDebito",
       {{2,
         cartao(terminal_teste::kCartao),
         {{WM_POS_CONSULTANDO_CARTAO, -1, 0}, {WM_POS_SELECIONA_PRODUTO, 3, 0}}},
        {3, menu("2"), {{WM_POS_PROXIMO_ESTADO, 5, 0}}},
        {6, valor, {{A, 1, 0}, {R, 0, 0}}}}},
      {"venda parcelada loja",
       &TfmPagviaTrans::EstadoSimulacaoVenda,
       WM_POS_SIMULACAO_VENDA,
       "SimulacaoVendaParceladoLoja",
       {{2,
         cartao(terminal_teste::kCartao),
         {{WM_POS_CONSULTANDO_CARTAO, -1, 0}, {WM_POS_SELECIONA_PRODUTO, 3, 0}}},
        {6,
         [](TfmPagviaTrans &t) { t.SetOpMenu("1"), t.SetValorCompra("1000"); },
         {{WM_POS_SELECIONA_TIPO_VENDA, 7, 0}}},
        {7, [](TfmPagviaTrans &t) { t.SetMenuCompra("2"); }, {{WM_POS_DIGITE_PARCELA, 8, 0}}},
        {8, [](TfmPagviaTrans &t) { t.SetParcelaCompra("3"); }, {{A, 1, 0}, {R, 0, 0}}}}},
      {"venda cpf adm com plano",
       &TfmPagviaTrans::EstadoSimulacaoVendaCpf,
       WM_POS_SIMULACAO_VENDA_CPF,
       "SimulacaoVendaParceladoAdm",
       {{2,
         cpf("12345678909"),
         {{WM_POS_CONSULTANDO_CPF, -1, 0}, {WM_POS_SELECIONA_PRODUTO_CPF, 3, 0}}},
        {3, menu("1"), {{WM_POS_PROXIMO_ESTADO, 5, 0}}},
        {5, nada, {{WM_POS_DIGITE_VALOR, 6, 0}}},
        {6, valor, {{WM_POS_SELECIONA_TIPO_VENDA, 7, 0}}},
        {7, [](TfmPagviaTrans &t) { t.SetMenuCompra("4"); }, {}}, // not on the menu
        {7, [](TfmPagviaTrans &t) { t.SetMenuCompra("3"); }, {{WM_POS_DIGITE_PARCELA, 70, 0}}},
        {70, nada, {{WM_POS_CONSULTANDO_PLANOS, -1, 0}, {WM_POS_SELECIONA_PLANO, 71, 0}}},
        {71, [](TfmPagviaTrans &t) { t.SetMenuPlanoCompra("4"); }, {}},
        {71, [](TfmPagviaTrans &t) { t.SetMenuPlanoCompra("2"); }, {{WM_POS_PROXIMO_ESTADO, 8, 0}}},
        {8, nada, {{A, 1, 0}, {R, 0, 0}}}}},
  };
  // For each case, the last host request must be the named operation with result 0.
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Clearing requests keeps an earlier case's call from being taken as this case's last one.
    host.LimpaRequisicoes();
    for (const Passo_ &p : caso.passos) {
      SCOPED_TRACE(p.estado);
      // Inputs go in before the step, since the step reads them.
      p.entrada(*t);
      V esperado = p.esperado;
      // Works on a copy so the constant table stays as written.
      for (TMsg &m : esperado) {
        // Example: {WM_POS_CONSULTANDO_CARTAO, -1, 0} becomes {WM_POS_CONSULTANDO_CARTAO,
        // WM_POS_SIMULACAO_SAQUE, 0}. A row {A, 0, 0} keeps wParam 0 and gets lParam
        // WM_POS_SIMULACAO_SAQUE.
        if (m.wParam == -1) { // a notice: wParam is the continuation
          m.wParam = caso.c;
          continue;
        }
        m.lParam = caso.c;
      }
      EXPECT_EQ(Passo(caso.maquina, p.estado), esperado);
    }
    // Checked after the last step, whose in-progress and result messages mean the host call was
    // made.
    ASSERT_FALSE(host.Requisicoes().isEmpty());
    EXPECT_EQ(host.Requisicoes().last().operacao, caso.operacao);
    EXPECT_EQ(host.Requisicoes().last().resultado, 0);
  }
}

// Reprint table: 1 compares the two copies; 2 takes the establishment answer; 3 decides on a
// client copy from the originating command; 4 takes the client answer.
TEST_F(Maquinas, ReprintAndClientCopy) {
  const int c = WM_POS_REIMPRESSAO;
  // With equal copies the reprint starts at once, with next state 0 and no question.
  t->SetViaCupom("A@", "A@");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 1), (V{{WM_POS_REIMPRIME_CUPOM, 0, c}}));
  // Different copies make the machine ask about the establishment copy, with next state 2.
  t->SetViaCupom("A@", "B@");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 1),
            (V{{WM_POS_PERGUNTA_CUPOM_ESTABELECIMENTO, 2, c}}));
  t->SetSimNao("3");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 2), V{}); // neither yes nor no
  // "1" reprints the establishment copy and names state 3 as the next state.
  t->SetSimNao("1");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 2),
            (V{{WM_POS_REIMPRIME_VIA_ESTABELECIMENTO, 3, c}}));
  t->SetSimNao("2");
  // "2" skips that copy and moves to state 3 without printing.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 2), (V{{WM_POS_PROXIMO_ESTADO, 3, c}}));
  for (int origem : {WM_POS_EXECUTA_ABERTURA, WM_POS_EXECUTA_FECHAMENTO}) {
    // Receipts from opening or closing get no client-copy question: state 3 finalizes.
    t->SetTipoComandoImpCupom(origem); // no client copy for these
    EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 3), (V{{WM_POS_FINALIZANDO, 0, c}}));
  }
  // Any other origin, here the balance, asks about the client copy (next 4).
  t->SetTipoComandoImpCupom(WM_POS_CONSULTA_SALDO);
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 3),
            (V{{WM_POS_PERGUNTA_CUPOM_CLIENTE, 4, c}}));
  t->SetSimNao("1");
  // "1" reprints the client copy. "2" finishes with printing.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 4), (V{{WM_POS_REIMPRIME_VIA_CLIENTE, 0, c}}));
  t->SetSimNao("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ReimpressaoCupom, 4), (V{{WM_POS_FINALIZA_IMPRIME, 0, c}}));

  const int s = WM_POS_IMPRIME_CUPOM_SEG_VIA;
  // Second copy: state 1 asks about the client copy and names state 9. State 2 prints it with next
  // state 0.
  EXPECT_EQ(Passo(&TfmPagviaTrans::ImprimeCupomSegVia, 1),
            (V{{WM_POS_PERGUNTA_VIA_CLIENTE, 9, s}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::ImprimeCupomSegVia, 2), (V{{WM_POS_IMPRIME_VIA_CLIENTE, 0, s}}));
}
