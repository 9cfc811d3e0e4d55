// Reading the host's answers in every form it may use, and refusing the ones
// that cannot be trusted. No network here: the link tests cover that.
#include <gtest/gtest.h>

#include "host/HostPagviaServ.h"
#include "host/SoapPagvia.h"

namespace {

// Looks the operation up by its Latin-1 name and reports the name when the table lacks it.
const TOperacaoHost &Op(const char *nome) {
  const TOperacaoHost *op = HostPagviaServ::BuscaOperacao(QString::fromLatin1(nome));
  EXPECT_NE(op, nullptr) << nome;
  return *op;
}

// One line per product, group and fleet product, so two lists compare as text.
QString Descreve(const ArrayOfListaDadosCartao &l) {
  // Cards become "P" lines, their groups " G" lines and the groups' products "  F" lines, with
  // fields joined by '|' in a fixed order. List equality thus becomes a text comparison whose
  // failure shows the differing line.
  QStringList s;
  for (const auto &d : l) {
    // The first arg fills %1 to %5 with five texts, and the next four calls fill %6 to %9 one at a
    // time. An absent frota_versaotab prints empty while the absent integer members print 0, as
    // the credit card's line in kEsperado shows.
    s << QStringLiteral("P %1|%2|%3|%4|%5|%6|%7|%8|%9")
             .arg(d.cod_rede, d.nome_produto, d.tipo_oper, d.ver_senha, d.ver_cvc)
             .arg(d.frota_cartao)
             .arg(d.frota_versaotab)
             .arg(d.frota_qtdgrp)
             .arg(d.frota_qtdselprod);
    for (const auto &g : d.ListaGrpProdutoFrota) {
      s << QStringLiteral(" G %1|%2|%3").arg(g.grp_combserv, g.desc_combserv, g.totprod);
      for (const auto &f : g.ListaProdutoFrota)
        s << QStringLiteral("  F %1|%2").arg(f.cod_produto, f.desc_produto);
    }
  }
  // Joined with newlines and no trailing one, to match kEsperado exactly.
  return s.join(QLatin1Char('\n'));
}

// Two cards. The credit card lacks all fleet members, so they read 0, empty, 0, 0. The fleet card
// has version 7, two groups and three selectable products: two fuels in one group and one service
// in the other.
const char *kEsperado = "P 01|CRÉDITO|C|1|0|0||0|0\n"
                        "P 10|FROTA|D|1|0|1|7|2|3\n"
                        " G 1|COMBUSTÍVEIS|2\n"
                        "  F 01|GASOLINA\n"
                        "  F 02|ETANOL\n"
                        " G 2|SERVIÇOS|1\n"
                        "  F 10|LAVAGEM";

// A SOAP 1.2 envelope opened up to Body, declaring the enc, xsi, xsd and ns1 prefixes the messages
// use; FIM closes Body and Envelope.
#define ENV12                                                                                      \
  "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "                           \
  "xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\" "                                         \
  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "                                       \
  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns1=\"urn:x\"><env:Body>"
#define FIM "</env:Body></env:Envelope>"
// The scalar header shared by the inline, untyped and SOAP 1.1 answers. The Ω in p_strresp is a
// character Windows-1252 cannot hold.
#define CABECA_RESPOSTA                                                                            \
  "<return>0</return><p_codresp>00</p_codresp><p_strresp>CARTÃO Ω</p_strresp>"                   \
  "<p_nsu_rede>000123</p_nsu_rede>"

// SOAP 1.2 multi-reference: enc:ref / enc:id, arrays and objects apart,
// independent elements in any order, the result named by rpc:result.
const char *kMultiRef12 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>" ENV12 "<ns1:ConsultaCartaoResponse>"
    "<rpc:result xmlns:rpc=\"http://www.w3.org/2003/05/soap-rpc\">ns1:resultado</rpc:result>"
    "<resultado xsi:type=\"xsd:int\">0</resultado><p_codresp>00</p_codresp><p_strresp>CARTÃO "
    "Ω</p_strresp>"
    "<p_nsu_rede>000123</p_nsu_rede><p_lista_dadoscartao "
    "enc:ref=\"a\"/></ns1:ConsultaCartaoResponse>"
    "<ns1:TRemListaProdutoFrota "
    "enc:id=\"f3\"><cod_produto>10</cod_produto><desc_produto>LAVAGEM</desc_produto>"
    "</ns1:TRemListaProdutoFrota>"
    "<ns1:ArrayOfListaDadosCartao enc:id=\"a\" enc:itemType=\"ns1:TRemListaDadosCartao\" "
    "enc:arraySize=\"2\">"
    "<item enc:ref=\"c1\"/><item enc:ref=\"c2\"/></ns1:ArrayOfListaDadosCartao>"
    "<ns1:TRemListaDadosCartao "
    "enc:id=\"c1\"><cod_rede>01</cod_rede><nome_produto>CRÉDITO</nome_produto>"
    "<tipo_oper>C</tipo_oper><ver_senha>1</ver_senha><ver_cvc>0</ver_cvc></"
    "ns1:TRemListaDadosCartao>"
    "<ns1:TRemListaDadosCartao "
    "enc:id=\"c2\"><cod_rede>10</cod_rede><nome_produto>FROTA</nome_produto>"
    "<tipo_oper>D</tipo_oper><ver_senha>1</ver_senha><ver_cvc>0</ver_cvc><frota_cartao>1</"
    "frota_cartao>"
    "<frota_versaotab>7</frota_versaotab><frota_qtdgrp>2</frota_qtdgrp><frota_qtdselprod>3</"
    "frota_qtdselprod>"
    "<ListaGrpProdutoFrota enc:ref=\"g\"/></ns1:TRemListaDadosCartao>"
    "<ns1:ArrayOfListaGrpProdutoFrota enc:id=\"g\"><item enc:ref=\"g1\"/><item enc:ref=\"g2\"/>"
    "</ns1:ArrayOfListaGrpProdutoFrota>"
    "<ns1:TRemListaGrpProdutoFrota enc:id=\"g1\"><grp_combserv>1</grp_combserv>"
    "<desc_combserv>COMBUSTÍVEIS</desc_combserv><totprod>2</totprod><ListaProdutoFrota "
    "enc:ref=\"pf1\"/>"
    "</ns1:TRemListaGrpProdutoFrota>"
    "<ns1:ArrayOfListaProdutoFrota enc:id=\"pf1\"><item enc:ref=\"f1\"/><item enc:ref=\"f2\"/>"
    "</ns1:ArrayOfListaProdutoFrota>"
    "<ns1:TRemListaGrpProdutoFrota enc:id=\"g2\"><grp_combserv>2</grp_combserv>"
    "<desc_combserv>SERVIÇOS</desc_combserv><totprod>1</totprod><ListaProdutoFrota "
    "enc:ref=\"pf2\"/>"
    "</ns1:TRemListaGrpProdutoFrota>"
    "<ns1:ArrayOfListaProdutoFrota enc:id=\"pf2\"><item "
    "enc:ref=\"f3\"/></ns1:ArrayOfListaProdutoFrota>"
    "<ns1:TRemListaProdutoFrota "
    "enc:id=\"f1\"><cod_produto>01</cod_produto><desc_produto>GASOLINA</desc_produto>"
    "</ns1:TRemListaProdutoFrota>"
    "<ns1:TRemListaProdutoFrota "
    "enc:id=\"f2\"><desc_produto>ETANOL</desc_produto><cod_produto>02</cod_produto>"
    "</ns1:TRemListaProdutoFrota>" FIM;

// SOAP 1.1 style: href="#id" / id, SOAP-ENC:Array with arrayType, a SOAP 1.1
// envelope, members in another order and elements nobody asked for.
const char *kMultiRef11 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:NS2=\"urn:y\"><SOAP-ENV:Body "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
    "<NS1:ConsultaCartaoResponse xmlns:NS1=\"urn:y\">"
    "<p_lista_dadoscartao href=\"#1\"/>" CABECA_RESPOSTA "<extra xsi:type=\"xsd:string\">x</extra>"
    "</NS1:ConsultaCartaoResponse>"
    "<NS2:ArrayOfListaDadosCartao id=\"1\" xsi:type=\"SOAP-ENC:Array\" "
    "SOAP-ENC:arrayType=\"NS2:TRemListaDadosCartao[2]\"><item href=\"#2\"/><item href=\"#3\"/>"
    "</NS2:ArrayOfListaDadosCartao>"
    "<NS2:TRemListaDadosCartao id=\"2\" xsi:type=\"NS2:TRemListaDadosCartao\">"
    "<ver_cvc xsi:type=\"xsd:string\">0</ver_cvc><cod_rede xsi:type=\"xsd:string\">01</cod_rede>"
    "<nome_produto xsi:type=\"xsd:string\">CRÉDITO</nome_produto><desconhecido>z</desconhecido>"
    "<tipo_oper xsi:type=\"xsd:string\">C</tipo_oper><ver_senha "
    "xsi:type=\"xsd:string\">1</ver_senha>"
    "</NS2:TRemListaDadosCartao>"
    "<NS2:TRemListaDadosCartao id=\"3\" xsi:type=\"NS2:TRemListaDadosCartao\">"
    "<ListaGrpProdutoFrota href=\"#4\"/><cod_rede>10</cod_rede><nome_produto>FROTA</nome_produto>"
    "<tipo_oper>D</tipo_oper><ver_senha>1</ver_senha><ver_cvc>0</ver_cvc>"
    "<frota_cartao xsi:type=\"xsd:int\">1</frota_cartao><frota_versaotab>7</frota_versaotab>"
    "<frota_qtdgrp xsi:type=\"xsd:int\">2</frota_qtdgrp><frota_qtdselprod "
    "xsi:type=\"xsd:int\">3</frota_qtdselprod>"
    "</NS2:TRemListaDadosCartao>"
    "<NS2:ArrayOfListaGrpProdutoFrota id=\"4\" xsi:type=\"SOAP-ENC:Array\" "
    "SOAP-ENC:arrayType=\"NS2:TRemListaGrpProdutoFrota[2]\"><item href=\"#5\"/><item href=\"#6\"/>"
    "</NS2:ArrayOfListaGrpProdutoFrota>"
    "<NS2:TRemListaGrpProdutoFrota "
    "id=\"5\"><grp_combserv>1</grp_combserv><desc_combserv>COMBUSTÍVEIS"
    "</desc_combserv><totprod>2</totprod><ListaProdutoFrota "
    "href=\"#7\"/></NS2:TRemListaGrpProdutoFrota>"
    "<NS2:TRemListaGrpProdutoFrota id=\"6\"><grp_combserv>2</grp_combserv><desc_combserv>SERVIÇOS"
    "</desc_combserv><totprod>1</totprod><ListaProdutoFrota "
    "href=\"#8\"/></NS2:TRemListaGrpProdutoFrota>"
    "<NS2:ArrayOfListaProdutoFrota id=\"7\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#9\"/><item "
    "href=\"#10\"/>"
    "</NS2:ArrayOfListaProdutoFrota>"
    "<NS2:ArrayOfListaProdutoFrota id=\"8\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#11\"/>"
    "</NS2:ArrayOfListaProdutoFrota>"
    "<NS2:TRemListaProdutoFrota "
    "id=\"9\"><cod_produto>01</cod_produto><desc_produto>GASOLINA</desc_produto>"
    "</NS2:TRemListaProdutoFrota>"
    "<NS2:TRemListaProdutoFrota "
    "id=\"10\"><cod_produto>02</cod_produto><desc_produto>ETANOL</desc_produto>"
    "</NS2:TRemListaProdutoFrota>"
    "<NS2:TRemListaProdutoFrota "
    "id=\"11\"><cod_produto>10</cod_produto><desc_produto>LAVAGEM</desc_produto>"
    "</NS2:TRemListaProdutoFrota></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Values in place, typed, arrays with itemType.
const char *kInline = ENV12
    "<ns1:ConsultaCartaoResponse>" CABECA_RESPOSTA
    "<p_lista_dadoscartao enc:itemType=\"ns1:TRemListaDadosCartao\" enc:arraySize=\"2\">"
    "<item xsi:type=\"ns1:TRemListaDadosCartao\"><cod_rede xsi:type=\"xsd:string\">01</cod_rede>"
    "<nome_produto xsi:type=\"xsd:string\">CRÉDITO</nome_produto><tipo_oper>C</tipo_oper>"
    "<ver_senha>1</ver_senha><ver_cvc>0</ver_cvc></item>"
    "<item "
    "xsi:type=\"ns1:TRemListaDadosCartao\"><cod_rede>10</cod_rede><nome_produto>FROTA</"
    "nome_produto>"
    "<tipo_oper>D</tipo_oper><ver_senha>1</ver_senha><ver_cvc>0</ver_cvc><frota_cartao>1</"
    "frota_cartao>"
    "<frota_versaotab>7</frota_versaotab><frota_qtdgrp>2</frota_qtdgrp><frota_qtdselprod>3</"
    "frota_qtdselprod>"
    "<ListaGrpProdutoFrota enc:itemType=\"ns1:TRemListaGrpProdutoFrota\" enc:arraySize=\"2\">"
    "<item><grp_combserv>1</grp_combserv><desc_combserv>COMBUSTÍVEIS</desc_combserv><totprod>2</"
    "totprod>"
    "<ListaProdutoFrota enc:itemType=\"ns1:TRemListaProdutoFrota\" enc:arraySize=\"2\">"
    "<item><cod_produto>01</cod_produto><desc_produto>GASOLINA</desc_produto></item>"
    "<item><cod_produto>02</cod_produto><desc_produto>ETANOL</desc_produto></item></"
    "ListaProdutoFrota></item>"
    "<item><grp_combserv>2</grp_combserv><desc_combserv>SERVIÇOS</desc_combserv><totprod>1</"
    "totprod>"
    "<ListaProdutoFrota><item><cod_produto>10</cod_produto><desc_produto>LAVAGEM</desc_produto></"
    "item>"
    "</ListaProdutoFrota></item></ListaGrpProdutoFrota></item></p_lista_dadoscartao>"
    "</ns1:ConsultaCartaoResponse>" FIM;

// No types at all; items named after their class.
const char *kSemTipo = ENV12
    "<ConsultaCartaoResponse>" CABECA_RESPOSTA "<p_lista_dadoscartao>"
    "<TRemListaDadosCartao><cod_rede>01</cod_rede><nome_produto>CRÉDITO</"
    "nome_produto><tipo_oper>C</tipo_oper>"
    "<ver_senha>1</ver_senha><ver_cvc>0</ver_cvc></TRemListaDadosCartao>"
    "<TRemListaDadosCartao><cod_rede>10</cod_rede><nome_produto>FROTA</nome_produto><tipo_oper>D</"
    "tipo_oper>"
    "<ver_senha>1</ver_senha><ver_cvc>0</ver_cvc><frota_cartao>1</frota_cartao><frota_versaotab>7"
    "</frota_versaotab><frota_qtdgrp>2</frota_qtdgrp><frota_qtdselprod>3</"
    "frota_qtdselprod><ListaGrpProdutoFrota>"
    "<TRemListaGrpProdutoFrota><grp_combserv>1</grp_combserv><desc_combserv>COMBUSTÍVEIS</"
    "desc_combserv>"
    "<totprod>2</totprod><ListaProdutoFrota><TRemListaProdutoFrota><cod_produto>01</"
    "cod_produto><desc_produto>"
    "GASOLINA</desc_produto></TRemListaProdutoFrota><TRemListaProdutoFrota><cod_produto>02</"
    "cod_produto>"
    "<desc_produto>ETANOL</desc_produto></TRemListaProdutoFrota></ListaProdutoFrota></"
    "TRemListaGrpProdutoFrota>"
    "<TRemListaGrpProdutoFrota><grp_combserv>2</grp_combserv><desc_combserv>SERVIÇOS</"
    "desc_combserv>"
    "<totprod>1</totprod><ListaProdutoFrota><TRemListaProdutoFrota><cod_produto>10</"
    "cod_produto><desc_produto>"
    "LAVAGEM</desc_produto></TRemListaProdutoFrota></ListaProdutoFrota></TRemListaGrpProdutoFrota>"
    "</ListaGrpProdutoFrota></TRemListaDadosCartao></p_lista_dadoscartao></"
    "ConsultaCartaoResponse>" FIM;

} // namespace

