// Writing and reading back a 10,000-record, 22-field dataset text file (the
// size of a busy terminal's journal), durable rewrite included.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "data/Regional.h"
#include "data/TDataSet.h"

namespace {

// Field order matters: preenche fills fields by index, so 0–13 are the texts, 14–17 the integers,
// 18 VALOR, 19 DATA, 20 CUPOM and 21 SITUACAO.
QVector<TDefCampo> campos22() {
  QVector<TDefCampo> c;
  for (int i = 0; i < 14; ++i)
    c.append({QStringLiteral("CAMPO_TEXTO_%1").arg(i), TTipoCampo::String, 40});
  for (int i = 0; i < 4; ++i)
    c.append({QStringLiteral("CAMPO_INTEIRO_%1").arg(i), TTipoCampo::Integer, 0});
  c.append({"VALOR", TTipoCampo::Currency, 0});
  c.append({"DATA", TTipoCampo::DateTime, 0});
  c.append({"CUPOM", TTipoCampo::Memo, 0});
  c.append({"SITUACAO", TTipoCampo::String, 1});
  return c;
}

void preenche(TDataSet &ds, int registros) {
  ds.DefineCampos(campos22());
  ds.Open();
  // One fixed timestamp for every record, so each run builds the same data.
  const QDateTime quando(QDate(2026, 12, 12), QTime(14, 3, 5));
  for (int r = 0; r < registros; ++r) {
    ds.Append();
    for (int i = 0; i < 14; ++i)
      ds.Fields(i).SetAsString(QStringLiteral("Texto %1 do registro %2").arg(i).arg(r));
    // Integer fields hold r * 7 + i; for example, record 2, field 15 gets 29.
    for (int i = 14; i < 18; ++i)
      ds.Fields(i).SetAsInteger(r * 7 + i);
    ds.Fields(18).SetAsFloat(r * 1.25);
    ds.Fields(19).SetAsDateTime(quando);
    ds.Fields(20).SetAsString(QStringLiteral("COMPROVANTE DE VENDA@@VALOR: 10,50@@NSU 000123"));
    ds.Fields(21).SetAsString("1");
    ds.Post();
  }
}

void BM_GravarTexto10000x22(benchmark::State &state) {
  QTemporaryDir pasta;
  TDataSet ds;
  preenche(ds, 10000);
  for (auto _ : state)
    benchmark::DoNotOptimize(DataSetTexto::GravarTexto(pasta.path(), "BENCH.TXT", ds));
}
BENCHMARK(BM_GravarTexto10000x22)->Unit(benchmark::kMillisecond);

void BM_LerTexto10000x22(benchmark::State &state) {
  QTemporaryDir pasta;
  TDataSet ds;
  preenche(ds, 10000);
  DataSetTexto::GravarTexto(pasta.path(), "BENCH.TXT", ds);
  // The same 22 field definitions that wrote the file. The count check after each read passes only
  // if every read replaces the records of the previous one.
  TDataSet lido(campos22());
  for (auto _ : state) {
    DataSetTexto::LerTexto(pasta.path(), "BENCH.TXT", lido);
    if (lido.RecordCount() != 10000)
      state.SkipWithError("wrong record count");
  }
}
BENCHMARK(BM_LerTexto10000x22)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // Set before any benchmark runs, so every write and read uses the same Brazilian Portuguese
  // locale.
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
