#pragma once
// The transaction session: what the operation under way has gathered and
// what the host answered, the rules that pick the product, plan and card out
// of the host's lists, and the step machines of every operation.
//
// The session never touches the screen. A step machine (one function per
// operation, taking the state to run) does one step and posts exactly one
// message of the catalogue (MensagensJanela.h) to the main window; the main
// window shows what the message says, hands every captured value back through
// the setters before the next step (EnviaDadosTrans) and calls the machine
// again with the state the message carried. docs/DIALOGUES.md tells how a
// machine is written.
#include <QObject>
#include <QString>

#include <functional>

#include "dialogues/MensagensJanela.h"
#include "host/TfmPagviaBaseTrans.h"

class TfmPagviaTrans : public TfmPagviaBaseTrans {
  Q_OBJECT
public:
  // pasta: the terminal folder; janela: the receiver of every message posted
  // (the main window's handle).
  TfmPagviaTrans(const QString &pasta, QObject *janela, QObject *parent = nullptr);

  QObject *Janela() const { return g_hande; }
  // Messages posted since the session was created: the main window tells by it
  // whether a step answered at all (a refused menu number posts nothing).
  int MensagensPostadas() const { return g_postadas; }

  // ----- setters (the main window's hand-over; none validates)
  void SetCartao(const QString &p_cartao) { g_cartao = p_cartao; }
  void SetCpf(const QString &p_cpf);
  void SetTrilha2(const QString &p_trilha2) { g_trilha2 = p_trilha2; }
  void SetSenhaCartao(const QString &p_senhacartao) { g_senhacartao = p_senhacartao; }
  void SetCvcCartao(const QString &p_cvccartao) { g_cvccartao = p_cvccartao; }
  void SetValorCompra(const QString &p_valor_compra) { g_valor = p_valor_compra; }
  void SetMenuCompra(const QString &p_menucompra) { g_menucompra = p_menucompra; }
  void SetMenuPlanoCompra(const QString &p) { g_menuplanocompra = p; }
  void SetParcelaCompra(const QString &p_parcela) { g_parcela = p_parcela; }
  void SetOpMenu(const QString &p_opmenu) { g_opmenu = p_opmenu; }
  void SetSimNao(const QString &p_simnao) { g_simnao = p_simnao; }
  void SetNaoPedeSimNao(bool p) { g_naopede_simnao = p; }
  void SetNroFatura(const QString &p_nrofatura) { g_nrofatura = p_nrofatura; }
  void SetNroCarne(const QString &p_nrocarne) { g_nrocarne = p_nrocarne; }
  void SetNroDoc(const QString &p_nrodoc) { g_nrodoc = p_nrodoc; }
  void SetMenuRecargacelOper(const QString &p_menu) { g_menurecargacel_oper = p_menu; }
  void SetMenuRecargacelProd(const QString &p_menu) { g_menurecargacel_prod = p_menu; }
  void SetListaOperRecargacel(const ArrayOfListaOperRecargacel &p) { g_lista_operrecargacel = p; }
  void SetFone1(const QString &p_fone) { g_fone1 = p_fone; }
  void SetFone2(const QString &p_fone) { g_fone2 = p_fone; }
  void SetViaCupom(const QString &p_via1, const QString &p_via2);
  void SetTipoComandoImpCupom(int p) { g_tipo_comando_impcupom = p; }
  void SetDadosVeiculo(const QString &p_dadosveiculo) { g_dadosveiculo = p_dadosveiculo; }
  void SetCartaoCpf(const QString &p_opmenu);
  void SetTokenCpf(const QString &p_opmenu);

  // ----- getters
  QString GetStrCupom() const { return g_strcupom; }
  QString GetValorCompra() const { return g_valor; }
  QString GetDataAntecipaReceb() const { return g_datadisp; }
  QString GetValorAntecipaReceb() const { return g_valordisp; }
  QString GetFaturaValorTotal() const { return g_fatura_valortotal; }
  QString GetFaturaValorAtual() const { return g_fatura_valoratual; }
  QString GetFaturaValorDescJuros() const { return g_valordescjuros; }
  QString GetFaturaTipo() const { return g_tipo_fatura; }
  const ArrayOfListaOperRecargacel &GetListaOperRecargacel() const {
    return g_lista_operrecargacel;
  }
  QString GetOpMenu() const { return g_opmenu; }

