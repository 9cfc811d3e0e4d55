#pragma once
// Names that come from outside (the host's installer name, a brand that names
// its bitmap file) are used only as plain file names inside the terminal
// folder: never a folder, a parent folder, a drive or a device.
#include <QString>

namespace NomeArquivo {
// True when nome is a plain file name: not empty, no "/" or "\", not "." or
// "..", no ":" (drive or stream), no control characters, no trailing blank or
// dot (a Windows file system would silently drop them).
bool Simples(const QString &nome);
} // namespace NomeArquivo
