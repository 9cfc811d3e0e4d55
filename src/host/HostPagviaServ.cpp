#include "host/HostPagviaServ.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <exception>
#include <limits>

#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "data/Configuracao.h"
#include "data/TDataSet.h"
#include "host/SoapPagvia.h"
#include "host/TTransporteHttp.h"

namespace {

bool g_chamadaemcurso = false;

// Longest time-out in seconds whose milliseconds still fit an int.
constexpr int kTimeoutMaximoS = std::numeric_limits<int>::max() / 1000;

// The HTTPS settings of the link: extra authorities and the client certificate.
QSslConfiguration ConfiguracaoSsl(const QString &pasta) {
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  const auto caminho = [&](const QString &entrada) {
    return Ansi::DeAnsi(TChaves::Le(pasta, entrada, QByteArray()));
  };
  const QString ca = caminho(HostPagviaServ::kEntradaCaHost);
  if (!ca.isEmpty())
    ssl.addCaCertificates(ca, QSsl::Pem);
  const QString cert = caminho(HostPagviaServ::kEntradaCertificadoCliente);
  const QString chave = caminho(HostPagviaServ::kEntradaChaveCliente);
  if (!cert.isEmpty() && !chave.isEmpty()) {
    const auto certs = QSslCertificate::fromPath(cert, QSsl::Pem);
    QFile f(chave);
    if (!certs.isEmpty() && f.open(QIODevice::ReadOnly)) {
      const QByteArray pem = f.readAll();
      QSslKey k(pem, QSsl::Rsa, QSsl::Pem);
      if (k.isNull())
        k = QSslKey(pem, QSsl::Ec, QSsl::Pem);
      if (!k.isNull()) {
        ssl.setLocalCertificate(certs.first());
        ssl.setPrivateKey(k);
      }
    }
  }
  return ssl;
}

// Marks the call in progress for its duration.
class TChamadaEmCurso {
public:
  TChamadaEmCurso() { g_chamadaemcurso = true; }
  ~TChamadaEmCurso() { g_chamadaemcurso = false; }
};

bool Falha(QString *erro, const QString &texto) {
  if (erro)
    *erro = texto;
  return false;
}

} // namespace

// ---------------------------------------------------------------------------

THostPagviaServ::THostPagviaServ(const QString &url, int timeoutMs, const QString &pasta)
    : g_url(url), g_timeoutms(timeoutMs), g_pasta(pasta) {}

