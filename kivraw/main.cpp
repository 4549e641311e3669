#include <QApplication>

#include "mainwindow/fmMainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kivra");
  QApplication::setOrganizationName("Kivra");
  fmMainWindow window;
  window.FormLoad();
  return QApplication::exec();
}
