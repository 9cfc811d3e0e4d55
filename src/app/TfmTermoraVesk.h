#pragma once
// The terminal's main window: the menu and message pane, the prompt line, the
// on-screen keypad, the merchant's data and the receipt pane. Every key, typed,
// clicked or coming from the PIN pad, goes through one dispatcher
// (ProcessaTecla): in menu mode a digit chooses a menu line, in prompt mode the
// keys fill the value the current prompt asks for.
#include <memory>

#include <QString>
#include <QStringList>

#include "data/TDataSet.h"
#include "CapturaOperacao.h"
#include "LinhasPainel.h"
#include "data/TfmApl.h"
#include "dialogues/TfmPagviaTrans.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QWidget;
class TMensagemJanela;
class TPagviaTerminal;
class TCupomTela;
class TfmDownLoadFileVersao;
class TfmPagviaBaseTrans;
class TTelaListaTrans;
class TIntegracaoPdv;
struct TOperacaoPdv;
struct TMenu;
struct TFolha;

// The values the operator gives one operation are the window's own
// TCapturaOperacao (LimpaDadosTransacao starts them afresh); outside the
// window they are read through CapturaOperacao() and handed over through
// DefineCaptura, as a caller that gathered them would.
class TfmTermoraVesk : public TfmApl, protected TCapturaOperacao {
  Q_OBJECT
public:
  // pasta: the terminal folder (the executable's folder in the program).
  explicit TfmTermoraVesk(const QString &pasta, QWidget *parent = nullptr);
  ~TfmTermoraVesk() override;

  // Lifecycle and configuration.
  void CarregaConfiguracao();
  void GravaVersaoModulo();
  void SalvaConfiguracao();
  void MostraBandeira();
  void MostraDadosCredenciado();
  void AtualizaTrayIcon();
  void AjustaLayout();
  TDataSet &Cfg() { return mdCfg; }

  // Keys.
  void FocaBotaoTecla(int codigo);
  void TrataTeclaFuncao(int codigo);
  void ProcessaTecla(QChar tecla);
  void TeclaBotao(QChar tecla);

  // Menus.
  bool SelecionaMenu(QChar tecla);
  bool VerTeclaMenu(QChar tecla);
  bool MontaMenu(const QString &caminho);
  void MontaMenuPrincipal();
  void MontaMenuDe(const TMenu &menu);

  // The menu and message pane, used by the operation dialogues.
  void MostraTitulo(const QString &titulo);
  void AdicionaLinhaMenu(const QString &texto);
  void MostraLinhaMenu(const QString &texto, int linha);
  void MostraPrompt(const QString &texto, int tipoCaptura, int mensagemConclusao);
  void AguardaOpcaoMenu();
  void LimpaDadosTransacao();
  // The operation's captured values, to read; DefineCaptura replaces them
  // (the prompts then go on from those).
  const TCapturaOperacao &CapturaOperacao() const { return *this; }
  void DefineCaptura(const TCapturaOperacao &captura) {
    static_cast<TCapturaOperacao &>(*this) = captura;
  }
  void AtualizaEstadoTela();
  void SetMenuTempo();
  void SetTempoMsg(int ticks);
  void SetTempoMsgRecargacel(int ticks);
  // The lines of the menu pane as they are shown (the title is line 0).
  const QStringList &LinhasMenu() const { return m_menu->Linhas(); }
  // The pane's text brought up to its lines, as before each drawing of the
  // screen (for what reads the pane's text itself).
  void AtualizaPainelMenu();

  // Text entry.
  void CapturaDado(QChar tecla);
  QString CapturaNumero(int maxDigitos, QChar tecla, int completaEm, bool aceitaVazio);
  QString CapturaTexto(QChar tecla);

