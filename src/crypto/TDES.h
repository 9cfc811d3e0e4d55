#pragma once
// Single DES (FIPS 46-3) on 8-byte blocks. Bit 1 is the most significant bit
// of the first byte; the key's parity bits are ignored.
#include "crypto/TCrypto.h"

#include <array>

class TDES : public TCrypto {
public:
  TDES();
  ~TDES() override;

  // One block, outside the buffer machinery (used by the tests of the block
  // function and by callers holding a single block).
  static quint64 CifraBloco(const std::array<quint64, 16> &subchaves, quint64 bloco, bool cifra);
  // The 16 round keys K1..K16 (48 bits each, right-aligned) of an 8-byte key;
  // a shorter key is completed with zero bytes.
  static std::array<quint64, 16> GeraSubchaves(const QByteArray &chave);

protected:
  void EncipherBlock() override;
  void DecipherBlock() override;
  void SetupKey() override;

private:
  std::array<quint64, 16> FSubchaves{};
};
