// The hexadecimal field forms: the password form (zero padding, cut at the
// first control byte) and the text form (length prefix, '0' padding).
#include <gtest/gtest.h>

#include "crypto/TCriptodes.h"

namespace {
QByteArray cripto(const QByteArray &chave, const QByteArray &texto) {
  TCriptodes des;
  QByteArray saida;
  EXPECT_EQ(des.cripto_texto(chave, texto, saida), 0) << saida.constData();
  return saida;
}

// Every printable Windows-1252 byte except the ones below 32.
QByteArray textoDeTamanho(int n) {
  QByteArray t;
  for (int i = 0; i < n; ++i)
    t.append(char(32 + (i * 37) % 224));
  return t;
}
} // namespace

TEST(TCriptodes, Hexadecimal) {
  EXPECT_EQ(TCriptodes::ByteToHex(0), '0');
  EXPECT_EQ(TCriptodes::ByteToHex(9), '9');
  EXPECT_EQ(TCriptodes::ByteToHex(10), 'A');
  EXPECT_EQ(TCriptodes::ByteToHex(15), 'F');
  EXPECT_EQ(TCriptodes::HexToByte('0'), 0);
  EXPECT_EQ(TCriptodes::HexToByte('F'), 15);
  EXPECT_EQ(TCriptodes::HexToByte('a') & 15, 10);
  EXPECT_EQ(TCriptodes::StrToHex(QByteArray("\x00\x0f\xa5\xff J", 6)), "000FA5FF204A");
  EXPECT_EQ(TCriptodes::StrToHex(""), "");

  struct Caso {
    const char *hex;
    QByteArray bytes;
  };
  const Caso casos[] = {
      {"4A", "J"},
      {"4a", "J"},  // lowercase decodes like uppercase
      {"4A5", "J"}, // a final unpaired digit is dropped
      {"5", ""},
      {"", ""},
      {"00FFa5", QByteArray("\x00\xff\xa5", 3)},
      {"G0", QByteArray(1, char(0x00))}, // 'G' is 16: only its low four bits count
      {"ZZ", QByteArray(1, char(0x33))}, // not hexadecimal: a byte, no error
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(TCriptodes::HexToStr(c.hex), c.bytes);
  }
}

TEST(TCriptodes, ArrayToStringEGetStringLimpa) {
  const QByteArray a("abc\x1f"
                     "def",
                     7);
  EXPECT_EQ(TCriptodes::ArrayToString(a, 2), "abc");
  EXPECT_EQ(TCriptodes::ArrayToString(a, 100), a); // never past the end
  EXPECT_EQ(TCriptodes::ArrayToString(a, -1), "");
  EXPECT_EQ(TCriptodes::ArrayToString(a, 2147483647LL), "");
  EXPECT_EQ(TCriptodes::GetStringLimpa(a), "abc");
  EXPECT_EQ(TCriptodes::GetStringLimpa("sem fim"), "sem fim");
  EXPECT_EQ(TCriptodes::GetStringLimpa("\xe9t\xe9\x00z"), "\xe9t\xe9"); // high bytes are text
}

