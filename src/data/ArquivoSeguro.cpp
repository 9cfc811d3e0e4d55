/*
 * Provides the file operations of the terminal folder: whole-file replacement through a temporary
 * file and rename, appends that roll back on failure, in-place writes with optional preallocation,
 * bounded reads that refuse links, folders and oversized files, and copying or moving a damaged
 * file aside under a fresh name. Every failing path goes through Falha, which stores a Portuguese
 * description in the thread-local g_ultimoErro for UltimoErro and yields false. The Simula
 * functions set process-wide variables that make Grava, Acrescenta, GravaNoLugar or Le fail for a
 * given file name, or cut Grava short after a byte count.
 */
#include "data/ArquivoSeguro.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// -1 means no simulated crash. A value of 0 or more makes Grava write that many bytes and then
// fail.
qint64 g_quedaAposBytes = -1;
QString g_falhaNome;
int g_falhaErro = 0;
QString g_falhaLeituraNome;
int g_falhaLeituraErro = 0;
// Thread-local, so UltimoErro returns the error of the calling thread's last failure.
thread_local QString g_ultimoErro;

// Always returns false, so callers can write return Falha(e) directly.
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
  case ELOOP:
    g_ultimoErro = QStringLiteral("é um link; o terminal só usa arquivos comuns na sua pasta");
    break;
  default:
    g_ultimoErro = QString::fromLocal8Bit(std::strerror(erro));
  }
  return false;
}

// The injected failure for this file, 0 when none.
int FalhaSimulada(const QString &caminho) {
  // Matches on the file name alone, in any folder.
  if (g_falhaNome.isEmpty() || QFileInfo(caminho).fileName() != g_falhaNome)
    return 0;
  return g_falhaErro;
}

// A link in the file's place is refused (ELOOP) for writing as for reading.
bool EhLink(const QString &caminho) {
  // lstat does not follow links, so a link is seen as a link rather than as its target.
  struct stat st {};
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Loops over short writes and retries when a signal interrupts a write.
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
  const int fd =
      ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return Falha(errno);
  struct stat st {};
  // The size before writing, so a failed append can be cut back. When fstat fails the value is -1
  // and no cut happens.
  const off_t antes = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  bool ok = escreveTudo(fd, dados.constData(), dados.size()) && ::fsync(fd) == 0;
  // errno is captured before ftruncate, fsync and close can overwrite it.
  int erro = ok ? 0 : errno;
  // A write cut short by a full disk leaves no partial record behind.
  if (!ok && antes >= 0 && ::ftruncate(fd, antes) == 0)
    ::fsync(fd);
  // A close error counts only when everything before it succeeded, so the first error is the one
  // reported.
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
  // Checked before open creates the file, so that only a new name leads to a folder fsync.
  const bool novo = ::access(nome.constData(), F_OK) != 0;
  const int fd =
      ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return Falha(errno);
  bool ok = escreveTudo(fd, dados.constData(), dados.size());
  if (ok && reserva > dados.size()) {
    // Blocks kept beyond the end: a later append up to reserva needs no
    // free space. A filesystem that cannot keep them is taken as it is.
    const int r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, reserva);
    // Only a lack of space counts as failure; other errors, such as a filesystem without
    // fallocate, are accepted.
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

void SimulaFalhaLeitura(const QString &nomeArquivo, int erro) {
  g_falhaLeituraNome = nomeArquivo;
  g_falhaLeituraErro = erro;
}

TLeitura Le(const QString &caminho, qint64 limite, QByteArray &dados) {
  dados.clear();
  const QByteArray nome = QFile::encodeName(caminho);
  struct stat st {};
  if (::lstat(nome.constData(), &st) != 0) {
    if (errno == ENOENT)
      return TLeitura::Ausente;
    Falha(errno);
    return TLeitura::Ilegivel;
  }
  const auto ilegivel = [](const QString &motivo) {
    g_ultimoErro = motivo;
    return TLeitura::Ilegivel;
  };
  if (S_ISLNK(st.st_mode)) {
    Falha(ELOOP);
    return TLeitura::Ilegivel;
  }
  if (S_ISDIR(st.st_mode))
    return ilegivel(QStringLiteral("há uma pasta no lugar do arquivo"));
  if (!S_ISREG(st.st_mode))
    return ilegivel(QStringLiteral("não é um arquivo comum"));
  // The simulated read failure applies only after the type checks, so links and folders are still
  // reported as such.
  if (!g_falhaLeituraNome.isEmpty() && QFileInfo(caminho).fileName() == g_falhaLeituraNome) {
    Falha(g_falhaLeituraErro);
    return TLeitura::Ilegivel;
  }
  const auto grande = [&] {
    return ilegivel(QStringLiteral("maior que %1 MB: não é um arquivo do terminal")
                        .arg(limite / (1024 * 1024)));
  };
  if (st.st_size > limite)
    return grande();
  const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    Falha(errno);
    return TLeitura::Ilegivel;
  }
  // read up to one byte past the bound: a file that grew meanwhile is refused too
  dados.resize(qsizetype(st.st_size));
  qint64 lidos = 0;
  char mais[4096];
  for (;;) {
    char *destino = lidos < dados.size() ? dados.data() + lidos : mais;
    const size_t quanto = lidos < dados.size() ? size_t(dados.size() - lidos) : sizeof mais;
    const ssize_t n = ::read(fd, destino, quanto);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int erro = errno;
      ::close(fd);
      dados.clear();
      Falha(erro);
      return TLeitura::Ilegivel;
    }
    if (n == 0)
      break;
    if (destino == mais)
      dados.append(mais, n);
    lidos += n;
    if (lidos > limite) {
      ::close(fd);
      dados.clear();
      return grande();
    }
  }
  ::close(fd);
  // Drops the tail when the file shrank between lstat and reading.
  dados.truncate(qsizetype(lidos));
  return TLeitura::Lido;
}

