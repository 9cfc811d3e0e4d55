/*
 * Serves published installers from an in-memory table keyed by name. Atende strips a ".sha256" or
 * ".sig" suffix to find the file, then answers with its bytes, a digest line or a signature line.
 * Each answer is shaped by the file's TPublicacao, so tests can provoke each failure. A count per
 * requested path and the signing key are kept beside the table.
 */
#include "TDownloadsHost.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QTcpSocket>

#include "AssinaturaHost.h"

namespace {
// Content-Length is passed apart from the body, so a download can announce its full size and then
// send less.
QByteArray Cabecalho(int status, const QByteArray &razao, qint64 tamanho) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + razao +
         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         QByteArray::number(tamanho) + "\r\n\r\n";
}
} // namespace

// The key is tried by deriving its public half, so a non-Ed25519 PEM leaves the previous key in
// place.
bool TDownloadsHost::DefineChaveAssinatura(const QByteArray &pem) {
  if (AssinaturaHost::ChavePublica(pem).isEmpty())
    return false;
  m_chave = pem;
  return true;
}

void TDownloadsHost::Publica(const QString &nome, const QByteArray &conteudo,
                             TPublicacao publicacao) {
  // Publishing a name again replaces its content and settings.
  m_arquivos.insert(nome, TArquivo{conteudo, publicacao});
}

void TDownloadsHost::Publica(const QString &nome, const QByteArray &conteudo) {
  Publica(nome, conteudo, TPublicacao{});
}

QByteArray TDownloadsHost::Assinatura(const TArquivo &arquivo) const {
  using A = TAssinatura;
  QByteArray assinado = arquivo.conteudo;
  QByteArray chave = m_chave;
  switch (arquivo.publicacao.assinatura) {
  // A fresh key for every request, so the signature verifies only against a public key nobody was
  // given.
  case A::OutraChave:
    chave = AssinaturaHost::NovaChave();
    break;
  // One bit of the middle byte flips, e.g. byte 5 of a 10-byte file, so the signature is
  // well-formed but covers other bytes; an empty file is signed as "x".
  case A::OutroConteudo:
    if (assinado.isEmpty())
      assinado = "x";
    else
      assinado[assinado.size() / 2] = char(assinado[assinado.size() / 2] ^ 0x01);
    break;
  case A::Malformada:
    // A fixed text that is not Base64, sent whether or not a key would sign.
    return "n\xe3o \xe9 uma assinatura!\n";
  default:
    break;
  }
  QByteArray texto = AssinaturaHost::Assina(chave, assinado).toBase64();
  // Base64 of 64 bytes is 88 characters; the first 60 decode to only 45 bytes.
  if (arquivo.publicacao.assinatura == A::Cortada)
    texto.truncate(60);
  return texto + '\n';
}

bool TDownloadsHost::Atende(const QHttpServerRequest &request, QTcpSocket *socket) {
  const QString caminho = request.url().path();
  if (request.method() != QHttpServerRequest::Method::Get || !caminho.startsWith(kCaminho))
    return false;
  const QString nome = caminho.mid(kCaminho.size());
  // Counted before the lookup, under the full requested path, so requests answered 404 are counted
  // too.
  ++m_pedidos[nome];
  const QString sufixoResumo = QStringLiteral(".sha256"), sufixoAssinatura = QStringLiteral(".sig");
  const bool ehResumo = nome.endsWith(sufixoResumo);
  const bool ehAssinatura = nome.endsWith(sufixoAssinatura);
  const QString arquivo = ehResumo       ? nome.chopped(sufixoResumo.size())
                          : ehAssinatura ? nome.chopped(sufixoAssinatura.size())
                                         : nome;
  const auto it = m_arquivos.constFind(arquivo);
  // A digest or signature marked Ausente, or any signature while no key is set, gets the same 404
  // as an unknown file.
  const bool ausente =
      it == m_arquivos.cend() || (ehResumo && it->publicacao.resumo == TResumo::Ausente) ||
      (ehAssinatura && (m_chave.isEmpty() || it->publicacao.assinatura == TAssinatura::Ausente));
  if (ausente) {
    socket->write(Cabecalho(404, "Not Found", 9) + "Not Found");
    return true;
  }
  if (ehResumo) {
    QByteArray hash = QCryptographicHash::hash(it->conteudo, QCryptographicHash::Sha256).toHex();
    if (it->publicacao.resumo == TResumo::Errado)
      hash = QCryptographicHash::hash(it->conteudo + "x", QCryptographicHash::Sha256).toHex();
    // it.key() is the name without suffix, giving the "<hex>  <name>" line sha256sum writes.
    const QByteArray corpo = hash + "  " + it.key().toUtf8() + "\n";
    socket->write(Cabecalho(200, "OK", corpo.size()) + corpo);
    return true;
  }
  if (ehAssinatura) {
    const QByteArray corpo = Assinatura(*it);
    socket->write(Cabecalho(200, "OK", corpo.size()) + corpo);
    return true;
  }
  socket->write(Cabecalho(200, "OK", it->conteudo.size()));
  if (it->publicacao.cortado) {
    // Half of what was announced, then the connection goes.
    socket->write(it->conteudo.left(it->conteudo.size() / 2));
    // disconnectFromHost waits for the queued half to be written before closing.
    socket->disconnectFromHost();
    return true;
  }
  socket->write(it->conteudo);
  return true;
}
