// Test support: a main window registered in front of the one there before
// (or none), for a module's stand-in that also wants to see the toolbar
// buttons it presses or the Moon picture it shows. A call with no function
// set goes to the main window behind. Registered while it lives.
#pragma once

#include <QString>
#include <functional>

#include "settings/MainServices.h"

namespace testsupport {

class MainServicesRelay : public Global::MainServices {
 public:
  // A main toolbar button pressed or raised.
  std::function<void(const char* key, bool pressed)> setMainButton;
  // The legend's Moon phase picture shown or hidden.
  std::function<void(bool shown)> showMoonPhase;

  MainServicesRelay() : behind_(Global::SetMainServices(this)) {}
  ~MainServicesRelay() override { Global::SetMainServices(behind_); }
  MainServicesRelay(const MainServicesRelay&) = delete;
  MainServicesRelay& operator=(const MainServicesRelay&) = delete;

  void SetMainButton(const char* key, bool pressed) override {
    if (setMainButton) setMainButton(key, pressed);
    else Behind().SetMainButton(key, pressed);
  }
  void ShowMoonPhase(bool shown) override {
    if (showMoonPhase) showMoonPhase(shown);
    else Behind().ShowMoonPhase(shown);
  }
  bool PickDateTime(Global::PickedDateTime& value) override { return Behind().PickDateTime(value); }
  void SetSecondaryButtonEnabled(const char* key, bool enabled) override {
    Behind().SetSecondaryButtonEnabled(key, enabled);
  }
  void SetRotationBox(bool fieldMap, const QString& text) override { Behind().SetRotationBox(fieldMap, text); }
  void SetMenuChecked(const char* item, bool checked) override { Behind().SetMenuChecked(item, checked); }
  QWidget* Owner() override { return Behind().Owner(); }

 private:
  Global::MainServices& Behind() { return behind_ ? *behind_ : idle_; }

  Global::MainServices* behind_;
  Global::MainServices idle_;
};

}  // namespace testsupport
