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

// Reading. The terminal's files are regular files in the terminal folder,
// read whole: a link (even one to a good file), a folder or a device in a
// file's place is refused, as is a file over limite bytes, before anything is
// read. Writing refuses a link in the file's place too, so a file is never
// followed by one function and replaced by another.
enum class TLeitura {
  Lido,     // dados holds the whole file
  Ausente,  // no file of that name
  Ilegivel, // there, but not read: UltimoErro says why
};
TLeitura Le(const QString &caminho, qint64 limite, QByteArray &dados);
// The size bound of the small files (configuration, keys, lists): a few
// times the largest real one.
constexpr qint64 kLimitePequeno = 4 * 1024 * 1024;
// The journal's: a record takes at most about 2.5 KB, and a terminal that
// made 10,000 requests in a day between closings (far above any real day)
// writes 25 MB.
constexpr qint64 kLimiteDiario = 64 * 1024 * 1024;
// The text for the operator about a file that is there and cannot be used:
// "O arquivo X não pôde ser lido (motivo)."
QString TextoIlegivel(const QString &nome, const QString &motivo);

// A damaged file that must make room is moved aside, never deleted:
// renamed to "<name>.danificado-<yyyyMMdd-HHmmss>" (and a counter when that
// is taken) in the same folder. Returns the new name, empty on failure.
QString MoveParaOLado(const QString &caminho);
// The same, leaving the file where it is: a copy of its bytes, flushed.
QString CopiaParaOLado(const QString &caminho);

// Why the last failed call failed, for the operator.
QString UltimoErro();

// Test hooks. SimulaQuedaAposBytes: when set, Grava stops after writing this
// many bytes of the temporary file, as a crash would (the temporary file is
// left behind, the target untouched); -1 disables it. SimulaFalha: every
// write to a file of that name (Grava, Acrescenta, GravaNoLugar) fails with
// the error number given, as a full disk (ENOSPC) or a read-only folder
// (EROFS) would; an empty name disables it. SimulaFalhaLeitura: the same for
// Le, as a bad sector (EIO) or a wrong permission (EACCES) would, whoever
// runs the test.
void SimulaQuedaAposBytes(qint64 bytes);
void SimulaFalha(const QString &nomeArquivo, int erro);
void SimulaFalhaLeitura(const QString &nomeArquivo, int erro);

} // namespace ArquivoSeguro
