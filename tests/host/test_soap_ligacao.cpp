// The link over real HTTP on loopback against the simulated host: addresses,
// time-outs, the contingency attempt after every kind of failure, the wire
// order of every operation, HTTPS with verification and a client certificate.
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

#include <limits>

#include "AjudaHost.h"
#include "PastaTemp.h"
#include "crypto/TChaves.h"
#include "data/Configuracao.h"
#include "data/TDataSet.h"

using namespace AjudaHost;

TEST(EnderecoHost, MontaEnderecosDaConfiguracao) {
  const struct {
    const char *ip1, *ip2;
    int escolha;
    const char *ip, *url;
  } casos[] = {
      {"10.0.0.5", "", 1, "10.0.0.5", "http://10.0.0.5:8080/soap/IHostPagviaServ"},
      {"10.0.0.5", "10.0.0.6", 2, "10.0.0.6", "http://10.0.0.5:8080/soap/IHostPagviaServ"},
      {"10.0.0.5", "", 2, "10.0.0.5", "http://10.0.0.5:8080/soap/IHostPagviaServ"}, // no IP2: IP
      {"", "10.0.0.6", 1, "10.0.0.6", "http://10.0.0.6:8080/soap/IHostPagviaServ"}, // no IP: IP2
      {"HTTPS://autorizador.exemplo", "", 1, "HTTPS://autorizador.exemplo",
       "HTTPS://autorizador.exemplo:8080/soap/IHostPagviaServ"},
      {"Http://10.0.0.5", "", 1, "Http://10.0.0.5", "Http://10.0.0.5:8080/soap/IHostPagviaServ"},
      {"https://h", "", 1, "https://h", "https://h:8080/soap/IHostPagviaServ"},
      {"ftp.exemplo", "", 1, "ftp.exemplo", "http://ftp.exemplo:8080/soap/IHostPagviaServ"},
      // an address without a scheme takes the main address's, so the
      // contingency never drops the main address's TLS
      {"HTTPS://10.0.0.5", "10.0.0.6", 2, "10.0.0.6", "https://10.0.0.5:8080/soap/IHostPagviaServ"},
      {"http://10.0.0.5", "10.0.0.6", 2, "10.0.0.6", "http://10.0.0.5:8080/soap/IHostPagviaServ"},
      {"10.0.0.5", "https://10.0.0.6", 2, "https://10.0.0.6",
       "https://10.0.0.5:8080/soap/IHostPagviaServ"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.ip1) + " / " + c.ip2);
    // Port 8080, service IHostPagviaServ and a 5 s time-out are the same for every row; only the
    // addresses and the choice vary.
    const TConfigLigacao cfg{c.ip1, c.ip2, "8080", "IHostPagviaServ", "5"};
    const TEnderecoHost e = TLigacaoHost::MontaEndereco(cfg, c.escolha);
    EXPECT_EQ(e.g_ip, c.ip);
    QString url = QString::fromLatin1(c.url);
    if (c.escolha == 2 && QString(c.ip2) != "")
      url.replace("10.0.0.5", "10.0.0.6");
    EXPECT_EQ(e.g_defURL, url);
    // The WSDL address is the endpoint with /soap/ changed to /wsdl/, and the service and port
    // names are the configured name plus fixed suffixes.
    EXPECT_EQ(e.g_defWSDL, QString(url).replace("/soap/", "/wsdl/"));
    EXPECT_EQ(e.g_defSvc, "IHostPagviaServservice");
    EXPECT_EQ(e.g_defPrt, "IHostPagviaServPort");
  }
}