  // ----- the host's lists. A list of one entry is read at index 0 whatever
  // menu number is stored; otherwise index = menu number - 1 (empty or not a
  // number counts as 1). An index outside a list reads as "" / false: nothing
  // is ever read outside a list.
  int GetQtdProdutoCartao() const { return g_lista_dadoscartao.size(); }
  int GetQtdProdutoCpf() const { return g_lista_dadoscpf.size(); }
  int GetQtdListaPlanoCompra() const { return g_lista_planocompra.size(); }
  int GetIdxProdutoSelMenu() const;
  int GetIdxProdutoCpfSelMenu() const;
  QString GetDescProdutoCartao(int p_idx) const;
  QString GetDescProdutoCpf(int p_idx) const;
  QString GetCartaoProdutoCpf(int p_idx) const;
  QString GetTokenProdutoCpf(int p_idx) const;
  QString GetCartaoMascProdutoCpf(int p_idx) const;
  QString GetDescProdutoSelMenu() const;
  QString GetTipoOperProdutoSelMenu() const;
  QString GetTipoOperProdutoCpfSelMenu() const;
  QString GetDescTpOperProdutoSelMenu() const;
  bool VerSenhaProdutoSelMenu() const;
  bool VerSenhaProdutoCpfSelMenu() const;
  bool VerCvcProdutoSelMenu() const;
  bool VerCvcProdutoCpfSelMenu() const;
  QString GetCodProdSelMenu() const;
  QString GetCodProdCpfSelMenu() const;
  QString GetCartaoCpfSelMenu() const;
  QString GetDescPlanoCompra(int p_idx) const;
  QString GetIdPlanoCompra(int p_idx) const;
  bool VerCartaoFrota() const;
  bool VerVersaoParaCritptoCartao() const;

  // A menu number names an entry of its list (the product of the card or the
  // CPF, the purchase plan): the machines refuse any other choice by posting
  // nothing, so the main window keeps the prompt armed.
  bool ProdutoEscolhidoValido() const;
  bool ProdutoCpfEscolhidoValido() const;
  bool PlanoEscolhidoValido() const;
  // The sale type is one of the menu's: "1", "2" or "3".
  bool TipoVendaValido() const;
  // The index a menu number picks in a list of n entries (the one-entry
  // rule); -1 when it names no entry.
  static int IndiceMenu(const QString &menu, int n);

  // ----- hooks of the request layer
  void MontaDadosTransacaoCartao() override;
  QString GetCartaoToken(const QString &p_cartao) override;
  QString GetIdPlanoCompraSelMenu() override;

  // ----- queries that announce themselves on the screen first
  int ConsultaDadosCartao(int p_wscmd, const QString &p_cartao);
  int ConsultaDadosCpf(int p_wscmd, const QString &p_cpf);
  int ConsultaPlanoCompra(int p_wscmd);
  void WsConsultaDadosCartao(int p_wscmd);
  void WsConsultaDadosCpf(int p_wscmd);
  void WsConsultaPlanoCompra(int p_wscmd);
  void WsVerFormDividas(int p_wscmd);

  // Starts a fresh operation: every value the last one captured or received
  // is dropped (NovaOperacao).
  void InicializaVarTrans();

  // ----- the operator's side of a machine that needs a dialog: the main
  // window shows the debts grid with the CPF and the debts and returns true
  // when it was closed with OK.
  using TMostraDividas = std::function<bool(const QString &cpf, const ArrayOfListaDividas &)>;
  void DefineMostraDividas(TMostraDividas f) { g_mostradividas = std::move(f); }

  // ----- transaction log files in "log" under the terminal folder
  void GerarArquivoTransacao(const QString &p_nomefile);
  void GerarArqLogTransFechamento();
  static QString NomeArqLogTransFechamento(const QDateTime &quando);
  static QString LinhaLogTransacao(const QStringList &colunas);
  inline static const QString kArquivoLogTrans = QStringLiteral("PAGVIA_LOGTRANS.TXT");
  // "Gerar Arquivo" is enabled exactly when the journal holds a record.
  bool EstadoBotoes() const;

