/*
 * Implements single DES with lookup tables that are built once, on first use. tabelas() holds
 * byte-indexed forms of each bit permutation plus eight tables that combine each S-box with P.
 * GeraSubchaves turns a key into sixteen round keys, and CifraBloco runs the sixteen Feistel
 * rounds on one 64-bit block. TDES plugs into TCrypto this way: SetupKey fills FSubchaves, and
 * each 8-byte FSmallBuffer is packed big-endian into a 64-bit value, ciphered, and unpacked in
 * place. Decryption runs the same rounds with the round keys in reverse order.
 */
#include "crypto/TDES.h"

#include <cstring>

namespace {

// The tables of the standard, bit numbers from 1 (most significant).
constexpr quint8 kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                            62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                            57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                            61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The final permutation is the inverse of kIP.
constexpr quint8 kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                            38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                            36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                            34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Expansion of the 32-bit half to 48 bits: the bits at the edge of each group of four appear
// twice.
constexpr quint8 kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                           12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                           22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr quint8 kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// 56 entries: the bit numbers 8, 16, ..., 64, the key's parity bits, are absent, so they never
// reach the schedule.
constexpr quint8 kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                             10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                             63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                             14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr quint8 kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                             26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                             51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after the sixteenth round C and D are back where they started.
constexpr quint8 kDeslocamentos[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// clang-format off
constexpr quint8 kS[8][64] = {
    {14,  4, 13,  1,  2, 15, 11,  8,  3, 10,  6, 12,  5,  9,  0,  7,
      0, 15,  7,  4, 14,  2, 13,  1, 10,  6, 12, 11,  9,  5,  3,  8,
      4,  1, 14,  8, 13,  6,  2, 11, 15, 12,  9,  7,  3, 10,  5,  0,
     15, 12,  8,  2,  4,  9,  1,  7,  5, 11,  3, 14, 10,  0,  6, 13},
    {15,  1,  8, 14,  6, 11,  3,  4,  9,  7,  2, 13, 12,  0,  5, 10,
      3, 13,  4,  7, 15,  2,  8, 14, 12,  0,  1, 10,  6,  9, 11,  5,
      0, 14,  7, 11, 10,  4, 13,  1,  5,  8, 12,  6,  9,  3,  2, 15,
     13,  8, 10,  1,  3, 15,  4,  2, 11,  6,  7, 12,  0,  5, 14,  9},
    {10,  0,  9, 14,  6,  3, 15,  5,  1, 13, 12,  7, 11,  4,  2,  8,
     13,  7,  0,  9,  3,  4,  6, 10,  2,  8,  5, 14, 12, 11, 15,  1,
     13,  6,  4,  9,  8, 15,  3,  0, 11,  1,  2, 12,  5, 10, 14,  7,
      1, 10, 13,  0,  6,  9,  8,  7,  4, 15, 14,  3, 11,  5,  2, 12},
    { 7, 13, 14,  3,  0,  6,  9, 10,  1,  2,  8,  5, 11, 12,  4, 15,
     13,  8, 11,  5,  6, 15,  0,  3,  4,  7,  2, 12,  1, 10, 14,  9,
     10,  6,  9,  0, 12, 11,  7, 13, 15,  1,  3, 14,  5,  2,  8,  4,
      3, 15,  0,  6, 10,  1, 13,  8,  9,  4,  5, 11, 12,  7,  2, 14},
    { 2, 12,  4,  1,  7, 10, 11,  6,  8,  5,  3, 15, 13,  0, 14,  9,
     14, 11,  2, 12,  4,  7, 13,  1,  5,  0, 15, 10,  3,  9,  8,  6,
      4,  2,  1, 11, 10, 13,  7,  8, 15,  9, 12,  5,  6,  3,  0, 14,
     11,  8, 12,  7,  1, 14,  2, 13,  6, 15,  0,  9, 10,  4,  5,  3},
    {12,  1, 10, 15,  9,  2,  6,  8,  0, 13,  3,  4, 14,  7,  5, 11,
     10, 15,  4,  2,  7, 12,  9,  5,  6,  1, 13, 14,  0, 11,  3,  8,
      9, 14, 15,  5,  2,  8, 12,  3,  7,  0,  4, 10,  1, 13, 11,  6,
      4,  3,  2, 12,  9,  5, 15, 10, 11, 14,  1,  7,  6,  0,  8, 13},
    { 4, 11,  2, 14, 15,  0,  8, 13,  3, 12,  9,  7,  5, 10,  6,  1,
     13,  0, 11,  7,  4,  9,  1, 10, 14,  3,  5, 12,  2, 15,  8,  6,
      1,  4, 11, 13, 12,  3,  7, 14, 10, 15,  6,  8,  0,  5,  9,  2,
      6, 11, 13,  8,  1,  4, 10,  7,  9,  5,  0, 15, 14,  2,  3, 12},
    {13,  2,  8,  4,  6, 15, 11,  1, 10,  9,  3, 14,  5,  0, 12,  7,
      1, 15, 13,  8, 10,  3,  7,  4, 12,  5,  6, 11,  0, 14,  9,  2,
      7, 11,  4,  1,  9, 12, 14,  2,  0,  6, 10, 13, 15,  3,  5,  8,
      2,  1, 14,  7,  4, 10,  8, 13, 15, 12,  9,  0,  3,  5,  6, 11}};
// clang-format on

// A bit permutation of an N-bit value (right-aligned, bit 1 the most
// significant) looked up one input byte at a time: the result is the OR of
// one table entry per input byte.
template <int N> struct Permutacao {
  // One 256-entry table per input byte, so a permutation costs N/8 lookups and ORs instead of a
  // test for every bit.
  quint64 tab[N / 8][256] = {};
  int saida = 0;

  // Each output position i takes source bit origem: that bit's byte sets output bit
  // tamanhoSaida-1-i in every table entry whose byte value has the bit set. For example, kIP's
  // first entry 58 gives byte 7, mask 0x40, and output bit 63.
  Permutacao(const quint8 *tabela, int tamanhoSaida) : saida(tamanhoSaida) {
    for (int i = 0; i < tamanhoSaida; ++i) {
      const int origem = tabela[i] - 1; // 0-based from the most significant bit
      const int byte = origem / 8;
      const int mascara = 0x80 >> (origem % 8);
      const quint64 bit = quint64(1) << (tamanhoSaida - 1 - i);
      for (int v = 0; v < 256; ++v)
        if (v & mascara)
          tab[byte][v] |= bit;
    }
  }

  quint64 operator()(quint64 x) const {
    quint64 r = 0;
    for (int b = 0; b < N / 8; ++b)
      r |= tab[b][(x >> (N - 8 * (b + 1))) & 0xFF];
    return r;
  }
};

struct Tabelas {
  Permutacao<64> ip{kIP, 64};
  Permutacao<64> fp{kFP, 64};
  // The input width is the width of the table's source, and the second argument is the output
  // width. E reads the 32-bit half and gives 48 bits; PC1 gives 56 bits from 64; PC2 gives 48 bits
  // from 56.
  Permutacao<32> e{kE, 48};
  Permutacao<64> pc1{kPC1, 56};
  Permutacao<56> pc2{kPC2, 48};
  // S-box j followed by P, indexed by the box's six input bits.
  quint32 sp[8][64] = {};

  Tabelas() {
    const Permutacao<32> p{kP, 32};
    for (int j = 0; j < 8; ++j)
      for (int seis = 0; seis < 64; ++seis) {
        // The row comes from the outer bits and the column from the middle four. For example, six
        // bits 100001 give row 3, column 0.
        const int linha = ((seis >> 4) & 2) | (seis & 1);
        const int coluna = (seis >> 1) & 15;
        // The output of box j is placed at bits 28-4j of a 32-bit value, so box 0 occupies the top
        // four bits.
        const quint64 s = quint64(kS[j][linha * 16 + coluna]) << (28 - 4 * j);
        // P moves bits independently, so P of the OR of all boxes equals the OR of P applied to
        // each box. That lets P be folded into each lookup.
        sp[j][seis] = quint32(p(s));
      }
  }
};

const Tabelas &tabelas() {
  // A function-local static is built on the first call, and C++ guarantees one initialisation even
  // across threads.
  static const Tabelas t;
  return t;
}

quint64 rotaciona28(quint64 v, int n) {
  // Left rotation within 28 bits; the mask drops the bits shifted past bit 27.
  return ((v << n) | (v >> (28 - n))) & 0x0FFFFFFF;
}

// Big-endian packing, so bit 1 of the standard is the top bit of the first byte.
quint64 lerBloco(const quint8 *p) {
  quint64 v = 0;
  for (int i = 0; i < 8; ++i)
    v = (v << 8) | p[i];
  return v;
}

void gravarBloco(quint64 v, quint8 *p) {
  for (int i = 7; i >= 0; --i) {
    p[i] = quint8(v);
    v >>= 8;
  }
}

} // namespace

TDES::TDES() : TCrypto(8) {}

TDES::~TDES() {
  ZeraMemoria(FSubchaves.data(), sizeof FSubchaves);
}

std::array<quint64, 16> TDES::GeraSubchaves(const QByteArray &chave) {
  quint8 k[8] = {};
  // Only the first 8 key bytes are used; a shorter key leaves zero bytes.
  std::memcpy(k, chave.constData(), size_t(qMin<qsizetype>(chave.size(), 8)));
  const Tabelas &t = tabelas();
  const quint64 cd = t.pc1(lerBloco(k));
  ZeraMemoria(k, sizeof k);
  // C is the upper 28 bits of the PC1 result and D is the lower 28.
  quint64 c = cd >> 28, d = cd & 0x0FFFFFFF;
  std::array<quint64, 16> sub{};
  for (int i = 0; i < 16; ++i) {
    c = rotaciona28(c, kDeslocamentos[i]);
    d = rotaciona28(d, kDeslocamentos[i]);
    sub[i] = t.pc2((c << 28) | d);
  }
  return sub;
}

quint64 TDES::CifraBloco(const std::array<quint64, 16> &subchaves, quint64 bloco, bool cifra) {
  const Tabelas &t = tabelas();
  const quint64 v = t.ip(bloco);
  quint32 l = quint32(v >> 32), r = quint32(v);
  for (int i = 0; i < 16; ++i) {
    // Decryption takes K16 down to K1, which undoes encryption because the rounds are a Feistel
    // network.
    const quint64 x = t.e(r) ^ subchaves[cifra ? i : 15 - i];
    quint32 f = 0;
    for (int j = 0; j < 8; ++j)
      f |= t.sp[j][(x >> (42 - 6 * j)) & 63];
    const quint32 novo = l ^ f;
    l = r;
    r = novo;
  }
  // the halves are swapped once more before the final permutation
  return t.fp((quint64(r) << 32) | l);
}

// Processa calls this before processing whenever Continue is false, so every fresh run uses the
// current FKey.
void TDES::SetupKey() {
  FSubchaves = GeraSubchaves(FKey);
}

void TDES::EncipherBlock() {
  gravarBloco(CifraBloco(FSubchaves, lerBloco(FSmallBuffer), true), FSmallBuffer);
}

void TDES::DecipherBlock() {
  gravarBloco(CifraBloco(FSubchaves, lerBloco(FSmallBuffer), false), FSmallBuffer);
}
