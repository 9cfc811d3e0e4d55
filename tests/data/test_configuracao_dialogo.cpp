// The configuration dialog on the offscreen platform: opening with and
// without a file, every field back to "PAGVIACONFIG.CFG" byte for byte, the
// password enciphered, the brand image, the printer choice and the e-mail
// reader.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "crypto/SenhaTerminal.h"
#include "data/Configuracao.h"
#include "data/TfmPagviaConfiguracao.h"
#include "data/TfmPagviaLerDadosEmail.h"

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// Encodes a solid-colour image as BMP bytes in memory; the default 147×31 size is what the pixmap
// checks below expect.
QByteArray Bitmap(int w = 147, int h = 31, QColor cor = Qt::darkBlue) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(cor);
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return buf.data();
}

// A record with every field set, consistent as the dialog leaves it.
void Completo(TDataSet &ds, const QString &pasta) {
  // One value for each field except SENHA, which CriptoSenhaOp fills in enciphered afterwards;
  // IMAGEMB64 holds the CRLF-wrapped base64 form of the default bitmap.
  const QHash<QString, QString> valores = {
      {"BANDEIRA", "SUL"},
      {"BANDEIRA_IMAGEM", "SUL_IMAGEM.BMP"},
      {"NOME_WEBSERV", "IHostPagviaServ"},
      {"IP", "https://autorizador.example"},
      {"PORTA", "5201"},
      {"TIMEOUT", "30"},
      {"RAZAO_SOCIAL", QString::fromUtf8("Posto São João Ltda")},
      {"CNPJ", "12.345.678/0001-90"},
      {"CODIGO_LOJA", "000100"},
      {"TERMINAL", "00000001"},
      {"IMPRESSORA_NOME", "Balcao"},
      {"IMPRESSORA_GRAFICA", "1"},
      {"IMPRESSORA_CUPTELA", "1"},
      {"IMPRESSORA_MANUAL", "1"},
      {"IMPRESSORA_AVPAG", "0"},
      {"NSU", "41"},
      {"TIPOTERMINAL", "Keypadyd511ds"},
      {"SRIALTERMINAL", "COM3"},
      {"VELTERMINAL", "9600"},
      {"VERSAO_MODULO", "1.1.3"},
      {"VERSAO_DATA", "05/07/2023"},
      {"VERSAO", QString::fromUtf8("Versão 1.1.3 - 05/07/2023")},
      {"IP2", "10.1.2.3"},
      {"URL_ATUAL", "reservado"},
      {"NOME_ARQ_INST", "Setup_Vesk_1.1.3.zip"},
      {"IMAGEMB64", TfmPagviaConfiguracao::ImagemBitmapToBase64(Bitmap())},
      {"VERSAO_HOST", "2.0.1"},
      {"CHAVE_CRIPTO", "0123456789ABCDEF"},
      {"DESATIVA_DOWNLOAD", "1"}};
  // Hash order is arbitrary, but each value goes to its own named field, so the order of
  // assignment does not matter.
  ds.Append();
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    ds.FieldByName(it.key()).SetAsString(it.value());
  ds.Post();
  // The password is set last, through the cipher, so the record holds it in the form the dialog
  // saves.
  Configuracao::CriptoSenhaOp(pasta, "4321", ds);
}

// Owns one temporary folder; each call to Abre creates a new dialog over that same folder.
struct Dialogo {
  PastaTemp pasta;
  // A QPointer turns null if the dialog object is destroyed, so checks written as d.dlg && ... and
  // the delete in the destructor hold either way.
  QPointer<TfmPagviaConfiguracao> dlg;
  void Abre() {
    dlg = new TfmPagviaConfiguracao(pasta.Caminho());
    dlg->show();
    // Lets the events queued by show() run before the test reads the controls.
    QCoreApplication::processEvents();
  }
  ~Dialogo() { delete dlg.data(); }
  void Ok() {
    dlg->btOk()->click();
    // The dialog's reaction to OK, such as closing, is applied before the test checks it.
    QCoreApplication::processEvents();
  }
  // Reads the file into a fresh record, separate from the dialog's own copy, and moves to its
  // first row.
  TDataSet Lido() const {
    TDataSet ds;
    Configuracao::PreparaDataSet(ds);
    Configuracao::Carrega(pasta.Caminho(), ds);
    ds.First();
    return ds;
  }
};

} // namespace

