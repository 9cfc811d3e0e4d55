#pragma once
// A window message: the message number is the event type, with the two
// parameters of the message. Messages are always posted, never sent, so the
// sender's handler returns before the receiver acts. The numbers themselves
// are the catalogue of MensagensJanela.h.
#include <QCoreApplication>
#include <QEvent>

#include "dialogues/MensagensJanela.h"

class TMensagemJanela : public QEvent {
public:
  TMensagemJanela(int numero, qintptr wParam, qintptr lParam)
      : QEvent(static_cast<QEvent::Type>(numero)), m_wParam(wParam), m_lParam(lParam) {}

  int Numero() const { return static_cast<int>(type()); }
  qintptr WParam() const { return m_wParam; }
  qintptr LParam() const { return m_lParam; }

  static void Posta(QObject *destino, int numero, qintptr wParam = 0, qintptr lParam = 0) {
    QCoreApplication::postEvent(destino, new TMensagemJanela(numero, wParam, lParam));
  }

private:
  qintptr m_wParam;
  qintptr m_lParam;
};
