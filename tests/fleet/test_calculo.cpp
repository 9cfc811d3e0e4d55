// The fleet sale's arithmetic and texts, and the unit-price memory file.
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "fleet/CalculoFrota.h"
#include "fleet/TCampoMilesimos.h"
#include "fleet/TMemoriaValorun.h"

using namespace Frota;

namespace {
// Feeds each character of digitos to Digito as a digit (its code minus '0'), ignoring refusals,
// and returns the field's text afterwards. The field keeps what it held, so a second call appends
// to the first.
QString Digita(TCampoMilesimos &c, const char *digitos) {
  for (const char *p = digitos; *p; ++p)
    c.Digito(*p - '0');
  return c.Texto();
}
} // namespace

// A new field is empty and shows "" rather than 0,000. Each digit shifts the value one place left,
// and the last three places are thousandths: keys 4, 5, 9, 9 give 4, 45, 459 and 4599 thousandths,
// shown as 0,004 up to 4,599.
TEST(CampoMilesimos, DigitsAreThousandthsAndBackspaceDropsTheLast) {
  TCampoMilesimos preco(TCampoMilesimos::ValorUnitario);
  EXPECT_EQ(preco.Texto(), "");
  EXPECT_TRUE(preco.Vazio());
  const char *esperado[] = {"0,004", "0,045", "0,459", "4,599"};
  const char teclas[] = "4599";
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(preco.Digito(teclas[i] - '0'));
    EXPECT_EQ(preco.Texto(), esperado[i]);
  }
  EXPECT_EQ(preco.Valor(), 4599);
  // The price groups thousands with '.': 4599 followed by 123 is 4599123 thousandths, shown as
  // 4.599,123.
  EXPECT_EQ(Digita(preco, "123"), "4.599,123");

  TCampoMilesimos qtd(TCampoMilesimos::Quantidade);
  EXPECT_EQ(Digita(qtd, "5"), "0,005");
  // Removing the only digit leaves value zero. The text then reads 0,000, not the "" of a new
  // field, yet Vazio still holds.
  EXPECT_TRUE(qtd.Apaga());
  EXPECT_EQ(qtd.Texto(), "0,000");
  EXPECT_TRUE(qtd.Vazio());
  EXPECT_FALSE(qtd.Apaga()); // nothing left to remove
  // leading zeros add nothing and take no room
  EXPECT_EQ(Digita(qtd, "0000000001001"), "1,001");
  EXPECT_EQ(qtd.Valor(), 1001);
  // The quantity has no thousands separator: 1001 followed by 2345 is 10012345 thousandths, shown
  // as 10012,345.
  EXPECT_EQ(Digita(qtd, "2345"), "10012,345");
}

TEST(CampoMilesimos, ADigitPastTheMaximumIsRefusedAndChangesNothing) {
  // The quantity goes to the host in 8 digits, the price in at most 10
  // characters on screen: both stop at 99.999,999.
  TCampoMilesimos qtd(TCampoMilesimos::Quantidade);
  // Both kinds of field stop at 99999999 thousandths, so eight nines fill the field.
  EXPECT_EQ(Digita(qtd, "99999999"), "99999,999");
  EXPECT_FALSE(qtd.Digito(9));
  // Even 0 is refused, because shifting 99999999 one place would give 999999990, which is past the
  // maximum.
  EXPECT_FALSE(qtd.Digito(0));
  EXPECT_EQ(qtd.Valor(), 99'999'999);
  EXPECT_EQ(qtd.Texto(), "99999,999");

  TCampoMilesimos preco(TCampoMilesimos::ValorUnitario);
  EXPECT_EQ(Digita(preco, "99999999"), "99.999,999");
  // At the maximum the grouped price text is exactly 10 characters.
  EXPECT_EQ(preco.Texto().size(), 10);
  EXPECT_FALSE(preco.Digito(1));
  EXPECT_EQ(preco.Valor(), 99'999'999);

  // Define refuses anything below 0 or above the maximum and keeps the old value.
  EXPECT_FALSE(preco.Define(100'000'000));
  EXPECT_FALSE(preco.Define(-1));
  EXPECT_EQ(preco.Valor(), 99'999'999);
  // 10 is not a single digit, so it is refused as well.
  EXPECT_FALSE(preco.Digito(10));
}