TEST(ConfiguracaoDialogo, WithoutAFileOpensEmptyAndOkSavesEnciphered) {
  Dialogo d;
  d.Abre();
  EXPECT_EQ(d.dlg->windowTitle(), QString::fromUtf8("Configuração"));
  EXPECT_TRUE(d.dlg->Edit("BANDEIRA")->text().isEmpty());
  // NOME_WEBSERV starts with a default value even when no file exists.
  EXPECT_EQ(d.dlg->Edit("NOME_WEBSERV")->text(), "IHostPagviaServ");
  for (const char *c : {"IMPRESSORA_GRAFICA", "IMPRESSORA_CUPTELA", "IMPRESSORA_MANUAL",
                        "IMPRESSORA_AVPAG", "DESATIVA_DOWNLOAD"}) {
    EXPECT_FALSE(d.dlg->Check(c)->isChecked()) << c;
    // Unchecked boxes are already written as "0" into the dialog's record, not left empty.
    EXPECT_EQ(d.dlg->Cfg().FieldByName(c).AsString(), "0") << c;
  }
  EXPECT_EQ(d.dlg->Combo("TIPOTERMINAL")->currentText(), "");
  // an empty field shows empty (not the first row) and stays empty
  EXPECT_EQ(d.dlg->Combo("SRIALTERMINAL")->currentText(), "");
  EXPECT_EQ(d.dlg->Combo("VELTERMINAL")->currentText(), "");
  // Opening alone writes nothing; the file appears only when OK succeeds.
  EXPECT_FALSE(d.pasta.Existe(Configuracao::kArquivo)); // nothing before OK

  d.dlg->Edit("SENHA")->setText("12345678");
  d.dlg->Edit("BANDEIRA")->setText("NORTE");
  d.Ok();
  // OK with valid data either hides the dialog or destroys it, which leaves the QPointer null.
  EXPECT_FALSE(d.dlg && d.dlg->isVisible());
  TDataSet lido = d.Lido();
  const QString guardada = lido.FieldByName("SENHA").AsString();
  EXPECT_EQ(guardada.size(), 16);
  EXPECT_NE(guardada, "12345678");
  // The stored value deciphers with the same folder's key back to the typed password.
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(d.pasta.Caminho(), guardada), "12345678");
  EXPECT_EQ(lido.FieldByName("NOME_WEBSERV").AsString(), "IHostPagviaServ");
  EXPECT_EQ(lido.FieldByName("IMPRESSORA_CUPTELA").AsString(), "0");
  EXPECT_EQ(lido.FieldByName("DESATIVA_DOWNLOAD").AsString(), "0");
  EXPECT_EQ(lido.FieldByName("SRIALTERMINAL").AsString(), "");
  // BANDEIRA_IMAGEM is derived from the brand, so "NORTE" gives "NORTE_IMAGEM.BMP".
  EXPECT_EQ(lido.FieldByName("BANDEIRA_IMAGEM").AsString(), "NORTE_IMAGEM.BMP");
  EXPECT_FALSE(d.pasta.Existe("NORTE_IMAGEM.BMP")); // no image, no file
}

