// One balance query from the key that confirms the PIN to "Transação:" on the
// screen (hand-over, step machine, in-progress line, the host call with its
// NSU and journal, the result with its data block), next to the bare catalogue
// call of the same query on a session alone. The difference is the window's
// share of the operation.
#include <QApplication>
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

namespace {

const char *kCartao = "6035740000000011";

THostSimulado &Host() {
  static THostSimulado *host = medida::IniciaHost(R"({
      "estabelecimentos": [{"codestab": "000100", "terminal": "00000001", "senha": "1234"}],
      "cartoes": [{"numero": "6035740000000011", "senha": "1234", "cvc": "", "saldo": 900000,
                   "produtos": [
         {"cod_rede": "01", "nome_produto": "CREDITO", "tipo_oper": "C", "ver_senha": "1", "ver_cvc": "0"},
         {"cod_rede": "02", "nome_produto": "DEBITO", "tipo_oper": "D", "ver_senha": "1", "ver_cvc": "0"}]}]
    })");
  return *host;
}

struct Pasta {
  QTemporaryDir dir;
  Pasta() { medida::ConfiguraPasta(dir.path(), Host().Porta(), {{"DESATIVA_DOWNLOAD", "1"}}); }
};

// pending events run between two keys, as between real presses
void Digita(TfmTermoraVesk &j, const QString &teclas) {
  medida::Digita(&j, teclas, true);
}

// Runs the event loop until the condition holds (no sleeping between
// checks, so the figure is the operation's and not the poll's).
bool Espera(const std::function<bool()> &condicao) {
  QElapsedTimer relogio;
  relogio.start();
  while (!condicao()) {
    if (relogio.elapsed() > 10000)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

void BM_SaldoPelaJanela(benchmark::State &state) {
  Pasta pasta;
  TfmTermoraVesk janela(pasta.dir.path());
  janela.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    janela.MontaMenu(QString());
    Digita(janela, QStringLiteral("21"));
    Espera([&] { return janela.g_tipocap == 1 && janela.g_tipo_comando; });
    Digita(janela, QString::fromLatin1(kCartao) + QLatin1Char('\r'));
    Espera([&] { return janela.g_tipocap == 2 && janela.g_tipo_comando; });
    Digita(janela, QStringLiteral("2"));
    Espera([&] { return janela.g_tipocap == 3 && janela.g_tipo_comando; });
    Digita(janela, QStringLiteral("1234"));
    state.ResumeTiming();
    Digita(janela, QStringLiteral("\r"));
    if (!Espera(
            [&] { return janela.edMenu->toPlainText().contains(QStringLiteral("Transação:")); })) {
      state.SkipWithError("sem resultado na tela");
      break;
    }
  }
}
BENCHMARK(BM_SaldoPelaJanela)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaldoDoCatalogo(benchmark::State &state) {
  Pasta pasta;
  TfmPagviaTrans t(pasta.dir.path(), nullptr);
  t.ConsultaListaProdutoCartao(QString::fromLatin1(kCartao));
  t.SetOpMenu(QStringLiteral("2"));
  for (auto _ : state) {
    if (t.ConsultaSaldoCartao(QString::fromLatin1(kCartao), QStringLiteral("D"),
                              QStringLiteral("1234")) != 0) {
      state.SkipWithError("saldo recusado");
      break;
    }
  }
}
BENCHMARK(BM_SaldoDoCatalogo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
