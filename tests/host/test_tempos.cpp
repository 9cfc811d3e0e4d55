// TIMEOUT as the link's time-outs: connecting, sending and every wait for the
// next byte; and one attempt never longer than three times TIMEOUT.
#include <QElapsedTimer>

#include "TerminalSimulado.h"

using namespace terminal_teste;

namespace {

class Tempos : public TerminalSimulado {};

TEST_F(Tempos, RespostaEmPedacosMaisLongaQueOTimeoutChega) {
  Configura({{"TIMEOUT", "2"}});
  host.ForcaDesfecho(TDesfecho::Gotejamento);
  host.Regras().gotejamentoMs = 100;
  host.Regras().gotejamentoBytes = 50;
  auto t = Sessao();
  QElapsedTimer relogio;
  relogio.start();
  // steady pieces: no wait for a byte comes near TIMEOUT
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0) << t->GetStrResp().toStdString();
  // (the answer took longer than TIMEOUT, or this proves nothing)
  EXPECT_GT(relogio.elapsed(), 2000);
  EXPECT_EQ(LeDiario().RecordCount(), 1);
  host.ForcaDesfecho(std::nullopt);
  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"ConsultaCartao"})); // nothing undone
}

TEST_F(Tempos, GotejamentoNaoPrendeOTerminal) {
  Configura({{"TIMEOUT", "1"}});
  host.ForcaDesfecho(TDesfecho::Gotejamento); // a byte every 100 ms: minutes in all
  auto t = Sessao();
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), -1);
  // cut by the bound on the whole attempt, three times TIMEOUT (loose: the
  // machine may be busy), not by a wait for a byte
  EXPECT_LT(relogio.elapsed(), 20000);
  EXPECT_GT(relogio.elapsed(), 2000);
}

TEST_F(Tempos, HostMudoCortadoNoTimeout) {
  Configura({{"TIMEOUT", "1"}});
  host.ForcaDesfecho(TDesfecho::SemResposta);
  auto t = Sessao();
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_EQ(t->ConsultaListaProdutoCartao(kCartao), -1);
  // no byte for TIMEOUT ends it, long before the whole-attempt bound
  EXPECT_GE(relogio.elapsed(), 900);
  EXPECT_LT(relogio.elapsed(), 2900);
}

} // namespace