// Only a positive whole number of seconds counts, surrounding spaces allowed; empty, non-numeric,
// fractional, zero and negative texts all fall back to 50,000 ms.
TEST(EnderecoHost, TimeoutEmSegundos) {
  const struct {
    const char *texto;
    int ms;
  } casos[] = {{"5", 5000},
               {"abc", 50000},
               {"", 50000},
               {" 12 ", 12000},
               {"1.5", 50000},
               {"0", 50000},
               {"-3", 50000},
               // more seconds than the milliseconds can hold: the longest wait
               {"3000000", std::numeric_limits<int>::max() / 1000 * 1000}};
  // The last row clamps: 3,000,000 s would be 3,000,000,000 ms, past int's 2,147,483,647, so the
  // result is the largest whole second that fits, 2,147,483,000 ms.
  for (const auto &c : casos)
    EXPECT_EQ(TLigacaoHost::TimeoutMs(c.texto), c.ms) << c.texto;
}

class LigacaoHost : public ::testing::Test {
protected:
  TParHosts hosts;
  // Built with an empty folder, so its configuration comes only from the source set in SetUp.
  TLigacaoHost ligacao{QString()};
  TConfigLigacao cfg;

  void SetUp() override {
    // Port 0 means the hosts could not listen, and every test here needs them.
    ASSERT_NE(hosts.porta, 0);
    cfg = hosts.Config("127.0.0.1", "127.0.0.2");
    // The source returns cfg at each call, so a test changes address, time-out or contingency by
    // editing cfg before ChamaHost.
    ligacao.DefineFonteConfiguracao([this] { return cfg; });
  }
};

