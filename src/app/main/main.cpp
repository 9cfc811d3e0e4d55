// The terminal program: one main window, in the executable's folder.
#include <QApplication>

#include "app/TfmTermoraVesk.h"
#include "data/Regional.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Termora Vesk"));
  Regional::Inicializa();
  TfmTermoraVesk janela(QCoreApplication::applicationDirPath());
  janela.show();
  return app.exec();
}
