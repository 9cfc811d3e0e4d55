// The terminal program: one main window, in the executable's folder.
#include <QApplication>
#include <QMessageBox>

#include "app/TfmTermoraVesk.h"
#include "data/Regional.h"
#include "data/TTravaPasta.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Termora Vesk"));
  Regional::Inicializa();
  // One terminal folder, one program: a second window, or termora-diag, on
  // the same folder is refused here, before anything is read or written.
  TTravaPasta trava;
  if (!trava.Trava(QCoreApplication::applicationDirPath())) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), trava.Erro());
    return 3;
  }
  TfmTermoraVesk janela(QCoreApplication::applicationDirPath());
  janela.show();
  return app.exec();
}
