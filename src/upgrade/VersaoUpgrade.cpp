/*
 * Turns version texts into fixed-width keys and compares the program's own version with the
 * version found in an installer name; VersaoAtualizada combines the other two functions.
 */
#include "upgrade/VersaoUpgrade.h"

#include <QStringList>

namespace VersaoUpgrade {

QString ChaveVersao(const QString &versao) {
  QString chave;
  for (const QString &segmento : versao.split(QLatin1Char('.'))) {
    // Only segments shorter than two characters are padded, so "1.1.10" gives "010110"; a
    // three-digit segment such as "100" stays three wide, and the keys then differ in length.
    if (segmento.size() < 2)
      chave += QLatin1Char('0');
    chave += segmento;
  }
  return chave;
}

QString VersaoDoInstalador(const QString &nome) {
  QString versao = nome;
  const qsizetype zip = versao.indexOf(QLatin1String(".zip"), 0, Qt::CaseInsensitive);
  if (zip >= 0)
    versao.remove(zip, 4);
  for (int i = 0; i < 3; ++i) {
    const qsizetype sep = versao.indexOf(QLatin1Char('_'));
    if (sep < 0)
      break;
    // Each pass drops the text up to and including the first "_": "Setup_Vesk_1.1.4" gives
    // "Vesk_1.1.4", then "1.1.4"; the third pass finds no "_" and stops.
    versao = versao.mid(sep + 1).trimmed();
  }
  return versao;
}

bool VersaoAtualizada(const QString &versaoModulo, const QString &nomeInstalador) {
  // Character codes compared in order, a prefix before the longer key.
  return ChaveVersao(versaoModulo) >= ChaveVersao(VersaoDoInstalador(nomeInstalador));
}

} // namespace VersaoUpgrade
