// The solar-system trajectories dialog: which of the Sun, the Moon and the
// planets get a trajectory on the chart, from when to when and with which
// step. The chart layer (Solsys::DrawSolarSystemPaths) reads the settings.
#pragma once

#include <optional>

class fmSsTraj;

namespace SsTraj {

// fmSsTraj shown modal (loaded the first time); nothing comes back.
void ShowSsTraj();
// The loaded dialog, or nullptr; Dialog() loads it.
fmSsTraj* Window();
fmSsTraj& Dialog();

// What the dialog needs of the windows around it. The base class does what
// the program does; a host registered with SetSsTrajHost (test support, see
// testsupport/SolarSystemStandIn.h) answers instead. The trajectory button
// of the main toolbar is pressed through Global::MainWindowServices().
class SsTrajHost {
 public:
  virtual ~SsTrajHost() = default;
  // The date and time picker started at `startJd`: the chosen Julian day,
  // nothing after Cancel. The one the ephemeris window's calendars use
  // (Ephemeris::CurrentEphemerisHost()).
  virtual std::optional<double> PickDate(double startJd);
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
SsTrajHost* SetSsTrajHost(SsTrajHost* host);
// The registered host, else the program's own; never a null reference.
SsTrajHost& CurrentSsTrajHost();

}  // namespace SsTraj
