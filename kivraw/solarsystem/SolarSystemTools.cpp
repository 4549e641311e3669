/*
 * Fills the command registry so that the tool windows open either by entry constant or by menu
 * item name, both routes ending in the same show functions.
 */
#include "solarsystem/SolarSystemTools.h"

#include "settings/Commands.h"
#include "settings/Entries.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/MoonPhases.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/SsTraj.h"
#include "solarsystem/Visibility.h"

namespace SolarSystemTools {

void RegisterCommands() {
  Commands::RegisterEntry(Entries::ShowVisibilityGraph, Visibility::ShowGraph);
  Commands::RegisterEntry(Entries::ShowEphemeris, Ephemeris::ShowEphemeris);
  Commands::RegisterEntry(Entries::ShowMoonPhases, MoonPhases::ShowMoonPhases);
  Commands::RegisterEntry(Entries::ShowPlanetPositions, Ppos::ShowPlanetPositions);
  // Opens the same window as the entry above, but also redraws it when visible or lays it out when
  // hidden.
  Commands::RegisterEntry(Entries::ShowPlanetPositionsGraph, Ppos::ShowGraph);
  Commands::RegisterEntry(Entries::ShowSsTraj, SsTraj::ShowSsTraj);
  using Commands::Context;
  // The lambdas adapt functions without parameters to the handler signature and drop the context.
  Commands::Register(QStringLiteral("EphemerisMenuItem"), [](const Context&) { Ephemeris::ShowEphemeris(); });
  Commands::Register(QStringLiteral("MoonPhasesMenuItem"), [](const Context&) { MoonPhases::ShowMoonPhases(); });
  Commands::Register(QStringLiteral("PposMenuItem"), [](const Context&) { Ppos::ShowPlanetPositions(); });
  Commands::Register(QStringLiteral("SsTrajMenuItem"), [](const Context&) { SsTraj::ShowSsTraj(); });
}

}  // namespace SolarSystemTools
