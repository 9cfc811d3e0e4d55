// The main window's key dispatcher, text entry, menu pane and timer.
#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "FormatosTela.h"
#include "TMensagemJanela.h"
#include "TfmTermoraVesk.h"
#include "host/HostPagviaServ.h"

using namespace FormatosTela;

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kF1 = 112;
constexpr int kF2 = 113;
constexpr int kF3 = 114;
constexpr int kCapturaFone = 16;

// The phone of a top-up is the area code and the number: 10 or 11 digits
// (an empty line is not confirmed at all, as on every prompt).
bool FoneCompleto(const QString &digitos) {
  return digitos.isEmpty() || digitos.size() == 10 || digitos.size() == 11;
}

enum class TEco { Digitos, Valor, Fone, Cpf };

// What each capture type collects: the field, the most digits kept, the
// number of digits that confirms by itself (0 = only Enter), whether Enter
// confirms an empty line, and how the prompt line shows the value.
struct TCaptura {
  int tipo;
  QString TCapturaOperacao::*campo;
  int maxDigitos;
  int completaEm;
  bool aceitaVazio;
  TEco eco;
};

const TCaptura kCapturas[] = {
    {2, &TCapturaOperacao::g_selmenu_comando, 1, 1, false, TEco::Digitos},
    {3, &TCapturaOperacao::g_senha_cartao, 4, 0, false, TEco::Digitos},
    {4, &TCapturaOperacao::g_cvc_cartao, 4, 0, false, TEco::Digitos},
    {5, &TCapturaOperacao::g_cartao, 16, 0, false, TEco::Digitos},
    {6, &TCapturaOperacao::g_valor_compra, 15, 0, false, TEco::Valor},
    {7, &TCapturaOperacao::g_menucompra, 1, 1, false, TEco::Digitos},
    {8, &TCapturaOperacao::g_parcela, 2, 0, false, TEco::Digitos},
    {9, &TCapturaOperacao::g_simnao, 1, 1, false, TEco::Digitos},
    {10, &TCapturaOperacao::g_nrofatura, 9, 0, true, TEco::Digitos},
    {11, &TCapturaOperacao::g_nrocarne, 20, 0, false, TEco::Digitos},
    {12, &TCapturaOperacao::g_nrodoc, 20, 0, false, TEco::Digitos},
    {14, &TCapturaOperacao::g_menurecargacel_oper, 2, 0, false, TEco::Digitos},
    {15, &TCapturaOperacao::g_menurecargacel_prod, 2, 0, false, TEco::Digitos},
    {16, &TCapturaOperacao::g_fone1, 15, 0, false, TEco::Fone},
    {17, &TCapturaOperacao::g_fone2, 15, 0, false, TEco::Fone},
    {18, &TCapturaOperacao::g_cpf, 11, 0, false, TEco::Cpf},
    {19, &TCapturaOperacao::g_menuplanocompra, 1, 1, false, TEco::Digitos},
};

const TCaptura *Captura(int tipo) {
  const auto *c = std::find_if(std::begin(kCapturas), std::end(kCapturas),
                               [tipo](const TCaptura &k) { return k.tipo == tipo; });
  return c == std::end(kCapturas) ? nullptr : c;
}

QString Eco(TEco eco, const QString &valor) {
  // An empty value leaves the prompt line empty, so that an empty line can
  // never be confirmed by accident (the phone form would show "()").
  if (valor.isEmpty())
    return {};
  switch (eco) {
  case TEco::Valor:
    return FormataValor(valor);
  case TEco::Fone:
    return FormataFone(valor);
  case TEco::Cpf:
    return FormataCpf(valor);
  case TEco::Digitos:
    break;
  }
  return valor;
}

// The key code of a key event as the terminal counts keys: the function keys
// by their virtual-key codes, Backspace, Enter and Escape by their control
// characters, every other key by the character it types (0 when none).
int CodigoTecla(const QKeyEvent *e, bool *funcao) {
  *funcao = false;
  switch (e->key()) {
  case Qt::Key_F1:
    *funcao = true;
    return kF1;
  case Qt::Key_F2:
    *funcao = true;
    return kF2;
  case Qt::Key_F3:
    *funcao = true;
    return kF3;
  case Qt::Key_Backspace:
    return kBackspace;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return kEnter;
  case Qt::Key_Escape:
    return kEscape;
  default:
    break;
  }
  const QString t = e->text();
  if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127)
    return t[0].unicode();
  return 0;
}

} // namespace