// Every operation reaches the host with its parameters in the order of its
// family, and its answer comes back into the call's values.
TEST_F(LigacaoHost, TodasAsOperacoesVaoEVoltamNaOrdemDaFamilia) {
  int n = 0;
  for (const TOperacaoHost &op : HostPagviaServ::Operacoes()) {
    SCOPED_TRACE(op.nome.toStdString());
    // Each operation gets its own NSU, ++n padded to six digits, so the seventh is "000007".
    TParametrosHost p = Quadro(QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0')));
    // Parameters the frame lacks are filled so that every input sent is known: inputs get "v" plus
    // the name after "p_" (p_cartao becomes "vcartao"), and outputs stay empty.
    for (const TParamHost &par : op.parametros)
      if (!p.valores.contains(par.nome))
        p.Define(par.nome,
                 par.direcao == TDirecaoParam::Entrada ? "v" + par.nome.mid(2) : QString());
    const int r = ligacao.ChamaHost(op.nome, p);
    // One attempt means the main host answered and no contingency was tried; on failure the errors
    // of each attempt are printed.
    ASSERT_EQ(ligacao.g_tentativas, 1) << ligacao.g_errostentativas.join(";").toStdString();
    ASSERT_FALSE(hosts.principal.Requisicoes().isEmpty());
    const TRequisicaoHost &req = hosts.principal.Requisicoes().last();
    EXPECT_EQ(req.operacao, op.nome);
    // The return value must be the result the host chose for this request.
    EXPECT_EQ(r, req.resultado);
    EXPECT_FALSE(p.Valor("p_codresp").isEmpty());
    // The wire carries every declared parameter, not only the inputs, by name and in declared
    // order.
    ASSERT_EQ(req.parametros.size(), op.parametros.size());
    for (int i = 0; i < op.parametros.size(); ++i) {
      const QString &nome = op.parametros[i].nome;
      EXPECT_EQ(req.parametros[i].first, nome);
      // Values the host records as "***" are not compared. Other inputs the frame fills are
      // checked against a fresh frame, except p_nsu and p_chave_acesso, which are checked against
      // p's own values.
      if (op.parametros[i].direcao == TDirecaoParam::Entrada && req.parametros[i].second != "***")
        EXPECT_EQ(req.parametros[i].second, Quadro("000000").valores.contains(nome) &&
                                                    nome != "p_nsu" && nome != "p_chave_acesso"
                                                ? Quadro("000000").Valor(nome)
                                                : p.Valor(nome))
            << nome.toStdString();
    }
  }
  // All 65 operations of the table were called, and none went through the contingency.
  EXPECT_EQ(n, 65);
  EXPECT_TRUE(hosts.contingencia.Requisicoes().isEmpty());
}

// Whatever goes wrong on the primary address, the same request (same NSU,
// same access key) goes once to the contingency address, whose answer counts.
TEST_F(LigacaoHost, ContingenciaDepoisDeCadaFalha) {
  // A 1 s time-out keeps the silent, dripping and slow outcomes short.
  cfg.g_timeout = "1";
  const struct {
    const char *falha;
    std::optional<TDesfecho> desfecho; // none: nothing listens on the primary address
  } casos[] = {{"recusada", std::nullopt},
               {"sem resposta", TDesfecho::SemResposta},
               {"erro HTTP", TDesfecho::ErroHttp},
               {"falha SOAP", TDesfecho::FalhaSoap},
               {"malformada", TDesfecho::Malformada},
               {"tipo de conteúdo", TDesfecho::TipoErrado},
               {"conexão caída", TDesfecho::Queda},
               {"gotejamento", TDesfecho::Gotejamento},
               {"grande demais", TDesfecho::Grande}};
  int nsu = 100;
  for (const auto &c : casos) {
    SCOPED_TRACE(c.falha);
    // Requests are cleared per case, so the counts below belong to this case alone.
    hosts.principal.LimpaRequisicoes();
    hosts.contingencia.LimpaRequisicoes();
    hosts.principal.ForcaDesfecho(c.desfecho);
    cfg.g_ip1 = c.desfecho ? "127.0.0.1" : "127.0.0.3";
    // NSUs run from "000101" upward, one per case.
    TParametrosHost p = VendaDebito(QString::number(++nsu).rightJustified(6, '0'));
    const int r = ligacao.ChamaHost("VendaDebito", p);
    EXPECT_EQ(r, 0) << ligacao.g_errostentativas.join(";").toStdString();
    EXPECT_EQ(p.Valor("p_codresp"), "00");
    EXPECT_FALSE(p.Valor("p_nsu_rede").isEmpty());
    EXPECT_TRUE(p.Valor("p_strcupom").contains("VENDADEBITO"));
    EXPECT_EQ(ligacao.g_tentativas, 2);
    EXPECT_EQ(ligacao.g_ip, "127.0.0.2");
    ASSERT_EQ(hosts.contingencia.Requisicoes().size(), 1);
    // The contingency request carries exactly the main one's parameters, NSU and access key
    // included. The refused case has no main request to compare.
    const auto &segunda = hosts.contingencia.Requisicoes().first().parametros;
    if (c.desfecho) {
      ASSERT_EQ(hosts.principal.Requisicoes().size(), 1);
      EXPECT_EQ(hosts.principal.Requisicoes().first().parametros, segunda);
    }
  }
}

// Without a second address a single failure ends the call: -1, p_codresp "-1", the connection
// message, and empty p_nsu_rede and p_strcupom.
TEST_F(LigacaoHost, SemContingenciaUmaTentativaSo) {
  cfg.g_ip2.clear();
  hosts.principal.ForcaDesfecho(TDesfecho::FalhaSoap);
  TParametrosHost p = VendaDebito("000201");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), -1);
  EXPECT_EQ(ligacao.g_tentativas, 1);
  EXPECT_EQ(hosts.principal.Requisicoes().size(), 1);
  EXPECT_EQ(p.Valor("p_codresp"), "-1");
  EXPECT_EQ(p.Valor("p_strresp"), "Não foi possivel conectar com autorizador.");
  EXPECT_EQ(p.Valor("p_nsu_rede"), "");
  EXPECT_EQ(p.Valor("p_strcupom"), "");
}

// With only the second address configured, both attempts go to it. Its forced drop fails both, so
// the call returns -1 and the main host sees nothing.
TEST_F(LigacaoHost, SoIP2ConfiguradoAsDuasTentativasVaoParaEle) {
  cfg.g_ip1.clear();
  hosts.contingencia.ForcaDesfecho(TDesfecho::Queda);
  TParametrosHost p = VendaDebito("000202");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), -1);
  EXPECT_EQ(ligacao.g_tentativas, 2);
  EXPECT_EQ(hosts.contingencia.Requisicoes().size(), 2);
  EXPECT_TRUE(hosts.principal.Requisicoes().isEmpty());
}

