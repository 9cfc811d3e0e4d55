/*
 * Keeps one process-wide locale and short date format, and formats and parses amounts, decimal
 * numbers and date-times with them. Inicializa or Fixa sets g_locale and derives g_formatoData
 * from it. Every formatter and parser below reads those two globals, so a locale pinned later
 * changes all later output. When the date format is "dd/MM/yyyy", date-times go through a
 * hand-written path in both directions (snprintf out, a fixed-position digit scan in). Other
 * formats go through QDate and QTime. A midnight value is written as the date alone, and a date
 * with no time reads back as midnight.
 */
#include "data/Regional.h"

#include <cmath>
#include <cstdio>

namespace {
// These defaults apply until Inicializa or Fixa runs.
QLocale g_locale(QLocale::Portuguese, QLocale::Brazil);
QString g_formatoData = QStringLiteral("dd/MM/yyyy");

// Widens a two-digit year: "d/M/yy" becomes "d/M/yyyy". A format that already holds "yyyy" is
// returned unchanged, so it is never turned into "yyyyyyyy".
QString formatoDataCurta(const QLocale &l) {
  // The stored dates always carry a four-digit year.
  QString f = l.dateFormat(QLocale::ShortFormat);
  if (!f.contains(QLatin1String("yyyy")))
    f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}
} // namespace

