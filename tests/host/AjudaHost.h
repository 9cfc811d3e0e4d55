#pragma once
// Shared by the host tests: the demo scenario, request frames the simulated
// host accepts, and a pair of simulated hosts (primary and contingency) on the
// same port of two loopback addresses, as a terminal's IP, IP2 and PORTA need.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "THostSimulado.h"
#include "crypto/TCriptodes.h"
#include "host/ChavesHost.h"
#include "host/HostPagviaServ.h"

namespace AjudaHost {

// The source and build trees, as the build names them to every test.
inline QString PastaFontes() { return QStringLiteral(TERMORA_SOURCE_DIR); }
inline QString PastaBuild() { return QStringLiteral(TERMORA_BINARY_DIR); }

inline QJsonObject CenarioDemo() {
  QFile f(PastaFontes() + QStringLiteral("/tools/hostsim/cenario-demo.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "cenario-demo.json";
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The frame of a request from store 000100, terminal 00000001, with its access key.
inline TParametrosHost Quadro(const QString &nsu,
                              const QString &terminal = QStringLiteral("00000001")) {
  TParametrosHost p;
  p.Define("p_codestab", "000100");
  p.Define("p_senha_pagvia", "1234");
  p.Define("p_terminal", terminal);
  p.Define("p_nsu", nsu);
  p.Define("p_datatr", "05032024");
  p.Define("p_horatr", "140709");
  const QByteArray texto =
      ChavesHost::kChaveAcessoPadrao + terminal.toLatin1() + nsu.toLatin1() + "20240305" + "140709";
  p.Define("p_chave_acesso",
           QString::fromLatin1(
               QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().toUpper()));
  for (const char *es : {"p_codresp", "p_strresp", "p_nsu_rede", "p_strcupom"})
    p.Define(es, "");
  return p;
}

inline QString SenhaTransporte(const QString &pin) {
  TCriptodes des;
  return QString::fromLatin1(des.cripto_senhahex(pin.toLatin1(), ChavesHost::kChavePinPadrao));
}

// A debit sale of card 1 of the demo scenario with its PIN.
inline TParametrosHost VendaDebito(const QString &nsu,
                                   const QString &valor = QStringLiteral("1000")) {
  TParametrosHost p = Quadro(nsu);
  p.Define("p_cartao", "6035740000000011");
  p.Define("p_codprod", "02");
  p.Define("p_valor", valor);
  p.Define("p_senha", SenhaTransporte("1234"));
  return p;
}

struct TParHosts {
  THostSimulado principal;    // 127.0.0.1
  THostSimulado contingencia; // 127.0.0.2, same port
  quint16 porta = 0;

  TParHosts() {
    const QJsonObject cenario = CenarioDemo();
    principal.CarregaCenario(cenario);
    contingencia.CarregaCenario(cenario);
    for (int i = 0; i < 20 && porta == 0; ++i) {
      QTcpServer sonda;
      sonda.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
      const quint16 p = sonda.serverPort();
      sonda.close();
      if (p && principal.Inicia(QHostAddress::LocalHost, p) == p) {
        if (contingencia.Inicia(QHostAddress(QStringLiteral("127.0.0.2")), p) == p)
          porta = p;
        else
          principal.Para();
      }
    }
    EXPECT_NE(porta, 0) << "sem porta livre nos dois endereços";
  }

  TConfigLigacao Config(const QString &ip1, const QString &ip2,
                        const QString &timeout = QStringLiteral("2")) const {
    return TConfigLigacao{ip1, ip2, QString::number(porta), QStringLiteral("IHostPagviaServ"),
                          timeout};
  }
};

} // namespace AjudaHost
