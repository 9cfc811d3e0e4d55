#include "integracao/TIntegracaoPdv.h"

#include <QDateTime>

#include "integracao/TArquivosPdv.h"
#include "integracao/TServidorPdv.h"

namespace {

qint64 Agora() {
  return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

TIntegracaoPdv::TIntegracaoPdv(const QString &pasta, const TConfigIntegracao &cfg,
                               TTerminalPdv &terminal, QObject *parent)
    : QObject(parent), m_pasta(pasta), m_cfg(cfg), m_terminal(terminal), m_ops(pasta) {
  // deadlines and undos are looked at often; an undo runs only when the
  // terminal has nothing on screen
  m_relogio.setInterval(200);
  connect(&m_relogio, &QTimer::timeout, this, &TIntegracaoPdv::Verifica);
}

TIntegracaoPdv::~TIntegracaoPdv() = default;

quint16 TIntegracaoPdv::PortaHttp() const {
  return m_http ? m_http->Porta() : 0;
}

bool TIntegracaoPdv::Inicia(QString *erro) {
  if (!m_ops.Carrega()) {
    *erro = m_ops.Erro();
    return false;
  }
  AcertaAposParada();
  if (!m_ops.Grava()) {
    // without its state file the two-phase rule cannot hold: no interface
    *erro = m_ops.Erro();
    return false;
  }
  if (m_cfg.portaHttp != 0) {
    m_http = new TServidorPdv(*this, this);
    if (!m_http->Escuta(m_cfg.portaHttp, erro))
      return false;
  }
  if (!m_cfg.pastaArquivos.isEmpty()) {
    m_arquivos = new TArquivosPdv(*this, m_cfg.pastaArquivos, this);
    if (!m_arquivos->Inicia(erro))
      return false;
  }
  m_relogio.start();
  return true;
}

// What a stop left: a sale approved and not confirmed is undone; an operation
// that was running is looked up in the journal (it may have been answered
// before the stop, and then a sale is undone: nobody confirmed it).
void TIntegracaoPdv::AcertaAposParada() {
  for (TOperacaoPdv &op : m_ops.Lista()) {
    if (op.estado == TEstadoPdv::EmAndamento) {
      if (op.tipo == TTipoOperacaoPdv::Adm) {
        op.estado = TEstadoPdv::Aprovada;
        continue;
      }
      if (op.diario < 0 || !m_terminal.DesfechoNoDiario(op.diario, op)) {
        op.estado = TEstadoPdv::Abandonada;
        op.mensagem = QStringLiteral("Operação interrompida: o terminal parou antes do envio.");
        continue;
      }
    }
    if (op.tipo == TTipoOperacaoPdv::Venda && op.estado == TEstadoPdv::Aprovada &&
        (op.confirmacao == TConfirmacaoPdv::Pendente || op.confirmacao == TConfirmacaoPdv::Nenhuma)) {
      op.confirmacao = TConfirmacaoPdv::Desfazendo;
      op.mensagem = QStringLiteral("Venda não confirmada antes da parada do terminal.");
    }
  }
}

void TIntegracaoPdv::Grava() {
  // A failed write leaves the file as it was; what it held is still safe:
  // a sale it shows running or pending is undone at the next start.
  m_ops.Grava();
}

QString TIntegracaoPdv::MotivoOcupado() const {
  if (!m_atual.isEmpty())
    return QStringLiteral("Operação %1 em andamento.").arg(m_atual);
  for (const TOperacaoPdv &op : m_ops.Lista()) {
    if (op.confirmacao == TConfirmacaoPdv::Pendente)
      return QStringLiteral("Venda %1 aguardando confirmação.").arg(op.referencia);
    if (op.confirmacao == TConfirmacaoPdv::Desfazendo)
      return QStringLiteral("Desfazimento da venda %1 em andamento.").arg(op.referencia);
  }
  if (m_terminal.Ocupado())
    return QStringLiteral("Terminal ocupado: há uma operação em andamento na tela.");
  return {};
}

TIntegracaoPdv::TAceite TIntegracaoPdv::NovaOperacao(TOperacaoPdv pedido, QString *erro) {
  if (m_ops.Procura(pedido.referencia))
    return TAceite::Repetida;
  const QString motivo = MotivoOcupado();
  if (!motivo.isEmpty()) {
    *erro = motivo;
    return TAceite::Ocupado;
  }
  pedido.estado = TEstadoPdv::EmAndamento;
  pedido.confirmacao = TConfirmacaoPdv::Nenhuma;
  pedido.criada = QDateTime::currentDateTime();
  pedido.diario = m_terminal.RegistrosDiario();
  // written before it starts: a stop from here on is settled at the next start
  if (!m_ops.Acrescenta(pedido)) {
    *erro = m_ops.Erro();
    return TAceite::ErroArquivo;
  }
  m_atual = pedido.referencia;
  // started from the event loop, once the caller has answered
  const QString ref = pedido.referencia;
  QTimer::singleShot(0, this, [this, ref] { IniciaNaTela(ref); });
  return TAceite::Nova;
}

void TIntegracaoPdv::IniciaNaTela(const QString &referencia) {
  const TOperacaoPdv *op = m_ops.Procura(referencia);
  if (!op || m_atual != referencia)
    return;
  if (m_terminal.Ocupado()) {
    // the operator started something in between
    TOperacaoPdv r = *op;
    r.estado = TEstadoPdv::RecusadaLocalmente;
    r.mensagem = QStringLiteral("Terminal ocupado: há uma operação em andamento na tela.");
    Concluida(r);
    return;
  }
  const TOperacaoPdv copia = *op;
  m_terminal.Inicia(copia);
}

void TIntegracaoPdv::Concluida(const TOperacaoPdv &resultado) {
  if (m_atual.isEmpty())
    return;
  TOperacaoPdv *op = m_ops.Procura(m_atual);
  m_atual.clear();
  if (!op)
    return;
  op->estado = resultado.estado;
  op->nsu = resultado.nsu;
  op->nsuRede = resultado.nsuRede;
  op->data = resultado.data;
  op->hora = resultado.hora;
  op->codResp = resultado.codResp;
  op->mensagem = resultado.mensagem;
  op->cupom = resultado.cupom;
  op->bandeira = resultado.bandeira;
  if (resultado.valor > 0)
    op->valor = resultado.valor;
  if (op->tipo == TTipoOperacaoPdv::Venda && op->estado == TEstadoPdv::Aprovada) {
    op->confirmacao = TConfirmacaoPdv::Pendente;
    op->prazo = QDateTime::currentDateTime().addMSecs(m_cfg.prazoMs);
  }
  const QString ref = op->referencia;
  Grava();
  emit OperacaoAlterada(ref);
}

TIntegracaoPdv::TDecisao TIntegracaoPdv::Confirma(const QString &referencia, QString *erro) {
  return Decide(referencia, TConfirmacaoPdv::Confirmada, erro);
}

TIntegracaoPdv::TDecisao TIntegracaoPdv::Desfaz(const QString &referencia, QString *erro) {
  return Decide(referencia, TConfirmacaoPdv::Desfazendo, erro);
}

TIntegracaoPdv::TDecisao TIntegracaoPdv::Decide(const QString &referencia, TConfirmacaoPdv nova,
                                                QString *erro) {
  TOperacaoPdv *op = m_ops.Procura(referencia);
  if (!op)
    return TDecisao::Desconhecida;
  if (op->tipo != TTipoOperacaoPdv::Venda || op->estado != TEstadoPdv::Aprovada) {
    *erro = QStringLiteral("A operação %1 não é uma venda aprovada.").arg(referencia);
    return TDecisao::Conflito;
  }
  const bool confirma = nova == TConfirmacaoPdv::Confirmada;
  const bool confirmada = op->confirmacao == TConfirmacaoPdv::Confirmada;
  const bool desfeita = op->confirmacao == TConfirmacaoPdv::Desfazendo ||
                        op->confirmacao == TConfirmacaoPdv::Desfeita;
  // asked again: the same answer; the other decision: refused
  if ((confirma && confirmada) || (!confirma && desfeita))
    return TDecisao::Feita;
  if (confirmada || desfeita) {
    *erro = confirmada ? QStringLiteral("A venda %1 já foi confirmada.").arg(referencia)
                       : QStringLiteral("A venda %1 já foi desfeita.").arg(referencia);
    return TDecisao::Conflito;
  }
  const TOperacaoPdv antes = *op;
  op->confirmacao = nova;
  if (!confirma)
    op->mensagem = QStringLiteral("Venda não confirmada pela automação comercial.");
  if (!m_ops.Grava()) {
    // not kept, not decided: a pending sale is still undone if nobody confirms it
    *op = antes;
    *erro = m_ops.Erro();
    return TDecisao::ErroArquivo;
  }
  emit OperacaoAlterada(referencia);
  if (!confirma)
    QTimer::singleShot(0, this, &TIntegracaoPdv::Verifica);
  return TDecisao::Feita;
}

void TIntegracaoPdv::Verifica() {
  if (m_desfazendo)
    return;
  const QDateTime agora = QDateTime::currentDateTime();
  for (TOperacaoPdv &op : m_ops.Lista()) {
    if (op.confirmacao != TConfirmacaoPdv::Pendente || !op.prazo.isValid() || op.prazo > agora)
      continue;
    op.confirmacao = TConfirmacaoPdv::Desfazendo;
    op.mensagem = QStringLiteral("Venda não confirmada no prazo.");
    Grava();
    emit OperacaoAlterada(op.referencia);
  }
  if (!m_atual.isEmpty() || m_terminal.Ocupado())
    return;
  QString ref;
  for (const TOperacaoPdv &op : m_ops.Lista())
    if (op.confirmacao == TConfirmacaoPdv::Desfazendo &&
        m_proximaTentativa.value(op.referencia, 0) <= Agora()) {
      ref = op.referencia;
      break;
    }
  if (ref.isEmpty())
    return;
  const TOperacaoPdv copia = *m_ops.Procura(ref);
  QString texto;
  // the host call lets events run: nothing here is touched meanwhile but
  // through the list, looked up again afterwards
  m_desfazendo = true;
  const int r = m_terminal.Desfaz(copia, &texto);
  m_desfazendo = false;
  TOperacaoPdv *op = m_ops.Procura(ref);
  if (!op)
    return;
  if (r == 0) {
    op->confirmacao = TConfirmacaoPdv::Desfeita;
    m_proximaTentativa.remove(ref);
    Grava();
  } else {
    // sent again until the host takes it
    m_proximaTentativa.insert(ref, Agora() + kIntervaloDesfazMs);
  }
  emit OperacaoAlterada(ref);
}
