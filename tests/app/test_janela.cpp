// The main window's start-up, configuration, layout and closing.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "app/FormatosTela.h"
#include "app/TCupomTela.h"
#include "crypto/Ansi.h"

namespace {

// Field names of the configuration file, in file order.
const char *const kCampos[] = {"BANDEIRA",
                               "BANDEIRA_IMAGEM",
                               "NOME_WEBSERV",
                               "IP",
                               "PORTA",
                               "TIMEOUT",
                               "RAZAO_SOCIAL",
                               "CNPJ",
                               "CODIGO_LOJA",
                               "TERMINAL",
                               "SENHA",
                               "IMPRESSORA_NOME",
                               "IMPRESSORA_GRAFICA",
                               "IMPRESSORA_CUPTELA",
                               "IMPRESSORA_MANUAL",
                               "IMPRESSORA_AVPAG",
                               "NSU",
                               "TIPOTERMINAL",
                               "SRIALTERMINAL",
                               "VELTERMINAL",
                               "VERSAO_MODULO",
                               "VERSAO_DATA",
                               "VERSAO",
                               "IP2",
                               "URL_ATUAL",
                               "NOME_ARQ_INST",
                               "IMAGEMB64",
                               "VERSAO_HOST",
                               "CHAVE_CRIPTO",
                               "DESATIVA_DOWNLOAD"};

// Sets one field of the given record as a string, looking it up by its Latin-1 name; the setup
// lambdas passed to JanelaTeste below call it to fill the configuration before the window starts.
void Define(TDataSet &ds, const char *campo, const QString &valor) {
  ds.FieldByName(QString::fromLatin1(campo)).SetAsString(valor);
}

} // namespace

// The expected file is built byte by byte, so any change in column width, line ending or field
// order makes this test fail.
TEST(Janela, FirstStartWritesOnlyTheVersionStamps) {
  JanelaTeste t;
  QByteArray esperado;
  // Every field in kCampos gets a line, in array order, and only the three version fields carry a
  // value; every other field is written empty.
  for (const char *campo : kCampos) {
    QByteArray valor;
    if (qstrcmp(campo, "VERSAO_MODULO") == 0)
      valor = "1.1.3";
    else if (qstrcmp(campo, "VERSAO_DATA") == 0)
      valor = "05/07/2023";
    else if (qstrcmp(campo, "VERSAO") == 0)
      valor = "Vers\xe3o 1.1.3 - 05/07/2023";
    // Each line is "00001", the field name padded with blanks to 50 characters, the value, then
    // CRLF; "IP", for example, becomes "00001IP", then 48 blanks, then "\r\n".
    esperado += "00001" + QByteArray(campo).leftJustified(50, ' ') + valor + "\r\n";
  }
  // The file is compared as raw bytes, so the VERSAO value must hold exactly the bytes of the
  // literal above.
  EXPECT_EQ(t.pasta.Le("PAGVIACONFIG.CFG"), esperado);
  // The title carries the same text as the stamped VERSAO field, compared here as UTF-8 because
  // the window holds Unicode.
  EXPECT_EQ(t.janela->windowTitle(), QString::fromUtf8("Termora Versão 1.1.3 - 05/07/2023"));
  EXPECT_EQ(t.janela->lbMenuBandeira->text(), "");
  EXPECT_TRUE(t.janela->edRazaoSocial->text().isEmpty());
  // Without a file the tray keeps its first texts.
  EXPECT_EQ(t.janela->TrayBalaoTexto(), "Termora Vesk");
  EXPECT_EQ(t.janela->TrayBalaoTitulo(), "");
  EXPECT_EQ(t.janela->TrayDica(), "");
  // After the first show, the screen stands on the main menu.
  EXPECT_EQ(t.Titulo(), "MENU PRINCIPAL");
}

// Building the window without showing it leaves the default title and writes no configuration
// file, unlike the shown window in the test above.
TEST(Janela, TitleBeforeTheFirstShow) {
  PastaTemp pasta;
  TfmTermoraVesk janela(pasta.Caminho());
  EXPECT_EQ(janela.windowTitle(), "Termora Vesk");
  EXPECT_FALSE(pasta.Existe("PAGVIACONFIG.CFG"));
}

