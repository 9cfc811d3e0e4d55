#pragma once
// 8-bit ANSI text (Windows-1252): the form in which local files, ciphered fields
// and host parameters hold text on the terminal side.
#include <QByteArray>
#include <QString>

namespace Ansi {
// Characters outside Windows-1252 become '?'.
QByteArray ParaAnsi(const QString &texto);
QString DeAnsi(const QByteArray &bytes);
// Appends texto in Windows-1252 to destino.
void Acrescenta(QByteArray &destino, const QString &texto);
QString DeAnsi(const char *dados, qsizetype tamanho);
} // namespace Ansi
