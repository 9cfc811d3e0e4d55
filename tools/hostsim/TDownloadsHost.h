#pragma once
// The installers the simulated host publishes for the upgrade check:
// GET /download/<name> gives the file, GET /download/<name>.sha256 its
// SHA-256 digest ("<hex>  <name>") and GET /download/<name>.sig its Ed25519
// signature (the 64 bytes in Base64, one line), made with the signing key
// given to DefineChaveAssinatura (no key: no signature is published).
// Tests can publish a wrong digest or none, a download cut half-way (the full
// size announced, half sent), and a signature that is missing, cut,
// malformed, made with another key or over other bytes.
#include <QByteArray>
#include <QHash>
#include <QString>

class QHttpServerRequest;
class QTcpSocket;

class TDownloadsHost {
public:
  inline static const QString kCaminho = QStringLiteral("/download/");

  enum class TResumo { Certo, Errado, Ausente };
  enum class TAssinatura {
    Certa,         // the signing key over the file
    Ausente,       // no ".sig"
    Cortada,       // the Base64 text cut to its first 60 characters
    Malformada,    // not Base64
    OutraChave,    // a key nobody trusts, over the file
    OutroConteudo, // the signing key over the file with one byte changed
  };
  struct TPublicacao {
    TResumo resumo = TResumo::Certo;
    TAssinatura assinatura = TAssinatura::Certa;
    bool cortado = false;
  };
  struct TArquivo {
    QByteArray conteudo;
    TPublicacao publicacao;
  };

  // The Ed25519 private key (PEM) that signs the published files; false
  // when pem is not one.
  bool DefineChaveAssinatura(const QByteArray &pem);

  void Publica(const QString &nome, const QByteArray &conteudo, TPublicacao publicacao);
  void Publica(const QString &nome, const QByteArray &conteudo); // digest and signature good
  void Remove(const QString &nome) { m_arquivos.remove(nome); }
  // Number of GET requests for a path under /download/ ("x.zip", "x.zip.sha256").
  int Pedidos(const QString &nome) const { return m_pedidos.value(nome); }

  // Answers a GET under /download/; false for any other request.
  bool Atende(const QHttpServerRequest &request, QTcpSocket *socket);

private:
  QByteArray Assinatura(const TArquivo &arquivo) const;

  QHash<QString, TArquivo> m_arquivos;
  QHash<QString, int> m_pedidos;
  QByteArray m_chave;
};
