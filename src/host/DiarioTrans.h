#pragma once
// The transaction journal "PAGVIALISTATRANS.TXT" in memory and on disk, with
// the pending file "PAGVIATRANSPENDENTE.TXT" and the undo marks.
//
// A money movement is written to the pending file before its request leaves
// (PreRegistra) and journalled with its answer afterwards (Registra); the
// pending copy goes once the journal holds the answer. When the journal
// cannot take the answer, the answer joins the pending copy and money
// requests wait (EmDia) until the journal takes it. At the start, a record
// found in the pending file and missing from the journal joins the journal
// (IncorporaPendente), so a crash during a call still ends in its undo.
//
// The journal knows no host: the session asks it which record to undo next,
// sends the undo and has it marked.
//
// A journal or pending file that is there and cannot be read (a wrong
// permission, a bad disk, a folder or a link in its place, a size no journal
// reaches) is never written over: Erro() says which and why, nothing is
// written, and every read tries again, so the terminal goes on by itself
// once support has put the file right.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "data/TDataSet.h"

class TArquivoListaTrans;

// The values a request leaves in its journal record (all fields but NRO and DATAHORA).
struct TRegistroDiario {
  QString codloja, terminal, nsu, nsu_rede, desctrans, cartao, valor, parcela, tipooper,
      tipotrans, codresp, strresp, cupom, ip, porta;
  // why the host call's attempts failed (address and cause of each); empty
  // when the first attempt answered
  QString motivo;
  int result = -1;
};

class DiarioTrans : public QObject {
  Q_OBJECT
public:
  using TRegistro = TRegistroDiario;
  // An unanswered money movement to undo: its record number (1-based) and
  // what the undo names.
  struct TDesfazer {
    int recno = 0;
    QString tipotrans, codloja, terminal, nsu, nsu_rede, cartao;
    // for the operator
    QString desctrans, valor;
  };
  // What a cancellation lookup reads from the records it goes through.
  struct TCancelamento {
    QString tipotrans, nsu_rede, valor;
    int recno = 0;
  };

  // nome: the journal file in the folder pasta; nomePendente: the pending file.
  DiarioTrans(const QString &pasta, const QString &nome, const QString &nomePendente,
              QObject *parent = nullptr);
  ~DiarioTrans() override;

  static const QVector<TDefCampo> &Campos();
  // The card as the journal shows it: the middle eight digits hidden.
  static QString MascaraCartao(const QString &cartao);
  TDataSet &Lista() { return mdListaTrans; }
  const TDataSet &Lista() const { return mdListaTrans; }

  // Reads the journal file again; false when there is none or it cannot be read.
  bool Le();
  // Why the journal or the pending file cannot be used (naming the file);
  // empty when they can.
  QString Erro() const;
  // Reads the files again when one could not be read; true when both can
  // be used now.
  bool Legivel();
  // Writes the journal; false when the file could not be written.
  bool Grava();
  // A money movement the terminal sent and never journalled (it stopped
  // during the call) is journalled now, unanswered, so the undo finds it.
  void IncorporaPendente();
  // The journal file lacks an answer that only the pending file keeps: the
  // journal in memory is the true one until the file takes it.
  bool Pendente() const { return g_falhou; }
  // Whether the journal holds every answer: after a failed write, tries it
  // again; false (ArquivoSeguro::UltimoErro says why) while it still fails.
  bool EmDia();

  // The NSU of the last record that has one (empty: none).
  QString UltimoNsu() const;

  // The record of a money request, written before it leaves: false (with
  // ArquivoSeguro::UltimoErro, the record gone) when it could not be kept and
  // the request must not leave.
  bool PreRegistra(const TRegistro &registro, const QDateTime &agora);
  // The request's answer: completes the record written before the call, or
  // appends a new one.
  void Registra(const TRegistro &registro, const QDateTime &agora);

  // The oldest unanswered money movement not yet undone.
  std::optional<TDesfazer> ProximoDesfazer() const;
  // Every one, oldest first (after a crash, for the operator).
  QVector<TDesfazer> SemResposta() const;
  // The latest accepted money movement journalled under nsu (the NSU rolls
  // over: an older one may share it); desfeito: its undo was accepted already.
  std::optional<TDesfazer> AprovadaDesfazer(const QString &nsu, bool *desfeito) const;
  void MarcaDesfazEnviado(int recno);
  // An undo the host could not match: the record is marked and never tried again.
  void MarcaDesfazImpossivel(int recno);
  void MarcaCancelada(int recno);

  // The accepted, not cancelled, cancellable record of the NSU nrodoc (and
  // card, where its kind is found by card too). c receives the values of
  // every record gone through: the one found, or the last one.
  bool LocalizaCancelamento(const QString &nrodoc, const QString &cartao, TCancelamento &c);
  // An accepted opening ("000") is journalled.
  bool TemAbertura() const;
  // Empties the journal (after a closing), the pending file first.
  void Esvazia();

  // ENVIO_DESFAZ of a record whose undo cannot be sent.
  static constexpr int kDesfazImpossivel = 2;

signals:
  // The journal in memory was read or written again.
  void Alterado();

private:
  // record r (0-based) when it is an unanswered money movement not yet undone
  std::optional<TDesfazer> Desfazer(int r) const;
  // true when a record was put right
  bool ConfereRegistros(const QVector<QBitArray> &lidos);
  void Preenche(const TRegistro &registro);
  // ENVIO_DESFAZ (when not negative) and SITUACAO (when not empty) of record recno
  void Marca(int recno, int envioDesfaz, const QString &situacao);
  // the undo reference of record r (0-based), whatever its state
  TDesfazer Referencia(int r) const;
  void SetCampoStr(const QString &campo, const QString &valor);
  void SetCampoInt(const QString &campo, int valor);
  void SetCampoDataHora(const QString &campo, const QDateTime &valor);

  TDataSet mdListaTrans;
  std::unique_ptr<TArquivoListaTrans> g_arquivo;
  // The record written before the call of a money-moving request; the
  // journal entry after the call completes it.
  int g_registroPrevio = -1;
  // A journal write failed: the pending file holds an answer the journal has
  // not taken yet.
  bool g_falhou = false;
  // why the pending file could not be read (the journal's: g_arquivo->Erro())
  QString g_erroPendente;
};
