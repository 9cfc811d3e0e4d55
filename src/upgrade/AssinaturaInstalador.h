#pragma once
// Installers are trusted only when the terminal's publisher signed them: an
// Ed25519 signature over the file's exact bytes, published at the
// installer's address plus ".sig" (the 64 signature bytes in Base64, on one
// line), that one of the public keys of "PAGVIAATUALIZACAO.PUB" verifies.
//
// The key file comes with the installation and is never written by the
// program: one key per line, the 32 key bytes in Base64; blank lines and
// lines starting with "#" are ignored; several keys may be listed, so the
// publisher can move to a new key while installers signed with the old one
// are still about.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace AssinaturaInstalador {

inline const QString kArquivoChaves = QStringLiteral("PAGVIAATUALIZACAO.PUB");
inline const QString kSufixo = QStringLiteral(".sig");
constexpr qsizetype kTamanhoChave = 32;
constexpr qsizetype kTamanhoAssinatura = 64;

struct TChaves {
  enum TEstado {
    Lidas,      // at least one key, every line good
    SemArquivo, // no key file in the folder
    Ilegivel,   // there, but it cannot be read (or is too large to be one)
    Malformado, // a line that is not a key, or no key at all
  } estado = SemArquivo;
  QList<QByteArray> chaves; // the raw 32-byte keys
  int linha = 0;            // Malformado: the first bad line (0: the file holds no key)
};
TChaves LeChaves(const QString &pasta);

enum class TTexto {
  Lida,       // 64 bytes
  Curta,      // good Base64 of fewer than 64 bytes (an empty answer too)
  Malformada, // not one line of Base64, or more than 64 bytes
};
// The body of the ".sig" answer; assinatura gets the 64 bytes when Lida.
TTexto LeAssinatura(const QByteArray &texto, QByteArray &assinatura);

// True when one of the keys verifies assinatura over dados.
bool Confere(QByteArrayView dados, const QByteArray &assinatura, const QList<QByteArray> &chaves);

} // namespace AssinaturaInstalador
