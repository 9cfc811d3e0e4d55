/*
 * Reads, writes and checks files by name inside the test's temporary folder. A file that cannot be
 * opened reads as empty, and a failed write does nothing and reports nothing.
 */
#include "PastaTemp.h"

#include <QFile>

// The path is copied once, so Caminho can hand out a reference to it.
PastaTemp::PastaTemp() : m_caminho(m_dir.path()) {}

QByteArray PastaTemp::Le(const QString &nome) const {
  QFile f(Arquivo(nome));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

void PastaTemp::Escreve(const QString &nome, const QByteArray &dados) const {
  QFile f(Arquivo(nome));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(dados);
}

bool PastaTemp::Existe(const QString &nome) const { return QFile::exists(Arquivo(nome)); }
