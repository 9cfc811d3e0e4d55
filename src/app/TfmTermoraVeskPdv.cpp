// The main window's side of the sales software's interfaces: it starts the
// software's sale, cancellation or administrative menu on screen through the
// usual step machines, answers the prompts whose values the software gave
// (amount, sale type, instalments, the NSU to cancel), reports how the
// operation ended, and undoes on screen an approved sale the software did
// not confirm. The operator and the cardholder see every other prompt as
// usual.
#include <QApplication>
#include <QLineEdit>

#include "TabelaMenus.h"
#include "TfmTermoraVesk.h"
#include "data/Configuracao.h"
#include "dialogues/TMensagemJanela.h"
#include "host/CatalogoOperacoes.h"
#include "integracao/TIntegracaoPdv.h"

class TfmTermoraVesk::TTerminalJanelaPdv : public TTerminalPdv {
public:
  explicit TTerminalJanelaPdv(TfmTermoraVesk &j) : m_j(j) {}

  bool Aberto() const override { return m_j.ptPagviaTrans->VerificaAbertura(); }
  bool Ocupado() const override {
    // a prompt waits, a step or a host call runs, a modal window is up, or
    // the phone top-up waits to go on
    return m_j.Ocupada() || m_j.g_tipo_comando != 0 || m_j.m_pdvNaTela ||
           m_j.g_tempo_msg_recargacel > 0 || QApplication::activeModalWidget() != nullptr;
  }
  bool Pinpad() const override { return m_j.TerminalAtivo(); }
  QString Versao() const override { return Configuracao::kVersaoModulo; }
  QString Tela() const override {
    const QStringList &l = m_j.LinhasMenu();
    for (qsizetype i = l.size() - 1; i > 0; --i)
      if (!l[i].trimmed().isEmpty())
        return l[i].trimmed();
    return {};
  }
  int RegistrosDiario() const override { return m_j.ptPagviaTrans->ListaTrans().RecordCount(); }
  void Inicia(const TOperacaoPdv &op) override { m_j.IniciaOperacaoPdv(op); }
  int Desfaz(const TOperacaoPdv &op, QString *texto) override {
    return m_j.DesfazVendaPdv(op, texto);
  }
  bool DesfechoNoDiario(int desde, TOperacaoPdv &op) override {
    TDataSet &ds = m_j.ptPagviaTrans->ListaTrans();
    auto valor = [&](int r, const char *campo) {
      return ds.Valor(r, ds.IndiceCampo(QLatin1String(campo)));
    };
    for (int r = qMax(0, desde); r < ds.RecordCount(); ++r) {
      const QString tipo = valor(r, "TIPOTRANS").toString();
      // the operation's own money request: the undos of older ones ("420")
      // and the queries are not it
      if (tipo == QLatin1String("420") || !CatalogoOperacoes::Desfazimento(tipo))
        continue;
      const QVariant result = valor(r, "RESULT");
      const int n = result.isNull() ? -1 : result.toInt();
      op.estado = n == 0   ? TEstadoPdv::Aprovada
                  : n == -1 ? TEstadoPdv::SemResposta
                  : n < 0   ? TEstadoPdv::RecusadaLocalmente
                            : TEstadoPdv::Recusada;
      op.nsu = valor(r, "NSU").toString();
      op.nsuRede = valor(r, "NSU_REDE").toString();
      op.codResp = valor(r, "CODRESP").toString();
      op.mensagem = valor(r, "DESCRESP").toString();
      op.cupom = valor(r, "CUPOM").toString();
      const QDateTime quando = valor(r, "DATAHORA").toDateTime();
      op.data = quando.toString(QStringLiteral("ddMMyyyy"));
      op.hora = quando.toString(QStringLiteral("HHmmss"));
      return true;
    }
    return false;
  }

private:
  TfmTermoraVesk &m_j;
};

void TfmTermoraVesk::IniciaIntegracaoPdv() {
  if (m_pdv)
    return;
  TConfigIntegracao cfg;
  QString erro;
  if (!TConfigIntegracao::Carrega(Pasta(), cfg, &erro)) {
    AplMsg_Erro(erro);
    return;
  }
  if (!cfg.Ativa())
    return;
  m_terminalPdv = new TTerminalJanelaPdv(*this);
  m_pdv = new TIntegracaoPdv(Pasta(), cfg, *m_terminalPdv, this);
  if (!m_pdv->Inicia(&erro))
    AplMsg_Erro(QStringLiteral("Integração com a automação comercial: ") + erro);
}

void TfmTermoraVesk::FinalizaIntegracaoPdv() {
  // nothing is written here: what the file holds is what a kill would leave
  delete m_pdv;
  m_pdv = nullptr;
  delete m_terminalPdv;
  m_terminalPdv = nullptr;
}

void TfmTermoraVesk::IniciaOperacaoPdv(const TOperacaoPdv &op) {
  m_respostasPdv = {};
  switch (op.tipo) {
  case TTipoOperacaoPdv::Venda:
    m_respostasPdv.valor = QString::number(op.valor);
    m_respostasPdv.tipoVenda = TOperacaoPdv::MenuTipoVenda(op.tipoVenda);
    m_respostasPdv.parcelas = op.parcelas > 0 ? QString::number(op.parcelas) : QString();
    m_pdvNaTela = true;
    ExecutaFolha(*TabelaMenus::Folha(QStringLiteral("31"))); // the menus' sale
    break;
  case TTipoOperacaoPdv::Cancelamento:
    m_respostasPdv.nrodoc = op.nsuCancelar;
    m_pdvNaTela = true;
    ExecutaFolha(*TabelaMenus::Folha(QStringLiteral("41"))); // the sale's cancellation
    break;
  case TTipoOperacaoPdv::Adm:
    MontaMenu(QString());
    ConcluiPdv(int(TEstadoPdv::Aprovada), QStringLiteral("Menu administrativo na tela."));
    break;
  }
}

