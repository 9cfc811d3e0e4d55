// The secure link against TLS fronts with certificates this test makes with
// the openssl program: whatever the link must refuse (another authority, a
// wrong host name, an expired or self-signed certificate, an old TLS version,
// a host that wants the terminal's certificate) is refused before the host
// reads a request, with its reason; a refused secure link never falls back
// to clear text; a keys-file entry the link cannot use is named; and the
// reason reaches the journal, the journal window and termora-diag.
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "AjudaHost.h"
#include "TerminalSimulado.h"
#include "crypto/TChaves.h"
#include "host/janela/TfmListaTransacao.h"

using namespace AjudaHost;

inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// The authorities and certificates of the run, made once: "ca" signs the
// host's certificates and the terminal's, "outra" is an authority the
// terminal does not trust.
class Certificados {
public:
  Certificados() {
    ok = Roda({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
               "-nodes", "-keyout", "ca.key", "-out", "ca.crt", "-subj", "/CN=Autoridade de teste",
               "-days", "30"}) &&
         Roda({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
               "-nodes", "-keyout", "outra.key", "-out", "outra.crt", "-subj",
               "/CN=Outra autoridade", "-days", "30"}) &&
         Assina("bom", "ca", "127.0.0.1", "IP:127.0.0.1,IP:127.0.0.2", "30") &&
         Assina("estranho", "outra", "127.0.0.1", "IP:127.0.0.1", "30") &&
         Assina("nome", "ca", "outro.exemplo", "DNS:outro.exemplo", "30") &&
         Assina("vencido", "ca", "127.0.0.1", "IP:127.0.0.1", "-1") &&
         Assina("terminal", "ca", "terminal 00000123", "DNS:terminal", "30") &&
         Roda({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
               "-nodes", "-keyout", "proprio.key", "-out", "proprio.crt", "-subj", "/CN=127.0.0.1",
               "-addext", "subjectAltName=IP:127.0.0.1", "-days", "30"});
  }

  QString Arquivo(const QString &nome) const { return pasta.Arquivo(nome); }

  // A TLS front serving the named certificate; protocolo limits the versions
  // it speaks; pedeTerminal: it wants a certificate of "ca" from the terminal.
  QSslConfiguration Frente(const QString &nome, QSsl::SslProtocol protocolo = QSsl::SecureProtocols,
                           bool pedeTerminal = false) const {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate::fromPath(Arquivo(nome + ".crt")).value(0));
    QFile chave(Arquivo(nome + ".key"));
    EXPECT_TRUE(chave.open(QIODevice::ReadOnly));
    ssl.setPrivateKey(QSslKey(chave.readAll(), QSsl::Ec));
    ssl.setProtocol(protocolo);
    if (pedeTerminal) {
      ssl.setCaCertificates(QSslCertificate::fromPath(Arquivo("ca.crt")));
      ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
      ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    return ssl;
  }

  bool ok = false;

private:
  bool Roda(const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(pasta.Caminho());
    p.start(QStringLiteral("openssl"), args);
    const bool terminou = p.waitForFinished(60000);
    EXPECT_TRUE(terminou && p.exitCode() == 0)
        << args.join(' ').toStdString() << "\n"
        << p.readAllStandardError().toStdString();
    return terminou && p.exitCode() == 0;
  }
  bool Assina(const QString &nome, const QString &autoridade, const QString &cn,
              const QString &nomes, const QString &dias) {
    const QString ext = nome + ".ext";
    QFile f(Arquivo(ext));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write("subjectAltName=" + nomes.toLatin1() + "\n") < 0)
      return false;
    f.close();
    return Roda({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", nome + ".key", "-out", nome + ".csr", "-subj", "/CN=" + cn}) &&
           Roda({"x509", "-req", "-in", nome + ".csr", "-CA", autoridade + ".crt", "-CAkey",
                 autoridade + ".key", "-set_serial", QString::number(++serie), "-days", dias,
                 "-extfile", ext, "-out", nome + ".crt"});
  }

  PastaTemp pasta;
  int serie = 1000;
};

const Certificados &Certs() {
  static const Certificados certificados;
  return certificados;
}

// The openssl program's own TLS server, for one connection. A front that
// wants the terminal's certificate and gets none sends the alert that says
// so, as TLS servers do; Qt's server just closes the connection.
class TFrenteOpenssl {
public:
  // The port it listens on, 0 when it did not start.
  quint16 Inicia(const QStringList &args) {
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"),
            QStringList{"s_server", "-accept", "127.0.0.1:0", "-naccept", "1"} + args);
    const QRegularExpression aceita(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)\n"));
    QRegularExpressionMatch m;
    while (!(m = aceita.match(QString::fromLatin1(saida))).hasMatch()) {
      if (!p.waitForReadyRead(30000))
        return 0;
      saida += p.readAll();
    }
    return quint16(m.captured(1).toUInt());
  }
  // All it printed once its one connection is over: what it received in
  // clear, were there anything.
  QByteArray Saida() {
    p.waitForFinished(30000);
    saida += p.readAll();
    return saida;
  }
  ~TFrenteOpenssl() {
    p.kill();
    p.waitForFinished(30000);
  }

private:
  QProcess p;
  QByteArray saida;
};

