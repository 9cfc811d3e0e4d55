#pragma once
// Whether the dataset text form in a file's bytes ends on a whole record.
#include <QByteArray>

namespace DataSetTexto {

// The bytes without a last record that a crash cut short: one that does not
// end the file with a line end, holds a zero byte, or has fewer lines than
// the record has fields. ultimaChave receives the record number of the last
// record kept.
QByteArray SemRegistroCortado(const QByteArray &dados, int campos, QByteArray &ultimaChave);

} // namespace DataSetTexto
