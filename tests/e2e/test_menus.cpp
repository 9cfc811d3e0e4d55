// Every operation of the menus, chosen by its keys on an opened terminal,
// runs its own step machine: the first prompt it puts up answers to the
// operation's own message.
#include "JanelaHost.h"
#include "dialogues/MensagensJanela.h"

namespace {

class Menus : public JanelaHost {};

} // namespace

TEST_F(Menus, EveryOperationRunsItsOwnMachine) {
  Abre();
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TERMINAL ABERTO")) << Painel().join("\n").toStdString();
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));

  struct Caso {
    const char *teclas;
    int mensagem;
  };
  const Caso casos[] = {
      {"21", WM_POS_CONSULTA_SALDO},
      {"22", WM_POS_CONSULTA_SALDO_CPF},
      {"23", WM_POS_CONSULTA_FATURA},
      {"24", WM_POS_CONSULTA_DIVIDAS},
      {"31", WM_POS_VENDA},
      {"32", WM_POS_PAGAMENTO_CONTA},
      {"33", WM_POS_ANTECIPACAO_RECEBIVEIS},
      {"35", WM_POS_RECARGA_PRE_PAGO},
      {"37", WM_POS_RESGATE_FIDELIDADE},
      {"38", WM_POS_RECARGA_CELULAR},
      {"39", WM_POS_VENDA_CPF},
      {"341", WM_POS_SAQUE},
      {"342", WM_POS_SAQUE_CPF},
      {"343", WM_POS_CREDITO_PESSOAL},
      {"344", WM_POS_CREDITO_PESSOAL_CPF},
      {"41", WM_POS_CANCELAMENTO_VENDA},
      {"42", WM_POS_CANCELAMENTO_PAGAMENTO_CONTA},
      {"43", WM_POS_CANCELAMENTO_SAQUE},
      {"44", WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO},
      {"46", WM_POS_CANCELAMENTO_RESGATE_FIDELIDADE},
      {"47", WM_POS_CANCELAMENTO_CREDITO_PESSOAL},
      {"61", WM_POS_SIMULACAO_VENDA},
      {"62", WM_POS_SIMULACAO_VENDA_CPF},
      {"63", WM_POS_SIMULACAO_SAQUE},
      {"64", WM_POS_SIMULACAO_SAQUE_CPF},
      {"65", WM_POS_SIMULACAO_CREDITO_PESSOAL},
      {"66", WM_POS_SIMULACAO_CREDITO_PESSOAL_CPF},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    Digita(QString::fromLatin1(c.teclas));
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela->g_tipo_comando == c.mensagem; }, 10000))
        << janela->g_tipo_comando << " " << Painel().join("|").toStdString();
    // Escape leaves the operation for the menu it was chosen from; F1 then
    // goes back to the top
    Digita("\x1b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->g_selmenu; }, 10000));
    QTest::keyClick(janela.get(), Qt::Key_F1);
    ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  }
}