// Four encodings of one answer must read to the same values and to kEsperado line for line. In
// kMultiRef12 the result element is "resultado", which is found only through rpc:result, and
// product f2 lists its members in reverse order.
TEST(SoapRespostas, CadaFormaDaOsMesmosObjetos) {
  const struct {
    const char *nome;
    const char *xml;
  } formas[] = {{"multiref 1.2", kMultiRef12},
                {"multiref 1.1", kMultiRef11},
                {"inline", kInline},
                {"sem tipo", kSemTipo}};
  // Each form starts from fresh values, so nothing left by one form can make another pass.
  for (const auto &f : formas) {
    SCOPED_TRACE(f.nome);
    TParametrosHost p;
    int resultado = -99;
    QString erro;
    // ASSERT stops at the first form that fails to read and prints the reader's message.
    ASSERT_TRUE(
        SoapPagvia::LeResposta(QByteArray(f.xml), Op("ConsultaCartao"), resultado, p, &erro))
        << erro.toStdString();
    // Each form writes 0 as its result, replacing the -99 the variable starts with.
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(p.Valor("p_codresp"), "00");
    // Host texts are 8-bit on the terminal side: what Windows-1252 lacks becomes '?'.
    EXPECT_EQ(p.Valor("p_strresp"), QStringLiteral("CARTÃO ?"));
    // The network NSU keeps its leading zeros, because host values stay text.
    EXPECT_EQ(p.Valor("p_nsu_rede"), "000123");
    EXPECT_EQ(Descreve(p.p_lista_dadoscartao), QString::fromUtf8(kEsperado));
  }
}

