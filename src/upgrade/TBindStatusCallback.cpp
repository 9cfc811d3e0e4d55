/*
 * Turns download steps into the state of an optional progress bar and relays every step as Passo,
 * then runs pending non-input events so the window repaints between steps.
 */
#include "upgrade/TBindStatusCallback.h"

#include <QCoreApplication>
#include <QProgressBar>

TBindStatusCallback::TBindStatusCallback(QProgressBar *barra, QObject *parent)
    : QObject(parent), m_barra(barra) {}

void TBindStatusCallback::OnProgress(qint64 ulProgress, qint64 ulProgressMax, int ulStatusCode) {
  if (m_barra) {
    // The bar counts in kibibytes: an int holds any installer's size then.
    const auto kib = [](qint64 bytes) {
      return static_cast<int>(qMin<qint64>(bytes / 1024, INT_MAX));
    };
    switch (ulStatusCode) {
    case Conectando:
      m_barra->show();
      break;
    case InicioDados:
      m_barra->setMaximum(ulProgressMax > 0 ? kib(ulProgressMax) : 0);
      m_barra->setValue(0);
      m_barra->show();
      break;
    case RecebendoDados:
      // An unknown total leaves the maximum at 0 (a busy bar) and no position is set; capping
      // stops a body larger than announced from overrunning the bar.
      if (m_barra->maximum() > 0)
        m_barra->setValue(qMin(kib(ulProgress), m_barra->maximum()));
      break;
    case FimDados:
      m_barra->hide();
      break;
    default:
      break;
    }
  }
  emit Passo(ulStatusCode, ulProgress, ulProgressMax);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
