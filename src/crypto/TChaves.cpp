#include "crypto/TChaves.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "crypto/Ansi.h"

const QString TChaves::kNomeArquivo = QStringLiteral("PAGVIACHAVES.INI");

namespace {
const QString kGrupo = QStringLiteral("Chaves");
constexpr QFile::Permissions kSoDono = QFile::ReadOwner | QFile::WriteOwner;
constexpr qint64 kTamanhoMaximo = 4 * 1024 * 1024;

QString caminho(const QString &pasta) {
  return pasta + QLatin1Char('/') + TChaves::kNomeArquivo;
}
} // namespace

bool TChaves::Valido(const QByteArray &dados) {
  if (dados.contains('\0'))
    return false;
  for (const QByteArray &linha : dados.split('\n'))
    if (linha.trimmed().compare("[" + kGrupo.toLatin1() + "]", Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QByteArray TChaves::Le(const QString &pasta, const QString &nome, const QByteArray &padrao) {
  const QString arquivo = caminho(pasta);
  const QFileInfo info(arquivo);
  // only a plain file of settings size is handed to the settings reader
  if (!info.exists() || info.isSymLink() || !info.isFile() || info.size() > kTamanhoMaximo)
    return padrao;
  QSettings ini(arquivo, QSettings::IniFormat);
  ini.beginGroup(kGrupo);
  const QVariant v = ini.value(nome);
  // a value with commas is read back as a list; the key is the whole text
  const QString texto =
      v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
  return texto.isEmpty() ? padrao : Ansi::ParaAnsi(texto);
}

bool TChaves::Grava(const QString &pasta, const QString &nome, const QByteArray &valor) {
  const QString arquivo = caminho(pasta);
  if (!QFileInfo::exists(arquivo)) {
    // created owner-only before any key is written into it
    QFile novo(arquivo);
    if (!novo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return false;
    novo.close();
  }
  if (!QFile::setPermissions(arquivo, kSoDono))
    return false;
  {
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(kGrupo);
    ini.setValue(nome, Ansi::DeAnsi(valor));
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
      return false;
  }
  // the rewrite replaces the file; keep it owner-only
  return QFile::setPermissions(arquivo, kSoDono);
}