// Loading a full file and pressing OK unchanged must reproduce it byte for byte, so any control
// that reformats a value on load or save breaks this test.
TEST(ConfiguracaoDialogo, EveryFieldRoundTripsByteForByte) {
  Dialogo d;
  TDataSet ds;
  Configuracao::PreparaDataSet(ds);
  Completo(ds, d.pasta.Caminho());
  ASSERT_TRUE(Configuracao::Salva(d.pasta.Caminho(), ds));
  // A bitmap file with the name held in BANDEIRA_IMAGEM is also placed in the folder.
  d.pasta.Escreve("SUL_IMAGEM.BMP", Bitmap());
  const QByteArray antes = d.pasta.Le(Configuracao::kArquivo);

  d.Abre();
  EXPECT_EQ(d.dlg->Edit("SENHA")->text(), "4321"); // deciphered (and masked)
  EXPECT_EQ(d.dlg->Edit("SENHA")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.dlg->Edit("RAZAO_SOCIAL")->text(), QString::fromUtf8("Posto São João Ltda"));
  EXPECT_EQ(d.dlg->Edit("VERSAO_HOST")->text(), "2.0.1");
  EXPECT_TRUE(d.dlg->Edit("VERSAO_HOST")->isReadOnly());
  EXPECT_EQ(d.dlg->Combo("TIPOTERMINAL")->currentText(), "Keypadyd511ds");
  EXPECT_EQ(d.dlg->Combo("SRIALTERMINAL")->currentText(), "COM3");
  EXPECT_EQ(d.dlg->Combo("VELTERMINAL")->currentText(), "9600");
  EXPECT_TRUE(d.dlg->Check("IMPRESSORA_MANUAL")->isChecked());
  EXPECT_TRUE(d.dlg->Check("DESATIVA_DOWNLOAD")->isChecked());
  EXPECT_FALSE(d.dlg->Check("IMPRESSORA_AVPAG")->isChecked());
  ASSERT_FALSE(d.dlg->imImagem->pixmap().isNull());
  // The pixmap shown keeps the stored bitmap's 147×31 size.
  EXPECT_EQ(d.dlg->imImagem->pixmap().size(), QSize(147, 31));
  d.Ok();
  // The password is enciphered again on OK and must match the stored text, so the same password
  // and key always give the same ciphertext.
  EXPECT_EQ(d.pasta.Le(Configuracao::kArquivo), antes);

  // Changing every editable control reaches the file.
  d.Abre();
  for (const char *c : {"BANDEIRA", "IP", "IP2", "PORTA", "NOME_WEBSERV", "TIMEOUT", "RAZAO_SOCIAL",
                        "CNPJ", "CODIGO_LOJA", "TERMINAL", "IMPRESSORA_NOME"})
    d.dlg->Edit(c)->setText(QStringLiteral("N%1").arg(qstrlen(c)));
  d.dlg->Edit("SENHA")->setText("9");
  // Index 0 of the terminal type list is the empty entry, so the saved TIPOTERMINAL is empty, as
  // checked below.
  d.dlg->Combo("TIPOTERMINAL")->setCurrentIndex(0);
  d.dlg->Combo("SRIALTERMINAL")->setCurrentText("COM9");
  d.dlg->Combo("VELTERMINAL")->setCurrentText("19200");
  // Each click toggles the value loaded from Completo: GRAFICA goes from 1 to 0, AVPAG from 0 to
  // 1, and DESATIVA_DOWNLOAD from 1 to 0.
  d.dlg->Check("IMPRESSORA_GRAFICA")->click();
  d.dlg->Check("IMPRESSORA_AVPAG")->click();
  d.dlg->Check("DESATIVA_DOWNLOAD")->click();
  d.Ok();
  TDataSet lido = d.Lido();
  for (const char *c : {"BANDEIRA", "IP", "IP2", "PORTA", "NOME_WEBSERV", "TIMEOUT", "RAZAO_SOCIAL",
                        "CNPJ", "CODIGO_LOJA", "TERMINAL", "IMPRESSORA_NOME"})
    EXPECT_EQ(lido.FieldByName(c).AsString(), QStringLiteral("N%1").arg(qstrlen(c))) << c;
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(d.pasta.Caminho(),
                                                      lido.FieldByName("SENHA").AsString()),
            "9");
  EXPECT_EQ(lido.FieldByName("TIPOTERMINAL").AsString(), "");
  EXPECT_EQ(lido.FieldByName("SRIALTERMINAL").AsString(), "COM9");
  EXPECT_EQ(lido.FieldByName("VELTERMINAL").AsString(), "19200");
  EXPECT_EQ(lido.FieldByName("IMPRESSORA_GRAFICA").AsString(), "0");
  EXPECT_EQ(lido.FieldByName("IMPRESSORA_AVPAG").AsString(), "1");
  EXPECT_EQ(lido.FieldByName("DESATIVA_DOWNLOAD").AsString(), "0");
  // The saved IMAGEMB64 has no CRLF breaks, while the source record had them, because the text
  // format keeps a memo on one line.
  EXPECT_EQ(lido.FieldByName("IMAGEMB64").AsString(),
            ds.FieldByName("IMAGEMB64").AsString().remove("\r\n"));
  // The brand names the bitmap file.
  EXPECT_EQ(lido.FieldByName("BANDEIRA_IMAGEM").AsString(), "N8_IMAGEM.BMP");
  // On OK, the image is also written as the bitmap file named after the new brand.
  EXPECT_EQ(d.pasta.Le("N8_IMAGEM.BMP"), Bitmap());
}

