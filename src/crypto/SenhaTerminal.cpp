/*
 * Encrypts and decrypts the stored terminal password as hexadecimal text with TCriptodes. The key
 * comes from TChaves::Le in the given folder, which falls back to kChavePadrao when the file or
 * entry is missing or empty.
 */
#include "crypto/SenhaTerminal.h"

#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "crypto/TCriptodes.h"

namespace SenhaTerminal {

QString GetSenhaOpCriptoTransHex(const QString &pasta, const QString &senha) {
  if (senha.isEmpty())
    return {};
  TCriptodes des;
  return QString::fromLatin1(
      des.cripto_senhahex(Ansi::ParaAnsi(senha), TChaves::Le(pasta, kNomeChave, kChavePadrao)));
}

QString GetSenhaOpDecriptoTransHex(const QString &pasta, const QString &hex) {
  if (hex.isEmpty())
    return {};
  TCriptodes des;
  return Ansi::DeAnsi(
      des.decripto_senhahex(Ansi::ParaAnsi(hex), TChaves::Le(pasta, kNomeChave, kChavePadrao)));
}

} // namespace SenhaTerminal
