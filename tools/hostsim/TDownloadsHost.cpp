#include "TDownloadsHost.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QTcpSocket>

namespace {
QByteArray Cabecalho(int status, const QByteArray &razao, qint64 tamanho) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + razao +
         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         QByteArray::number(tamanho) + "\r\n\r\n";
}
} // namespace

void TDownloadsHost::Publica(const QString &nome, const QByteArray &conteudo, TResumo resumo,
                             bool cortado) {
  m_arquivos.insert(nome, TArquivo{conteudo, resumo, cortado});
}

bool TDownloadsHost::Atende(const QHttpServerRequest &request, QTcpSocket *socket) {
  const QString caminho = request.url().path();
  if (request.method() != QHttpServerRequest::Method::Get || !caminho.startsWith(kCaminho))
    return false;
  const QString nome = caminho.mid(kCaminho.size());
  ++m_pedidos[nome];
  const QString sufixo = QStringLiteral(".sha256");
  const bool ehResumo = nome.endsWith(sufixo);
  const auto it = m_arquivos.constFind(ehResumo ? nome.chopped(sufixo.size()) : nome);
  if (it == m_arquivos.cend() || (ehResumo && it->resumo == TResumo::Ausente)) {
    socket->write(Cabecalho(404, "Not Found", 9) + "Not Found");
    return true;
  }
  if (ehResumo) {
    QByteArray hash = QCryptographicHash::hash(it->conteudo, QCryptographicHash::Sha256).toHex();
    if (it->resumo == TResumo::Errado)
      hash = QCryptographicHash::hash(it->conteudo + "x", QCryptographicHash::Sha256).toHex();
    const QByteArray corpo = hash + "  " + it.key().toUtf8() + "\n";
    socket->write(Cabecalho(200, "OK", corpo.size()) + corpo);
    return true;
  }
  socket->write(Cabecalho(200, "OK", it->conteudo.size()));
  if (it->cortado) {
    // Half of what was announced, then the connection goes.
    socket->write(it->conteudo.left(it->conteudo.size() / 2));
    socket->disconnectFromHost();
    return true;
  }
  socket->write(it->conteudo);
  return true;
}
