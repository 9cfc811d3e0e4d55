// The step machines without a window: a recorder takes what each step posts,
// the host is the simulated one over loopback.
#include <QDir>
#include <gtest/gtest.h>

#include "Gravador.h"
#include "dialogues/TfmPagviaTrans.h"
#include "host/TerminalSimulado.h"

namespace {

class Maquinas : public TerminalSimulado {
protected:
  Gravador janela;
  std::unique_ptr<TfmPagviaTrans> t;
  void SetUp() override {
    TerminalSimulado::SetUp();
    t = std::make_unique<TfmPagviaTrans>(pasta.Caminho(), &janela);
  }
  // One step, with what it posted (notices of a host call included).
  QVector<TMsg> Passo(void (TfmPagviaTrans::*maquina)(int), int estado) {
    (t.get()->*maquina)(estado);
    return janela.Toma();
  }
};

using V = QVector<TMsg>;

} // namespace

TEST_F(Maquinas, OpeningAsksTheHostOnceAndThenKnowsItIsOpen) {
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 0), (V{{WM_POS_EXECUTA_ABERTURA, 1, 0}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 1),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, WM_POS_EXECUTA_ABERTURA},
               {WM_POS_RESULTADO, 0, WM_POS_EXECUTA_ABERTURA}}));
  EXPECT_EQ(Passo(&TfmPagviaTrans::Abertura, 0), (V{{WM_POS_EXECUTA_ABERTURA, 2, 0}}));
}

TEST_F(Maquinas, BalanceByCardFollowsItsTable) {
  const int c = WM_POS_CONSULTA_SALDO;
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 1), (V{{WM_POS_DIGITE_CARTAO, 2, c}}));
  t->SetCartao(terminal_teste::kCartao);
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_SELECIONA_PRODUTO, 3, c}}));
  // a product number outside the menu posts nothing: the prompt stays
  for (const char *fora : {"0", "3", "9"}) {
    t->SetOpMenu(QString::fromLatin1(fora));
    EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 3), V{}) << fora;
  }
  t->SetOpMenu("2");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 3), (V{{WM_POS_DIGITE_SENHA, 5, c}}));
  t->SetSenhaCartao(terminal_teste::kPin);
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 5),
            (V{{WM_POS_TRANSACAO_ANDAMENTO, 1, c}, {WM_POS_RESULTADO, 0, c}}));
  EXPECT_EQ(t->g_tipooper, "D");
}

TEST_F(Maquinas, AFailedCardQueryEndsInAnError) {
  const int c = WM_POS_CONSULTA_SALDO;
  t->SetCartao("6035749999999999");
  EXPECT_EQ(Passo(&TfmPagviaTrans::ConsultaSaldo, 2),
            (V{{WM_POS_CONSULTANDO_CARTAO, c, 0}, {WM_POS_ERRO, 0, c}}));
  EXPECT_NE(t->g_result, 0);
}
