#include "fleet/CalculoFrota.h"

#include <QRegularExpression>

#include "data/Regional.h"

namespace Frota {

namespace {

// A non-negative number of thousandths with three decimals and the regional
// separators, the integer part grouped by thousands or not.
QString FormataMilesimos(qint64 milesimos, bool agrupa) {
  const QString s = QString::number(qMax<qint64>(milesimos, 0)).rightJustified(4, QLatin1Char('0'));
  const QString inteira = s.left(s.size() - 3);
  QString r;
  for (qsizetype i = 0; i < inteira.size(); ++i) {
    if (agrupa && i > 0 && (inteira.size() - i) % 3 == 0)
      r += Regional::SeparadorMilhar();
    r += inteira.at(i);
  }
  return r + Regional::SeparadorDecimal() + s.right(3);
}

} // namespace

QString FormataQuantidade(qint64 milesimos) {
  return FormataMilesimos(milesimos, false);
}

QString FormataValorUnitario(qint64 milesimos) {
  return FormataMilesimos(milesimos, true);
}

QString FormataCentavos(qint64 centavos) {
  // exact: every whole number of cents up to kMaxTotalCentavos is a double
  // whose two decimals print back unchanged
  return Regional::FormataValor(double(centavos) / 100.0);
}

namespace {

// Cents from whole cents plus a remainder of millionths (0..9999): rounded
// half up to four places first, then to two, as the host and the other
// edition round a total (0,00495 -> 0,0050 -> 0,01).
qint64 ArredondaCentavos(qint64 inteiros, qint64 restoMilionesimos) {
  const qint64 decimosMilesimos = (restoMilionesimos + 50) / 100; // 0..100 of a cent
  return inteiros + (decimosMilesimos >= 50 ? 1 : 0);
}

} // namespace

qint64 TotalItemCentavos(qint64 quantidade, qint64 valorUnitario) {
  // thousandths x thousandths = millionths; a cent is 10000 millionths
  const qint64 produto = quantidade * valorUnitario;
  return ArredondaCentavos(produto / 10000, produto % 10000);
}

bool TotalListaCentavos(const QVector<TItemFrota> &itens, qint64 *centavos) {
  // The exact sum in millionths can pass 64 bits; it is kept as whole cents
  // plus a remainder below one cent.
  qint64 inteiros = 0;
  qint64 resto = 0;
  for (const TItemFrota &item : itens) {
    const qint64 produto = item.quantidade * item.valorUnitario;
    inteiros += produto / 10000;
    resto += produto % 10000;
    if (resto >= 10000) {
      inteiros += 1;
      resto -= 10000;
    }
    if (inteiros > kMaxTotalCentavos)
      return false;
  }
  const qint64 total = ArredondaCentavos(inteiros, resto);
  if (total > kMaxTotalCentavos)
    return false;
  *centavos = total;
  return true;
}

bool PlacaValida(const QString &placa) {
  static const QString mascaras[] = {QStringLiteral("XXX9999"), QStringLiteral("XXX9X99")};
  for (const QString &mascara : mascaras) {
    if (placa.size() > mascara.size())
      continue;
    bool cabe = true;
    for (qsizetype i = 0; i < placa.size() && cabe; ++i)
      if (mascara.at(i) == QLatin1Char('9') &&
          !(placa.at(i) >= QLatin1Char('0') && placa.at(i) <= QLatin1Char('9')))
        cabe = false;
    if (cabe)
      return true;
  }
  return false;
}

QString CartaoAgrupado(const QString &cartao) {
  if (cartao.size() > 16)
    return QString();
  QStringList grupos;
  for (qsizetype i = 0; i < cartao.size(); i += 4)
    grupos << cartao.mid(i, 4);
  return grupos.join(QLatin1Char(' '));
}

QString DadosVeiculo(const QString &placa, const QString &hodometro, const QString &matricula,
                     const QVector<TItemFrota> &itens) {
  QString r = QStringLiteral("PL") + placa + QStringLiteral("KM") + hodometro +
              QStringLiteral("MA") + matricula;
  for (const TItemFrota &item : itens) {
    r += QStringLiteral("DP") + item.codGrp + item.codigo;
    r += QString::number(item.quantidade).rightJustified(8, QLatin1Char('0'));
    r += QString::number(item.valorUnitario).rightJustified(10, QLatin1Char('0'));
  }
  return r;
}

bool LeValorUnitario(const QString &texto, qint64 *milesimos) {
  // digits with any grouping, a decimal separator and exactly three decimals
  static const QRegularExpression forma(
      QStringLiteral("^[0-9][0-9.,' \\x{00A0}\\x{202F}]*[.,][0-9]{3}$|^[.,][0-9]{3}$"));
  const QString s = texto.trimmed();
  if (!forma.match(s).hasMatch())
    return false;
  QString digitos = s;
  digitos.removeIf([](QChar c) { return !c.isDigit(); });
  while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
    digitos.remove(0, 1);
  if (digitos.size() > 8)
    return false;
  const qint64 v = digitos.toLongLong();
  if (v > kMaxValorUnitario)
    return false;
  *milesimos = v;
  return true;
}

} // namespace Frota