bool TfmTermoraVesk::RespondeAntecipado(const TMensagemJanela &m) {
  if (!m_pdvNaTela)
    return false;
  QString *campo = nullptr, *resposta = nullptr;
  switch (m.Numero()) {
  case WM_POS_DIGITE_VALOR:
    campo = &g_valor_compra;
    resposta = &m_respostasPdv.valor;
    break;
  case WM_POS_SELECIONA_TIPO_VENDA:
    campo = &g_menucompra;
    resposta = &m_respostasPdv.tipoVenda;
    break;
  case WM_POS_DIGITE_PARCELA:
    campo = &g_parcela;
    resposta = &m_respostasPdv.parcelas;
    break;
  case WM_POS_DIGITE_NRO_DOC:
    campo = &g_nrodoc;
    resposta = &m_respostasPdv.nrodoc;
    break;
  default:
    return false;
  }
  if (resposta->isEmpty())
    return false;
  // once: a value the step refuses is asked on screen the next time
  *campo = *resposta;
  resposta->clear();
  const int c = static_cast<int>(m.LParam());
  g_tipo_comando = c;
  g_nextestado = static_cast<int>(m.WParam());
  m_conclusaoPendente = c;
  TMensagemJanela::Posta(this, c);
  return true;
}

void TfmTermoraVesk::ConcluiPdv(int estado, const QString &mensagem) {
  m_pdvNaTela = false;
  m_respostasPdv = {};
  if (!m_pdv)
    return;
  TOperacaoPdv r;
  r.estado = static_cast<TEstadoPdv>(estado);
  r.mensagem = mensagem;
  r.bandeira = g_bandeira;
  if (r.estado != TEstadoPdv::Abandonada && r.estado != TEstadoPdv::RecusadaLocalmente) {
    r.nsu = ptPagviaTrans->GetNsu();
    r.nsuRede = ptPagviaTrans->GetNsuRede();
    r.data = ptPagviaTrans->GetDataTr();
    r.hora = ptPagviaTrans->GetHoraTr();
    r.codResp = ptPagviaTrans->GetCodResp();
  }
  if (r.estado == TEstadoPdv::Aprovada) {
    r.cupom = ptPagviaTrans->GetStrCupom();
    // what was charged (a fleet card's dialog makes its own total)
    r.valor = ptPagviaTrans->GetValorCompra().toLongLong();
  }
  m_pdv->Concluida(r);
}

void TfmTermoraVesk::AcompanhaPdv(const TMensagemJanela &m) {
  if (!m_pdvNaTela)
    return;
  const QString codigo = ptPagviaTrans->GetCodResp();
  const QString texto = ptPagviaTrans->GetStrResp();
  switch (m.Numero()) {
  case WM_POS_RESULTADO:
    ConcluiPdv(int(TEstadoPdv::Aprovada), texto);
    break;
  case WM_POS_ERRO:
  case WM_POS_ERRO_LINHA:
    if (codigo == QLatin1String("-1"))
      ConcluiPdv(int(TEstadoPdv::SemResposta), texto);
    else if (codigo.isEmpty() || codigo.startsWith(QLatin1Char('-')))
      ConcluiPdv(int(TEstadoPdv::RecusadaLocalmente), texto);
    else
      ConcluiPdv(int(TEstadoPdv::Recusada), texto);
    break;
  case WM_POS_ABERTURA_NAO_EFETUADA:
    ConcluiPdv(int(TEstadoPdv::RecusadaLocalmente),
               QStringLiteral("Abertura não foi efetuada. Executar ABERTURA do Terminal."));
    break;
  case WM_POS_TRANSACAO_NAO_LOCALIZADA:
    ConcluiPdv(int(TEstadoPdv::RecusadaLocalmente), QStringLiteral("Transação não localizada."));
    break;
  case WM_POS_FINALIZANDO:
  case WM_POS_FINALIZANDO_FROTA:
    ConcluiPdv(int(TEstadoPdv::Abandonada), QStringLiteral("Finalizada pelo operador."));
    break;
  default:
    break;
  }
}

void TfmTermoraVesk::OperacaoDeixadaPdv() {
  if (m_pdvNaTela)
    ConcluiPdv(int(TEstadoPdv::Abandonada), QStringLiteral("Abandonada pelo operador."));
}

int TfmTermoraVesk::DesfazVendaPdv(const TOperacaoPdv &op, QString *texto) {
  // keys and messages wait while the undo is on screen, as during a step
  ++m_passos;
  LimpaDadosTransacao();
  g_titulo_menu = QStringLiteral("DESFAZIMENTO");
  MostraTitulo(g_titulo_menu);
  MostraLinhaMenu(QStringLiteral("Venda NSU %1 não confirmada.").arg(op.nsu), 2);
  MostraLinhaMenu(QStringLiteral("Transação em andamento. Aguarde..."), 4);
  const int r = ptPagviaTrans->DesfazTransacao(op.nsu);
  *texto = ptPagviaTrans->GetStrResp();
  MostraLinhaMenu(r == 0 ? QStringLiteral("Venda desfeita: ") + *texto
                         : QStringLiteral("Erro: ") + *texto,
                  4);
  SetTempoMsg(20);
  --m_passos;
  EntregaAdiadas();
  return r;
}
