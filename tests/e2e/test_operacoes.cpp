// Every query, simulation, opening, closing and reprint from the keyboard,
// against the simulated host: what the screen shows, what the host received,
// what the journal and the files hold, and the receipt printed to PDF.
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "JanelaHost.h"
#include "TextoPdf.h"
#include "app/TCupomTela.h"
#include "app/TfmPagviaPedeSenha.h"
#include "app/TfmPagviaServListaDividas.h"
#include "dialogues/ArquivoListaRecargacel.h"
#include "dialogues/TMensagemJanela.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"

namespace {

// Every test here runs against the host loaded with the CPF scenario. Printing to PDF is only in
// effect after ImprimeEmPdf, which must follow Abre because it installs the factory on the
// window's g_cupom.
class Operacoes : public JanelaHost {
protected:
  // The position in the list matches the number in the file name, because the name is built from
  // pdfs.size() before the new entry is appended.
  QStringList pdfs; // one file per print job, in order

  void SetUp() override {
    // The base SetUp runs first so that host exists before the scenario is loaded into it.
    JanelaHost::SetUp();
    const QJsonObject c = terminal_teste::CenarioCpf();
    // A scenario that does not load stops the test before any window is opened.
    ASSERT_TRUE(host.CarregaCenario(c));
  }

  // Prints go to numbered PDF files of the terminal folder.
  void ImprimeEmPdf() {
    // The printer name handed to the factory is ignored, so whatever IMPRESSORA_NOME holds, each
    // job from now on is written to a new PDF file in the terminal folder.
    janela->g_cupom->DefineFabricaImpressora([this](const QString &) {
      auto p = std::make_unique<QPrinter>();
      p->setOutputFormat(QPrinter::PdfFormat);
      // With two jobs already printed, pdfs.size() is 2, so the third job is written to cupom2.pdf
      // and pdfs.last() names it.
      pdfs << pasta.Arquivo(QStringLiteral("cupom%1.pdf").arg(pdfs.size()));
      p->setOutputFileName(pdfs.last());
      return p;
    });
  }

  bool EsperaTexto(const QString &trecho) {
    // The panel lines are joined with "\n", so a fragment is found only within one line unless it
    // contains the newline itself; the wait gives up after 10 s.
    return QTest::qWaitFor([&] { return Painel().join("\n").contains(trecho); }, 10000);
  }
  // Declaring EsperaMenu here hides the base class overloads of that name, so in this fixture only
  // the main menu title can be awaited.
  bool EsperaMenu() {
    return QTest::qWaitFor([&] { return Titulo() == "MENU PRINCIPAL"; }, 15000);
  }
  void Abertura() {
    // Key "1" on the main menu makes the opening. The test waits for its result line and then for
    // the main menu, so the next keys land on that menu.
    Digita("1");
    ASSERT_TRUE(EsperaTexto("Transação:TERMINAL ABERTO")) << Painel().join("\n").toStdString();
    ASSERT_TRUE(EsperaMenu());
  }
};

} // namespace

TEST_F(Operacoes, OpeningPrintsItsReceiptAndKeepsTheOperatorListAcrossARestart) {
  Configura({{"IMPRESSORA_NOME", "PDF"}, {"IMPRESSORA_CUPTELA", "1"}});
  Abre();
  // Installed after Abre and before the opening, so the opening receipt is the first file,
  // cupom0.pdf.
  ImprimeEmPdf();
  Abertura();
  // the receipt in the pane and on paper; an opening asks no client copy
  EXPECT_TRUE(janela->Editor->toPlainText().contains("ABERTURA DE TERMINAL"));
  // Exactly one job: the establishment's opening receipt, with no second job for a client copy.
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(TextoPdf(pdfs[0]).contains("ABERTURA DE TERMINAL"));
  EXPECT_FALSE(PainelTem("Imprime Via do Cliente ?"));

  const QByteArray arquivo = pasta.Le(ArquivoListaRecargacel::kArquivo);
  // The opening wrote the host's phone top-up operator list to the folder: a count line "00002"
  // and then the records, the operator name padded to a fixed width.
  EXPECT_TRUE(arquivo.startsWith("00002\r\n01        OPERADORA AZUL    "));
  // Destroying the window and opening a new one shows that the list is read back from the file,
  // since the second window already holds both operators and their products.
  janela.reset();
  Abre();
  ASSERT_EQ(janela->g_lista_operrecargacel.size(), 2);
  EXPECT_EQ(janela->g_lista_operrecargacel[1].operadora, "OPERADORA VERDE");
  EXPECT_EQ(janela->g_lista_operrecargacel[1].ListaProdOperCelular[1].valor, "3000");
}

