// The sales software drives the terminal over the local HTTP interface: the
// real window offscreen, the operator's keys typed, the simulated host over
// loopback. Every wait is on the interface's own long poll, a prompt or a
// state of the integration.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "JanelaPdv.h"
#include "integracao/TOperacoesPdv.h"

namespace {

// Adds nothing to JanelaPdv; Post, Http, Resultado, Requisicoes and the typing helpers all come
// from there.
class PdvHttp : public JanelaPdv {};

} // namespace

TEST_F(PdvHttp, ApprovedSaleWaitsForTheSoftwareAndIsConfirmedOnce) {
  ConfiguraPdv();
  AbreAberto();
  // A new reference is accepted with 201 and stays "em_andamento" until the operator's keys finish
  // the sale.
  const auto r = Post("/v1/vendas", R"({"referencia": "PDV-0001", "valor": 2500})");
  ASSERT_EQ(r.status, 201);
  EXPECT_EQ(r.json["estado"].toString(), "em_andamento");
  DigitaVendaDebito();
  const QJsonObject v = Resultado("PDV-0001");
  EXPECT_EQ(v["estado"].toString(), "aprovada");
  EXPECT_EQ(v["confirmacao"].toString(), "pendente");
  // The host and the result both carry the posted 2500 cents, though no amount was typed on the
  // terminal.
  EXPECT_EQ(v["valor"].toInteger(), 2500);
  EXPECT_FALSE(v["nsu"].toString().isEmpty());
  EXPECT_FALSE(v["nsu_rede"].toString().isEmpty());
  // The date is checked as 8 characters and the time as 6.
  EXPECT_EQ(v["data"].toString().size(), 8);
  EXPECT_EQ(v["hora"].toString().size(), 6);
  EXPECT_FALSE(v["cupom"]["estabelecimento"].toArray().isEmpty());
  EXPECT_FALSE(v["cupom"]["cliente"].toArray().isEmpty());
  // the amount was never typed: the host got the software's
  const auto vendas = Requisicoes("VendaDebito");
  ASSERT_EQ(vendas.size(), 1);
  EXPECT_EQ(Param(vendas[0], "p_valor"), "2500");
  EXPECT_EQ(Param(vendas[0], "p_nsu"), v["nsu"].toString());

  // the same reference again: the same sale, never a second one
  const auto repetida = Post("/v1/vendas", R"({"referencia": "PDV-0001", "valor": 2500})");
  // A repeat of a known reference gets 200 instead of 201, with the first sale's NSU and no new
  // host request.
  EXPECT_EQ(repetida.status, 200);
  EXPECT_EQ(repetida.json["nsu"].toString(), v["nsu"].toString());
  EXPECT_EQ(Requisicoes("VendaDebito").size(), 1);

  // a new sale waits for this one's confirmation
  EXPECT_EQ(Post("/v1/vendas", R"({"referencia": "PDV-0002", "valor": 100})").status, 409);

  // Confirming twice gives 200 and "confirmada" both times, so a retried confirmation is harmless.
  // An undo after it gets 409 and sends nothing to the host.
  for (int vez = 0; vez < 2; ++vez) {
    const auto c = Post("/v1/vendas/PDV-0001/confirmacao");
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.json["confirmacao"].toString(), "confirmada");
  }
  EXPECT_EQ(Post("/v1/vendas/PDV-0001/desfazimento").status, 409);
  EXPECT_FALSE(Operacoes().join(",").contains("Desfaz"));
  // the state file holds the confirmation
  TOperacoesPdv lidas(pasta.Caminho());
  ASSERT_TRUE(lidas.Carrega());
  ASSERT_TRUE(lidas.Procura("PDV-0001"));
  EXPECT_EQ(lidas.Procura("PDV-0001")->confirmacao, TConfirmacaoPdv::Confirmada);
}

