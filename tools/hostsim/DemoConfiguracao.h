#pragma once
// The demo terminal's configuration: a "PAGVIACONFIG.CFG" pointing at the
// simulated host, with the store, terminal and password of the scenario.
#include <QJsonObject>
#include <QString>

namespace DemoConfiguracao {

// Writes the file into pasta unless one is already there (an existing
// configuration is the operator's). True when a file was written.
bool Escreve(const QString &pasta, const QString &ip, quint16 porta, const QJsonObject &cenario);

} // namespace DemoConfiguracao
