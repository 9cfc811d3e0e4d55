#pragma once
// Versions of installers: the host names the current installer
// ("Setup_Vesk_1.1.4.zip") and the version in that name is compared with the
// program's own, segment by segment with two digits each (1.1.3 is 010103,
// 1.1.10 is 010110), as text.
#include <QString>

namespace VersaoUpgrade {
// Segments cut at ".", a one-character (or empty) segment gets a "0" in
// front, joined without dots.
QString ChaveVersao(const QString &versao);
// The version text of an installer name: the first ".zip" removed (any
// case), then up to three "_"-separated prefixes.
QString VersaoDoInstalador(const QString &nome);
// True when versaoModulo is the same as or newer than the installer's version.
bool VersaoAtualizada(const QString &versaoModulo, const QString &nomeInstalador);
} // namespace VersaoUpgrade