// Cancel leaves the file untouched even though the password edit changed. An NSU issued from
// outside while the dialog is open must survive its later OK, so OK must not write back the NSU it
// read when it opened.
TEST(ConfiguracaoDialogo, CancelKeepsTheStoredPasswordAndAnNsuIssuedMeanwhileSurvivesOk) {
  Dialogo d;
  TDataSet ds;
  Configuracao::PreparaDataSet(ds);
  Completo(ds, d.pasta.Caminho());
  ASSERT_TRUE(Configuracao::Salva(d.pasta.Caminho(), ds));
  const QByteArray antes = d.pasta.Le(Configuracao::kArquivo);
  d.Abre();
  d.dlg->Edit("SENHA")->setText("1111");
  d.dlg->btCancelar()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(d.pasta.Le(Configuracao::kArquivo), antes);

  d.Abre();
  // Completo stored NSU 41, so this issue gives 000042.
  EXPECT_EQ(Configuracao::EmiteNsu(d.pasta.Caminho()), "000042");
  d.dlg->Edit("TERMINAL")->setText("00000002");
  d.Ok();
  TDataSet lido = d.Lido();
  EXPECT_EQ(lido.FieldByName("NSU").AsInteger(), 42);
  EXPECT_EQ(lido.FieldByName("TERMINAL").AsString(), "00000002");
}

TEST(ConfiguracaoDialogo, ImageChosenClearedAndBrandThatIsNoFileName) {
  Dialogo d;
  const QByteArray bmp = Bitmap(147, 31, Qt::red);
  d.pasta.Escreve("escolhida.bmp", bmp);
  QImage png(20, 10, QImage::Format_RGB32);
  png.fill(Qt::green);
  ASSERT_TRUE(png.save(d.pasta.Arquivo("outra.png"), "PNG"));
  d.pasta.Escreve("nao-imagem.bmp", "texto");

  d.Abre();
  d.dlg->Edit("BANDEIRA")->setText("LESTE");
  // A file that does not decode as an image is refused and leaves the dialog with no image.
  EXPECT_FALSE(d.dlg->CarregaImagem(d.pasta.Arquivo("nao-imagem.bmp")));
  EXPECT_TRUE(d.dlg->ImagemBmp().isEmpty());
  EXPECT_TRUE(d.dlg->imImagem->pixmap().isNull());
  ASSERT_TRUE(d.dlg->CarregaImagem(d.pasta.Arquivo("escolhida.bmp")));
  EXPECT_EQ(d.dlg->ImagemBmp(), bmp);
  d.Ok();
  EXPECT_EQ(d.pasta.Le("LESTE_IMAGEM.BMP"), bmp);

  // Reopened, the image comes back from IMAGEMB64.
  d.pasta.Escreve("LESTE_IMAGEM.BMP", "apagado");
  // The brand file was overwritten above, so the bitmap the dialog shows can only come from
  // IMAGEMB64.
  d.Abre();
  EXPECT_EQ(d.dlg->ImagemBmp(), bmp);
  EXPECT_EQ(d.dlg->imImagem->pixmap().size(), QSize(147, 31));
  // Another picture is stored as its bitmap.
  ASSERT_TRUE(d.dlg->CarregaImagem(d.pasta.Arquivo("outra.png")));
  // A PNG is converted: the stored bytes carry the BMP signature and decode at the PNG's 20×10
  // size.
  EXPECT_TRUE(d.dlg->ImagemBmp().startsWith("BM"));
  EXPECT_EQ(QImage::fromData(d.dlg->ImagemBmp(), "BMP").size(), QSize(20, 10));
  // btApagar clears the chosen image, so OK saves an empty IMAGEMB64 and writes no brand file.
  d.dlg->btApagar->click();
  d.Ok();
  EXPECT_TRUE(d.Lido().FieldByName("IMAGEMB64").AsString().isEmpty());
  EXPECT_EQ(d.pasta.Le("LESTE_IMAGEM.BMP"), "apagado"); // no image written

  // A brand that would reach outside the terminal folder names no file.
  d.Abre();
  ASSERT_TRUE(d.dlg->CarregaImagem(d.pasta.Arquivo("escolhida.bmp")));
  // With "../" in the brand, the derived name would point outside the folder, so the dialog writes
  // no brand file and keeps the chosen file's path as BANDEIRA_IMAGEM.
  d.dlg->Edit("BANDEIRA")->setText("../FORA");
  d.Ok();
  EXPECT_FALSE(QFile::exists(d.pasta.Caminho() + "/../FORA_IMAGEM.BMP"));
  EXPECT_EQ(d.Lido().FieldByName("BANDEIRA_IMAGEM").AsString(), d.pasta.Arquivo("escolhida.bmp"));
}

