// The prompt line, the keypad's keys, the text panes and their scroll bars
// paint their whole rectangle: they look as the stock controls do, and a
// change of theirs repaints neither the group boxes behind them nor, when the
// pane's range ends as it was, the bar.
#include <QFrame>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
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

// A group box holding a text pane, a prompt line and a key, laid out as the
// window's menu block, with the stock controls or the window's own; the line
// and the key have a coloured frame just under their edges, as the window
// draws around its controls.
struct Bloco {
  QWidget janela;
  QGroupBox *caixa;
  QPlainTextEdit *painel;
  QLineEdit *linha;
  QPushButton *tecla;

  explicit Bloco(bool proprios) {
    janela.setFixedSize(300, 220);
    caixa = new QGroupBox(&janela);
    caixa->setGeometry(5, 5, 290, 210);
    painel = proprios ? new TPainelTexto(caixa) : new QPlainTextEdit(caixa);
    painel->setGeometry(2, 5, 180, 150);
    if (proprios)
      painel->setVerticalScrollBar(new TBarraRolagem(Qt::Vertical));
    painel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    painel->setReadOnly(true); // as the window's panes
    QStringList linhas;
    for (int i = 0; i < 30; ++i)
      linhas << QStringLiteral("linha %1").arg(i);
    linhas[9] = QStringLiteral("uma linha longa demais para a largura do painel");
    // marks above capitals and tails below the line reach the next lines
    linhas[10] = QStringLiteral("Operação: DÉBITO ÇÃ");
    linhas[11] = QStringLiteral("gjpqy ÁÉÍ");
    painel->setPlainText(linhas.join(QLatin1Char('\n')));
    linha = proprios ? new TLinhaEntrada(caixa) : new QLineEdit(caixa);
    if (!proprios) // a masked character is an asterisk
      linha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    linha->setGeometry(4, 162, 280, 39);
    linha->setText(QStringLiteral("12"));
    tecla = proprios ? new TBotaoTecla(QStringLiteral("OK"), caixa)
                     : new QPushButton(QStringLiteral("OK"), caixa);
    tecla->setGeometry(190, 20, 90, 60);
    for (QWidget *w : {static_cast<QWidget *>(linha), static_cast<QWidget *>(tecla)}) {
      auto *borda = new QFrame(caixa);
      borda->setGeometry(w->geometry().adjusted(-1, -1, 1, 1));
      borda->setStyleSheet(QStringLiteral("QFrame { border: 1px solid black; background: white; }"));
      borda->stackUnder(w);
    }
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
  struct Caso {
    const char *nome;
    bool mascara, habilitada, focoNaTecla, teclaPressionada, selecao;
  };
  // each block alone, so that each holds the focus in turn; the focus goes
  // to the key and back and the pane scrolls away and back, so the looks and
  // lines kept are drawn again
  auto foto = [](bool proprios, const Caso &c) {
    Bloco b(proprios);
    b.janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&b.janela));
    b.tecla->setFocus();
    QCoreApplication::processEvents();
    b.linha->setFocus();
    QCoreApplication::processEvents();
    if (c.focoNaTecla)
      b.tecla->setFocus();
    b.tecla->setDown(c.teclaPressionada);
    b.painel->verticalScrollBar()->setValue(7);
    QCoreApplication::processEvents();
    b.painel->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    b.painel->verticalScrollBar()->setValue(7);
    if (c.selecao) {
      QTextCursor cursor(b.painel->document()->findBlockByNumber(8));
      cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
      b.painel->setTextCursor(cursor);
    }
    if (c.mascara)
      b.linha->setEchoMode(QLineEdit::Password);
    b.caixa->setEnabled(c.habilitada);
    QCoreApplication::processEvents();
    return b.janela.grab().toImage();
  };
  const Caso casos[] = {
      {"plain", false, true, false, false, false},
      {"masked", true, true, false, false, false},
      {"disabled", false, false, false, false, false},
      {"key focused", false, true, true, false, false},
      {"key pressed", false, true, true, true, false},
      {"text selected", false, true, false, false, true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_TRUE(foto(true, c) == foto(false, c));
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

// In the window: the keypad's keys light with the focus as keys are typed;
// that repaints the keys and no group box.
TEST(Pintura, AKeyLitRepaintsNoGroupBoxOfTheWindow) {
  JanelaTeste t;
  t.Pede(1);
  QCoreApplication::processEvents();
  Pinturas p;
  p.Observa(t.janela->btTecla[6]);
  for (auto *caixa : t.janela->findChildren<QGroupBox *>())
    p.Observa(caixa);
  t.janela->btTecla[6]->setFocus();
  ASSERT_TRUE(EsperaPintura(p, t.janela->btTecla[6]));
  for (auto *caixa : t.janela->findChildren<QGroupBox *>())
    EXPECT_EQ(p.De(caixa), 0) << caixa->objectName().toStdString();
}
