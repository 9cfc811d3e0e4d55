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

} // namespace

namespace ArquivoSeguro {

void SincronizaPasta(const QString &pasta) {
  const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool Acrescenta(const QString &caminho, const QByteArray &dados) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = escreveTudo(fd, dados.constData(), dados.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool GravaNoLugar(const QString &caminho, const QByteArray &dados) {
  const QByteArray nome = QFile::encodeName(caminho);
  const bool novo = ::access(nome.constData(), F_OK) != 0;
  const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  bool ok = escreveTudo(fd, dados.constData(), dados.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && novo)
    SincronizaPasta(QFileInfo(caminho).absolutePath());
  return ok;
}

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
  SincronizaPasta(pasta);
  return true;
}

} // namespace ArquivoSeguro
