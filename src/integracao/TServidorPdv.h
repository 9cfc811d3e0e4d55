#pragma once
// The local HTTP interface of the sales software: JSON over HTTP/1.1 on
// 127.0.0.1 only, one request per connection, every request with the bearer
// token of the settings. A small server of our own on QTcpServer: requests
// are read within fixed bounds, and an answer may wait (?aguardar=) for the
// operation to settle without holding the event loop.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;
class TIntegracaoPdv;
struct TOperacaoPdv;

class TServidorPdv : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxCabecalho = 16 * 1024;
  static constexpr int kMaxCorpo = 64 * 1024;
  static constexpr int kMaxEsperaS = 60;

  TServidorPdv(TIntegracaoPdv &pdv, QObject *parent = nullptr);
  ~TServidorPdv() override;
  bool Escuta(quint16 porta, QString *erro);
  quint16 Porta() const { return m_servidor.serverPort(); }

  // The JSON of an operation as the interface reports it.
  static QJsonObject Json(const TOperacaoPdv &op, const QString &tela);
  // The error text of a bad sale body, empty when it is good; pedido filled.
  static QString LeVenda(const QByteArray &corpo, TOperacaoPdv &pedido);
  static QString LeCancelamento(const QByteArray &corpo, TOperacaoPdv &pedido);
  // Equal in time that does not depend on where they differ.
  static bool Iguais(const QByteArray &a, const QByteArray &b);

private:
  struct TPedido {
    QByteArray metodo, caminho, consulta, autorizacao, corpo;
  };
  struct TEspera {
    QString referencia;
    qint64 ate = 0;
    bool desfazimento = false;
  };
  void Novas();
  void Le(QTcpSocket *s);
  void Atende(QTcpSocket *s, const TPedido &p);
  void Responde(QTcpSocket *s, int status, const QJsonObject &corpo);
  void Erro(QTcpSocket *s, int status, const QString &texto);
  void RespondeOperacao(QTcpSocket *s, int status, const QString &referencia);
  void Espera(QTcpSocket *s, const QString &referencia, int segundos, bool desfazimento);
  void Alterada(const QString &referencia);
  void VerificaEsperas();

  TIntegracaoPdv &m_pdv;
  QTcpServer m_servidor;
  QHash<QTcpSocket *, QByteArray> m_lidos;
  QHash<QTcpSocket *, TEspera> m_esperas;
};
