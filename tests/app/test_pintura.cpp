// The prompt line and the panes' scroll bars paint their whole rectangle: they
// look as the stock controls do, and a change of theirs repaints neither the
// group boxes behind them nor, when the pane's range ends as it was, the bar.
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "app/PinturaPropria.h"

namespace {

// Paints of the widgets watched.
class Pinturas : public QObject {
public:
  void Observa(QWidget *w) { w->installEventFilter(this); }
  int De(QObject *w) const { return m_pinturas.value(w); }
  void Zera() { m_pinturas.clear(); }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      ++m_pinturas[o];
    return false;
  }

private:
  QHash<QObject *, int> m_pinturas;
};

// A group box holding a text pane and a prompt line, laid out as the window's
// menu block, with the stock controls or the window's own.
struct Bloco {
  QWidget janela;
  QGroupBox *caixa;
  QPlainTextEdit *painel;
  QLineEdit *linha;

  explicit Bloco(bool proprios) {
    janela.setFixedSize(300, 220);
    caixa = new QGroupBox(&janela);
    caixa->setGeometry(5, 5, 290, 210);
    painel = new QPlainTextEdit(caixa);
    painel->setGeometry(2, 5, 280, 150);
    if (proprios)
      painel->setVerticalScrollBar(new TBarraRolagem(Qt::Vertical));
    painel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList linhas;
    for (int i = 0; i < 30; ++i)
      linhas << QStringLiteral("linha %1").arg(i);
    painel->setPlainText(linhas.join(QLatin1Char('\n')));
    linha = proprios ? new TLinhaEntrada(caixa) : new QLineEdit(caixa);
    if (!proprios) // a masked character is an asterisk
      linha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    linha->setGeometry(4, 162, 280, 39);
    linha->setText(QStringLiteral("12"));
    janela.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QCoreApplication::processEvents();
  }
};

// Paints until the widget was painted again (the pass that paints it paints
// whatever else the change made dirty).
bool EsperaPintura(const Pinturas &p, QWidget *w) {
  return QTest::qWaitFor([&] { return p.De(w) > 0; }, 5000);
}

} // namespace

TEST(Pintura, TheOwnControlsLookAsTheStockOnes) {
  // each block alone, so that each holds the focus in turn
  auto foto = [](bool proprios, bool mascara, bool habilitada) {
    Bloco b(proprios);
    b.janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&b.janela));
    b.linha->setFocus();
    b.painel->verticalScrollBar()->setValue(7);
    if (mascara)
      b.linha->setEchoMode(QLineEdit::Password);
    b.caixa->setEnabled(habilitada);
    QCoreApplication::processEvents();
    return b.janela.grab().toImage();
  };
  for (auto [mascara, habilitada] : {std::pair{false, true}, {true, true}, {false, false}}) {
    SCOPED_TRACE(mascara ? "masked" : habilitada ? "plain" : "disabled");
    EXPECT_TRUE(foto(true, mascara, habilitada) == foto(false, mascara, habilitada));
  }
}

TEST(Pintura, APromptLineChangeRepaintsNoGroupBox) {
  for (bool proprios : {false, true}) {
    SCOPED_TRACE(proprios ? "own" : "stock");
    Bloco b(proprios);
    Pinturas p;
    p.Observa(b.caixa);
    p.Observa(b.linha);
    b.linha->setText(QStringLiteral("1234"));
    ASSERT_TRUE(EsperaPintura(p, b.linha));
    EXPECT_EQ(p.De(b.caixa) == 0, proprios);
  }
}

TEST(Pintura, APaneSetAgainToTextAsLongLeavesItsBarAlone) {
  for (bool proprios : {false, true}) {
    SCOPED_TRACE(proprios ? "own" : "stock");
    Bloco b(proprios);
    QScrollBar *barra = b.painel->verticalScrollBar();
    barra->setValue(barra->maximum());
    QCoreApplication::processEvents();
    Pinturas p;
    p.Observa(barra);
    p.Observa(b.painel->viewport());
    b.painel->setPlainText(b.painel->toPlainText());
    barra->setValue(barra->maximum());
    ASSERT_TRUE(EsperaPintura(p, b.painel->viewport()));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.De(barra) == 0, proprios);
    // a range that did change is painted
    p.Zera();
    b.painel->appendPlainText(QStringLiteral("mais uma"));
    barra->setValue(barra->maximum());
    EXPECT_TRUE(EsperaPintura(p, barra));
  }
}

// In the window: a digit added to the prompt repaints the prompt line and no
// group box.
TEST(Pintura, APromptChangeRepaintsNoGroupBoxOfTheWindow) {
  JanelaTeste t;
  t.Pede(1);
  QCoreApplication::processEvents();
  Pinturas p;
  p.Observa(t.janela->edTexto);
  for (auto *caixa : t.janela->findChildren<QGroupBox *>())
    p.Observa(caixa);
  // as the key dispatcher writes it (a key would light its button too)
  t.janela->edTexto->setText(QStringLiteral("6034"));
  ASSERT_TRUE(EsperaPintura(p, t.janela->edTexto));
  for (auto *caixa : t.janela->findChildren<QGroupBox *>())
    EXPECT_EQ(p.De(caixa), 0) << caixa->objectName().toStdString();
}