bool THostPagviaServ::Invoca(const QString &operacao, TParametrosHost &p, int &resultado,
                             QString *erro) {
  // Nothing a host sends may end the program: an allocation that fails, or
  // any other exception while the answer is read, is one more failed attempt
  // (p is only replaced once the whole answer was read).
  try {
    return Tenta(operacao, p, resultado, erro);
  } catch (const std::exception &e) {
    return Falha(erro,
                 QStringLiteral("falha ao ler a resposta: ") + QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return Falha(erro, QStringLiteral("falha ao ler a resposta"));
  }
}

bool THostPagviaServ::Tenta(const QString &operacao, TParametrosHost &p, int &resultado,
                            QString *erro) {
  const TOperacaoHost *op = HostPagviaServ::BuscaOperacao(operacao);
  if (!op)
    return Falha(erro, QStringLiteral("operação desconhecida"));
  const QUrl url(g_url);
  if (!url.isValid() || url.host().isEmpty())
    return Falha(erro, QStringLiteral("endereço inválido"));
  const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;

  TTransporteHttp::TResposta resposta;
  if (!TTransporteHttp::Posta(url, SoapPagvia::kTipoConteudo, SoapPagvia::MontaRequisicao(*op, p),
                              g_timeoutms, HostPagviaServ::kTamanhoMaximoResposta,
                              https ? ConfiguracaoSsl(g_pasta) : QSslConfiguration(), resposta,
                              erro))
    return false;
  if (resposta.status != 200)
    return Falha(erro, QStringLiteral("estado HTTP %1").arg(resposta.status));
  const QByteArray tipo = resposta.tipo.split(';').first().trimmed().toLower();
  if (tipo != "application/soap+xml" && tipo != "text/xml")
    return Falha(erro, QStringLiteral("tipo de conteúdo inesperado: ") + QString::fromLatin1(tipo));
  return SoapPagvia::LeResposta(resposta.corpo, *op, resultado, p, erro);
}

// ---------------------------------------------------------------------------

TLigacaoHost::TLigacaoHost(const QString &pasta, QObject *parent)
    : QObject(parent), g_pasta(pasta) {}

TLigacaoHost::~TLigacaoHost() = default;

void TLigacaoHost::DefineFonteConfiguracao(std::function<TConfigLigacao()> fonte) {
  g_fonte = std::move(fonte);
}

TConfigLigacao TLigacaoHost::LeConfiguracao() const {
  if (g_fonte)
    return g_fonte();
  TConfigLigacao c;
  TDataSet cfg;
  if (!Configuracao::Carrega(g_pasta, cfg) || cfg.RecordCount() == 0)
    return c;
  cfg.First();
  c.g_ip1 = cfg.FieldByName(QStringLiteral("IP")).AsString().trimmed();
  c.g_ip2 = cfg.FieldByName(QStringLiteral("IP2")).AsString().trimmed();
  c.g_porta = cfg.FieldByName(QStringLiteral("PORTA")).AsString().trimmed();
  c.g_nomehost = cfg.FieldByName(QStringLiteral("NOME_WEBSERV")).AsString().trimmed();
  c.g_timeout = cfg.FieldByName(QStringLiteral("TIMEOUT")).AsString().trimmed();
  return c;
}

int TLigacaoHost::TimeoutMs(const QString &timeout) {
  bool ok = false;
  const int s = timeout.trimmed().toInt(&ok);
  // Not a whole number counts as 50 seconds; nor does a non-positive one
  // make sense as a wait. A number of seconds past what the milliseconds
  // can hold waits as long as they can.
  if (!ok || s <= 0)
    return 50 * 1000;
  return s > kTimeoutMaximoS ? kTimeoutMaximoS * 1000 : s * 1000;
}

TEnderecoHost TLigacaoHost::MontaEndereco(const TConfigLigacao &cfg, int escolha) {
  TEnderecoHost e;
  e.g_ip = escolha == 2 ? cfg.g_ip2 : cfg.g_ip1;
  if (e.g_ip.isEmpty())
    e.g_ip = cfg.g_ip1;
  if (e.g_ip.isEmpty())
    e.g_ip = cfg.g_ip2;
  const QString inicio = e.g_ip.left(7).toLower();
  const QString prefixo = inicio == QLatin1String("http://") || inicio == QLatin1String("https:/")
                              ? QString()
                              : QStringLiteral("http://");
  const QString base = prefixo + e.g_ip + QLatin1Char(':') + cfg.g_porta;
  e.g_defWSDL = base + QStringLiteral("/wsdl/") + cfg.g_nomehost;
  e.g_defURL = base + QStringLiteral("/soap/") + cfg.g_nomehost;
  e.g_defSvc = cfg.g_nomehost + QStringLiteral("service");
  e.g_defPrt = cfg.g_nomehost + QStringLiteral("Port");
  return e;
}

TEnderecoHost TLigacaoHost::MontaEnderecoHost(int escolha) {
  const TConfigLigacao cfg = LeConfiguracao();
  g_ip1 = cfg.g_ip1;
  g_ip2 = cfg.g_ip2;
  g_porta = cfg.g_porta;
  g_nomehost = cfg.g_nomehost;
  g_timeout = cfg.g_timeout;
  const TEnderecoHost e = MontaEndereco(cfg, escolha);
  g_ip = e.g_ip;
  g_defWSDL = e.g_defWSDL;
  g_defURL = e.g_defURL;
  g_defSvc = e.g_defSvc;
  g_defPrt = e.g_defPrt;
  g_timeoutms = TimeoutMs(g_timeout);
  return e;
}

THostPagviaServ TLigacaoHost::ConectaHost(int escolha) {
  const TEnderecoHost e = MontaEnderecoHost(escolha);
  return THostPagviaServ(e.g_defURL, g_timeoutms, g_pasta);
}

int TLigacaoHost::ErroConexaoHost(TParametrosHost &p) {
  p.Define(QStringLiteral("p_codresp"), QStringLiteral("-1"));
  p.Define(QStringLiteral("p_strresp"), HostPagviaServ::kTextoErroConexao);
  return -1;
}

int TLigacaoHost::ErroConfiguracaoAcesso(TParametrosHost &p) {
  p.Define(QStringLiteral("p_codresp"), QStringLiteral("-2"));
  p.Define(QStringLiteral("p_strresp"), HostPagviaServ::kTextoErroConfiguracao);
  return -2;
}

bool TLigacaoHost::ChamadaEmCurso() {
  return g_chamadaemcurso;
}

int TLigacaoHost::ChamaHost(const QString &operacao, TParametrosHost &p) {
  g_tentativas = 0;
  g_errostentativas.clear();
  g_respondeu = false;
  // A call started from a message handled while another waits is not sent:
  // the request fields are shared and the first call still owns them.
  if (g_chamadaemcurso) {
    g_errostentativas << QStringLiteral("outra chamada em curso");
    return ErroConexaoHost(p);
  }
  TChamadaEmCurso emcurso;
  emit ChamadaIniciada();
  int resultado = 0;
  QString erro;
  // The contingency attempt sends exactly what the first one sent.
  const TParametrosHost enviados = p;
  ++g_tentativas;
  bool ok = ConectaHost(1).Invoca(operacao, p, resultado, &erro);
  if (!ok) {
    g_errostentativas << erro;
    resultado = ErroConexaoHost(p);
    if (!g_ip2.isEmpty()) {
      ++g_tentativas;
      TParametrosHost q = enviados;
      ok = ConectaHost(2).Invoca(operacao, q, resultado, &erro);
      if (ok)
        p = q;
      else {
        g_errostentativas << erro;
        resultado = ErroConexaoHost(p);
      }
    }
  }
  g_respondeu = ok;
  emit ChamadaTerminada();
  return resultado;
}
