// The solar-system trajectories dialog: which of the Sun, the Moon and the
// planets get a trajectory on the chart, from when to when and with which
// step. The chart layer (Solsys::DrawSolarSystemPaths) reads the settings.
#pragma once

#include <functional>
#include <optional>

class fmSsTraj;

namespace SsTraj {

// fmSsTraj shown modal (loaded the first time); nothing comes back.
void ShowSsTraj();
// The loaded dialog, or nullptr; Dialog() loads it.
fmSsTraj* Window();
fmSsTraj& Dialog();

// What the dialog needs of the windows around it; tests answer both.
struct Services {
  // The date and time picker started at `startJd`: the chosen Julian day,
  // nothing after Cancel. Default: the main window's picker (the one the
  // ephemeris window's calendars use).
  std::function<std::optional<double>(double startJd)> pickDate;
  // The main toolbar's trajectory button "solsyspaths" shown pressed,
  // without running its command. Default: the main window's toolbar.
  std::function<void()> pressPathsButton;
};
Services& CurrentServices();

}  // namespace SsTraj
