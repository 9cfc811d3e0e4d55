// The main window's controls and lifecycle: creation, first show,
// configuration, brand and merchant display, layout, notification area and
// closing. Keys, menus and prompts are in TfmTermoraVeskTeclado.cpp and
// TfmTermoraVeskMenu.cpp.
#include "TfmTermoraVesk.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "PinturaPropria.h"
#include "TCupomTela.h"
#include "TfmPagviaServListaDividas.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"
#include "TMensagemJanela.h"
#include "data/Configuracao.h"

namespace {

// Design metrics of the window, in pixels.
constexpr int kAltura = 674;
constexpr int kLarguraMenuPrincipal = 456;
constexpr int kLarguraCupom = 366;
constexpr int kLarguraBloco = 430;
constexpr int kMargem = 7;

QFont Fonte(const QStringList &familias, QFont::StyleHint dica, int pixels, bool negrito) {
  QFont f;
  f.setFamilies(familias);
  f.setStyleHint(dica);
  f.setPixelSize(pixels);
  f.setBold(negrito);
  return f;
}

// Tahoma where it exists, else the closest sans serif at hand.
QFont FonteTahoma(int pixels, bool negrito) {
  return Fonte(
      {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
      QFont::SansSerif, pixels, negrito);
}

// Courier New where it exists, else the closest fixed-pitch font at hand.
// Fixed-pitch text of the panes needs no shaping (no kerning, no joined
// letters): each character is its glyph, laid out at a fraction of the cost.
QFont FonteCourier(int pixels, bool negrito) {
  QFont f = Fonte({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                   QStringLiteral("DejaVu Sans Mono")},
                  QFont::Monospace, pixels, negrito);
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// Controls inside a disabled box keep the look of enabled ones: the box only
// stops the operator from reaching them.
void MantemCoresDesabilitado(QWidget *w) {
  QPalette p = w->palette();
  for (auto papel : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Window,
                     QPalette::ButtonText})
    p.setColor(QPalette::Disabled, papel, p.color(QPalette::Active, papel));
  w->setPalette(p);
}

// The tray icon: a small card in the terminal's colours.
QIcon IconeTerminal() {
  QPixmap px(32, 32);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 70, 140));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(2, 6, 28, 20, 3, 3);
  p.setBrush(QColor(230, 180, 40));
  p.drawRect(6, 11, 7, 6);
  p.setBrush(Qt::white);
  p.drawRect(6, 20, 20, 2);
  return QIcon(px);
}

// The wait cursor while the session is busy. The transaction and its host
// calls each set it and clear it in pairs, so the two nest.
void MostraEspera(bool espera) {
  if (espera)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

} // namespace

TfmTermoraVesk::TfmTermoraVesk(const QString &pasta, QWidget *parent) : TfmApl(pasta, parent) {
  setObjectName(QStringLiteral("fmTermoraVesk"));
  setWindowTitle(QStringLiteral("Termora Vesk"));
  // A top-level window with its own task bar button: title, system menu,
  // minimise and close; not resizable.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(FonteTahoma(11, false));
  CriaControles();
  CriaTrayIcon();
  Configuracao::PreparaDataSet(mdCfg);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(250);
  connect(Timer, &QTimer::timeout, this, &TfmTermoraVesk::TimerTimer);
  g_cupom = new TCupomTela(Pasta(), Editor, btImprimirCupom, this, this);
  g_cupom->DefineMostraLinhaMenu(
      [this](const QString &texto, int linha) { MostraLinhaMenu(texto, linha); });
  g_cupom->DefineMostraTela([this] { DesenhaTela(); });
  g_cupom->DefineBotaoOk(btTecla_Ok);
  FormCreate();
  setFixedSize(kLarguraMenuPrincipal + kLarguraCupom, kAltura);
  Timer->start();
}

