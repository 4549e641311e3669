// Test support: a plain widget with the main window's object names stands in
// for the main window above a subsystem under test. While it lives it is the
// registered main window (Global::MainWindowServices()): its buttons, menu
// items and legend pictures are found by object name, as the real window
// finds its own, and it owns the boxes.
#pragma once

#include <QAction>
#include <QToolButton>
#include <QWidget>

#include "settings/MainServices.h"

namespace testsupport {

class MainWindowStandIn : public Global::MainServices {
 public:
  explicit MainWindowStandIn(QWidget& window) : window_(window) { previous_ = Global::SetMainServices(this); }
  ~MainWindowStandIn() override { Global::SetMainServices(previous_); }
  MainWindowStandIn(const MainWindowStandIn&) = delete;
  MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;

  void SetMainButton(const char* key, bool pressed) override {
    if (auto* b = window_.findChild<QToolButton*>(QLatin1String(key))) b->setChecked(pressed);
  }
  void SetMenuChecked(const char* item, bool checked) override {
    if (auto* a = window_.findChild<QAction*>(QLatin1String(item))) a->setChecked(checked);
  }
  void ShowMoonPhase(bool shown) override {
    if (auto* moon = window_.findChild<QWidget*>(QStringLiteral("picMoonPhase"))) moon->setVisible(shown);
  }
  QWidget* Owner() override { return &window_; }

 private:
  QWidget& window_;
  Global::MainServices* previous_ = nullptr;
};

}  // namespace testsupport
