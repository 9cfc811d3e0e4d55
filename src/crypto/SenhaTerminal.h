#pragma once
// The stored terminal password: the password form of TCriptodes (DES-ECB,
// zero-padded, uppercase hexadecimal) under the terminal-password key, which is
// read from "PAGVIACHAVES.INI" with its historical value as default.
#include <QByteArray>
#include <QString>

namespace SenhaTerminal {
inline const QString kNomeChave = QStringLiteral("SENHA_TERMINAL"); // entry in PAGVIACHAVES.INI
inline const QByteArray kChavePadrao = QByteArrayLiteral("KAVUDE74");
// Empty in, empty out.
QString GetSenhaOpCriptoTransHex(const QString &pasta, const QString &senha);
// Empty in, empty out; a text that does not decrypt gives whatever the
// decryption yields up to the first byte below 32.
QString GetSenhaOpDecriptoTransHex(const QString &pasta, const QString &hex);
} // namespace SenhaTerminal
