#pragma once
// The publisher's side of installer signatures, for the simulated host and
// the tests: Ed25519 keys in PEM (what "openssl genpkey -algorithm ed25519"
// writes) and signatures over a file's exact bytes.
#include <QByteArray>

namespace AssinaturaHost {
// A new private key, PEM (PKCS#8).
QByteArray NovaChave();
// The 32 raw bytes of a private key's public half; empty when pem is not an
// Ed25519 private key.
QByteArray ChavePublica(const QByteArray &pem);
// The 64-byte signature of dados; empty when pem is not an Ed25519 private key.
QByteArray Assina(const QByteArray &pem, const QByteArray &dados);
} // namespace AssinaturaHost
