#pragma once
// A host on loopback that takes every request and never answers: a call to it
// waits until its time-out, long enough to press keys during it.
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "host/HostPagviaServ.h"

struct HostMudo {
  QTcpServer servidor;
  QList<QTcpSocket *> conexoes;

  HostMudo() {
    EXPECT_TRUE(servidor.listen(QHostAddress::LocalHost));
    QObject::connect(&servidor, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *s = servidor.nextPendingConnection())
        conexoes << s;
    });
  }
  ~HostMudo() { qDeleteAll(conexoes); }

  // A link to this host with a one-second time-out.
  void Liga(TLigacaoHost &ligacao) {
    ligacao.DefineFonteConfiguracao([this] {
      TConfigLigacao c;
      c.g_ip1 = QStringLiteral("127.0.0.1");
      c.g_porta = QString::number(servidor.serverPort());
      c.g_nomehost = QStringLiteral("IHostPagviaServ");
      c.g_timeout = QStringLiteral("1");
      return c;
    });
  }
};
