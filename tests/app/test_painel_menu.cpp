// The menu pane kept as lines and brought up to them when the screen is
// drawn ends as the pane written at each line did: the same text, the same
// position, the same pixels, and it repaints only what changed.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/LinhasPainel.h"
#include "app/PinturaPropria.h"

namespace {

// The pane written at each line: the whole text again, or the line added
// below or written over, and the position set after each.
struct PainelDireto {
  QPlainTextEdit *painel;
  QStringList linhas;

  void Limpa() { linhas.clear(); }
  void Adiciona(const QString &t) {
    linhas.append(t);
    if (linhas.size() > 1 && painel->blockCount() == linhas.size() - 1)
      painel->appendPlainText(t);
    else
      painel->setPlainText(linhas.join(QLatin1Char('\n')));
    painel->verticalScrollBar()->setValue(painel->verticalScrollBar()->maximum());
  }
  void Escreve(int linha, const QString &t) {
    const int posicao = painel->verticalScrollBar()->value();
    while (linhas.size() < linha + 1)
      linhas.append(QString());
    linhas[linha] = t;
    painel->setPlainText(linhas.join(QLatin1Char('\n')));
    painel->verticalScrollBar()->setValue(posicao);
  }
};

// The two panes side by side in one window, as the window's menu pane.
struct Panes {
  QWidget janela;
  TPainelTexto *proprio;
  QPlainTextEdit *direto;
  int pendencias = 0;
  std::unique_ptr<TLinhasPainel> linhas;
  PainelDireto referencia;

  Panes() {
    janela.setFixedSize(900, 260);
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setPixelSize(16);
    fonte.setBold(true);
    fonte.setStyleStrategy(QFont::PreferNoShaping);
    proprio = new TPainelTexto(&janela);
    direto = new QPlainTextEdit(&janela);
    for (QPlainTextEdit *p : {static_cast<QPlainTextEdit *>(proprio), direto}) {
      p->setFont(fonte);
      p->setReadOnly(true);
      p->setFocusPolicy(Qt::NoFocus);
      p->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      p->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    proprio->setGeometry(2, 2, 426, 244);
    direto->setGeometry(450, 2, 426, 244);
    linhas = std::make_unique<TLinhasPainel>(proprio, [this] { ++pendencias; });
    referencia.painel = direto;
    janela.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
  }

  void Limpa() {
    linhas->Limpa();
    referencia.Limpa();
  }
  void Adiciona(const QString &t) {
    linhas->Adiciona(t);
    referencia.Adiciona(t);
  }
  void Escreve(int n, const QString &t) {
    linhas->Escreve(n, t);
    referencia.Escreve(n, t);
  }
  // What both panes show once the screen is drawn.
  void Compara(const char *passo) {
    SCOPED_TRACE(passo);
    linhas->Atualiza();
    QCoreApplication::processEvents();
    EXPECT_EQ(proprio->toPlainText(), direto->toPlainText());
    EXPECT_EQ(proprio->verticalScrollBar()->value(), direto->verticalScrollBar()->value());
    EXPECT_EQ(proprio->verticalScrollBar()->maximum(), direto->verticalScrollBar()->maximum());
    EXPECT_TRUE(proprio->viewport()->grab().toImage() == direto->viewport()->grab().toImage());
  }
};

QString Linha(int i) { return QStringLiteral(" %1 - Opção número %1").arg(i); }

} // namespace

TEST(PainelMenu, EndsAsThePaneWrittenAtEachLine) {
  Panes p;
  // a screen that fits
  p.Limpa();
  p.Adiciona(QStringLiteral("      VENDA"));
  p.Adiciona(QStringLiteral("Produto : DEBITO"));
  p.Adiciona(QStringLiteral("Operação: DÉBITO"));
  p.Compara("short screen");
  // written over and below the last line, the pane keeps its place
  p.Escreve(2, QStringLiteral("Transação em andamento. Aguarde..."));
  for (int i = 3; i < 7; ++i)
    p.Escreve(i, QStringLiteral(" "));
  p.Compara("in-progress lines");
  // a list longer than the pane ends on its last line
  p.Limpa();
  p.Adiciona(QStringLiteral("      PRODUTOS"));
  for (int i = 1; i <= 25; ++i)
    p.Adiciona(Linha(i));
  p.Compara("long list");
  // lines written after the list keep the place it ended on, even where the
  // new lines go below the end
  p.Escreve(3, QStringLiteral("trocada"));
  p.Escreve(30, QStringLiteral("bem abaixo"));
  p.Compara("written after the list");
  // a line wider than the pane goes on below, and the ones after it move
  p.Escreve(5, QStringLiteral("Uma linha que não cabe na largura do painel e continua abaixo"));
  p.Compara("wrapped line");
  // a list and lines written below it before the screen is drawn: the pane
  // keeps the end the list had
  p.Limpa();
  p.Adiciona(QStringLiteral("      PLANOS"));
  for (int i = 1; i <= 20; ++i)
    p.Adiciona(Linha(i));
  p.Escreve(24, QStringLiteral("depois da lista"));
  p.Compara("list and lines below it at once");
  // a title and lines written under it at once
  p.Limpa();
  p.Adiciona(QStringLiteral("      SALDO"));
  p.Escreve(2, QStringLiteral("Consultando Cartão. Aguarde..."));
  p.Compara("title and lines at once");
  // a shorter screen after a long one
  p.Limpa();
  p.Adiciona(QStringLiteral("      MENU"));
  p.Adiciona(QStringLiteral(" 1 - Abertura"));
  p.Compara("shorter screen");
}

TEST(PainelMenu, ChangesWaitForTheDrawingAndRepaintOnlyTheLinesThatChanged) {
  Panes p;
  p.Limpa();
  for (int i = 0; i < 8; ++i)
    p.Adiciona(Linha(i));
  p.Compara("first screen");
  const int antes = p.pendencias;
  p.linhas->Escreve(5, QStringLiteral("outra"));
  p.linhas->Escreve(6, QStringLiteral("mais uma"));
  // one request for a drawing, and the pane untouched until it comes
  EXPECT_EQ(p.pendencias, antes + 1);
  EXPECT_EQ(p.proprio->document()->findBlockByNumber(5).text(), Linha(5));

  struct Pinturas : QObject {
    QRegion regiao;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::Paint)
        regiao += static_cast<QPaintEvent *>(e)->region();
      return false;
    }
  } pinturas;
  p.proprio->viewport()->installEventFilter(&pinturas);
  p.linhas->Atualiza();
  QCoreApplication::processEvents();
  EXPECT_EQ(p.proprio->document()->findBlockByNumber(5).text(), QStringLiteral("outra"));
  // lines 5 and 6 and half a line around them; the lines above stay
  const QRectF linha0 = p.proprio->document()->documentLayout()->blockBoundingRect(
      p.proprio->document()->firstBlock());
  const int altura = qRound(linha0.height());
  const QRect pintada = pinturas.regiao.boundingRect();
  EXPECT_GT(pintada.top(), 3 * altura);
  EXPECT_LT(pintada.bottom(), 8 * altura);
  EXPECT_FALSE(pintada.isEmpty());
}
