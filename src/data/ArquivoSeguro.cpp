#include "data/ArquivoSeguro.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
qint64 g_quedaAposBytes = -1;

bool escreveTudo(int fd, const char *p, qint64 n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, static_cast<size_t>(n));
    if (w < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

void sincronizaPasta(const QString &pasta) {
  const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
} // namespace

namespace ArquivoSeguro {

void SimulaQuedaAposBytes(qint64 bytes) { g_quedaAposBytes = bytes; }

bool Grava(const QString &caminho, const QByteArray &dados) {
  const QFileInfo info(caminho);
  const QString pasta = info.absolutePath();
  QByteArray modelo = QFile::encodeName(pasta + QLatin1Char('/') + QLatin1Char('.') +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(modelo.data()); // created 0600
  if (fd < 0)
    return false;
  const QByteArray temp = modelo;

  if (g_quedaAposBytes >= 0) {
    // As a crash would: part of the data in the temporary file, no rename.
    escreveTudo(fd, dados.constData(), qMin<qint64>(g_quedaAposBytes, dados.size()));
    ::close(fd);
    return false;
  }

  bool ok = escreveTudo(fd, dados.constData(), dados.size());
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok)
    ok = ::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  sincronizaPasta(pasta);
  return true;
}

} // namespace ArquivoSeguro
