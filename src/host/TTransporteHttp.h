#pragma once
// One HTTP/1.1 POST on a connection of its own, waited for in a nested event
// loop (the screen stays live; operator input is held back). Every request
// is sent exactly once: nothing here resends a request whose connection
// dropped, because for a financial request the host may already have acted.
#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class TTransporteHttp {
public:
  struct TResposta {
    int status = 0;
    QByteArray tipo; // Content-Type
    QByteArray corpo;
  };

  // Posts corpo to url (http or https) and reads the whole answer. prazoMs is
  // the connect time-out, the send time-out and the receive time-out: the
  // attempt fails when no progress (connection, bytes sent, bytes received)
  // comes for that long; and the whole attempt never lasts more than three
  // times prazoMs, so a host dripping its answer cannot hold the terminal.
  // False with erro when nothing usable came back in time, when the answer's
  // body passes maximo bytes, or on any connection or TLS failure (the
  // host's certificate is always verified against ssl's authorities). erro
  // says why in plain Portuguese ("conexão recusada", "tempo esgotado",
  // "certificado expirado", "versão de TLS recusada", ...), for the
  // technician; it never holds anything of the request.
  static bool Posta(const QUrl &url, const QByteArray &tipo, const QByteArray &corpo, int prazoMs,
                    qint64 maximo, const QSslConfiguration &ssl, TResposta &resposta,
                    QString *erro = nullptr);

  // Where the reading of a chunked body stopped.
  struct TLeitura {
    qsizetype inicio = -1; // the body's first byte
    qsizetype proximo = 0; // the next chunk-size line
    QByteArray corpo;      // the chunks read so far
  };

  // Reads an answer from the bytes received so far: 1 complete, 0 more
  // needed, -1 malformed or past maximo. fechado: the peer has closed the
  // connection. Sizes and lengths are checked without overflow, and the bytes
  // held for a chunked body may not pass twice maximo. leitura, when given
  // and passed again with the same bytes and more, lets each call read only
  // what arrived since the last.
  static int Analisa(const QByteArray &dados, bool fechado, qint64 maximo, TResposta &resposta,
                     TLeitura *leitura = nullptr);
};
