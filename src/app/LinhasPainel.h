#pragma once
// The menu pane's lines. They are kept here and the pane's text is brought
// up to them when the screen is drawn (or shown at once): a screen written a
// line at a time is laid out once, and a line that reads as it did on the
// screen before is not laid out again.
#include <functional>

#include <QStringList>

class TPainelTexto;

class TLinhasPainel {
public:
  // aoPendente runs when the pane starts to lag the lines, so that the
  // owner sees to a drawing of the screen.
  TLinhasPainel(TPainelTexto *painel, std::function<void()> aoPendente);

  const QStringList &Linhas() const { return m_linhas; }
  // The lines emptied.
  void Limpa();
  // A line below the others; the pane ends on its last line.
  void Adiciona(const QString &texto);
  // Line n (from 1) written over, or added with blank lines before it; the
  // pane keeps the position it had.
  void Escreve(int linha, const QString &texto);
  // The pane's text and position brought up to the lines.
  void Atualiza();

private:
  // Where the pane ends once it holds the lines: on its last line, where it
  // was, or where it was when the last line was added (FimMantem: the lines
  // it then had are in m_linhasNoFim).
  enum class TRolagem { Fim, Mantem, FimMantem };

  struct TTopo {
    int linha = 0, fileira = 0;
  };
  TTopo Topo(int posicao) const;
  int Posicao(const TTopo &topo) const;
  void Altera();
  void Aplica(const QStringList &linhas);
  // The lines fit the pane without scrolling (no line is near its width).
  bool CabemSemRolar(const QStringList &linhas) const;

  TPainelTexto *m_painel;
  std::function<void()> m_aoPendente;
  QStringList m_linhas;
  bool m_pendente = false;
  TRolagem m_rolagem = TRolagem::Fim;
  int m_posicao = 0;
  QStringList m_linhasNoFim;
};
