// hostsim: the simulated host service for the demo terminal and training.
//   hostsim --porta 18080 --cenario cenario-demo.json [--endereco 127.0.0.1]
//           [--registro requisicoes.jsonl] [--forma multiref|href|inline|semtipo]
//           [--config-demo pasta] [--chaves pasta]
//           [--instalador arquivo [--chave-assinatura chave.pem]]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

#include "DemoConfiguracao.h"
#include "THostSimulado.h"

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser args;
  args.setApplicationDescription(QStringLiteral("Autorizador simulado"));
  args.addHelpOption();
  const QCommandLineOption porta(QStringLiteral("porta"),
                                 QStringLiteral("Porta TCP (0: qualquer)."), QStringLiteral("n"),
                                 QStringLiteral("0"));
  const QCommandLineOption endereco(QStringLiteral("endereco"), QStringLiteral("Endereço local."),
                                    QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption cenario(QStringLiteral("cenario"),
                                   QStringLiteral("Arquivo de cenário (JSON)."),
                                   QStringLiteral("arquivo"));
  const QCommandLineOption registro(QStringLiteral("registro"),
                                    QStringLiteral("Registra cada requisição (uma linha JSON)."),
                                    QStringLiteral("arquivo"));
  const QCommandLineOption forma(QStringLiteral("forma"), QStringLiteral("Forma das respostas."),
                                 QStringLiteral("forma"));
  const QCommandLineOption demo(
      QStringLiteral("config-demo"),
      QStringLiteral("Grava PAGVIACONFIG.CFG nesta pasta quando não houver."),
      QStringLiteral("pasta"));
  const QCommandLineOption chaves(QStringLiteral("chaves"),
                                  QStringLiteral("Pasta do PAGVIACHAVES.INI."),
                                  QStringLiteral("pasta"));
  const QCommandLineOption instalador(
      QStringLiteral("instalador"),
      QStringLiteral("Publica o arquivo em /download/<nome> com o resumo <nome>.sha256."),
      QStringLiteral("arquivo"));
  const QCommandLineOption assinatura(
      QStringLiteral("chave-assinatura"),
      QStringLiteral("Chave privada Ed25519 (PEM) que assina o instalador em <nome>.sig."),
      QStringLiteral("chave.pem"));
  args.addOptions(
      {porta, endereco, cenario, registro, forma, demo, chaves, instalador, assinatura});
  args.process(app);
  QTextStream err(stderr);

  THostSimulado host;
  QJsonObject objcenario;
  if (args.isSet(cenario)) {
    QFile f(args.value(cenario));
    QJsonParseError pe;
    if (f.open(QIODevice::ReadOnly))
      objcenario = QJsonDocument::fromJson(f.readAll(), &pe).object();
    QString erro;
    if (objcenario.isEmpty() || !host.CarregaCenario(objcenario, &erro)) {
      err << "hostsim: cenário ilegível: " << args.value(cenario) << ' ' << erro << Qt::endl;
      return 2;
    }
  }
  // The presentation form, request log and key folder are set after the scenario loads and before
  // the host starts listening, so the first request already sees them.
  if (args.isSet(forma))
    host.DefineForma(args.value(forma));
  if (args.isSet(registro))
    host.DefineArquivoRegistro(args.value(registro));
  if (args.isSet(chaves))
    host.Regras().DefinePastaChaves(args.value(chaves));
  if (args.isSet(assinatura)) {
    QFile f(args.value(assinatura));
    // An unopenable file and key bytes that DefineChaveAssinatura rejects both end with exit
    // status 2 before anything is published or bound.
    if (!f.open(QIODevice::ReadOnly) || !host.Downloads().DefineChaveAssinatura(f.readAll())) {
      err << "hostsim: chave de assinatura ilegível (esperada uma chave privada Ed25519 em PEM): "
          << args.value(assinatura) << Qt::endl;
      return 2;
    }
  }
  if (args.isSet(instalador)) {
    QFile f(args.value(instalador));
    if (!f.open(QIODevice::ReadOnly)) {
      err << "hostsim: instalador ilegível: " << args.value(instalador) << Qt::endl;
      return 2;
    }
    // Only the file name is kept as the published name, so "/tmp/x/setup.exe" is published as
    // "setup.exe" whatever folder it came from.
    host.Downloads().Publica(QFileInfo(f.fileName()).fileName(), f.readAll());
    // The installer is still published without a key; the message only warns on stderr and the
    // program goes on.
    if (!args.isSet(assinatura))
      err << "hostsim: sem --chave-assinatura o instalador vai sem assinatura "
             "(o terminal não o instala)"
          << Qt::endl;
  }
  const QHostAddress ip(args.value(endereco));
  // toUShort yields 0 for text that is not a number or is above 65535, and 0 is the "any port"
  // default. What Inicia returns is the port used from then on, and 0 from it is treated as
  // failure to listen.
  const quint16 p = host.Inicia(ip, args.value(porta).toUShort());
  if (p == 0) {
    err << "hostsim: não foi possível escutar em " << args.value(endereco) << ':'
        << args.value(porta) << Qt::endl;
    return 1;
  }
  // This runs only once listening has worked, because the written configuration needs the real
  // port p, which differs from --porta when that was 0. Without --cenario, objcenario is passed as
  // an empty object. The message appears only when Escreve returns true.
  if (args.isSet(demo) && DemoConfiguracao::Escreve(args.value(demo), ip.toString(), p, objcenario))
    err << "hostsim: configuração de demonstração gravada em " << args.value(demo) << Qt::endl;
  // Only this line goes to stdout, with the bound address and port, so a caller can read where to
  // connect apart from the diagnostics on stderr.
  QTextStream(stdout) << "hostsim: ouvindo em " << ip.toString() << ':' << p << Qt::endl;
  // From here the event loop serves requests until the application quits, and its status becomes
  // the exit status.
  return app.exec();
}
