#pragma once
// Durable whole-file rewrite: the new contents go to a temporary file in the
// same folder, are flushed to disk and then renamed over the old file, so a
// crash or a full disk leaves either the old or the new file, never a broken
// one. Files are created readable and writable by their owner only.
#include <QByteArray>
#include <QString>

namespace ArquivoSeguro {

// Replaces the file at caminho with dados. False (old file untouched) on any failure.
bool Grava(const QString &caminho, const QByteArray &dados);

// Appends dados to an existing file and flushes it to disk. A crash may leave
// part of dados at the end: readers of appended files must drop a cut tail.
bool Acrescenta(const QString &caminho, const QByteArray &dados);

// Rewrites a file in place (created 0600 when missing) and flushes it; the
// folder is flushed too when the file is new. Only for files whose readers
// accept a cut write as "nothing there".
bool GravaNoLugar(const QString &caminho, const QByteArray &dados);

// Flushes a folder, so that names created or renamed in it survive a crash.
void SincronizaPasta(const QString &pasta);

// Test hook: when set, Grava stops after writing this many bytes of the
// temporary file, as a crash would (the temporary file is left behind, the
// target untouched). -1 disables it.
void SimulaQuedaAposBytes(qint64 bytes);

} // namespace ArquivoSeguro
