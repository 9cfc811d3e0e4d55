#pragma once
// The YD511 keypad: two display lines of 16 characters, a password mode, and
// keys that arrive one byte each ("0"-"9", CR, BS, ESC, and A, B, C for the
// main window's F1, F2, F3).
#include "TPagviaTerminal.h"

class TPagviaTermKeypadyd511ds final : public TPagviaTerminal {
public:
  static constexpr int kLargura = 16;

  TPagviaTermKeypadyd511ds(TPostaTecla posta, const QString &porta, int baud);
  ~TPagviaTermKeypadyd511ds() override;

  // A text of up to 16 characters preceded by half the blanks it leaves
  // (rounded down); a longer one as it is.
  static QString CentraTexto(const QString &texto);

  void ClearDisplay() override;
  void MensagemInicial() override;
  void SetMsgDisplay(int linha, const QString &texto, int largura) override;
  void SolicitaPassword(const QString &texto) override;
  void SetCmdPassword(bool ligado) override;
  int ConverteTecla(unsigned char byte) const override;

protected:
  QByteArray BytesLimpa() const override;
};