// Different failures on each address still end in -1 after two attempts.
TEST_F(LigacaoHost, FalhaNasDuasEnderecosDaMenosUm) {
  hosts.principal.ForcaDesfecho(TDesfecho::Malformada);
  hosts.contingencia.ForcaDesfecho(TDesfecho::ErroHttp);
  TParametrosHost p = VendaDebito("000203");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), -1);
  EXPECT_EQ(ligacao.g_tentativas, 2);
  EXPECT_EQ(p.Valor("p_codresp"), "-1");
  EXPECT_EQ(p.Valor("p_nsu_rede"), "");
}

// A refusal is an answer: it is not sent again.
TEST_F(LigacaoHost, RecusaDoHostNaoVaiParaContingencia) {
  // The host answers this request with code 05. A refusal counts as an answer, so the return is 5
  // and no second attempt follows.
  TParametrosHost p = VendaDebito("000204", "1051");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 5);
  EXPECT_EQ(p.Valor("p_codresp"), "05");
  EXPECT_EQ(ligacao.g_tentativas, 1);
  EXPECT_TRUE(hosts.contingencia.Requisicoes().isEmpty());
}

// Without contingency the time-out alone decides: a 1,500 ms delay exceeds 1 s (1,000 ms) and
// fails, but fits within 4 s and succeeds.
TEST_F(LigacaoHost, TimeoutDaConfiguracaoValeParaCadaTentativa) {
  cfg.g_ip2.clear();
  hosts.principal.Regras().atrasoLentoMs = 1500;
  hosts.principal.ForcaDesfecho(TDesfecho::Lenta);
  cfg.g_timeout = "1";
  TParametrosHost p = VendaDebito("000205");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), -1);
  EXPECT_EQ(ligacao.g_timeoutms, 1000);
  cfg.g_timeout = "4";
  p = VendaDebito("000206");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 0);
}

// While a call waits, the screen stays live; a second call started from an
// event handled meanwhile is refused without reaching the host.
TEST_F(LigacaoHost, ChamadaEmCursoRecusaOutraChamada) {
  // The host delays 400 ms and the timer fires at 100 ms, so the nested call runs inside the first
  // call's wait.
  hosts.principal.Regras().atrasoLentoMs = 400;
  hosts.principal.ForcaDesfecho(TDesfecho::Lenta);
  bool emcurso = false;
  int aninhada = 99;
  QTimer::singleShot(100, [&] {
    emcurso = TLigacaoHost::ChamadaEmCurso();
    TParametrosHost q = VendaDebito("000208");
    aninhada = ligacao.ChamaHost("VendaDebito", q);
  });
  int iniciadas = 0, terminadas = 0;
  // Each signal must fire once, which shows the refused nested call emits neither.
  QObject::connect(&ligacao, &TLigacaoHost::ChamadaIniciada, [&] { ++iniciadas; });
  QObject::connect(&ligacao, &TLigacaoHost::ChamadaTerminada, [&] { ++terminadas; });
  TParametrosHost p = VendaDebito("000207");
  EXPECT_FALSE(TLigacaoHost::ChamadaEmCurso());
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 0);
  EXPECT_TRUE(emcurso);
  EXPECT_EQ(aninhada, -1);
  EXPECT_FALSE(TLigacaoHost::ChamadaEmCurso());
  EXPECT_EQ(iniciadas, 1);
  EXPECT_EQ(terminadas, 1);
  // Only the first call reached the host.
  EXPECT_EQ(hosts.principal.Requisicoes().size(), 1);
}

