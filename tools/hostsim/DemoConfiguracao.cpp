/*
 * Builds a one-record configuration data set and saves it into the folder through Configuracao.
 * Its fields point the terminal at the simulated host's address and port. They also carry the
 * first store's code, terminal and password from the scenario JSON. Nothing is written when the
 * folder already holds a configuration file.
 */
#include "DemoConfiguracao.h"

#include <QFileInfo>
#include <QJsonArray>

#include "data/Configuracao.h"
#include "data/TDataSet.h"

bool DemoConfiguracao::Escreve(const QString &pasta, const QString &ip, quint16 porta,
                               const QJsonObject &cenario) {
  if (QFileInfo::exists(pasta + QLatin1Char('/') + Configuracao::kArquivo))
    return false;
  // Only the first entry of "estabelecimentos" is used; a key it lacks reads as an empty string.
  const QJsonObject estab =
      cenario.value(QLatin1String("estabelecimentos")).toArray().first().toObject();
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  cfg.Append();
  const auto define = [&](const char *campo, const QString &valor) {
    cfg.FieldByName(QString::fromLatin1(campo)).SetAsString(valor);
  };
  define("BANDEIRA", cenario.value(QLatin1String("bandeira")).toString(QStringLiteral("DEMO")));
  define("NOME_WEBSERV", Configuracao::kNomeWebServPadrao);
  define("IP", ip);
  define("PORTA", QString::number(porta));
  // TIMEOUT 10, NSU 0 and DESATIVA_DOWNLOAD 1 give every new demo folder the same fixed starting
  // values.
  define("TIMEOUT", QStringLiteral("10"));
  define("RAZAO_SOCIAL", cenario.value(QLatin1String("nome_estabelecimento")).toString());
  define("CODIGO_LOJA", estab.value(QLatin1String("codestab")).toString());
  define("TERMINAL", estab.value(QLatin1String("terminal")).toString());
  define("IMPRESSORA_CUPTELA", QStringLiteral("1"));
  define("NSU", QStringLiteral("0"));
  define("VERSAO_MODULO", Configuracao::kVersaoModulo);
  define("VERSAO_DATA", Configuracao::kVersaoData);
  define("VERSAO", Configuracao::kVersao);
  define("DESATIVA_DOWNLOAD", QStringLiteral("1"));
  cfg.Post();
  // The password is kept enciphered, as the configuration dialog keeps it.
  Configuracao::CriptoSenhaOp(pasta, estab.value(QLatin1String("senha")).toString(), cfg);
  return Configuracao::Salva(pasta, cfg);
}
