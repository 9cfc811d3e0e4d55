#include "crypto/TCrypto.h"

#include <cstring>

void ZeraMemoria(void *p, size_t n) {
  // called through a volatile pointer, so the store is not dropped as dead
  static void *(*volatile const zera)(void *, int, size_t) = std::memset;
  zera(p, 0, n);
}

TCrypto::TCrypto(quint8 tamanhoBloco) : FBlockSize(tamanhoBloco) {}

TCrypto::~TCrypto() {
  if (!FKey.isEmpty())
    ZeraMemoria(FKey.data(), size_t(FKey.size()));
  // FBuffer is cleared after every call
  ZeraMemoria(FSmallBuffer, sizeof FSmallBuffer);
}

void TCrypto::SetKey(const QByteArray &chave) {
  if (!FKey.isEmpty())
    ZeraMemoria(FKey.data(), size_t(FKey.size()));
  // a private copy, so that zeroing it never touches a buffer shared with the caller
  FKey = QByteArray(chave.constData(), chave.size());
}

bool TCrypto::EncipherData(bool Continue) {
  return Processa(Continue, true);
}
bool TCrypto::DecipherData(bool Continue) {
  return Processa(Continue, false);
}

bool TCrypto::Processa(bool Continue, bool cifra) {
  const int bloco = FBlockSize;
  const int tamanho = (FInputLength + bloco - 1) / bloco * bloco;
  if (tamanho > kTamanhoBuffer || (tamanho > 0 && (!pInputArray || !pOutputArray)))
    return false;
  if (!Continue)
    SetupKey();
  if (FInputLength > 0)
    std::memcpy(FBuffer, pInputArray, FInputLength);
  std::memset(FBuffer + FInputLength, 0, size_t(tamanho - FInputLength));
  FInputLength = quint16(tamanho);
  if (cifra)
    EncipherBuffer();
  else
    DecipherBuffer();
  if (tamanho > 0) {
    std::memcpy(pOutputArray, FBuffer, size_t(tamanho));
    ZeraMemoria(FBuffer, size_t(tamanho));
  }
  return true;
}

// ECB: block i of the buffer becomes block i of the result, independently.
void TCrypto::EncipherBuffer() {
  for (int i = 0; i < FInputLength; i += FBlockSize) {
    std::memcpy(FSmallBuffer, FBuffer + i, FBlockSize);
    EncipherBlock();
    std::memcpy(FBuffer + i, FSmallBuffer, FBlockSize);
  }
}

void TCrypto::DecipherBuffer() {
  for (int i = 0; i < FInputLength; i += FBlockSize) {
    std::memcpy(FSmallBuffer, FBuffer + i, FBlockSize);
    DecipherBlock();
    std::memcpy(FBuffer + i, FSmallBuffer, FBlockSize);
  }
}
