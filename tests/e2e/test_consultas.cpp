// The opening and the queries, from the keyboard, against the simulated host.
#include "JanelaHost.h"

// After menu key 1 the test waits for "Transação:" on the pane, which appears once the host's
// answer is shown, and only then counts the Abertura requests and checks that the terminal reports
// itself open.
TEST_F(JanelaHost, OpeningFromTheMenuShowsTheHostsAnswerAndCountsAsOpen) {
  Abre();
  Digita("1");
  EXPECT_EQ(Titulo(), "ABERTURA");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Painel().join("\n").contains("Transação:"); }, 10000))
      << Painel().join("\n").toStdString();
  EXPECT_EQ(Requisicoes("Abertura").size(), 1);
  EXPECT_TRUE(janela->ptPagviaTrans->VerificaAbertura());

  // Opening again: the terminal says so and asks the host nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Titulo() == "MENU PRINCIPAL"; }, 10000));
  // Typed only after the title is back to MENU PRINCIPAL, so the key is taken by the main menu.
  Digita("1");
  ASSERT_TRUE(Espera("Abertura já efetuada para o terminal."));
  // Still one request: the repeated opening is refused by the terminal without a host call.
  EXPECT_EQ(Requisicoes("Abertura").size(), 1);
}

TEST_F(JanelaHost, BalanceOfACardWithTwoProductsAsksTheProductAndThePin) {
  Abre();
  Digita("21");
  EXPECT_EQ(Titulo(), "CONSULTA SALDO");
  ASSERT_TRUE(EsperaPrompt(1));
  EXPECT_TRUE(PainelTem("Digite o número do cartão:"));
  Digita(QString::fromLatin1(terminal_teste::kCartao) + "\r");
  // Capture type 2 is the product choice, offered because this card has two products.
  ASSERT_TRUE(EsperaPrompt(2));
  EXPECT_TRUE(PainelTem(" 1 - CREDITO"));
  EXPECT_TRUE(PainelTem(" 2 - DEBITO"));
  Digita("2");
  ASSERT_TRUE(EsperaPrompt(3));
  EXPECT_TRUE(PainelTem("Produto : DEBITO"));
  EXPECT_TRUE(PainelTem("Operação: DÉBITO"));
  EXPECT_TRUE(PainelTem("Cartão  : 6035 7400 0000 0011"));
  Digita("1234\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Painel().join("\n").contains("Transação:"); }, 10000))
      << Painel().join("\n").toStdString();
  const auto saldo = Requisicoes("ConsultaSaldoDebito");
  ASSERT_EQ(saldo.size(), 1);
  // Choosing "2" sends product code "02", and the recorded PIN parameter is masked as "***".
  EXPECT_EQ(Param(saldo[0], "p_codprod"), "02");
  EXPECT_EQ(Param(saldo[0], "p_senha"), "***");
  EXPECT_EQ(saldo[0].resultado, 0);
}
