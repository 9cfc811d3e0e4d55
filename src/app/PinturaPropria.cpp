#include "PinturaPropria.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>

namespace {

// A look's name: the numbers and texts that tell it from the others, as
// bytes.
class TChave {
public:
  TChave &operator<<(qint64 v) {
    m_bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    return *this;
  }
  TChave &operator<<(const QString &s) {
    *this << qint64(s.size());
    m_bytes.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    return *this;
  }
  operator QByteArray() const { return m_bytes; }

private:
  QByteArray m_bytes;
};

// A control keeps this many looks at most; a pane's scroll bar has one per
// length of text, so the oldest ones go now and then.
constexpr int kMaxAparencias = 32;

// A painter on a kept look draws as one on the control: its font, its text
// colour and its background.
void PreparaPintor(QPainter &p, const QWidget *w) {
  p.setFont(w->font());
  p.setPen(w->palette().color(w->foregroundRole()));
  p.setBackground(w->palette().brush(w->backgroundRole()));
  p.setLayoutDirection(w->layoutDirection());
}

} // namespace

// ------------------------------------------------ what is painted under it

// Forgets the kept background when a sibling drawn into it changes.
class TFundoPais::TVigia : public QObject {
public:
  explicit TVigia(TFundoPais *dono) : m_dono(dono) {}
  void Vigia(QWidget *irmao) {
    m_vigiados.append(irmao);
    irmao->installEventFilter(this);
  }
  void Solta() {
    for (const QPointer<QWidget> &w : std::as_const(m_vigiados))
      if (w)
        w->removeEventFilter(this);
    m_vigiados.clear();
  }

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
      m_dono->Esquece();
      break;
    default:
      break;
    }
    return false;
  }

private:
  TFundoPais *m_dono;
  QList<QPointer<QWidget>> m_vigiados;
};

TFundoPais::TFundoPais() : m_vigia(std::make_unique<TVigia>(this)) {}

TFundoPais::~TFundoPais() {
  m_vigia->Solta();
}