// The link reads IP, PORTA, NOME_WEBSERV and TIMEOUT from the configuration
// file before every call: a change takes effect at the next call.
TEST(LigacaoHostConfiguracao, ReleAConfiguracaoACadaChamada) {
  // grava writes a one-row configuration into the temporary folder, and the link, built on that
  // folder with no source set, reads it from there.
  TParHosts hosts;
  ASSERT_NE(hosts.porta, 0);
  PastaTemp pasta;
  const auto grava = [&](const QString &ip) {
    TDataSet cfg;
    Configuracao::PreparaDataSet(cfg);
    cfg.Append();
    cfg.FieldByName("IP").SetAsString(ip);
    cfg.FieldByName("PORTA").SetAsString(QString::number(hosts.porta));
    cfg.FieldByName("NOME_WEBSERV").SetAsString("IHostPagviaServ");
    cfg.FieldByName("TIMEOUT").SetAsString("2");
    ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), cfg));
  };
  TLigacaoHost ligacao(pasta.Caminho());
  grava("127.0.0.1");
  TParametrosHost p = VendaDebito("000301");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 0);
  grava("127.0.0.2");
  p = VendaDebito("000302");
  EXPECT_EQ(ligacao.ChamaHost("VendaDebito", p), 0);
  // The TIMEOUT of 2 s becomes 2,000 ms.
  EXPECT_EQ(ligacao.g_timeoutms, 2000);
  EXPECT_EQ(hosts.principal.Requisicoes().size(), 1);
  EXPECT_EQ(hosts.contingencia.Requisicoes().size(), 1);
}

// HTTPS: the host's certificate is verified (an unknown authority fails the
// call); the authority and the terminal's client certificate are settings.
TEST(LigacaoHostHttps, VerificaOHostEApresentaCertificadoDoTerminal) {
  const QString certs = PastaFontes() + "/tests/host/certificados/";
  const auto le = [&](const char *nome) {
    QFile f(certs + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
  };
  // The host presents host.crt, trusts only terminal.crt as an authority, and requires a client
  // certificate.
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setLocalCertificate(QSslCertificate(le("host.crt")));
  ssl.setPrivateKey(QSslKey(le("host.key"), QSsl::Rsa));
  ssl.setCaCertificates({QSslCertificate(le("terminal.crt"))});
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer); // the host wants the terminal's certificate

  THostSimulado host;
  host.CarregaCenario(CenarioDemo());
  host.sslSetup(ssl);
  const quint16 porta = host.Inicia();
  ASSERT_NE(porta, 0);
  PastaTemp pasta;
  TLigacaoHost ligacao(pasta.Caminho());
  // The https scheme on the IP makes the link use TLS.
  ligacao.DefineFonteConfiguracao([&] {
    return TConfigLigacao{"https://127.0.0.1", "", QString::number(porta), "IHostPagviaServ", "3"};
  });

  const auto chama = [&](const char *nsu) {
    TParametrosHost p = VendaDebito(nsu);
    return ligacao.ChamaHost("VendaDebito", p);
  };
  // No authority is stored in the folder yet, so the terminal rejects host.crt and the call
  // returns -1.
  EXPECT_EQ(chama("000401"), -1) << "autoridade desconhecida";
  // The stored value is the certificate file's path, under the entry for the host's authority.
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), HostPagviaServ::kEntradaCaHost,
                             (certs + "host.crt").toUtf8()));
  // The host is now trusted but refuses a terminal that presents no certificate.
  EXPECT_EQ(chama("000402"), -1) << "sem certificado do terminal";
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), HostPagviaServ::kEntradaCertificadoCliente,
                             (certs + "terminal.crt").toUtf8()));
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), HostPagviaServ::kEntradaChaveCliente,
                             (certs + "terminal.key").toUtf8()));
  // With the certificate and key stored, the call succeeds.
  EXPECT_EQ(chama("000403"), 0) << ligacao.g_errostentativas.join(";").toStdString();
  // Failed handshakes record no request; only the third call's NSU reaches the host.
  ASSERT_EQ(host.Requisicoes().size(), 1);
  EXPECT_TRUE(
      host.Requisicoes().first().parametros.contains(QPair<QString, QString>("p_nsu", "000403")));
}
