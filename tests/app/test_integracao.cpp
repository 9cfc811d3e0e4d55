// The main window's joins: the terminal password in front of F2 and F3, the
// configuration dialog's OK reaching the window, the host's values merged
// into the configuration after the version query, the upgrade check switch,
// the close after an install and the first-start import.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "AssinaturaHost.h"
#include "DemoConfiguracao.h"
#include "JanelaTeste.h"
#include "ProgramaDeTeste.h"
#include "THostSimulado.h"
#include "app/TfmPagviaPedeSenha.h"
#include "crypto/SenhaTerminal.h"
#include "data/TArqPagviaJava.h"
#include "data/TfmPagviaConfiguracao.h"
#include "host/AjudaHost.h"
#include "host/TfmPagviaBaseTrans.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"
#include "pinpad/TPagviaTerminal.h"
#include "upgrade/AssinaturaInstalador.h"
#include "upgrade/TfmDownLoadFileVersao.h"

namespace {

// Answers the modal dialogs as they come up, one step per dialog; a dialog
// with no step left fails the test and is closed.
struct Roteiro {
  using TPasso = std::function<void(QWidget *)>;
  // Steps still to run, in the order the dialogs are expected to appear.
  QList<TPasso> passos;
  // Class names of every modal dialog seen, unexpected ones included.
  QStringList vistos;
  // Polls every 5 ms. The polls also fire while a modal dialog is up, which is how steps reach
  // dialogs the window opens during a key press that has not yet returned.
  QTimer timer;
  // The dialog last answered, so that a dialog still active for a few more polls while it closes
  // is not answered twice.
  QPointer<QWidget> ultimo;

  explicit Roteiro(QList<TPasso> p) : passos(std::move(p)) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w || w == ultimo)
        return;
      ultimo = w;
      vistos << w->metaObject()->className();
      // A dialog with no step left counts as a failure, and closing it keeps the test from
      // hanging.
      if (passos.isEmpty()) {
        ADD_FAILURE() << "diálogo inesperado: " << w->metaObject()->className();
        w->close();
        return;
      }
      passos.takeFirst()(w);
    });
    timer.start();
  }
};

// A step for the password dialog that types the password and presses OK.
Roteiro::TPasso Senha(const QString &senha) {
  return [senha](QWidget *w) {
    auto *d = qobject_cast<TfmPagviaPedeSenha *>(w);
    if (!d) { // the wrong dialog: fail and close it, never hang
      ADD_FAILURE() << w->metaObject()->className();
      w->close();
      return;
    }
    d->edSenha->setText(senha);
    d->btOk()->click();
  };
}

// A step that presses Cancel. The tests use it on both the password dialog and the configuration
// dialog.
Roteiro::TPasso Cancela() {
  return [](QWidget *w) {
    auto *d = qobject_cast<TfmBaseCadItem *>(w);
    if (!d) { // the wrong dialog: fail and close it, never hang
      ADD_FAILURE() << w->metaObject()->className();
      w->close();
      return;
    }
    d->btCancelar()->click();
  };
}

// A step that lets the test check and change the configuration dialog's fields before pressing OK.
Roteiro::TPasso Configura(std::function<void(TfmPagviaConfiguracao *)> edita) {
  return [edita](QWidget *w) {
    auto *d = qobject_cast<TfmPagviaConfiguracao *>(w);
    if (!d) { // the wrong dialog: fail and close it, never hang
      ADD_FAILURE() << w->metaObject()->className();
      w->close();
      return;
    }
    edita(d);
    d->btOk()->click();
  };
}

// Seeds a configuration whose terminal password is 4321, stored encrypted. "1" in
// DESATIVA_DOWNLOAD keeps the upgrade check off, and the old company name makes the change to Loja
// Nova visible.
void ComSenha(TDataSet &ds) {
  ds.FieldByName("SENHA").SetAsString(SenhaTerminal::GetSenhaOpCriptoTransHex(QString(), "4321"));
  ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString("1");
  ds.FieldByName("RAZAO_SOCIAL").SetAsString("Loja Antiga");
}

// The message the window shows after a wrong password, caught by the test window's boxes.
const QString kSenhaInvalida = QString::fromUtf8("Senha Inválida. Tente novamente.");

} // namespace