  // The start of an operation of the menus, and what the reprint and the
  // phone top-up prepare first (TfmTermoraVeskMenu.cpp).
  void ExecutaFolha(const TFolha &folha);
  // The menus and the operations by name: each builds or runs its row of the
  // menu table (TfmTermoraVeskOperacoes.cpp gives the paths).
  void MontaMenuConsulta();
  void MontaMenuOperacoesFinanceiras();
  void MontaMenuOperacoesFinanceirasProdutoFinanceiro();
  void MontaMenuCancelamento();
  void MontaMenuSimulacao();
  void ExecutaAbertura();
  void ExecutaReimpressao();
  void ExecutaFechamento();
  void ExecutaConsultaSaldo();
  void ExecutaConsultaSaldoCpf();
  void ExecutaConsultaFatura();
  void ExecutaConsultaDividaCpf();
  void ExecutaOperFinanVenda();
  void ExecutaOperFinanPagamentoConta();
  void ExecutaOperFinanAntecipacaoRecebiveis();
  void ExecutaOperFinanRecargaPrePago();
  void ExecutaOperFinanResgateFidelidade();
  void ExecutaOperFinanRecargaCelular();
  void ExecutaOperFinanVendaCpf();
  void ExecutaOperFinanProdFinSaque();
  void ExecutaOperFinanProdFinSaqueCpf();
  void ExecutaOperFinanProdFinCreditoPessoal();
  void ExecutaOperFinanProdFinCreditoPessoalCpf();
  void ExecutaCancelamentoVenda();
  void ExecutaCancelamentoPagamentoConta();
  void ExecutaCancelamentoSaque();
  void ExecutaCancelamentoRecargaPrePago();
  void ExecutaCancelamentoResgateFidelidade();
  void ExecutaCancelamentoCreditoPessoal();
  void ExecutaSimulacaoVenda();
  void ExecutaSimulacaoVendaCpf();
  void ExecutaSimulacaoSaque();
  void ExecutaSimulacaoSaqueCpf();
  void ExecutaSimulacaoCreditoPessoal();
  void ExecutaSimulacaoCreditoPessoalCpf();
  bool PreparaReimpressao();
  bool PreparaRecargaCelular();
  // The guarded functions (F2, F3).
  void MostraTransacoes();
  void AbreConfiguracao();

  // Start-up integrations and the password guard (TfmTermoraVeskIntegracao.cpp).
  void ImportaConfiguracaoJava();
  int IniciaVerificacaoVersao();
  void GravaArquivoInstalacao();
  bool PedeSenhaOperador(QString &digitada);
  // Asks the terminal password until it is right (true) or cancelled (false).
  bool ConfereSenhaOperador();
  void MesclaValoresHost();

  // The folder's files at start-up (TfmTermoraVeskArquivos.cpp): one notice
  // naming each file that cannot be used, an import that failed, an
  // operation a crash left without its outcome, a client copy asked for and
  // never printed.
  void AvisosInicio();
  QStringList TextosAvisosInicio();
  // The client copy of the approved operation NSU is being asked for; it
  // was printed or declined.
  void MarcaViaClientePendente(const QString &nsu);
  void LimpaViaClientePendente();
  inline static const QString kArquivoViaCliente = QStringLiteral("PAGVIAVIACLIENTE.TXT");
  // Why the first-start import failed: no configuration is written at this
  // start, so the import runs again at the next.
  QString m_erroImportacao;
  void GeraArquivoBmp();
  void VerificaArquivoDownload();
  void FechaJanelaAposInstalacao();
  TfmPagviaBaseTrans *Sessao() const { return ptPagviaTrans; }
  TfmDownLoadFileVersao *fmDownLoadFileVersao = nullptr;
  QString g_ArquivoDowload;
  // ----- the operation dialogue (TfmTermoraVeskDialogo.cpp): the session's
  // messages, the hand-over of the captured values before each step, and the
  // one rule for what arrives while a step or a host call runs.
  TfmPagviaTrans *ptPagviaTrans = nullptr;
  // The journal window "TRANSAÇÃO" (F2) and its "Gerar Arquivo".
  TTelaListaTrans *g_telaListaTrans = nullptr;
  void btGeraArquivoClick();
  void EnviaDadosTrans();
  // Calls a step machine of the session; messages and keys that arrive while
  // it (or any host call) runs wait and are delivered in order afterwards.
  void ExecutaPasso(TfmPagviaTrans::TMaquina maquina, int estado);
  // A step or a host call is running: only the notices are shown now.
  bool Ocupada() const;
  void SetMenuTempoMsg(int ticks);
  void ExecutaImprimeCupomSegVia();
  // Printing is configured: a printer named, manual printing, or the receipt pane.
  bool ImpressaoConfigurada() const;
  // The debts grid, modal; true when closed with OK (print). Tests replace it.
  using TMostraDividasJanela = std::function<bool(const QString &, const ArrayOfListaDividas &)>;
  void DefineMostraDividas(TMostraDividasJanela f);
  // The data blocks shown above the prompts (TfmTermoraVeskDados.cpp).
  void SetDescProduto();
  void SetDadosCompra();
  void SetDadosCompraFrota();
  void SetDadosPagamento();
  void SetDadosCancelaVenda();
  QString GetDescTipoVenda(const QString &p_tipo) const;
  QString GetDescPlanoCompra() const;
  QString GetCartaoCpfSelMenu() const;
  QString GetDescRecarcacelOper() const;
  QString GetDescRecarcacelProd();
  static double GetStrCurrency(const QString &str);
  static QString FormataDataTr(const QString &p_datatr);
  static QString FormataHoraTr(const QString &p_horatr);
  // The mobile operator list file "PAGVIALISTARECCEL.CFG".
  void LerListaOperRecargacel();
  void GravarListaOperRecargacel();
  ArrayOfListaOperRecargacel g_lista_operrecargacel;

