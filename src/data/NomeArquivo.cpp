/*
 * Checks names that come from outside before they are used as file names in the terminal folder.
 * Simples refuses anything but one plain name, Dispositivo catches Windows device names, and
 * DoTerminal tells whether a name matches a file or folder the program itself uses. Each check is
 * independent, so a caller that needs all of them must call each one.
 */
#include "data/NomeArquivo.h"

#include <QRegularExpression>

namespace NomeArquivo {

bool Simples(const QString &nome) {
  if (nome.isEmpty() || nome.size() > 255 || nome == QLatin1String(".") ||
      nome == QLatin1String(".."))
    return false;
  // The check refuses ".." anywhere in the name, even inside a name such as "a..b".
  if (nome.contains(QLatin1String("..")))
    return false;
  for (QChar c : nome) {
    const ushort u = c.unicode();
    // The check refuses control characters, DEL (127) and the characters Windows forbids in file
    // names.
    if (u < 32 || u == 127 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
        c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
        c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c == QLatin1Char('|'))
      return false;
  }
  // The first check guarantees a non-empty name, so back() always has a character to read.
  const QChar ultimo = nome.back();
  return ultimo != QLatin1Char(' ') && ultimo != QLatin1Char('.');
}

bool Dispositivo(const QString &nome) {
  // Windows looks at the part before the first dot, trailing blanks dropped
  // ("CON .txt" is the console too).
  static const QRegularExpression dispositivo(
      QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  // The match is made on the whole name. "nul.zip" and "COM1.tar.gz" match, as does "CON .txt"
  // because of the blanks allowed before the dot. "COM10" and "CONSOLE" do not match.
  return dispositivo.match(nome).hasMatch();
}

const QStringList &ArquivosDoTerminal() {
  static const QStringList nomes = {
      // configuration, keys, journal and the other tables of the folder
      QStringLiteral("PAGVIACONFIG.CFG"),
      QStringLiteral("PAGVIACHAVES.INI"),
      QStringLiteral("PAGVIALISTATRANS.TXT"),
      QStringLiteral("PAGVIATRANSPENDENTE.TXT"),
      QStringLiteral("PAGVIACUPOM.TXT"),
      QStringLiteral("PAGVIACFGVALOR.TXT"),
      QStringLiteral("PAGVIALISTARECCEL.CFG"),
      QStringLiteral("PAGVIATRAVA.LCK"),
      QStringLiteral("PAGVIA_LOGTRANS.TXT"),
      QStringLiteral("PAGVIAATUALIZACAO.PUB"),
      // the other edition's files, read at the first start
      QStringLiteral("PAGVIABANDEIRAS.INI"),
      QStringLiteral("config_pagvia.cfg"),
      QStringLiteral("dadosConfig.properties"),
      QStringLiteral("cria_arq_config_pagvia.jar"),
      // programs and folders
      QStringLiteral("InstalVersaoPagviaVesk.exe"),
      QStringLiteral("termora"),
      QStringLiteral("termora.exe"),
      QStringLiteral("termora-diag"),
      QStringLiteral("termora-diag.exe"),
      QStringLiteral("log"),
      QStringLiteral("atualizacao"),
  };
  return nomes;
}

bool DoTerminal(const QString &nome) {
  // The list is compared without regard to case, so "pagviaconfig.cfg" counts. Any name ending in
  // "_IMAGEM.BMP" counts as well, whatever comes before it.
  return ArquivosDoTerminal().contains(nome, Qt::CaseInsensitive) ||
         nome.endsWith(QLatin1String("_IMAGEM.BMP"), Qt::CaseInsensitive);
}

} // namespace NomeArquivo
