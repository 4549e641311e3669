#include "solarsystem/SolarSystemTools.h"

#include "objectinfo/ObjectSteps.h"
#include "settings/Commands.h"
#include "settings/SiteDateUpdate.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/MoonPhases.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/SsTraj.h"
#include "solarsystem/Visibility.h"

namespace SolarSystemTools {

void RegisterCommands() {
  // The site and date updates redraw an open visibility window; the other
  // hooks stay as their owners set them.
  SiteDate::Hooks hooks = SiteDate::CurrentHooks();
  hooks.visibilityShown = [] { return Visibility::Shown(); };
  hooks.refreshVisibilityGraph = [] { Visibility::RefreshGraph(); };
  SiteDate::SetHooks(std::move(hooks));
  Info::ObjectSteps().showVisibilityGraph = Visibility::ShowGraph;
  Commands::Register(QStringLiteral("EphemerisMenuItem"), [](const Commands::Context&) { Ephemeris::ShowEphemeris(); });
  Commands::Register(QStringLiteral("MoonPhasesMenuItem"), [](const Commands::Context&) { MoonPhases::ShowMoonPhases(); });
  Commands::Register(QStringLiteral("PposMenuItem"), [](const Commands::Context&) { Ppos::ShowPlanetPositions(); });
  Commands::Register(QStringLiteral("SsTrajMenuItem"), [](const Commands::Context&) { SsTraj::ShowSsTraj(); });
}

}  // namespace SolarSystemTools
