#pragma once
// Durable whole-file rewrite: the new contents go to a temporary file in the
// same folder, are flushed to disk and then renamed over the old file, so a
// crash or a full disk leaves either the old or the new file, never a broken
// one. Files are created readable and writable by their owner only.
//
// Every function that fails leaves the reason in UltimoErro(), as a text for
// the operator (disk full, folder read-only, ...).
#include <QByteArray>
#include <QString>

namespace ArquivoSeguro {

// Replaces the file at caminho with dados. False (old file untouched) on any failure.
bool Grava(const QString &caminho, const QByteArray &dados);

// Appends dados to an existing file and flushes it to disk. On a failed write
// the file is cut back to its former size; a crash may still leave part of
// dados at the end: readers of appended files must accept a cut tail.
bool Acrescenta(const QString &caminho, const QByteArray &dados);

// Rewrites a file in place (created 0600 when missing) and flushes it; the
// folder is flushed too when the file is new. Only for files whose readers
// accept a cut write as "nothing there". reserva: bytes of disk kept for the
// file beyond its end, so that appending up to that size later never finds
// the disk full (false when the disk cannot give them).
bool GravaNoLugar(const QString &caminho, const QByteArray &dados, qint64 reserva = 0);

// Flushes a folder, so that names created or renamed in it survive a crash.
void SincronizaPasta(const QString &pasta);

// The temporary files of rewrites a killed process left in the folder
// (".PAGVIACONFIG.CFG.XXXXXX" and the like) are removed; returns how many.
// Only for the folder's one user (see TTravaPasta): another process's
// rewrite in progress would lose its temporary file.
int RemoveTemporarios(const QString &pasta);

// Why the last failed call failed, for the operator.
QString UltimoErro();

// Test hooks. SimulaQuedaAposBytes: when set, Grava stops after writing this
// many bytes of the temporary file, as a crash would (the temporary file is
// left behind, the target untouched); -1 disables it. SimulaFalha: every
// write to a file of that name (Grava, Acrescenta, GravaNoLugar) fails with
// the error number given, as a full disk (ENOSPC) or a read-only folder
// (EROFS) would; an empty name disables it.
void SimulaQuedaAposBytes(qint64 bytes);
void SimulaFalha(const QString &nomeArquivo, int erro);

} // namespace ArquivoSeguro