// ------------------------------------------------------------- key sources

bool TfmTermoraVesk::TeclaPrevia(QKeyEvent *e) {
  if (e->type() != QEvent::KeyPress)
    return false;
  bool funcao = false;
  const int codigo = CodigoTecla(e, &funcao);
  if (codigo == 0)
    return false; // Tab, arrows and the like keep their usual meaning
  if (funcao) {
    FocaBotaoTecla(codigo);
    TrataTeclaFuncao(codigo);
  } else {
    // The focus follows the key so that the on-screen keypad shows what was
    // typed; letters share codes with the function keys, so only the keypad's
    // own characters move it.
    if (codigo < kF1)
      FocaBotaoTecla(codigo);
    ProcessaTecla(QChar(codigo));
  }
  // The key is consumed: a button holding the focus never takes the same
  // key as a click, and the prompt line is written only by the dispatcher.
  return true;
}

void TfmTermoraVesk::TeclaBotao(QChar tecla) {
  ProcessaTecla(tecla);
}

void TfmTermoraVesk::FocaBotaoTecla(int codigo) {
  QPushButton *b = nullptr;
  switch (codigo) {
  case kEscape:
    b = btTecla_Cancelar;
    break;
  case kEnter:
    b = btTecla_Ok;
    break;
  case kBackspace:
    b = btTecla_Apagar;
    break;
  case kF1:
    b = btTecla_F1;
    break;
  case kF2:
    b = btTecla_F2;
    break;
  case kF3:
    b = btTecla_F3;
    break;
  default:
    if (codigo >= '0' && codigo <= '9')
      b = btTecla[codigo - '0'];
  }
  if (b)
    b->setFocus(Qt::OtherFocusReason);
}

void TfmTermoraVesk::TrataTeclaFuncao(int codigo) {
  // F1 would clear the values of the transaction whose step is running, F2
  // and F3 would open their dialogs inside it: they wait like every key.
  if (AdiaTecla(codigo, true))
    return;
  switch (codigo) {
  case kF1:
    MontaMenu(QString());
    break;
  case kF2:
    MostraTransacoes();
    break;
  case kF3:
    AbreConfiguracao();
    break;
  default:
    break;
  }
}

void TfmTermoraVesk::ProcessaTecla(QChar tecla) {
  // While a step or a host call runs, no key starts anything: the key waits
  // and is delivered in order when it ends, so a step never runs twice at once.
  if (AdiaTecla(tecla.unicode(), false))
    return;
  if (tecla.unicode() == kEscape) {
    if (g_estado_menu.size() > 1) {
      // Back one level: the menu that offered the last choice.
      const QChar k = g_estado_menu.at(g_estado_menu.size() - 2);
      g_estado_menu.chop(1);
      VerTeclaMenu(k);
    } else {
      g_estado_menu.clear();
      edTexto->clear();
      g_tecla.clear();
      VerTeclaMenu(QChar());
    }
  } else if (!g_selmenu) {
    CapturaDado(tecla);
  } else if (tecla >= QLatin1Char('1') && tecla <= QLatin1Char('9')) {
    if (!SelecionaMenu(tecla)) {
      // A key the menu does not offer redraws it (or, below the first
      // level, goes back to the menu above).
      edTexto->clear();
      g_tecla.clear();
      g_selmenu = true;
      if (g_estado_menu.size() > 1)
        g_estado_menu.chop(1);
      g_tecla = g_estado_menu.right(1);
      if (!VerTeclaMenu(g_tecla.isEmpty() ? QChar() : g_tecla.at(0))) {
        g_tecla.clear();
        g_estado_menu.clear();
        VerTeclaMenu(QChar());
      }
    }
  }
  AtualizaEstadoTela();
}

// -------------------------------------------------------------- text entry

