// The PIN pad in the main window: the driver made from the configuration,
// its keys taken exactly as typed ones, its display kept in step with the
// screen (welcome text on the menus, the PIN request, results and errors).
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "FormatosTela.h"
#include "TMensagemJanela.h"
#include "TfmTermoraVesk.h"
#include "dialogues/MensagensJanela.h"
#include "pinpad/TPagviaTermKeypadyd511ds.h"

namespace {

// The one model the configuration can name, compared without regard to case.
const QString kModeloYd511 = QStringLiteral("KEYPADYD511DS");

// What the pad shows above its PIN request, by the prompt's completion message.
constexpr struct {
  int mensagem;
  const char *texto;
} kTextosSenha[] = {
    {2027, "CONSULTA SALDO"},          {2029, "SIMULA SAQUE"},           {2030, "SIMULA COMPRA"},
    {2031, "CONSULTA SALDO PELO CPF"}, {2032, "SIMULA COMPRA PELO CPF"},
};

constexpr int kF1 = 112;
constexpr int kF3 = 114;

} // namespace

void TfmTermoraVesk::CriaTerminal() {
  FinalizaTerminal();
  m_terminalCriado = true;
  ++m_criacoesTerminal;
  m_terminalCfg = QStringList{g_terminal_tipo, g_terminal_serial, g_terminal_vel}.join(QChar(0));
  if (g_terminal_tipo.trimmed().toUpper() != kModeloYd511)
    return;
  // A speed that is not a number leaves the port closed (and says so below).
  bool ok = false;
  const int baud = g_terminal_vel.trimmed().toInt(&ok);
  ptPagviaTerm = new TPagviaTermKeypadyd511ds(
      // Called from the driver's thread: the key is posted, never handled there.
      [this](int tecla) { TMensagemJanela::Posta(this, WM_POS_TECLA_PINPAD, tecla, 0); },
      g_terminal_serial, ok ? baud : 0);
  ptPagviaTerm->InicializaTerminal(g_bandeira);
  if (ptPagviaTerm->IsOpen())
    return;
  // Said once, when the pad is made; the terminal goes on with the keyboard
  // while the driver quietly tries the port again.
  const QString dispositivo = TPagviaTerminal::NomeDispositivo(g_terminal_serial);
  QString porta = g_terminal_serial;
  if (!dispositivo.isEmpty() && dispositivo != porta)
    porta += QStringLiteral(" (%1)").arg(dispositivo);
  const QString texto =
      QStringLiteral("Erro: não foi possível abrir o PIN pad em %1: %2. Use o teclado do terminal.")
          .arg(porta, ptPagviaTerm->Error());
  QTimer::singleShot(0, this, [this, texto] { AplMsg_Erro(texto); });
}

void TfmTermoraVesk::FinalizaTerminal() {
  if (!ptPagviaTerm)
    return;
  ptPagviaTerm->Finaliza();
  delete ptPagviaTerm; // joins the driver's thread
  ptPagviaTerm = nullptr;
}

// Called whenever the configuration is loaded again (after the configuration
// dialog, before the transaction list): a pad whose model, port or speed
// changed is closed and the new one opened; the first show makes the first.
void TfmTermoraVesk::ReconfiguraTerminal() {
  if (!m_terminalCriado)
    return;
  const QString cfg =
      QStringList{g_terminal_tipo, g_terminal_serial, g_terminal_vel}.join(QChar(0));
  if (cfg != m_terminalCfg)
    CriaTerminal();
}

void TfmTermoraVesk::InicializaTerminal() {
  m_pinpadAndamento = false; // a menu: no operation waits any more
  if (ptPagviaTerm)
    ptPagviaTerm->InicializaTerminal(g_bandeira);
}

void TfmTermoraVesk::MsgTerminal(const QString &linha1, const QString &linha2) {
  if (ptPagviaTerm)
    ptPagviaTerm->MsgDisplay(linha1, linha2, TPagviaTermKeypadyd511ds::kLargura);
}

bool TfmTermoraVesk::VerUsaTerminal(int mensagem) const {
  // balance, sale, withdrawal, top-ups, loyalty, personal credit (the
  // catalogue's list)
  return ptPagviaTerm && MensagensJanela::EhOperacaoPinpad(mensagem);
}

void TfmTermoraVesk::SolicitaSenhaTerminal() {
  if (!ptPagviaTerm)
    return;
  const auto *t = std::find_if(std::begin(kTextosSenha), std::end(kTextosSenha),
                               [this](const auto &k) { return k.mensagem == g_tipo_comando; });
  // A query or a simulation names itself; an amount is shown for the rest.
  const QString texto = t != std::end(kTextosSenha)
                            ? QString::fromLatin1(t->texto)
                            : QStringLiteral("VALOR ") + FormatosTela::FormataValor(g_valor_compra);
  ptPagviaTerm->SolicitaPassword(texto);
}

// A pad counts as attached when its port is open: one that cannot be reached
// (never opened, or unplugged since) takes no PIN, so the confirmations it
// would stand for are still asked.
bool TfmTermoraVesk::TerminalAtivo() const {
  return ptPagviaTerm && ptPagviaTerm->IsOpen();
}

void TfmTermoraVesk::TrataTeclaPinpad(qintptr wParam) {
  // The driver sends the next key once this one is taken.
  if (ptPagviaTerm)
    ptPagviaTerm->TeclaTratada();
  // While a question or a dialog is open a typed key cannot reach this
  // window; the pad's keys do not either.
  if (const QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
    return;
  const int codigo = static_cast<int>(wParam & 0xFFFF);
  FocaBotaoTecla(codigo);
  // A, B and C on the pad are F1, F2 and F3: they act as the function keys.
  if (codigo >= kF1 && codigo <= kF3)
    TrataTeclaFuncao(codigo);
  else
    ProcessaTecla(QChar(codigo));
}
