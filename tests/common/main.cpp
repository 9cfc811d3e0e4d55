// Test entry: one QApplication for the whole run (widgets on the offscreen
// platform) and Brazilian Portuguese regional settings.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/Regional.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // a private runtime folder, as a desktop session would give
    const QByteArray pasta =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/termora-testes-%1").arg(getuid()));
    ::mkdir(pasta.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", pasta);
  }
  QApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
