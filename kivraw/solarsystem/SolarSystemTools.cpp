#include "solarsystem/SolarSystemTools.h"

#include "settings/Commands.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/MoonPhases.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/SsTraj.h"

namespace SolarSystemTools {

void RegisterCommands() {
  Commands::Register(QStringLiteral("EphemerisMenuItem"), [](const Commands::Context&) { Ephemeris::ShowEphemeris(); });
  Commands::Register(QStringLiteral("MoonPhasesMenuItem"), [](const Commands::Context&) { MoonPhases::ShowMoonPhases(); });
  Commands::Register(QStringLiteral("PposMenuItem"), [](const Commands::Context&) { Ppos::ShowPlanetPositions(); });
  Commands::Register(QStringLiteral("SsTrajMenuItem"), [](const Commands::Context&) { SsTraj::ShowSsTraj(); });
}

}  // namespace SolarSystemTools