TEST(ConfiguracaoDialogo, Base64FormOfTheBitmap) {
  const QByteArray bmp = Bitmap();
  // ImagemBitmapToBase64 breaks the base64 text into 76-character lines joined by CRLF; only the
  // last line may be shorter.
  const QString b64 = TfmPagviaConfiguracao::ImagemBitmapToBase64(bmp);
  const QStringList linhas = b64.split("\r\n");
  ASSERT_GT(linhas.size(), 2);
  for (int i = 0; i + 1 < linhas.size(); ++i)
    EXPECT_EQ(linhas[i].size(), 76);
  EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), bmp);
  EXPECT_EQ(TfmPagviaConfiguracao::ImagemBase64ToBitmap(b64), bmp);
  // any line structure decodes; text that is no bitmap gives nothing
  QString outra = b64;
  // Removing the breaks and inserting other whitespace still decodes, so the reader ignores line
  // structure.
  outra.remove("\r\n").insert(10, "\n").insert(50, "  ");
  EXPECT_EQ(TfmPagviaConfiguracao::ImagemBase64ToBitmap(outra), bmp);
  // A short text, invalid base64 and empty text all give an empty result rather than a broken
  // bitmap.
  EXPECT_TRUE(TfmPagviaConfiguracao::ImagemBase64ToBitmap("Qk0=").isEmpty());
  EXPECT_TRUE(TfmPagviaConfiguracao::ImagemBase64ToBitmap("%%%").isEmpty());
  EXPECT_TRUE(TfmPagviaConfiguracao::ImagemBase64ToBitmap("").isEmpty());
}

// IMPRESSORA_MANUAL is visible only while IMPRESSORA_CUPTELA is checked; unchecking the screen
// receipt also unchecks manual printing and stores "0".
TEST(ConfiguracaoDialogo, ReceiptOnScreenControlsManualPrinting) {
  Dialogo d;
  d.Abre();
  QCheckBox *tela = d.dlg->Check("IMPRESSORA_CUPTELA");
  QCheckBox *manual = d.dlg->Check("IMPRESSORA_MANUAL");
  EXPECT_FALSE(manual->isVisible());
  tela->click();
  EXPECT_TRUE(manual->isVisible());
  manual->click();
  ASSERT_TRUE(manual->isChecked());
  tela->click();
  EXPECT_FALSE(manual->isChecked());
  EXPECT_FALSE(manual->isVisible());
  EXPECT_EQ(d.dlg->Cfg().FieldByName("IMPRESSORA_MANUAL").AsString(), "0");
}

// ListaImpressoras defaults to Qt's list of installed printers. DefineFonteImpressoras replaces
// that source and DefineRespostaCaixa answers message boxes; both are reset at the end so other
// tests get the defaults.
TEST(ConfiguracaoDialogo, PrinterChosenFromTheInstalledOnes) {
  EXPECT_EQ(TfmPagviaConfiguracao::ListaImpressoras(), QPrinterInfo::availablePrinterNames());
  Dialogo d;
  d.Abre();
  QStringList perguntas;
  TfmApl::DefineRespostaCaixa([&](const QString &t, const QString &, int) {
    perguntas << t;
    return IDOK;
  });
  // With no printers, Procurar shows one message and offers no choice.
  TfmPagviaConfiguracao::DefineFonteImpressoras([] { return QStringList{}; });
  d.dlg->btProcurar->click();
  EXPECT_EQ(perguntas, QStringList{"Nenhuma impressora instalada."});

  TfmPagviaConfiguracao::DefineFonteImpressoras([] { return QStringList{"Balcao", "Caixa 2"}; });
  QStringList oferecidas;
  // The choice dialog is modal and blocks inside click(), so this zero-delay timer, queued first,
  // runs inside that dialog's event loop to read the offered names and accept one.
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
    // A failed ASSERT inside the lambda only leaves the lambda, but the failure is still recorded
    // for the test.
    ASSERT_TRUE(dlg);
    oferecidas = dlg->comboBoxItems();
    dlg->setTextValue("Caixa 2");
    dlg->accept();
  });
  d.dlg->btProcurar->click();
  EXPECT_EQ(oferecidas, (QStringList{"Balcao", "Caixa 2"}));
  EXPECT_EQ(d.dlg->Edit("IMPRESSORA_NOME")->text(), "Caixa 2");
  TfmPagviaConfiguracao::DefineFonteImpressoras({});
  TfmApl::DefineRespostaCaixa({});
}

