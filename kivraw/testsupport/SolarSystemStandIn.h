// Test support: stands in for the dialogs and pickers around the solar-system
// windows. A test sets the calls it wants to answer or see; every other call
// does what the program does. While a stand-in lives it is the registered
// host of its window.
#pragma once

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "solarsystem/Ephemeris.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/SsTraj.h"
#include "testsupport/MainServicesRelay.h"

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

// The ephemeris window's host (Ephemeris::CurrentEphemerisHost()). A call
// with no function set goes to the host behind it: the main window's date
// picker when one is registered, else the program's own.
class EphemerisStandIn final : public Ephemeris::EphemerisHost {
 public:
  std::function<std::optional<double>(double startJd)> pickDate;
  std::function<QString(const QString& filter)> chooseSaveFile;
  std::function<bool()> pageSetup;
  std::function<std::unique_ptr<QPrinter>()> makePrinter;

  EphemerisStandIn() : behind_(Ephemeris::SetEphemerisHost(this)) {}
  ~EphemerisStandIn() override { Ephemeris::SetEphemerisHost(behind_); }
  EphemerisStandIn(const EphemerisStandIn&) = delete;
  EphemerisStandIn& operator=(const EphemerisStandIn&) = delete;

  std::optional<double> PickDate(double startJd) override {
    return pickDate ? pickDate(startJd) : Behind().PickDate(startJd);
  }
  QString ChooseSaveFile(const QString& filter) override {
    return chooseSaveFile ? chooseSaveFile(filter) : Behind().ChooseSaveFile(filter);
  }
  bool PageSetup() override { return pageSetup ? pageSetup() : Behind().PageSetup(); }
  std::unique_ptr<QPrinter> MakePrinter() override { return makePrinter ? makePrinter() : Behind().MakePrinter(); }

 private:
  Ephemeris::EphemerisHost& Behind() { return behind_ ? *behind_ : program_; }

  Ephemeris::EphemerisHost* behind_;
  Ephemeris::EphemerisHost program_;
};

// The trajectories dialog's host (SsTraj::CurrentSsTrajHost()) and the main
// toolbar button it presses (setMainButton).
class SsTrajStandIn final : public SsTraj::SsTrajHost, public MainServicesRelay {
 public:
  std::function<std::optional<double>(double startJd)> pickDate;

  SsTrajStandIn() : previous_(SsTraj::SetSsTrajHost(this)) {}
  ~SsTrajStandIn() override { SsTraj::SetSsTrajHost(previous_); }
  SsTrajStandIn(const SsTrajStandIn&) = delete;
  SsTrajStandIn& operator=(const SsTrajStandIn&) = delete;

  std::optional<double> PickDate(double startJd) override {
    return pickDate ? pickDate(startJd) : SsTrajHost::PickDate(startJd);
  }

 private:
  SsTraj::SsTrajHost* previous_;
};

}  // namespace testsupport
