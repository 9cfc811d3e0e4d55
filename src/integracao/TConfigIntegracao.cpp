/*
 * Reads the terminal folder's settings file through QSettings into a TConfigIntegracao and, when
 * an interface is on but no TOKEN is set, makes a random token and writes it into the file's bytes
 * with ComToken and ArquivoSeguro::Grava. The QSettings object is gone before the file is
 * rewritten.
 */
#include "integracao/TConfigIntegracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include "data/ArquivoSeguro.h"

namespace {

const QString kGrupo = QStringLiteral("Integracao");

// The file's lines with "TOKEN=<token>" placed in the group (the group made
// when missing); every other line stays as it was.
QByteArray ComToken(const QByteArray &antes, const QByteArray &token) {
  // A final newline leaves an empty last piece, dropped so no blank line is added;
  // "[Integracao]\r\nPORTA_HTTP=8080\r\n" gives two lines, and the token goes between them.
  QList<QByteArray> linhas = antes.split('\n');
  if (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
    linhas.removeLast();
  const QByteArray nova = "TOKEN=" + token + "\r";
  int grupo = -1;
  // Each match overwrites grupo, so with the header twice the token goes under the last one; the
  // compare ignores case and surrounding spaces.
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas[i].trimmed().compare("[" + kGrupo.toLatin1() + "]", Qt::CaseInsensitive) == 0)
      grupo = i;
  if (grupo < 0) {
    linhas << "[" + kGrupo.toLatin1() + "]\r" << nova;
  } else {
    linhas.insert(grupo + 1, nova);
  }
  QByteArray r;
  for (QByteArray l : linhas) {
    if (!l.endsWith('\r'))
      l += '\r';
    r += l + '\n';
  }
  return r;
}

} // namespace

bool TConfigIntegracao::Carrega(const QString &pasta, TConfigIntegracao &cfg, QString *erro) {
  cfg = TConfigIntegracao();
  const QString arquivo = pasta + QLatin1Char('/') + kNomeArquivo;
  if (!QFileInfo::exists(arquivo))
    return true;
  {
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
      *erro = QStringLiteral("%1 não pôde ser lido.").arg(kNomeArquivo);
      return false;
    }
    ini.beginGroup(kGrupo);
    // A value that is not a number reads as 0, which turns HTTP off.
    const int porta = ini.value(QStringLiteral("PORTA_HTTP")).toString().trimmed().toInt();
    if (porta < 0 || porta > 65535) {
      *erro = QStringLiteral("%1: PORTA_HTTP fora de 1 a 65535.").arg(kNomeArquivo);
      return false;
    }
    cfg.portaHttp = quint16(porta);
    // A relative folder is taken from the terminal folder: "../troca" under "/opt/pdv" becomes
    // "/opt/troca".
    const QString pastaArq = ini.value(QStringLiteral("PASTA_ARQUIVOS")).toString().trimmed();
    if (!pastaArq.isEmpty())
      cfg.pastaArquivos = QDir::cleanPath(QDir(pasta).absoluteFilePath(pastaArq));
    bool ok = false;
    const double minutos =
        ini.value(QStringLiteral("PRAZO_CONFIRMACAO_MIN")).toString().trimmed().toDouble(&ok);
    // Unparsed or non-positive keeps the ten-minute default; 0.5 gives 30000 ms, and 0.01 would
    // give 600, raised to the 1000 ms floor.
    if (ok && minutos > 0)
      cfg.prazoMs = qMax<qint64>(1000, qint64(minutos * 60000.0));
    cfg.token = ini.value(QStringLiteral("TOKEN")).toString().trimmed().toLatin1();
  }
  // the secret is the owner's alone, whoever created the file
  QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
  if (!cfg.Ativa() || !cfg.token.isEmpty())
    return true;
  // 8 words of 32 bits are 32 bytes, 64 hex characters.
  quint32 palavras[8];
  QRandomGenerator::system()->fillRange(palavras);
  const QByteArray token =
      QByteArray(reinterpret_cast<const char *>(palavras), sizeof palavras).toHex();
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    *erro = QStringLiteral("%1 não pôde ser lido.").arg(kNomeArquivo);
    return false;
  }
  const QByteArray antes = f.readAll();
  f.close();
  if (!ArquivoSeguro::Grava(arquivo, ComToken(antes, token))) {
    *erro = QStringLiteral("%1: o TOKEN não pôde ser gravado (%2).")
                .arg(kNomeArquivo, ArquivoSeguro::UltimoErro());
    return false;
  }
  // Set only after the file holds it.
  cfg.token = token;
  return true;
}
