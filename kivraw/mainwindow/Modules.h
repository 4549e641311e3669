// The main window's way into the other subsystems: their registration at
// start-up, and the tool windows a minimise puts away.
#pragma once

#include "mainwindow/MainLogic.h"

namespace Modules {

// Every subsystem's commands, chart steps and command-line entries; run
// once, before the first chart.
void RegisterAll();

// The tool windows a minimise puts away: 0 Find, 1 Info, 2 Visibility,
// 3 Planet positions, 4 Field, found among the loaded tool windows.
MainLogic::ToolWindowOps MinimisedToolWindows();

// The main window's date picker for the ephemeris window's calendars.
void InstallSolarSystemHost();

}  // namespace Modules