const QPixmap &TFundoPais::Fundo(QWidget *w) {
  const qreal escala = w->devicePixelRatioF();
  if (!m_fundo.isNull() && m_fundo.size() == w->size() * escala)
    return m_fundo;
  m_vigia->Solta();
  // opaque, as the window's own surface: what is blended on it comes out
  // as it does on the screen
  QImage fundo(w->size() * escala, QImage::Format_RGB32);
  fundo.setDevicePixelRatio(escala);
  fundo.fill(w->palette().window().color());
  // from the window down to the parent, each painting only itself
  QList<QWidget *> pais;
  for (QWidget *a = w->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
    pais.prepend(a);
  {
    QPainter p(&fundo);
    for (QWidget *a : pais) {
      const QPoint origem = w->mapTo(a, QPoint(0, 0));
      a->render(&p, QPoint(0, 0), QRegion(QRect(origem, w->size())),
                a->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    // then the siblings stacked below it (a frame drawn around it)
    QWidget *pai = w->isWindow() ? nullptr : w->parentWidget();
    for (QObject *o : pai ? pai->children() : QObjectList()) {
      if (o == w)
        break;
      auto *irmao = qobject_cast<QWidget *>(o);
      if (!irmao || irmao->isWindow() || !irmao->isVisible())
        continue;
      const QRect comum = irmao->geometry() & w->geometry();
      if (comum.isEmpty())
        continue;
      irmao->render(&p, comum.topLeft() - w->pos(), QRegion(comum.translated(-irmao->pos())),
                    QWidget::DrawChildren);
      m_vigia->Vigia(irmao);
    }
  }
  m_fundo = QPixmap::fromImage(fundo);
  m_pais.clear();
  for (QWidget *a : std::as_const(pais))
    m_pais.append({a, a->isEnabled()});
  return m_fundo;
}

bool TFundoPais::Observa(const QEvent *e) {
  if (e->type() == QEvent::EnabledChange && !m_fundo.isNull() &&
      std::all_of(m_pais.cbegin(), m_pais.cend(),
                  [](const auto &p) { return p.first && p.first->isEnabled() == p.second; }))
    return false; // the control alone: its looks name their state
  switch (e->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::ParentChange:
  case QEvent::PaletteChange:
  case QEvent::StyleChange:
  case QEvent::EnabledChange:
  case QEvent::ActivationChange:
  case QEvent::ZOrderChange:
    m_fundo = QPixmap();
    return true;
  default:
    return false;
  }
}

// ------------------------------------------------------------------- looks

const QPixmap &TAparencias::Aparencia(QWidget *w, const QByteArray &chave,
                                      const std::function<void(QPainter &)> &desenha) {
  if (!m_fundo.Guardado() || m_aparencias.size() >= kMaxAparencias)
    m_aparencias.clear();
  auto it = m_aparencias.constFind(chave);
  if (it != m_aparencias.constEnd())
    return *it;
  QPixmap aparencia = m_fundo.Fundo(w);
  {
    QPainter p(&aparencia);
    PreparaPintor(p, w);
    desenha(p);
  }
  return *m_aparencias.insert(chave, aparencia);
}

void TAparencias::Observa(QWidget *w, const QEvent *e) {
  // the looks do not name the font
  if (m_fundo.Observa(e) || e->type() == QEvent::FontChange)
    m_aparencias.clear();
  // a style's polish may mark the control as one that leaves its corners
  // unpainted: it paints them all
  if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
    w->setAttribute(Qt::WA_OpaquePaintEvent);
}

// --------------------------------------------------------------- scroll bar

TBarraRolagem::TBarraRolagem(Qt::Orientation orientacao, QWidget *parent)
    : QScrollBar(orientacao, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TBarraRolagem::event(QEvent *e) {
  const bool tratado = QScrollBar::event(e);
  m_aparencias.Observa(this, e);
  return tratado;
}

void TBarraRolagem::paintEvent(QPaintEvent *e) {
  m_pintada = Posicao();
  QStyleOptionSlider opcao;
  initStyleOption(&opcao);
  // Under the mouse or dragged, a part of it is lit as only the bar knows:
  // it draws itself, on the kept background.
  if (underMouse() || isSliderDown() ||
      style()->styleHint(QStyle::SH_ScrollBar_Transient, &opcao, this)) {
    {
      QPainter p(this);
      p.drawPixmap(0, 0, m_aparencias.Fundo().Fundo(this));
    }
    QScrollBar::paintEvent(e);
    return;
  }
  opcao.subControls = QStyle::SC_All;
  opcao.activeSubControls = QStyle::SC_None;
  const QByteArray chave = TChave() << width() << height() << int(opcao.state)
                                    << opcao.minimum << opcao.maximum << opcao.sliderPosition
                                    << (opcao.minimum == opcao.maximum ? 0 : opcao.pageStep)
                                    << opcao.palette.cacheKey()
                                    << int(opcao.orientation) * 2 + int(opcao.upsideDown);
  const QPixmap &aparencia = m_aparencias.Aparencia(this, chave, [&](QPainter &p) {
    style()->drawComplexControl(QStyle::CC_ScrollBar, &opcao, &p, this);
  });
  QPainter p(this);
  p.drawPixmap(0, 0, aparencia);
}

TBarraRolagem::TPosicao TBarraRolagem::Posicao() const {
  // with nothing to scroll the handle fills the groove, whatever the page
  return {minimum(), maximum(), sliderPosition(), minimum() == maximum() ? 0 : pageStep()};
}

// A text pane sets its range and position many times while its text is set
// (emptied, then filled again): the bar looks once the pane is done, before
// the screen is painted, and repaints only when it ends elsewhere.
void TBarraRolagem::sliderChange(SliderChange change) {
  if (change == SliderOrientationChange) {
    QScrollBar::sliderChange(change);
    return;
  }
  if (m_verificacaoPendente)
    return;
  m_verificacaoPendente = true;
  QMetaObject::invokeMethod(this, [this] { VerificaPosicao(); }, Qt::QueuedConnection);
}

void TBarraRolagem::VerificaPosicao() {
  m_verificacaoPendente = false;
  if (Posicao() != m_pintada)
    update();
}

// --------------------------------------------------------------- entry line

namespace {

// The style of the prompt line: its frame comes from the kept pixmaps, and a
// masked character is an asterisk.
class TEstiloLinha : public QProxyStyle {
public:
  void drawPrimitive(PrimitiveElement elemento, const QStyleOption *opcao, QPainter *p,
                     const QWidget *w) const override {
    if (elemento == PE_PanelLineEdit && w && opcao->rect == w->rect()) {
      auto *linha = const_cast<TLinhaEntrada *>(static_cast<const TLinhaEntrada *>(w));
      p->drawPixmap(opcao->rect.topLeft(), linha->Painel(*opcao, baseStyle()));
      return;
    }
    QProxyStyle::drawPrimitive(elemento, opcao, p, w);
  }
  int styleHint(StyleHint dica, const QStyleOption *opcao, const QWidget *w,
                QStyleHintReturn *retorno) const override {
    if (dica == SH_LineEdit_PasswordCharacter)
      return '*';
    return QProxyStyle::styleHint(dica, opcao, w, retorno);
  }
};

// The part of a key naming the look a style option describes (the font
// not: the looks go when it changes).
TChave ChaveOpcao(const QStyleOption &opcao) {
  return TChave() << opcao.rect.width() << opcao.rect.height() << int(opcao.state)
                  << opcao.palette.cacheKey();
}

} // namespace

TLinhaEntrada::TLinhaEntrada(QWidget *parent) : QLineEdit(parent) {
  auto *estilo = new TEstiloLinha;
  estilo->setParent(this);
  setStyle(estilo);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TLinhaEntrada::event(QEvent *e) {
  const bool tratado = QLineEdit::event(e);
  m_aparencias.Observa(this, e);
  return tratado;
}

const QPixmap &TLinhaEntrada::Painel(const QStyleOption &opcao, QStyle *estilo) {
  return m_aparencias.Aparencia(this, ChaveOpcao(opcao), [&](QPainter &p) {
    estilo->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, this);
  });
}

// ------------------------------------------------------------- keypad keys

TBotaoTecla::TBotaoTecla(const QString &texto, QWidget *parent) : QPushButton(texto, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TBotaoTecla::event(QEvent *e) {
  const bool tratado = QPushButton::event(e);
  m_aparencias.Observa(this, e);
  return tratado;
}

void TBotaoTecla::paintEvent(QPaintEvent *) {
  QStyleOptionButton opcao;
  initStyleOption(&opcao);
  const QByteArray chave = ChaveOpcao(opcao) << int(opcao.features) << opcao.text;
  const QPixmap &aparencia = m_aparencias.Aparencia(this, chave, [&](QPainter &p) {
    style()->drawControl(QStyle::CE_PushButton, &opcao, &p, this);
  });
  QPainter p(this);
  p.drawPixmap(0, 0, aparencia);
}

// -------------------------------------------------------------- text panes

TPainelTexto::TPainelTexto(QWidget *parent) : QPlainTextEdit(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // the text area fills its own background: where a line's picture goes,
  // the picture is all
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TPainelTexto::event(QEvent *e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
      e->type() == QEvent::PaletteChange) {
    m_tintas.clear();
    m_linhas.clear();
    m_vistas.clear();
  }
  if (e->type() != QEvent::Paint) {
    const bool tratado = QPlainTextEdit::event(e);
    m_aparencias.Observa(this, e);
    return tratado;
  }
  // With both bars shown the pane also paints the corner between them: it
  // draws itself then, on the kept background.
  if (horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible()) {
    {
      QPainter p(this);
      p.drawPixmap(0, 0, m_aparencias.Fundo().Fundo(this));
    }
    return QPlainTextEdit::event(e);
  }
  QStyleOptionFrame opcao;
  initStyleOption(&opcao);
  const QByteArray chave = ChaveOpcao(opcao) << frameShape() << frameShadow() << lineWidth();
  const QPixmap &aparencia =
      m_aparencias.Aparencia(this, chave, [&](QPainter &p) { drawFrame(&p); });
  QPainter p(this);
  p.drawPixmap(0, 0, aparencia);
  return true;
}

size_t qHash(const TPainelTexto::TChaveLinha &c, size_t semente) {
  return qHashMulti(semente, c.anterior, c.texto, c.seguinte,
                    QByteArrayView(reinterpret_cast<const char *>(c.medidas), sizeof c.medidas),
                    c.fundo, c.tinta);
}

void TPainelTexto::RepintaLinhas(int primeira, int ultima) {
  const QTextBlock de = document()->findBlockByNumber(primeira);
  const QTextBlock ate = ultima < 0 ? QTextBlock() : document()->findBlockByNumber(ultima);
  const QPointF deslocamento = contentOffset();
  const QRectF r1 = de.isValid() ? blockBoundingGeometry(de).translated(deslocamento) : QRectF();
  const QRectF r2 = ate.isValid() ? blockBoundingGeometry(ate).translated(deslocamento) : QRectF();
  if (r1.isNull() || (ultima >= 0 && r2.isNull())) {
    viewport()->update();
    return;
  }
  const qreal fundo = ultima < 0 ? viewport()->height() : r2.bottom();
  // half a line more either side, for ink that reaches past the lines
  const int margem = qCeil(QFontMetricsF(font()).lineSpacing() / 2);
  viewport()->update(QRectF(0, r1.top(), viewport()->width(), fundo - r1.top())
                         .toAlignedRect()
                         .adjusted(0, -margem, 0, margem));
}

void TPainelTexto::paintEvent(QPaintEvent *e) {
  if (PintaLinhasGuardadas(e))
    return;
  {
    QPainter p(viewport());
    p.fillRect(e->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
  }
  QPlainTextEdit::paintEvent(e);
}

// The lines the plain text edit would draw, each copied from how it was
// drawn before; false (nothing painted) when the pane shows more than text.
// A line whose ink reaches past its box (a mark above a capital, a tail
// below the line) is also drawn in the pictures of the lines it reaches.
bool TPainelTexto::PintaLinhasGuardadas(QPaintEvent *e) {
  if (!isReadOnly() || hasFocus() || centerOnScroll() ||
      textCursor().hasSelection() || !extraSelections().isEmpty() ||
      (textInteractionFlags() & (Qt::TextSelectableByKeyboard | Qt::TextEditable)) ||
      (document()->isEmpty() && !placeholderText().isEmpty()) ||
      palette().brush(QPalette::Base).style() != Qt::SolidPattern)
    return false;
  // the lines the plain pane draws for this rectangle, as it finds them
  const QRect area = e->rect();
  const int alturaPainel = viewport()->height();
  QPointF deslocamento = contentOffset();
  QVarLengthArray<TLinhaPintada, 48> linhas;
  for (QTextBlock bloco = firstVisibleBlock(); bloco.isValid(); bloco = bloco.next()) {
    const QRectF r = blockBoundingRect(bloco).translated(deslocamento);
    if (bloco.isVisible() && r.bottom() >= area.top() && r.top() <= area.bottom()) {
      if (bloco.blockFormat().background().style() != Qt::NoBrush ||
          !bloco.layout()->formats().isEmpty())
        return false;
      linhas.append({bloco, r, Tinta(bloco.text())});
    }
    deslocamento.ry() += r.height();
    if (deslocamento.y() > alturaPainel)
      break;
  }
  if (m_vistas.size() > 4096)
    m_vistas.clear();
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Text));
  QRegion fundo(area);
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const TLinhaPintada *anterior = i > 0 ? &linhas[i - 1] : nullptr;
    const TLinhaPintada *seguinte = i + 1 < linhas.size() ? &linhas[i + 1] : nullptr;
    const TPintura pintura = Prepara(linhas[i], anterior, seguinte);
    if (const QPixmap *guardada = m_linhas.object(pintura.chave)) {
      p.drawPixmap(pintura.onde.topLeft(), *guardada);
    } else if (m_vistas.contains(qHash(pintura.chave, 0))) {
      // seen before: kept from now on
      QPixmap linha(pintura.onde.size() * viewport()->devicePixelRatioF());
      linha.setDevicePixelRatio(viewport()->devicePixelRatioF());
      {
        QPainter q(&linha);
        q.setPen(p.pen());
        Desenha(q, pintura);
      }
      p.drawPixmap(pintura.onde.topLeft(), linha);
      m_linhas.insert(pintura.chave, new QPixmap(linha),
                      qMax<qsizetype>(1, linha.width() * linha.height() * 4));
    } else {
      // a line seen once (a receipt's own number) is drawn as the plain
      // pane draws it
      m_vistas.insert(qHash(pintura.chave, 0));
      p.save();
      p.translate(pintura.onde.topLeft());
      // the neighbours drawn in it are drawn only where its picture goes
      if (pintura.anterior.isValid() || pintura.seguinte.isValid())
        p.setClipRect(QRect(QPoint(0, 0), pintura.onde.size()), Qt::IntersectClip);
      Desenha(p, pintura);
      p.restore();
    }
    fundo -= pintura.onde;
  }
  // what no line covers: the margins, past the line's ends, below the last
  for (const QRect &r : fundo)
    p.fillRect(r, palette().color(QPalette::Base));
  return true;
}

// Where the text's ink reaches: above (1) or below (2) its line's box, and
// how far right of the line's start. Each character is measured once; a
// monospaced line's ink is its characters' ink side by side.
TPainelTexto::TTinta TPainelTexto::Tinta(const QString &texto) {
  const QFontMetricsF medidas(font());
  TTinta t{0, 0};
  qreal sobra = 0; // how far the ink passes the advance, at most
  for (const QChar c : texto) {
    auto it = m_tintas.constFind(c.unicode());
    if (it == m_tintas.constEnd()) {
      if (m_tintas.size() > 4096)
        m_tintas.clear();
      const QRectF tinta = medidas.tightBoundingRect(QString(c));
      // the ink is in whole pixels about a baseline that may sit half a
      // pixel off the line's own
      const TTinta daLetra{(tinta.top() < -(medidas.ascent() - 0.5) ? 1 : 0) |
                               (tinta.bottom() > medidas.descent() - 0.5 ? 2 : 0),
                           qMax<qreal>(0, tinta.right() - medidas.horizontalAdvance(c))};
      it = m_tintas.insert(c.unicode(), daLetra);
    }
    t.transborda |= it->transborda;
    sobra = qMax(sobra, it->direita);
  }
  t.direita = sobra;
  return t;
}

// Where the line's picture goes and what it holds. A line whose own ink
// reaches past its box has half a line more above and below, with both
// neighbours drawn in it, so that the pictures copied in order leave what
// drawing the lines leaves; a picture ends where the ink of its lines ends.
TPainelTexto::TPintura TPainelTexto::Prepara(const TLinhaPintada &l,
                                             const TLinhaPintada *anterior,
                                             const TLinhaPintada *seguinte) {
  const bool propria = l.tinta.transborda != 0;
  const int margem = propria ? qCeil(QFontMetricsF(font()).lineSpacing() / 2) : 0;
  if (anterior && !propria && !(anterior->tinta.transborda & 2))
    anterior = nullptr;
  if (seguinte && !propria && !(seguinte->tinta.transborda & 1))
    seguinte = nullptr;
  const QPoint pixel(qFloor(l.r.left()), qFloor(l.r.top()) - margem);
  const QPointF origem = l.r.topLeft() - QPointF(pixel);
  // a line of one row ends with its ink; a wrapped one takes the width
  const auto fim = [](const TLinhaPintada &b) {
    const QTextLayout *d = b.bloco.layout();
    if (d->lineCount() != 1)
      return b.r.width();
    return d->lineAt(0).x() + d->lineAt(0).naturalTextWidth() + b.tinta.direita + 2;
  };
  qreal largura = fim(l);
  if (anterior)
    largura = qMax(largura, fim(*anterior));
  if (seguinte)
    largura = qMax(largura, fim(*seguinte));
  largura = qMin(largura, l.r.width());
  const QSize pixels(qCeil(largura + origem.x()), qCeil(l.r.height() + origem.y()) + margem);
  const QPalette &paleta = palette();
  const auto sessenta = [](qreal v) { return qRound(v * 64); }; // in 1/64 pixel
  return {{anterior ? anterior->bloco.text() : QString(),
           l.bloco.text(),
           seguinte ? seguinte->bloco.text() : QString(),
           {sessenta(l.r.width()), sessenta(l.r.height()), sessenta(origem.x()),
            sessenta(origem.y()), anterior ? sessenta(anterior->r.height()) : -1, seguinte ? 1 : 0,
            margem, sessenta(viewport()->devicePixelRatioF()), pixels.width()},
           paleta.color(QPalette::Base).rgba(),
           paleta.color(QPalette::Text).rgba()},
          QRect(pixel, pixels),
          origem,
          anterior ? anterior->bloco : QTextBlock(),
          l.bloco,
          seguinte ? seguinte->bloco : QTextBlock(),
          anterior ? anterior->r.height() : 0,
          l.r.height()};
}

// The picture's lines on the pane's background, its top left corner at the
// painter's origin.
void TPainelTexto::Desenha(QPainter &p, const TPintura &pintura) {
  p.fillRect(QRect(QPoint(0, 0), pintura.onde.size()), palette().color(QPalette::Base));
  if (pintura.anterior.isValid())
    pintura.anterior.layout()->draw(&p, pintura.origem - QPointF(0, pintura.alturaAnterior));
  pintura.bloco.layout()->draw(&p, pintura.origem);
  if (pintura.seguinte.isValid())
    pintura.seguinte.layout()->draw(&p, pintura.origem + QPointF(0, pintura.altura));
}
