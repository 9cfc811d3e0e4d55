#pragma once
// The keys the terminal would otherwise carry as constants (PIN key, card key,
// access-key constant, terminal-password key) live in "PAGVIACHAVES.INI" in the
// terminal folder, group [Chaves]. Every caller keeps the historical value as
// its default, so a terminal without the file behaves as before; replacing a
// key only needs the file. Keys are never logged.
#include <QByteArray>
#include <QString>

class TChaves {
public:
  static const QString kNomeArquivo; // "PAGVIACHAVES.INI"

  // The entry `nome` of [Chaves] as 8-bit (Windows-1252) text, or `padrao` when
  // the file or the entry is missing or the entry is empty (a key is never
  // empty).
  static QByteArray Le(const QString &pasta, const QString &nome, const QByteArray &padrao);
  // Writes the entry, creating the file readable and writable by its owner
  // only. False when the file cannot be written.
  static bool Grava(const QString &pasta, const QString &nome, const QByteArray &valor);
};
