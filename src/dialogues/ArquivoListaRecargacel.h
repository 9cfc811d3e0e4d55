#pragma once
// The mobile operator list of the last opening, kept in
// "PAGVIALISTARECCEL.CFG" so top-ups work after a restart: fixed-column
// Windows-1252 text, CR LF line ends.
//
//   count line     "%5.5d"                              operators
//   operator line  "%-10.10s%-40.40s%3.3d"              code, name, products
//   product line   "%-10.10s%-10.10s%-30.30s%-10.10s"   operator code, code,
//                                                       description, value
#include <QByteArray>
#include <QString>

#include "host/HostPagviaServ.h"

namespace ArquivoListaRecargacel {

inline const QString kArquivo = QStringLiteral("PAGVIALISTARECCEL.CFG");

// The file's bytes for a list (positions without an operator are skipped).
QByteArray Monta(const ArrayOfListaOperRecargacel &lista);
// The list of the file's bytes; what was read before a bad line stays.
ArrayOfListaOperRecargacel Interpreta(const QByteArray &dados);

// Reads the file of the terminal folder (empty list when missing). erro:
// why a file that is there cannot be read (a link, a folder, over a few MB),
// naming it; the list is empty then.
ArrayOfListaOperRecargacel Le(const QString &pasta, QString *erro = nullptr);
// Rewrites the file of the terminal folder; an empty list leaves it as it
// is. A file there that cannot be read is moved aside first, never lost.
bool Grava(const QString &pasta, const ArrayOfListaOperRecargacel &lista);

} // namespace ArquivoListaRecargacel
