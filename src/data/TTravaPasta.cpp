/*
 * Locks the terminal folder for one process at a time with an exclusive, non-blocking flock on a
 * lock file inside it. The holder writes its PID into that file, so a refused process can name the
 * holder in its message. Trava releases any lock already held before taking a new one; Libera and
 * the destructor release it. The open descriptor stays in g_fd, and the latest failure text is
 * kept in g_erro.
 */
#include "data/TTravaPasta.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/ArquivoSeguro.h"

TTravaPasta::~TTravaPasta() {
  Libera();
}

bool TTravaPasta::Trava(const QString &pasta) {
  Libera();
  g_erro.clear();
  const QByteArray caminho = QFile::encodeName(QDir(pasta).filePath(kArquivo));
  // O_CLOEXEC: a program the terminal starts (an installer) does not inherit the folder.
  // O_NOFOLLOW: a link in the lock's place is refused, as for every file of the folder.
  const int fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    g_erro = QStringLiteral("Não foi possível abrir o arquivo de trava da pasta do terminal "
                            "(%1): %2.")
                 .arg(kArquivo, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  // When flock fails, up to 31 bytes are read to show the holder's PID. EWOULDBLOCK means another
  // holder has the lock; any other error is reported as is.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int erro = errno;
    char texto[32] = {};
    const ssize_t n = ::pread(fd, texto, sizeof texto - 1, 0);
    ::close(fd);
    const QString processo = QString::fromLatin1(texto, n > 0 ? int(n) : 0).trimmed();
    if (erro == EWOULDBLOCK)
      g_erro =
          QStringLiteral("A pasta do terminal já está em uso por outro programa%1. "
                         "Feche-o antes de continuar.")
              .arg(processo.isEmpty() ? QString() : QStringLiteral(" (processo %1)").arg(processo));
    else
      g_erro = QStringLiteral("Não foi possível travar a pasta do terminal: %1.")
                   .arg(QString::fromLocal8Bit(std::strerror(erro)));
    return false;
  }
  g_fd = fd;
  const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
  // Truncating first means a shorter PID leaves no digits from a longer one. A failed write is
  // ignored, because the lock is already held.
  if (::ftruncate(fd, 0) == 0)
    (void)::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
  // Runs only once the lock is held.
  ArquivoSeguro::RemoveTemporarios(pasta);
  return true;
}

// Does nothing when no lock is held, so the destructor after an explicit Libera does nothing more.
void TTravaPasta::Libera() {
  if (g_fd < 0)
    return;
  ::flock(g_fd, LOCK_UN);
  ::close(g_fd);
  g_fd = -1;
}