namespace Regional {

void Inicializa() {
  const QLocale sistema = QLocale::system();
  // A C or POSIX workstation has no regional settings of its own, so Brazilian Portuguese is
  // pinned instead.
  if (sistema.language() == QLocale::C || sistema.name() == QLatin1String("C"))
    Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  else
    Fixa(sistema);
}

void Fixa(const QLocale &locale) {
  g_locale = locale;
  g_locale.setNumberOptions(QLocale::DefaultNumberOptions);
  g_formatoData = formatoDataCurta(g_locale);
}

const QLocale &Locale() { return g_locale; }

// Qt returns the separator as a string; only its first character is used.
QChar SeparadorDecimal() { return g_locale.decimalPoint().at(0); }
QChar SeparadorMilhar() { return g_locale.groupSeparator().at(0); }

// Example in pt_BR: -1234567.891 rounds to -1234567.89, giving the digits "1234567" and "89" and
// the result "-1.234.567,89". The sign test uses the rounded value, so -0.004 becomes -0.0 and
// prints as "0,00" with no minus sign.
QString FormataValor(double valor) {
  // "#,##0.00": grouped thousands, two decimals, rounded half away from zero.
  const double arred = std::round(valor * 100.0) / 100.0;
  // The sign is dropped here and put back after grouping, so a separator can never land next to
  // the minus.
  QString s = QString::number(std::fabs(arred), 'f', 2);
  const qsizetype ponto = s.indexOf(QLatin1Char('.'));
  QString inteira = s.left(ponto);
  const QString dec = s.mid(ponto + 1);
  QString agrupada;
  const QChar sep = SeparadorMilhar();
  for (qsizetype i = 0; i < inteira.size(); ++i) {
    // A separator goes before every position whose distance from the end is a multiple of 3. For 7
    // digits that is i = 1 and i = 4.
    if (i > 0 && (inteira.size() - i) % 3 == 0)
      agrupada += sep;
    agrupada += inteira.at(i);
  }
  QString r = agrupada + SeparadorDecimal() + dec;
  if (arred < 0)
    r.prepend(QLatin1Char('-'));
  return r;
}

// Uses up to 15 significant digits with the regional decimal separator: 4.599 gives "4,599" in
// pt_BR. An exponent is written in capitals, so 1e20 gives "1E+20".
QString FormataFloat(double valor) {
  QString s = QString::number(valor, 'g', 15);
  if (s.contains(QLatin1Char('e'))) {
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
  }
  s.replace(QLatin1Char('.'), SeparadorDecimal());
  return s;
}

bool LeFloat(const QString &texto, double *valor) {
  QString s = texto.trimmed();
  if (s.isEmpty())
    return false;
  const QChar dec = SeparadorDecimal();
  // Accept the regional decimal separator (and a plain one when it is the only
  // separator present); thousands separators are not part of stored numbers.
  if (dec != QLatin1Char('.')) {
    if (s.contains(dec))
      s.replace(dec, QLatin1Char('.'));
  }
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (ok && valor)
    *valor = v;
  return ok;
}

QString FormatoData() { return g_formatoData; }
QString FormatoHora() { return QStringLiteral("HH:mm:ss"); }

QString FormataDataHora(const QDateTime &valor) {
  if (!valor.isValid())
    return QString();
  // Literal comparison: only this exact format takes the snprintf path.
  if (g_formatoData == QLatin1String("dd/MM/yyyy")) {
    // the common case, without the general date formatter (journals are large)
    const QDate d = valor.date();
    const QTime t = valor.time();
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    // Only exact midnight omits the time. A value of 00:00:00.500 still prints " 00:00:00",
    // because milliseconds are not written.
    if (t != QTime(0, 0, 0, 0))
      n += std::snprintf(buf + n, sizeof buf - n, " %02d:%02d:%02d", t.hour(), t.minute(),
                         t.second());
    return QString::fromLatin1(buf, n);
  }
  // For other formats the date uses g_formatoData and the time always uses "HH:mm:ss".
  QString r = valor.date().toString(g_formatoData);
  if (valor.time() != QTime(0, 0, 0, 0))
    r += QLatin1Char(' ') + valor.time().toString(FormatoHora());
  return r;
}

namespace {
// "dd/MM/yyyy" or "dd/MM/yyyy HH:mm:ss", read without the general parser.
bool leDataHoraRapida(const QString &s, QDateTime *valor) {
  // Accepts only the exact lengths 10 and 19, for example "25/12/2018" and "25/12/2018 14:03:05".
  // The digit scan does not check ranges; the QDate and QTime validity checks below reject values
  // such as "31/02/2018" or "25:00:00".
  const qsizetype n = s.size();
  if (n != 10 && n != 19)
    return false;
  auto dig = [&](qsizetype i, qsizetype cont, int *r) {
    int v = 0;
    for (qsizetype k = i; k < i + cont; ++k) {
      const char16_t c = s.at(k).unicode();
      if (c < u'0' || c > u'9')
        return false;
      v = v * 10 + (c - u'0');
    }
    *r = v;
    return true;
  };
  int dia, mes, ano, h = 0, mi = 0, se = 0;
  if (s.at(2) != QLatin1Char('/') || s.at(5) != QLatin1Char('/') || !dig(0, 2, &dia) ||
      !dig(3, 2, &mes) || !dig(6, 4, &ano))
    return false;
  if (n == 19 && (s.at(10) != QLatin1Char(' ') || s.at(13) != QLatin1Char(':') ||
                  s.at(16) != QLatin1Char(':') || !dig(11, 2, &h) || !dig(14, 2, &mi) ||
                  !dig(17, 2, &se)))
    return false;
  const QDate d(ano, mes, dia);
  const QTime t(h, mi, se);
  if (!d.isValid() || !t.isValid())
    return false;
  if (valor)
    *valor = QDateTime(d, t);
  return true;
}
} // namespace

// Tries the fast reader first. If it rejects the text, the general reader splits the text at its
// first space and also accepts "H:mm:ss" and "H:mm". For example, "25/12/2018 9:05" (length 15)
// fails the fast path and is read as 09:05:00.
bool LeDataHora(const QString &texto, QDateTime *valor) {
  const QString s = texto.trimmed();
  if (s.isEmpty())
    return false;
  if (g_formatoData == QLatin1String("dd/MM/yyyy") && leDataHoraRapida(s, valor))
    return true;
  const qsizetype esp = s.indexOf(QLatin1Char(' '));
  const QString parteData = esp < 0 ? s : s.left(esp);
  const QString parteHora = esp < 0 ? QString() : s.mid(esp + 1).trimmed();
  QDate d = QDate::fromString(parteData, g_formatoData);
  if (!d.isValid())
    return false;
  // A date with no time part reads as midnight, matching FormataDataHora, which leaves the time
  // out at midnight.
  QTime t(0, 0, 0);
  if (!parteHora.isEmpty()) {
    t = QTime::fromString(parteHora, FormatoHora());
    if (!t.isValid())
      t = QTime::fromString(parteHora, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
      t = QTime::fromString(parteHora, QStringLiteral("H:mm"));
    if (!t.isValid())
      return false;
  }
  if (valor)
    *valor = QDateTime(d, t);
  return true;
}

} // namespace Regional