// A terminal folder whose keys file trusts "ca", and its link to https://127.0.0.1.
class LigacaoTls : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Certs().ok);
    Chave(HostPagviaServ::kEntradaCaHost, Certs().Arquivo("ca.crt"));
  }
  void Chave(const QString &entrada, const QString &valor) {
    ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), entrada, valor.toUtf8()));
  }
  // A sale through the link to a front on 127.0.0.1 (and IP2 when given).
  int Venda(quint16 porta, const QString &ip2 = QString()) {
    ligacao.DefineFonteConfiguracao([=] {
      return TConfigLigacao{"https://127.0.0.1", ip2, QString::number(porta), "IHostPagviaServ",
                            "5"};
    });
    TParametrosHost p = VendaDebito(QString::number(++nsu).rightJustified(6, '0'));
    const int r = ligacao.ChamaHost("VendaDebito", p);
    EXPECT_EQ(p.Valor("p_strresp"), r == -1 ? HostPagviaServ::kTextoErroConexao
                                            : QStringLiteral("TRANSACAO APROVADA"));
    return r;
  }
  static QString Linha(const char *ip, const QString &esquema, const QString &endereco,
                       quint16 porta, const QString &motivo) {
    return QStringLiteral("%1 %2://%3:%4: %5").arg(ip, esquema, endereco).arg(porta).arg(motivo);
  }

  PastaTemp pasta;
  TLigacaoHost ligacao{pasta.Caminho()};
  int nsu = 0;
};

// A plain listener at the contingency address, counting what reaches it.
struct TEscutaSimples {
  QTcpServer servidor;
  QByteArray recebido;
  int conexoes = 0;

  TEscutaSimples() {
    QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this] {
      while (QTcpSocket *s = servidor.nextPendingConnection()) {
        ++conexoes;
        // whatever comes is kept, and the connection closed at once
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          recebido += s->readAll();
          s->disconnectFromHost();
        });
      }
    });
  }
  bool Inicia(quint16 porta) {
    return servidor.listen(QHostAddress(QStringLiteral("127.0.0.2")), porta);
  }
};

} // namespace

