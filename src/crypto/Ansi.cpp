/*
 * Converts between QString and single-byte Windows-1252 text, one byte per UTF-16 code unit in
 * either direction. Encoding sends each unit through paraByte: codes below 0x80 and from 0xA0 to
 * 0xFF keep their value, the rest are looked up in the table for 0x80..0x9F, and anything else
 * becomes '?'. Decoding indexes that same table for bytes 0x80..0x9F.
 */
#include "crypto/Ansi.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes, which map to
// the C1 control of the same number (as the Windows code page does).
const char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char paraByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kAlto[i] == c)
      return static_cast<char>(0x80 + i);
  return '?';
}
} // namespace

namespace Ansi {

QByteArray ParaAnsi(const QString &texto) {
  QByteArray r;
  // Sized once to the input length because each code unit yields exactly one byte; a surrogate
  // pair thus becomes two '?' bytes.
  r.resize(texto.size());
  char *p = r.data();
  const QChar *s = texto.constData();
  for (qsizetype i = 0, n = texto.size(); i < n; ++i)
    p[i] = paraByte(s[i].unicode());
  return r;
}

void Acrescenta(QByteArray &destino, const QString &texto) {
  const qsizetype ini = destino.size();
  destino.resize(ini + texto.size());
  char *p = destino.data() + ini;
  const QChar *s = texto.constData();
  for (qsizetype i = 0, n = texto.size(); i < n; ++i)
    p[i] = paraByte(s[i].unicode());
}

QString DeAnsi(const char *dados, qsizetype tamanho) {
  QString r(tamanho, Qt::Uninitialized);
  QChar *d = r.data();
  for (qsizetype i = 0; i < tamanho; ++i) {
    const unsigned char b = static_cast<unsigned char>(dados[i]);
    // Bytes outside 0x80..0x9F map to the same code point.
    d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kAlto[b - 0x80]) : QChar(b);
  }
  return r;
}

QString DeAnsi(const QByteArray &bytes) { return DeAnsi(bytes.constData(), bytes.size()); }

} // namespace Ansi