TEST_F(Operacoes, ClosingWritesTheLogEmptiesTheJournalAndReprintHasNoClientCopy) {
  Configura({{"IMPRESSORA_NOME", "PDF"}, {"IMPRESSORA_CUPTELA", "1"}});
  Abre();
  ImprimeEmPdf();
  Abertura();
  // Key "9" on the main menu is the closing; the title is checked at once, before the result
  // arrives.
  Digita("9");
  EXPECT_EQ(Titulo(), "FECHAMENTO");
  ASSERT_TRUE(EsperaTexto("Transação:TERMINAL FECHADO")) << Painel().join("\n").toStdString();
  // After the closing the journal holds no records.
  EXPECT_EQ(janela->ptPagviaTrans->ListaTrans().RecordCount(), 0);
  const QStringList logs =
      QDir(pasta.Arquivo("log")).entryList({QStringLiteral("Pagvia_LogTransFecham_*.txt")});
  ASSERT_EQ(logs.size(), 1);
  const QList<QByteArray> linhas = pasta.Le("log/" + logs[0]).split('\n');
  // The fourth piece is the empty one after the final newline.
  ASSERT_EQ(linhas.size(), 4); // header, opening, closing
  // Bytes 57 to 65 of each log record hold the transaction description, padded with spaces to nine
  // characters.
  EXPECT_EQ(linhas[1].mid(57, 9), "ABERTURA ");
  ASSERT_TRUE(EsperaMenu());

  // the closing receipt comes back: the establishment's copy, and no client
  // copy is offered for a closing
  const int antes = pdfs.size();
  // Key "5" reprints the last receipt, which is now the closing's.
  Digita("5");
  EXPECT_EQ(Titulo(), QString::fromUtf8("REIMPRESSÃO DO CUPOM"));
  ASSERT_TRUE(EsperaTexto("Imprime Cupom do Estabelecimento ?"))
      << Painel().join("\n").toStdString();
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Finalizando Transação.")) << Painel().join("\n").toStdString();
  EXPECT_FALSE(PainelTem("Imprime Cupom do Cliente ?"));
  // The reprint adds one job, the establishment's copy only.
  ASSERT_EQ(pdfs.size(), antes + 1);
  const QString reimpresso = TextoPdf(pdfs.last());
  EXPECT_TRUE(reimpresso.contains("REIMPRESSAO"));
  EXPECT_TRUE(reimpresso.contains("FECHAMENTO DE TERMINAL"));
}

// The printer named is not installed: the opening still ends as what it
// was, the operator is told which printer is missing, and once it is there
// the receipt comes back from menu 5, under a job name of fixed text.
TEST_F(Operacoes, OpeningWithItsPrinterMissingIsToldAndReprintedLater) {
  const QString ausente = QStringLiteral("Recibos do Balcao 7");
  // A printer name that the test expects the system not to have, so printing the opening fails.
  Configura({{"IMPRESSORA_NOME", ausente}, {"IMPRESSORA_CUPTELA", "1"}});
  Abre();
  Abertura();
  // The only message shown is the one naming the missing printer.
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_TRUE(perguntas[0].startsWith("Impressora \"" + ausente + "\" não encontrada"))
      << perguntas[0].toStdString();
  // The opening is recorded as done even though its receipt was not printed.
  EXPECT_TRUE(janela->ptPagviaTrans->VerificaAbertura());
  EXPECT_TRUE(janela->Editor->toPlainText().contains("ABERTURA DE TERMINAL"));

  // The factory is installed only now, so the failed opening job never reaches pdfs and the
  // reprint becomes cupom0.pdf.
  ImprimeEmPdf();
  Digita("5");
  ASSERT_TRUE(EsperaTexto("Imprime Cupom do Estabelecimento ?"))
      << Painel().join("\n").toStdString();
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Finalizando Transação.")) << Painel().join("\n").toStdString();
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(TextoPdf(pdfs[0]).contains("ABERTURA DE TERMINAL"));
  QProcess info;
  // pdfinfo reports the document title, which the test expects to be the fixed job name followed
  // by the NSU.
  info.start("pdfinfo", {pdfs[0]});
  info.waitForFinished(30000);
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                  .contains(QString::fromUtf8("Termora Vesk - REIMPRESSÃO DO CUPOM - NSU ")));
  // The reprint shows no further message.
  EXPECT_EQ(perguntas.size(), 1);
}

