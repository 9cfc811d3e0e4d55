#pragma once
// Base of the block ciphers: key, chaining mode and the byte-array work buffer.
// The terminal only ever runs ECB over a caller's byte array, so that is the one
// mode and the one input kind kept here.
#include <QByteArray>
#include <QtGlobal>

enum class TCipherMode { ECBMode };
enum class TSourceType { SourceByteArray };

class TCrypto {
public:
  static constexpr int kTamanhoBuffer = 4096; // bytes processed per call

  TCrypto(const TCrypto &) = delete;
  TCrypto &operator=(const TCrypto &) = delete;
  // Overwrites every byte of the key before releasing it.
  virtual ~TCrypto();

  // Key text; the cipher uses its first block-size bytes.
  void SetKey(const QByteArray &chave);
  void SetCipherMode(TCipherMode modo) { FCipherMode = modo; }
  TCipherMode CipherMode() const { return FCipherMode; }
  void SetInputType(TSourceType tipo) { FInputType = tipo; }
  TSourceType InputType() const { return FInputType; }
  // Input length in bytes; after a call it holds the padded length.
  void SetInputLength(quint16 tamanho) { FInputLength = tamanho; }
  quint16 InputLength() const { return FInputLength; }
  quint8 BlockSize() const { return FBlockSize; }

  // Caller's buffers. The output must hold the input length rounded up to a
  // whole block.
  const quint8 *pInputArray = nullptr;
  quint8 *pOutputArray = nullptr;

  // With Continue false the key schedule is computed first. The input is
  // zero-padded to whole blocks; an empty input processes no block. False when
  // a buffer is missing or the padded input exceeds the work buffer (nothing is
  // written then).
  bool EncipherData(bool Continue = false);
  bool DecipherData(bool Continue = false);

protected:
  explicit TCrypto(quint8 tamanhoBloco);

  virtual void EncipherBlock() = 0; // one block in FSmallBuffer, in place
  virtual void DecipherBlock() = 0;
  virtual void SetupKey() = 0;
  virtual void EncipherBuffer();
  virtual void DecipherBuffer();

  QByteArray FKey;
  TCipherMode FCipherMode = TCipherMode::ECBMode;
  TSourceType FInputType = TSourceType::SourceByteArray;
  quint16 FInputLength = 0;
  quint8 FBuffer[kTamanhoBuffer + 1] = {};
  quint8 FSmallBuffer[8] = {};
  quint8 FBlockSize;

private:
  bool Processa(bool Continue, bool cifra);
};

// Overwrites n bytes in a way the compiler may not drop.
void ZeraMemoria(void *p, size_t n);
