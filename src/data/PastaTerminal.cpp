#include "data/PastaTerminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace PastaTerminal {

namespace {

QString TextoErrno(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

} // namespace

QCommandLineOption Opcao() {
  return QCommandLineOption(
      QStringLiteral("pasta"),
      QStringLiteral("Pasta do terminal (configuração, diário, trava). Sem ela: a variável %1, "
                     "ou a pasta do programa. Criada, só para o dono, quando não existe.")
          .arg(kVariavel),
      QStringLiteral("pasta"));
}

QString Escolhe(const QString &valorOpcao, const QString &padrao) {
  QString pasta = valorOpcao;
  if (pasta.isEmpty())
    pasta = qEnvironmentVariable(qPrintable(kVariavel));
  if (pasta.isEmpty())
    pasta = padrao;
  return QDir::cleanPath(QDir::current().absoluteFilePath(pasta));
}

bool Prepara(const QString &pasta, QString *erro) {
  auto falha = [&](const QString &porque) {
    if (erro)
      *erro = QStringLiteral("A pasta do terminal %1 não pode ser usada: %2.").arg(pasta, porque);
    return false;
  };
  const QFileInfo info(pasta);
  if (info.exists() && !info.isDir())
    return falha(QStringLiteral("não é uma pasta"));
  if (!info.exists()) {
    const QString acima = info.absolutePath();
    if (!QDir().mkpath(acima))
      return falha(QStringLiteral("não foi possível criar %1").arg(acima));
    // Only the owner may read the terminal's files.
    if (::mkdir(QFile::encodeName(pasta).constData(), 0700) != 0 && errno != EEXIST)
      return falha(TextoErrno(errno));
  }
  // The permission bits do not say it all (read-only mounts, the superuser):
  // a file is written and removed. A leftover of a crash here has the name of
  // a killed rewrite, which whoever takes the folder clears.
  QByteArray modelo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".PAGVIATESTE.XXXXXX")));
  const int fd = ::mkstemp(modelo.data());
  if (fd < 0)
    return falha(QStringLiteral("não é possível gravar nela (%1)").arg(TextoErrno(errno)));
  const bool gravou = ::write(fd, "x", 1) == 1;
  const int erroEscrita = errno;
  ::close(fd);
  ::unlink(modelo.constData());
  if (!gravou)
    return falha(QStringLiteral("não é possível gravar nela (%1)").arg(TextoErrno(erroEscrita)));
  return true;
}

} // namespace PastaTerminal