  // ----- step machines: one per operation, p_estado the state to run
  // opening, closing, reprint (MaquinasConsulta.cpp)
  void Abertura(int p_estado);
  void Fechamento(int p_estado);
  void ReimpressaoCupom(int p_estado);
  void ImprimeCupomSegVia(int p_estado);
  // queries (MaquinasConsulta.cpp)
  void ConsultaSaldo(int p_estado);
  void ConsultaSaldoCpf(int p_estado);
  void ConsultaFatura(int p_estado);
  void EstadoConsultaDividas(int p_estado);
  // simulations (MaquinasSimulacao.cpp)
  void EstadoSimulacaoSaque(int p_estado);
  void EstadoSimulacaoCreditoPessoal(int p_estado);
  void EstadoSimulacaoSaqueCpf(int p_estado);
  void EstadoSimulacaoCreditoPessoalCpf(int p_estado);
  void EstadoSimulacaoVenda(int p_estado);
  void EstadoSimulacaoVendaCpf(int p_estado);
  // sales, withdrawals, personal credit and the fleet states (MaquinasVenda.cpp)
  void OpFinanceiraVenda(int p_estado);
  void OpFinanceiraVendaCpf(int p_estado);
  void OpFinanceiraSaque(int p_estado);
  void OpFinanceiraSaqueCpf(int p_estado);
  void OpFinanceiraCreditoPessoal(int p_estado);
  void OpFinanceiraCreditoPessoalCpf(int p_estado);
  // A PIN pad is attached: what the main window handed over with the values
  // (SetNaoPedeSimNao). With one, the confirmation question is skipped (the
  // sales: for a product that asks the PIN, typed on the pad itself); see
  // TSenhaConfirmacao.
  virtual bool PinpadConectado() const { return g_naopede_simnao; }
  // The operation kinds the sales, withdrawals and personal credit know.
  static bool TipoOperValido(const QString &p_tipooper);
  // An amount in cents the amount prompt can give: 1 to 15 digits, above zero.
  static bool ValorValido(const QString &p_valor);
  // A number of instalments the instalment prompt can give: 1 to 99.
  static bool ParcelaValida(const QString &p_parcela);
  // payments, anticipation, top-ups, loyalty (MaquinasOperacoes.cpp)
  void OpFinanceiraPagamentoConta(int p_estado);
  void OpFinanceiraAntecipacaoRecebiveis(int p_estado);
  void OpFinanceiraRecargaPrePago(int p_estado);
  void OpFinanceiraResgateFidelidade(int p_estado);
  void OpFinanceiraRecargaCelular(int p_estado);
  // cancellations (MaquinasCancelamento.cpp)
  void CancelamentoVenda(int p_estado);
  void CancelamentoSaque(int p_estado);
  void CancelamentoPagamentoConta(int p_estado);
  void CancelamentoRecargaPrePago(int p_estado);
  void CancelamentoResgateFidelidade(int p_estado);
  void CancelamentoCreditoPessoal(int p_estado);
  // The mobile top-up's choices name entries of the operator list (the
  // operator by its 0-based position, the value option by its position among
  // the operator's products): the machine refuses any other number by posting
  // nothing, so the main window keeps the prompt armed.
  bool OperadoraEscolhidaValida() const;
  bool ValorRecargaEscolhidoValido() const;
  // A phone number as the top-up sends it: area code and number, 10 or 11 digits.
  static bool FoneRecargaValido(const QString &fone);

  // ----- the steps several machines share, placed at each machine's own
  // states (PassosMaquinas.cpp). A field is the state that runs that step;
  // kSemPasso: the machine has no such step.
  static constexpr int kSemPasso = -1;
  // The PIN and the confirmation: the security code when the product has one,
  // the PIN (on the PIN pad or the keyboard), then the yes/no question, which
  // an attached PIN pad makes needless (the cardholder consented on it).
  struct TSenhaConfirmacao {
    int cvc;      // CVC? → WM_POS_DIGITE_CVC(senha); else as the state senha
    int senha;    // PIN? → WM_POS_DIGITE_SENHA(confirma); else → next(confirma)
    int confirma; // PIN pad attached → next(seguinte); else WM_POS_CONFIRMA_TRANSACAO(resposta)
    int resposta; // answer "1" → next(seguinte); "2" → WM_POS_FINALIZANDO(0)
    int seguinte; // the host call
    // true: the PIN pad skips the question only for a product that asks the
    // PIN (the PIN typed on the pad is the consent); false: whenever attached
    bool pinpadSoComSenha;
  };
  // The purchase plan of an instalment sale by CPF: the plan query for the
  // chosen sale type, the plan menu when the host offers two plans or more,
  // then the state that follows.
  struct TPlanoCompra {
    int consulta; // → WM_POS_SELECIONA_PLANO(menu), or next(seguinte) with fewer than 2 plans
    int menu;     // a plan of the list → next(seguinte); any other number posts nothing
    int seguinte;
  };

  // The machine a continuation message returns to (null for any other number).
  using TMaquina = void (TfmPagviaTrans::*)(int);
  static TMaquina MaquinaDaContinuacao(int continuacao);
  struct TEntradaMaquina {
    int continuacao;
    TMaquina maquina;
  };

