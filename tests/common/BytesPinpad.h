#pragma once
// The bytes a PIN pad of the YD511 model receives, as the tests of the main
// window expect to read them on the pad's side of a pseudo-terminal.
#include <QByteArray>

namespace bytes_pinpad {

// Clears both display lines.
inline const QByteArray kLimpa("\x1b"
                               "C0\x1b"
                               "C1");

// Writes one display line (index 0 or 1), the text already 16 characters.
inline QByteArray Linha(int indice, const QByteArray &texto16) {
  return QByteArray("\x1bS") + QByteArray::number(indice) + texto16;
}

// Both lines as a display message writes them: cleared, then line 1 and 2.
inline QByteArray Mostra(const QByteArray &linha1, const QByteArray &linha2 = "                ") {
  return kLimpa + Linha(0, linha1) + Linha(1, linha2);
}

} // namespace bytes_pinpad