TEST(TCriptodes, Normalizacao) {
  struct Caso {
    QByteArray entrada, chave, texto;
  };
  const Caso casos[] = {
      {"", "00000000", "00000000"},
      {"A", "0000000A", "A0000000"},
      {"ABCDE", "000ABCDE", "ABCDE000"},
      {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHI", "0000000ABCDEFGHI", "ABCDEFGHI0000000"},
      {"ABCDEFGHIJ", "000000ABCDEFGHIJ", "ABCDEFGHIJ000000"},
      {"0123456789ABCDEF", "0123456789ABCDEF", "0123456789ABCDEF"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.entrada.constData());
    EXPECT_EQ(TCriptodes::normaliza_chave(c.entrada), c.chave);
    EXPECT_EQ(TCriptodes::normaliza_texto(c.entrada), c.texto);
  }
}

TEST(TCriptodes, FormaSenhaPreencheComZeros) {
  TCriptodes des;
  // DES-ECB of "1234" followed by four zero bytes, and of a 9-byte text padded
  // with seven, computed apart from this code
  EXPECT_EQ(des.cripto_senhahex("1234", "KAVUDE74"), "C53C088B46A95993");
  EXPECT_EQ(des.cripto_senhahex("segredo99", "KAVUDE74"), "14E3847EC26A04A2088A369618D50BC5");

  for (int n = 0; n <= 17; ++n) {
    SCOPED_TRACE(n);
    const QByteArray plano = textoDeTamanho(n);
    const QByteArray h = des.cripto_senhahex(plano, "CHAVE123");
    EXPECT_EQ(h.size(), (n + 7) / 8 * 16);
    EXPECT_EQ(des.cripto_chave(plano, "CHAVE123").size(), (n + 7) / 8 * 8);
    EXPECT_EQ(des.decripto_senhahex(h, "CHAVE123"), plano);
    EXPECT_EQ(des.decripto_senhahex(h.toLower(), "CHAVE123"), plano);
  }
  // the password form cannot keep a byte below 32: the text ends there
  EXPECT_EQ(des.decripto_senhahex(des.cripto_senhahex("12\t34", "CHAVE123"), "CHAVE123"), "12");
}

TEST(TCriptodes, EntradasVazias) {
  TCriptodes des;
  EXPECT_EQ(des.cripto_chave("", "CHAVE123"), "");
  EXPECT_EQ(des.decripto_chave("", "CHAVE123"), "");
  EXPECT_EQ(des.cripto_senhahex("", "CHAVE123"), "");
  EXPECT_EQ(des.decripto_senhahex("", "CHAVE123"), "");
  EXPECT_EQ(des.decripto_senhahex("A", "CHAVE123"), ""); // one digit decodes to no byte

  // an empty text is still one full block: "0000" padded with '0'
  const QByteArray h = cripto("CHAVE123", "");
  EXPECT_EQ(h, des.cripto_senhahex("00000000", "CHAVE123"));
  QByteArray volta = "x";
  EXPECT_EQ(des.decripto_texto("CHAVE123", h, volta), 0);
  EXPECT_EQ(volta, "");
}

TEST(TCriptodes, FormaTextoDeUmCartao) {
  const QByteArray h = cripto("CHAVE123", "4111111111111111");
  // "0016", the 16 digits and "0000", enciphered apart from this code
  EXPECT_EQ(h, "5574E24337085EC4767D85A23E87EF5757597E45E48CB9FE");
  TCriptodes des;
  EXPECT_EQ(des.decripto_senhahex(h, "CHAVE123"), "001641111111111111110000");
  QByteArray volta;
  EXPECT_EQ(des.decripto_texto("CHAVE123", h, volta), 0);
  EXPECT_EQ(volta, "4111111111111111");
}

TEST(TCriptodes, FormaTextoIdaEVolta) {
  const QByteArray chaves[] = {"CHAVE123", "K", "CHAVE1234567"};
  for (const QByteArray &chave : chaves) {
    for (int n = 0; n <= TCriptodes::kTamanhoMaximoTexto; n += (n < 20 ? 1 : 61)) {
      // texts that end with '0' must not lose it to the '0' padding
      for (const QByteArray &texto :
           {textoDeTamanho(n), textoDeTamanho(n) + "0", QByteArray(n, '0')}) {
        if (texto.size() > TCriptodes::kTamanhoMaximoTexto)
          continue;
        SCOPED_TRACE(chave.constData() + std::string(" ") + std::to_string(texto.size()));
        const QByteArray h = cripto(chave, texto);
        EXPECT_EQ(h.size(), (texto.size() + 4 + 7) / 8 * 16);
        TCriptodes des;
        QByteArray volta;
        EXPECT_EQ(des.decripto_texto(chave, h, volta), 0);
        EXPECT_EQ(volta, texto);
      }
    }
  }
  const QByteArray maior = textoDeTamanho(TCriptodes::kTamanhoMaximoTexto);
  TCriptodes des;
  QByteArray volta;
  EXPECT_EQ(des.decripto_texto("CHAVE123", cripto("CHAVE123", maior), volta), 0);
  EXPECT_EQ(volta, maior);
}

TEST(TCriptodes, ChaveCurtaOuLongaNaFormaTexto) {
  // a 5-character key is "000" followed by it; of a 10-character key, padded
  // to 16, only "000000" and its first two characters count
  EXPECT_EQ(cripto("ABCDE", "123"), "E70800C90BA202CC");
  EXPECT_EQ(cripto("ABCDE", "123"), cripto("000ABCDE", "123"));
  EXPECT_EQ(cripto("ABCDEFGHIJ", "123"), "7960B6437B36A11A");
  EXPECT_EQ(cripto("ABCDEFGHIJ", "123"), cripto("000000AB", "123"));
  EXPECT_NE(cripto("ABCDEFGHIJ", "123"), cripto("ABCDEFGH", "123"));
}

TEST(TCriptodes, DecriptoTextoFalha) {
  TCriptodes des;
  struct Caso {
    const char *nome;
    QByteArray hex;
  };
  const Caso casos[] = {
      // deciphers to "12AB..." : the length is not a number
      {"tamanho nao numerico", des.cripto_senhahex("12AB5678", "CHAVE123")},
      {"menos de quatro caracteres", des.cripto_senhahex("12", "CHAVE123")},
      {"vazio", ""},
      {"outra chave", cripto("OUTRA123", "4111111111111111")},
      {"acima do limite", QByteArray(2 * TCriptodes::kTamanhoMaximo + 2, 'A')},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QByteArray saida = "anterior";
    EXPECT_EQ(des.decripto_texto("CHAVE123", c.hex, saida), -1);
    EXPECT_FALSE(saida.isEmpty());
    EXPECT_FALSE(saida.contains('\n'));
    EXPECT_NE(saida, "anterior");
  }
}

TEST(TCriptodes, LimiteDeMilBytes) {
  TCriptodes des;
  const QByteArray mil(TCriptodes::kTamanhoMaximo, 'x');
  const QByteArray h = des.cripto_senhahex(mil, "CHAVE123");
  EXPECT_EQ(h.size(), 2000);
  EXPECT_EQ(des.decripto_senhahex(h, "CHAVE123"), mil);
  // over the bound: an empty result, never a write past the arrays
  EXPECT_EQ(des.cripto_chave(mil + "x", "CHAVE123"), "");
  EXPECT_EQ(des.decripto_chave(QByteArray(1001, 'x'), "CHAVE123"), "");
  EXPECT_EQ(des.decripto_senhahex(h + "0000", "CHAVE123"), "");

  QByteArray saida;
  EXPECT_EQ(des.cripto_texto("CHAVE123", textoDeTamanho(997), saida), -1);
  EXPECT_FALSE(saida.isEmpty());
  EXPECT_EQ(des.cripto_texto("CHAVE123", textoDeTamanho(996), saida), 0);
  EXPECT_EQ(saida.size(), 2000);
}