  // Receipts: g_cupom lays them out, keeps and prints them; these hand it the
  // window's receipt values and take back what it reads.
  void ImprimirCupom(int via, const QString &marca);
  void PrintCupomAutomatico(int via);
  void PrintCupom(bool doBotao);
  void LerCupom();
  void LimpaEditor();

  // The PIN pad (TfmTermoraVeskPinpad.cpp): none without one configured.
  TPagviaTerminal *ptPagviaTerm = nullptr;
  void CriaTerminal();
  void FinalizaTerminal();
  void ReconfiguraTerminal();
  void InicializaTerminal();
  void MsgTerminal(const QString &linha1, const QString &linha2);
  bool VerUsaTerminal(int mensagem) const;
  void SolicitaSenhaTerminal();
  bool TerminalAtivo() const;
  void TrataTeclaPinpad(qintptr wParam);

  // The sales software's interfaces (TfmTermoraVeskPdv.cpp): made at the
  // first show when "PAGVIAINTEGRACAO.INI" turns one on; null otherwise.
  TIntegracaoPdv *IntegracaoPdv() const { return m_pdv; }
  void IniciaIntegracaoPdv();
  void FinalizaIntegracaoPdv();
  // Starts on screen an operation the sales software asked for.
  void IniciaOperacaoPdv(const TOperacaoPdv &op);
  // Undoes an approved sale the software did not confirm, on screen.
  int DesfazVendaPdv(const TOperacaoPdv &op, QString *texto);

  // Notification area: the tray texts as last set (hint, balloon title and text).
  QSystemTrayIcon *TrayIcon() const { return m_trayIcon; }
  QString TrayDica() const;
  const QString &TrayBalaoTitulo() const { return m_balaoTitulo; }
  const QString &TrayBalaoTexto() const { return m_balaoTexto; }
  void ApplicationEventsMinimize();
  void ApplicationEventsRestore();
  void TrayIconClick();
  void mnShowClick();
  void mnSairClick();