void TfmTermoraVesk::CapturaDado(QChar tecla) {
  if (g_tipocap == 1) {
    if (GetSoNumeros(g_cartao).size() >= 16 && tecla == QLatin1Char('=')) {
      // A card reader: the track follows the card number.
      g_trilha2 = g_cartao;
      edTexto->setText(g_cartao);
      g_trilha2 = CapturaTexto(tecla);
    } else if (!g_trilha2.isEmpty()) {
      g_trilha2 = CapturaTexto(tecla);
      edTexto->setText(g_trilha2);
    } else {
      g_cartao = CapturaNumero(19, tecla, 0, false);
      // Up to 16 digits in the usual groups; a longer number keeps all its
      // digits (in groups of four) so the next key extends it.
      edTexto->setText(g_cartao.size() > 16 ? AgrupaQuatro(g_cartao) : FormataCartao(g_cartao));
    }
    return;
  }
  const TCaptura *c = Captura(g_tipocap);
  if (!c)
    return; // no capture (a menu or a message is shown)
  if (g_tipocap == kCapturaFone && tecla.unicode() == kEnter && !FoneCompleto(GetSoNumeros(edTexto->text()))) {
    // the operator learns why the phone is not taken and types it again
    AplMsg_Erro(QString::fromUtf8("Fone inválido: digite o DDD e o número, com 10 ou 11 dígitos."));
    edTexto->clear();
    g_fone1.clear();
    return;
  }
  QString valor = CapturaNumero(c->maxDigitos, tecla, c->completaEm, c->aceitaVazio);
  if (c->eco == TEco::Cpf)
    valor = valor.left(11);
  // The amount line shows "0,0" before the first cents: those zeros are
  // not digits of the amount, and an amount erased to nothing is empty.
  if (c->eco == TEco::Valor)
    while (valor.startsWith(QLatin1Char('0')))
      valor.remove(0, 1);
  this->*(c->campo) = valor;
  edTexto->setText(Eco(c->eco, valor));
}

QString TfmTermoraVesk::CapturaNumero(int maxDigitos, QChar tecla, int completaEm,
                                      bool aceitaVazio) {
  QString resultado;
  const int k = tecla.unicode();
  if (k == kBackspace || k == kEnter || k == kEscape) {
    if (k == kBackspace) {
      resultado = GetSoNumeros(edTexto->text());
      resultado.chop(1);
    }
    if ((!edTexto->text().isEmpty() || aceitaVazio) && k == kEnter) {
      resultado = GetSoNumeros(edTexto->text());
      PostaConclusao();
      return resultado;
    }
  } else {
    const QString linha = edTexto->text() + tecla;
    resultado = GetSoNumeros(linha).left(maxDigitos);
    if (completaEm > 0 && resultado.size() == completaEm && completaEm == maxDigitos)
      PostaConclusao();
  }
  btTecla_Ok->setFocus(Qt::OtherFocusReason);
  return resultado;
}

QString TfmTermoraVesk::CapturaTexto(QChar tecla) {
  QString linha = edTexto->text();
  const int k = tecla.unicode();
  if (k == kBackspace) {
    linha.chop(1);
  } else if (k == kEnter || k == ':') {
    if (!linha.isEmpty())
      PostaConclusao();
  } else if (k != kEscape) {
    linha += tecla;
  }
  edTexto->setText(linha);
  btTecla_Ok->setFocus(Qt::OtherFocusReason);
  return linha;
}

void TfmTermoraVesk::PostaConclusao() {
  if (g_tipo_comando == 0 || m_conclusaoPendente != 0)
    return;
  m_conclusaoPendente = g_tipo_comando;
  TMensagemJanela::Posta(this, g_tipo_comando);
}

// ------------------------------------------------------------ window messages

bool TfmTermoraVesk::event(QEvent *e) {
  if (e->type() == QEvent::UpdateRequest) {
    // the pane holds its lines before the screen is drawn
    AtualizaPainelMenu();
    return TfmApl::event(e);
  }
  if (e->type() < QEvent::User)
    return TfmApl::event(e);
  if (auto *m = dynamic_cast<TMensagemJanela *>(e)) {
    TrataMensagem(*m);
    return true;
  }
  return TfmApl::event(e);
}

// ------------------------------------------------------------ the menu pane

void TfmTermoraVesk::MostraTitulo(const QString &titulo) {
  g_tempo_msg = 0;
  edTexto->setEchoMode(QLineEdit::Normal);
  m_menu->Limpa();
  AdicionaLinhaMenu(CentralizaTexto(titulo));
  g_titulo_menu = titulo;
}

void TfmTermoraVesk::AdicionaLinhaMenu(const QString &texto) {
  m_menu->Adiciona(QLatin1Char(' ') + texto);
}

