#include "fmMainWindow.h"

fmMainWindow::fmMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("fmMainWindow");
  setWindowTitle("Kivra");
  resize(1024, 768);
}
