/*
 * Sends one HTTP POST on a new TCP or TLS socket and reads the answer as it arrives. Posta writes
 * the request text and connects socket and timer signals to a nested event loop. Each time bytes
 * arrive it appends them to one buffer and passes the whole buffer to Analisa. Analisa finds the
 * end of the headers, skips interim 1xx answers, and takes the body by chunked encoding, by
 * Content-Length or by connection close. Pedacos reads chunked bodies and saves its place in a
 * TLeitura, so the next call starts at the next chunk-size line. MotivoFalha turns failures into
 * Portuguese reasons; for TLS it uses certificate errors first and falls back to
 * MotivoNegociacao's matching of the error text.
 */
#include "host/TTransporteHttp.h"

#include <QEventLoop>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// Everything before the body, interim answers included.
constexpr int kTamanhoMaximoCabecalho = 64 * 1024;
// A chunk-size line, and the trailer lines after the last chunk.
constexpr int kTamanhoMaximoLinha = 1024;

// Decimal or hexadecimal digits as a number no greater than limite; false when
// the text is not one or passes limite. Checked digit by digit, so no size a
// peer writes can overflow.
bool Numero(QByteArrayView texto, int base, qint64 limite, qint64 &valor) {
  valor = 0;
  // An empty field is not a number, so an empty chunk-size or Content-Length value counts as
  // malformed.
  if (texto.isEmpty())
    return false;
  for (const char c : texto) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0)
      return false;
    // valor*base+d stays within limite exactly when valor <= (limite-d)/base. Example with limite
    // 999 and base 10: valor 99 with d 9 gives 990/10 = 99, which passes and makes 999. valor 100
    // with d 0 gives 999/10 = 99, and 100 > 99 rejects it.
    if (valor > (limite - d) / base)
      return false;
    valor = valor * base + d;
  }
  return true;
}

// Chunked body from pos: 1 with the whole body in corpo, 0 incomplete, -1
// malformed or past maximo. With l, reading goes on from where the last call
// stopped, so a body arriving in many pieces is read once.
int Pedacos(const QByteArray &dados, qsizetype inicio, qint64 maximo, QByteArray &corpo,
            TTransporteHttp::TLeitura *l) {
  TTransporteHttp::TLeitura local;
  // The saved state is dropped and reading restarts at inicio in three cases: no TLeitura was
  // passed, the TLeitura belongs to another body start, or its position lies outside the current
  // bytes. Without a TLeitura, local is scratch space for this call only.
  if (!l || l->inicio != inicio || l->proximo < inicio || l->proximo > dados.size()) {
    l = l ? l : &local;
    l->inicio = inicio;
    l->proximo = inicio;
    l->corpo.clear();
  }
  for (;;) {
    const qsizetype pos = l->proximo;
    const qsizetype fimlinha = dados.indexOf("\r\n", pos);
    // With no CRLF yet, the answer is incomplete until more than kTamanhoMaximoLinha bytes wait
    // without one. A line that was found but is longer than the cap is malformed.
    if (fimlinha < 0 || fimlinha - pos > kTamanhoMaximoLinha)
      return fimlinha >= 0 || dados.size() - pos > kTamanhoMaximoLinha ? -1 : 0;
    // chunk-size [; extensions]
    QByteArrayView linha = QByteArrayView(dados).sliced(pos, fimlinha - pos);
    const qsizetype extensao = linha.indexOf(';');
    if (extensao >= 0)
      linha = linha.first(extensao);
    qint64 tamanho = 0;
    // The limit is what is left of maximo after the chunks already read.
    if (!Numero(linha.trimmed(), 16, maximo - l->corpo.size(), tamanho))
      return -1;
    const qsizetype dadospos = fimlinha + 2;
    // "0\r\n\r\n" ends here: dadospos points at the final "\r\n". Otherwise trailer lines must end
    // in a blank line.
    if (tamanho == 0) {
      // the last chunk, then trailer lines up to an empty one
      if (dados.size() - dadospos < 2)
        return 0;
      if (!QByteArrayView(dados).sliced(dadospos).startsWith("\r\n") &&
          dados.indexOf("\r\n\r\n", dadospos) < 0)
        return dados.size() - dadospos > kTamanhoMaximoLinha ? -1 : 0;
      corpo = l->corpo;
      return 1;
    }
    // Waits until the chunk data and its closing CRLF have both arrived.
    if (dados.size() - dadospos < tamanho + 2)
      return 0;
    // The two bytes after the declared size must be CRLF; anything else means the size line was
    // wrong.
    if (dados[dadospos + tamanho] != '\r' || dados[dadospos + tamanho + 1] != '\n')
      return -1;
    l->corpo.append(dados.constData() + dadospos, tamanho);
    // proximo moves past this chunk, so a later call with more bytes resumes here instead of
    // reading earlier chunks again.
    l->proximo = dadospos + tamanho + 2;
  }
}

