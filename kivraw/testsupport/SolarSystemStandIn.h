// Test support: stands in for the dialogs and pickers around the solar-system
// windows. A test sets the calls it wants to answer or see; every other call
// does what the program does. While a stand-in lives it is the registered
// host of its window.
#pragma once

#include <functional>

#include "solarsystem/Ppos.h"

namespace testsupport {

// The planet positions window's host (Ppos::CurrentPposHost()).
class PposStandIn final : public Ppos::PposHost {
 public:
  std::function<bool()> editColours;
  std::function<void()> showOptions;

  PposStandIn() : previous_(Ppos::SetPposHost(this)) {}
  ~PposStandIn() override { Ppos::SetPposHost(previous_); }
  PposStandIn(const PposStandIn&) = delete;
  PposStandIn& operator=(const PposStandIn&) = delete;

  bool EditColours() override { return editColours ? editColours() : PposHost::EditColours(); }
  void ShowOptions() override {
    if (showOptions) showOptions();
    else PposHost::ShowOptions();
  }

 private:
  Ppos::PposHost* previous_;
};

}  // namespace testsupport
