#include "LinhasPainel.h"

#include "PinturaPropria.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TLinhasPainel::TLinhasPainel(TPainelTexto *painel, std::function<void()> aoPendente)
    : m_painel(painel), m_aoPendente(std::move(aoPendente)) {}

void TLinhasPainel::Altera() {
  if (m_pendente)
    return;
  m_pendente = true;
  if (m_aoPendente)
    m_aoPendente();
}

void TLinhasPainel::Limpa() {
  m_linhas.clear();
  m_rolagem = TRolagem::Fim;
  Altera();
}

void TLinhasPainel::Adiciona(const QString &texto) {
  m_linhas.append(texto);
  m_rolagem = TRolagem::Fim;
  Altera();
}

void TLinhasPainel::Escreve(int linha, const QString &texto) {
  if (!m_pendente) {
    m_rolagem = TRolagem::Mantem;
    m_posicao = m_painel->verticalScrollBar()->value();
  } else if (m_rolagem == TRolagem::Fim) {
    // the pane keeps the end it had before this line
    m_rolagem = TRolagem::FimMantem;
    m_linhasNoFim = m_linhas;
  }
  while (m_linhas.size() < linha + 1)
    m_linhas.append(QString());
  m_linhas[linha] = texto;
  Altera();
}

void TLinhasPainel::Atualiza() {
  if (!m_pendente)
    return;
  m_pendente = false;
  QScrollBar *barra = m_painel->verticalScrollBar();
  switch (m_rolagem) {
  case TRolagem::Fim:
    Aplica(m_linhas);
    barra->setValue(barra->maximum());
    break;
  case TRolagem::Mantem: {
    const TTopo topo = Topo(m_posicao);
    Aplica(m_linhas);
    barra->setValue(Posicao(topo));
    break;
  }
  case TRolagem::FimMantem: {
    TTopo topo;
    if (!CabemSemRolar(m_linhasNoFim)) {
      Aplica(m_linhasNoFim);
      topo = Topo(barra->maximum());
    }
    m_linhasNoFim.clear();
    Aplica(m_linhas);
    barra->setValue(Posicao(topo));
    break;
  }
  }
  m_rolagem = TRolagem::Fim;
}

// The pane's position as the line at its top and how many of that line's
// rows are above it: a line above that now takes more rows (or fewer) does
// not move what the pane shows.
TLinhasPainel::TTopo TLinhasPainel::Topo(int posicao) const {
  const QTextBlock b = m_painel->document()->findBlockByLineNumber(posicao);
  if (!b.isValid())
    return {};
  return {b.blockNumber(), posicao - b.firstLineNumber()};
}

int TLinhasPainel::Posicao(const TTopo &topo) const {
  const QTextBlock b = m_painel->document()->findBlockByNumber(topo.linha);
  return b.isValid() ? b.firstLineNumber() + topo.fileira : 0;
}