  // ----- posting (every message goes to the main window)
  void EnviaMsgEstado(int msg, int wParam, int lParam);
  // posts msg (lParam 0) and lets pending messages run
  void EnviaMsgProcessa(int msg, int wParam);
  // the in-progress notice right before a host call, on screen before it leaves
  void EnviaMsgAndamento(int k, int lParam);

protected:
  // ----- the pieces every machine repeats
  // Posts WM_POS_ABERTURA_NAO_EFETUADA and answers false when the terminal
  // was not opened.
  bool VerificaAberturaPasso(int continuacao);
  // A host step: the in-progress notice (k lines from the end), the call, then
  // WM_POS_ERRO (refused, no answer) or WM_POS_RESULTADO(w).
  void PassoHost(int continuacao, int k, int w, const std::function<int()> &chamada);
  // The result of a call already made: WM_POS_ERRO or WM_POS_RESULTADO(w).
  void PostaResultado(int continuacao, int w);
  // A card / CPF query as a step: false (and WM_POS_ERRO posted) when it failed.
  bool PassoConsultaCartao(int continuacao);
  bool PassoConsultaCpf(int continuacao);
  // → WM_POS_PROXIMO_ESTADO(n): go on to state n without operator input.
  void Proximo(int continuacao, int n) { EnviaMsgEstado(WM_POS_PROXIMO_ESTADO, n, continuacao); }
  // Lets pending window messages run (the main window's lines reach the screen).
  static void ProcessaMensagens();

  // The machines of each family, as continuation rows (one file each).
  static QVector<TEntradaMaquina> MaquinasConsulta();
  static QVector<TEntradaMaquina> MaquinasSimulacao();
  static QVector<TEntradaMaquina> MaquinasVenda();
  static QVector<TEntradaMaquina> MaquinasOperacoes();
  static QVector<TEntradaMaquina> MaquinasCancelamento();

private:
  // a catalogue call on a card: p_cartao, p_tipooper, p_senha, p_valor
  using TChamadaCartao = int (TfmPagviaBaseTrans::*)(const QString &, const QString &,
                                                     const QString &, const QString &);
  void InicioSimulacaoCartao(int continuacao, int p_estado);
  void SimulacaoCartao(int continuacao, int p_estado, TChamadaCartao simulacao);
  void SimulacaoCpf(int continuacao, int p_estado, TChamadaCartao simulacao);
  void ConsultaSaldoGeral(int continuacao, int p_estado, bool cpf);
  // ----- the shared steps (PassosMaquinas.cpp)
  // The answer to a confirmation: "1" → next(seguinte), "2" →
  // WM_POS_FINALIZANDO, anything else posts nothing.
  void PassoRespostaConfirma(int continuacao, int seguinte);
  // The step of the PIN and confirmation block that p_estado names (the card
  // product's CVC? and PIN?, or the CPF product's); any other state posts
  // nothing.
  void PassoSenhaConfirmacao(int continuacao, int p_estado, const TSenhaConfirmacao &bloco,
                             bool cpf = false);
  // The step of the purchase plan that p_estado names.
  void PassoPlanoCompra(int continuacao, int p_estado, const TPlanoCompra &plano);
  // State 2 of the operations on a card or a CPF: the query and, with two
  // products or more, the product menu (3). True when there is one product
  // only and the machine's own step follows; false when a message was posted.
  bool PassoProdutoUnico(int continuacao, bool cpf);
  // States 1 to 4 of the card operations (top-ups, loyalty): the open check,
  // the card, its product menu when it has two or more, then the message
  // (mensagem, estado) that follows the card.
  void PassoCartaoProduto(int continuacao, int p_estado, int mensagem, int estado);
  // A refusal decided here, without the host: WM_POS_ERRO shows texto.
  void RecusaLocal(int continuacao, const QString &texto);
  struct TDefCancelamento;
  void Cancelamento(int continuacao, int p_estado, const TDefCancelamento &def);
  // The journal holds an accepted record of g_nrodoc already marked cancelled.
  bool TransacaoJaCancelada();
  // sales, withdrawals and personal credit (MaquinasVenda.cpp)
  void EstadoVenda(int p_estado);
  void EstadoVendaCpf(int p_estado);
  void EstadoSaque(int p_estado);
  void EstadoSaqueCpf(int p_estado);
  void EstadoCreditoPessoal(int p_estado);
  void EstadoCreditoPessoalCpf(int p_estado);
  void EstadoVendaGeral(int continuacao, int p_estado, bool cpf);
  void EstadoVendaFrota(int p_estado);
  void EstadoProdutoFinanceiro(int continuacao, int p_estado, TChamadaCartao chamada, bool cpf,
                               bool saque);
  void PassoSenhaVenda(int continuacao, int p_estado, bool cpf, bool parcelas);
  void PassoVenda(int continuacao, bool cpf);
  QString TipoOperEscolhido(bool cpf) const;
  void RecusaLocal(const QString &texto);
  void RecusaTipoOper(int continuacao);
  void DefineTipoProc();

  QObject *g_hande;
  int g_postadas = 0;
  TMostraDividas g_mostradividas;
};
