#pragma once
// The settings of the sales software's interfaces, "PAGVIAINTEGRACAO.INI" in
// the terminal folder (group [Integracao]). Without the file, or with both
// interfaces off, the terminal behaves as if they did not exist.
#include <QByteArray>
#include <QString>

struct TConfigIntegracao {
  inline static const QString kNomeArquivo = QStringLiteral("PAGVIAINTEGRACAO.INI");

  quint16 portaHttp = 0;  // PORTA_HTTP on 127.0.0.1; 0: off
  QString pastaArquivos;  // PASTA_ARQUIVOS, made absolute; empty: off
  qint64 prazoMs = 10 * 60 * 1000; // PRAZO_CONFIRMACAO_MIN (minutes, fractions allowed)
  QByteArray token;       // TOKEN: the HTTP interface's secret

  bool Ativa() const { return portaHttp != 0 || !pastaArquivos.isEmpty(); }

  // Reads the file of the terminal folder. When an interface is on and the
  // file has no TOKEN, one is made (32 random bytes in hexadecimal) and
  // written into the file; the file is kept owner-only. False with the
  // reason in erro when the file cannot be read or the token not kept.
  static bool Carrega(const QString &pasta, TConfigIntegracao &cfg, QString *erro);
};
