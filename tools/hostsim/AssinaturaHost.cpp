/*
 * Wraps OpenSSL's EVP interface for Ed25519. NovaChave makes a private key and writes it as
 * unencrypted PEM. ChavePublica and Assina each parse the PEM again through LeChave, which yields
 * null for an unreadable or non-Ed25519 key. Every OpenSSL object is held by a unique_ptr with its
 * own free function, so each early return releases it. Every failure comes back as an empty
 * QByteArray.
 */
#include "AssinaturaHost.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace AssinaturaHost {

namespace {

using TChave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

TChave LeChave(const QByteArray &pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                &BIO_free);
  TChave chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
               &EVP_PKEY_free);
  // A failed PEM read leaves entries in OpenSSL's per-thread error queue; clearing them keeps
  // later OpenSSL calls from reporting a stale error.
  ERR_clear_error();
  // A readable key of another type, such as an RSA PEM, is dropped here, so callers see the same
  // null as for garbage.
  if (chave && EVP_PKEY_get_id(chave.get()) != EVP_PKEY_ED25519)
    chave.reset();
  return chave;
}

} // namespace

QByteArray NovaChave() {
  TChave chave(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!chave || !bio ||
      PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return {};
  char *dados = nullptr;
  // The pointer refers into the BIO's own buffer; the QByteArray copies those bytes before the BIO
  // is freed on return.
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  return QByteArray(dados, tamanho);
}

QByteArray ChavePublica(const QByteArray &pem) {
  const TChave chave = LeChave(pem);
  QByteArray publica(32, Qt::Uninitialized);
  size_t tamanho = size_t(publica.size());
  if (!chave ||
      EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char *>(publica.data()),
                                  &tamanho) != 1 ||
      tamanho != 32)
    return {};
  return publica;
}

QByteArray Assina(const QByteArray &pem, const QByteArray &dados) {
  const TChave chave = LeChave(pem);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray assinatura(64, Qt::Uninitialized);
  size_t tamanho = size_t(assinatura.size());
  // Ed25519 takes no separate digest (the null type) and signs the whole input in one call; any
  // length other than 64 afterwards counts as failure.
  if (!chave || !ctx ||
      EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                     reinterpret_cast<const unsigned char *>(dados.constData()),
                     size_t(dados.size())) != 1 ||
      tamanho != 64) {
    ERR_clear_error();
    return {};
  }
  return assinatura;
}

} // namespace AssinaturaHost
