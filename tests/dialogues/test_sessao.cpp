// The session's rules over the host's lists, its hooks, the version gate and
// the reset between operations; no host involved.
#include <QSet>
#include <gtest/gtest.h>

#include "ContextoTeste.h"
#include "Gravador.h"
#include "PastaTemp.h"
#include "dialogues/TfmPagviaTrans.h"

namespace {

// Builds a card product with the PIN and CVC flags as text, where "0" means off by default.
TRemListaDadosCartao Produto(const char *cod, const char *nome, const char *tipo,
                             const char *senha = "0", const char *cvc = "0") {
  TRemListaDadosCartao p;
  p.cod_rede = cod;
  p.nome_produto = nome;
  p.tipo_oper = tipo;
  p.ver_senha = senha;
  p.ver_cvc = cvc;
  return p;
}

TRemListaDadosCpf ProdutoCpf(const char *cod, const char *nome, const char *tipo,
                             const char *cartao, const char *token) {
  // Brace-initialises the fields in declaration order. The fourth and fifth fields are fixed at
  // "1" and "0".
  return {cod, nome, tipo, "1", "0", cartao, token};
}

// The host's version as the configuration would give it.
struct SessaoVersao : TfmPagviaTrans {
  using TfmPagviaTrans::TfmPagviaTrans;
  // Writes g_versao_host directly, so the version gate can be tested without a configuration.
  void DefineVersaoHost(const QString &v) { g_versao_host = v; }
};

// pasta and janela are declared before t, so they are built first and exist when t's constructor
// receives them.
struct Sessao : ::testing::Test {
  PastaTemp pasta;
  Gravador janela;
  SessaoVersao t{pasta.Caminho(), &janela};
};

} // namespace

// With a single product, any menu number reads entry 0.
TEST_F(Sessao, OneProductIsAlwaysEntryZeroAndAMenuNumberOutsideTheListReadsNothing) {
  AlteraOperacao(
      t, [&](ContextoOperacao &o) { o.g_lista_dadoscartao = {Produto("07", "UNICO", "D", "1")}; });
  t.SetOpMenu("3"); // left from an earlier operation
  EXPECT_EQ(t.GetDescProdutoSelMenu(), "UNICO");
  EXPECT_TRUE(t.VerSenhaProdutoSelMenu());
  // With a single product the code is left empty, so no product code is sent.
  EXPECT_EQ(t.GetCodProdSelMenu(), ""); // one product: no product code sent
  EXPECT_TRUE(t.ProdutoEscolhidoValido());

  AlteraOperacao(t, [](ContextoOperacao &o) {
    o.g_lista_dadoscartao = {Produto("01", "CREDITO", "C"), Produto("02", "DEBITO", "D", "1", "1"),
                             Produto("03", "OUTRO", "X")};
  });
  struct Caso {
    const char *menu;
    bool valido;
    const char *nome, *cod, *tipo;
  };
  // "" reads the first product. An unknown kind such as X is shown as it stands. "0" and any
  // number past the list's three entries are invalid and read empty text.
  const Caso casos[] = {{"2", true, "DEBITO", "02", "DÉBITO"},
                        {"", true, "CREDITO", "01", "CRÉDITO"},
                        {"3", true, "OUTRO", "03", "X"},
                        {"0", false, "", "", ""},
                        {"4", false, "", "", ""},
                        {"9", false, "", "", ""}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.menu);
    t.SetOpMenu(c.menu);
    EXPECT_EQ(t.ProdutoEscolhidoValido(), c.valido);
    EXPECT_EQ(t.GetDescProdutoSelMenu(), c.nome);
    EXPECT_EQ(t.GetCodProdSelMenu(), c.cod);
    // The expected descriptions carry accents, so they are decoded from UTF-8 before the
    // comparison.
    EXPECT_EQ(t.GetDescTpOperProdutoSelMenu(), QString::fromUtf8(c.tipo));
  }
  t.SetOpMenu("2");
  EXPECT_TRUE(t.VerSenhaProdutoSelMenu());
  EXPECT_TRUE(t.VerCvcProdutoSelMenu());
}

