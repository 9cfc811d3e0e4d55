// The data gathered so far, shown above the prompts.
#include <gtest/gtest.h>

#include "ContextoTeste.h"
#include "JanelaTeste.h"

namespace {

// Shows a fixed title, runs the given block method of the window and returns the panel's lines
// past the first, so each expectation holds only the lines that block wrote.
QStringList Bloco(JanelaTeste &t, void (TfmTermoraVesk::*bloco)()) {
  t.janela->MostraTitulo(QStringLiteral("TESTE"));
  (t.janela.get()->*bloco)();
  return t.Painel().mid(1);
}

} // namespace

TEST(Dados, PurchaseBlockLinesByWhatWasGathered) {
  JanelaTeste t;
  auto &j = *t.janela;
  auto &s = *j.ptPagviaTrans;
  AlteraOperacao(s, [&](ContextoOperacao &o) {
    // Two card products are listed. The menu choice "1" set next picks the first one, whose name
    // and type "C" give the Produto and Operação lines.
    o.g_lista_dadoscartao = {{"01", "CREDITO", "C", "1", "0"}, {"02", "DEBITO", "D", "1", "0"}};
  });
  s.SetOpMenu("1");
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    c.g_cartao = "6035740000000011";
    // Purchase menu option "2" shows as Parcelado Loja.
    c.g_menucompra = "2";
    // Amounts are kept in cents: "5" shows as 0,05.
    c.g_valor_compra = "5";
    c.g_parcela = "3";
  });
  AlteraOperacao(s, [&](ContextoOperacao &o) {
    o.g_lista_planocompra = {{"101", "3X SEM JUROS"}, {"102", "6X COM JUROS"}};
  });
  // Plan option "2" picks the second plan, whose name follows the three instalments on the Parcela
  // line.
  AlteraCaptura(j, [](TCapturaOperacao &c) { c.g_menuplanocompra = "2"; });
  // Each gathered field gives one line, and the sixteen card digits are shown in groups of four.
  EXPECT_EQ(
      Bloco(t, &TfmTermoraVesk::SetDadosCompra),
      (QStringList{" Produto : CREDITO", " Operação: CRÉDITO", " Cartão  : 6035 7400 0000 0011",
                   " Tipo    : Parcelado Loja", " Valor   : 0,05", " Parcela : 3  6X COM JUROS"}));

  // a card longer than 16 digits shows nothing after the label; a CPF typed
  // at the card prompt shows as typed; no plan: the instalments alone
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    // Nineteen digits, more than the sixteen of a card.
    c.g_cartao = "6035740000000011999";
    c.g_menuplanocompra.clear();
    c.g_menucompra.clear();
    c.g_valor_compra = "0";
  });
  // With no product list, the Produto and Operação lines are left out.
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_lista_dadoscartao.clear(); });
  EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosCompra),
            (QStringList{" Cartão  : ", " Valor   : 0,00", " Parcela : 3"}));
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    // Eleven digits typed at the card prompt are taken as a CPF and shown unformatted under the
    // Cpf label.
    c.g_cartao = "12345678909";
    c.g_parcela.clear();
    // A cleared amount and cleared instalments drop their lines altogether, unlike "0", which
    // showed 0,00.
    c.g_valor_compra.clear();
  });
  EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosCompra), (QStringList{" Cpf     : 12345678909"}));

  // by CPF: the chosen product's card masked and the CPF formatted
  AlteraOperacao(s, [&](ContextoOperacao &o) {
    // The sixth field holds the product's card. Menu choice "1" still picks this first entry, and
    // the card's middle eight digits are masked.
    o.g_lista_dadoscpf = {{"03", "CONVENIO", "C", "0", "0", "6035740000000029", "TK"}};
  });
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    c.g_cartao.clear();
    // A CPF from its own prompt is formatted, so 12345678909 shows as 123.456.789-09.
    c.g_cpf = "12345678909";
  });
  EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosCompra),
            (QStringList{" Produto : CONVENIO", " Operação: CRÉDITO",
                         " Cartão  : 6035 XXXX XXXX 0029", " CPF     : 123.456.789-09"}));
}

TEST(Dados, TopUpShowsTheOperatorAndTakesTheAmountOfTheChosenValue) {
  JanelaTeste t;
  auto &j = *t.janela;
  TRemListaOperRecargacel op;
  op.codigo = "02";
  op.operadora = "OPERADORA VERDE";
  op.nitem = 2;
  op.ListaProdOperCelular = {{"2010", "R$ 10", "1000"}, {"2030", "R$ 30", "3000"}};
  j.g_lista_operrecargacel = {op, op};
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    c.g_menurecargacel_oper = "01";
    c.g_menurecargacel_prod = "01";
    c.g_fone1 = "11987654321";
    c.g_valor_compra = "77";
  });
  EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosCompra),
            (QStringList{" Operadora: OPERADORA VERDE", " Valor    : 30,00",
                         " Fone     : (11) 987654321"}));
  EXPECT_EQ(j.CapturaOperacao().g_valor_compra, "3000");
  // a value option that names no entry is no choice
  AlteraCaptura(j, [](TCapturaOperacao &c) { c.g_menurecargacel_prod = "07"; });
  EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosCompra).value(1), " Valor    : ");
}

TEST(Dados, PaymentBlockShowsTheDiscountOfItsKindOnly) {
  JanelaTeste t;
  auto &j = *t.janela;
  auto &s = *j.ptPagviaTrans;
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_fatura_valortotal = "15000"; });
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_fatura_valoratual = "14000"; });
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_valordescjuros = "1000"; });
  AlteraCaptura(j, [](TCapturaOperacao &c) {
    c.g_nrofatura = "778899";
    c.g_valor_compra = "14000";
    c.g_cartao = "6035740000000011";
  });
  for (const char *tipo : {"7", "9", "1"}) {
    SCOPED_TRACE(tipo);
    AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_tipo_fatura = tipo; });
    QStringList esperado = {" ", " Nro Documento   : 778899", " Valor Documento : 150,00",
                            " Valor Atualizado: 140,00", " Valor Pago      : 140,00"};
    if (QLatin1String(tipo) == QLatin1String("7"))
      esperado << " Desconto(Juros Compra): 10,00";
    if (QLatin1String(tipo) == QLatin1String("9"))
      esperado << QString::fromUtf8(" Desconto(Juros renegociação): 10,00");
    esperado << " Cartão    : 6035 7400 0000 0011"
             << " ";
    EXPECT_EQ(Bloco(t, &TfmTermoraVesk::SetDadosPagamento), esperado);
  }
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_valordescjuros = "0"; });
  AlteraOperacao(s, [&](ContextoOperacao &o) { o.g_tipo_fatura = "7"; });
  EXPECT_FALSE(Bloco(t, &TfmTermoraVesk::SetDadosPagamento).join("|").contains("Desconto"));
}
