// The dataset text reader against any bytes: what it reads keeps its records
// when written and read again, and from then on writing and reading change
// nothing.
#include <QByteArray>
#include <QLocale>
#include <cstdint>
#include <cstdlib>

#include "TabelaDataSet.h"
#include "data/Regional.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const QByteArray conteudo(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
  TDataSet ds = TabelaDataSetFuzz();
  DataSetTexto::LerBytes(conteudo, ds);
  const QByteArray escrito = DataSetTexto::GravarBytes(ds);
  // An integer written empty reads back as 0, so the first rewrite may still
  // change; from the second on, nothing may.
  TDataSet de_novo = TabelaDataSetFuzz();
  DataSetTexto::LerBytes(escrito, de_novo);
  if (de_novo.RecordCount() != ds.RecordCount())
    qFatal("releitura com %d registros, primeira com %d", de_novo.RecordCount(), ds.RecordCount());
  const QByteArray reescrito = DataSetTexto::GravarBytes(de_novo);
  TDataSet terceira = TabelaDataSetFuzz();
  DataSetTexto::LerBytes(reescrito, terceira);
  if (DataSetTexto::GravarBytes(terceira) != reescrito)
    qFatal("o que se escreveu não se lê igual");
  return 0;
}