TEST(Integracao, F3AsksThePasswordUntilRightAndTheWindowTakesTheNewConfiguration) {
  JanelaTeste t(ComSenha);
  // The window reads the password back decrypted.
  ASSERT_EQ(t.janela->g_senhaop, "4321");
  {
    // The wrong password comes first: the window asks again, and only the right one opens the
    // configuration.
    Roteiro r({Senha("1111"), Senha("4321"), Configura([](TfmPagviaConfiguracao *d) {
                 EXPECT_EQ(d->Edit("SENHA")->text(), "4321");
                 d->Edit("RAZAO_SOCIAL")->setText("Loja Nova");
                 d->Edit("BANDEIRA")->setText("NORTE");
                 d->Check("IMPRESSORA_CUPTELA")->setChecked(true);
                 // The PIN pad's port: its help text is the driver's, and a
                 // device path may be typed in place of a COM name.
                 QComboBox *porta = d->Combo("SRIALTERMINAL");
                 EXPECT_EQ(porta->toolTip(), TPagviaTerminal::DicaPorta());
                 EXPECT_TRUE(porta->isEditable());
                 porta->setEditText("/dev/ttyUSB0");
               })});
    QTest::keyClick(t.Alvo(), Qt::Key_F3);
    // Every step has run by the time the key press returns, so the dialogs were shown and closed
    // while it was being handled.
    EXPECT_TRUE(r.passos.isEmpty());
  }
  // Exactly one wrong-password message, for the first try.
  EXPECT_EQ(t.perguntas, QStringList{kSenhaInvalida});
  EXPECT_EQ(t.janela->edRazaoSocial->text(), "Loja Nova");
  EXPECT_EQ(t.janela->lbMenuBandeira->text(), "NORTE");
  // the receipt pane follows the new printing settings at once
  EXPECT_EQ(t.janela->g_impressora_cupomtela, 1);
  // The device path typed at the port is kept as written.
  EXPECT_EQ(t.janela->g_terminal_serial, "/dev/ttyUSB0");
  EXPECT_EQ(t.janela->width(), 822);
  EXPECT_EQ(t.janela->g_senhaop, "4321");

  // Cancel on the password opens nothing and says nothing.
  t.perguntas.clear();
  // A wrong password and then Cancel at the second ask: the configuration dialog never shows.
  Roteiro r({Senha("0000"), Cancela()});
  QTest::mouseClick(t.janela->btTecla_F3, Qt::LeftButton);
  EXPECT_EQ(r.vistos, (QStringList{"TfmPagviaPedeSenha", "TfmPagviaPedeSenha"}));
  EXPECT_EQ(t.perguntas, QStringList{kSenhaInvalida});
}

TEST(Integracao, F2ShowsTheJournalAfterThePasswordAndHidesItWithout) {
  JanelaTeste t(ComSenha);
  TTelaListaTrans *s = t.janela->g_telaListaTrans;
  ASSERT_TRUE(s);
  {
    // Cancel at the password leaves the journal hidden.
    Roteiro r({Cancela()});
    QTest::keyClick(t.Alvo(), Qt::Key_F2);
    EXPECT_FALSE(s->GetTelaShow());
  }
  {
    Roteiro r({Senha("9"), Senha("4321")});
    QTest::keyClick(t.Alvo(), Qt::Key_F2);
    EXPECT_TRUE(s->GetTelaShow());
    EXPECT_EQ(r.vistos.size(), 2);
  }
  // Shown: F2 hides it, no password asked.
  Roteiro nenhum({});
  // The window handles 113 as F2. With the journal shown, it hides it without asking for the
  // password.
  t.janela->TrataTeclaFuncao(113);
  EXPECT_FALSE(s->GetTelaShow());
  EXPECT_TRUE(nenhum.vistos.isEmpty());
}

TEST(Integracao, WithoutAPasswordF2AndF3OpenAtOnce) {
  JanelaTeste t([](TDataSet &ds) { ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString("1"); });
  ASSERT_TRUE(t.janela->g_senhaop.isEmpty());
  Roteiro r({Cancela()});
  // 114 opens the configuration dialog at once, as F3 did after the password.
  t.janela->TrataTeclaFuncao(114);
  EXPECT_EQ(r.vistos, QStringList{"TfmPagviaConfiguracao"});
  t.janela->TrataTeclaFuncao(113);
  EXPECT_TRUE(t.janela->g_telaListaTrans->GetTelaShow());
  EXPECT_EQ(r.vistos.size(), 1);
}

