// One whole catalogue operation (a debit sale: NSU issued on a fresh copy of
// the configuration, frame, access key, PIN form, SOAP, HTTP on loopback, the
// journal written before and after the call, every file rewrite durable)
// against the simulated host, next to a bare HTTP POST of the same request
// bytes to the same host, with journals of 100 and 5,000 records; and the
// sale's durable floor (the bare POST plus the one configuration rewrite and
// the one journal append a sale needs at the least), with the ratio of the
// two printed at the end.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "TerminalMedida.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
#include "host/SoapPagvia.h"
#include "host/TArquivoListaTrans.h"
#include "host/TTransporteHttp.h"
#include "host/TfmPagviaBaseTrans.h"

namespace {

const char *kCartao = "6035740000000011";
const char *kPin = "1234";

THostSimulado &Host() {
  static THostSimulado *host = medida::IniciaHost(R"({
      "nome_estabelecimento": "LOJA DE MEDIDA",
      "estabelecimentos": [{"codestab": "000100", "terminal": "00000001", "senha": "1234"}],
      "cartoes": [{"numero": "6035740000000011", "senha": "1234", "cvc": "123", "saldo": 900000000000,
                   "produtos": [{"cod_rede": "02", "nome_produto": "DEBITO", "tipo_oper": "D",
                                 "ver_senha": "1", "ver_cvc": "0"}]}]
    })");
  return *host;
}

// A terminal folder configured for the host, with a journal of n records
// like the ones a day of sales leaves.
struct Terminal {
  QTemporaryDir dir;
  QByteArray diarioInicial;
  std::unique_ptr<TfmPagviaBaseTrans> trans;

  explicit Terminal(int n) {
    medida::ConfiguraPasta(dir.path(), Host().Porta());

    // one real sale, copied n times
    trans = std::make_unique<TfmPagviaBaseTrans>(dir.path());
    trans->VendaDebito(kCartao, "D", kPin, "1000");
    TDataSet &ds = trans->ListaTrans();
    ds.First();
    QVector<QVariant> modelo;
    for (int c = 0; c < ds.FieldCount(); ++c)
      modelo << ds.ValorAtual(c);
    for (int r = 1; r < n; ++r) {
      ds.Append();
      for (int c = 0; c < ds.FieldCount(); ++c)
        ds.DefineValorAtual(c, modelo[c]);
      ds.FieldByName("NRO").SetAsInteger(r + 1);
    }
    ds.Post();
    DataSetTexto::GravarTexto(dir.path(), TfmPagviaBaseTrans::kArquivoListaTrans, ds);
    diarioInicial = DataSetTexto::GravarBytes(ds);
    Recomeca();
  }

  // Back to the journal of n records, read by a new session.
  void Recomeca() {
    ArquivoSeguro::Grava(QDir(dir.path()).filePath(TfmPagviaBaseTrans::kArquivoListaTrans),
                         diarioInicial);
    trans = std::make_unique<TfmPagviaBaseTrans>(dir.path());
  }
};

// The journal grows by two records per sale; every so many sales it goes back
// to its starting size, out of the timing.
constexpr int kVendasPorRecomeco = 50;

void BM_VendaCompleta(benchmark::State &state) {
  Terminal t(int(state.range(0)));
  int vendas = 0;
  for (auto _ : state) {
    if (++vendas % kVendasPorRecomeco == 0) {
      state.PauseTiming();
      t.Recomeca();
      state.ResumeTiming();
    }
    const int r = t.trans->VendaDebito(kCartao, "D", kPin, "1000");
    if (r != 0) {
      state.SkipWithError("venda recusada");
      break;
    }
  }
  state.counters["registros"] = double(state.range(0));
}
BENCHMARK(BM_VendaCompleta)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The request bytes of the last sale the session made.
QByteArray CorpoVenda(const TfmPagviaBaseTrans &s) {
  TParametrosHost p;
  p.valores = {{"p_chave_acesso", s.Operacao().g_chave_acesso},
               {"p_codestab", s.GetCodLoja()},
               {"p_senha_pagvia", s.GetSenhaOp()},
               {"p_terminal", s.GetTerminal()},
               {"p_cartao", s.Operacao().g_cartao},
               {"p_codprod", s.Operacao().g_codprod},
               {"p_valor", s.Operacao().g_valor},
               {"p_nsu", s.Operacao().g_nsu},
               {"p_datatr", s.Operacao().g_data_tr},
               {"p_horatr", s.Operacao().g_hora_tr},
               {"p_trilha2", QString()},
               {"p_senha", s.Operacao().g_senhahex},
               {"p_cvc", QString()},
               {"p_documento", s.Operacao().g_nrodoc},
               {"p_codresp", QString()},
               {"p_strresp", QString()},
               {"p_nsu_rede", QString()},
               {"p_strcupom", QString()}};
  return SoapPagvia::MontaRequisicao(*HostPagviaServ::BuscaOperacao("VendaDebito"), p);
}