TEST_F(PdvHttp, SaleTypeAndInstalmentsAnsweredInAdvanceThenUndoneBySoftware) {
  ConfiguraPdv();
  AbreAberto();
  ASSERT_EQ(Post("/v1/vendas", R"({"referencia": "L-1", "valor": 2550, "tipo": "parcelado_loja",
                                   "parcelas": 3})")
                .status,
            201);
  // the card with one credit product and no PIN: after the card only the
  // confirmation is asked, with the values given shown above it
  ASSERT_TRUE(EsperaPrompt(1));
  // After the test card and Enter, the panel shows the posted type and 2550 cents as "25,50" above
  // the confirmation prompt 9.
  Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
  ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
  EXPECT_TRUE(PainelTem("Tipo    : Parcelado Loja")) << Painel().join("\n").toStdString();
  EXPECT_TRUE(PainelTem("Valor   : 25,50")) << Painel().join("\n").toStdString();
  Digita("1");
  const QJsonObject v = Resultado("L-1");
  ASSERT_EQ(v["estado"].toString(), "aprovada");
  const auto venda = Requisicoes("VendaParceladoLoja");
  ASSERT_EQ(venda.size(), 1);
  // The instalment count reaches the host as p_parcela.
  EXPECT_EQ(Param(venda[0], "p_parcela"), "3");

  const auto d = Post("/v1/vendas/L-1/desfazimento");
  EXPECT_EQ(d.status, 200);
  EXPECT_EQ(d.json["confirmacao"].toString(), "desfeita");
  const auto desfaz = Requisicoes("DesfazVendaParceladoLoja");
  ASSERT_EQ(desfaz.size(), 1);
  // A second undo answers "desfeita" again without a second host request, and a confirmation after
  // the undo gets 409.
  EXPECT_EQ(Post("/v1/vendas/L-1/desfazimento").json["confirmacao"].toString(), "desfeita");
  EXPECT_EQ(Post("/v1/vendas/L-1/confirmacao").status, 409);
  EXPECT_EQ(Requisicoes("DesfazVendaParceladoLoja").size(), 1);
  // journalled as an undo, and shown as what it was
  TDataSet &ds = janela->ptPagviaTrans->ListaTrans();
  ds.Last();
  EXPECT_EQ(ds.FieldByName("TIPOTRANS").AsString(), "420");
  EXPECT_EQ(ds.FieldByName("RESULT").AsString(), "0");
  EXPECT_EQ(Titulo(), "DESFAZIMENTO");
  EXPECT_TRUE(Painel().join("\n").contains("Venda desfeita")) << Painel().join("\n").toStdString();
}

TEST_F(PdvHttp, SaleNotConfirmedInTimeIsUndone) {
  // 0.02 minutes is about 1.2 s, so the deadline passes well inside the 30 s wait and the sale is
  // undone on its own.
  ConfiguraPdv("PRAZO_CONFIRMACAO_MIN=0.02\r\n");
  AbreAberto();
  VendaPendente("T-1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Confirmacao("T-1") == "desfeita"; }, 30000));
  ASSERT_EQ(Requisicoes("DesfazVendaDebito").size(), 1);
  EXPECT_EQ(Post("/v1/vendas/T-1/confirmacao").status, 409);
  EXPECT_EQ(Resultado("T-1")["mensagem"].toString(), "Venda não confirmada no prazo.");
}

TEST_F(PdvHttp, SaleLeftUnconfirmedWhenTheTerminalStoppedIsUndoneAtStart) {
  ConfiguraPdv();
  AbreAberto();
  VendaPendente("K-1");
  // The NSU is read before the window is destroyed, so it can be compared with the p_nsu_rx of the
  // undo sent at the next start.
  const QString nsu = janela->ptPagviaTrans->GetNsu();
  // the window goes without a word to anyone, as a killed one would
  janela.reset();
  // Destroying the window sends no undo; the undo only comes once Abre starts the terminal again
  // and finds the pending sale.
  EXPECT_TRUE(Requisicoes("DesfazVendaDebito").isEmpty());
  Abre();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Confirmacao("K-1") == "desfeita"; }, 30000));
  const auto desfaz = Requisicoes("DesfazVendaDebito");
  ASSERT_EQ(desfaz.size(), 1);
  EXPECT_EQ(Param(desfaz[0], "p_nsu_rx"), nsu);
  EXPECT_EQ(Post("/v1/vendas/K-1/confirmacao").status, 409);
  // and once only: a third start sends nothing more
  janela.reset();
  // The third start finds the sale already "desfeita" and sends no more undos.
  Abre();
  EXPECT_EQ(Http("GET", "/v1/vendas/K-1").json["confirmacao"].toString(), "desfeita");
  EXPECT_EQ(Requisicoes("DesfazVendaDebito").size(), 1);
}

