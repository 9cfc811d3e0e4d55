#pragma once
// Import of the other edition's configuration: its converter turns
// "dadosConfig.properties" into "config_pagvia.cfg", whose "dados.xxx=" lines
// are read here into a complete configuration record. The host port is chosen
// by the brand's service name at the other edition's host, from the brand
// table delivered with the installation ("PAGVIABANDEIRAS.INI": the group
// [Bandeiras] with one "termora_<brand>=<port>" line per brand, and the group
// [Importacao] with the default host address as IP).
#include <QHash>
#include <QString>

#include "data/TDataSet.h"

class TArqPagviaJava {
public:
  inline static const QString kArquivoConfigJava = QStringLiteral("config_pagvia.cfg");
  inline static const QString kArquivoPropriedades = QStringLiteral("dadosConfig.properties");
  inline static const QString kConversor = QStringLiteral("cria_arq_config_pagvia.jar");
  inline static const QString kArquivoBandeiras = QStringLiteral("PAGVIABANDEIRAS.INI");
  inline static const QString kPortaPadrao = QStringLiteral("5000");

  // pasta: the terminal folder, where the other edition's files are looked for.
  explicit TArqPagviaJava(const QString &pasta);

  // Reads "config_pagvia.cfg"; a file that cannot be read leaves every value
  // empty. False, with erro saying why, when it cannot be read or lacks the
  // NSU (an import without it would start the NSU again below one already
  // used).
  bool LerArqJavaConfig(QString *erro = nullptr);
  // Empties cfg, appends one record filled from the values read, posts it.
  void GetDadosCfg(TDataSet &cfg);
  // Service name (from the "dados.host=" value), default host address and port.
  void GetCfgHostBandeira(const QString &p_bandeira, const QString &p_dados_host,
                          QString &p_host_nome, QString &p_host_ip, QString &p_host_porta) const;

  // The value read for a key ("dados.bandeira="); empty when absent.
  QString Valor(const QString &chave) const { return m_valores.value(chave); }
  // The service name inside a "dados.host=" value: from "termora" up to
  // "/Servico.jws", trimmed, lower case; empty when either is missing.
  static QString NomeServicoHost(const QString &dadosHost);

private:
  QString m_pasta;
  QHash<QString, QString> m_valores;
};

namespace ImportacaoJava {
// Upper bound of the wait for the other edition's converter, in milliseconds.
void DefineEsperaConversor(int ms);
// First-start import into cfg: only when the terminal folder has no
// "PAGVIACONFIG.CFG" and has "dadosConfig.properties". Runs the converter
// ("java -jar <folder>/cria_arq_config_pagvia.jar", no shell), reads its
// output and enciphers the password. True when cfg was filled (the caller
// stamps the version and saves it). An import that fails leaves cfg empty and
// says why in erro: the caller then writes no configuration, so the import
// runs again at the next start.
bool Importa(const QString &pasta, TDataSet &cfg, QString *erro = nullptr);
// The operator's text for a failed import (%1: why).
inline const QString kTextoFalha =
    QStringLiteral("A configuração da outra edição (config_pagvia.cfg) não pôde ser importada: "
                   "%1. Nenhuma configuração foi criada; a importação será tentada de novo no "
                   "próximo início.");
} // namespace ImportacaoJava