// A certificate the link refused, in the words a technician reads.
QString MotivoCertificado(QSslError::SslError e) {
  // Several Qt errors share one phrase; errors not listed get the general refusal text.
  switch (e) {
  case QSslError::CertificateExpired:
    return QStringLiteral("certificado expirado");
  case QSslError::CertificateNotYetValid:
    return QStringLiteral("certificado ainda não válido");
  case QSslError::SelfSignedCertificate:
  case QSslError::SelfSignedCertificateInChain:
    return QStringLiteral("certificado autoassinado");
  case QSslError::UnableToGetIssuerCertificate:
  case QSslError::UnableToGetLocalIssuerCertificate:
  case QSslError::UnableToVerifyFirstCertificate:
  case QSslError::CertificateUntrusted:
    return QStringLiteral("autoridade desconhecida");
  case QSslError::HostNameMismatch:
    return QStringLiteral("nome do host não confere");
  case QSslError::CertificateRevoked:
    return QStringLiteral("certificado revogado");
  case QSslError::NoPeerCertificate:
    return QStringLiteral("o host não apresentou certificado");
  case QSslError::CertificateSignatureFailed:
  case QSslError::UnableToDecryptCertificateSignature:
  case QSslError::UnableToDecodeIssuerPublicKey:
    return QStringLiteral("assinatura do certificado inválida");
  case QSslError::InvalidPurpose:
  case QSslError::CertificateRejected:
    return QStringLiteral("certificado não serve para este uso");
  default:
    return QStringLiteral("certificado do host recusado");
  }
}

// A TLS failure without a certificate error: the TLS library's own text
// (its alert names) says what the peer refused.
QString MotivoNegociacao(const QString &texto) {
  static const struct {
    const char *trecho;
    const char *motivo;
  } tabela[] = {
      {"certificate required", "certificado do terminal exigido"},
      {"protocol version", "versão de TLS recusada"},
      {"unsupported protocol", "versão de TLS recusada"},
      {"no protocols available", "versão de TLS recusada"},
      {"version too low", "versão de TLS recusada"},
      {"wrong version number", "o endereço não atende em TLS"},
      {"packet length too long", "o endereço não atende em TLS"},
      {"http request", "o endereço não atende em TLS"},
      {"bad certificate", "certificado do terminal recusado"},
      {"unknown ca", "certificado do terminal recusado"},
      {"certificate unknown", "certificado do terminal recusado"},
      {"certificate expired", "certificado do terminal recusado"},
      {"handshake failure", "negociação TLS recusada pelo host"},
  };
  // Matching ignores case because the text is lowercased. The first table entry found wins, so
  // table order decides when the text holds several phrases.
  const QString t = texto.toLower();
  for (const auto &l : tabela)
    if (t.contains(QLatin1String(l.trecho)))
      return QString::fromUtf8(l.motivo);
  return QStringLiteral("falha na negociação TLS");
}

// Why the connection failed, in plain Portuguese; nothing of the request in it.
QString MotivoFalha(QTcpSocket &socket, QAbstractSocket::SocketError e) {
  switch (e) {
  case QAbstractSocket::ConnectionRefusedError:
    return QStringLiteral("conexão recusada");
  case QAbstractSocket::HostNotFoundError:
    return QStringLiteral("host não encontrado");
  case QAbstractSocket::SocketTimeoutError:
    return QStringLiteral("tempo esgotado");
  case QAbstractSocket::NetworkError:
    return QStringLiteral("falha de rede");
  case QAbstractSocket::SocketAccessError:
    return QStringLiteral("acesso à rede negado");
  case QAbstractSocket::SslHandshakeFailedError:
  case QAbstractSocket::SslInternalError:
  case QAbstractSocket::SslInvalidUserDataError: {
    QStringList motivos;
    // For a plain QTcpSocket, qobject_cast yields null and only the text fallback is used.
    if (auto *ssl = qobject_cast<QSslSocket *>(&socket))
      for (const QSslError &erro : ssl->sslHandshakeErrors()) {
        const QString m = MotivoCertificado(erro.error());
        // Duplicates are dropped. SelfSignedCertificate and SelfSignedCertificateInChain together
        // give a single "certificado autoassinado".
        if (!motivos.contains(m))
          motivos << m;
      }
    return motivos.isEmpty() ? MotivoNegociacao(socket.errorString()) : motivos.join(", ");
  }
  default:
    return QStringLiteral("falha de conexão (%1)").arg(socket.errorString());
  }
}

} // namespace

