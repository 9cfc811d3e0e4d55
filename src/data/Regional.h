#pragma once
// The workstation's regional settings, in one place: amounts, decimal numbers
// and date-times as the operator's Windows-style settings would show them.
// When the workstation has no locale (C/POSIX), Brazilian Portuguese is used.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Regional {

// Picks the workstation's locale (or pt_BR); called once at program start.
void Inicializa();
// Pins a locale (tests pin Brazilian Portuguese).
void Fixa(const QLocale &locale);
const QLocale &Locale();

QChar SeparadorDecimal();
QChar SeparadorMilhar();

// "#,##0.00" with the regional separators: 1234.56 -> "1.234,56".
QString FormataValor(double valor);
// General format, up to 15 significant digits, regional decimal separator: 4,599.
QString FormataFloat(double valor);
bool LeFloat(const QString &texto, double *valor);

// Short date (four-digit year) and 24-hour time with seconds: "25/12/2018 14:03:05";
// the time is left out when it is exactly midnight.
QString FormataDataHora(const QDateTime &valor);
bool LeDataHora(const QString &texto, QDateTime *valor);
QString FormatoData();  // e.g. "dd/MM/yyyy"
QString FormatoHora();  // "HH:mm:ss"

} // namespace Regional