TEST_F(LigacaoTls, CadaRecusaComOSeuMotivoENadaChegaAoHost) {
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  const QSsl::SslProtocol antigo = QSsl::TlsV1_1;
  QT_WARNING_POP
  const struct {
    const char *caso;
    const char *certificado;
    QSsl::SslProtocol protocolo;
    bool pedeTerminal;
    const char *motivo; // nullptr: accepted
  } casos[] = {
      {"autoridade certa", "bom", QSsl::SecureProtocols, false, nullptr},
      {"outra autoridade", "estranho", QSsl::SecureProtocols, false, "autoridade desconhecida"},
      {"nome do host", "nome", QSsl::SecureProtocols, false, "nome do host não confere"},
      {"vencido", "vencido", QSsl::SecureProtocols, false, "certificado expirado"},
      {"autoassinado", "proprio", QSsl::SecureProtocols, false, "certificado autoassinado"},
      {"só TLS antigo", "bom", antigo, false, "versão de TLS recusada"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    THostSimulado host;
    host.CarregaCenario(CenarioDemo());
    host.sslSetup(Certs().Frente(c.certificado, c.protocolo, c.pedeTerminal));
    const quint16 porta = host.Inicia();
    ASSERT_NE(porta, 0);
    const int r = Venda(porta);
    if (!c.motivo) {
      EXPECT_EQ(r, 0) << ligacao.MotivoFalha().toStdString();
      EXPECT_EQ(host.Requisicoes().size(), 1);
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(ligacao.g_motivostentativas,
              QStringList{Linha("IP1", "https", "127.0.0.1", porta, QString::fromUtf8(c.motivo))});
    EXPECT_TRUE(host.Requisicoes().isEmpty());
  }

  // A front that wants the terminal's certificate and gets none.
  {
    TFrenteOpenssl frente;
    const quint16 porta = frente.Inicia({"-cert", Certs().Arquivo("bom.crt"), "-key",
                                         Certs().Arquivo("bom.key"), "-CAfile",
                                         Certs().Arquivo("ca.crt"), "-Verify", "1"});
    ASSERT_NE(porta, 0);
    EXPECT_EQ(Venda(porta), -1);
    EXPECT_EQ(ligacao.g_motivostentativas,
              QStringList{Linha("IP1", "https", "127.0.0.1", porta,
                                "certificado do terminal exigido")});
    EXPECT_FALSE(frente.Saida().contains("POST")) << frente.Saida().toStdString();
  }

  // The host that wants the terminal's certificate takes it from the keys file.
  THostSimulado host;
  host.CarregaCenario(CenarioDemo());
  host.sslSetup(Certs().Frente("bom", QSsl::SecureProtocols, true));
  const quint16 porta = host.Inicia();
  Chave(HostPagviaServ::kEntradaCertificadoCliente, Certs().Arquivo("terminal.crt"));
  Chave(HostPagviaServ::kEntradaChaveCliente, Certs().Arquivo("terminal.key"));
  EXPECT_EQ(Venda(porta), 0) << ligacao.MotivoFalha().toStdString();
  EXPECT_EQ(host.Requisicoes().size(), 1);
}

// The main address's secure link refused: the contingency address written
// without a scheme is tried on https too, under the same checks, and one
// written http:// is not tried at all. Nothing reaches a plain listener there
// but the opening of a TLS handshake.
TEST_F(LigacaoTls, SemRecuoParaTextoClaro) {
  THostSimulado principal;
  principal.CarregaCenario(CenarioDemo());
  principal.sslSetup(Certs().Frente("proprio"));
  quint16 porta = 0;
  TEscutaSimples escuta;
  for (int i = 0; i < 20 && porta == 0; ++i) {
    const quint16 p = principal.Inicia();
    if (p && escuta.Inicia(p))
      porta = p;
    else
      principal.Para();
  }
  ASSERT_NE(porta, 0) << "sem porta livre nos dois endereços";
  const QString primeira = Linha("IP1", "https", "127.0.0.1", porta, "certificado autoassinado");

  EXPECT_EQ(Venda(porta, "127.0.0.2"), -1);
  EXPECT_EQ(ligacao.g_tentativas, 2);
  ASSERT_EQ(ligacao.g_motivostentativas.size(), 2);
  EXPECT_EQ(ligacao.g_motivostentativas[0], primeira);
  EXPECT_TRUE(ligacao.g_motivostentativas[1].startsWith(
      QStringLiteral("IP2 https://127.0.0.2:%1: ").arg(porta)))
      << ligacao.MotivoFalha().toStdString();
  EXPECT_EQ(escuta.conexoes, 1);
  ASSERT_FALSE(escuta.recebido.isEmpty());
  EXPECT_EQ(escuta.recebido.at(0), char(0x16)) << "a TLS handshake record";
  for (const char *claro : {"POST", "soap", "VendaDebito", "p_senha_pagvia", "000001"})
    EXPECT_FALSE(escuta.recebido.contains(claro)) << claro;

  escuta.recebido.clear();
  escuta.conexoes = 0;
  EXPECT_EQ(Venda(porta, "http://127.0.0.2"), -1);
  EXPECT_EQ(ligacao.g_tentativas, 1);
  EXPECT_EQ(ligacao.g_motivostentativas,
            (QStringList{primeira, Linha("IP2", "http", "127.0.0.2", porta,
                                         "contingência sem criptografia recusada (o IP1 usa "
                                         "https)")}));
  QCoreApplication::processEvents();
  EXPECT_EQ(escuta.conexoes, 0);
  EXPECT_TRUE(escuta.recebido.isEmpty());
  EXPECT_TRUE(principal.Requisicoes().isEmpty());

  // A contingency front with a good certificate answers over https.
  escuta.servidor.close();
  THostSimulado contingencia;
  contingencia.CarregaCenario(CenarioDemo());
  contingencia.sslSetup(Certs().Frente("bom"));
  ASSERT_EQ(contingencia.Inicia(QHostAddress(QStringLiteral("127.0.0.2")), porta), porta);
  EXPECT_EQ(Venda(porta, "127.0.0.2"), 0) << ligacao.MotivoFalha().toStdString();
  EXPECT_EQ(ligacao.g_motivostentativas, QStringList{primeira});
  EXPECT_EQ(contingencia.Requisicoes().size(), 1);
  EXPECT_EQ(ligacao.g_ip, "127.0.0.2");
}

// An entry of the keys file that names a file the link cannot use fails the
// call by name; the link never goes on with the system's authorities alone
// or without the terminal's certificate.
TEST_F(LigacaoTls, EntradaDoArquivoDeChavesInutilizavelEDitaPeloNome) {
  THostSimulado host;
  host.CarregaCenario(CenarioDemo());
  host.sslSetup(Certs().Frente("bom"));
  const quint16 porta = host.Inicia();
  ASSERT_NE(porta, 0);
  const QString ausente = pasta.Arquivo("nao-existe.pem");
  const QString texto = pasta.Arquivo("texto.pem");
  pasta.Escreve("texto.pem", "nada de certificado\n");
  const QString ca = Certs().Arquivo("ca.crt");
  const QString cert = Certs().Arquivo("terminal.crt");
  const QString chave = Certs().Arquivo("terminal.key");
  const struct {
    const char *caso;
    QString ca, cert, chave;
    QString motivo;
  } casos[] = {
      {"autoridade ausente", ausente, "", "",
       QStringLiteral("HOST_CA \"%1\": arquivo não encontrado").arg(ausente)},
      {"autoridade numa pasta", pasta.Caminho(), "", "",
       QStringLiteral("HOST_CA \"%1\": arquivo ilegível").arg(pasta.Caminho())},
      {"autoridade sem certificado", texto, "", "",
       QStringLiteral("HOST_CA \"%1\": nenhum certificado no arquivo").arg(texto)},
      {"certificado sem chave", ca, cert, "",
       "HOST_CERTIFICADO sem HOST_CHAVE_CERTIFICADO: certificado do terminal sem a chave"},
      {"chave sem certificado", ca, "", chave,
       "HOST_CHAVE_CERTIFICADO sem HOST_CERTIFICADO: chave sem o certificado do terminal"},
      {"certificado ausente", ca, ausente, chave,
       QStringLiteral("HOST_CERTIFICADO \"%1\": arquivo não encontrado").arg(ausente)},
      {"chave ilegível", ca, cert, texto,
       QStringLiteral("HOST_CHAVE_CERTIFICADO \"%1\": chave ilegível (PEM RSA ou EC, sem senha)")
           .arg(texto)},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    Chave(HostPagviaServ::kEntradaCaHost, c.ca);
    Chave(HostPagviaServ::kEntradaCertificadoCliente, c.cert);
    Chave(HostPagviaServ::kEntradaChaveCliente, c.chave);
    EXPECT_EQ(Venda(porta), -1);
    EXPECT_EQ(ligacao.g_motivostentativas,
              QStringList{Linha("IP1", "https", "127.0.0.1", porta, c.motivo)});
  }
  EXPECT_TRUE(host.Requisicoes().isEmpty());
}

// The reason of a refused sale, as the technician finds it: in the journal
// record, in the journal window's detail of that record, and from
// termora-diag; the screen's text stays the link's -1 text.
class MotivoNoTerminal : public TerminalSimulado {
protected:
  void SetUp() override {
    ASSERT_TRUE(Certs().ok);
    host.sslSetup(Certs().Frente("vencido"));
    TerminalSimulado::SetUp();
    Configura({{"IP", "https://127.0.0.1"}});
    ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), HostPagviaServ::kEntradaCaHost,
                               Certs().Arquivo("ca.crt").toUtf8()));
  }
};

