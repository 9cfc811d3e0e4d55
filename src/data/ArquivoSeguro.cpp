#include "data/ArquivoSeguro.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
qint64 g_quedaAposBytes = -1;
QString g_falhaNome;
int g_falhaErro = 0;
thread_local QString g_ultimoErro;

bool Falha(int erro) {
  switch (erro) {
  case ENOSPC:
  case EDQUOT:
    g_ultimoErro = QStringLiteral("disco cheio");
    break;
  case EROFS:
    g_ultimoErro = QStringLiteral("disco ou pasta somente para leitura");
    break;
  case EACCES:
  case EPERM:
    g_ultimoErro = QStringLiteral("sem permissão de escrita na pasta do terminal");
    break;
  case EIO:
    g_ultimoErro = QStringLiteral("erro de leitura ou gravação no disco");
    break;
  default:
    g_ultimoErro = QString::fromLocal8Bit(std::strerror(erro));
  }
  return false;
}

// The injected failure for this file, 0 when none.
int FalhaSimulada(const QString &caminho) {
  if (g_falhaNome.isEmpty() || QFileInfo(caminho).fileName() != g_falhaNome)
    return 0;
  return g_falhaErro;
}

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

QString UltimoErro() {
  return g_ultimoErro;
}

void SincronizaPasta(const QString &pasta) {
  const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool Acrescenta(const QString &caminho, const QByteArray &dados) {
  if (const int e = FalhaSimulada(caminho))
    return Falha(e);
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0)
    return Falha(errno);
  struct stat st {};
  const off_t antes = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  bool ok = escreveTudo(fd, dados.constData(), dados.size()) && ::fsync(fd) == 0;
  int erro = ok ? 0 : errno;
  // A write cut short by a full disk leaves no partial record behind.
  if (!ok && antes >= 0 && ::ftruncate(fd, antes) == 0)
    ::fsync(fd);
  if (::close(fd) != 0 && ok) {
    ok = false;
    erro = errno;
  }
  return ok || Falha(erro);
}

bool GravaNoLugar(const QString &caminho, const QByteArray &dados, qint64 reserva) {
  if (const int e = FalhaSimulada(caminho))
    return Falha(e);
  const QByteArray nome = QFile::encodeName(caminho);
  const bool novo = ::access(nome.constData(), F_OK) != 0;
  const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return Falha(errno);
  bool ok = escreveTudo(fd, dados.constData(), dados.size());
  if (ok && reserva > dados.size()) {
    // Blocks kept beyond the end: a later append up to reserva needs no
    // free space. A filesystem that cannot keep them is taken as it is.
    const int r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, reserva);
    ok = r == 0 || (errno != ENOSPC && errno != EDQUOT);
  }
  ok = ok && ::fsync(fd) == 0;
  int erro = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    erro = errno;
  }
  if (!ok)
    return Falha(erro);
  if (novo)
    SincronizaPasta(QFileInfo(caminho).absolutePath());
  return true;
}

void SimulaQuedaAposBytes(qint64 bytes) {
  g_quedaAposBytes = bytes;
}

void SimulaFalha(const QString &nomeArquivo, int erro) {
  g_falhaNome = nomeArquivo;
  g_falhaErro = erro;
}

bool Grava(const QString &caminho, const QByteArray &dados) {
  if (const int e = FalhaSimulada(caminho))
    return Falha(e);
  const QFileInfo info(caminho);
  const QString pasta = info.absolutePath();
  QByteArray modelo = QFile::encodeName(pasta + QLatin1Char('/') + QLatin1Char('.') +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(modelo.data()); // created 0600
  if (fd < 0)
    return Falha(errno);
  const QByteArray temp = modelo;

  if (g_quedaAposBytes >= 0) {
    // As a crash would: part of the data in the temporary file, no rename.
    escreveTudo(fd, dados.constData(), qMin<qint64>(g_quedaAposBytes, dados.size()));
    ::close(fd);
    return Falha(EIO);
  }

  bool ok = escreveTudo(fd, dados.constData(), dados.size());
  ok = ok && ::fsync(fd) == 0;
  int erro = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    erro = errno;
  }
  if (ok &&
      ::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
    ok = false;
    erro = errno;
  }
  if (!ok) {
    ::unlink(temp.constData());
    return Falha(erro);
  }
  SincronizaPasta(pasta);
  return true;
}

int RemoveTemporarios(const QString &pasta) {
  // The form mkstemp gives the temporary files of Grava: "." + the file's
  // name + "." + six characters. Only the terminal's own files are matched
  // (their names begin with PAGVIA, or are the brand bitmap's), so nothing
  // else that shares the folder of the program is touched.
  static const QRegularExpression forma(
      QStringLiteral("^\\.(PAGVIA[^/]*|[^/]*_IMAGEM\\.BMP)\\.[A-Za-z0-9]{6}$"),
      QRegularExpression::CaseInsensitiveOption);
  int removidos = 0;
  const QDir dir(pasta);
  const QStringList nomes =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &nome : nomes)
    if (forma.match(nome).hasMatch() && QFile::remove(dir.filePath(nome)))
      ++removidos;
  if (removidos > 0)
    SincronizaPasta(pasta);
  return removidos;
}

} // namespace ArquivoSeguro
