#pragma once
// Keys typed into the main window by the benchmarks that drive it.
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "TerminalMedida.h"

namespace medida {

// Types keys into the window's focused control ("\r" is Enter); with
// entreTeclas, pending events run between two keys as between real presses.
inline void Digita(QWidget *janela, const QString &teclas, bool entreTeclas = false) {
  for (QChar c : teclas) {
    QWidget *alvo = janela->focusWidget();
    if (!alvo || !alvo->isEnabled())
      alvo = janela;
    if (c == QLatin1Char('\r'))
      QTest::keyClick(alvo, Qt::Key_Return);
    else
      QTest::keyClick(alvo, c.toLatin1());
    if (entreTeclas)
      QCoreApplication::processEvents();
  }
}

} // namespace medida
