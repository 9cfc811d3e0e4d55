#include "PinturaPropria.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

// ------------------------------------------------------ parents' background

const QPixmap &TFundoPais::Fundo(QWidget *w) {
  const qreal escala = w->devicePixelRatioF();
  if (!m_fundo.isNull() && m_fundo.size() == w->size() * escala)
    return m_fundo;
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
  }
  m_fundo = QPixmap::fromImage(fundo);
  return m_fundo;
}

bool TFundoPais::Observa(const QEvent *e) {
  switch (e->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::ParentChange:
  case QEvent::PaletteChange:
  case QEvent::StyleChange:
  case QEvent::EnabledChange:
  case QEvent::ActivationChange:
    m_fundo = QPixmap();
    return true;
  default:
    return false;
  }
}

// --------------------------------------------------------------- scroll bar

TBarraRolagem::TBarraRolagem(Qt::Orientation orientacao, QWidget *parent)
    : QScrollBar(orientacao, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TBarraRolagem::event(QEvent *e) {
  m_fundo.Observa(e);
  return QScrollBar::event(e);
}

void TBarraRolagem::paintEvent(QPaintEvent *e) {
  m_pintada = Posicao();
  {
    QPainter p(this);
    p.drawPixmap(0, 0, m_fundo.Fundo(this));
  }
  QScrollBar::paintEvent(e);
}

TBarraRolagem::TPosicao TBarraRolagem::Posicao() const {
  return {minimum(), maximum(), sliderPosition(), pageStep()};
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

} // namespace

TLinhaEntrada::TLinhaEntrada(QWidget *parent) : QLineEdit(parent) {
  auto *estilo = new TEstiloLinha;
  estilo->setParent(this);
  setStyle(estilo);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TLinhaEntrada::event(QEvent *e) {
  if (m_fundo.Observa(e))
    m_paineis.clear();
  return QLineEdit::event(e);
}

const QPixmap &TLinhaEntrada::Painel(const QStyleOption &opcao, QStyle *estilo) {
  const QString chave = QStringLiteral("%1x%2 %3 %4")
                            .arg(opcao.rect.width())
                            .arg(opcao.rect.height())
                            .arg(int(opcao.state))
                            .arg(opcao.palette.cacheKey());
  auto it = m_paineis.constFind(chave);
  if (it != m_paineis.constEnd())
    return *it;
  QPixmap painel = m_fundo.Fundo(this);
  {
    QPainter p(&painel);
    estilo->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, this);
  }
  return *m_paineis.insert(chave, painel);
}