TEST_F(PdvHttp, SaleAnsweredButNotRecordedBeforeTheStopIsFoundInTheJournalAndUndone) {
  ConfiguraPdv();
  AbreAberto();
  VendaPendente("J-1");
  janela.reset();
  // the state file as a stop between the host's answer and its own write
  // leaves it: the sale still running
  TOperacoesPdv ops(pasta.Caminho());
  ASSERT_TRUE(ops.Carrega());
  TOperacaoPdv &op = *ops.Procura("J-1");
  op.estado = TEstadoPdv::EmAndamento;
  op.confirmacao = TConfirmacaoPdv::Nenhuma;
  op.nsu.clear();
  ASSERT_TRUE(ops.Grava());
  Abre();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Confirmacao("J-1") == "desfeita"; }, 30000));
  EXPECT_EQ(Estado("J-1"), "aprovada");
  EXPECT_EQ(Requisicoes("DesfazVendaDebito").size(), 1);
}

TEST_F(PdvHttp, OneOperationAtATime) {
  ConfiguraPdv();
  AbreAberto();
  // the operator in the middle of a sale from the keyboard
  Digita("31");
  ASSERT_TRUE(EsperaPrompt(1));
  const auto ocupado = Post("/v1/vendas", R"({"referencia": "B-1", "valor": 100})");
  EXPECT_EQ(ocupado.status, 409);
  EXPECT_FALSE(ocupado.json["erro"].toString().isEmpty());
  EXPECT_TRUE(Http("GET", "/v1/estado").json["ocupado"].toBool());
  EXPECT_EQ(Http("GET", "/v1/vendas/B-1").status, 404);
  // Escape ends the keyboard sale; waiting for g_tipo_comando to return to 0 ensures the window is
  // idle before the next POST.
  Digita(QString(QChar(0x1b)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela->g_tipo_comando == 0; }, 10000));
  // the software's own sale on screen
  ASSERT_EQ(Post("/v1/vendas", R"({"referencia": "B-2", "valor": 100})").status, 201);
  ASSERT_TRUE(EsperaPrompt(1));
  // While the software's own sale is at the card prompt, a cancellation is also refused. The
  // sale's "tela" shows the prompt text on screen.
  EXPECT_EQ(Post("/v1/cancelamentos", R"({"referencia": "B-3", "nsu": "1"})").status, 409);
  const QJsonObject andamento = Http("GET", "/v1/vendas/B-2").json;
  EXPECT_EQ(andamento["estado"].toString(), "em_andamento");
  EXPECT_EQ(andamento["tela"].toString(), "Digite o número do cartão:");
}

TEST_F(PdvHttp, BadRequestsAreRefusedWithTheirReason) {
  ConfiguraPdv();
  AbreAberto();
  struct Caso {
    const char *corpo, *erro;
  };
  const Caso casos[] = {
      {"nada", "Corpo inválido: é esperado um objeto JSON em UTF-8."},
      {R"({"valor": 100})", "referencia ausente ou vazia."},
      {R"({"referencia": "", "valor": 100})", "referencia ausente ou vazia."},
      {R"({"referencia": "12345678901234567890123456789012345678901", "valor": 1})",
       "referencia com mais de 40 caracteres."},
      {R"({"referencia": "X"})", "valor ausente."},
      {R"({"referencia": "X", "valor": "2500"})", "valor deve ser um número inteiro de centavos."},
      {R"({"referencia": "X", "valor": 25.5})", "valor deve ser um número inteiro de centavos."},
      {R"({"referencia": "X", "valor": 0})", "valor deve ser maior que zero."},
      {R"({"referencia": "X", "valor": -5})", "valor deve ser maior que zero."},
      {R"({"referencia": "X", "valor": 1000000000000000})", "valor com mais de 15 dígitos."},
      {R"({"referencia": "X", "valor": 1, "tipo": "fiado"})",
       "tipo desconhecido (use vista, parcelado_loja ou parcelado_adm)."},
      {R"({"referencia": "X", "valor": 1, "tipo": "parcelado_adm", "parcelas": 1})",
       "parcelas deve ser um número inteiro de 2 a 99."},
      {R"({"referencia": "X", "valor": 1, "tipo": "parcelado_adm", "parcelas": 100})",
       "parcelas deve ser um número inteiro de 2 a 99."},
      {R"({"referencia": "X", "valor": 1, "tipo": "vista", "parcelas": 3})",
       "parcelas só com tipo parcelado_loja ou parcelado_adm."},
      {R"({"referencia": "X", "valor": 1, "parcelas": 3})",
       "parcelas só com tipo parcelado_loja ou parcelado_adm."},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.corpo);
    const auto r = Post("/v1/vendas", c.corpo);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json["erro"].toString(), QString::fromUtf8(c.erro));
  }
  EXPECT_EQ(Post("/v1/cancelamentos", R"({"referencia": "C", "nsu": "12a"})").json["erro"].toString(),
            "nsu deve ser um texto de 1 a 20 dígitos.");
  // 15 digits is the most the amount takes
  EXPECT_EQ(Post("/v1/vendas", R"({"referencia": "M", "valor": 999999999999999})").status, 201);
  EXPECT_TRUE(EsperaPrompt(1));
}

