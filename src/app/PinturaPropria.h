#pragma once
// Controls of the main window that paint their whole rectangle themselves.
// A control that leaves part of its rectangle unpainted (the rounded corners
// of a frame) makes every change of it repaint the group boxes behind it; these
// draw first what their parents paint there, kept in a pixmap, and are marked
// opaque, so a change of theirs repaints them alone.
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>

class QStyleOption;

// What the parents of a control paint under its rectangle (their own painting,
// no other child), kept until the control moves, is resized or its look or the
// look of a parent changes.
class TFundoPais {
public:
  const QPixmap &Fundo(QWidget *w);
  // Forgets the kept pixmap when the event can change it; true then.
  bool Observa(const QEvent *e);

private:
  QPixmap m_fundo;
};

// A scroll bar on its parents' background that repaints only when what it
// shows changed: a pane set again to text as long as before leaves it alone.
class TBarraRolagem : public QScrollBar {
public:
  explicit TBarraRolagem(Qt::Orientation orientacao, QWidget *parent = nullptr);

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void sliderChange(SliderChange change) override;

private:
  struct TPosicao {
    int minimo = 0, maximo = 0, posicao = 0, pagina = 0;
    bool operator==(const TPosicao &) const = default;
  };
  TPosicao Posicao() const;
  void VerificaPosicao();

  TFundoPais m_fundo;
  TPosicao m_pintada;
  bool m_verificacaoPendente = false;
};

// The prompt line: its frame is drawn once per look (size, state, colours) on
// its parents' background and kept; masked text shows one asterisk a digit.
class TLinhaEntrada : public QLineEdit {
public:
  explicit TLinhaEntrada(QWidget *parent = nullptr);
  // The frame as the style draws it for opcao, on the parents' background.
  const QPixmap &Painel(const QStyleOption &opcao, QStyle *estilo);

protected:
  bool event(QEvent *e) override;

private:
  TFundoPais m_fundo;
  QHash<QString, QPixmap> m_paineis;
};