// An empty element gives an empty value, and xsi:nil also empties a parameter that had a value. A
// parameter absent from the message keeps what the caller had.
TEST(SoapRespostas, MembrosAusentesFicamVaziosEParametrosAusentesMantemOValor) {
  const QByteArray xml = ENV12 "<ns1:ConsultaValoresFaturaResponse><return>0</return><p_codresp/>"
                               "<p_valortotal>1050</p_valortotal><p_tipo_fatura xsi:nil=\"true\"/>"
                               "</ns1:ConsultaValoresFaturaResponse>" FIM;
  TParametrosHost p;
  p.Define("p_strresp", "antes");
  p.Define("p_tipo_fatura", "antes");
  int r = -1;
  ASSERT_TRUE(SoapPagvia::LeResposta(xml, Op("ConsultaValoresFatura"), r, p));
  EXPECT_EQ(p.Valor("p_codresp"), "");
  EXPECT_EQ(p.Valor("p_valortotal"), "1050");
  EXPECT_EQ(p.Valor("p_strresp"), "antes");
  EXPECT_EQ(p.Valor("p_tipo_fatura"), "");

  // An operator without products and a product without text; an element the
  // operator does not have is ignored, even one pointing at nothing.
  const QByteArray abertura =
      ENV12 "<ns1:AberturaResponse><return>0</return><p_lista_operrecargacel>"
            "<item><codigo>01</codigo><regiao enc:ref=\"ausente\"/></item>"
            "<item><nitem>2</nitem><ListaProdOperCelular><item><valor>1500</valor></item>"
            "</ListaProdOperCelular></item></p_lista_operrecargacel>"
            "</ns1:AberturaResponse>" FIM;
  // Reading into the same p also covers list parameters. The regiao reference to an id that exists
  // nowhere does not fail the read, unlike the dangling reference in return among the failing
  // cases below.
  ASSERT_TRUE(SoapPagvia::LeResposta(abertura, Op("Abertura"), r, p));
  ASSERT_EQ(p.p_lista_operrecargacel.size(), 2);
  // The absent numeric member nitem reads 0, absent texts read empty, and an absent nested list
  // stays empty.
  EXPECT_EQ(p.p_lista_operrecargacel[0].nitem, 0);
  EXPECT_EQ(p.p_lista_operrecargacel[0].codigo, "01");
  EXPECT_TRUE(p.p_lista_operrecargacel[0].ListaProdOperCelular.isEmpty());
  ASSERT_EQ(p.p_lista_operrecargacel[1].ListaProdOperCelular.size(), 1);
  EXPECT_EQ(p.p_lista_operrecargacel[1].ListaProdOperCelular[0].valor, "1500");
  EXPECT_EQ(p.p_lista_operrecargacel[1].ListaProdOperCelular[0].codigo, "");
}

