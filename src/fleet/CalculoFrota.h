#pragma once
// The arithmetic and texts of a fleet sale, kept apart from the dialog so
// they can be checked without a screen.
//
// Quantities and unit prices are whole numbers of thousandths, exactly as the
// operator typed them; amounts are whole cents. Nothing here uses floating
// point, so 1,001 litres stays 1001 and a total never drifts by a cent.
#include <QString>
#include <QVector>

namespace Frota {

// The widest values the fields take. The quantity travels to the host in
// 8 digits and the unit price in 10; a price field shows at most 10
// characters ("99.999,999"), so both stop at 99.999,999.
constexpr qint64 kMaxQuantidade = 99'999'999;
constexpr qint64 kMaxValorUnitario = 99'999'999;
// The sale total may not be larger than an amount the terminal's amount
// prompt takes (15 digits of cents).
constexpr qint64 kMaxTotalCentavos = 999'999'999'999'999;

// One item of the sale list.
struct TItemFrota {
  QString codGrp; // group code, as the host sent it
  QString descGrp;
  QString codigo; // product code, as the host sent it
  QString descricao;
  qint64 quantidade = 0;    // thousandths
  qint64 valorUnitario = 0; // thousandths
};

// "#0.000": 45000 -> "45,000".
QString FormataQuantidade(qint64 milesimos);
// "#,###0.000": 1234567 -> "1.234,567".
QString FormataValorUnitario(qint64 milesimos);
// "#,##0.00": 26955 -> "269,55".
QString FormataCentavos(qint64 centavos);

// Quantity x unit price in cents, rounded half up to four places and then to
// two (0,001 x 4,950 = 0,00495 gives 0,01). Both factors within their
// maximums, so the product fits.
qint64 TotalItemCentavos(qint64 quantidade, qint64 valorUnitario);

// The sum of quantity x unit price over the items, rounded as an item total
// once at the end (not item by item). False when it would pass
// kMaxTotalCentavos.
bool TotalListaCentavos(const QVector<TItemFrota> &itens, qint64 *centavos);

// A plate fits "XXX9999" or "XXX9X99": every character at a "9" of the mask
// is a digit. Only the positions the plate has are checked.
bool PlacaValida(const QString &placa);

// The card number in groups of four separated by one blank, up to 16 digits;
// a longer number gives nothing.
QString CartaoAgrupado(const QString &cartao);

// "PL" plate "KM" odometer "MA" registration, then for each item "DP", its
// group and product codes, the quantity in 8 digits and the unit price in 10.
QString DadosVeiculo(const QString &placa, const QString &hodometro, const QString &matricula,
                     const QVector<TItemFrota> &itens);

// The thousandths a remembered price text stands for ("5,990" -> 5990, also
// "5.990" written on a workstation with the other separators). False for a
// text that is not a price with three decimals within kMaxValorUnitario.
bool LeValorUnitario(const QString &texto, qint64 *milesimos);

} // namespace Frota
