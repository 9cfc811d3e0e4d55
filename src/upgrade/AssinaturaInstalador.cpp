#include "upgrade/AssinaturaInstalador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace AssinaturaInstalador {

namespace {

// A key file of a few keys is a few hundred bytes.
constexpr qint64 kTamanhoMaximoChaves = 64 * 1024;

// Strict Base64: the text must be exactly the encoding of what it decodes to
// (padding in place, no blanks or stray characters).
bool Base64(const QByteArray &texto, QByteArray &bytes) {
  auto r = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.toBase64() != texto)
    return false;
  bytes = std::move(r.decoded);
  return true;
}

} // namespace

TChaves LeChaves(const QString &pasta) {
  TChaves r;
  const QString caminho = QDir(pasta).filePath(kArquivoChaves);
  const QFileInfo info(caminho);
  if (!info.exists() && !info.isSymLink())
    return r;
  QFile arquivo(caminho);
  if (!info.isFile() || info.size() > kTamanhoMaximoChaves || !arquivo.open(QIODevice::ReadOnly)) {
    r.estado = TChaves::Ilegivel;
    return r;
  }
  const QList<QByteArray> linhas = arquivo.read(kTamanhoMaximoChaves + 1).split('\n');
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QByteArray linha = linhas[i].trimmed();
    if (linha.isEmpty() || linha.startsWith('#'))
      continue;
    QByteArray chave;
    if (!Base64(linha, chave) || chave.size() != kTamanhoChave) {
      r.estado = TChaves::Malformado;
      r.linha = static_cast<int>(i + 1);
      r.chaves.clear();
      return r;
    }
    r.chaves << chave;
  }
  r.estado = r.chaves.isEmpty() ? TChaves::Malformado : TChaves::Lidas;
  return r;
}

TTexto LeAssinatura(const QByteArray &texto, QByteArray &assinatura) {
  // One line: the line end (LF or CR LF) after it is allowed, nothing else.
  QByteArray linha = texto;
  if (linha.endsWith('\n'))
    linha.chop(1);
  if (linha.endsWith('\r'))
    linha.chop(1);
  QByteArray bytes;
  if (!Base64(linha, bytes) || bytes.size() > kTamanhoAssinatura)
    return TTexto::Malformada;
  if (bytes.size() < kTamanhoAssinatura)
    return TTexto::Curta;
  assinatura = bytes;
  return TTexto::Lida;
}

bool Confere(QByteArrayView dados, const QByteArray &assinatura, const QList<QByteArray> &chaves) {
  if (assinatura.size() != kTamanhoAssinatura)
    return false;
  // Ed25519 signs the message itself (no digest first): the whole file goes
  // in one call.
  const auto *msg = reinterpret_cast<const unsigned char *>(dados.data());
  const auto *sig = reinterpret_cast<const unsigned char *>(assinatura.constData());
  bool confere = false;
  for (const QByteArray &chave : chaves) {
    if (chave.size() != kTamanhoChave)
      continue;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(chave.constData()),
                                    static_cast<size_t>(chave.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!pkey || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
      continue;
    if (EVP_DigestVerify(ctx.get(), sig, static_cast<size_t>(assinatura.size()), msg,
                         static_cast<size_t>(dados.size())) == 1) {
      confere = true;
      break;
    }
  }
  // A key that did not verify leaves its errors queued; the TLS code of the
  // network reads the same queue.
  ERR_clear_error();
  return confere;
}

} // namespace AssinaturaInstalador
