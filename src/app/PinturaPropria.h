#pragma once
// Controls of the main window that paint their whole rectangle themselves.
// A control that leaves part of its rectangle unpainted (the rounded corners
// of a frame or a button) makes every change of it repaint the group boxes
// behind it; these draw first what is painted under them, kept in a pixmap,
// and are marked opaque, so a change of theirs repaints them alone. Most also
// keep each look they were drawn in, so painting one again is a copy.
#include <QCache>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <functional>
#include <memory>

class QStyleOption;

// What is painted under a control: its parents' own painting (no other
// child) and the siblings stacked below it that it covers. Kept until the
// control or one of those siblings moves, is resized, shown, hidden or
// restacked, or a look changes.
class TFundoPais {
public:
  TFundoPais();
  ~TFundoPais();
  const QPixmap &Fundo(QWidget *w);
  // Forgets the kept pixmap when the event can change it; true then.
  bool Observa(const QEvent *e);
  bool Guardado() const { return !m_fundo.isNull(); }
  void Esquece() { m_fundo = QPixmap(); }

private:
  class TVigia;
  QPixmap m_fundo;
  std::unique_ptr<TVigia> m_vigia;
  // the parents painted in it, each with whether it was enabled then: a
  // control enabled or disabled alone leaves what is under it as it was
  QList<std::pair<QPointer<QWidget>, bool>> m_pais;
};

// The looks a control was drawn in, each on what is painted under it. The
// control stays opaque (a style's polish may unset it).
class TAparencias {
public:
  // The look named chave, drawn by desenha the first time.
  const QPixmap &Aparencia(QWidget *w, const QByteArray &chave,
                           const std::function<void(QPainter &)> &desenha);
  // Forgets what an event can change; keeps w opaque after a polish.
  void Observa(QWidget *w, const QEvent *e);
  TFundoPais &Fundo() { return m_fundo; }

private:
  TFundoPais m_fundo;
  QHash<QByteArray, QPixmap> m_aparencias;
};

// A scroll bar that repaints only when what it shows changed (a pane set
// again to text as long as before leaves it alone), from its kept looks.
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

  TAparencias m_aparencias;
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
  TAparencias m_aparencias;
};

// A key of the on-screen keypad: it lights with the focus as the operator
// types, so it is drawn from its kept looks.
class TBotaoTecla : public QPushButton {
public:
  TBotaoTecla(const QString &texto, QWidget *parent);

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  TAparencias m_aparencias;
};

// A text pane whose frame is drawn from its kept looks, and each of whose
// lines is kept as it was drawn: a line that reads as before is copied, not
// drawn again, when the pane is repainted. A selection, a cursor or any
// decoration of the text makes it paint as the plain text edit does.
class TPainelTexto : public QPlainTextEdit {
public:
  explicit TPainelTexto(QWidget *parent = nullptr);
  // Lines (blocks) primeira to ultima painted again; ultima -1: all below.
  void RepintaLinhas(int primeira, int ultima);

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  struct TTinta {
    int transborda; // the ink reaches above (1), below (2) the line's box
    qreal direita;  // and this far past the end of its characters' advance
  };
  struct TLinhaPintada {
    QTextBlock bloco;
    QRectF r; // where the plain pane draws it
    TTinta tinta;
  };
  // A line's picture: the texts drawn in it, where (in 1/64 pixel: size,
  // origin, the line above's height, whether the line below is drawn, the
  // margin, the scale; the picture's width) and the colours.
  struct TChaveLinha {
    QString anterior, texto, seguinte;
    int medidas[9];
    QRgb fundo, tinta;
    bool operator==(const TChaveLinha &) const = default;
  };
  friend size_t qHash(const TChaveLinha &c, size_t semente);
  struct TPintura {
    TChaveLinha chave;
    QRect onde;      // on the pane
    QPointF origem;  // of the line in the picture
    QTextBlock anterior, bloco, seguinte;
    qreal alturaAnterior, altura;
  };
  bool PintaLinhasGuardadas(QPaintEvent *e);
  TTinta Tinta(const QString &texto);
  TPintura Prepara(const TLinhaPintada &l, const TLinhaPintada *anterior,
                   const TLinhaPintada *seguinte);
  void Desenha(QPainter &p, const TPintura &pintura);

  TAparencias m_aparencias;
  // the pictures, up to 4 MiB of pixels, the least recently used going first
  QCache<TChaveLinha, QPixmap> m_linhas{4 << 20};
  // the pictures drawn once (their hash): the second time, one is kept
  QSet<size_t> m_vistas;
  QHash<char16_t, TTinta> m_tintas; // of each character
};
