/*
 * Imports the other edition's configuration. ImportacaoJava::Importa checks the folder and runs
 * the converter under a bounded wait. LerArqJavaConfig then loads the converter's output into
 * m_valores, keyed by the "dados.xxx=" prefixes. GetDadosCfg turns those values into the single
 * record of cfg, using GetCfgHostBandeira for the host address and port from the brand INI table.
 * LerArqJavaConfig must run first, because Valor and GetDadosCfg only read m_valores. The wait
 * bound g_esperaConversorMs is shared between DefineEsperaConversor and Importa.
 */
#include "data/TArqPagviaJava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"

namespace {

// The keys of "config_pagvia.cfg"; the last five are read and not used.
const QStringList &Chaves() {
  // Keys are found anywhere in a line. Their trailing '=' keeps similar ones apart: a
  // "dados.NSUTX=" line does not match "dados.NSU=".
  static const QStringList chaves = {"dados.bandeira=",
                                     "dados.razao=",
                                     "dados.cnpj=",
                                     "dados.codigo=",
                                     "dados.terminal=",
                                     "dados.senha=",
                                     "dados.NSU=",
                                     "dados.timeoutws=",
                                     "dados.impressora=",
                                     "dados.ImpGrafica=",
                                     "dados.ImpCupomTela=",
                                     "dados.ImpressaoManual=",
                                     "dados.EnviaFormFeed=",
                                     "dados.host=",
                                     "dados.NSUTX=",
                                     "dados.proxyporta=",
                                     "dados.nrotentativasws=",
                                     "dados.proxy=",
                                     "dados.proxyhost="};
  return chaves;
}

// Case-insensitive "true" gives "1"; anything else, including an empty or absent value, gives "0".
QString UmOuZero(const QString &v) {
  return v.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                    : QStringLiteral("0");
}

// Starts at 30 seconds until DefineEsperaConversor changes it.
int g_esperaConversorMs = 30000;

} // namespace

TArqPagviaJava::TArqPagviaJava(const QString &pasta) : m_pasta(pasta) {}

bool TArqPagviaJava::LerArqJavaConfig(QString *erro) {
  // Clearing first means a failed read leaves no values from an earlier call.
  m_valores.clear();
  const auto falha = [&](const QString &motivo) {
    if (erro)
      *erro = motivo;
    return false;
  };
  QByteArray dados;
  // A missing file means the converter did not produce its output, so it gets its own message.
  switch (ArquivoSeguro::Le(QDir(m_pasta).filePath(kArquivoConfigJava),
                            ArquivoSeguro::kLimitePequeno, dados)) {
  case ArquivoSeguro::TLeitura::Ausente:
    return falha(QStringLiteral("o conversor não criou o arquivo"));
  case ArquivoSeguro::TLeitura::Ilegivel:
    return falha(ArquivoSeguro::UltimoErro());
  case ArquivoSeguro::TLeitura::Lido:
    break;
  }
  // Lines are split on '\n' with trailing CRs removed, so both CR LF and LF files read the same.
  // When a key appears on several lines, the last one wins.
  for (QByteArray bruta : dados.split('\n')) {
    while (bruta.endsWith('\r'))
      bruta.chop(1);
    const QString linha = Ansi::DeAnsi(bruta);
    for (const QString &chave : Chaves()) {
      const qsizetype i = linha.indexOf(chave);
      // The value is everything after the key up to the end of the line, untrimmed.
      if (i >= 0)
        m_valores[chave] = linha.mid(i + chave.size());
    }
  }
  // Without the other edition's NSU the NSU would start again below one
  // the host has seen.
  bool nsu = false;
  // The NSU must parse as a non-negative integer after trimming. An empty, non-numeric or negative
  // NSU fails the whole read.
  const int n = Valor(QStringLiteral("dados.NSU=")).trimmed().toInt(&nsu);
  if (!nsu || n < 0)
    return falha(QStringLiteral("o arquivo não tem o NSU da outra edição"));
  return true;
}

QString TArqPagviaJava::NomeServicoHost(const QString &dadosHost) {
  const qsizetype ini = dadosHost.indexOf(QLatin1String("termora"));
  const qsizetype fim = dadosHost.indexOf(QLatin1String("/Servico.jws"));
  if (ini < 0 || fim < 0 || fim < ini)
    return {};
  return dadosHost.mid(ini, fim - ini).trimmed().toLower();
}

// The brand parameter is not used. The port defaults to kPortaPadrao and the IP to empty; both
// stay that way when the INI file is absent. The IP is read even when no service name was found.
void TArqPagviaJava::GetCfgHostBandeira(const QString &, const QString &p_dados_host,
                                        QString &p_host_nome, QString &p_host_ip,
                                        QString &p_host_porta) const {
  p_host_nome = NomeServicoHost(p_dados_host);
  p_host_porta = kPortaPadrao;
  p_host_ip.clear();
  const QString arquivo = QDir(m_pasta).filePath(kArquivoBandeiras);
  if (!QFileInfo::exists(arquivo))
    return;
  QSettings ini(arquivo, QSettings::IniFormat);
  p_host_ip = ini.value(QStringLiteral("Importacao/IP")).toString();
  if (p_host_nome.isEmpty())
    return;
  ini.beginGroup(QStringLiteral("Bandeiras"));
  // The service name is already lower case, so INI key names are lowered before comparing. The
  // first match wins.
  for (const QString &nome : ini.childKeys()) {
    if (nome.toLower() == p_host_nome) {
      p_host_porta = ini.value(nome).toString().trimmed();
      break;
    }
  }
}

