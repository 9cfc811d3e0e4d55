// Reading hostile answers: each is refused in time and memory in proportion
// to its few kilobytes, next to a real answer of about the same size. The
// counters give the answer's size and the process's peak resident memory
// after the run (it would show any reading that grew to hundreds of MB).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "RespostasHostis.h"
#include "host/HostPagviaServ.h"
#include "host/SoapPagvia.h"
#include "host/TTransporteHttp.h"

namespace {

double PicoMb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return double(uso.ru_maxrss) / 1024.0;
}

const TOperacaoHost &ConsultaCartao() {
  return *HostPagviaServ::BuscaOperacao(QStringLiteral("ConsultaCartao"));
}

// A real answer: 20 cards, each with 3 groups of 4 products, every object its own.
QByteArray RespostaReal() {
  TParametrosHost p;
  TRemListaGrpProdutoFrota g{"1", "COMBUSTIVEIS", "4", {}};
  for (int i = 0; i < 4; ++i)
    g.ListaProdutoFrota << TRemListaProdutoFrota{QString::number(i), QStringLiteral("PRODUTO")};
  TRemListaDadosCartao c;
  c.cod_rede = QStringLiteral("0001");
  c.nome_produto = QStringLiteral("FROTA");
  c.ListaGrpProdutoFrota = {g, g, g};
  for (int i = 0; i < 20; ++i)
    p.p_lista_dadoscartao << c;
  return SoapPagvia::MontaResposta(ConsultaCartao(), 0, p);
}

void Le(benchmark::State &state, const QByteArray &xml, bool esperado) {
  for (auto _ : state) {
    int resultado = 0;
    TParametrosHost p;
    const bool lido = SoapPagvia::LeResposta(xml, ConsultaCartao(), resultado, p);
    if (lido != esperado)
      state.SkipWithError("leitura com outro desfecho");
    benchmark::DoNotOptimize(p);
  }
  state.counters["bytes"] = double(xml.size());
  state.counters["pico_rss_mb"] = PicoMb();
}

void BM_RespostaReal(benchmark::State &state) {
  Le(state, RespostaReal(), true);
}
BENCHMARK(BM_RespostaReal)->Unit(benchmark::kMillisecond);

void BM_MilhaoDeProdutos(benchmark::State &state) {
  Le(state, RespostasHostis::MilhaoDeProdutos(), false);
}
BENCHMARK(BM_MilhaoDeProdutos)->Unit(benchmark::kMillisecond);

void BM_TextosLongos(benchmark::State &state) {
  Le(state, RespostasHostis::TextosLongos(), false);
}
BENCHMARK(BM_TextosLongos)->Unit(benchmark::kMillisecond);

void BM_ListaRepetida(benchmark::State &state) {
  Le(state, RespostasHostis::ListaRepetida(), false);
}
BENCHMARK(BM_ListaRepetida)->Unit(benchmark::kMillisecond);

// The most elements an answer may hold (a million empty ones, 4 MB): what the
// tree of a message costs at the bound.
void BM_ElementosNoLimite(benchmark::State &state) {
  const QByteArray xml =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
      "<env:Body><ns1:ConsultaCartaoResponse xmlns:ns1=\"u\"><return>0</return>" +
      QByteArray("<a/>").repeated(HostPagviaServ::kTamanhoMaximoResposta / 16 - 8) +
      "</ns1:ConsultaCartaoResponse></env:Body></env:Envelope>";
  Le(state, xml, true);
}
BENCHMARK(BM_ElementosNoLimite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The overflowing chunk, and a 16 MiB body in 1-byte chunks arriving in 64 KiB
// reads (the link keeps its reading between reads).
void BM_PedacoTransbordante(benchmark::State &state) {
  const QByteArray bytes = RespostasHostis::PedacoTransbordante();
  for (auto _ : state) {
    TTransporteHttp::TResposta r;
    if (TTransporteHttp::Analisa(bytes, false, HostPagviaServ::kTamanhoMaximoResposta, r) != -1)
      state.SkipWithError("aceito");
  }
  state.counters["pico_rss_mb"] = PicoMb();
}
BENCHMARK(BM_PedacoTransbordante)->Unit(benchmark::kMicrosecond);

void BM_PedacosMiudos(benchmark::State &state) {
  QByteArray bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  bytes += QByteArray("1\r\nx\r\n").repeated(6 * 1024 * 1024);
  for (auto _ : state) {
    TTransporteHttp::TResposta r;
    TTransporteHttp::TLeitura leitura;
    QByteArray recebido;
    int estado = 0;
    for (qsizetype n = 0; estado == 0 && n < bytes.size(); n += 64 * 1024) {
      recebido.append(bytes.constData() + n, qMin<qsizetype>(64 * 1024, bytes.size() - n));
      estado = TTransporteHttp::Analisa(recebido, false, HostPagviaServ::kTamanhoMaximoResposta, r,
                                        &leitura);
    }
    if (estado != -1)
      state.SkipWithError("aceito");
  }
  state.counters["pico_rss_mb"] = PicoMb();
}
BENCHMARK(BM_PedacosMiudos)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
