#pragma once
// What the benchmarks that measure a whole operation share: the simulated
// host in the process and a terminal folder configured for it.
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include "THostSimulado.h"
#include "data/Configuracao.h"
#include "data/TDataSet.h"

namespace medida {

// The store and terminal every benchmark's scenario names, with its password.
inline const char *kSenhaTerminal = "1234";

// Starts a simulated host with the scenario given as JSON text; it lives for
// the whole program.
inline THostSimulado *IniciaHost(const char *cenario) {
  auto *h = new THostSimulado;
  h->CarregaCenario(QJsonDocument::fromJson(cenario).object());
  h->Inicia();
  return h;
}

// Writes the configuration of a terminal folder pointing at the host on
// loopback: store 000100, terminal 00000001, the terminal password, and the
// extra fields given.
inline void ConfiguraPasta(const QString &pasta, int porta,
                           const QHash<QString, QString> &extras = {}) {
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  cfg.Append();
  QHash<QString, QString> campos = {{"NOME_WEBSERV", Configuracao::kNomeWebServPadrao},
                                    {"IP", "127.0.0.1"},
                                    {"PORTA", QString::number(porta)},
                                    {"TIMEOUT", "10"},
                                    {"CODIGO_LOJA", "000100"},
                                    {"TERMINAL", "00000001"}};
  campos.insert(extras);
  for (auto it = campos.cbegin(); it != campos.cend(); ++it)
    cfg.FieldByName(it.key()).SetAsString(it.value());
  cfg.Post();
  Configuracao::CriptoSenhaOp(pasta, kSenhaTerminal, cfg);
  Configuracao::Salva(pasta, cfg);
}

} // namespace medida
