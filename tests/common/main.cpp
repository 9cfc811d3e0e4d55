// Test entry: one QApplication for the whole run (widgets on the offscreen
// platform) and Brazilian Portuguese regional settings.
#include <QApplication>
#include <gtest/gtest.h>

#include "data/Regional.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