// The same request bytes the sale sends, posted bare: one connection per
// request, as the link makes.
void BM_PostHttpCru(benchmark::State &state) {
  Terminal t(1);
  TfmPagviaBaseTrans &s = *t.trans;
  s.VendaDebito(kCartao, "D", kPin, "1000");
  const QByteArray corpo = CorpoVenda(s);

  QNetworkAccessManager rede;
  QNetworkRequest pedido(
      QUrl(QStringLiteral("http://127.0.0.1:%1/soap/IHostPagviaServ").arg(Host().Porta())));
  pedido.setHeader(QNetworkRequest::ContentTypeHeader, SoapPagvia::kTipoConteudo);
  pedido.setRawHeader("Connection", "close");
  for (auto _ : state) {
    QNetworkReply *resposta = rede.post(pedido, corpo);
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
    const QByteArray xml = resposta->readAll();
    if (resposta->error() != QNetworkReply::NoError || !xml.contains("TRANSACAO APROVADA")) {
      state.SkipWithError("POST sem resposta aprovada");
      resposta->deleteLater();
      break;
    }
    resposta->deleteLater();
  }
}
BENCHMARK(BM_PostHttpCru)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sale next to its durable floor, taken in turns in the same iterations so
// that both see the same disk and the same load. The floor is what any sale
// must do at the least: the bare POST of the sale's request bytes through the
// link's own HTTP client, one durable rewrite of the configuration (the NSU)
// and one durable append of a journal record. The counters give the mean
// time of each and their ratio.
void BM_VendaEPisoDuravel(benchmark::State &state) {
  Terminal t(100);
  TfmPagviaBaseTrans &s = *t.trans;
  s.VendaDebito(kCartao, "D", kPin, "1000");
  const QByteArray corpo = CorpoVenda(s);
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/soap/IHostPagviaServ").arg(Host().Porta()));
  const QString diario = QDir(t.dir.path()).filePath("PISO.TXT");
  const QByteArray registro = TArquivoListaTrans::FormataRegistro(s.ListaTrans(), 0, 1);
  ArquivoSeguro::Grava(diario, QByteArray());
  qint64 nsVenda = 0, nsPiso = 0;
  int n = 0;
  QElapsedTimer relogio;
  for (auto _ : state) {
    relogio.start();
    bool ok = t.trans->VendaDebito(kCartao, "D", kPin, "1000") == 0;
    nsVenda += relogio.nsecsElapsed();

    relogio.start();
    bool gravou = false;
    Configuracao::EmiteNsu(t.dir.path(), &gravou);
    TTransporteHttp::TResposta resposta;
    ok = ok && gravou &&
         TTransporteHttp::Posta(url, SoapPagvia::kTipoConteudo, corpo, 10000,
                                HostPagviaServ::kTamanhoMaximoResposta, QSslConfiguration(),
                                resposta) &&
         resposta.corpo.contains("TRANSACAO APROVADA");
    ok = ok && ArquivoSeguro::Acrescenta(diario, registro);
    nsPiso += relogio.nsecsElapsed();
    if (!ok) {
      state.SkipWithError("venda ou piso sem resposta aprovada ou sem gravar");
      break;
    }
    if (++n % kVendasPorRecomeco == 0) {
      state.PauseTiming();
      t.Recomeca();
      ArquivoSeguro::Grava(diario, QByteArray());
      state.ResumeTiming();
    }
  }
  if (n > 0) {
    state.counters["venda_ms"] = double(nsVenda) / n / 1e6;
    state.counters["piso_ms"] = double(nsPiso) / n / 1e6;
    state.counters["razao"] = double(nsVenda) / double(nsPiso);
  }
}
BENCHMARK(BM_VendaEPisoDuravel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The journal write alone: one record appended to a journal of n records,
// the file rewritten durably.
void BM_GravaDiario(benchmark::State &state) {
  Terminal t(int(state.range(0)));
  TDataSet ds(TfmPagviaBaseTrans::CamposListaTrans());
  DataSetTexto::LerTexto(t.dir.path(), TfmPagviaBaseTrans::kArquivoListaTrans, ds);
  for (auto _ : state) {
    const QByteArray dados = DataSetTexto::GravarBytes(ds);
    ArquivoSeguro::Grava(QDir(t.dir.path()).filePath("MEDIDA.TXT"), dados);
  }
  state.counters["bytes"] = double(DataSetTexto::GravarBytes(ds).size());
}
BENCHMARK(BM_GravaDiario)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shows every result as usual and keeps the ratio of the sale to its floor.
class TRelator : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.counters.count("razao"))
        razao = {r.counters.at("venda_ms"), r.counters.at("piso_ms"), r.counters.at("razao")};
  }
  struct {
    double venda = 0, piso = 0, razao = 0;
  } razao;
};

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  benchmark::Initialize(&argc, argv);
  TRelator relator;
  benchmark::RunSpecifiedBenchmarks(&relator);
  if (relator.razao.razao > 0)
    std::printf("razão venda / piso durável: %.2f (venda %.3f ms, piso %.3f ms)\n",
                relator.razao.razao, relator.razao.venda, relator.razao.piso);
  benchmark::Shutdown();
  return 0;
}