TEST(Integracao, UpgradeSwitchAndTheClosingQuestion) {
  // "1" switches the upgrade check off, so no download window is built.
  JanelaTeste desligado([](TDataSet &ds) { ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString("1"); });
  EXPECT_EQ(desligado.janela->fmDownLoadFileVersao, nullptr);
  EXPECT_FALSE(desligado.janela->g_fmDownLoad);
  // The close asks whether to finish the application, and the answer given is No.
  desligado.resposta = IDNO;
  desligado.janela->close();
  EXPECT_EQ(desligado.perguntas, QStringList{QString::fromUtf8("Deseja Finalizar Aplicação?")});

  // An empty or "0" switch leaves the check on.
  for (const char *valor : {"", "0"}) {
    // No address: the check starts and ends without a window or a request.
    JanelaTeste t(
        [valor](TDataSet &ds) { ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString(valor); });
    ASSERT_NE(t.janela->fmDownLoadFileVersao, nullptr);
    EXPECT_TRUE(t.janela->g_fmDownLoad);
    // Lets the check run. With no host address in this configuration it ends as SemEndereco and
    // shows nothing, and the close asks no question.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.janela->fmDownLoadFileVersao->UltimoResultado(),
              TfmBaseDownLoadFileVersao::TResultado::SemEndereco);
    EXPECT_FALSE(t.janela->fmDownLoadFileVersao->isVisible());
    t.janela->close();
    EXPECT_TRUE(t.perguntas.isEmpty());
    EXPECT_FALSE(t.janela->isVisible());
  }
}

namespace {
// The simulated host with the version information of a test.
struct HostVersao {
  THostSimulado host;
  // Filled by Inicia with the port the simulated host listens on.
  quint16 porta = 0;
  // Signs the host's downloads. Configura writes its public half to the file the terminal trusts.
  QByteArray chave = AssinaturaHost::NovaChave();
  QJsonObject cenario = AjudaHost::CenarioDemo();
  // A 147 by 31 green bitmap, encoded in Base64 by the configuration dialog's helper and sent as
  // the brand image.
  QString imagem = TfmPagviaConfiguracao::ImagemBitmapToBase64([] {
    QImage img(147, 31, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
  }());

  // Starts the host and puts these values into the scenario's version answer, with the file
  // address at the host's own port. Empty strings let a test send no addresses.
  HostVersao(const QString &setup, const QString &ip1, const QString &ip2, const QString &porta_) {
    porta = host.Inicia();
    QJsonObject v = cenario.value("versao").toObject();
    v["http_arquivo"] = QStringLiteral("http://127.0.0.1:%1/download/").arg(porta);
    v["setup"] = setup;
    v["versao_host"] = "2.0.1";
    v["chave_trabalho"] = "0123456789ABCDEF";
    v["ip1"] = ip1;
    v["ip2"] = ip2;
    v["porta"] = porta_;
    v["imagem_b64"] = imagem;
    cenario["versao"] = v;
    host.CarregaCenario(cenario);
    host.Downloads().DefineChaveAssinatura(chave);
  }
  // A terminal folder of the scenario's store, pointed at this host and
  // trusting its installers' signing key.
  void Configura(const PastaTemp &pasta, const QString &ip = "127.0.0.1") {
    // Writes the demo store's configuration, pointed at ip and the host's port.
    ASSERT_TRUE(DemoConfiguracao::Escreve(pasta.Caminho(), ip, porta, cenario));
    pasta.Escreve(AssinaturaInstalador::kArquivoChaves,
                  AssinaturaHost::ChavePublica(chave).toBase64() + "\n");
    TDataSet ds;
    Configuracao::Carrega(pasta.Caminho(), ds);
    ds.Edit();
    ds.FieldByName("DESATIVA_DOWNLOAD").SetAsString("0");
    ds.FieldByName("BANDEIRA").SetAsString("SUL");
    ds.FieldByName("IP2").SetAsString("10.0.0.2");
    ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), ds));
  }
};

// Reads the saved configuration back from the folder, positioned at its first record.
TDataSet Lido(const PastaTemp &pasta) {
  TDataSet ds;
  Configuracao::Carrega(pasta.Caminho(), ds);
  ds.First();
  return ds;
}
} // namespace

