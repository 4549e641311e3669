// Test entry point for the program's subsystems: widgets need a QApplication
// before the first test runs. Tests run headless (QT_QPA_PLATFORM=offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "QtSettingsFolder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QTemporaryDir qtSettings;
  testsupport::KeepQtSettingsIn(qtSettings);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
