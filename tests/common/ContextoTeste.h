#pragma once
// Values of the operation under way set as a caller that gathered them would
// hand them over: the session goes on with a context holding them.
#include "host/ContextoOperacao.h"

template <typename S, typename F> void AlteraOperacao(S &sessao, F altera) {
  ContextoOperacao c = sessao.Operacao();
  altera(c);
  sessao.NovaOperacao(c);
}

// The same for the values the window captured for the operation under way.
template <typename J, typename F> void AlteraCaptura(J &janela, F altera) {
  auto c = janela.CapturaOperacao();
  altera(c);
  janela.DefineCaptura(c);
}
