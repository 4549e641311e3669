// The main window's way into the other subsystems: their registration at
// start-up.
#pragma once

namespace Modules {

// Every subsystem's commands, chart steps and command-line entries; run
// once, before the first chart.
void RegisterAll();

// The main window's date picker for the ephemeris window's calendars.
void InstallSolarSystemHost();

}  // namespace Modules