TfmTermoraVesk::~TfmTermoraVesk() {
  // Shut-down runs the start-up backwards: the PIN pad driver, the
  // transaction session and the upgrade window are released here once they
  // exist.
  FinalizaIntegracaoPdv();
  FinalizaTerminal();
  if (m_trayIcon)
    m_trayIcon->hide();
  if (g_telaListaTrans)
    g_telaListaTrans->FinalizaForm();
  if (ptPagviaTrans)
    ptPagviaTrans->FinalizaForm();
}

void TfmTermoraVesk::FormCreate() {
  g_estado_menu.clear();
  g_tecla.clear();
  g_cartao.clear();
  g_cpf.clear();
  g_tipo_comando = 0;
  g_tipo_comando_impcupom = 0;
  g_selmenu = false;
  g_tempo_msg = 0;
  g_tempo_msg_recargacel = 0;
  g_trilha2.clear();
  g_cupom->Editor_lines_Text.clear();
  g_imagemb64.clear();
  g_versao_host.clear();
  g_chave_cripto.clear();
  g_fmDownLoad = false;
  ImportaConfiguracaoJava();
  ptPagviaTrans = new TfmPagviaTrans(Pasta(), this, this);
  g_telaListaTrans = new TTelaListaTrans(ptPagviaTrans, this);
  connect(ptPagviaTrans, &TfmPagviaBaseTrans::EsperaAlterada, ptPagviaTrans, &MostraEspera);
  connect(&ptPagviaTrans->Ligacao(), &TLigacaoHost::ChamadaIniciada, ptPagviaTrans,
          [] { MostraEspera(true); });
  connect(&ptPagviaTrans->Ligacao(), &TLigacaoHost::ChamadaTerminada, ptPagviaTrans,
          [] { MostraEspera(false); });
  connect(ptPagviaTrans, &TfmPagviaBaseTrans::GerarArquivo, this,
          &TfmTermoraVesk::btGeraArquivoClick);
  ptPagviaTrans->DefineMostraDividas(
      [this](const QString &cpf, const ArrayOfListaDividas &lista) {
        return m_mostraDividas(cpf, lista);
      });
  m_mostraDividas = [this](const QString &cpf, const ArrayOfListaDividas &lista) {
    TfmPagviaServListaDividas grade(Pasta(), this);
    grade.SetDados(cpf, lista);
    return grade.exec() == QDialog::Accepted;
  };
  // The window is laid out in pixels and never scaled with the system font.
}

void TfmTermoraVesk::FormShow() {
  CarregaConfiguracao();
  MostraBandeira();
  LerListaOperRecargacel();
  GravaVersaoModulo();
  MostraDadosCredenciado();
  MontaMenuPrincipal();
  AjustaLayout();
  CriaTerminal();
  IniciaVerificacaoVersao();
  AtualizaEstadoTela();
  AvisosInicio();
  IniciaIntegracaoPdv();
  // The link never uses such a contingency address; the operator hears it
  // once, at start-up, rather than at the first sale that needs it.
  const QString contingencia = Configuracao::ErroContingencia(g_ip1, g_ip2);
  if (!contingencia.isEmpty())
    AplMsg_Erro(contingencia);
}

void TfmTermoraVesk::showEvent(QShowEvent *e) {
  TfmApl::showEvent(e);
  // Restoring from the notification area shows the window again; only the
  // first show loads the configuration and builds the menu, so an operation
  // under way survives a minimise.
  if (!m_mostrada) {
    m_mostrada = true;
    FormShow();
  }
}

// ---------------------------------------------------------------- controls

