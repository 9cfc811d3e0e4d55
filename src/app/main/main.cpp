// The terminal program: one main window over one terminal folder, by default
// the executable's own (--pasta DIR or TERMORA_PASTA name another).
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>

#include <cstring>

#include "app/TfmTermoraVesk.h"
#include "data/Configuracao.h"
#include "data/PastaTerminal.h"
#include "data/Regional.h"
#include "data/TTravaPasta.h"

namespace {

// Said on the standard error (for whoever started it from a shell) and in a
// box (for whoever started it from the desktop).
int Recusa(const QString &texto, int status) {
  QTextStream(stderr) << "termora: " << texto << Qt::endl;
  QMessageBox::critical(nullptr, QApplication::applicationName(), texto);
  return status;
}

void PreparaArgumentos(QCommandLineParser &args, const QCommandLineOption &opcaoPasta) {
  QCoreApplication::setApplicationName(QStringLiteral("Termora Vesk"));
  QCoreApplication::setApplicationVersion(Configuracao::kVersaoModulo);
  args.setApplicationDescription(
      QStringLiteral("Terminal de cartões Termora Vesk: a janela do terminal sobre uma pasta "
                     "do terminal."));
  args.addHelpOption();
  args.addVersionOption();
  args.addOption(opcaoPasta);
}

// --help and --version are answered without a screen (from a shell, over ssh).
bool PedeAjuda(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    for (const char *a : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
      if (std::strcmp(argv[i], a) == 0)
        return true;
  return false;
}

} // namespace

int main(int argc, char **argv) {
  const QCommandLineOption opcaoPasta = PastaTerminal::Opcao();
  if (PedeAjuda(argc, argv)) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    PreparaArgumentos(args, opcaoPasta);
    args.process(app); // prints and leaves
    return 0;
  }
  QApplication app(argc, argv);
  QCommandLineParser args;
  PreparaArgumentos(args, opcaoPasta);
  args.process(app);

  Regional::Inicializa();
  // Nothing is read or written before the folder is known to be usable and
  // the program holds it: a second window, or termora-diag, on the same
  // folder is refused here.
  const QString pasta =
      PastaTerminal::Escolhe(args.value(opcaoPasta), QCoreApplication::applicationDirPath());
  QString erro;
  if (!PastaTerminal::Prepara(pasta, &erro))
    return Recusa(erro, 2);
  TTravaPasta trava;
  if (!trava.Trava(pasta))
    return Recusa(trava.Erro(), 3);
  TfmTermoraVesk janela(pasta);
  janela.show();
  return app.exec();
}