void TfmTermoraVesk::MostraLinhaMenu(const QString &texto, int linha) {
  if (linha == 0)
    AdicionaLinhaMenu(texto);
  else
    m_menu->Escreve(linha, texto);
  // The line is on screen at once, even in the middle of a step.
  MostraTela();
}

void TfmTermoraVesk::AtualizaPainelMenu() {
  m_menu->Atualiza();
}

void TfmTermoraVesk::MostraTela() {
  if (m_emLote) {
    m_telaPendente = true;
  } else {
    AtualizaPainelMenu();
    QCoreApplication::processEvents();
  }
}

void TfmTermoraVesk::DesenhaTela() {
  QEvent pedido(QEvent::UpdateRequest); // the menu pane follows its lines first
  QCoreApplication::sendEvent(this, &pedido);
}

void TfmTermoraVesk::MostraTelaPendente() {
  if (!m_telaPendente)
    return;
  m_telaPendente = false;
  AtualizaPainelMenu();
  QCoreApplication::processEvents();
}

void TfmTermoraVesk::MostraPrompt(const QString &texto, int tipoCaptura, int mensagemConclusao) {
  AdicionaLinhaMenu(texto);
  if (edTexto->isEnabled())
    edTexto->setFocus(Qt::OtherFocusReason);
  g_tipocap = tipoCaptura;
  g_tipo_comando = mensagemConclusao;
  // The PIN and the CVC are never shown.
  edTexto->setEchoMode(tipoCaptura == 3 || tipoCaptura == 4 ? QLineEdit::Password
                                                            : QLineEdit::Normal);
}

void TfmTermoraVesk::AguardaOpcaoMenu() {
  g_tipo_comando = 0;
  g_tipocap = 0;
  // a menu on screen means the operation was left: the phone top-up waiting
  // after a mismatch must not come back over it
  g_tempo_msg_recargacel = 0;
  edTexto->clear();
  g_selmenu = true;
  OperacaoDeixadaPdv();
  AtualizaEstadoTela();
}

void TfmTermoraVesk::LimpaDadosTransacao() {
  edTexto->clear();
  g_selmenu = false;
  g_tipo_comando = 0;
  g_tipo_comando_impcupom = 0;
  static_cast<TCapturaOperacao &>(*this) = TCapturaOperacao();
  // A PIN pad is attached when the configured pad is open; the session then
  // skips the confirmation after a PIN typed on it.
  g_naopede_simnao = TerminalAtivo();
  if (ptPagviaTrans)
    ptPagviaTrans->InicializaVarTrans();
  AtualizaEstadoTela();
}

void TfmTermoraVesk::AtualizaEstadoTela() {
  edTexto->setEnabled(!g_selmenu);
  // The pane scrolls only for long top-up lists.
  gbMenu->setEnabled(g_qtd_menurecel >= 8);
}

void TfmTermoraVesk::SetMenuTempo() {
  g_menutmp = g_estado_menu;
}

void TfmTermoraVesk::SetTempoMsg(int ticks) {
  g_tempo_msg = ticks;
}

void TfmTermoraVesk::SetTempoMsgRecargacel(int ticks) {
  g_tempo_msg_recargacel = ticks;
}

// ------------------------------------------------------------------ timer

void TfmTermoraVesk::TimerTimer() {
  // What waited for a host call that ran outside a step of the window.
  EntregaAdiadas();
  // A step or a host call is running: the counters wait for it.
  if (Ocupada())
    return;
  if (g_tempo_msg > 0) {
    --g_tempo_msg;
    if (g_tempo_msg == 0) {
      // the timed message ends: back to the last menu, and the path with it,
      // so that the next key chooses from the menu on screen
      g_estado_menu = g_menutmp;
      MontaMenu(g_menutmp);
    }
  }
  if (g_tempo_msg_recargacel > 0) {
    --g_tempo_msg_recargacel;
    // at zero the mobile top-up resumes at g_nextestado, without a hand-over
    if (g_tempo_msg_recargacel == 0)
      ExecutaPasso(TfmPagviaTrans::MaquinaDaContinuacao(WM_POS_RECARGA_CELULAR), g_nextestado);
  }
  // The upgrade window's installer name comes here. The PIN pad is not read
  // here: its driver is the port's one reader and posts every key.
  VerificaArquivoDownload();
}