// A result that offers the client copy (a sale's): the question, then the
// customer's copy on "1"; nothing more on "2".
TEST_F(Operacoes, ClientCopyQuestionAfterAResult) {
  Configura({{"IMPRESSORA_NOME", "PDF"}, {"IMPRESSORA_CUPTELA", "1"}});
  Abre();
  ImprimeEmPdf();
  for (const char *resposta : {"1", "2"}) {
    SCOPED_TRACE(resposta);
    // Each pass clears pdfs and rebuilds the menu with MontaMenu(QString()), so both answers start
    // from the same state.
    pdfs.clear();
    janela->MontaMenu(QString());
    Digita("21");
    ASSERT_TRUE(EsperaPrompt(1));
    // the balance's own receipt, shown as a result that offers the copy
    Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
    ASSERT_TRUE(EsperaTexto("Transação:SALDO CONSULTADO")) << Painel().join("\n").toStdString();
    // The balance prints its own receipt before any question about a copy.
    ASSERT_EQ(pdfs.size(), 1);
    // The result message is posted by hand with the balance's command, so the balance result
    // offers the client-copy question.
    TMensagemJanela::Posta(janela.get(), WM_POS_RESULTADO, 1, WM_POS_CONSULTA_SALDO);
    ASSERT_TRUE(EsperaTexto("Imprime Via do Cliente ?")) << Painel().join("\n").toStdString();
    Digita(resposta);
    if (QLatin1String(resposta) == QLatin1String("1")) {
      ASSERT_TRUE(EsperaTexto("Imprimindo Via Cliente."));
      // Answering "1" adds two jobs to the balance's one, and the last of them carries the
      // balance's title.
      EXPECT_EQ(pdfs.size(), 3);
      EXPECT_TRUE(TextoPdf(pdfs.last()).contains("CONSULTA DE SALDO"));
    } else {
      EXPECT_FALSE(PainelTem("Imprimindo Via Cliente."));
    }
    // With either answer, the window returns to the query menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Titulo() == "CONSULTA"; }, 15000));
  }
}

TEST_F(Operacoes, BalanceByCpfShowsTheCpfProductsWithTheirCards) {
  Abre();
  Digita("22");
  EXPECT_EQ(Titulo(), "CONSULTA SALDO PELO CPF");
  // Prompt 18 takes the CPF.
  ASSERT_TRUE(EsperaPrompt(18));
  Digita("12345678909\r");
  // Prompt 2 lists the CPF's products, each with the last four digits of its card.
  ASSERT_TRUE(EsperaPrompt(2));
  EXPECT_TRUE(PainelTem("     Produto             Cartão"));
  EXPECT_TRUE(PainelTem(" 3 - CONVENIO             0029"));
  Digita("3");
  ASSERT_TRUE(EsperaTexto("Transação:")) << Painel().join("\n").toStdString();
  EXPECT_TRUE(PainelTem("Cartão  : 6035 XXXX XXXX 0029"));
  EXPECT_TRUE(PainelTem("CPF     : 123.456.789-09"));
  const auto saldo = Requisicoes("ConsultaSaldoCredito");
  ASSERT_EQ(saldo.size(), 1);
  EXPECT_EQ(Param(saldo[0], "p_codprod"), "03");
}

