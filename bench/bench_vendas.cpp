// A whole debit sale from the screen: from the operator's confirming key to
// the receipt in the receipt pane (and the client-copy question armed), on
// the real main window (offscreen) against the simulated host on loopback;
// next to the bare catalogue call of the same sale from a session, so the
// ratio is what the dialogue, the screen and the receipt add to the call.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

#include "JanelaMedida.h"
#include "app/TfmTermoraVesk.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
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

// A terminal folder configured for the host, the receipt shown in the pane.
struct Pasta {
  QTemporaryDir dir;
  Pasta() {
    medida::ConfiguraPasta(dir.path(), Host().Porta(),
                           {{"DESATIVA_DOWNLOAD", "1"}, {"IMPRESSORA_CUPTELA", "1"}});
  }
};

using medida::Digita;

bool EsperaPrompt(TfmTermoraVesk &w, int tipocap) {
  return QTest::qWaitFor([&] { return w.g_tipocap == tipocap && w.g_tipo_comando != 0; }, 10000);
}

// The sale on screen, timed from the "1" that confirms it to the receipt in
// the pane with the client-copy question armed.
void BM_VendaDebitoTela(benchmark::State &state) {
  Pasta pasta;
  TfmTermoraVesk w(pasta.dir.path());
  w.show();
  QCoreApplication::processEvents();
  w.ptPagviaTrans->AberturaTerminal();
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(&w, Qt::Key_F1);
    Digita(&w, QStringLiteral("31"));
    bool ok = EsperaPrompt(w, 1);
    Digita(&w, QString::fromLatin1(kCartao) + QStringLiteral("\r"));
    ok = ok && EsperaPrompt(w, 6);
    Digita(&w, QStringLiteral("1000\r"));
    ok = ok && EsperaPrompt(w, 3);
    Digita(&w, QString::fromLatin1(kPin) + QStringLiteral("\r"));
    ok = ok && EsperaPrompt(w, 9);
    w.Editor->clear();
    if (!ok) {
      state.SkipWithError("a venda não chegou à confirmação");
      break;
    }
    state.ResumeTiming();
    Digita(&w, QStringLiteral("1"));
    // woken by every event rather than polled, so the figure is the
    // program's and not the wait's granularity
    QElapsedTimer limite;
    limite.start();
    auto pronto = [&] {
      return w.Editor->toPlainText().contains(QStringLiteral("VIA ESTABELECIMENTO")) &&
             w.g_tipocap == 9 && w.g_tipo_comando == WM_POS_IMPRIME_CUPOM_SEG_VIA;
    };
    while (!pronto() && limite.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const bool cupom = pronto();
    if (!cupom) {
      state.SkipWithError("sem cupom na tela");
      break;
    }
  }
}
BENCHMARK(BM_VendaDebitoTela)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sale as one catalogue call of a session in its own folder.
void BM_VendaDebitoChamada(benchmark::State &state) {
  Pasta pasta;
  TfmPagviaBaseTrans trans(pasta.dir.path());
  trans.AberturaTerminal();
  for (auto _ : state) {
    state.PauseTiming();
    // the card query of the sale on screen, out of the timing as there
    trans.ConsultaListaProdutoCartao(QString::fromLatin1(kCartao));
    state.ResumeTiming();
    if (trans.VendaDebito(QString::fromLatin1(kCartao), QStringLiteral("D"),
                          QString::fromLatin1(kPin), QStringLiteral("1000")) != 0) {
      state.SkipWithError("venda recusada");
      break;
    }
  }
}
BENCHMARK(BM_VendaDebitoChamada)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
