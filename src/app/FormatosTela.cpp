/*
 * Formats keypad digit strings for the screen; the card, CPF and phone formats go by the text's
 * length alone, not checking its characters, and give empty text past their limit.
 */
#include "FormatosTela.h"

#include "data/Regional.h"

namespace FormatosTela {

QString GetSoNumeros(const QString &s) {
  QString r;
  r.reserve(s.size());
  for (QChar c : s)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      r += c;
  return r;
}

QString CentralizaTexto(const QString &s) {
  if (s.size() >= kColunas)
    return s;
  // Odd leftovers fall on the right: 35 characters get (40 - 35) / 2 = 2 blanks.
  return QString((kColunas - s.size()) / 2, QLatin1Char(' ')) + s;
}

QString AgrupaQuatro(const QString &n) {
  QString r;
  for (int i = 0; i < n.size(); i += 4) {
    if (i > 0)
      r += QLatin1Char(' ');
    // mid past the end gives what is left, so "12345" becomes "1234 5".
    r += n.mid(i, 4);
  }
  return r;
}

QString FormataCartao(const QString &n) {
  if (n.size() > 16)
    return {};
  return AgrupaQuatro(n);
}

QString MascaraCartao(const QString &n) {
  const qsizetype t = n.size();
  if (t <= 8)
    return FormataCartao(n);
  // 9 to 12 characters keep the first four and all from the ninth: "1234567890" -> "1234 XXXX 90".
  if (t <= 12)
    return n.left(4) + QStringLiteral(" XXXX ") + n.mid(8);
  if (t <= 16)
    return n.left(4) + QStringLiteral(" XXXX XXXX ") + n.mid(12);
  return {};
}

QString FormataCpf(const QString &n) {
  const qsizetype t = n.size();
  if (t <= 3)
    return n;
  if (t <= 6)
    return n.left(3) + QLatin1Char('.') + n.mid(3);
  if (t <= 9)
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6);
  // Ten digits give "123.456.789-0".
  if (t <= 11)
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3) +
           QLatin1Char('-') + n.mid(9);
  return {};
}

QString FormataFone(const QString &n) {
  const qsizetype t = n.size();
  if (t <= 2)
    return QLatin1Char('(') + n + QLatin1Char(')');
  // "1199998888" -> "(11) 99998888".
  if (t <= 99)
    return QLatin1Char('(') + n.left(2) + QStringLiteral(") ") + n.mid(2);
  return {};
}

QString FormataValor(const QString &n) {
  // Cents are whole numbers: the text is built from them directly, so even the
  // 15 digits of the amount prompt keep every digit (a double would not).
  bool ok = false;
  // Empty, non-numeric or too-long text reads as zero cents.
  qlonglong centavos = n.trimmed().toLongLong(&ok);
  if (!ok)
    centavos = 0;
  const bool negativo = centavos < 0;
  if (negativo)
    centavos = -centavos;
  const QString inteiro = QString::number(centavos / 100);
  QString agrupado;
  for (int i = 0; i < inteiro.size(); ++i) {
    // A separator goes before each digit whose count to the end is a multiple of three: "1234" ->
    // "1.234".
    if (i > 0 && (inteiro.size() - i) % 3 == 0)
      agrupado += Regional::SeparadorMilhar();
    agrupado += inteiro[i];
  }
  // Cents padded to two digits: 5 cents -> "0,05".
  return (negativo ? QStringLiteral("-") : QString()) + agrupado + Regional::SeparadorDecimal() +
         QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

} // namespace FormatosTela
