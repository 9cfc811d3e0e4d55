/*
 * Drives the keypad over the serial terminal base: display text becomes escape sequences sent
 * through Envia, and incoming bytes become key codes. The constructor shows the welcome screen
 * before Inicia starts reading. The destructor's Finaliza writes BytesLimpa on close.
 */
#include "TPagviaTermKeypadyd511ds.h"

#include "crypto/Ansi.h"

namespace {

// Sent alone right after the clear, before the welcome lines.
constexpr char kInicioBoasVindas = static_cast<char>(0x8B);
constexpr char kModoSenha = static_cast<char>(0x82);

} // namespace

TPagviaTermKeypadyd511ds::TPagviaTermKeypadyd511ds(TPostaTecla posta, const QString &porta,
                                                   int baud)
    : TPagviaTerminal(std::move(posta), porta, baud) {
  MensagemInicial();
  Inicia();
}

TPagviaTermKeypadyd511ds::~TPagviaTermKeypadyd511ds() {
  Finaliza();
}

// "BEM VINDO" (9 characters) gets (16-9)/2 = 3 leading blanks, and SetMsgDisplay pads the right.
QString TPagviaTermKeypadyd511ds::CentraTexto(const QString &texto) {
  if (texto.size() > kLargura)
    return texto;
  return QString((kLargura - texto.size()) / 2, QLatin1Char(' ')) + texto;
}

// Also what Finaliza writes on close and what leaving password mode sends.
QByteArray TPagviaTermKeypadyd511ds::BytesLimpa() const {
  return QByteArrayLiteral("\x1b"
                           "C0"
                           "\x1b"
                           "C1");
}

void TPagviaTermKeypadyd511ds::ClearDisplay() {
  Envia(BytesLimpa());
}

void TPagviaTermKeypadyd511ds::MensagemInicial() {
  ClearDisplay();
  Envia(QByteArray(1, kInicioBoasVindas));
  if (!Bandeira().isEmpty()) {
    SetMsgDisplay(1, CentraTexto(Bandeira()), kLargura);
    SetMsgDisplay(2, QString(), kLargura);
  } else {
    SetMsgDisplay(1, CentraTexto(QStringLiteral("BEM VINDO")), kLargura);
    SetMsgDisplay(2, CentraTexto(QStringLiteral("PAGVIA VESK")), kLargura);
  }
}

void TPagviaTermKeypadyd511ds::SetMsgDisplay(int linha, const QString &texto, int largura) {
  // The line left-aligned, blank-padded and cut to the width.
  QByteArray bytes = QByteArrayLiteral("\x1b"
                                       "S");
  // Callers number lines from 1; the command takes them from 0.
  bytes += QByteArray::number(linha - 1);
  bytes += Ansi::ParaAnsi(texto.left(largura).leftJustified(largura, QLatin1Char(' ')));
  Envia(bytes);
}

void TPagviaTermKeypadyd511ds::SolicitaPassword(const QString &texto) {
  SetCmdPassword(true);
  ClearDisplay();
  SetMsgDisplay(1, CentraTexto(texto), kLargura);
  SetMsgDisplay(2, QStringLiteral("DIGITE A SENHA "), kLargura);
}

void TPagviaTermKeypadyd511ds::SetCmdPassword(bool ligado) {
  // Envia's second argument also sets the base's password flag: 1 turns it on, 0 turns it off.
  if (ligado)
    Envia(QByteArray(1, kModoSenha), 1);
  else
    Envia(BytesLimpa(), 0);
}

// Unlisted bytes map to 0, which LePorta drops as noise.
int TPagviaTermKeypadyd511ds::ConverteTecla(unsigned char byte) const {
  switch (byte) {
  case 'A':
    return 112; // F1: main menu
  case 'B':
    return 113; // F2: transaction list
  case 'C':
    return 114; // F3: configuration
  case 8:       // BS: correct
  case 13:      // CR: confirm
  case 27:      // ESC: cancel
    return byte;
  default:
    return byte >= '0' && byte <= '9' ? byte : 0;
  }
}
