// The block cipher against the published known answers, and the ECB buffer
// handling around it.
#include <gtest/gtest.h>

#include <vector>

#include "crypto/TCriptodes.h"
#include "crypto/TDES.h"

namespace {

struct Vetor {
  const char *chave, *plano, *cifrado;
};

// Single-block answers of the standard's validation sets: the textbook
// example, the classic "Now is t", variable plaintext and variable key under
// odd-parity keys, permutation and S-box checks, all-zero and all-one blocks.
const Vetor kVetores[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"0801010101010101", "0000000000000000", "809F5F873C1FD761"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
    {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
};

QByteArray hex(const char *h) {
  return QByteArray::fromHex(h);
}

// The same key with every parity bit (the low bit of each byte) flipped.
QByteArray inverteParidade(QByteArray chave) {
  for (char &c : chave)
    c = char(c ^ 1);
  return chave;
}

} // namespace

TEST(TDES, RespostasConhecidasDeUmBloco) {
  for (const Vetor &v : kVetores) {
    SCOPED_TRACE(v.chave + std::string(" / ") + v.plano);
    TCriptodes des;
    // a full block is not padded: the field form is the bare block cipher
    const QByteArray cifrado = des.cripto_chave(hex(v.plano), hex(v.chave));
    EXPECT_EQ(TCriptodes::StrToHex(cifrado), QByteArray(v.cifrado));
    EXPECT_EQ(des.cripto_chave(hex(v.plano), inverteParidade(hex(v.chave))), cifrado);

    const auto sub = TDES::GeraSubchaves(hex(v.chave));
    const quint64 plano = hex(v.plano).toHex().toULongLong(nullptr, 16);
    const quint64 c = TDES::CifraBloco(sub, plano, true);
    EXPECT_EQ(c, QByteArray(v.cifrado).toULongLong(nullptr, 16));
    EXPECT_EQ(TDES::CifraBloco(sub, c, false), plano);
  }
}

TEST(TDES, DecifraComChavesEmOrdemInversa) {
  for (const Vetor &v : kVetores) {
    SCOPED_TRACE(v.cifrado);
    TCriptodes des;
    QByteArray plano = hex(v.plano);
    // decripto_chave stops at the first byte below 32; compare up to there
    plano = TCriptodes::GetStringLimpa(plano);
    EXPECT_EQ(des.decripto_chave(hex(v.cifrado), hex(v.chave)), plano);
  }
}

TEST(TDES, EcbCifraCadaBlocoIndependente) {
  TCriptodes des;
  const QByteArray cifrado = des.cripto_chave("Now is the time for all ", hex("0123456789ABCDEF"));
  EXPECT_EQ(TCriptodes::StrToHex(cifrado), "3FA40E8A984D4815"
                                           "6A271787AB8883F9"
                                           "893D51EC4B563B53");
  EXPECT_EQ(des.decripto_chave(cifrado, hex("0123456789ABCDEF")), "Now is the time for all ");
}

// The work buffer holds 4096 bytes: a larger padded input is refused without
// writing, the largest one fits, and an empty one processes no block.
TEST(TDES, LimiteDoBufferDeTrabalho) {
  struct Caso {
    int tamanho;
    bool aceito;
    int tamanhoFinal;
  };
  const Caso casos[] = {{0, true, 0},       {1, true, 8},        {4089, true, 4096},
                        {4096, true, 4096}, {4097, false, 4097}, {9000, false, 9000}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.tamanho);
    std::vector<quint8> entrada(size_t(c.tamanho) + 1, 'x');
    std::vector<quint8> saida(size_t(c.tamanho) + 16, 0xEE);
    TDES des;
    des.SetKey("ABCDEFGH");
    des.pInputArray = entrada.data();
    des.pOutputArray = saida.data();
    des.SetInputLength(quint16(c.tamanho));
    EXPECT_EQ(des.EncipherData(false), c.aceito);
    EXPECT_EQ(des.InputLength(), c.tamanhoFinal);
    if (!c.aceito || c.tamanho == 0)
      EXPECT_EQ(saida[0], 0xEE);
    if (c.aceito && c.tamanho > 0) {
      EXPECT_NE(saida[0], 0xEE);
      EXPECT_EQ(saida[size_t(c.tamanhoFinal)], 0xEE); // nothing past the padded length
    }
  }
}
