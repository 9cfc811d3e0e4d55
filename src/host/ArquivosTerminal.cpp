#include "host/ArquivosTerminal.h"

#include <QDir>

#include "crypto/TChaves.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "host/DiarioTrans.h"

namespace ArquivosTerminal {

namespace {

// A keys file that is there must be one: the built-in keys in its place
// would have every request refused by the host, with nothing pointing here.
QString ProblemaChaves(const QString &pasta) {
  QByteArray dados;
  switch (ArquivoSeguro::Le(QDir(pasta).filePath(TChaves::kNomeArquivo),
                            ArquivoSeguro::kLimitePequeno, dados)) {
  case ArquivoSeguro::TLeitura::Ausente:
    return QString();
  case ArquivoSeguro::TLeitura::Ilegivel:
    return ArquivoSeguro::TextoIlegivel(TChaves::kNomeArquivo, ArquivoSeguro::UltimoErro());
  case ArquivoSeguro::TLeitura::Lido:
    break;
  }
  return TChaves::Valido(dados)
             ? QString()
             : ArquivoSeguro::TextoIlegivel(
                   TChaves::kNomeArquivo,
                   QStringLiteral("não é um arquivo de chaves com o grupo [Chaves]"));
}

} // namespace

QStringList Problemas(const QString &pasta, DiarioTrans &diario) {
  QStringList problemas;
  if (!diario.Legivel())
    problemas << diario.Erro();
  for (const QString &p : {Configuracao::Problema(pasta), ProblemaChaves(pasta)})
    if (!p.isEmpty())
      problemas << p;
  return problemas;
}

} // namespace ArquivosTerminal
