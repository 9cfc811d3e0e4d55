// The main window when its configuration cannot be written or read, and the
// function keys while a host call waits for its answer.
#include <QFileInfo>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "host/HostPagviaServ.h"

// A terminal folder that is a plain file: nothing can be written under it.
// The version stamped at start stays in memory and the window shows it.
TEST(JanelaPastaSemEscrita, VersionStaysInMemoryWhenTheSaveFails) {
  PastaTemp temp;
  temp.Escreve("nao_e_pasta", "x");
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  {
    TfmTermoraVesk janela(temp.Arquivo("nao_e_pasta"));
    janela.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Termora Versão 1.1.3 - 05/07/2023"));
    ASSERT_TRUE(janela.Cfg().Active());
    EXPECT_EQ(janela.Cfg().RecordCount(), 1);
    EXPECT_EQ(janela.Cfg().FieldByName("VERSAO_MODULO").AsString(), "1.1.3");
    EXPECT_EQ(janela.edMenu->toPlainText().split('\n').value(0).trimmed(), "MENU PRINCIPAL");
  }
  TfmApl::DefineRespostaCaixa({});
}

// F1, F2 and F3, typed or clicked, wait like every other key: F1 would
// otherwise clear the values of the transaction whose call is under way.
TEST(JanelaChamadaFuncao, FunctionKeysWaitWhileAHostCallRuns) {
  JanelaTeste t;
  t.Digita("2");
  ASSERT_EQ(t.Titulo(), "CONSULTA");

  QTcpServer mudo; // takes the request and never answers
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
  QList<QTcpSocket *> conexoes;
  QObject::connect(&mudo, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *s = mudo.nextPendingConnection())
      conexoes << s;
  });
  TLigacaoHost ligacao(t.pasta.Caminho());
  ligacao.DefineFonteConfiguracao([&] {
    TConfigLigacao c;
    c.g_ip1 = QStringLiteral("127.0.0.1");
    c.g_porta = QString::number(mudo.serverPort());
    c.g_nomehost = QStringLiteral("IHostPagviaServ");
    c.g_timeout = QStringLiteral("1");
    return c;
  });

  QStringList titulosDuranteAChamada;
  QTimer::singleShot(200, [&] {
    EXPECT_TRUE(TLigacaoHost::ChamadaEmCurso());
    QTest::keyClick(t.Alvo(), Qt::Key_F1);
    titulosDuranteAChamada << t.Titulo();
    QTest::mouseClick(t.janela->btTecla_F1, Qt::LeftButton);
    titulosDuranteAChamada << t.Titulo();
  });
  TParametrosHost p;
  EXPECT_EQ(ligacao.ChamaHost(QStringLiteral("EchoTest"), p), -1);
  EXPECT_EQ(titulosDuranteAChamada, (QStringList{"CONSULTA", "CONSULTA"}));
  EXPECT_EQ(t.janela->g_estado_menu, "2");

  // After the call the same keys work again.
  QTest::keyClick(t.Alvo(), Qt::Key_F1);
  EXPECT_EQ(t.Titulo(), "MENU PRINCIPAL");
  t.Digita("2");
  QTest::mouseClick(t.janela->btTecla_F1, Qt::LeftButton);
  EXPECT_EQ(t.Titulo(), "MENU PRINCIPAL");
  qDeleteAll(conexoes);
}

// A configuration file that is there but cannot be read (here a link to a
// file whose reading fails) is neither replaced by the version stamps nor
// by anything else; the window starts with empty merchant data.
TEST(JanelaConfiguracaoIlegivel, IsNotOverwritten) {
  PastaTemp temp;
  const QString cfg = temp.Arquivo("PAGVIACONFIG.CFG");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), cfg));
  {
    TDataSet ds;
    ASSERT_FALSE(Configuracao::Carrega(temp.Caminho(), ds)) << "the fixture must fail to read";
  }
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  {
    TfmTermoraVesk janela(temp.Caminho());
    janela.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(janela.edRazaoSocial->text().isEmpty());
    EXPECT_EQ(janela.edMenu->toPlainText().split('\n').value(0).trimmed(), "MENU PRINCIPAL");
  }
  TfmApl::DefineRespostaCaixa({});
  EXPECT_EQ(QFileInfo(cfg).symLinkTarget(), QStringLiteral("/proc/self/mem"));
}
