// The solar-system tool windows' commands.
#pragma once

namespace SolarSystemTools {

// Registers the commands of the ephemeris, Moon phase, planet position and
// trajectory windows.
void RegisterCommands();

}  // namespace SolarSystemTools
