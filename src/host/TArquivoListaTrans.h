#pragma once
// The journal file "PAGVIALISTATRANS.TXT" in the dataset text form, kept
// durable and cheap to write however long the journal grows.
//
// A write after requests that only added records appends their lines and
// flushes them to disk; a write after a record already on disk changed (an
// undo or cancellation mark), after the journal was emptied, or when the file
// is not the one last written, rewrites the whole file through a temporary
// file and a rename. Records already written keep their formatted bytes.
//
// A crash while appending can leave the last record cut short; reading
// leaves such a record out. A money movement is therefore also written,
// before its request leaves, to a one-record pending file: if the terminal
// dies before the request is journalled, the next start finds it there.
#include <QByteArray>
#include <QString>
#include <QVector>

#include "data/TDataSet.h"

class TArquivoListaTrans {
public:
  TArquivoListaTrans(const QString &pasta, const QString &nome, const QString &nomePendente);

  // Replaces ds's records with the file's; a last record cut short by a
  // crash is left out. False (ds empty) when there is no file.
  bool Le(TDataSet &ds);
  // Writes every record of ds; false when the file could not be written.
  bool Grava(TDataSet &ds);
  // The record at indice (0-based), already written, has changed.
  void Alterado(int indice);
  // ds was emptied or reloaded by other means: the next write rewrites all.
  void Reinicia();

  // The pending record: record indice of ds, written durably on its own.
  bool GravaPendente(const TDataSet &ds, int indice);
  // Reads the pending record into registro (fields defined by the caller);
  // false when there is none (or only one cut short).
  bool LePendente(TDataSet &registro) const;
  // Empties the pending file: nothing pending.
  void RemovePendente();
  // Empties the pending file and flushes it, for when the journal itself is
  // emptied: a record coming back from it after a crash would no longer be
  // found journalled, and would be undone although it was answered.
  void EsvaziaPendente();

  // One record in the file form: "%5.5d%-50s%s" and CR LF for every field.
  static QByteArray FormataRegistro(const TDataSet &ds, int indice, int numero);

private:
  bool Acrescenta(const QByteArray &dados);
  bool Reescreve(const TDataSet &ds);
  bool ArquivoEhOEscrito() const;

  QString g_caminho;
  QString g_pasta;
  QString g_nomePendente;
  QVector<QByteArray>
      g_registros;       // formatted bytes of the records on disk; empty entry: not formatted yet
  qint64 g_tamanho = -1; // size of the file as last written or read; -1: unknown
  bool g_reescrever = true;
};
