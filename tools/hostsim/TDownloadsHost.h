#pragma once
// The installers the simulated host publishes for the upgrade check:
// GET /download/<name> gives the file, GET /download/<name>.sha256 its
// SHA-256 digest ("<hex>  <name>"). Tests can publish a wrong digest, none at
// all, or a download cut half-way (the full size announced, half sent).
#include <QByteArray>
#include <QHash>
#include <QString>

class QHttpServerRequest;
class QTcpSocket;

class TDownloadsHost {
public:
  inline static const QString kCaminho = QStringLiteral("/download/");

  enum class TResumo { Certo, Errado, Ausente };
  struct TArquivo {
    QByteArray conteudo;
    TResumo resumo = TResumo::Certo;
    bool cortado = false;
  };

  void Publica(const QString &nome, const QByteArray &conteudo, TResumo resumo = TResumo::Certo,
               bool cortado = false);
  void Remove(const QString &nome) { m_arquivos.remove(nome); }
  // Number of GET requests for a path under /download/ ("x.zip", "x.zip.sha256").
  int Pedidos(const QString &nome) const { return m_pedidos.value(nome); }

  // Answers a GET under /download/; false for any other request.
  bool Atende(const QHttpServerRequest &request, QTcpSocket *socket);

private:
  QHash<QString, TArquivo> m_arquivos;
  QHash<QString, int> m_pedidos;
};