// Only the blocks whose text differs are written, each run of them in one
// edit: the pane lays out again what changed, once, and repaints only the
// lines that changed (all below them when the lines below moved).
void TLinhasPainel::Aplica(const QStringList &linhas) {
  QTextDocument *doc = m_painel->document();
  QAbstractTextDocumentLayout *disposicao = doc->documentLayout();
  const QSizeF tamanho = disposicao->documentSize();
  // an empty pane is one empty block
  const int alvo = qMax(1, int(linhas.size()));
  const int blocos = doc->blockCount();
  const int comuns = qMin(blocos, alvo);
  // the lines to repaint: [primeira, ultima], ultima -1 for all below
  int primeira = -1, ultima = -1;
  bool repintar = false;
  const auto repinta = [&](int de, int ate) {
    if (!repintar) {
      repintar = true;
      primeira = de;
      ultima = ate;
      return;
    }
    primeira = qMin(primeira, de);
    ultima = ultima < 0 || ate < 0 ? -1 : qMax(ultima, ate);
  };
  // the rows blocks take on screen; 0 when one is not laid out yet, unless
  // disposto: laid out now (as drawing them would)
  const auto linhasDe = [disposicao](QTextBlock b, int n, bool disposto) {
    int total = 0;
    for (; n > 0 && b.isValid(); --n, b = b.next()) {
      if (disposto)
        disposicao->blockBoundingRect(b);
      const int l = b.layout() ? b.layout()->lineCount() : 0;
      if (l == 0)
        return 0;
      total += l;
    }
    return total;
  };
  {
    // the layout's own repaint is of the whole pane at each edit
    const QSignalBlocker semRepintura(disposicao);
    // from the last line up, so that the blocks above keep their positions
    if (blocos > alvo) {
      const QTextBlock ultimo = doc->findBlockByNumber(alvo - 1);
      // positions set inside the edit: the cursor lays out no line to place
      // itself
      QTextCursor cursor(doc);
      cursor.beginEditBlock();
      cursor.setPosition(ultimo.position() + ultimo.length() - 1);
      cursor.setPosition(doc->characterCount() - 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      cursor.endEditBlock();
      repinta(alvo - 1, -1);
    } else if (alvo > blocos) {
      QTextCursor cursor(doc);
      cursor.beginEditBlock();
      cursor.setPosition(doc->characterCount() - 1);
      cursor.insertText(QLatin1Char('\n') + linhas.mid(blocos).join(QLatin1Char('\n')));
      cursor.endEditBlock();
      repinta(blocos, -1);
    }
    QTextBlock bloco = doc->findBlockByNumber(comuns - 1);
    for (int fim = comuns - 1; fim >= 0;) {
      if (bloco.text() == linhas.value(fim)) {
        bloco = bloco.previous();
        --fim;
        continue;
      }
      const int posicaoFim = bloco.position() + bloco.length() - 1;
      int inicio = fim;
      while (inicio > 0 && bloco.previous().text() != linhas.value(inicio - 1)) {
        bloco = bloco.previous();
        --inicio;
      }
      const int antes = linhasDe(bloco, fim - inicio + 1, false);
      QTextCursor cursor(doc);
      cursor.beginEditBlock();
      cursor.setPosition(bloco.position());
      cursor.setPosition(posicaoFim, QTextCursor::KeepAnchor);
      const QString texto = linhas.mid(inicio, fim - inicio + 1).join(QLatin1Char('\n'));
      if (texto.isEmpty())
        cursor.removeSelectedText();
      else
        cursor.insertText(texto);
      cursor.endEditBlock();
      const int depois = linhasDe(doc->findBlockByNumber(inicio), fim - inicio + 1, antes > 0);
      repinta(inicio, antes > 0 && antes == depois ? fim : -1);
      fim = inicio - 1;
      bloco = doc->findBlockByNumber(fim);
    }
  }
  if (disposicao->documentSize() != tamanho)
    emit disposicao->documentSizeChanged(disposicao->documentSize());
  if (repintar)
    m_painel->RepintaLinhas(primeira, ultima);
}

bool TLinhasPainel::CabemSemRolar(const QStringList &linhas) const {
  // hidden, the pane counts every line but the last as scrollable
  if (!m_painel->isVisible())
    return false;
  const QFontMetrics medidas(m_painel->font());
  const int margem = int(m_painel->document()->documentMargin()) + 2;
  const int altura = m_painel->viewport()->height() - 2 * margem;
  const int largura = m_painel->viewport()->width() - 2 * margem;
  const int espaco = qMax(1, medidas.lineSpacing());
  const int coluna = qMax(1, medidas.horizontalAdvance(QLatin1Char('M')));
  // one line short of both, so that a line the pane wraps or cuts counts
  if (linhas.size() >= altura / espaco - 1)
    return false;
  const int colunas = largura / coluna - 1;
  for (const QString &l : linhas)
    if (l.size() >= colunas || l.contains(QLatin1Char('\t')))
      return false;
  return true;
}
