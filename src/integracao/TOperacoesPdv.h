#pragma once
// The operations the sales software started, kept in "PAGVIAPDV.TXT" in the
// terminal folder (the dataset text form, rewritten whole and durably at
// every change). The file is what makes the two-phase rule survive a kill:
// an operation is written before it starts on screen, an approved sale is
// written "pendente" before anyone is told, and a decision (confirmed, to be
// undone) is written before it is answered.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

enum class TTipoOperacaoPdv { Venda, Cancelamento, Adm };

// How the operation ended (EmAndamento while it runs on screen).
enum class TEstadoPdv { EmAndamento, Aprovada, Recusada, SemResposta, Abandonada, RecusadaLocalmente };

// The second phase of an approved sale. Desfazendo: decided to be undone, the
// undo not yet accepted by the host (it is sent again until it is).
enum class TConfirmacaoPdv { Nenhuma, Pendente, Confirmada, Desfazendo, Desfeita };

struct TOperacaoPdv {
  QString referencia; // the sales software's own reference
  TTipoOperacaoPdv tipo = TTipoOperacaoPdv::Venda;
  QString origem;     // "http" or "arquivo"
  qint64 valor = 0;   // cents
  QString tipoVenda;  // "", "vista", "parcelado_loja", "parcelado_adm"
  int parcelas = 0;
  QString nsuCancelar; // a cancellation: the NSU it cancels
  QString docFiscal;   // the fiscal document number the software sent, echoed
  TEstadoPdv estado = TEstadoPdv::EmAndamento;
  TConfirmacaoPdv confirmacao = TConfirmacaoPdv::Nenhuma;
  QString nsu, nsuRede, data, hora, codResp, mensagem, cupom, bandeira;
  QDateTime criada;
  QDateTime prazo;  // a pending sale is undone when this passes
  int diario = -1;  // journal records when it started on screen

  bool Terminada() const { return estado != TEstadoPdv::EmAndamento; }
  // the receipt's establishment copy (via 1) or customer copy (via 2), one
  // entry a line
  QStringList LinhasCupom(int via) const;

  static QString NomeTipo(TTipoOperacaoPdv t);
  static QString NomeEstado(TEstadoPdv e);
  static QString NomeConfirmacao(TConfirmacaoPdv c); // "" for Nenhuma
  // the sale type's menu number on screen ("1".."3"), "" when none
  static QString MenuTipoVenda(const QString &tipoVenda);
};

class TOperacoesPdv {
public:
  inline static const QString kArquivo = QStringLiteral("PAGVIAPDV.TXT");
  // finished operations kept for the software to ask again
  static constexpr int kGuardadas = 500;

  explicit TOperacoesPdv(const QString &pasta) : m_pasta(pasta) {}

  // Reads the file (none: no operations). False when it exists and cannot be read.
  bool Carrega();
  // Durable rewrite; false (file untouched) with the reason in Erro().
  bool Grava();
  QString Erro() const { return m_erro; }

  TOperacaoPdv *Procura(const QString &referencia);
  const QVector<TOperacaoPdv> &Lista() const { return m_lista; }
  QVector<TOperacaoPdv> &Lista() { return m_lista; }
  // Adds the operation (dropping the oldest finished and decided ones beyond
  // kGuardadas) and writes the file; false, and nothing added, when it could
  // not be written.
  bool Acrescenta(const TOperacaoPdv &op);

private:
  QString m_pasta;
  QString m_erro;
  QVector<TOperacaoPdv> m_lista;
};
