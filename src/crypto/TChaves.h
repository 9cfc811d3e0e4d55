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
  // empty). A file that is no settings file of a few KB (a link, a folder, a
  // huge file) is not read: padrao then too, and Valido says it is wrong.
  static QByteArray Le(const QString &pasta, const QString &nome, const QByteArray &padrao);
  // Whether dados (the file's bytes) are a keys file: settings text with its
  // [Chaves] group. Requests must not leave with the built-in keys in place
  // of a file that is there and is not one.
  static bool Valido(const QByteArray &dados);
  // Writes the entry, creating the file readable and writable by its owner
  // only. False when the file cannot be written.
  static bool Grava(const QString &pasta, const QString &nome, const QByteArray &valor);
};