TEST_F(PdvHttp, WrongTokenGetsNothingButUnauthorized) {
  ConfiguraPdv();
  AbreAberto();
  // The variants are an empty token, a wrong one, kToken without its last byte, and kToken with
  // one extra byte. Each gets 401 with no state in the body, and none of the POSTs creates sale W
  // or starts a command.
  for (const QByteArray &token : {QByteArray(), QByteArray("errado"), kToken.left(31),
                                  kToken + "0"}) {
    SCOPED_TRACE(token.toStdString());
    const auto e = Http("GET", "/v1/estado", {}, token);
    EXPECT_EQ(e.status, 401);
    EXPECT_FALSE(e.json.contains("aberto"));
    EXPECT_EQ(Http("POST", "/v1/vendas", R"({"referencia": "W", "valor": 1})", token).status, 401);
  }
  EXPECT_EQ(janela->IntegracaoPdv()->Operacao("W"), nullptr);
  EXPECT_EQ(janela->g_tipo_comando, 0);
  // With the default token, the same request gets 200 and the full state.
  const auto e = Http("GET", "/v1/estado");
  EXPECT_EQ(e.status, 200);
  EXPECT_TRUE(e.json["aberto"].toBool());
  EXPECT_FALSE(e.json["ocupado"].toBool());
  EXPECT_FALSE(e.json["pinpad"].toBool());
  EXPECT_FALSE(e.json["versao"].toString().isEmpty());
}

// Every ending reported as what it was.
TEST_F(PdvHttp, RefusalNoAnswerAbandonmentAndLocalRefusal) {
  ConfiguraPdv();
  AbreAberto();
  const QString outro = QString::fromLatin1(terminal_teste::kOutroCartao);
  struct Caso {
    const char *ref, *valor, *estado;
    QString teclas; // typed at the card prompt; then "1" at the confirmation
    bool confirma;
  };
  // R-1 and R-2 type the test card and confirm, and are expected to end "recusada" and
  // "sem_resposta". R-3 presses Escape at the card prompt and never reaches the confirmation.
  const Caso casos[] = {
      {"R-1", "1051", "recusada", outro + "\r", true},
      {"R-2", "1095", "sem_resposta", outro + "\r", true},
      {"R-3", "1000", "abandonada", QString(QChar(0x1b)), false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.ref);
    ASSERT_EQ(Post("/v1/vendas", QStringLiteral(R"({"referencia": "%1", "valor": %2, "tipo": "vista"})")
                                     .arg(c.ref, c.valor)
                                     .toUtf8())
                  .status,
              201);
    ASSERT_TRUE(EsperaPrompt(1));
    Digita(c.teclas);
    if (c.confirma) {
      ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
      Digita("1");
    }
    const QJsonObject r = Resultado(c.ref);
    EXPECT_EQ(r["estado"].toString(), c.estado);
    // None of these endings has a confirmation, and each carries a message; only the refusal is
    // checked for a response code.
    EXPECT_TRUE(r["confirmacao"].isNull());
    EXPECT_FALSE(r["mensagem"].toString().isEmpty());
    if (QByteArray(c.estado) == "recusada")
      EXPECT_FALSE(r["codigo_resposta"].toString().isEmpty());
    // back at a menu before the next one
    ASSERT_TRUE(QTest::qWaitFor([&] { return Http("GET", "/v1/estado").json["ocupado"] == false; },
                                60000));
  }
  // Only R-1 and R-2 reached the host; the abandoned R-3 sent nothing.
  EXPECT_EQ(Requisicoes("VendaVista").size(), 2);

  // a terminal not opened refuses the sale itself
  janela.reset();
  // The transaction list is written empty before the restart. The POST is still accepted with 201,
  // but the sale itself ends "recusada_localmente" with a message mentioning "Abertura".
  pasta.Escreve(TfmPagviaBaseTrans::kArquivoListaTrans, {});
  Abre();
  ASSERT_EQ(Post("/v1/vendas", R"({"referencia": "R-4", "valor": 100})").status, 201);
  const QJsonObject r = Resultado("R-4");
  EXPECT_EQ(r["estado"].toString(), "recusada_localmente");
  EXPECT_TRUE(r["mensagem"].toString().contains("Abertura")) << r["mensagem"].toString().toStdString();
}

