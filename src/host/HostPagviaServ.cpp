#include "host/HostPagviaServ.h"

#include <QFile>
#include <QFileInfo>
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

// A file a keys-file entry names, read whole; false with erro naming the
// entry and the file when it cannot be.
bool LeArquivoChave(const QString &entrada, const QString &caminho, QByteArray &dados,
                    QString &erro) {
  QFile f(caminho);
  if (!f.exists())
    erro = QStringLiteral("%1 \"%2\": arquivo não encontrado").arg(entrada, caminho);
  else if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly))
    erro = QStringLiteral("%1 \"%2\": arquivo ilegível").arg(entrada, caminho);
  else
    dados = f.readAll();
  return erro.isEmpty();
}

// The HTTPS settings of the link: extra authorities and the client
// certificate, TLS 1.2 or later. An entry of the keys file that names a file
// the link cannot use fails the attempt with erro naming the entry and the
// file (never the key's content): the link never goes on with less than it
// was told to use, the system's authorities alone or no certificate.
bool ConfiguracaoSsl(const QString &pasta, QSslConfiguration &ssl, QString &erro) {
  ssl = QSslConfiguration::defaultConfiguration();
  ssl.setProtocol(QSsl::TlsV1_2OrLater);
  const auto caminho = [&](const QString &entrada) {
    return Ansi::DeAnsi(TChaves::Le(pasta, entrada, QByteArray())).trimmed();
  };
  const auto semConteudo = [&](const QString &entrada, const QString &arquivo, const char *falta) {
    erro = QStringLiteral("%1 \"%2\": %3").arg(entrada, arquivo, QString::fromUtf8(falta));
    return false;
  };
  const QString &eCa = HostPagviaServ::kEntradaCaHost;
  const QString &eCert = HostPagviaServ::kEntradaCertificadoCliente;
  const QString &eChave = HostPagviaServ::kEntradaChaveCliente;
  const QString ca = caminho(eCa);
  QByteArray pem;
  if (!ca.isEmpty()) {
    if (!LeArquivoChave(eCa, ca, pem, erro))
      return false;
    const auto certs = QSslCertificate::fromData(pem, QSsl::Pem);
    if (certs.isEmpty())
      return semConteudo(eCa, ca, "nenhum certificado no arquivo");
    ssl.addCaCertificates(certs);
  }
  const QString cert = caminho(eCert);
  const QString chave = caminho(eChave);
  if (cert.isEmpty() && chave.isEmpty())
    return true;
  if (cert.isEmpty() || chave.isEmpty()) {
    erro = cert.isEmpty() ? QStringLiteral("%1 sem %2: chave sem o certificado do terminal")
                                .arg(eChave, eCert)
                          : QStringLiteral("%1 sem %2: certificado do terminal sem a chave")
                                .arg(eCert, eChave);
    return false;
  }
  if (!LeArquivoChave(eCert, cert, pem, erro))
    return false;
  const auto certs = QSslCertificate::fromData(pem, QSsl::Pem);
  if (certs.isEmpty())
    return semConteudo(eCert, cert, "nenhum certificado no arquivo");
  if (!LeArquivoChave(eChave, chave, pem, erro))
    return false;
  QSslKey k(pem, QSsl::Rsa, QSsl::Pem);
  if (k.isNull())
    k = QSslKey(pem, QSsl::Ec, QSsl::Pem);
  if (k.isNull())
    return semConteudo(eChave, chave, "chave ilegível (PEM RSA ou EC, sem senha)");
  ssl.setLocalCertificate(certs.first());
  ssl.setPrivateKey(k);
  return true;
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

  QSslConfiguration ssl;
  QString problema;
  if (https && !ConfiguracaoSsl(g_pasta, ssl, problema))
    return Falha(erro, problema);
  TTransporteHttp::TResposta resposta;
  if (!TTransporteHttp::Posta(url, SoapPagvia::kTipoConteudo, SoapPagvia::MontaRequisicao(*op, p),
                              g_timeoutms, HostPagviaServ::kTamanhoMaximoResposta, ssl, resposta,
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
  // An address written without a scheme takes the main address's: a
  // contingency address never drops the TLS the main one asks for.
  QString prefixo;
  if (Configuracao::EsquemaEndereco(e.g_ip).isEmpty())
    prefixo = Configuracao::EsquemaEndereco(cfg.g_ip1) == QLatin1String("https")
                  ? QStringLiteral("https://")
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

QString TLigacaoHost::Endereco(const TConfigLigacao &cfg, int escolha) {
  const bool ip2 = escolha == 2 ? !cfg.g_ip2.isEmpty() : cfg.g_ip1.isEmpty();
  // scheme, host and port: no path, and never a user or password
  const QUrl url = QUrl(MontaEndereco(cfg, escolha).g_defURL)
                       .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                 QUrl::RemoveFragment);
  const QString texto = url.isValid() && !url.host().isEmpty()
                            ? url.toString()
                            : QStringLiteral("(endereço inválido)");
  return (ip2 ? QStringLiteral("IP2 ") : QStringLiteral("IP1 ")) + texto;
}

void TLigacaoHost::AnotaFalha(int escolha, const QString &motivo) {
  g_errostentativas << motivo;
  // the settings the attempt was built from
  const TConfigLigacao cfg{g_ip1, g_ip2, g_porta, g_nomehost, g_timeout};
  g_motivostentativas << Endereco(cfg, escolha) + QStringLiteral(": ") + motivo;
}

QString TLigacaoHost::MotivoFalha() const {
  return g_motivostentativas.join(QStringLiteral("; "));
}

int TLigacaoHost::ChamaHost(const QString &operacao, TParametrosHost &p) {
  g_tentativas = 0;
  g_errostentativas.clear();
  g_motivostentativas.clear();
  g_respondeu = false;
  // A call started from a message handled while another waits is not sent:
  // the request fields are shared and the first call still owns them.
  if (g_chamadaemcurso) {
    g_errostentativas << QStringLiteral("outra chamada em curso");
    g_motivostentativas << g_errostentativas.last();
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
    AnotaFalha(1, erro);
    resultado = ErroConexaoHost(p);
    const QString recusa = Configuracao::ErroContingencia(g_ip1, g_ip2);
    if (!recusa.isEmpty()) {
      // a secure link refused is never retried in clear text
      AnotaFalha(2, QStringLiteral("contingência sem criptografia recusada (o IP1 usa https)"));
    } else if (!g_ip2.isEmpty()) {
      ++g_tentativas;
      TParametrosHost q = enviados;
      ok = ConectaHost(2).Invoca(operacao, q, resultado, &erro);
      if (ok)
        p = q;
      else {
        AnotaFalha(2, erro);
        resultado = ErroConexaoHost(p);
      }
    }
  }
  g_respondeu = ok;
  emit ChamadaTerminada();
  return resultado;
}
