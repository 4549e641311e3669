#pragma once

#include <QMainWindow>

// The main window: the sky chart and everything around it.
class fmMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit fmMainWindow(QWidget* parent = nullptr);
};
