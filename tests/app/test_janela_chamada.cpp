// While a host call waits for its answer, keys reach nothing: a PIN pad key
// posted during the call does not move the menu, the same key afterwards does.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "app/TMensagemJanela.h"
#include "host/HostPagviaServ.h"

TEST(JanelaChamada, KeysWaitWhileAHostCallRuns) {
  JanelaTeste t;
  ASSERT_TRUE(t.janela->g_estado_menu.isEmpty());

  // A host that takes the request and never answers.
  QTcpServer mudo;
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
  QString estadoDuranteAChamada = QStringLiteral("?");
  QTimer::singleShot(200, [&] {
    EXPECT_TRUE(TLigacaoHost::ChamadaEmCurso());
    // "2" (Consulta) from the PIN pad, delivered while the call waits
    TMensagemJanela::Posta(t.janela.get(), WM_POS_TECLA_PINPAD, '2');
    QTimer::singleShot(100, [&] { estadoDuranteAChamada = t.janela->g_estado_menu; });
  });
  TParametrosHost p;
  EXPECT_EQ(ligacao.ChamaHost(QStringLiteral("EchoTest"), p), -1);
  EXPECT_EQ(estadoDuranteAChamada, QString());
  EXPECT_TRUE(t.janela->g_estado_menu.isEmpty());

  TMensagemJanela::Posta(t.janela.get(), WM_POS_TECLA_PINPAD, '2');
  QCoreApplication::processEvents();
  EXPECT_EQ(t.janela->g_estado_menu, "2");
  qDeleteAll(conexoes);
}