void TfmTermoraVesk::CriaControles() {
  gbMenuPrincipal = new QGroupBox(this);
  gbMenuPrincipal->setObjectName(QStringLiteral("gbMenuPrincipal"));
  gbMenuPrincipal->setGeometry(0, 0, kLarguraMenuPrincipal, kAltura);

  gbMenu = new QGroupBox(gbMenuPrincipal);
  gbMenu->setObjectName(QStringLiteral("gbMenu"));
  gbMenu->setGeometry(kMargem, 6, kLarguraBloco, 271);

  lbMenuBandeira = new QLabel(QStringLiteral("BANDEIRA"), gbMenu);
  lbMenuBandeira->setObjectName(QStringLiteral("lbMenuBandeira"));
  lbMenuBandeira->setGeometry(9, 4, 412, 20);
  lbMenuBandeira->setAlignment(Qt::AlignCenter);
  lbMenuBandeira->setFont(FonteTahoma(15, true));

  Image = new QLabel(gbMenu);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(2, 0, 126, 30);
  Image->setScaledContents(true);
  Image->setAlignment(Qt::AlignCenter);
  Image->setAttribute(Qt::WA_TranslucentBackground);
  Image->hide();

  edMenu = new TPainelTexto(gbMenu);
  edMenu->setObjectName(QStringLiteral("edMenu"));
  edMenu->setGeometry(2, 25, 426, 244);
  edMenu->setReadOnly(true);
  edMenu->setFont(FonteCourier(16, true));
  edMenu->setVerticalScrollBar(new TBarraRolagem(Qt::Vertical));
  edMenu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The pane holds 40 columns and cannot scroll sideways: a longer line (a
  // host's refusal, an error of the terminal's own) goes on below, never cut.
  edMenu->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edMenu->setFocusPolicy(Qt::NoFocus);
  edMenu->setContextMenuPolicy(Qt::NoContextMenu);
  MantemCoresDesabilitado(edMenu);
  m_menu = std::make_unique<TLinhasPainel>(static_cast<TPainelTexto *>(edMenu), [this] {
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  });
  MantemCoresDesabilitado(lbMenuBandeira);

  edTexto = new TLinhaEntrada(gbMenuPrincipal);
  edTexto->setObjectName(QStringLiteral("edTexto"));
  edTexto->setGeometry(kMargem, 283, 425, 39);
  edTexto->setFont(FonteTahoma(27, false));
  // Only the key dispatcher writes the prompt line (no typing, pasting or
  // dropping straight into it).
  edTexto->setReadOnly(true);
  edTexto->setContextMenuPolicy(Qt::NoContextMenu);
  edTexto->setDragEnabled(false);
  edTexto->setAcceptDrops(false);
  // Masked prompts (PIN, CVC) show one asterisk per digit (TLinhaEntrada).

  CriaTeclado();
  CriaDadosCredenciado();
  CriaImpressaoCupom();
}

void TfmTermoraVesk::CriaTeclado() {
  gbTeclado = new QGroupBox(gbMenuPrincipal);
  gbTeclado->setObjectName(QStringLiteral("gbTeclado"));
  gbTeclado->setGeometry(kMargem, 328, 431, 244);

  gbTeclasFun = new QGroupBox(gbTeclado);
  gbTeclasFun->setObjectName(QStringLiteral("gbTeclasFun"));
  gbTeclasFun->setGeometry(8, 6, 414, 46);
  // The function captions are long for their buttons; a narrower cut of
  // the face keeps them whole where Tahoma itself is missing.
  QFont fonteFun = FonteTahoma(13, true);
  fonteFun.setStretch(QFont::SemiCondensed);
  gbTeclasFun->setFont(fonteFun);

  gbTeclas = new QGroupBox(gbTeclado);
  gbTeclas->setObjectName(QStringLiteral("gbTeclas"));
  gbTeclas->setGeometry(8, 56, 414, 182);
  gbTeclas->setFont(FonteTahoma(16, true));

  constexpr int kLargura = 128, kAlturaTecla = 31, kPasso = 135, kPassoLinha = 35;
  auto botao = [this](QWidget *pai, const QString &nome, const QString &texto, int x, int y, int w,
                      int h) {
    auto *b = new TBotaoTecla(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    Q_UNUSED(this);
    return b;
  };
  btTecla_F1 = botao(gbTeclasFun, QStringLiteral("btTecla_F1"), QStringLiteral("F1-Menu Principal"),
                     8, 8, kLargura, kAlturaTecla);
  btTecla_F2 = botao(gbTeclasFun, QStringLiteral("btTecla_F2"), QStringLiteral("F2-Ver Transação"),
                     8 + kPasso, 8, kLargura, kAlturaTecla);
  btTecla_F3 = botao(gbTeclasFun, QStringLiteral("btTecla_F3"), QStringLiteral("F3-Configuração"),
                     8 + 2 * kPasso, 8, kLargura, kAlturaTecla);
  // The function buttons do what F1, F2 and F3 (virtual keys 112-114) do.
  connect(btTecla_F1, &QPushButton::clicked, this, [this] { TrataTeclaFuncao(112); });
  connect(btTecla_F2, &QPushButton::clicked, this, [this] { TrataTeclaFuncao(113); });
  connect(btTecla_F3, &QPushButton::clicked, this, [this] { TrataTeclaFuncao(114); });

  for (int d = 1; d <= 9; ++d) {
    const int linha = (d - 1) / 3, coluna = (d - 1) % 3;
    btTecla[d] = botao(gbTeclas, QStringLiteral("btTecla_%1").arg(d), QString::number(d),
                       8 + coluna * kPasso, 8 + linha * kPassoLinha, kLargura, kAlturaTecla);
  }
  const int y4 = 8 + 3 * kPassoLinha;
  btTecla_Cancelar = botao(gbTeclas, QStringLiteral("btTecla_Cancelar"), QStringLiteral("Cancelar"),
                           8, y4, kLargura, kPassoLinha + kAlturaTecla);
  btTecla[0] = botao(gbTeclas, QStringLiteral("btTecla_0"), QStringLiteral("0"), 8 + kPasso, y4,
                     kLargura, kAlturaTecla);
  btTecla_Ok = botao(gbTeclas, QStringLiteral("btTecla_Ok"), QStringLiteral("OK"), 8 + 2 * kPasso,
                     y4, kLargura, kPassoLinha + kAlturaTecla);
  btTecla_Apagar = botao(gbTeclas, QStringLiteral("btTecla_Apagar"), QStringLiteral("Apagar"),
                         8 + kPasso, y4 + kPassoLinha, kLargura, kAlturaTecla);

  for (int d = 0; d <= 9; ++d)
    connect(btTecla[d], &QPushButton::clicked, this, [this, d] { TeclaBotao(QChar(u'0' + d)); });
  connect(btTecla_Apagar, &QPushButton::clicked, this, [this] { TeclaBotao(QChar(8)); });
  connect(btTecla_Cancelar, &QPushButton::clicked, this, [this] { TeclaBotao(QChar(27)); });
  connect(btTecla_Ok, &QPushButton::clicked, this, [this] { TeclaBotao(QChar(13)); });
}

void TfmTermoraVesk::CriaDadosCredenciado() {
  gbDadosCredenciado = new QGroupBox(QStringLiteral("  Dados do Credenciado"), gbMenuPrincipal);
  gbDadosCredenciado->setObjectName(QStringLiteral("gbDadosCredenciado"));
  gbDadosCredenciado->setGeometry(kMargem, 576, kLarguraBloco, 91);
  gbDadosCredenciado->setEnabled(false);
  MantemCoresDesabilitado(gbDadosCredenciado);

  auto campo = [this](const QString &nome, const QString &rotulo, int x, int y, int w) {
    auto *lb = new QLabel(rotulo, gbDadosCredenciado);
    lb->setGeometry(x, y, w, 14);
    MantemCoresDesabilitado(lb);
    auto *ed = new QLineEdit(gbDadosCredenciado);
    ed->setObjectName(nome);
    ed->setReadOnly(true);
    ed->setGeometry(x, y + 14, w, 21);
    MantemCoresDesabilitado(ed);
    lb->setBuddy(ed);
    return ed;
  };
  edRazaoSocial =
      campo(QStringLiteral("edRazaoSocial"), QStringLiteral("Razão Social:"), 8, 18, 266);
  edCnpj = campo(QStringLiteral("edCnpj"), QStringLiteral("CNPJ:"), 282, 18, 140);
  edCodigoLoja =
      campo(QStringLiteral("edCodigoLoja"), QStringLiteral("Código da Loja:"), 8, 53, 200);
  edNroTerminal =
      campo(QStringLiteral("edNroTerminal"), QStringLiteral("Nro do Terminal:"), 216, 53, 206);
}

void TfmTermoraVesk::CriaImpressaoCupom() {
  gbImpressaoCupom = new QGroupBox(QStringLiteral(" Impressão do Cupom"), this);
  gbImpressaoCupom->setObjectName(QStringLiteral("gbImpressaoCupom"));
  gbImpressaoCupom->setGeometry(kLarguraMenuPrincipal, 0, kLarguraCupom, kAltura);

  Editor = new TPainelTexto(gbImpressaoCupom);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setReadOnly(true);
  Editor->setFont(FonteCourier(12, false));
  Editor->setVerticalScrollBar(new TBarraRolagem(Qt::Vertical));
  Editor->setHorizontalScrollBar(new TBarraRolagem(Qt::Horizontal));
  Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  Editor->setContextMenuPolicy(Qt::NoContextMenu);
  Editor->setFocusPolicy(Qt::NoFocus);
  QPalette p = Editor->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  p.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
  Editor->setPalette(p);
  Editor->setGeometry(8, 20, kLarguraCupom - 16, kAltura - 20 - 52);

  pnBottonBotao = new QWidget(gbImpressaoCupom);
  pnBottonBotao->setObjectName(QStringLiteral("pnBottonBotao"));
  pnBottonBotao->setGeometry(8, kAltura - 50, kLarguraCupom - 16, 44);
  btImprimirCupom = new QPushButton(QStringLiteral("Imprimir"), pnBottonBotao);
  btImprimirCupom->setObjectName(QStringLiteral("btImprimirCupom"));
  btImprimirCupom->setAutoDefault(false);
  btImprimirCupom->setFont(FonteTahoma(13, true));
  btImprimirCupom->setGeometry((kLarguraCupom - 16 - 128) / 2, 6, 128, 32);
}

void TfmTermoraVesk::CriaTrayIcon() {
  setWindowIcon(IconeTerminal());
  m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
  m_trayIcon->setObjectName(QStringLiteral("TrayIcon"));
  mnTrayIcon = new QMenu(this);
  mnTrayIcon->setObjectName(QStringLiteral("mnTrayIcon"));
  mnShow = mnTrayIcon->addAction(QStringLiteral("&Mostrar Autorizador"));
  mnShow->setObjectName(QStringLiteral("mnShow"));
  mnSair = mnTrayIcon->addAction(QStringLiteral("&Sair"));
  mnSair->setObjectName(QStringLiteral("mnSair"));
  connect(mnShow, &QAction::triggered, this, &TfmTermoraVesk::mnShowClick);
  connect(mnSair, &QAction::triggered, this, &TfmTermoraVesk::mnSairClick);
  m_trayIcon->setContextMenu(mnTrayIcon);
  connect(m_trayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason motivo) {
            if (motivo == QSystemTrayIcon::Trigger || motivo == QSystemTrayIcon::DoubleClick)
              TrayIconClick();
          });
  m_balaoTexto = QStringLiteral("Termora Vesk");
  // Without a notification area (a bare X server, the offscreen platform)
  // the icon simply stays hidden and minimising keeps the window minimised.
  if (QSystemTrayIcon::isSystemTrayAvailable())
    m_trayIcon->show();
}

// ----------------------------------------------------------- configuration

QString TfmTermoraVesk::Campo(const QString &nome) {
  if (!mdCfg.Active() || mdCfg.IsEmpty() || !mdCfg.TemCampo(nome))
    return {};
  return mdCfg.FieldByName(nome).AsString();
}

void TfmTermoraVesk::CarregaConfiguracao() {
  m_cfgIlegivel = false;
  if (!QFile::exists(DataSetTexto::Caminho(Pasta(), Configuracao::kArquivo)))
    return;
  mdCfg.Close();
  // A file that is there but cannot be read is left alone: writing the
  // version stamps now would replace the whole configuration with them.
  m_cfgIlegivel = !Configuracao::Carrega(Pasta(), mdCfg);
  if (m_cfgIlegivel)
    return;
  g_bandeira = Campo(QStringLiteral("BANDEIRA"));
  g_bandeira_imagem = Campo(QStringLiteral("BANDEIRA_IMAGEM"));
  g_terminal = Campo(QStringLiteral("TERMINAL"));
  g_codloja = Campo(QStringLiteral("CODIGO_LOJA"));
  g_ip1 = Campo(QStringLiteral("IP"));
  g_ip2 = Campo(QStringLiteral("IP2"));
  g_porta = Campo(QStringLiteral("PORTA"));
  g_nomehost = Campo(QStringLiteral("NOME_WEBSERV"));
  g_timeout = Campo(QStringLiteral("TIMEOUT"));
  g_senhaop = Campo(QStringLiteral("SENHA"));
  g_impressora_nome = Campo(QStringLiteral("IMPRESSORA_NOME"));
  g_impressora_grafica = Campo(QStringLiteral("IMPRESSORA_GRAFICA")).toInt();
  g_impressora_cupomtela = Campo(QStringLiteral("IMPRESSORA_CUPTELA")).toInt();
  g_impressora_manual = Campo(QStringLiteral("IMPRESSORA_MANUAL")).toInt();
  g_impressora_semavancapag = Campo(QStringLiteral("IMPRESSORA_AVPAG")).toInt();
  g_terminal_tipo = Campo(QStringLiteral("TIPOTERMINAL"));
  g_terminal_serial = Campo(QStringLiteral("SRIALTERMINAL"));
  g_terminal_vel = Campo(QStringLiteral("VELTERMINAL"));
  g_versao_host = Campo(QStringLiteral("VERSAO_HOST"));
  g_desativa_download = Campo(QStringLiteral("DESATIVA_DOWNLOAD"));
  g_versao_modulo = Configuracao::kVersaoModulo;
  // The record keeps the stored form of the password, since it is written
  // back below; only g_senhaop holds it in clear.
  if (!mdCfg.IsEmpty())
    g_senhaop = Configuracao::SenhaDecifrada(Pasta(), mdCfg);
  // Manual printing needs the receipt pane.
  if (g_impressora_cupomtela == 0)
    g_impressora_manual = 0;
  TCfgCupom cfgCupom;
  cfgCupom.g_bandeira = g_bandeira;
  cfgCupom.g_impressora_nome = g_impressora_nome;
  cfgCupom.g_impressora_grafica = g_impressora_grafica;
  cfgCupom.g_impressora_cupomtela = g_impressora_cupomtela;
  cfgCupom.g_impressora_manual = g_impressora_manual;
  cfgCupom.g_impressora_semavancapag = g_impressora_semavancapag;
  g_cupom->DefineConfiguracao(cfgCupom);
  AjustaLayout();
  AtualizaTrayIcon();
  GravaVersaoModulo();
  AtualizaEstadoTela();
  ReconfiguraTerminal();
}

void TfmTermoraVesk::GravaVersaoModulo() {
  // A failure here leaves the window working with the values in memory.
  if (!mdCfg.Active())
    Configuracao::PreparaDataSet(mdCfg);
  mdCfg.Edit(); // on an empty record set this appends the first record
  mdCfg.FieldByName(QStringLiteral("VERSAO_MODULO")).SetAsString(Configuracao::kVersaoModulo);
  mdCfg.FieldByName(QStringLiteral("VERSAO_DATA")).SetAsString(Configuracao::kVersaoData);
  mdCfg.FieldByName(QStringLiteral("VERSAO")).SetAsString(Configuracao::kVersao);
  mdCfg.Post();
  SalvaConfiguracao();
}

void TfmTermoraVesk::SalvaConfiguracao() {
  mdCfg.Edit();
  MesclaValoresHost();
  mdCfg.Post();
  if (m_cfgIlegivel || !m_erroImportacao.isEmpty())
    return;
  // A record that could not be written stays as it is in memory: reading the
  // file back would trade it for the old file, or for nothing at a first start.
  if (!Configuracao::Salva(Pasta(), mdCfg))
    return;
  m_valoresHost.pendentes = false;
  GeraArquivoBmp();
  mdCfg.Close();
  Configuracao::Carrega(Pasta(), mdCfg);
  g_bandeira = Campo(QStringLiteral("BANDEIRA"));
  g_bandeira_imagem = Campo(QStringLiteral("BANDEIRA_IMAGEM"));
  MostraBandeira();
}

void TfmTermoraVesk::MostraBandeira() {
  lbMenuBandeira->setText(Campo(QStringLiteral("BANDEIRA")).trimmed());
  const QString imagem = Campo(QStringLiteral("BANDEIRA_IMAGEM"));
  if (!imagem.isEmpty() && !Campo(QStringLiteral("IMAGEMB64")).isEmpty()) {
    Image->show();
    QPixmap px;
    if (px.load(QDir(Pasta()).filePath(imagem))) {
      Image->setPixmap(px);
      lbMenuBandeira->clear(); // the bitmap stands for the name
    } else {
      Image->clear();
    }
  } else {
    Image->hide();
  }
}

void TfmTermoraVesk::MostraDadosCredenciado() {
  edRazaoSocial->setText(Campo(QStringLiteral("RAZAO_SOCIAL")));
  edCodigoLoja->setText(Campo(QStringLiteral("CODIGO_LOJA")));
  edCnpj->setText(Campo(QStringLiteral("CNPJ")));
  edNroTerminal->setText(Campo(QStringLiteral("TERMINAL")));
  setWindowTitle(QStringLiteral("Termora ") + Campo(QStringLiteral("VERSAO")));
}

void TfmTermoraVesk::AtualizaTrayIcon() {
  const QString texto =
      QStringLiteral("Termora v") + g_versao_modulo + QStringLiteral(" - ") + g_bandeira;
  m_trayIcon->setToolTip(texto);
  m_balaoTexto = texto;
  m_balaoTitulo = texto;
}

QString TfmTermoraVesk::TrayDica() const {
  return m_trayIcon->toolTip();
}

void TfmTermoraVesk::AjustaLayout() {
  const bool comCupom = g_impressora_cupomtela != 0;
  gbImpressaoCupom->setVisible(comCupom);
  gbImpressaoCupom->setGeometry(kLarguraMenuPrincipal, 0, comCupom ? kLarguraCupom : 0, kAltura);
  gbMenuPrincipal->setGeometry(0, 0, kLarguraMenuPrincipal, kAltura);
  gbMenu->setGeometry(kMargem, gbMenu->y(), kLarguraBloco, gbMenu->height());
  edTexto->setGeometry(kMargem, edTexto->y(), gbMenu->width() - 2, edTexto->height());
  gbTeclado->setGeometry(kMargem, gbTeclado->y(), kLarguraBloco, gbTeclado->height());
  gbDadosCredenciado->setGeometry(kMargem, gbDadosCredenciado->y(), kLarguraBloco,
                                  gbDadosCredenciado->height());
  setFixedSize(comCupom ? kLarguraCupom + kLarguraMenuPrincipal : kLarguraMenuPrincipal + 10,
               kAltura);
  btImprimirCupom->setVisible(g_impressora_manual == 1 && comCupom);

  for (QWidget *w : std::initializer_list<QWidget *>{
           edTexto, btImprimirCupom, btTecla_Cancelar, btTecla_Ok, btTecla_Apagar, btTecla[1],
           btTecla[2], btTecla[3], btTecla[4], btTecla[5], btTecla[6], btTecla[7], btTecla[8],
           btTecla[9], btTecla[0], btTecla_F1, btTecla_F2, btTecla_F3})
    ColorBordaComponente(w, Qt::black, false);
}

// ----------------------------------------------------------------- receipts

void TfmTermoraVesk::ImprimirCupom(int via, const QString &marca) {
  g_cupom->g_strcupom = g_strcupom;
  g_cupom->g_terminal = g_terminal;
  g_cupom->g_nsu = g_nsu;
  g_cupom->g_data_tr = g_data_tr;
  g_cupom->g_hora_tr = g_hora_tr;
  g_cupom->g_tipo_comando_impcupom = g_tipo_comando_impcupom;
  g_cupom->g_titulo = g_titulo_menu;
  g_cupom->ImprimirCupom(via, marca);
  g_strcupom_via1 = g_cupom->g_strcupom_via1;
  g_strcupom_via2 = g_cupom->g_strcupom_via2;
}

void TfmTermoraVesk::PrintCupomAutomatico(int via) {
  g_cupom->PrintCupomAutomatico(via);
}

void TfmTermoraVesk::PrintCupom(bool doBotao) {
  g_cupom->PrintCupom(doBotao);
}

void TfmTermoraVesk::LerCupom() {
  g_cupom->LerCupom();
  g_strcupom = g_cupom->g_strcupom;
  g_terminal = g_cupom->g_terminal;
  g_nsu = g_cupom->g_nsu;
  g_data_tr = g_cupom->g_data_tr;
  g_hora_tr = g_cupom->g_hora_tr;
  g_strcupom_via1 = g_cupom->g_strcupom_via1;
  g_strcupom_via2 = g_cupom->g_strcupom_via2;
  g_tipo_comando_impcupom = g_cupom->g_tipo_comando_impcupom;
}

void TfmTermoraVesk::LimpaEditor() {
  g_cupom->LimpaEditor();
}

// ------------------------------------------------- notification area, close

void TfmTermoraVesk::ApplicationEventsMinimize() {
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    return; // nowhere to restore from: the window stays minimised
  m_trayIcon->show();
  hide();
}

void TfmTermoraVesk::ApplicationEventsRestore() {
  show();
}

void TfmTermoraVesk::TrayIconClick() {
  m_trayIcon->hide();
  show();
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

void TfmTermoraVesk::mnShowClick() {
  TrayIconClick();
}

void TfmTermoraVesk::mnSairClick() {
  // From the tray the window may be hidden: closing it then ends the program
  // explicitly, since no visible window is left to close.
  if (close())
    QCoreApplication::quit();
}

void TfmTermoraVesk::changeEvent(QEvent *e) {
  TfmApl::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) {
    auto *mudanca = static_cast<QWindowStateChangeEvent *>(e);
    const bool eraMinimizada = mudanca->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !eraMinimizada)
      QTimer::singleShot(0, this, &TfmTermoraVesk::ApplicationEventsMinimize);
    else if (!isMinimized() && eraMinimizada)
      ApplicationEventsRestore();
  }
}

void TfmTermoraVesk::closeEvent(QCloseEvent *e) {
  if (!g_fmDownLoad &&
      SimNao(QStringLiteral("Deseja Finalizar Aplicação?"), m_balaoTitulo) != IDYES) {
    e->ignore();
    return;
  }
  m_trayIcon->hide();
  e->accept();
}

// Escape never closes this window (it is the keypad's Cancel); any other
// rejection goes through the closing question.
void TfmTermoraVesk::reject() {
  close();
}
