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
// A crash while appending can leave the last record cut short; reading keeps
// what it holds (the caller decides what a record without its result means),
// and the next write rewrites the file whole. A money movement is also
// written, before its request leaves, to a pending file: if the terminal dies
// before the request is journalled, the next start finds it there. The
// pending file keeps disk space in reserve for the answer: when the journal
// cannot take the answer (a full disk), the answer is appended to the pending
// file as a second record, so it is never lost.
#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QVector>

#include "data/TDataSet.h"

class TArquivoListaTrans {
public:
  TArquivoListaTrans(const QString &pasta, const QString &nome, const QString &nomePendente);

  // Replaces ds's records with the file's; a last record cut short by a
  // crash keeps what it holds. lidos: as DataSetTexto::LerBytes gives it.
  // False (ds empty) when there is no file, or when the file is there and
  // cannot be read (Erro() then says why, naming the file).
  bool Le(TDataSet &ds, QVector<QBitArray> *lidos = nullptr);
  // Why the journal file could not be read at the last Le; empty when it was.
  const QString &Erro() const { return g_erro; }
  // Writes every record of ds; false when the file could not be written.
  bool Grava(TDataSet &ds);
  // The record at indice (0-based), already written, has changed.
  void Alterado(int indice);
  // ds was emptied or reloaded by other means: the next write rewrites all.
  void Reinicia();

  // The pending record: record indice of ds, written durably on its own,
  // with room kept on the disk for its answer. False (with
  // ArquivoSeguro::UltimoErro) when it could not be written: the request
  // must not leave.
  bool GravaPendente(const TDataSet &ds, int indice);
  // The answered record indice of ds, appended to the pending file after the
  // record written before the call, into the room kept for it.
  bool GravaRespostaPendente(const TDataSet &ds, int indice);
  // Reads the pending record into registro (fields defined by the caller):
  // the answer when one was written whole, else the record written before
  // the call; false when there is none. A record cut short or damaged still
  // counts when its NSU and type can be read (as unanswered: RESULT -1); a
  // file with nothing of the kind is moved aside. erro: why the file is there
  // and cannot be read (false then, and the file is left alone).
  bool LePendente(TDataSet &registro, QString *erro = nullptr) const;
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
  // The file read holds lines the reader left out (stray bytes, zero bytes):
  // the first rewrite keeps a copy of it aside.
  bool g_danificado = false;
  QString g_erro;
};