// The e-mail button is hidden but can still be clicked from code. The reader dialog keeps OK
// disabled until text is entered, then fills the nine edits from labelled lines.
TEST(ConfiguracaoDialogo, HiddenEmailButtonFillsTheNineEdits) {
  Dialogo d;
  d.Abre();
  EXPECT_FALSE(d.dlg->btLerEmail->isVisible());
  QTimer::singleShot(0, [] {
    auto *dlg = qobject_cast<TfmPagviaLerDadosEmail *>(QApplication::activeModalWidget());
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->btOk->isEnabled());
    // Each value follows its label and a colon; the greeting and the closing lines carry no label
    // and change no field.
    dlg->edEmail->setPlainText(QString::fromUtf8(
        "Prezado cliente,\nBandeira: SUL\nHost WebService: https://a.example\n"
        "Endereço WebService (contingência): https://b.example\nPorta do WebService: 5201\n"
        "Razão Social: Loja Um\nCNPJ: 12.345.678/0001-90\nCódigo da Loja: 000100\n"
        "Número do Terminal: 00000001\nSenha: 4321\nAtenciosamente"));
    EXPECT_TRUE(dlg->btOk->isEnabled());
    dlg->btOk->click();
  });
  d.dlg->btLerEmail->click();
  const char *campos[] = {"BANDEIRA", "IP",          "IP2",      "PORTA", "RAZAO_SOCIAL",
                          "CNPJ",     "CODIGO_LOJA", "TERMINAL", "SENHA"};
  const char *valores[] = {"SUL",    "https://a.example", "https://b.example",
                           "5201",   "Loja Um",           "12.345.678/0001-90",
                           "000100", "00000001",          "4321"};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(d.dlg->Edit(campos[i])->text(), valores[i]) << campos[i];
}

// A file that is there but cannot be read (a link to a file whose reading
// fails) holds the NSU: OK says so and writes nothing over it.
TEST(ConfiguracaoDialogo, UnreadableFileIsNeverOverwritten) {
  Dialogo d;
  const QString cfg = d.pasta.Arquivo(Configuracao::kArquivo);
  // The link points into Linux procfs, so this test depends on that platform.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), cfg));
  QStringList erros;
  TfmApl::DefineRespostaCaixa([&](const QString &t, const QString &, int) {
    erros << t;
    return IDOK;
  });
  d.Abre();
  d.dlg->Edit("BANDEIRA")->setText("SUL");
  d.Ok();
  TfmApl::DefineRespostaCaixa({});
  // A single message means OK reported the problem once and did not also try to save.
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].contains(Configuracao::kArquivo));
  EXPECT_TRUE(d.dlg && d.dlg->isVisible()); // still open
  // The path is still a symbolic link to the same target, so no rewrite replaced it.
  EXPECT_EQ(QFileInfo(cfg).symLinkTarget(), QStringLiteral("/proc/self/mem"));
}

// A main address on https with a contingency address written http:// would
// let a refused secure link fall back to clear text: OK says so and saves
// nothing; IP2 without a scheme (it takes the main address's) is saved.
TEST(ConfiguracaoDialogo, ContingencyInClearTextBehindHttpsIsRefused) {
  Dialogo d;
  QStringList erros;
  TfmApl::DefineRespostaCaixa([&](const QString &t, const QString &, int) {
    erros << t;
    return IDOK;
  });
  d.Abre();
  d.dlg->Edit("IP")->setText("https://autorizador.example");
  d.dlg->Edit("IP2")->setText("HTTP://10.1.2.3");
  d.Ok();
  ASSERT_EQ(erros.size(), 1);
  // The message text comes from ErroContingencia and includes the refused address.
  EXPECT_EQ(erros[0], Configuracao::ErroContingencia("https://autorizador.example",
                                                     "HTTP://10.1.2.3"));
  EXPECT_TRUE(erros[0].contains("HTTP://10.1.2.3"));
  EXPECT_TRUE(d.dlg && d.dlg->isVisible());
  EXPECT_FALSE(d.pasta.Existe(Configuracao::kArquivo));

  // With no scheme, the contingency address is accepted and saved as typed, and no further message
  // appears.
  d.dlg->Edit("IP2")->setText("10.1.2.3");
  d.Ok();
  TfmApl::DefineRespostaCaixa({});
  EXPECT_EQ(erros.size(), 1);
  EXPECT_EQ(d.Lido().FieldByName("IP2").AsString(), "10.1.2.3");
}