TEST_F(Operacoes, InvoiceByCpfAndDebtsInTheGridWithOkAndCancel) {
  Abre();
  Digita("23");
  EXPECT_EQ(Titulo(), "CONSULTA FATURAS");
  ASSERT_TRUE(EsperaPrompt(5));
  Digita("12345678909\r");
  ASSERT_TRUE(EsperaTexto("Transação:")) << Painel().join("\n").toStdString();
  EXPECT_TRUE(PainelTem("Cpf     : 12345678909"));
  EXPECT_EQ(Requisicoes("ConsultaFatura").size(), 1);

  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    int linhas = -1;
    // The hook replaces the debts display. It builds the real grid dialog, counts its rows, then
    // clicks print or close, and reports acceptance only when print was clicked.
    janela->DefineMostraDividas([&](const QString &cpf, const ArrayOfListaDividas &lista) {
      // the real grid, answered as the operator would
      TfmPagviaServListaDividas grade(pasta.Caminho(), janela.get());
      grade.SetDados(cpf, lista);
      linhas = grade.Grid->model()->rowCount();
      (ok ? grade.btImprimir : grade.btFechar)->click();
      return grade.result() == QDialog::Accepted;
    });
    janela->MontaMenu(QString());
    Digita("24");
    EXPECT_EQ(Titulo(), QString::fromUtf8("CONSULTA DÍVIDA PELO CPF"));
    ASSERT_TRUE(EsperaPrompt(18));
    Digita("12345678909\r");
    // Print leads on to a result, while close ends the operation with "Finalizando Transação.".
    ASSERT_TRUE(EsperaTexto(ok ? "Transação:" : "Finalizando Transação."))
        << Painel().join("\n").toStdString();
    // The scenario gives this CPF one debt, shown in both passes.
    EXPECT_EQ(linhas, 1);
  }
}

// The six simulations, typed from the simulation menu.
TEST_F(Operacoes, EverySimulationByCardAndByCpf) {
  Abre();
  struct Caso {
    const char *menu, *titulo, *teclas, *operacao;
  };
  const QString k = QString::fromLatin1(terminal_teste::kCartao);
  const Caso casos[] = {
      // menu keys, title, then: card/CPF, product, amount, [type], instalments
      {"61", "SIMULAÇÃO DE VENDA",
       "6035740000000011\r"
       "2"
       "1000\r",
       "SimulacaoVendaDebito"},
      {"62", "SIMULAÇÃO DE VENDA PELO CPF",
       "12345678909\r"
       "1"
       "1000\r"
       "3"
       "03\r"
       "2",
       "SimulacaoVendaParceladoAdm"},
      {"63", "SIMULAÇÃO DE SAQUE",
       "6035740000000011\r"
       "1"
       "1000\r"
       "02\r",
       "SimulacaoSaqueCredito"},
      {"64", "SIMULAÇÃO DE SAQUE PELO CPF",
       "12345678909\r"
       "3"
       "1000\r"
       "02\r",
       "SimulacaoSaqueCredito"},
      {"65", "SIMULAÇÃO DE CREDITO PESSOAL",
       "6035740000000029\r"
       "1000\r"
       "06\r",
       "SimulacaoCreditoPessoal"},
      {"66", "SIMULAÇÃO DE CREDITO PESSOAL PELO CPF",
       "12345678909\r"
       "1"
       "1000\r"
       "06\r",
       "SimulacaoCreditoPessoal"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.titulo);
    // Requests are cleared for each case, so last() below belongs to this case.
    host.LimpaRequisicoes();
    janela->MontaMenu(QString());
    Digita(QString::fromLatin1(c.menu));
    EXPECT_EQ(Titulo(), QString::fromUtf8(c.titulo));
    // each key waits for the prompt that takes it
    for (QChar tecla : QString::fromLatin1(c.teclas)) {
      // Each key is typed only once a prompt is armed, that is when both g_tipo_comando and
      // g_tipocap are non-zero, so no key is typed while the machine is between steps.
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return janela->g_tipo_comando && janela->g_tipocap; }, 10000))
          << Painel().join("\n").toStdString();
      Digita(QString(tecla));
    }
    ASSERT_TRUE(EsperaTexto("Transação:"))
        << janela->ptPagviaTrans->GetStrResp().toStdString() << janela->g_nextestado << " "
        << janela->g_tipocap << " " << janela->g_tipo_comando << " "
        << (host.Requisicoes().isEmpty()
                ? ""
                : Param(host.Requisicoes().last(), "p_cartao").toStdString());
    ASSERT_FALSE(host.Requisicoes().isEmpty());
    // The request name follows from the choices typed. For example, case 62's product, type and
    // instalments lead to the administrator-instalment sale simulation.
    EXPECT_EQ(host.Requisicoes().last().operacao, c.operacao);
    EXPECT_EQ(host.Requisicoes().last().resultado, 0);
  }
}