// Every case must fail with a message and leave resultado and every value as they were. The cases
// are faults of either SOAP version, a cut-off or empty body, HTML, another operation's answer, a
// missing or non-numeric result, a dangling or cyclic reference, and document type declarations
// with internal or external entities alike.
TEST(SoapRespostas, RespostasQueNaoSeLeemFalhamSemTocarNosValores) {
  const struct {
    const char *caso;
    QByteArray xml;
  } casos[] = {
      {"falha SOAP 1.2",
       ENV12 "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code>"
             "<env:Reason><env:Text>erro</env:Text></env:Reason></env:Fault>" FIM},
      {"falha SOAP 1.1",
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
       "<faultcode>s:Server</faultcode><faultstring>erro</faultstring></s:Fault></s:Body>"
       "</s:Envelope>"},
      {"truncada",
       QByteArray(ENV12 "<ns1:FechamentoResponse><return>0</return><p_codresp>00</p_co")},
      {"vazia", QByteArray()},
      {"não é SOAP", "<html><body>erro</body></html>"},
      {"outra operação",
       ENV12 "<ns1:AberturaResponse><return>0</return></ns1:AberturaResponse>" FIM},
      {"sem resultado",
       ENV12 "<ns1:FechamentoResponse><p_codresp>00</p_codresp></ns1:FechamentoResponse>" FIM},
      {"resultado não numérico",
       ENV12 "<ns1:FechamentoResponse><return>zero</return></ns1:FechamentoResponse>" FIM},
      {"referência sem elemento", ENV12 "<ns1:FechamentoResponse><return enc:ref=\"x\"/>"
                                        "</ns1:FechamentoResponse>" FIM},
      {"referências em ciclo",
       ENV12 "<ns1:FechamentoResponse><return enc:ref=\"a\"/></ns1:FechamentoResponse>"
             "<ns1:x enc:id=\"a\" enc:ref=\"b\"/><ns1:y enc:id=\"b\" enc:ref=\"a\"/>" FIM},
      {"entidade declarada", "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x \"00\">]>" ENV12
                             "<ns1:FechamentoResponse><return>0</return><p_codresp>&x;</p_codresp>"
                             "</ns1:FechamentoResponse>" FIM},
      {"entidade externa",
       "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" ENV12
       "<ns1:FechamentoResponse><return>0</return><p_strcupom>&x;</p_strcupom>"
       "</ns1:FechamentoResponse>" FIM},
  };
  // Each case starts from fresh values, so one case's outcome cannot hide another's.
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    // A message naming ConsultaCartao is read as that operation and the rest as Fechamento, which
    // makes the Abertura answer a wrong-operation case.
    const char *op = QByteArray(c.xml).contains("ConsultaCartao") ? "ConsultaCartao" : "Fechamento";
    TParametrosHost p;
    // The preset values and the 77 sentinel expose any partial write made before the failure.
    p.Define("p_codresp", "antes");
    p.Define("p_strcupom", "antes");
    int resultado = 77;
    QString erro;
    EXPECT_FALSE(SoapPagvia::LeResposta(c.xml, Op(op), resultado, p, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(resultado, 77);
    EXPECT_EQ(p.Valor("p_codresp"), "antes");
    EXPECT_EQ(p.Valor("p_strcupom"), "antes");
  }
}

// The simulated host and the link share the writer and reader; what one
// writes in any form the other reads back whole, deep lists included.
TEST(SoapRespostas, OQueSeEscreveSeLeEmTodasAsFormas) {
  // Texts with XML specials, quotes and accented letters Windows-1252 holds must come back
  // unchanged. The receipt's CR LF, leading spaces and '|' must survive too.
  TParametrosHost p;
  p.Define("p_codresp", "00");
  p.Define("p_strresp", "<&> \"aspas\" ação");
  p.Define("p_strcupom", "LINHA 1\r\n   LINHA 2|VIA 2");
  TRemListaOperRecargacel op;
  op.nitem = 1;
  op.codigo = "01";
  op.operadora = "AZUL";
  // Two slots are reserved and each add fills one. The third add finds none and returns false, so
  // the list keeps two products, as the read-back below checks.
  op.SetLengthListaProdOperCelular(2);
  EXPECT_TRUE(op.AdicionaProdOperCelular({"1015", "R$ 15", "1500"}));
  EXPECT_TRUE(op.AdicionaProdOperCelular({"1020", "R$ 20", "2000"}));
  EXPECT_FALSE(op.AdicionaProdOperCelular({"x", "x", "x"}));
  // The second operator is empty, so every form must also carry an operator without products.
  p.p_lista_operrecargacel = {op, TRemListaOperRecargacel{}};
  // All four writer forms are read back by the same reader the link uses.
  for (auto forma : {SoapPagvia::TFormaResposta::MultiRef, SoapPagvia::TFormaResposta::MultiRefHref,
                     SoapPagvia::TFormaResposta::Inline, SoapPagvia::TFormaResposta::SemTipo}) {
    // The trace shows the form's enum value, since the loop has no name for it.
    SCOPED_TRACE(static_cast<int>(forma));
    // Result 28 is written so that the value read back can be told apart from r's initial 0.
    const QByteArray xml = SoapPagvia::MontaResposta(Op("Abertura"), 28, p, forma);
    TParametrosHost q;
    int r = 0;
    QString erro;
    ASSERT_TRUE(SoapPagvia::LeResposta(xml, Op("Abertura"), r, q, &erro)) << erro.toStdString();
    EXPECT_EQ(r, 28);
    // Texts come back equal to what was written, so escaping and whitespace survive each form.
    EXPECT_EQ(q.Valor("p_strresp"), p.Valor("p_strresp"));
    EXPECT_EQ(q.Valor("p_strcupom"), p.Valor("p_strcupom"));
    ASSERT_EQ(q.p_lista_operrecargacel.size(), 2);
    EXPECT_EQ(q.p_lista_operrecargacel[0].operadora, "AZUL");
    ASSERT_EQ(q.p_lista_operrecargacel[0].ListaProdOperCelular.size(), 2);
    EXPECT_EQ(q.p_lista_operrecargacel[0].ListaProdOperCelular[1].valor, "2000");
    // The empty operator's product list stays empty rather than gaining a blank item.
    EXPECT_TRUE(q.p_lista_operrecargacel[1].ListaProdOperCelular.isEmpty());
  }
}

// The families of the interface, checked on members that differ from their
// family's plain shape.
TEST(TabelaOperacoes, ParametrosNaOrdemDaFamilia) {
  // Lists the operation's parameter names in table order, marking the in/out ones with '*', so a
  // whole family compares as one string.
  const auto nomes = [](const char *op) {
    QStringList l;
    for (const auto &p : Op(op).parametros)
      l << p.nome + (p.direcao == TDirecaoParam::EntradaSaida ? QStringLiteral("*") : QString());
    return l.join(QLatin1Char(' ')).toStdString();
  };
  // The four inputs most operations open with, and the four in/out values most of them close with.
  const std::string cabeca = "p_chave_acesso p_codestab p_senha_pagvia p_terminal ";
  const std::string fim = "p_codresp* p_strresp* p_nsu_rede* p_strcupom*";
  // EchoTest has neither: only establishment and terminal in, and two in/out answers.
  EXPECT_EQ(nomes("EchoTest"), "p_codestab p_terminal p_codresp* p_strresp*");
  // Abertura puts p_dados_mens between p_nsu_rede and p_strcupom and ends with the recharge
  // operator list.
  EXPECT_EQ(nomes("Abertura"),
            cabeca + "p_nsu p_datatr p_horatr p_codresp* p_strresp* p_nsu_rede* p_dados_mens* "
                     "p_strcupom* p_lista_operrecargacel*");
  // Queries end with their list parameter, and ConsultaPlanoCompraCartao has no receipt.
  EXPECT_EQ(
      nomes("ConsultaPlanoCompraCartao"),
      cabeca +
          "p_cartao p_valor p_nsu p_datatr p_horatr p_parcela p_tipoproc p_codresp* p_strresp* "
          "p_nsu_rede* p_lista_planocompra*");
  EXPECT_EQ(nomes("ConsultaDividasCpf"),
            cabeca + "p_cpf p_nsu p_datatr p_horatr p_codresp* p_strresp* p_nsu_rede* "
                     "p_strcupom* p_lista_dividas*");
  // The sales differ only in the inputs between p_trilha2 and the shared tail: document, vehicle
  // data, phone fields, CPF and due date.
  EXPECT_EQ(nomes("VendaParceladoAdm"),
            cabeca +
                "p_cartao p_codprod p_valor p_nsu p_datatr p_horatr p_trilha2 "
                "p_senha p_cvc p_parcela p_documento " +
                fim);
  EXPECT_EQ(nomes("VendaFrota"),
            cabeca +
                "p_cartao p_codprod p_valor p_nsu p_datatr p_horatr p_trilha2 p_senha "
                "p_cvc p_dadosveiculo " +
                fim);
  EXPECT_EQ(nomes("ResgateFidelidade"),
            cabeca +
                "p_cartao p_valor p_nsu p_datatr p_horatr p_trilha2 p_senha p_cvc "
                "p_documento " +
                fim);
  EXPECT_EQ(nomes("RecargaCelularCredito"),
            cabeca +
                "p_cartao p_valor p_nsu p_datatr p_horatr p_trilha2 p_senha "
                "p_cvc p_reccel_ddd p_reccel_celular p_reccel_codoper "
                "p_reccel_codprod " +
                fim);
  EXPECT_EQ(nomes("SolicitaRecargaPrePago"),
            cabeca +
                "p_cartao p_codprod p_valor p_nsu p_datatr p_horatr "
                "p_trilha2 p_cpf p_vencimento " +
                fim);
  EXPECT_EQ(nomes("PagamentoConta"),
            cabeca +
                "p_cartao p_valor p_nsu p_datatr p_horatr p_trilha2 p_senha "
                "p_documento " +
                fim);
  // Carnê payment, its cancellation and the undo of that cancellation take no p_cartao.
  EXPECT_EQ(nomes("PagamentoCarne"),
            cabeca + "p_valor p_nsu p_datatr p_horatr p_nro_carne p_documento " + fim);
  // Cancellations end their inputs with p_nsu_rederx, and undos of cancellations with p_nsu_rx.
  EXPECT_EQ(nomes("CancelaVendaCredito"),
            cabeca + "p_cartao p_nsu p_datatr p_horatr p_nsu_rederx " + fim);
  EXPECT_EQ(nomes("CancelaPagamentoCarne"), cabeca + "p_nsu p_datatr p_horatr p_nsu_rederx " + fim);
  EXPECT_EQ(nomes("DesfazCancelaCreditoPessoal"),
            cabeca + "p_cartao p_nsu p_datatr p_horatr p_nsu_rx " + fim);
  EXPECT_EQ(nomes("DesfazCancelaPagamentoCarne"),
            cabeca + "p_nsu p_datatr p_horatr p_nsu_rx " + fim);

  // Slot order: the twenty undos sit between the cancellations and the top-ups.
  const auto &ops = HostPagviaServ::Operacoes();
  // Slots 38 to 57 hold the twenty undos (57 - 38 + 1 = 20), between CancelaCreditoPessoal at 37
  // and RecargaCelularDebito at 58. Slot 64 is the last of the 65.
  ASSERT_EQ(ops.size(), 65);
  EXPECT_EQ(ops[0].nome, "EchoTest");
  EXPECT_EQ(ops[37].nome, "CancelaCreditoPessoal");
  EXPECT_EQ(ops[38].nome, "DesfazVendaFrota");
  EXPECT_EQ(ops[57].nome, "DesfazCancelaPagamentoCarne");
  EXPECT_EQ(ops[58].nome, "RecargaCelularDebito");
  EXPECT_EQ(ops[64].nome, "ConsultaVersaoUpgrade");
  // An unknown name gives null rather than some default operation.
  EXPECT_EQ(HostPagviaServ::BuscaOperacao("Inexistente"), nullptr);
}