TEST_F(MotivoNoTerminal, NoDiarioNaJanelaENoDiagnostico) {
  using namespace terminal_teste;
  const QString motivo = QStringLiteral("IP1 https://127.0.0.1:%1: certificado expirado").arg(porta);
  auto t = Sessao();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), -1);
  EXPECT_EQ(t->GetStrResp(), HostPagviaServ::kTextoErroConexao);
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(Campo(d, 1, "DESCRESP"), HostPagviaServ::kTextoErroConexao);
  EXPECT_EQ(Campo(d, 1, "MOTIVO_CONEXAO"), motivo);

  TfmListaTransacao janela(pasta.Caminho(), &t->ListaTrans());
  EXPECT_TRUE(janela.Detalhe()->toPlainText().isEmpty());
  janela.Lista()->selectRow(0);
  EXPECT_EQ(janela.Detalhe()->toPlainText(), motivo);

  // termora-diag, while this process keeps the front serving
  QProcess p;
  QEventLoop laco;
  QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
  QObject::connect(&p, &QProcess::errorOccurred, &laco, &QEventLoop::quit);
  p.start(PastaBuild() + "/tools/diag/termora-diag", {pasta.Caminho(), "EchoTest"});
  QTimer::singleShot(60000, &laco, &QEventLoop::quit);
  laco.exec();
  const QString saida = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(saida.contains("Mensagem: " + HostPagviaServ::kTextoErroConexao + "\n"));
  EXPECT_TRUE(saida.contains("Falha na conexão: " + motivo + "\n")) << saida.toStdString();
}