TEST_F(PdvHttp, CancellationWithTheNsuTypedAndTheAdministrativeMenu) {
  ConfiguraPdv();
  AbreAberto();
  VendaPendente("S-1");
  ASSERT_EQ(Post("/v1/vendas/S-1/confirmacao").status, 200);
  const QString nsu = Http("GET", "/v1/vendas/S-1").json["nsu"].toString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Http("GET", "/v1/estado").json["ocupado"].toBool(); },
                              60000));
  // typed without its leading zeros, as an operator may
  const QString semZeros = QString::number(nsu.toInt());
  ASSERT_EQ(Post("/v1/cancelamentos",
                 QStringLiteral(R"({"referencia": "C-1", "nsu": "%1"})").arg(semZeros).toUtf8())
                .status,
            201);
  // the operator still confirms the cancellation on screen
  ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
  EXPECT_EQ(Titulo(), "CANCELAMENTO DE VENDA");
  Digita("1");
  // aguardar=60 asks the interface's long poll to wait up to 60 for the cancellation's outcome.
  const QJsonObject c = Http("GET", "/v1/cancelamentos/C-1?aguardar=60").json;
  EXPECT_EQ(c["estado"].toString(), "aprovada");
  EXPECT_EQ(c["tipo"].toString(), "cancelamento");
  // A cancellation has no confirmation, and posting one for C-1 gets 409.
  EXPECT_TRUE(c["confirmacao"].isNull());
  const auto cancela = Requisicoes("CancelaVenda");
  ASSERT_EQ(cancela.size(), 1);
  EXPECT_EQ(Post("/v1/vendas/C-1/confirmacao").status, 409);

  ASSERT_TRUE(QTest::qWaitFor([&] { return !Http("GET", "/v1/estado").json["ocupado"].toBool(); },
                              60000));
  // The administrative request ends "aprovada" with the window back at the main menu.
  ASSERT_EQ(Post("/v1/adm", R"({"referencia": "A-1"})").status, 201);
  EXPECT_EQ(Resultado("A-1")["estado"].toString(), "aprovada");
  EXPECT_EQ(Titulo(), "MENU PRINCIPAL");
}

// The reference client as an integrator runs it, from the terminal folder's settings.
TEST_F(PdvHttp, ReferenceClientRunsASaleAndConfirmsIt) {
  ConfiguraPdv();
  AbreAberto();
  // TERMORA_BINARY_DIR comes from the build, so the termora-pdv target must be built before this
  // test runs.
  const QString programa = QStringLiteral(TERMORA_BINARY_DIR "/tools/pdv/termora-pdv");
  ASSERT_TRUE(QFile::exists(programa)) << "build the termora-pdv target first";
  // Runs the client with --pasta pointing at the terminal folder. Each process is returned in a
  // unique_ptr, so it outlives the lambda and can be polled for its exit.
  auto roda = [&](const QStringList &args) {
    auto p = std::make_unique<QProcess>();
    p->start(programa, QStringList{"--pasta", pasta.Caminho()} + args);
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  };
  // The amount "12,34" is given in the client's decimal form and reaches the host as p_valor 1234
  // cents.
  auto venda = roda({"venda", "12,34", "--referencia", "CLI-1"});
  DigitaVendaDebito();
  // The client only exits once the sale has ended, so the test polls its state after typing the
  // keys.
  ASSERT_TRUE(QTest::qWaitFor([&] { return venda->state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(venda->exitCode(), 0) << venda->readAllStandardError().toStdString();
  const QJsonObject v = QJsonDocument::fromJson(venda->readAllStandardOutput()).object();
  EXPECT_EQ(v["estado"].toString(), "aprovada");
  EXPECT_EQ(Param(Requisicoes("VendaDebito").value(0), "p_valor"), "1234");

  auto confirma = roda({"confirma", "CLI-1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirma->state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(confirma->exitCode(), 0);
  EXPECT_EQ(Confirmacao("CLI-1"), "confirmada");
  auto desfaz = roda({"desfaz", "CLI-1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return desfaz->state() == QProcess::NotRunning; }, 60000));
  // The client exits with 1 on the refused undo, and the sale stays "confirmada".
  EXPECT_EQ(desfaz->exitCode(), 1); // a confirmed sale is never undone
  EXPECT_EQ(Confirmacao("CLI-1"), "confirmada");
}