// The setup lambda fills the file before start. The password is then enciphered outside the window
// and saved, so the window must decipher it on reload, and its own rewrite must keep every field
// as stored.
TEST(Janela, LoadsTheConfigurationAndKeepsEveryFieldOnRewrite) {
  QString senhaGravada;
  JanelaTeste t([&](TDataSet &ds) {
    Define(ds, "BANDEIRA", "  REDE SUL  ");
    Define(ds, "RAZAO_SOCIAL", QString::fromUtf8("Padaria São João Ltda"));
    Define(ds, "CNPJ", "12.345.678/0001-90");
    Define(ds, "CODIGO_LOJA", "000123");
    Define(ds, "TERMINAL", "T0000042");
    Define(ds, "IP", "10.0.0.5");
    Define(ds, "NSU", "41");
    Define(ds, "DESATIVA_DOWNLOAD", "1");
    // A 150-character value is longer than the 50-wide name column; its length is checked again
    // after the rewrite.
    Define(ds, "BANDEIRA_IMAGEM", QString(150, QLatin1Char('b')));
  });
  // The password is enciphered with the folder's own keys, then reloaded.
  {
    TDataSet ds;
    Configuracao::Carrega(t.pasta.Caminho(), ds);
    Configuracao::CriptoSenhaOp(t.pasta.Caminho(), "1234", ds);
    Configuracao::Salva(t.pasta.Caminho(), ds);
    // The enciphered SENHA is kept so it can be compared with what the window writes back later.
    senhaGravada = ds.FieldByName("SENHA").AsString();
  }
  // Reloads after the file changed behind the window; MostraDadosCredenciado then copies the
  // loaded values into the merchant edits and the tray texts.
  t.janela->CarregaConfiguracao();
  t.janela->MostraDadosCredenciado();

  auto &j = *t.janela;
  EXPECT_EQ(j.g_senhaop, "1234");
  EXPECT_EQ(j.g_bandeira, "  REDE SUL"); // the file keeps no trailing blanks
  // The label is trimmed on both sides, while g_bandeira and the tray tip keep the leading blanks.
  EXPECT_EQ(j.lbMenuBandeira->text(), "REDE SUL");
  EXPECT_EQ(j.g_terminal, "T0000042");
  EXPECT_EQ(j.g_codloja, "000123");
  EXPECT_EQ(j.edRazaoSocial->text(), QString::fromUtf8("Padaria São João Ltda"));
  EXPECT_EQ(j.edCnpj->text(), "12.345.678/0001-90");
  EXPECT_EQ(j.edCodigoLoja->text(), "000123");
  EXPECT_EQ(j.edNroTerminal->text(), "T0000042");
  // The tip joins the version prefix with the untrimmed g_bandeira, so the two blanks after " - "
  // come from the brand.
  EXPECT_EQ(j.TrayDica(), "Termora v1.1.3 -   REDE SUL");
  EXPECT_EQ(j.TrayBalaoTitulo(), j.TrayDica());

  // The rewrite keeps the password enciphered and every other field.
  TDataSet lido;
  ASSERT_TRUE(Configuracao::Carrega(t.pasta.Caminho(), lido));
  ASSERT_EQ(lido.RecordCount(), 1);
  // The rewrite keeps the enciphered SENHA unchanged; the deciphered "1234" held in g_senhaop is
  // never written back.
  EXPECT_EQ(lido.FieldByName("SENHA").AsString(), senhaGravada);
  EXPECT_NE(senhaGravada, "1234");
  EXPECT_EQ(lido.FieldByName("NSU").AsInteger(), 41);
  EXPECT_EQ(lido.FieldByName("DESATIVA_DOWNLOAD").AsString(), "1");
  EXPECT_EQ(lido.FieldByName("BANDEIRA_IMAGEM").AsString().size(), 150);
  EXPECT_EQ(lido.FieldByName("VERSAO").AsString(), QString::fromUtf8("Versão 1.1.3 - 05/07/2023"));
}

