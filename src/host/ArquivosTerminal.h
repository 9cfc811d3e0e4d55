#pragma once
// Whether the terminal folder's files can be used: the journal and its
// pending file, the configuration and the keys file. A file that is there and
// cannot be read, or is not what it should be, is never written over and
// never stood in for by defaults: every operation is refused, naming the
// file, until support puts it right.
#include <QString>
#include <QStringList>

class DiarioTrans;

namespace ArquivosTerminal {

// The refusal of an operation; %1: one of the texts of Problemas.
inline const QString kTextoIlegivel =
    QStringLiteral("Transação não permitida: %1 Corrija o arquivo na pasta do terminal.");

// One text per file that cannot be used, naming it and saying what is wrong;
// empty when all can. The journal's files are read again when one could not
// be read before.
QStringList Problemas(const QString &pasta, DiarioTrans &diario);

} // namespace ArquivosTerminal
