// Test entry of the folders that hold no widget: a QCoreApplication, so a
// widget creeping into them fails at once, and Brazilian Portuguese regional
// settings.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "data/Regional.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