TEST_F(Operacoes, FailuresShowTheirTextAndGoBackToTheMenu) {
  Abre();
  Digita("21");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita("6035749999999999\r"); // a card the host does not know
  // An unknown card gives an error line instead of a result line.
  ASSERT_TRUE(EsperaTexto("Erro: ")) << Painel().join("\n").toStdString();
  EXPECT_FALSE(Painel().join("\n").contains("Transação:"));
  // After the error the window returns to the query menu.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Titulo() == "CONSULTA"; }, 15000));

  // With the host stopped, the opening fails and is not recorded as done.
  host.Para(); // no host at all
  janela->MontaMenu(QString());
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Erro: ")) << Painel().join("\n").toStdString();
  EXPECT_FALSE(janela->ptPagviaTrans->VerificaAbertura());
  ASSERT_TRUE(EsperaMenu());
}

TEST_F(Operacoes, JournalWindowFromF2AndItsLogFile) {
  Abre();
  Abertura();
  // F2 asks the terminal password first.
  QTimer senha;
  int pedidas = 0;
  QObject::connect(&senha, &QTimer::timeout, [&] {
    // keyClick does not return while the modal password dialog is open, so a 5 ms timer looks for
    // that dialog, fills in the password and confirms it.
    if (auto *d = qobject_cast<TfmPagviaPedeSenha *>(QApplication::activeModalWidget())) {
      ++pedidas;
      d->edSenha->setText(terminal_teste::kSenhaTerminal);
      d->btOk()->click();
    }
  });
  senha.start(5);
  QTest::keyClick(janela.get(), Qt::Key_F2);
  senha.stop();
  // The password is asked exactly once.
  EXPECT_EQ(pedidas, 1);
  TfmListaTransacao *tela = janela->g_telaListaTrans->Tela();
  ASSERT_NE(tela, nullptr);
  EXPECT_TRUE(tela->isVisible());
  EXPECT_EQ(tela->windowTitle(), "TRANSAÇÃO");
  // The journal shows one row: the opening.
  EXPECT_EQ(tela->Lista()->model()->rowCount(), 1);
  ASSERT_TRUE(tela->btGerarArquivo()->isEnabled());

  // The answer given to the question box; IDNO must leave no file behind.
  resposta = IDNO;
  tela->btGerarArquivo()->click();
  EXPECT_EQ(perguntas.value(0), "Gera o arquivo: PAGVIA_LOGTRANS.TXT ?");
  EXPECT_FALSE(pasta.Existe("log/PAGVIA_LOGTRANS.TXT"));
  resposta = IDYES;
  tela->btGerarArquivo()->click();
  const QList<QByteArray> linhas = pasta.Le("log/PAGVIA_LOGTRANS.TXT").split('\n');
  // Header, the opening's record, and the empty piece after the final newline.
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(linhas[1].mid(57, 9), "ABERTURA ");
  // A second F2 hides the journal window.
  QTest::keyClick(janela.get(), Qt::Key_F2);
  EXPECT_FALSE(tela->isVisible());
}
