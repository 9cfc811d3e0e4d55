#pragma once
// Stand-in programs for tests: a small shell script written into a folder
// and made executable, and a PATH that finds that folder first for the
// length of a test.
#include <QByteArray>
#include <QFile>

#include "PastaTemp.h"

inline void EscrevePrograma(const PastaTemp &pasta, const QString &nome, const QByteArray &script) {
  pasta.Escreve(nome, script);
  QFile::setPermissions(pasta.Arquivo(nome),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in installer program: writes its arguments, one per line, to
// "argumentos.txt" in its working folder (whole, once complete).
inline const QByteArray kInstaladorDeTeste =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > argumentos.tmp\n"
    "mv argumentos.tmp argumentos.txt\n";

struct PathDeTeste {
  QByteArray antes = qgetenv("PATH");
  // sozinha: the folder is the whole PATH (nothing else is found).
  explicit PathDeTeste(const PastaTemp &pasta, bool sozinha = false) {
    qputenv("PATH", pasta.Caminho().toLocal8Bit() + (sozinha ? QByteArray() : ":" + antes));
  }
  ~PathDeTeste() { qputenv("PATH", antes); }
};
