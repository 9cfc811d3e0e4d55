#include "data/NomeArquivo.h"

namespace NomeArquivo {

bool Simples(const QString &nome) {
  if (nome.isEmpty() || nome.size() > 255 || nome == QLatin1String(".") ||
      nome == QLatin1String(".."))
    return false;
  if (nome.contains(QLatin1String("..")))
    return false;
  for (QChar c : nome) {
    const ushort u = c.unicode();
    if (u < 32 || u == 127 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
        c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
        c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c == QLatin1Char('|'))
      return false;
  }
  const QChar ultimo = nome.back();
  return ultimo != QLatin1Char(' ') && ultimo != QLatin1Char('.');
}

} // namespace NomeArquivo