int TTransporteHttp::Analisa(const QByteArray &dados, bool fechado, qint64 maximo,
                             TResposta &resposta, TLeitura *leitura) {
  qsizetype inicio = 0;
  for (;;) {
    // The search starts at inicio, so after a 1xx answer the next header block is looked for after
    // it.
    const qsizetype fimcab = dados.indexOf("\r\n\r\n", inicio);
    if (fimcab < 0)
      return dados.size() > kTamanhoMaximoCabecalho || fechado ? -1 : 0;
    // fimcab counts from the start of the buffer, so interim answers count toward the 64 KiB
    // header cap.
    if (fimcab + 4 > kTamanhoMaximoCabecalho)
      return -1;
    // The split is on '\n' only; the trimmed calls below remove the '\r' left at the end of each
    // line.
    const QList<QByteArray> linhas = dados.mid(inicio, fimcab - inicio).split('\n');
    const QList<QByteArray> estado = linhas.first().trimmed().split(' ');
    // Only the protocol and the code are required; a reason phrase is optional.
    if (estado.size() < 2 || !estado[0].startsWith("HTTP/1."))
      return -1;
    qint64 status = 0;
    if (!Numero(estado[1], 10, 999, status))
      return -1;
    resposta.status = int(status);
    qint64 tamanho = -1;
    bool pedacos = false;
    // tipo is cleared for each header block, so a Content-Type sent in a 1xx answer does not carry
    // over.
    resposta.tipo.clear();
    for (qsizetype i = 1; i < linhas.size(); ++i) {
      const qsizetype dp = linhas[i].indexOf(':');
      if (dp < 0)
        continue;
      const QByteArray nome = linhas[i].left(dp).trimmed().toLower();
      const QByteArray valor = linhas[i].mid(dp + 1).trimmed();
      if (nome == "content-type") {
        resposta.tipo = valor;
      } else if (nome == "content-length") {
        // Past the cap is as bad as unreadable; two different lengths, too.
        qint64 n = 0;
        if (!Numero(valor, 10, maximo, n) || (tamanho >= 0 && n != tamanho))
          return -1;
        tamanho = n;
      } else if (nome == "transfer-encoding") {
        // The last Transfer-Encoding header decides. Chunked encoding is checked before
        // Content-Length, so it wins when both are given.
        pedacos = valor.toLower().contains("chunked");
      }
    }
    inicio = fimcab + 4;
    // An interim answer (100 Continue) precedes the real one.
    if (resposta.status >= 100 && resposta.status < 200)
      continue;
    if (pedacos) {
      // The chunks' own lines may not make the bytes held pass twice the cap.
      if (dados.size() - inicio > 2 * maximo + kTamanhoMaximoLinha)
        return -1;
      const int r = Pedacos(dados, inicio, maximo, resposta.corpo, leitura);
      // A chunked body still incomplete when the peer has closed is malformed.
      return r == 0 && fechado ? -1 : r;
    }
    if (tamanho >= 0) {
      // Bytes past the declared length are ignored; corpo holds exactly tamanho bytes.
      if (dados.size() - inicio >= tamanho) {
        resposta.corpo = dados.mid(inicio, tamanho);
        return 1;
      }
      return fechado ? -1 : 0;
    }
    // No length given: the answer ends when the host closes.
    if (dados.size() - inicio > maximo)
      return -1;
    if (!fechado)
      return 0;
    resposta.corpo = dados.mid(inicio);
    return 1;
  }
}

