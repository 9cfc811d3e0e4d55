#pragma once
// The sales software drives the terminal: one operation at a time (a sale, a
// cancellation, the administrative menu), run on screen by the terminal's own
// dialogues, and the second phase of an approved sale: it stays "pendente"
// until the software confirms it; declined, not confirmed in time, or found
// unconfirmed at start, it is undone with the undo of its type.
//
// The HTTP interface (TServidorPdv) and the file exchange (TArquivosPdv) both
// talk to this object; the main window is reached only through TTerminalPdv.
#include <QHash>
#include <QObject>
#include <QTimer>

#include "integracao/TConfigIntegracao.h"
#include "integracao/TOperacoesPdv.h"

class TServidorPdv;
class TArquivosPdv;

// What the integration needs of the terminal (the main window implements it).
class TTerminalPdv {
public:
  virtual ~TTerminalPdv() = default;
  virtual bool Aberto() const = 0;
  // an operation is on screen: a prompt waits, a step or a host call runs,
  // or a modal window is up
  virtual bool Ocupado() const = 0;
  virtual bool Pinpad() const = 0;
  virtual QString Versao() const = 0;
  // the prompt line the operator sees now
  virtual QString Tela() const = 0;
  virtual int RegistrosDiario() const = 0;
  // Starts the operation on screen; the terminal reports its end through
  // TIntegracaoPdv::Concluida.
  virtual void Inicia(const TOperacaoPdv &op) = 0;
  // Undoes the approved sale op (by its NSU); 0 when the host accepted the
  // undo or it was undone already, otherwise the result with texto.
  virtual int Desfaz(const TOperacaoPdv &op, QString *texto) = 0;
  // The money request journalled since record desde (the terminal stopped
  // while op ran): its answer into op (estado, NSU, texts); false when none
  // left.
  virtual bool DesfechoNoDiario(int desde, TOperacaoPdv &op) = 0;
};

class TIntegracaoPdv : public QObject {
  Q_OBJECT
public:
  // Seconds between two tries of an undo the host did not accept.
  static constexpr int kIntervaloDesfazMs = 15000;

  TIntegracaoPdv(const QString &pasta, const TConfigIntegracao &cfg, TTerminalPdv &terminal,
                 QObject *parent = nullptr);
  ~TIntegracaoPdv() override;

  // Reads the operations, settles what a stop left (an approved sale not
  // confirmed is undone; a running one is looked up in the journal) and opens
  // the interfaces the settings turn on. False with the reason otherwise.
  bool Inicia(QString *erro);
  const TConfigIntegracao &Config() const { return m_cfg; }
  quint16 PortaHttp() const;
  TTerminalPdv &Terminal() { return m_terminal; }

  enum class TAceite { Nova, Repetida, Ocupado, ErroArquivo };
  // A new operation (referencia, tipo and its values filled): stored, then
  // started on screen; the same reference again only returns it.
  TAceite NovaOperacao(TOperacaoPdv pedido, QString *erro);
  enum class TDecisao { Feita, Conflito, Desconhecida, ErroArquivo };
  // The software's confirmation or undo of an approved sale; both idempotent.
  TDecisao Confirma(const QString &referencia, QString *erro);
  TDecisao Desfaz(const QString &referencia, QString *erro);

  const TOperacaoPdv *Operacao(const QString &referencia) { return m_ops.Procura(referencia); }
  // The reference of the operation on screen ("" when none).
  const QString &Atual() const { return m_atual; }
  // Why no operation can start now; empty when one can.
  QString MotivoOcupado() const;
  // The operation is settled for the software: finished and, for an approved
  // sale, not being undone.
  static bool Assentada(const TOperacaoPdv &op) {
    return op.Terminada() && op.confirmacao != TConfirmacaoPdv::Desfazendo;
  }

  // The terminal's report: the operation on screen ended with these values
  // (estado, NSUs, date, time, code, text, receipt, brand, and the amount
  // charged when it is known).
  void Concluida(const TOperacaoPdv &resultado);

signals:
  void OperacaoAlterada(const QString &referencia);

private:
  void Verifica();
  void AcertaAposParada();
  void Grava();
  void IniciaNaTela(const QString &referencia);
  // The second phase of an approved sale: confirmed or to be undone.
  TDecisao Decide(const QString &referencia, TConfirmacaoPdv nova, QString *erro);

  QString m_pasta;
  TConfigIntegracao m_cfg;
  TTerminalPdv &m_terminal;
  TOperacoesPdv m_ops;
  QString m_atual;
  QTimer m_relogio;
  bool m_desfazendo = false;
  QHash<QString, qint64> m_proximaTentativa;
  TServidorPdv *m_http = nullptr;
  TArquivosPdv *m_arquivos = nullptr;
};
