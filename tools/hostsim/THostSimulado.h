#pragma once
// The simulated host service: a real HTTP server that answers the 65
// operations of the host interface at POST /soap/<service> and describes them
// at GET /wsdl/<service>. For the demo, training and the tests.
#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHostAddress>
#include <QPair>
#include <QTcpServer>
#include <QVector>

#include <optional>

#include "TDownloadsHost.h"
#include "TRegrasHost.h"
#include "host/SoapPagvia.h"

class QTcpSocket;

// One request as the host received it. Secrets (terminal password, PIN,
// track, CVC) are never kept: a value given shows as "***".
struct TRequisicaoHost {
  QDateTime hora;
  QString endereco; // local address that received it
  QString operacao;
  QVector<QPair<QString, QString>> parametros; // in wire order
  TDesfecho desfecho = TDesfecho::Normal;
  int resultado = 0;
};

class THostSimulado : public QAbstractHttpServer {
  Q_OBJECT
public:
  explicit THostSimulado(QObject *parent = nullptr);
  ~THostSimulado() override;

  // Listens on the address and port (0: any free port); returns the port, 0 on failure.
  quint16 Inicia(const QHostAddress &endereco = QHostAddress::LocalHost, quint16 porta = 0);
  quint16 Porta() const { return g_porta; }
  // Stops listening (connections already open stay).
  void Para();

  bool CarregaCenario(const QString &arquivo, QString *erro = nullptr);
  bool CarregaCenario(const QJsonObject &cenario, QString *erro = nullptr);
  TRegrasHost &Regras() { return g_regras; }
  // The installers published under /download/ for the upgrade check.
  TDownloadsHost &Downloads() { return g_downloads; }

  // The answers' form: "multiref" (default), "href", "inline" or "semtipo".
  void DefineForma(const QString &forma) { g_regras.forma = forma; }
  // Every request gets this outcome, whatever the scenario says.
  void ForcaDesfecho(std::optional<TDesfecho> d) { g_forcado = d; }
  void DefineNomeServico(const QString &nome) { g_servico = nome; }
  // Appends every request as one JSON line to this file.
  void DefineArquivoRegistro(const QString &arquivo) { g_arquivoregistro = arquivo; }

  const QVector<TRequisicaoHost> &Requisicoes() const { return g_requisicoes; }
  void LimpaRequisicoes() { g_requisicoes.clear(); }

  // The service description of the operation table.
  static QByteArray MontaWsdl(const QString &nomeServico, const QString &enderecoServico);

protected:
  bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
  void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
  void Responde(QTcpSocket *socket, const QString &operacao, int resultado,
                const TParametrosHost &p, TDesfecho desfecho);
  void Registra(const TRequisicaoHost &r);

  TRegrasHost g_regras;
  TDownloadsHost g_downloads;
  std::optional<TDesfecho> g_forcado;
  QString g_servico = QStringLiteral("IHostPagviaServ");
  QString g_arquivoregistro;
  QVector<TRequisicaoHost> g_requisicoes;
  quint16 g_porta = 0;
};