bool TTransporteHttp::Posta(const QUrl &url, const QByteArray &tipo, const QByteArray &corpo,
                            int prazoMs, qint64 maximo, const QSslConfiguration &ssl,
                            TResposta &resposta, QString *erro) {
  const auto falha = [&](const QString &texto) {
    if (erro)
      *erro = texto;
    return false;
  };
  const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  if (!https && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
    return falha(QStringLiteral("esquema não suportado"));
  if (url.host().isEmpty())
    return falha(QStringLiteral("endereço sem host"));
  // The port defaults to 443 for https and 80 for http when the URL gives none.
  const quint16 porta = quint16(url.port(https ? 443 : 80));

  std::unique_ptr<QTcpSocket> socket;
  if (https) {
    auto *s = new QSslSocket;
    s->setSslConfiguration(ssl);
    s->setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.reset(s);
  } else {
    socket.reset(new QTcpSocket);
  }
  // The fully encoded form percent-encodes non-ASCII characters, so the Latin-1 conversion keeps
  // every byte.
  QByteArray caminho = url.path(QUrl::FullyEncoded).toLatin1();
  if (caminho.isEmpty())
    caminho = "/";
  if (url.hasQuery())
    caminho += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  // An IPv6 literal goes in brackets in the Host header.
  if (host.contains(':'))
    host = '[' + host + ']';
  // Connection: close makes the peer end the connection after its answer, and the no-length case
  // of Analisa relies on that close.
  const QByteArray pedido = "POST " + caminho + " HTTP/1.1\r\nHost: " + host + ':' +
                            QByteArray::number(porta) + "\r\nContent-Type: " + tipo +
                            "\r\nContent-Length: " + QByteArray::number(corpo.size()) +
                            "\r\nConnection: close\r\n\r\n" + corpo;

  QEventLoop laco;
  // prazo: no progress for prazoMs; limite: the whole attempt.
  QTimer prazo, limite;
  prazo.setSingleShot(true);
  limite.setSingleShot(true);
  limite.setTimerType(Qt::PreciseTimer);
  // The cap is needed because QTimer::start takes an int. Example: prazoMs 30000 gives a 90000 ms
  // limit.
  const qint64 limiteMs = qMin<qint64>(3 * qint64(prazoMs), std::numeric_limits<int>::max());
  bool terminou = false;
  int estado = 0; // of Analisa
  QString problema;
  QByteArray recebido;
  // leitura lives across calls of le, so parsing of a chunked body picks up where it stopped.
  TLeitura leitura;
  const auto termina = [&] {
    // Handlers can still fire after quit; terminou makes them return without doing anything.
    terminou = true;
    laco.quit();
  };
  const auto le = [&](bool fechado) {
    if (terminou)
      return;
    const QByteArray chegou = socket->readAll();
    // Only bytes that actually arrived restart the no-progress timer.
    if (!chegou.isEmpty())
      prazo.start(prazoMs);
    recebido += chegou;
    if (fechado && recebido.isEmpty()) {
      problema = QStringLiteral("conexão encerrada pelo host sem resposta");
      return termina();
    }
    // The whole buffer is analysed again on each arrival; leitura spares re-reading chunks already
    // taken.
    estado = Analisa(recebido, fechado, maximo, resposta, &leitura);
    if (estado != 0)
      termina();
  };
  const auto esgotado = [&] {
    if (terminou)
      return;
    problema = QStringLiteral("tempo esgotado");
    termina();
  };
  QObject::connect(&prazo, &QTimer::timeout, &laco, esgotado);
  QObject::connect(&limite, &QTimer::timeout, &laco, esgotado);
  QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &laco,
                   [&](qint64) { prazo.start(prazoMs); });
  if (https)
    QObject::connect(socket.get(), &QTcpSocket::connected, &laco, [&] { prazo.start(prazoMs); });
  // For TLS, the request is written only after encrypted fires, that is, once the handshake is
  // done; connected above only marks progress.
  if (https)
    QObject::connect(static_cast<QSslSocket *>(socket.get()), &QSslSocket::encrypted, &laco, [&] {
      prazo.start(prazoMs);
      socket->write(pedido);
    });
  else
    QObject::connect(socket.get(), &QTcpSocket::connected, &laco, [&] {
      prazo.start(prazoMs);
      socket->write(pedido);
    });
  QObject::connect(socket.get(), &QTcpSocket::readyRead, &laco, [&] { le(false); });
  QObject::connect(socket.get(), &QTcpSocket::disconnected, &laco, [&] { le(true); });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &laco,
                   [&](QAbstractSocket::SocketError e) {
                     if (terminou)
                       return;
                     // A remote close is treated as the end of the answer, because a body without
                     // a length ends exactly so.
                     if (e == QAbstractSocket::RemoteHostClosedError)
                       return le(true);
                     problema = MotivoFalha(*socket, e);
                     termina();
                   });

  prazo.start(prazoMs);
  limite.start(int(limiteMs));
  if (https)
    static_cast<QSslSocket *>(socket.get())->connectToHostEncrypted(url.host(), porta);
  else
    socket->connectToHost(url.host(), porta);
  // If a handler already finished during the connect call, the loop is skipped: quit before exec
  // would not stop it.
  if (!terminou)
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  prazo.stop();
  limite.stop();
  // All signals are disconnected first, so anything abort emits cannot reach handlers that refer
  // to this function's locals.
  socket->disconnect();
  socket->abort();

  // A connection or timeout reason takes precedence over the parse state.
  if (!problema.isEmpty())
    return falha(problema);
  // Any state other than 1 here is reported as an unreadable or oversized answer.
  if (estado != 1)
    return falha(QStringLiteral("resposta HTTP ilegível ou grande demais"));
  return true;
}