// Field definitions are replaced only when their count differs from Configuracao::Campos. Close
// and Open then empty the records, so cfg always ends with exactly one posted record. FieldByName
// asserts on a name missing from the definitions.
void TArqPagviaJava::GetDadosCfg(TDataSet &cfg) {
  if (cfg.FieldCount() != Configuracao::Campos().size())
    cfg.DefineCampos(Configuracao::Campos());
  cfg.Close();
  cfg.Open();
  cfg.Append();
  auto define = [&cfg](const char *campo, const QString &valor) {
    // a stray control character would split the record's line in the file
    cfg.FieldByName(QString::fromLatin1(campo)).SetAsString(DataSetTexto::SemControle(valor));
  };
  QString nome, ip, porta;
  GetCfgHostBandeira(Valor("dados.bandeira="), Valor("dados.host="), nome, ip, porta);
  define("BANDEIRA", Valor("dados.bandeira="));
  define("BANDEIRA_IMAGEM", QString());
  define("NOME_WEBSERV", Configuracao::kNomeWebServPadrao);
  define("IP", ip);
  define("PORTA", porta);
  define("TIMEOUT", Valor("dados.timeoutws="));
  define("RAZAO_SOCIAL", Valor("dados.razao="));
  define("CNPJ", Valor("dados.cnpj="));
  define("CODIGO_LOJA", Valor("dados.codigo="));
  define("TERMINAL", Valor("dados.terminal="));
  define("SENHA", Valor("dados.senha="));
  define("IMPRESSORA_NOME", Valor("dados.impressora="));
  // These four fields hold "1" or "0" from the other edition's true/false texts.
  define("IMPRESSORA_GRAFICA", UmOuZero(Valor("dados.ImpGrafica=")));
  define("IMPRESSORA_CUPTELA", UmOuZero(Valor("dados.ImpCupomTela=")));
  define("IMPRESSORA_MANUAL", UmOuZero(Valor("dados.ImpressaoManual=")));
  define("IMPRESSORA_AVPAG", UmOuZero(Valor("dados.EnviaFormFeed=")));
  bool ok = false;
  int nsu = Valor("dados.NSU=").toInt(&ok);
  if (!ok)
    nsu = 0;
  // Written as NSU + 1000: 4321 becomes 5321, and an unreadable value becomes 1000.
  // LerArqJavaConfig has already rejected an unparseable NSU on the trimmed text.
  cfg.FieldByName(QStringLiteral("NSU")).SetAsInteger(nsu + 1000);
  cfg.Post();
}

namespace ImportacaoJava {

void DefineEsperaConversor(int ms) {
  g_esperaConversorMs = ms;
}

// Returns false with erro empty when there is nothing to import: a configuration file already
// exists, or there are no properties. A failed import instead returns false with erro filled.
bool Importa(const QString &pasta, TDataSet &cfg, QString *erro) {
  if (erro)
    erro->clear();
  const QDir dir(pasta);
  if (QFileInfo::exists(dir.filePath(Configuracao::kArquivo)) ||
      !QFileInfo::exists(dir.filePath(TArqPagviaJava::kArquivoPropriedades)))
    return false;
  // The converter belongs to the other edition. It is started without a
  // shell, and waited for within a bound: its output is what we read next,
  // and a missing Java or converter must not hold the start-up.
  QProcess conversor;
  conversor.setWorkingDirectory(pasta);
  // The converter's errors reach this process's stderr; its stdout is discarded.
  conversor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  conversor.setStandardOutputFile(QProcess::nullDevice());
  conversor.start(QStringLiteral("java"),
                  {QStringLiteral("-jar"), dir.filePath(TArqPagviaJava::kConversor)});
  // If java does not start within the bound, nothing is killed. If it starts but does not finish
  // in time, it is killed and given one more second. In every case the read below decides the
  // outcome from whatever file exists.
  if (conversor.waitForStarted(g_esperaConversorMs) &&
      !conversor.waitForFinished(g_esperaConversorMs)) {
    conversor.kill();
    conversor.waitForFinished(1000);
  }

  TArqPagviaJava java(pasta);
  QString motivo;
  // On failure the operator text gets the reason, and cfg goes through
  // Configuracao::PreparaDataSet before returning.
  if (!java.LerArqJavaConfig(&motivo)) {
    if (erro)
      *erro = kTextoFalha.arg(motivo);
    Configuracao::PreparaDataSet(cfg);
    return false;
  }
  java.GetDadosCfg(cfg);
  // Runs after GetDadosCfg has posted the record and receives the plain password read from the
  // file.
  Configuracao::CriptoSenhaOp(pasta, java.Valor(QStringLiteral("dados.senha=")), cfg);
  return true;
}

} // namespace ImportacaoJava
