// The simulated host as the terminal meets it: over loopback HTTP through the
// link, with the demo scenario.
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QXmlStreamReader>

#include "AjudaHost.h"
#include "DemoConfiguracao.h"
#include "PastaTemp.h"
#include "data/Configuracao.h"
#include "data/TDataSet.h"

using namespace AjudaHost;

namespace {

// Pads the number to six decimal digits with leading zeros, so 7 becomes "000007", the form the
// host expects for a terminal NSU.
QString Nsu(int n) {
  return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Deciphers a hex string, by default under the card key the host uses for card fields, and fails
// the current test if the call does not return 0. The plain bytes are read back as Latin-1.
QString Decifra(const QString &hex, const QByteArray &chave = ChavesHost::kChaveCartaoPadrao) {
  TCriptodes des;
  QByteArray claro;
  EXPECT_EQ(des.decripto_texto(chave, hex.toLatin1(), claro), 0);
  return QString::fromLatin1(claro);
}

// Each test gets a fresh host loaded with the demo scenario and listening on loopback, and a link
// that reaches it through a configuration source instead of a file.
class HostSimulado : public ::testing::Test {
protected:
  THostSimulado host;
  // Built with an empty path, so it has no folder to read its settings from; SetUp gives it a
  // configuration source instead.
  TLigacaoHost ligacao{QString()};
  int nsu = 0;

  void SetUp() override {
    // An ASSERT here stops the test before any call is made, so no case runs against a host with
    // no scenario.
    ASSERT_TRUE(host.CarregaCenario(CenarioDemo()));
    // A zero from Inicia fails the setup.
    ASSERT_NE(host.Inicia(), 0);
    // The lambda reads host.Porta() each time the link asks, so it follows whatever port the host
    // got when it started.
    ligacao.DefineFonteConfiguracao([this] {
      return TConfigLigacao{"127.0.0.1", "", QString::number(host.Porta()), "IHostPagviaServ", "3"};
    });
  }
  int Chama(const QString &op, TParametrosHost &p) { return ligacao.ChamaHost(op, p); }
  // The counter is incremented before formatting, so the first frame of a test carries NSU
  // "000001" and each later frame carries a new one.
  TParametrosHost Quadro() { return AjudaHost::Quadro(Nsu(++nsu)); }
  // Asks for the debit balance and cuts it out of the receipt. For example, "...SALDO DISPONIVEL
  // R$ 5000,00@..." gives "5000,00". A receipt without that text gives an empty string.
  QString Saldo(const QString &cartao, const QString &pin) {
    TParametrosHost p = Quadro();
    p.Define("p_cartao", cartao);
    p.Define("p_codprod", "02");
    p.Define("p_senha", SenhaTransporte(pin));
    EXPECT_EQ(Chama("ConsultaSaldoDebito", p), 0);
    return p.Valor("p_strcupom").section("SALDO DISPONIVEL R$ ", 1).section("@", 0, 0);
  }
};

} // namespace

// The host's checks on a sale: access key, store, card, product, PIN, CVC,
// balance, and the refusal chosen by the amount's cents.
TEST_F(HostSimulado, VerificaChaveCartaoSenhaCvcESaldo) {
  // The host's own transport form of the card, which must be 48 characters long. The "forma de
  // transporte" case sends it in place of the plain number.
  const QString transporte = host.Regras().CartaoTransporte("6035740000000011");
  ASSERT_EQ(transporte.size(), 48);
  // Each case is one sale that differs from the default in a few fields. esperado is both the
  // call's return value and the p_codresp the host sends back. altera runs last, so it can
  // overwrite what Quadro filled, such as p_horatr or p_senha_pagvia.
  const struct {
    const char *caso, *op, *cartao, *codprod, *valor, *pin, *cvc;
    int esperado;
    std::function<void(TParametrosHost &)> altera;
  } casos[] = {
      {"débito com senha", "VendaDebito", "6035740000000011", "02", "1000", "1234", "", 0, {}},
      {"forma de transporte", "VendaVista", "", "01", "1000", "1234", "", 0,
       [&](TParametrosHost &p) { p.Define("p_cartao", transporte); }},
      {"token do CPF", "VendaDebito", "TK0000000000000011", "02", "1000", "1234", "", 0, {}},
      {"senha errada", "VendaDebito", "6035740000000011", "02", "1000", "4321", "", 55, {}},
      {"sem senha", "VendaDebito", "6035740000000011", "02", "1000", "", "", 55, {}},
      {"CVC certo", "VendaVista", "6035740000000029", "01", "1000", "", "456", 0, {}},
      {"CVC errado", "VendaVista", "6035740000000029", "01", "1000", "", "000", 63, {}},
      {"produto que o cartão não tem",
       "VendaDebito",
       "6035740000000011",
       "77",
       "1000",
       "1234",
       "",
       12,
       {}},
      {"cartão bloqueado", "VendaDebito", "6035740000000045", "02", "1000", "1111", "", 62, {}},
      {"cartão desconhecido", "VendaDebito", "6035749999999999", "02", "1000", "1234", "", 14, {}},
      {"saldo insuficiente", "VendaDebito", "6035740000000060", "02", "5000", "3333", "", 51, {}},
      {"valor zero", "VendaDebito", "6035740000000011", "02", "0", "1234", "", 13, {}},
      {"recusa pelos centavos", "VendaDebito", "6035740000000011", "02", "1051", "1234", "", 5, {}},
      {"chave de acesso errada", "VendaDebito", "6035740000000011", "02", "1000", "1234", "", 7,
       [](TParametrosHost &p) { p.Define("p_horatr", "140710"); }},
      {"senha do terminal errada", "VendaDebito", "6035740000000011", "02", "1000", "1234", "", 3,
       [](TParametrosHost &p) { p.Define("p_senha_pagvia", "9999"); }},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    TParametrosHost p = Quadro();
    p.Define("p_cartao", c.cartao);
    p.Define("p_codprod", c.codprod);
    p.Define("p_valor", c.valor);
    // An empty PIN sends an empty p_senha rather than the transport form of an empty string, which
    // is what the "sem senha" case needs.
    p.Define("p_senha", QString(c.pin).isEmpty() ? QString() : SenhaTransporte(c.pin));
    p.Define("p_cvc", c.cvc);
    if (c.altera)
      c.altera(p);
    // On a mismatch the host's response text is printed, to tell which check refused the sale.
    EXPECT_EQ(Chama(c.op, p), c.esperado) << p.Valor("p_strresp").toStdString();
    EXPECT_EQ(p.Valor("p_codresp").toInt(), c.esperado);
    // Only approved sales are checked for a host NSU and a receipt.
    if (c.esperado == 0) {
      EXPECT_FALSE(p.Valor("p_nsu_rede").isEmpty());
      // The two copies of the receipt, the card masked in both.
      EXPECT_EQ(p.Valor("p_strcupom").count('|'), 1);
      EXPECT_EQ(p.Valor("p_strcupom").count("XXXXXXXX"), 2);
    }
  }
  // After all fifteen calls, refusals included, the link's g_tentativas is still 1.
  EXPECT_EQ(ligacao.g_tentativas, 1);
}

// Lists in every answer form, nested fleet groups included.
TEST_F(HostSimulado, ListasEmTodasAsFormas) {
  // The same queries are run under each answer form, and the lists must decode the same way each
  // time.
  for (const char *forma : {"multiref", "href", "inline", "semtipo"}) {
    SCOPED_TRACE(forma);
    host.DefineForma(forma);

    TParametrosHost p = Quadro();
    p.Define("p_cartao", host.Regras().CartaoTransporte("6035740000000037"));
    ASSERT_EQ(Chama("ConsultaCartao", p), 0);
    // The demo card ending in 0037 yields one fleet entry holding two groups. The second group
    // holds two products.
    ASSERT_EQ(p.p_lista_dadoscartao.size(), 1);
    const TRemListaDadosCartao &frota = p.p_lista_dadoscartao[0];
    EXPECT_EQ(frota.frota_cartao, 1);
    EXPECT_EQ(frota.frota_qtdgrp, 2);
    EXPECT_EQ(frota.frota_qtdselprod, 3);
    ASSERT_EQ(frota.ListaGrpProdutoFrota.size(), 2);
    EXPECT_EQ(frota.ListaGrpProdutoFrota[1].desc_combserv, "SERVIÇOS");
    EXPECT_EQ(frota.ListaGrpProdutoFrota[0].totprod, "3");
    ASSERT_EQ(frota.ListaGrpProdutoFrota[1].ListaProdutoFrota.size(), 2);
    EXPECT_EQ(frota.ListaGrpProdutoFrota[1].ListaProdutoFrota[0].desc_produto, "TROCA DE ÓLEO");

    // Reassigning a fresh frame drops the previous answer's lists and takes a new NSU.
    p = Quadro();
    p.Define("p_cpf", "12345678909");
    ASSERT_EQ(Chama("ConsultaCpf", p), 0);
    ASSERT_EQ(p.p_lista_dadoscpf.size(), 3);
    // Cards in the CPF list come back enciphered, so they are compared after Decifra.
    EXPECT_EQ(Decifra(p.p_lista_dadoscpf[0].cartao), "6035740000000011");
    EXPECT_EQ(p.p_lista_dadoscpf[1].tipo_oper, "D");
    EXPECT_EQ(p.p_lista_dadoscpf[2].token, "TK0000000000000029");
    EXPECT_EQ(p.p_lista_dadoscpf[2].ver_cvc, "1");

    p = Quadro();
    ASSERT_EQ(Chama("Abertura", p), 0);
    ASSERT_EQ(p.p_lista_operrecargacel.size(), 2);
    EXPECT_EQ(p.p_lista_operrecargacel[1].nitem, 2);
    EXPECT_EQ(p.p_lista_operrecargacel[1].codigo, "02");
    ASSERT_EQ(p.p_lista_operrecargacel[0].ListaProdOperCelular.size(), 3);
    EXPECT_EQ(p.p_lista_operrecargacel[0].ListaProdOperCelular[2].valor, "5000");
    EXPECT_FALSE(p.Valor("p_dados_mens").isEmpty());

    p = Quadro();
    p.Define("p_cpf", "12345678909");
    ASSERT_EQ(Chama("ConsultaDividasCpf", p), 0);
    ASSERT_EQ(p.p_lista_dividas.size(), 2);
    EXPECT_EQ(p.p_lista_dividas[1].total, "11500");
    EXPECT_TRUE(p.Valor("p_strcupom").contains("2 DIVIDA(S)"));

    p = Quadro();
    p.Define("p_cartao", "6035740000000011");
    ASSERT_EQ(Chama("ConsultaPlanoCompraCartao", p), 0);
    ASSERT_EQ(p.p_lista_planocompra.size(), 3);
    EXPECT_EQ(p.p_lista_planocompra[2].id_plano_compra, "103");
  }
}

// Cancellations find the sale by the host's NSU, undos by the terminal's;
// both give the money back, and undoing a cancellation takes it again.
TEST_F(HostSimulado, CancelamentoEDesfazimentoMexemNoSaldo) {
  // The demo card starts at 5000,00. A sale of "1000" cents takes 10,00 off it, leaving 4990,00.
  EXPECT_EQ(Saldo("6035740000000011", "1234"), "5000,00");
  TParametrosHost venda = VendaDebito(Nsu(++nsu), "1000");
  ASSERT_EQ(Chama("VendaDebito", venda), 0);
  const QString nsurede = venda.Valor("p_nsu_rede");
  EXPECT_EQ(Saldo("6035740000000011", "1234"), "4990,00");

  // Returns the result of the cancellation together with its own terminal NSU. The undo further
  // down needs that NSU to find the cancellation.
  const auto cancela = [&](const QString &ref) {
    TParametrosHost p = Quadro();
    p.Define("p_cartao", "6035740000000011");
    p.Define("p_nsu_rederx", ref);
    return std::make_pair(Chama("CancelaVenda", p), p.Valor("p_nsu"));
  };
  const auto [r1, nsucancela] = cancela(nsurede);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(Saldo("6035740000000011", "1234"), "5000,00");
  // A second cancellation of the same host NSU returns 26, and an unknown host NSU returns 25.
  EXPECT_EQ(cancela(nsurede).first, 26) << "já cancelada";
  EXPECT_EQ(cancela("999999999").first, 25) << "não encontrada";

  TParametrosHost desfaz = Quadro();
  desfaz.Define("p_cartao", "6035740000000011");
  // The undo names the cancellation by the NSU the terminal sent it under. Undoing it takes the
  // 10,00 again, so the balance goes back to 4990,00.
  desfaz.Define("p_nsu_rx", nsucancela);
  EXPECT_EQ(Chama("DesfazCancelaVenda", desfaz), 0);
  EXPECT_EQ(Saldo("6035740000000011", "1234"), "4990,00");

  desfaz = Quadro();
  desfaz.Define("p_cartao", "6035740000000011");
  // The sale is live again after its cancellation was undone. Undoing the sale by its terminal NSU
  // returns the 10,00, bringing the balance to 5000,00.
  desfaz.Define("p_nsu_rx", venda.Valor("p_nsu"));
  EXPECT_EQ(Chama("DesfazVendaDebito", desfaz), 0);
  EXPECT_EQ(Saldo("6035740000000011", "1234"), "5000,00");

  // An undo of a request the host never completed has nothing to reverse.
  desfaz = Quadro();
  desfaz.Define("p_cartao", "6035740000000011");
  desfaz.Define("p_nsu_rx", "424242");
  EXPECT_EQ(Chama("DesfazVendaDebito", desfaz), 0);
}

// The version answer carries the PIN working key in card transport form; the
// host then takes PINs enciphered under it.
TEST_F(HostSimulado, VersaoChaveDeTrabalhoERecebiveis) {
  QJsonObject cenario = CenarioDemo();
  QJsonObject versao = cenario["versao"].toObject();
  versao["chave_trabalho"] = "K7Q2M9R4";
  versao["versao_host"] = "1.2.0";
  versao["porta"] = "8443";
  cenario["versao"] = versao;
  // The changed scenario is loaded into the host that is already running, with no restart. The
  // next calls see the new key, version and port.
  ASSERT_TRUE(host.CarregaCenario(cenario));

  TParametrosHost p = Quadro();
  ASSERT_EQ(Chama("ConsultaVersaoUpgrade", p), 0);
  // The version answer is a '#'-separated line of seven fields. Index 2 holds the host version,
  // index 3 the working key in card transport form, and index 6 the port.
  const QStringList campos = p.Valor("p_strcupom").split('#');
  ASSERT_EQ(campos.size(), 7);
  EXPECT_EQ(campos[2], "1.2.0");
  EXPECT_EQ(Decifra(campos[3]), "K7Q2M9R4");
  EXPECT_EQ(campos[6], "8443");

  TParametrosHost venda = VendaDebito(Nsu(++nsu));
  TCriptodes des;
  // The PIN is enciphered under the working key just delivered rather than with SenhaTransporte.
  // The sale is approved only if the host checks PINs under that key.
  venda.Define("p_senha", QString::fromLatin1(des.cripto_senhahex("1234", "K7Q2M9R4")));
  EXPECT_EQ(Chama("VendaDebito", venda), 0);

  p = Quadro();
  ASSERT_EQ(Chama("ConsultarAntecipacao", p), 0);
  EXPECT_EQ(p.Valor("p_datadisp"), "15032024");
  EXPECT_EQ(p.Valor("p_valordisp"), "125000");
  p = Quadro();
  ASSERT_EQ(Chama("EfetuarAntecipacao", p), 0);
  EXPECT_EQ(p.Valor("p_id_atecipacao"), "1");
}

// Every request goes to the log as one JSON line; secrets never do.
TEST_F(HostSimulado, RegistroNaoGuardaSegredos) {
  PastaTemp pasta;
  host.DefineArquivoRegistro(pasta.Arquivo("requisicoes.jsonl"));
  TParametrosHost venda = VendaDebito(Nsu(++nsu));
  // A track and a CVC are added so the log has more secrets to mask than the default sale carries.
  venda.Define("p_trilha2", "6035740000000011=2812");
  venda.Define("p_cvc", "987");
  ASSERT_EQ(Chama("VendaDebito", venda), 0);
  // A bare frame without Quadro, holding only the store and the terminal.
  TParametrosHost eco;
  eco.Define("p_codestab", "000100");
  eco.Define("p_terminal", "00000001");
  ASSERT_EQ(Chama("EchoTest", eco), 0);

  const QByteArray texto = pasta.Le("requisicoes.jsonl");
  // trimmed drops the final newline, so two logged requests split into exactly two lines.
  const QList<QByteArray> linhas = texto.trimmed().split('\n');
  ASSERT_EQ(linhas.size(), 2);
  const QJsonObject primeira = QJsonDocument::fromJson(linhas[0]).object();
  EXPECT_EQ(primeira["operacao"].toString(), "VendaDebito");
  EXPECT_EQ(primeira["resultado"].toInt(), 0);
  QStringList nomes;
  // parametros is a list of [name, value] pairs. The four secret names must be logged with the
  // value "***".
  for (const QJsonValue &v : primeira["parametros"].toArray()) {
    nomes << v.toArray()[0].toString();
    if (nomes.last() == "p_senha_pagvia" || nomes.last() == "p_senha" || nomes.last() == "p_cvc" ||
        nomes.last() == "p_trilha2")
      EXPECT_EQ(v.toArray()[1].toString(), "***") << nomes.last().toStdString();
  }
  // The pairs run in the operation's parameter order, from p_chave_acesso up to the answer's
  // p_strcupom, matching the order the service description gives.
  EXPECT_EQ(nomes.first(), "p_chave_acesso");
  EXPECT_EQ(nomes.last(), "p_strcupom");
  // Besides the masked values, the raw text must not hold the enciphered PIN, the track's tail or
  // a quoted plain PIN anywhere.
  EXPECT_FALSE(texto.contains(venda.Valor("p_senha").toLatin1()));
  EXPECT_FALSE(texto.contains("=2812"));
  EXPECT_FALSE(texto.contains("\"1234\""));
  EXPECT_EQ(QJsonDocument::fromJson(linhas[1]).object()["operacao"].toString(), "EchoTest");
}

// The service description names every operation with its parameter order,
// and the service address it was asked from.
TEST_F(HostSimulado, DescricaoDoServico) {
  QNetworkAccessManager rede;
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(host.Porta());
  // Performs a blocking GET by running a local event loop until the reply finishes. deleteLater
  // only takes effect once control returns to an event loop, so readAll after it still reads the
  // body.
  const auto busca = [&](const QString &caminho, int *status) {
    QNetworkReply *r = rede.get(QNetworkRequest(QUrl(base + caminho)));
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
    *status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r->deleteLater();
    return r->readAll();
  };
  int status = 0;
  const QByteArray wsdl = busca("/wsdl/IHostPagviaServ", &status);
  EXPECT_EQ(status, 200);
  QXmlStreamReader r(wsdl);
  QStringList operacoes;
  QString ordemVenda, endereco, servico, porta, tipo;
  QStringList tipos, membrosAntecipacao;
  // Operation elements also appear outside portType, under the binding. The flag limits the count
  // to those inside portType, so each operation is counted once.
  bool noPortType = false;
  while (!r.atEnd()) {
    r.readNext();
    // tipo keeps the latest complexType name, so element names are collected only while inside
    // TRemListaAntecipacao.
    if (r.isStartElement() && r.name() == QLatin1String("complexType")) {
      tipo = r.attributes().value("name").toString();
      tipos << tipo;
    } else if (r.isStartElement() && r.name() == QLatin1String("element") &&
               tipo == "TRemListaAntecipacao")
      membrosAntecipacao << r.attributes().value("name").toString();
    else if (r.isStartElement() && r.name() == QLatin1String("portType"))
      noPortType = true;
    else if (r.isEndElement() && r.name() == QLatin1String("portType"))
      noPortType = false;
    else if (r.isStartElement() && noPortType && r.name() == QLatin1String("operation")) {
      operacoes << r.attributes().value("name").toString();
      if (operacoes.last() == "VendaDebito")
        ordemVenda = r.attributes().value("parameterOrder").toString();
    } else if (r.isStartElement() && r.name() == QLatin1String("service"))
      servico = r.attributes().value("name").toString();
    else if (r.isStartElement() && r.name() == QLatin1String("port"))
      porta = r.attributes().value("name").toString();
    else if (r.isStartElement() && r.name() == QLatin1String("address"))
      endereco = r.attributes().value("location").toString();
  }
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  // Every data class with its array, the anticipation line included though
  // no operation returns it.
  for (const char *c : {"DadosCartao", "GrpProdutoFrota", "ProdutoFrota", "DadosCpf", "PlanoCompra",
                        "Dividas", "OperRecargacel", "ProdOperCelular", "Antecipacao"}) {
    EXPECT_TRUE(tipos.contains(QStringLiteral("TRemLista") + c)) << c;
    EXPECT_TRUE(tipos.contains(QStringLiteral("ArrayOfLista") + c)) << c;
  }
  EXPECT_EQ(membrosAntecipacao.join(' '),
            "credenciado cnpj data_pagamento valor_contapagar valor_pagamento valor_desconto "
            "taxa_diaria taxa_mensal qtde_dias taxa_mensal_media");
  // The operations must match the server's table one for one and in the same order, not just as a
  // set.
  ASSERT_EQ(operacoes.size(), HostPagviaServ::Operacoes().size());
  for (int i = 0; i < operacoes.size(); ++i)
    EXPECT_EQ(operacoes[i], HostPagviaServ::Operacoes()[i].nome);
  EXPECT_TRUE(ordemVenda.startsWith(
      "p_chave_acesso p_codestab p_senha_pagvia p_terminal p_cartao p_codprod"));
  EXPECT_TRUE(ordemVenda.endsWith("p_documento p_codresp p_strresp p_nsu_rede p_strcupom"));
  EXPECT_EQ(servico, "IHostPagviaServservice");
  EXPECT_EQ(porta, "IHostPagviaServPort");
  EXPECT_EQ(endereco, base + "/soap/IHostPagviaServ");

  // Only the service's own SOAP path is served; any other path returns 404.
  busca("/soap/Outro", &status);
  EXPECT_EQ(status, 404);
}

// The demo terminal's configuration points at the host and carries the
// scenario's store, terminal and password; the link reaches the host with it.
TEST_F(HostSimulado, ConfiguracaoDeDemonstracao) {
  PastaTemp pasta;
  ASSERT_TRUE(DemoConfiguracao::Escreve(pasta.Caminho(), "127.0.0.1", host.Porta(), CenarioDemo()));
  // The second write returns false and leaves the first file as it was, which is why the IP read
  // back below is still 127.0.0.1.
  EXPECT_FALSE(DemoConfiguracao::Escreve(pasta.Caminho(), "10.9.9.9", 1, CenarioDemo()))
      << "existing file kept";

  TDataSet cfg;
  ASSERT_TRUE(Configuracao::Carrega(pasta.Caminho(), cfg));
  EXPECT_EQ(cfg.FieldByName("IP").AsString(), "127.0.0.1");
  EXPECT_NE(cfg.FieldByName("SENHA").AsString(), "1234") << "password kept enciphered";
  // The password is stored enciphered and must be deciphered before it goes into p_senha_pagvia.
  Configuracao::DecriptoSenhaOp(pasta.Caminho(), cfg);
  TParametrosHost p = AjudaHost::Quadro(Nsu(1), cfg.FieldByName("TERMINAL").AsString());
  p.Define("p_codestab", cfg.FieldByName("CODIGO_LOJA").AsString());
  p.Define("p_senha_pagvia", cfg.FieldByName("SENHA").AsString());

  // Built with a folder, this link reads its address and port from the file just written, not from
  // a lambda.
  TLigacaoHost doArquivo(pasta.Caminho());
  EXPECT_EQ(doArquivo.ChamaHost("Abertura", p), 0) << p.Valor("p_strresp").toStdString();
}

// The program: listens where it is told and says where.
TEST(HostSimuladoPrograma, AtendeComoProcesso) {
  QProcess hostsim;
  // Port 0 lets the program take any free port. It reports the port on its first output line.
  hostsim.start(PastaBuild() + "/tools/hostsim/hostsim",
                {"--porta", "0", "--cenario", PastaFontes() + "/tools/hostsim/cenario-demo.json"});
  ASSERT_TRUE(hostsim.waitForStarted(5000));
  ASSERT_TRUE(hostsim.waitForReadyRead(5000));
  const QString linha = QString::fromUtf8(hostsim.readLine()).trimmed();
  // Takes the text after the last ':'; for example, a line ending in ":50123" gives 50123. A line
  // with no number gives 0, which the assertion below rejects.
  const quint16 porta = linha.section(':', -1).toUShort();
  ASSERT_NE(porta, 0) << linha.toStdString();

  TLigacaoHost ligacao{QString()};
  ligacao.DefineFonteConfiguracao([&] {
    return TConfigLigacao{"127.0.0.1", "", QString::number(porta), "IHostPagviaServ", "3"};
  });
  TParametrosHost p = VendaDebito("000001");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 0);
  // The process is stopped even when the call failed, with up to five seconds allowed for it to
  // exit.
  hostsim.terminate();
  hostsim.waitForFinished(5000);
}