// Only IMPRESSORA_CUPTELA 1 shows the pane and widens the window from 466 to 822. Manual printing,
// and its button, survive only together with the pane; otherwise g_impressora_manual becomes 0.
TEST(Janela, ReceiptPaneWidthsAndPrintButton) {
  struct Caso {
    int cuptela, manual;
    int larguraJanela;
    bool painel, botao;
    // The g_impressora_manual value the window keeps after start, which may differ from the
    // configured IMPRESSORA_MANUAL.
    int manualEfetivo;
  };
  const Caso casos[] = {
      {0, 0, 466, false, false, 0},
      {0, 1, 466, false, false, 0}, // manual printing needs the pane
      {1, 0, 822, true, false, 0},
      {1, 1, 822, true, true, 1},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(testing::Message() << "CUPTELA " << c.cuptela << " MANUAL " << c.manual);
    JanelaTeste t([&](TDataSet &ds) {
      Define(ds, "IMPRESSORA_CUPTELA", QString::number(c.cuptela));
      Define(ds, "IMPRESSORA_MANUAL", QString::number(c.manual));
    });
    auto &j = *t.janela;
    EXPECT_EQ(j.width(), c.larguraJanela);
    EXPECT_EQ(j.gbImpressaoCupom->isVisible(), c.painel);
    if (c.painel)
      EXPECT_EQ(j.gbImpressaoCupom->width(), 366);
    // These widths are the same in all four cases; only the window width and the pane depend on
    // the settings.
    EXPECT_EQ(j.gbMenuPrincipal->width(), 456);
    EXPECT_EQ(j.btImprimirCupom->isVisible(), c.botao);
    EXPECT_EQ(j.g_impressora_manual, c.manualEfetivo);
    EXPECT_EQ(j.edTexto->width(), 428);
    EXPECT_EQ(j.gbTeclado->width(), 430);
    EXPECT_EQ(j.gbDadosCredenciado->width(), 430);
  }
}

// With IMAGEMB64 absent, the image stays hidden even when the bitmap file exists. With IMAGEMB64
// set, the image is shown, and the label keeps the BANDEIRA name unless the named file was also
// found.
TEST(Janela, BrandBitmapOrName) {
  struct Caso {
    const char *nome;
    bool imagemB64, arquivo;
    bool imagemVisivel;
    QString rotulo;
  };
  const Caso casos[] = {
      {"image named, no image text", false, true, false, "SUL"},
      {"image named and present", true, true, true, ""},
      {"image file missing", true, false, true, "SUL"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    JanelaTeste t([&](TDataSet &ds) {
      Define(ds, "BANDEIRA", "SUL");
      Define(ds, "BANDEIRA_IMAGEM", "SUL_IMAGEM.BMP");
      if (c.imagemB64)
        Define(ds, "IMAGEMB64", "Qk0=");
    });
    // In the file-present cases, a real 40x10 bitmap is written under the name given in
    // BANDEIRA_IMAGEM.
    if (c.arquivo) {
      QImage img(40, 10, QImage::Format_RGB32);
      img.fill(Qt::blue);
      ASSERT_TRUE(img.save(t.pasta.Arquivo("SUL_IMAGEM.BMP"), "BMP"));
    }
    // MostraBandeira is called again because the window started before the bitmap was written.
    t.janela->MostraBandeira();
    EXPECT_EQ(t.janela->Image->isVisible(), c.imagemVisivel);
    EXPECT_EQ(t.janela->lbMenuBandeira->text(), c.rotulo);
  }
}

// DESATIVA_DOWNLOAD set to 1 keeps the upgrade check from starting, so closing asks its question
// here; the answer IDNO keeps the window and the configuration bytes as they were.
TEST(Janela, ClosingAsksFirstAndNoKeepsEverything) {
  // (once the upgrade check has started, closing asks nothing)
  JanelaTeste t([](TDataSet &ds) { ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString("1"); });
  const QByteArray antes = t.pasta.Le("PAGVIACONFIG.CFG");
  t.resposta = IDNO;
  t.janela->close();
  // The first close asks exactly one question, with this text.
  ASSERT_EQ(t.perguntas, QStringList{QString::fromUtf8("Deseja Finalizar Aplicação?")});
  EXPECT_TRUE(t.janela->isVisible());
  EXPECT_EQ(t.pasta.Le("PAGVIACONFIG.CFG"), antes);
  // Escape is the keypad's Cancel, never a way out of the window.
  t.Digita(QStringLiteral("\x1b"));
  EXPECT_TRUE(t.janela->isVisible());
  // Escape asked nothing new, so there is still only one question.
  EXPECT_EQ(t.perguntas.size(), 1);

  t.resposta = IDYES;
  // IDYES lets the same close go through.
  t.janela->close();
  EXPECT_FALSE(t.janela->isVisible());
}

TEST(Janela, TrayRestoreShowsTheWindow) {
  JanelaTeste t;
  // Without a notification area, minimising must not hide the window for good.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    t.janela->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.janela->isVisible());
    t.janela->showNormal();
  }
  t.janela->hide();
  // The tray click shows the window again and hides the tray icon.
  t.janela->TrayIconClick();
  EXPECT_TRUE(t.janela->isVisible());
  EXPECT_FALSE(t.janela->TrayIcon()->isVisible());
  // Showing again does not rebuild the screen of an operation under way.
  t.Digita("21");
  t.janela->hide();
  // mnShowClick shows the window again without rebuilding the menu, so the title stays on the
  // query.
  t.janela->mnShowClick();
  EXPECT_EQ(t.Titulo(), "CONSULTA SALDO");
}

