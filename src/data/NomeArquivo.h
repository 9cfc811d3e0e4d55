#pragma once
// Names that come from outside (the host's installer name, a brand that names
// its bitmap file) are used only as plain file names inside the terminal
// folder: never a folder, a parent folder, a drive or a device.
#include <QString>
#include <QStringList>

namespace NomeArquivo {
// True when nome is a plain file name: not empty, no "/" or "\", not "." or
// "..", no ":" (drive or stream), no control characters, no trailing blank or
// dot (a Windows file system would silently drop them).
bool Simples(const QString &nome);

// True when nome names a device on Windows: CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, in any case, alone or with an extension ("nul.zip",
// "COM1.tar.gz"); Windows opens the device for such a name in any folder.
bool Dispositivo(const QString &nome);

// The names of the files and folders the program reads or writes in its
// terminal folder (and the programs that live there), as they are spelt.
const QStringList &ArquivosDoTerminal();
// True when nome is one of those (compared without case, as on Windows) or
// a brand bitmap ("<brand>_IMAGEM.BMP").
bool DoTerminal(const QString &nome);
} // namespace NomeArquivo