TEST(CalculoFrota, Formats) {
  EXPECT_EQ(FormataQuantidade(0), "0,000");
  EXPECT_EQ(FormataQuantidade(45000), "45,000");
  EXPECT_EQ(FormataQuantidade(1234567), "1234,567");
  EXPECT_EQ(FormataValorUnitario(5990), "5,990");
  EXPECT_EQ(FormataValorUnitario(1234567), "1.234,567");
  EXPECT_EQ(FormataValorUnitario(99'999'999), "99.999,999");
  EXPECT_EQ(FormataCentavos(26955), "269,55");
  EXPECT_EQ(FormataCentavos(5), "0,05");
  // The largest total formats to 15 digits, the last two after the comma.
  EXPECT_EQ(FormataCentavos(kMaxTotalCentavos), "9.999.999.999.999,99");
}

TEST(CalculoFrota, TotalsAreExactAndRoundedHalfUpOnceAtTheEnd) {
  // Quantity thousandths times price thousandths gives millionths: 45000 x 5990 = 269550000
  // millionths = 269,55, which is 26955 centavos.
  EXPECT_EQ(TotalItemCentavos(45000, 5990), 26955); // 45 l at 5,990
  EXPECT_EQ(TotalItemCentavos(1001, 4599), 460);    // 4,603599 -> 4,60
  EXPECT_EQ(TotalItemCentavos(1500, 3333), 500);    // 4,9995 -> 5,00
  EXPECT_EQ(TotalItemCentavos(1, 1), 0);
  // to four places, then two: 0,00495 -> 0,0050 -> 0,01; 0,004949 -> 0,0049 -> 0,00
  EXPECT_EQ(TotalItemCentavos(1, 4950), 1);
  EXPECT_EQ(TotalItemCentavos(1, 4949), 0);
  EXPECT_EQ(TotalItemCentavos(10, 4995), 5); // 0,04995 -> 0,0500 -> 0,05
  // 99999999 x 99999999 = 9999999800000001 millionths, which rounds to 999999980000 centavos, so
  // the largest item total fits in the amount.
  EXPECT_EQ(TotalItemCentavos(kMaxQuantidade, kMaxValorUnitario), 999'999'980'000);

  // three items of 0,0045 each: 0,0135 in all gives 0,01, item by item 0,00
  const TItemFrota meio{"1", "", "0005", "", 1500, 3};
  qint64 total = -1;
  // The list sums the exact products and rounds once: 3 x 1500 x 3 = 13500 millionths = 0,0135,
  // which becomes 1 centavo.
  ASSERT_TRUE(TotalListaCentavos({meio, meio, meio}, &total));
  EXPECT_EQ(total, 1);
  // the list total of one item is the item's total
  ASSERT_TRUE(TotalListaCentavos({{"1", "", "0005", "", 1, 4950}}, &total));
  EXPECT_EQ(total, 1);
  // An empty list is accepted and totals zero.
  ASSERT_TRUE(TotalListaCentavos({}, &total));
  EXPECT_EQ(total, 0);
  ASSERT_TRUE(TotalListaCentavos({{"1", "", "5", "", 45000, 5990}, {"1", "", "6", "", 1001, 4599}},
                                 &total));
  EXPECT_EQ(total, 26955 + 460);

  // a list past the 15 digits of an amount is refused, never wrapped
  const TItemFrota maximo{"1", "", "5", "", kMaxQuantidade, kMaxValorUnitario};
  QVector<TItemFrota> muitos(1000, maximo);
  // 1000 x 999999980000 = 999999980000000 centavos, which is still within 15 digits.
  ASSERT_TRUE(TotalListaCentavos(muitos, &total));
  EXPECT_EQ(total, 999'999'980'000'000);
  muitos.append(maximo);
  total = 7;
  // One more item passes the limit: the call fails and the output is left as it was (7).
  EXPECT_FALSE(TotalListaCentavos(muitos, &total));
  EXPECT_EQ(total, 7);
  // The exact sum of 20000 largest products is about 2 x 10^20 millionths, beyond a 64-bit
  // integer, so this also checks that the sum is refused rather than wrapped.
  EXPECT_FALSE(TotalListaCentavos(QVector<TItemFrota>(20'000, maximo), &total));
}

TEST(CalculoFrota, PlateMasks) {
  const struct {
    const char *placa;
    bool valida;
  } casos[] = {
      {"ABC1234", true}, {"ABC1D23", true},  {"ABC12D3", false}, {"ABC", true},
      {"AB", true},      {"ABCD123", false}, {"ABC1D2X", false}, {"ABC12345", false},
  };
  // Seven characters must fit XXX9999 or XXX9X99. The short entries ABC and AB pass, and eight
  // characters fail.
  for (const auto &c : casos)
    EXPECT_EQ(PlacaValida(c.placa), c.valida) << c.placa;
}

TEST(CalculoFrota, CardInGroupsOfFour) {
  EXPECT_EQ(CartaoAgrupado(""), "");
  EXPECT_EQ(CartaoAgrupado("1234"), "1234");
  EXPECT_EQ(CartaoAgrupado("123456"), "1234 56");
  EXPECT_EQ(CartaoAgrupado("123456789012"), "1234 5678 9012");
  EXPECT_EQ(CartaoAgrupado("6009123412341234"), "6009 1234 1234 1234");
  // A number longer than 16 digits gives an empty text instead of groups.
  EXPECT_EQ(CartaoAgrupado("60091234123412345"), "");
  EXPECT_EQ(CartaoAgrupado("6009123412341234567"), "");
}

TEST(CalculoFrota, VehicleData) {
  // The layout is "PL" plate, "KM" odometer, "MA" registration, then per item "DP", group, code,
  // quantity in 8 digits and price in 10 digits, all zero-padded on the left.
  EXPECT_EQ(DadosVeiculo("ABC1D23", "154300", "", {{"01", "", "0005", "", 45000, 5990}}),
            "PLABC1D23KM154300MADP010005000450000000005990");
  // Group and code go as given, without padding ("1" and "5"). The registration 123 follows "MA".
  EXPECT_EQ(DadosVeiculo(
                "ABC1234", "7", "123",
                {{"1", "", "5", "", 1001, 99'999'999}, {"2", "", "0101", "", kMaxQuantidade, 1}}),
            "PLABC1234KM7MA123DP1500001001009999999"
            "9DP20101999999990000000001");
}

TEST(CalculoFrota, RememberedPriceText) {
  const struct {
    const char *texto;
    bool ok;
    qint64 milesimos;
  } casos[] = {
      {"5,990", true, 5990},
      {"1.234,567", true, 1234567},
      {"1,234.567", true, 1234567},
      {"0,000", true, 0},
      {" 5,990 ", true, 5990},
      {"99.999,999", true, 99'999'999},
      {"100.000,000", false, 0},
      {"5", false, 0},
      {"5,99", false, 0},
      {"abc", false, 0},
      {"-5,990", false, 0},
      {"", false, 0},
      {"99999999999999999,999", false, 0},
  };
  // Exactly three decimals are required, with either ',' or '.' as the decimal mark and the other
  // as grouping, and spaces around are ignored. A sign, letters, empty text, values over the
  // maximum and missing or short decimals are refused.
  for (const auto &c : casos) {
    qint64 v = -1;
    EXPECT_EQ(LeValorUnitario(QString::fromUtf8(c.texto), &v), c.ok) << c.texto;
    if (c.ok)
      EXPECT_EQ(v, c.milesimos) << c.texto;
  }
}

TEST(MemoriaValorun, FileByteForByteAndReadBack) {
  PastaTemp pasta;
  TMemoriaValorun memoria(pasta.Caminho());
  // With no file Ler fails, and any lookup gives "".
  EXPECT_FALSE(memoria.Ler()); // no file: empty memory
  EXPECT_EQ(memoria.ValorStr("0005"), "");

  ASSERT_TRUE(memoria.Lembra("01", "0005", 5990, "5,990"));
  ASSERT_TRUE(memoria.Lembra("02", "0101", 1234567, "1.234,567"));
  // The same code replaces the entry's values, so there are still two records.
  ASSERT_TRUE(memoria.Lembra("01", "0005", 6109, "6,109")); // updates, does not add

  // Each field is its own line: record number in 5 zero-padded digits, field name padded to 50
  // spaces, the value, then CRLF.
  auto linha = [](int n, const char *campo, const char *valor) {
    return QByteArray::number(n).rightJustified(5, '0') + QByteArray(campo).leftJustified(50, ' ') +
           valor + "\r\n";
  };
  // VALORUN is written without thousands grouping (1234,567), while VALORSTR keeps the text it was
  // given.
  const QByteArray esperado = linha(1, "CODGRP", "01") + linha(1, "CODIGO", "0005") +
                              linha(1, "VALORUN", "6,109") + linha(1, "VALORSTR", "6,109") +
                              linha(2, "CODGRP", "02") + linha(2, "CODIGO", "0101") +
                              linha(2, "VALORUN", "1234,567") + linha(2, "VALORSTR", "1.234,567");
  EXPECT_EQ(pasta.Le(TMemoriaValorun::kArquivo), esperado);

  TMemoriaValorun outra(pasta.Caminho());
  EXPECT_TRUE(outra.Ler());
  EXPECT_EQ(outra.mdValorun().RecordCount(), 2);
  // Lookups go by code alone; the group is not asked for.
  EXPECT_EQ(outra.ValorStr("0005"), "6,109");
  EXPECT_EQ(outra.ValorStr("0101"), "1.234,567");
  EXPECT_EQ(outra.ValorStr("0006"), "");
}

TEST(MemoriaValorun, AnEntryWithoutPriceTextDoesNotHideTheOneAfterIt) {
  PastaTemp pasta;
  auto linha = [](int n, const char *campo, const char *valor) {
    return QByteArray::number(n).rightJustified(5, '0') + QByteArray(campo).leftJustified(50, ' ') +
           valor + "\r\n";
  };
  pasta.Escreve(TMemoriaValorun::kArquivo, linha(1, "CODGRP", "01") + linha(1, "CODIGO", "0005") +
                                               linha(1, "VALORUN", "") + linha(1, "VALORSTR", ""));
  TMemoriaValorun memoria(pasta.Caminho());
  // The record read from the file has empty VALORUN and VALORSTR.
  ASSERT_TRUE(memoria.Ler());
  // Remembering 0005 again must make its price findable here and after a fresh read, despite the
  // empty entry for the same code.
  ASSERT_TRUE(memoria.Lembra("01", "0005", 5990, "5,990"));
  EXPECT_EQ(memoria.ValorStr("0005"), "5,990");
  TMemoriaValorun relida(pasta.Caminho());
  relida.Ler();
  EXPECT_EQ(relida.ValorStr("0005"), "5,990");

  // a code longer than the file keeps is matched by what the file keeps, so
  // remembering it again does not add a record each time
  ASSERT_TRUE(memoria.Lembra("01", "ABCDEFGHIJKL", 1000, "1,000"));
  ASSERT_TRUE(memoria.Lembra("01", "ABCDEFGHIJKL", 2000, "2,000"));
  // Three records: the one read from the file, the one added for 0005, and a single one for the
  // long code, whose second Lembra updated instead of appending.
  EXPECT_EQ(memoria.mdValorun().RecordCount(), 3);
  EXPECT_EQ(memoria.ValorStr("ABCDEFGHIJKL"), "2,000");
}
