#pragma once
// The keys the terminal shares with the host: the PIN key, the card-number key
// and the constant that opens every access key. They live in the keys file
// "PAGVIACHAVES.INI" of the terminal folder (crypto/TChaves.h); the values here
// are the defaults used when the file or an entry is missing. The terminal and
// the simulated host both read them from here, so they always agree.
// Never log or show any of them.
#include <QByteArray>
#include <QString>

namespace ChavesHost {

// Key of the PIN transport form (used when the host has delivered no working key).
inline const QString kNomeChavePin = QStringLiteral("CHAVE_PIN");
inline const QByteArray kChavePinPadrao = QByteArrayLiteral("QTRZ58MK");

// Key of the card transport form (card numbers and the host's PIN working key).
inline const QString kNomeChaveCartao = QStringLiteral("CHAVE_CARTAO");
inline const QByteArray kChaveCartaoPadrao = QByteArrayLiteral("WLN36473");

// The 11-character text put before terminal, NSU, date and time in the access key.
inline const QString kNomeChaveAcesso = QStringLiteral("CHAVE_ACESSO");
inline const QByteArray kChaveAcessoPadrao = QByteArrayLiteral("TVK7Q2M9R4X");

} // namespace ChavesHost
