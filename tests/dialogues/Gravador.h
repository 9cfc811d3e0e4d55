#pragma once
// Records the window messages a session posts, as the main window would
// receive them: (number, wParam, lParam), in order.
#include <QCoreApplication>
#include <QObject>
#include <QVector>
#include <ostream>

#include "dialogues/TMensagemJanela.h"

struct TMsg {
  int numero;
  qintptr wParam, lParam;
  bool operator==(const TMsg &o) const {
    return numero == o.numero && wParam == o.wParam && lParam == o.lParam;
  }
};

inline void PrintTo(const TMsg &m, std::ostream *os) {
  *os << MensagensJanela::Nome(m.numero).toStdString() << "(" << m.wParam << ", " << m.lParam
      << ")";
}

class Gravador : public QObject {
public:
  QVector<TMsg> msgs;
  bool event(QEvent *e) override {
    if (auto *m = dynamic_cast<TMensagemJanela *>(e)) {
      msgs.append({m->Numero(), m->WParam(), m->LParam()});
      return true;
    }
    return QObject::event(e);
  }
  // Delivers what was posted and hands it over, emptying the record.
  QVector<TMsg> Toma() {
    QCoreApplication::processEvents();
    QVector<TMsg> r = msgs;
    msgs.clear();
    return r;
  }
};