  // Controls, under the names the rest of the terminal (and its tests) use.
  QGroupBox *gbMenuPrincipal = nullptr;
  QGroupBox *gbMenu = nullptr;
  QLabel *lbMenuBandeira = nullptr;
  QLabel *Image = nullptr;
  QPlainTextEdit *edMenu = nullptr;
  QLineEdit *edTexto = nullptr;
  QGroupBox *gbTeclado = nullptr;
  QGroupBox *gbTeclasFun = nullptr;
  QGroupBox *gbTeclas = nullptr;
  QPushButton *btTecla_F1 = nullptr;
  QPushButton *btTecla_F2 = nullptr;
  QPushButton *btTecla_F3 = nullptr;
  QPushButton *btTecla[10] = {};
  QPushButton *btTecla_Cancelar = nullptr;
  QPushButton *btTecla_Ok = nullptr;
  QPushButton *btTecla_Apagar = nullptr;
  QGroupBox *gbDadosCredenciado = nullptr;
  QLineEdit *edRazaoSocial = nullptr;
  QLineEdit *edCnpj = nullptr;
  QLineEdit *edCodigoLoja = nullptr;
  QLineEdit *edNroTerminal = nullptr;
  QGroupBox *gbImpressaoCupom = nullptr;
  QPlainTextEdit *Editor = nullptr; // the receipt pane
  QWidget *pnBottonBotao = nullptr;
  QPushButton *btImprimirCupom = nullptr;
  QTimer *Timer = nullptr;
  // The receipt side of the window: copies, last receipt, pane layout, printing.
  TCupomTela *g_cupom = nullptr;

  // Configuration copies.
  QString g_bandeira, g_bandeira_imagem, g_terminal, g_codloja;
  QString g_ip1, g_ip2, g_porta, g_nomehost, g_timeout;
  QString g_senhaop; // decrypted, memory only
  QString g_impressora_nome;
  int g_impressora_grafica = 0, g_impressora_cupomtela = 0, g_impressora_manual = 0,
      g_impressora_semavancapag = 0;
  QString g_terminal_tipo, g_terminal_serial, g_terminal_vel;
  QString g_versao_host, g_desativa_download, g_versao_modulo;
  QString g_imagemb64, g_chave_cripto;
  bool g_fmDownLoad = false;

  // Menu and prompt state.
  QString g_estado_menu;
  QString g_tecla;
  bool g_selmenu = false;
  int g_tipocap = 0;
  int g_tipo_comando = 0;
  int g_tipo_comando_impcupom = 0;
  int g_nextestado = 0;
  QString g_titulo_menu;
  QString g_menutmp;
  int g_tempo_msg = 0;
  int g_tempo_msg_recargacel = 0;
  bool g_naopede_simnao = false;