QString TextoIlegivel(const QString &nome, const QString &motivo) {
  return QStringLiteral("O arquivo %1 não pôde ser lido (%2).").arg(nome, motivo);
}

namespace {

// "<name>.danificado-<yyyyMMdd-HHmmss>", with "-2", "-3"... when taken: cria
// makes the name (false with errno EEXIST when it is taken, so the next is
// tried; never over another file).
QString NomeAoLado(const QString &caminho, const std::function<bool(const QByteArray &)> &cria) {
  // The timestamp has one-second resolution, so two files moved aside in the same second get "-2",
  // "-3" and so on.
  const QString base = caminho + QStringLiteral(".danificado-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString destino = base;
  // Tries the base name, then -2 up to -998: 998 names in all.
  for (int n = 2; n < 1000; ++n) {
    if (cria(QFile::encodeName(destino))) {
      SincronizaPasta(QFileInfo(caminho).absolutePath());
      return destino;
    }
    if (errno != EEXIST)
      break;
    destino = base + QLatin1Char('-') + QString::number(n);
  }
  // errno here is from the last failed attempt, which is EEXIST when every name was taken.
  Falha(errno);
  return QString();
}

} // namespace

QString CopiaParaOLado(const QString &caminho) {
  QByteArray dados;
  if (Le(caminho, kLimiteDiario, dados) != TLeitura::Lido)
    return QString();
  return NomeAoLado(caminho, [&](const QByteArray &nome) {
    // O_EXCL refuses an existing name with EEXIST, so NomeAoLado moves on to the next name.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
      return false;
    const bool ok = escreveTudo(fd, dados.constData(), dados.size()) && ::fsync(fd) == 0;
    // Saved before close and unlink can change errno, so that NomeAoLado sees the write's error.
    const int erro = errno;
    ::close(fd);
    if (!ok) {
      ::unlink(nome.constData());
      errno = erro;
    }
    return ok;
  });
}

QString MoveParaOLado(const QString &caminho) {
  // link(2) never replaces: the file keeps its bytes under the new name
  const QByteArray de = QFile::encodeName(caminho);
  const QString destino = NomeAoLado(caminho, [&](const QByteArray &nome) {
    return ::link(de.constData(), nome.constData()) == 0;
  });
  if (!destino.isEmpty()) {
    ::unlink(de.constData());
    SincronizaPasta(QFileInfo(caminho).absolutePath());
  }
  return destino;
}

bool Grava(const QString &caminho, const QByteArray &dados) {
  if (const int e = FalhaSimulada(caminho))
    return Falha(e);
  if (EhLink(caminho))
    return Falha(ELOOP);
  const QFileInfo info(caminho);
  const QString pasta = info.absolutePath();
  // The temporary file is in the same folder, so the rename stays on one filesystem and replaces
  // the file in one step. Its dotted name is the form RemoveTemporarios matches.
  QByteArray modelo = QFile::encodeName(pasta + QLatin1Char('/') + QLatin1Char('.') +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(modelo.data()); // created 0600
  if (fd < 0)
    return Falha(errno);
  const QByteArray temp = modelo;

  // The partial temporary file stays behind, as after a real crash, until RemoveTemporarios
  // removes it.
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
  // Renamed only after fsync, so the file's name never points at data that has not reached the
  // disk.
  if (ok &&
      ::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
    ok = false;
    erro = errno;
  }
  if (!ok) {
    ::unlink(temp.constData());
    return Falha(erro);
  }
  // Makes the rename itself durable.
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
  // QDir::Hidden is needed because the temporary names begin with '.'.
  const QStringList nomes =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &nome : nomes)
    if (forma.match(nome).hasMatch() && QFile::remove(dir.filePath(nome)))
      ++removidos;
  // The folder is fsynced only when something was removed, so the removals are durable.
  if (removidos > 0)
    SincronizaPasta(pasta);
  return removidos;
}

} // namespace ArquivoSeguro