TEST(Integracao, HostValuesAreMergedAfterTheVersionQuery) {
  const struct {
    const char *ip;
    const char *ip1Host, *ip2Host, *portaHost;
    const char *ip1Final, *ip2Final;
    bool portaDoHost;
  } casos[] = {
      {"127.0.0.1", "127.0.0.1", "abcd", "", "127.0.0.1", "10.0.0.2", false},
      {"127.0.0.1", "127.0.0.9", "10.7.7.7", "6001", "127.0.0.9", "10.7.7.7", true},
      {"localhost", "127.0.0.9", "10.7.7.7", "6001", "localhost", "10.0.0.2", false},
  };
  for (const auto &c : casos) {
    HostVersao h("Setup_Vesk_1.1.3.zip", c.ip1Host, c.ip2Host, c.portaHost);
    PastaTemp pasta;
    h.Configura(pasta, c.ip);
    TfmTermoraVesk janela(pasta.Caminho());
    janela.show();
    // The installer name is saved with the merged values, so waiting up to 15 s for it waits for
    // the merge.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return Lido(pasta).FieldByName("NOME_ARQ_INST").AsString() == "Setup_Vesk_1.1.3.zip";
        },
        15000))
        << c.ip1Host;
    TDataSet ds = Lido(pasta);
    EXPECT_EQ(ds.FieldByName("IP").AsString(), c.ip1Final) << c.ip1Host;
    EXPECT_EQ(ds.FieldByName("IP2").AsString(), c.ip2Final) << c.ip1Host;
    EXPECT_EQ(ds.FieldByName("PORTA").AsString(),
              c.portaDoHost ? QString(c.portaHost) : QString::number(h.porta));
    EXPECT_EQ(ds.FieldByName("VERSAO_HOST").AsString(), "2.0.1");
    // The working key saved is the one the session uses, and it is not empty.
    EXPECT_EQ(ds.FieldByName("CHAVE_CRIPTO").AsString(), janela.Sessao()->GetChaveCripto());
    EXPECT_FALSE(ds.FieldByName("CHAVE_CRIPTO").AsString().isEmpty());
    // The image is stored with its line breaks removed.
    EXPECT_EQ(ds.FieldByName("IMAGEMB64").AsString(), QString(h.imagem).remove("\r\n"));
    // the brand bitmap is written and shown in place of the name
    EXPECT_EQ(ds.FieldByName("BANDEIRA_IMAGEM").AsString(), "SUL_IMAGEM.BMP");
    EXPECT_TRUE(pasta.Existe("SUL_IMAGEM.BMP"));
    EXPECT_TRUE(janela.Image->isVisible());
    EXPECT_TRUE(janela.lbMenuBandeira->text().isEmpty());
    EXPECT_FALSE(janela.fmDownLoadFileVersao->isVisible());
    // The installer is never requested from the host in this case.
    EXPECT_EQ(h.host.Downloads().Pedidos("Setup_Vesk_1.1.3.zip"), 0);
  }
}

TEST(Integracao, AnInstallClosesTheWindowWithoutAQuestion) {
  HostVersao h("Setup_Vesk_1.1.4.zip", "", "", "");
  // The host publishes a 20000-byte installer under the file name of the version answer.
  h.host.Downloads().Publica("Setup_Vesk_1.1.4.zip", QByteArray(20000, 'z'));
  PastaTemp pasta;
  h.Configura(pasta);
  // Puts the test installer program under the name the upgrade window runs.
  EscrevePrograma(pasta, TfmDownLoadFileVersao::kNomeInstalador, kInstaladorDeTeste);
  QStringList perguntas;
  // Records every message box and answers No, so the test can show that none was asked.
  TfmApl::DefineRespostaCaixa([&](const QString &texto, const QString &, int) {
    perguntas << texto;
    return IDNO;
  });
  TfmTermoraVesk janela(pasta.Caminho());
  janela.show();
  // The window closes by itself once the install starts, within 20 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !janela.isVisible(); }, 20000));
  EXPECT_TRUE(perguntas.isEmpty());
  // The installer program writes its arguments to argumentos.txt. The first argument is the path
  // of the downloaded file in the atualizacao folder.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pasta.Existe("argumentos.txt"); }, 10000));
  EXPECT_TRUE(pasta.Le("argumentos.txt")
                  .startsWith(pasta.Arquivo("atualizacao/Setup_Vesk_1.1.4.zip").toUtf8() + "\n"));
  EXPECT_EQ(Lido(pasta).FieldByName("NOME_ARQ_INST").AsString(), "Setup_Vesk_1.1.4.zip");
  TfmApl::DefineRespostaCaixa({});
}

