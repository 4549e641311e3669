#include "mainwindow/Modules.h"

#include <QWidget>

#include "asteroids/ToolAC.h"
#include "images/Picture.h"
#include "mainwindow/OptionsHost.h"
#include "objectinfo/Info.h"
#include "options/Options.h"
#include "planner/Planner.h"
#include "printing/Print.h"
#include "settings/CatalogChecks.h"
#include "settings/Entries.h"
#include "settings/ToolWindows.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/SolarSystemTools.h"
#include "solarsystem/Visibility.h"
#include "solarsystem/fmPpos.h"
#include "solarsystem/fmVisibility.h"
#include "telescope/Telescope.h"

namespace Modules {
namespace {

QWidget* MinimisedWindow(int which) {
  using Global::ToolWindow;
  static constexpr ToolWindow kWindows[] = {ToolWindow::Find, ToolWindow::Info, ToolWindow::Visibility,
                                            ToolWindow::Ppos, ToolWindow::Field};
  if (which < 0 || which >= static_cast<int>(std::size(kWindows))) return nullptr;
  return Global::LoadedToolWindow(kWindows[which]);
}

}  // namespace

void RegisterAll() {
  static bool done = false;
  if (done) return;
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

MainLogic::ToolWindowOps MinimisedToolWindows() {
  MainLogic::ToolWindowOps ops;
  ops.visible = [](int which) {
    QWidget* w = MinimisedWindow(which);
    return w && w->isVisible();
  };
  ops.hide = [](int which) {
    // The visibility window closes as its Close button does (its place is kept).
    if (which == 2 && Visibility::Window()) Visibility::Window()->cmdVisibilityCloseClick();
    // The planet positions window keeps its place as its own Close does.
    else if (which == 3 && Ppos::Window()) Ppos::CloseGraph();
    else if (QWidget* w = MinimisedWindow(which)) w->hide();
  };
  ops.show = [](int which, bool onTop) {
    if (which == 2) {
      if (QWidget* w = Visibility::Window()) w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
      Commands::Enter(Entries::ShowVisibilityGraph);
      return;
    }
    if (which == 3) {
      if (QWidget* w = Ppos::Window()) w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
      Commands::Enter(Entries::ShowPlanetPositionsGraph);
      return;
    }
    if (QWidget* w = MinimisedWindow(which)) {
      w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
      w->show();
    }
  };
  return ops;
}

}  // namespace Modules
