/*
 * Registers the subsystems' commands and installs the hosts through which the ephemeris and
 * options windows reach the main window, once per process however often it is called.
 */
#include "mainwindow/Modules.h"

#include "asteroids/ToolAC.h"
#include "images/Picture.h"
#include "mainwindow/OptionsHost.h"
#include "objectinfo/Info.h"
#include "options/Options.h"
#include "planner/Planner.h"
#include "printing/Print.h"
#include "settings/CatalogChecks.h"
#include "settings/Entries.h"
#include "solarsystem/SolarSystemTools.h"
#include "telescope/Telescope.h"

namespace Modules {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so that a call made from inside one of them also returns at
  // once.
  done = true;
  Commands::RegisterEntry(Entries::CheckStarCatalogue, Global::CheckStarCatalogue);
  Commands::RegisterEntry(Entries::CheckDeepSkyCatalogue, Global::CheckDeepSkyCatalogue);
  Print::RegisterCommands();
  Info::RegisterCommands();
  SolarSystemTools::RegisterCommands();
  InstallSolarSystemHost();
  ToolAC::RegisterCommands();
  Picture::RegisterCommands();
  Telescope::RegisterCommands();
  Planner::RegisterCommands();
  Options::RegisterCommands();
  InstallOptions();
}

}  // namespace Modules
