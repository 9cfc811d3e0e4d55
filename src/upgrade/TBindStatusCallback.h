#pragma once
// The download's progress, shown on the upgrade window's bar: 2 connecting
// (bar shown), 4 data begins (maximum = total size), 5 data arriving
// (position = bytes so far), 6 data ends (bar hidden). Pending events run
// after each step, so the window repaints while the download goes on.
#include <QObject>
#include <QPointer>

class QProgressBar;

class TBindStatusCallback : public QObject {
  Q_OBJECT
public:
  enum TStatus { Conectando = 2, InicioDados = 4, RecebendoDados = 5, FimDados = 6 };

  explicit TBindStatusCallback(QProgressBar *barra, QObject *parent = nullptr);
  void OnProgress(qint64 ulProgress, qint64 ulProgressMax, int ulStatusCode);

signals:
  // Every step reported, in order (for whoever watches the download).
  void Passo(int ulStatusCode, qint64 ulProgress, qint64 ulProgressMax);

private:
  QPointer<QProgressBar> m_barra;
};