// The window hands its receipt values to the receipt pane and reads the
// stored receipt back for a reprint; manual printing waits for the button.
TEST(Janela, ReceiptValuesGoToThePaneAndComeBackOnReprint) {
  JanelaTeste t([](TDataSet &ds) {
    Define(ds, "BANDEIRA", "SUL");
    Define(ds, "IMPRESSORA_CUPTELA", "1");
    Define(ds, "IMPRESSORA_MANUAL", "1");
  });
  auto &j = *t.janela;
  int trabalhos = 0;
  // Each print job is counted and sent to a PDF in the folder, so a count still at 0 after
  // ImprimirCupom shows that manual mode waits for the button.
  j.g_cupom->DefineFabricaImpressora([&](const QString &) {
    ++trabalhos;
    auto p = std::make_unique<QPrinter>();
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(t.pasta.Arquivo("cupom.pdf"));
    return p;
  });
  // processEvents lets the balance query show its first prompt before the receipt values are set.
  t.Digita("21");
  QCoreApplication::processEvents(); // the balance's first prompt
  // '@' ends a line and '|' divides the copies: "ABC@DEF@" is the first copy, shown in the pane,
  // and "XYZ@" the second, kept in g_strcupom_via2.
  j.g_strcupom = "ABC@DEF@|XYZ@";
  j.g_terminal = "T0000042";
  j.g_nsu = "000007";
  j.g_data_tr = "01022023";
  j.g_hora_tr = "101112";
  // This command type is checked again after the reprint at the end.
  j.g_tipo_comando_impcupom = 2027;
  j.ImprimirCupom(1, QString());

  const QStringList cupom = j.Editor->toPlainText().split(QLatin1Char('\n'));
  // Every pane line is indented by three blanks; the header line centres terminal and NSU as
  // "NTERM:T0000042  DOC:000007".
  EXPECT_TRUE(cupom.contains("   " + FormatosTela::CentralizaTexto("NTERM:T0000042  DOC:000007")));
  EXPECT_TRUE(cupom.contains("   ABC"));
  EXPECT_TRUE(cupom.contains("   DEF"));
  EXPECT_FALSE(cupom.contains("   XYZ"));
  EXPECT_EQ(j.g_strcupom_via2, "XYZ@");
  EXPECT_TRUE(t.Painel().contains(" Imprimindo Cupom."));
  // While the receipt waits for the print button, focus sits on the keypad's OK key.
  EXPECT_EQ(j.focusWidget(), j.btTecla_Ok);
  EXPECT_EQ(trabalhos, 0);
  QTest::mouseClick(j.btImprimirCupom, Qt::LeftButton);
  EXPECT_EQ(trabalhos, 1);

  // The values are cleared so that the reprint has to restore them from the stored receipt.
  j.g_strcupom.clear();
  j.g_nsu.clear();
  j.g_tipo_comando_impcupom = 0;
  j.MontaMenu(QString());
  // "5" on the main menu opens the reprint screen.
  t.Digita("5");
  EXPECT_EQ(t.Titulo(), QString::fromUtf8("REIMPRESSÃO DO CUPOM"));
  EXPECT_EQ(j.g_strcupom, "ABC@DEF@|XYZ@");
  EXPECT_EQ(j.g_nsu, "000007");
  EXPECT_EQ(j.g_tipo_comando_impcupom, 2027);
  // The reprint restores the receipt values but leaves the pane empty.
  EXPECT_EQ(j.Editor->toPlainText(), "");
}