// An installer without its publisher's signature is not run: the terminal
// stays up and the upgrade window says why.
TEST(Integracao, AnUnsignedInstallerLeavesTheTerminalRunningAndSaysWhy) {
  HostVersao h("Setup_Vesk_1.1.4.zip", "", "", "");
  // Published without a signature.
  h.host.Downloads().Publica("Setup_Vesk_1.1.4.zip", QByteArray(20000, 'z'),
                             {.assinatura = TDownloadsHost::TAssinatura::Ausente});
  PastaTemp pasta;
  h.Configura(pasta);
  EscrevePrograma(pasta, TfmDownLoadFileVersao::kNomeInstalador, kInstaladorDeTeste);
  TfmTermoraVesk janela(pasta.Caminho());
  janela.show();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Waits for the upgrade window to report the missing signature.
        return janela.fmDownLoadFileVersao && janela.fmDownLoadFileVersao->UltimoResultado() ==
                                                  TfmBaseDownLoadFileVersao::TResultado::SemAssinatura;
      },
      20000));
  EXPECT_TRUE(janela.isVisible());
  EXPECT_TRUE(janela.fmDownLoadFileVersao->isVisible());
  EXPECT_TRUE(janela.fmDownLoadFileVersao->lbMsg1->text().contains("assinatura"));
  // The installer file is neither kept nor run.
  EXPECT_FALSE(pasta.Existe("atualizacao/Setup_Vesk_1.1.4.zip"));
  EXPECT_FALSE(pasta.Existe("argumentos.txt"));
}

TEST(Integracao, FirstStartImportsTheOtherEditionsConfiguration) {
  PastaTemp pasta, bin;
  PathDeTeste path(bin);
  // Puts a java program on PATH that writes the converted config_pagvia.cfg with CRLF line ends.
  EscrevePrograma(bin, "java",
                  "#!/bin/sh\nprintf 'dados.bandeira=OESTE\\r\\ndados.razao=Loja Importada\\r\\n"
                  "dados.senha=4321\\r\\ndados.NSU=20\\r\\n' > config_pagvia.cfg\n");
  // The other edition's properties file, whose presence starts the import.
  pasta.Escreve(TArqPagviaJava::kArquivoPropriedades, "x=1\n");
  // Answers No to every message box.
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  {
    // The window is destroyed at the end of the block, before the saved file is read.
    TfmTermoraVesk janela(pasta.Caminho());
    janela.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.lbMenuBandeira->text(), "OESTE");
    EXPECT_EQ(janela.edRazaoSocial->text(), "Loja Importada");
    EXPECT_EQ(janela.g_senhaop, "4321");
    ASSERT_TRUE(janela.Sessao());
  }
  TDataSet ds = Lido(pasta);
  // The imported NSU of 20 is saved as 1020.
  EXPECT_EQ(ds.FieldByName("NSU").AsInteger(), 1020);
  EXPECT_EQ(ds.FieldByName("VERSAO").AsString(), Configuracao::kVersao);
  EXPECT_EQ(ds.FieldByName("NOME_WEBSERV").AsString(), "IHostPagviaServ");
  // The password is kept encrypted and decrypts, with the folder path, to 4321.
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(pasta.Caminho(),
                                                      ds.FieldByName("SENHA").AsString()),
            "4321");
  EXPECT_NE(ds.FieldByName("SENHA").AsString(), "4321");
  TfmApl::DefineRespostaCaixa({});
}

// An import whose converted file holds no NSU says why at start-up and leaves
// no configuration behind, so the next start imports again.
TEST(Integracao, AFailedImportIsNamedAndRunsAgainAtTheNextStart) {
  PastaTemp pasta, bin;
  PathDeTeste path(bin);
  // This converted file has no NSU line.
  EscrevePrograma(bin, "java",
                  "#!/bin/sh\nprintf 'dados.bandeira=OESTE\\r\\n' > config_pagvia.cfg\n");
  pasta.Escreve(TArqPagviaJava::kArquivoPropriedades, "x=1\n");
  QStringList perguntas;
  TfmApl::DefineRespostaCaixa([&](const QString &texto, const QString &, int) {
    perguntas << texto;
    return IDNO;
  });
  {
    TfmTermoraVesk janela(pasta.Caminho());
    janela.show();
    QCoreApplication::processEvents();
  }
  // The failure message names config_pagvia.cfg.
  EXPECT_TRUE(perguntas.join("\n").contains("config_pagvia.cfg"))
      << perguntas.join("\n").toStdString();
  // No configuration file remains, so the next start imports again.
  EXPECT_FALSE(pasta.Existe(Configuracao::kArquivo));
  // With an NSU now present, the second start imports it and 20 becomes 1020.
  EscrevePrograma(
      bin, "java",
      "#!/bin/sh\nprintf 'dados.bandeira=OESTE\\r\\ndados.NSU=20\\r\\n' > config_pagvia.cfg\n");
  {
    TfmTermoraVesk janela(pasta.Caminho());
    janela.show();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(Lido(pasta).FieldByName("NSU").AsInteger(), 1020);
  TfmApl::DefineRespostaCaixa({});
}