  // The last receipt: the host's text, its two copies and its identification
  // (the copy held for printing with the next one is g_cupom's).
  QString g_strcupom, g_strcupom_via1, g_strcupom_via2, g_nsu, g_data_tr, g_hora_tr;

public slots:
  void TimerTimer();
  void reject() override;

signals:
  // A window message that no handler of the window took (the operation
  // dialogue's messages, until the session answers them).
  void MensagemNaoTratada(int numero, qintptr wParam, qintptr lParam);
  // A continuation message reached the window (the operator confirmed a
  // prompt, or a step went on by itself).
  void ContinuacaoRecebida(int numero);

protected:
  bool TeclaPrevia(QKeyEvent *e) override;
  bool event(QEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void changeEvent(QEvent *e) override;

private:
  void FormCreate();
  void FormShow();
  void CriaControles();
  void CriaTeclado();
  void CriaDadosCredenciado();
  void CriaImpressaoCupom();
  void CriaTrayIcon();
  void TrataMensagem(const TMensagemJanela &m);
  void PostaConclusao();
  // Lets pending messages run so that what was written is on screen; inside
  // a message handler, once when the handler ends (or before a step it runs).
  void MostraTela();
  void MostraTelaPendente();
  // The screen drawn now as it stands, no other event let through (before
  // something that holds the program, as a print job).
  void DesenhaTela();
  void DefineEcoPrompt(const QString &texto);
  bool TrataMensagemDialogo(const TMensagemJanela &m);
  void TrataContinuacao(int numero);
  void TrataPrompt(const TMensagemJanela &m);
  void TrataEstado(const TMensagemJanela &m);
  void MostraMenuProdutos(int lParam);
  void MostraMenuProdutosCpf(int lParam);
  void MostraMenuPlanos(int lParam);
  void MostraMenuOperadoras(int lParam);
  bool MostraMenuValoresRecarga(int lParam);
  void Pergunta(const QString &texto, int continuacao);
  void MostraAndamento(int wParam, int lParam);
  // The fleet sale dialog of WM_POS_VENDA_FROTA (TfmTermoraVeskFrota.cpp).
  void TrataVendaFrota(const TMensagemJanela &m);
  void CopiaCupomSessao();
  // The PIN pad's display during an operation that uses it.
  void MsgTerminalOperacao(int continuacao, const QString &l1, const QString &l2);
  void MsgTerminalErro(int continuacao);
  void EntregaAdiadas();
  // The key waits when a step or a host call runs; true when it was kept.
  bool AdiaTecla(int codigo, bool funcao);
  struct TAdiada;
  bool Adia(const TAdiada &a);
  QString Campo(const QString &nome);

  TDataSet mdCfg;
  std::unique_ptr<TLinhasPainel> m_menu;
  QSystemTrayIcon *m_trayIcon = nullptr;
  QMenu *mnTrayIcon = nullptr;
  QAction *mnShow = nullptr;
  QAction *mnSair = nullptr;
  QString m_balaoTitulo;
  QString m_balaoTexto;
  bool m_mostrada = false;
  // The configuration file exists but could not be read: it is not rewritten.
  bool m_cfgIlegivel = false;
  // The transaction session, created at start-up after the first-start import.
  // Values the host delivered in the last version query, merged into the
  // configuration at the next save (then dropped: the file holds them).
  struct TValoresHost {
    bool pendentes = false;
    QString imagemb64, versao_host, chave_cripto, ip1, ip2, porta;
  } m_valoresHost;
  void GuardaValoresHost();
  // Number of the completion message posted and not yet delivered: a prompt
  // is confirmed once, however many keys follow before its handler runs.
  int m_conclusaoPendente = 0;
  // The PIN pad settings the driver was last made from.
  QString m_terminalCfg;
  bool m_terminalCriado = false;
  int m_criacoesTerminal = 0; // times CriaTerminal ran
  // The pad shows the in-progress text of an operation still waiting for
  // its outcome.
  bool m_pinpadAndamento = false;
  // Steps of the session running now (nested through the host's wait).
  int m_passos = 0;
  // What arrived while a step or a host call ran, in order: a window
  // message, or a key (funcao: F1, F2, F3).
  struct TAdiada {
    bool tecla = false;
    bool funcao = false;
    int numero = 0; // message number or key code
    qintptr wParam = 0, lParam = 0;
  };
  QVector<TAdiada> m_adiadas;
  bool m_entregando = false;
  // A message handler is writing: the pass of pending messages after each
  // line waits for its end (m_telaPendente: some line waits).
  bool m_emLote = false;
  bool m_telaPendente = false;
  // The item being delivered from the queue goes through.
  bool m_liberada = false;
  TMostraDividasJanela m_mostraDividas;
  // ----- the sales software's operation on screen (TfmTermoraVeskPdv.cpp)
  class TTerminalJanelaPdv;
  TTerminalJanelaPdv *m_terminalPdv = nullptr;
  TIntegracaoPdv *m_pdv = nullptr;
  bool m_pdvNaTela = false;
  // Answers the software gave in advance, taken by the first prompt that
  // asks for each (then asked on screen as usual).
  struct TRespostasPdv {
    QString valor, tipoVenda, parcelas, nrodoc;
  } m_respostasPdv;
  // A prompt answered in advance: the step goes on as if the operator had
  // typed the value and confirmed; true when it did (nothing is shown).
  bool RespondeAntecipado(const TMensagemJanela &m);
  // The end of the software's operation, from the message that ended it.
  void AcompanhaPdv(const TMensagemJanela &m);
  // A menu came back while the software's operation was on screen: the
  // operator left it (F1, Escape).
  void OperacaoDeixadaPdv();
  void ConcluiPdv(int estado, const QString &mensagem);
};
