#include "LinhasPainel.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TLinhasPainel::TLinhasPainel(QPlainTextEdit *painel, std::function<void()> aoPendente)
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
  case TRolagem::Mantem:
    Aplica(m_linhas);
    barra->setValue(m_posicao);
    break;
  case TRolagem::FimMantem: {
    int posicao = 0;
    if (!CabemSemRolar(m_linhasNoFim)) {
      Aplica(m_linhasNoFim);
      posicao = barra->maximum();
    }
    m_linhasNoFim.clear();
    Aplica(m_linhas);
    barra->setValue(posicao);
    break;
  }
  }
  m_rolagem = TRolagem::Fim;
}

// Only the blocks whose text differs are written, each run of them in one
// edit: the pane lays out again what changed, once.
void TLinhasPainel::Aplica(const QStringList &linhas) {
  QTextDocument *doc = m_painel->document();
  // an empty pane is one empty block
  const int alvo = qMax(1, int(linhas.size()));
  const int blocos = doc->blockCount();
  const int comuns = qMin(blocos, alvo);
  // from the last line up, so that the blocks above keep their positions
  if (blocos > alvo) {
    const QTextBlock ultimo = doc->findBlockByNumber(alvo - 1);
    QTextCursor cursor(doc);
    cursor.setPosition(ultimo.position() + ultimo.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  } else if (alvo > blocos) {
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QLatin1Char('\n') + linhas.mid(blocos).join(QLatin1Char('\n')));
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
    QTextCursor cursor(doc);
    cursor.setPosition(bloco.position());
    cursor.setPosition(posicaoFim, QTextCursor::KeepAnchor);
    const QString texto = linhas.mid(inicio, fim - inicio + 1).join(QLatin1Char('\n'));
    if (texto.isEmpty())
      cursor.removeSelectedText();
    else
      cursor.insertText(texto);
    fim = inicio - 1;
    bloco = doc->findBlockByNumber(fim);
  }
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