TEST_F(Sessao, CpfProductsTheCardTokenAndTheCodeSent) {
  AlteraOperacao(t, [&](ContextoOperacao &o) {
    o.g_lista_dadoscpf = {ProdutoCpf("01", "CREDITO", "C", "6035740000000011", "TK11")};
  });
  t.SetCpf("12345678909");
  t.SetCartaoCpf("3"); // a single product: entry 0 whatever the number
  EXPECT_EQ(t.Operacao().g_cartao, "6035740000000011");
  EXPECT_EQ(t.Operacao().g_token, "TK11");
  EXPECT_EQ(t.GetCartaoToken("6035740000000011"), "TK11");
  // a CPF handed over again forgets the token: the card goes
  t.SetCpf("12345678909");
  EXPECT_EQ(t.GetCartaoToken("6035740000000011"), "6035740000000011");

  AlteraOperacao(t, [&](ContextoOperacao &o) {
    o.g_lista_dadoscpf << ProdutoCpf("02", "DEBITO", "D", "6035740000000029", "TK29");
  });
  t.SetOpMenu("2");
  // With a CPF set, the product code is taken from the CPF list. For example, menu "2" gives "02".
  t.MontaDadosTransacaoCartao();
  EXPECT_EQ(t.Operacao().g_codprod, "02"); // from the CPF list, since a CPF is set
  EXPECT_EQ(t.GetCartaoCpfSelMenu(), "6035740000000029");
  // Index 1 is the second entry. The mask keeps the first four and last four digits, so
  // 6035740000000029 becomes 6035XXXXXXXX0029.
  EXPECT_EQ(t.GetCartaoMascProdutoCpf(1), "6035XXXXXXXX0029");
  t.SetCartaoCpf("7"); // outside the list: nothing changes
  EXPECT_EQ(t.Operacao().g_cartao, "6035740000000011");
  t.SetCpf("");
  t.MontaDadosTransacaoCartao();
  // Without a CPF the code comes from the card list, which is empty here.
  EXPECT_EQ(t.Operacao().g_codprod, "");
}

TEST_F(Sessao, PlanChosenReachesTheRequestOnlyInsideTheList) {
  EXPECT_EQ(t.GetIdPlanoCompraSelMenu(), "");
  AlteraOperacao(t, [&](ContextoOperacao &o) {
    o.g_lista_planocompra = {{"101", "3X"}, {"102", "6X"}, {"103", "10X"}};
  });
  t.SetMenuPlanoCompra("3");
  // The plan menu is 1-based: "3" reads the third id, 103. "4" falls past the end and gives an
  // empty id and an invalid plan.
  EXPECT_EQ(t.GetIdPlanoCompraSelMenu(), "103");
  EXPECT_TRUE(t.PlanoEscolhidoValido());
  t.SetMenuPlanoCompra("4");
  EXPECT_EQ(t.GetIdPlanoCompraSelMenu(), "");
  EXPECT_FALSE(t.PlanoEscolhidoValido());
}

TEST_F(Sessao, FleetCardNeedsItsFirstProductWithGroups) {
  TRemListaDadosCartao frota = Produto("05", "FROTA", "C");
  frota.frota_cartao = 1;
  AlteraOperacao(t, [&](ContextoOperacao &o) { o.g_lista_dadoscartao = {frota}; });
  // The fleet flag alone is not enough. The first product also needs at least one product group.
  EXPECT_FALSE(t.VerCartaoFrota());
  AlteraOperacao(t, [&](ContextoOperacao &o) {
    o.g_lista_dadoscartao[0].ListaGrpProdutoFrota = {{"1", "COMBUSTIVEL", "1", {}}};
  });
  EXPECT_TRUE(t.VerCartaoFrota());
}

