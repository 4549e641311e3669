/*
 * Opens the planner window and the user catalogue dialog, draws the planner's marks on the chart
 * and connects all of this to the rest of the program. RegisterCommands is the link: it installs
 * the functions as chart layer, object step, entries and menu commands, and has to run before any
 * of those can reach the planner. The marks are drawn from the shared planner results, so they do
 * not need the window to be open. The catalogue paths live in one list for the whole run.
 */
#include "planner/Planner.h"

#include <QPointer>
#include <algorithm>

#include "chart/DrawPicture.h"
#include "chart/ModuleLayers.h"
#include "chart/ViewState.h"
#include "helvo/helvo_coordinates.h"
#include "objectinfo/ObjectSteps.h"
#include "planner/PlannerRecords.h"
#include "planner/UserCatalogue.h"
#include "planner/fmPlanner.h"
#include "planner/fmUserCatalogue.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/SettingTables.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/WindowRegistry.h"

namespace Planner {

namespace {
// Returned by reference so that ShowPlanner can replace the window. The QPointer becomes null by
// itself when the window is deleted.
QPointer<fmPlanner>& PlannerWindow() { return WindowRegistry::Slot<fmPlanner>(); }
}  // namespace

fmPlanner* Window() { return PlannerWindow().data(); }

void ShowPlanner() {
  // A window closed by its close box is on its way out even before it is deleted.
  if (PlannerWindow() && !Global::IsToolWindowLoaded(Global::ToolWindow::Planner)) PlannerWindow() = nullptr;
  // Clearing the slot above only lets go of the old window and does not delete it; a new one is
  // made here in its place.
  if (!PlannerWindow()) PlannerWindow() = new fmPlanner(nullptr);
  System::ShowInFront(PlannerWindow());
}

void ShowUserCatalogues() {
  // Blocks until the dialog is closed.
  UserCatalogue::fmUserCatalogue::Instance().exec();
}

bool LoadUserCatalogueList() {
  return UserCatalogue::LoadList();
}

void DrawPlannerMarks(Draw::Picture& picture, int16_t fieldClass) {
  const auto& results = PlannerResults();
  if (Param::Int(Param::Plnr_display) != 1 || results.count <= 0) return;
  static constexpr float kRadius[] = {12, 10, 7, 5};
  // Higher field classes get smaller circles. Classes outside 0 to 3 use the nearest entry: class
  // 5 gives 5 times Tpx.
  const float radius = picture.Tpx() * kRadius[std::clamp<int>(fieldClass, 0, 3)];
  // Red is the lowest byte and green the next, so this is full red and green without blue.
  constexpr int32_t kYellow = 255 + 256 * 255;
  // Solid lines; the fill is what the layers before left.
  picture.state().drawStyle = 0;
  const auto& vs = Global::ViewState();
  for (int32_t i = 0; i < results.count; ++i) {
    const PlannerEntry& e = results.entries[static_cast<size_t>(i)];
    double x = 0, y = 0;
    Equa2XY(e.ra, e.dec, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
    picture.Circle(Global::PictureX(x), Global::PictureY(y), radius, kYellow);
  }
}

void RegisterCommands() {
  using Commands::Context;
  Draw::ModuleLayers().drawPlannerMarks = [](Draw::Picture& picture, int16_t fieldClass) {
    DrawPlannerMarks(picture, fieldClass);
  };
  Info::ObjectSteps().loadUserCatalogues = []() -> std::optional<std::vector<Info::UserCatalogueFile>> {
    // No value means that loading failed; an empty vector means that it worked and listed nothing.
    if (!LoadUserCatalogueList()) return std::nullopt;
    std::vector<Info::UserCatalogueFile> files;
    // Path and file record are paired by index, so the two lists must stay equally long and in the
    // same order.
    for (size_t i = 0; i < UserCatalogueList().size(); ++i)
      files.push_back({UserCatalogueList()[i], UserCatalogue::Files()[i]});
    return files;
  };
  Commands::RegisterEntry(Entries::ShowPlanner, ShowPlanner);
  Commands::RegisterEntry(Entries::ShowUserCatalogues, ShowUserCatalogues);
  Commands::RegisterEntry(Entries::LoadUserCatalogueList, LoadUserCatalogueList);
  Commands::Register(QStringLiteral("ObservationPlannerMenuItem"),
                     [](const Context&) { ShowPlanner(); });
  Commands::Register(QStringLiteral("UserCatalogueListMenuItem"),
                     [](const Context&) { ShowUserCatalogues(); });
}

}  // namespace Planner

namespace Planner {

// The module's one state value, for the whole run (Planner.h says what it
// holds).
std::vector<QString>& UserCatalogueList() {
  // Created on the first call, so it is ready even for code that runs during static
  // initialisation. Callers share and change this one list.
  static std::vector<QString> value;
  return value;
}

}  // namespace Planner
