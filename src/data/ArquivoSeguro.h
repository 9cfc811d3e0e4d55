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

// Test hook: when set, Grava stops after writing this many bytes of the
// temporary file, as a crash would (the temporary file is left behind, the
// target untouched). -1 disables it.
void SimulaQuedaAposBytes(qint64 bytes);

} // namespace ArquivoSeguro
