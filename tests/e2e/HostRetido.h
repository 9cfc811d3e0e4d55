#pragma once
// A host that holds its answer until the test releases it: a loopback relay
// in front of the simulated host. Every request is read whole, announced by
// Recebida(n) (n counts from 1) and kept; Libera() sends the oldest kept one
// on to the simulated host and passes its answer back. Tests act inside the
// call from Recebida, so nothing races a timer.
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class HostRetido : public QObject {
public:
  // Called with n (counted from 1) when a request has arrived whole.
  std::function<void(int n)> Recebida;

  explicit HostRetido(quint16 portaHost) : m_portaHost(portaHost) {
    EXPECT_TRUE(m_servidor.listen(QHostAddress::LocalHost));
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Le(s); });
      }
    });
  }
  quint16 Porta() const { return m_servidor.serverPort(); }
  int Recebidas() const { return m_recebidas; }

  void Libera() {
    if (m_retidas.isEmpty())
      return;
    const auto [cliente, pedido] = m_retidas.takeFirst();
    auto *host = new QTcpSocket(this);
    auto resposta = std::make_shared<QByteArray>();
    connect(host, &QTcpSocket::readyRead, this, [host, cliente, resposta] {
      *resposta += host->readAll();
      if (Completa(*resposta) && cliente) {
        cliente->write(*resposta);
        cliente->flush();
        host->disconnectFromHost();
      }
    });
    host->connectToHost(QHostAddress::LocalHost, m_portaHost);
    host->write(pedido);
  }

private:
  // A whole HTTP message: headers and Content-Length bytes of body.
  static bool Completa(const QByteArray &m) {
    const int fim = m.indexOf("\r\n\r\n");
    if (fim < 0)
      return false;
    const QByteArray cab = m.left(fim).toLower();
    const int i = cab.indexOf("content-length:");
    if (i < 0)
      return true;
    const int tam = cab.mid(i + 15, cab.indexOf('\r', i) - i - 15).trimmed().toInt();
    return m.size() >= fim + 4 + tam;
  }
  void Le(QTcpSocket *s) {
    m_buffers[s] += s->readAll();
    if (!Completa(m_buffers[s]))
      return;
    m_retidas.append({s, m_buffers.take(s)});
    ++m_recebidas;
    if (Recebida)
      Recebida(m_recebidas);
  }

  QTcpServer m_servidor;
  quint16 m_portaHost;
  QHash<QTcpSocket *, QByteArray> m_buffers;
  QList<QPair<QTcpSocket *, QByteArray>> m_retidas;
  int m_recebidas = 0;
};