TEST_F(Sessao, HostVersionGateForTheEncipheredCard) {
  // Each case pairs the host's version text with whether the gate opens. Words after the second do
  // not change the result. Text without the dotted form, and empty text, keep the gate closed.
  const std::pair<const char *, bool> casos[] = {
      {"5.1.6.0 07/03/2021", true},
      {"5.1.6.0 06/03/2021", false},
      {"6.0 07/03/2021", true},
      {"5.1.5.9 01/01/2030", false},
      {"5160", false},
      {"5.1.6.0 07/03/2021 mais palavras", true},
      {"", false},
  };
  for (const auto &[versao, esperado] : casos) {
    t.DefineVersaoHost(QString::fromLatin1(versao));
    EXPECT_EQ(t.VerVersaoParaCritptoCartao(), esperado) << versao;
  }
  t.DefineVersaoHost("5.1.6.0 07/03/2021");
  // With the gate open, GetCartaoToken returns enciphered text, and GetCartaoDecriptoTransHex
  // turns it back into the card number.
  const QString cifrado = t.GetCartaoToken("6035740000000011");
  EXPECT_NE(cifrado, "6035740000000011");
  EXPECT_EQ(t.GetCartaoDecriptoTransHex(cifrado), "6035740000000011");
}

TEST_F(Sessao, AFreshOperationKeepsNothingOfTheLastOne) {
  t.DefineVersaoHost("5.1.6.0 07/03/2021");
  t.SetCartao("6035740000000011");
  t.SetNroDoc("000123");
  t.SetOpMenu("2");
  t.SetValorCompra("1000");
  t.SetDadosVeiculo("PLABC1D23");
  t.SetSimNao("1");
  AlteraOperacao(t, [](ContextoOperacao &o) {
    o.g_tipooper = "D";
    o.g_tipoproc = "1";
    o.g_result = 0;
    o.g_lista_dadoscartao = {Produto("07", "UNICO", "D", "1")};
  });
  // Resets the operation: every field below becomes empty, the result goes back to -1 and the
  // product list is emptied.
  t.InicializaVarTrans();
  const ContextoOperacao &o = t.Operacao();
  for (const QString *v : {&o.g_cartao, &o.g_nrodoc, &o.g_opmenu, &o.g_valor, &o.g_dadosveiculo,
                           &o.g_simnao, &o.g_tipooper, &o.g_tipoproc})
    EXPECT_TRUE(v->isEmpty()) << v->toStdString();
  EXPECT_EQ(o.g_result, -1);
  EXPECT_EQ(t.GetQtdProdutoCartao(), 0);
  // what belongs to the terminal, not to an operation, stays
  EXPECT_EQ(t.GetVersaoHost(), "5.1.6.0 07/03/2021");
}

TEST_F(Sessao, CatalogueIsOneTableOfDistinctNumbers) {
  QSet<int> numeros;
  // Fails on any number that appears twice in the catalogue and names the duplicate entry.
  for (const TDefMensagem &m : MensagensJanela::Catalogo()) {
    EXPECT_FALSE(numeros.contains(m.numero)) << m.nome;
    numeros.insert(m.numero);
  }
  EXPECT_EQ(WM_POS_CONSULTA_SALDO, 2027);
  EXPECT_EQ(WM_POS_TECLA_PINPAD, 6024);
  EXPECT_EQ(MensagensJanela::Nome(2055), "WM_POS_RESULTADO");
  EXPECT_TRUE(MensagensJanela::EhAviso(WM_POS_TRANSACAO_ANDAMENTO));
  EXPECT_TRUE(MensagensJanela::EhContinuacao(WM_POS_IMPRIME_CUPOM_SEG_VIA));
  // every continuation of a written machine finds it
  EXPECT_NE(TfmPagviaTrans::MaquinaDaContinuacao(WM_POS_CONSULTA_SALDO_CPF), nullptr);
  EXPECT_NE(TfmPagviaTrans::MaquinaDaContinuacao(WM_POS_SIMULACAO_VENDA_CPF), nullptr);
  // RESULTADO is not a continuation, so no machine is found for it.
  EXPECT_EQ(TfmPagviaTrans::MaquinaDaContinuacao(WM_POS_RESULTADO), nullptr);
}
