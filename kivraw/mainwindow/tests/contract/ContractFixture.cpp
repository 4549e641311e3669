// The table of the program's windows, each opened as the program opens it.
#include "ContractFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../MainWindowTestSupport.h"
#include "../TextContrast.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACRecent.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACimport.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "chart/NightVisionToggle.h"
#include "chart/fmObjfilter.h"
#include "chart/fmSyntheticSky.h"
#include "images/fmBkimgAdj.h"
#include "images/fmBrowseTavlo.h"
#include "images/fmIminfo.h"
#include "images/fmTavlopicture.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Info.h"
#include "options/OptionsSubDialogs.h"
#include "options/SubDialogs.h"
#include "printing/fmPageSteupText.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/fmPposOpt.h"
#include "solarsystem/Visibility.h"
#include "telescope/fmAscomChooser.h"
#include "telescope/fmAscomOptions.h"
#include "telescope/fmThcAudecom.h"
#include "telescope/fmThcSetup.h"
#include "telescope/fmThcSwing.h"
#include "telescope/fmThcTracking.h"

namespace contracttest {
namespace {

// Opens a window class of the program the way its owner does.
template <typename Window>
void ShowNew(fmMainWindow& main) {
  // The constructor gets the main window as its only argument, so a class whose constructor needs
  // more cannot go through here and has its steps written out in its own row. The pointer is not
  // kept: once this function returns, a caller can reach the window only through Qt's list of
  // top-level widgets, as OpenedWindow does.
  auto* w = new Window(&main);
  // Nothing here deletes the window later, so Qt is told to do it when a close is accepted. Merely
  // hiding the window does not free it, and a pointer to it must not be used after the close.
  w->setAttribute(Qt::WA_DeleteOnClose);
  // show() returns at once, unlike exec(), so the row's opener comes back with the window still up
  // and the caller can look for it.
  w->show();
}

}  // namespace

// Building the table opens nothing: each row holds a function that runs only when it is called
// with a main window, so the table needs no window to exist yet. OpenedWindow tells a new window
// from the old ones by a set of those visible earlier, so that set has to be taken before a row's
// function is called.
std::vector<WindowRow> Rows() {
  using M = fmMainWindow;
  // The inner lambda copies the pointer, not the text. That holds after Rows returns because the
  // names passed below are string literals, which live as long as the program; a pointer into a
  // temporary string would dangle. The action is looked up only when the row is opened, so a
  // misspelt name compiles and shows up as a failed assertion in Open, which then returns without
  // triggering anything.
  const auto item = [](const char* name) { return [name](M& m) { Open(m, name); }; };
  // The values are positional: name, opener, help context, then what a close stores. A row that
  // leaves out the last gets an empty list, so fmFieldMarkers has context 21 and no stores, while
  // fmFind has 5 and one setting. Help contexts are not unique (18 stands for fmToolAC and several
  // of its dialogs), so a row cannot be found by its context. The fmMainWindow opener is empty
  // because the fixture has already shown that window.
  return {
      {"fmMainWindow", [](M&) {}, 2},
      {"fmFind", item("FindMenuItem"), 5, {"Find_displayed_at_launch"}},
      {"fmField", item("FieldMenuItem"), 3, {"Field_displayed_at_launch"}},
      {"fmFieldMarkers", item("FieldBordersMenuItem"), 21},
      {"fmToolbar", item("MainToolbarMenuItem"), 0},
      {"fmAbout", item("AboutMenuItem"), 0},
      {"fmPhoto", item("SnaphotMenuItem"), 0},
      {"fmFileAssociations", item("FileAssociationMenuItem"), 0},
      {"fmDateTime", [](M&) { Dialogs::ShowDateTimePicker(); }, 0},
      {"fmDirectory", [](M&) { Dialogs::ShowDirectoryPicker(); }, 0},
      {"fmHelp", item("HelpMenuItem"), 0},
      {"fmInfo", [](M&) { Info::ShowObjectInfo(-1); }, 9},
      {"fmOptions", item("OptionsMenuItem"), 4},
      {"fmColors", [](M&) { Options::ShowColorSetup(); }, 12, {"Bcm_"}},
      {"fmMapFonts", [](M&) { Options::ShowMapFonts(); }, 80},
      {"fmOptionsStarMag", [](M&) { Options::ShowStarMagnitudeTable(); }, 0},
      {"fmOptionsDeepskyMag", [](M&) { Options::ShowDeepSkyMagnitudeTable(); }, 0},
      {"fmOptionsStarAdvanced", [](M&) { Options::ShowStarAdvanced(); }, 0},
      {"fmOptionsDeepSkyAdvanced", [](M&) { Options::ShowDeepSkyAdvanced(); }, 0},
      {"fmObjfilter", [](M& m) { ShowNew<fmObjfilter>(m); }, 11},
      {"fmSyntheticSky", [](M& m) { ShowNew<fmSyntheticSky>(m); }, 70},
      {"fmPageSetup", item("PageSetupMenuItem"), 16},
      {"fmPageSteupText", [](M& m) { ShowNew<fmPageSteupText>(m); }, 0},
      {"fmEphemeris", item("EphemerisMenuItem"), 20, {"Ephem_"}},
      {"fmMoonPhases", item("MoonPhasesMenuItem"), 74},
      {"fmPpos", item("PposMenuItem"), 77},
      {"fmPposOpt", [](M&) { Ppos::OptionsDialog().show(); }, 78},
      {"fmSsTraj", item("SsTrajMenuItem"), 67},
      {"fmVisibility", [](M&) { Visibility::ShowGraph(); }, 66, {"Visibility_displayed_at_launch"}},
      {"fmToolAC", item("ToolACMenuItem"), 18},
      {"fmToolACRecent", [](M& m) { ToolAC::ShowRecentPicker(&m); }, 0},
      {"fmToolACadd", [](M& m) { ToolAC::ShowAddDialog(&m); }, 0},
      {"fmToolACexport", [](M& m) { ToolAC::ShowExportDialog(&m); }, 18},
      {"fmToolACfilter", [](M& m) { ToolAC::ShowFilterDialog(&m); }, 18},
      {"fmToolACimport", [](M& m) { ToolAC::ShowImportDialog(&m); }, 0},
      {"fmToolACsearch", [](M& m) { ToolAC::ShowSearchDialog(&m); }, 18},
      {"fmToolACselect", [](M& m) { ToolAC::ShowScopeDialog(&m); }, 18},
      {"fmToolACsort", [](M& m) { ToolAC::ShowSortDialog(&m); }, 18},
      {"fmToolACupdate", [](M&) { ToolAC::ShowToolACUpdate(); }, 0},
      {"fmDSS", item("DSSMenuItem"), 71},
      {"fmBrowseTavlo", [](M&) { fmBrowseTavlo::Instance().show(); }, 75},
      {"fmPicture", item("ImageProcessingMenuItem"), 72},
      {"fmIminfo", [](M& m) { ShowNew<fmIminfo>(m); }, 10},
      {"fmTavlopicture", [](M&) { fmTavlopicture::Instance().show(); }, 8},
      {"fmBackImages", item("BackgroundImagesMenuItem"), 76},
      {"fmBkimgAdj", [](M&) { fmBkimgAdj::Instance().show(); }, 0, {"helvo.bil"}},
      {"fmPlanner", item("ObservationPlannerMenuItem"), 83, {"Plnr_"}},
      {"fmUserCatalogue", item("UserCatalogueListMenuItem"), 82},
      {"fmThc", item("TelescopeHandControllerMenuItem"), 81},
      {"fmThcOptions", item("TelescopeOptionsMenuItem"), 79},
      {"fmTrackingTest", item("TrackingDriftAnalysisMenuItem"), 84},
      {"fmThcSetup", [](M& m) { ShowNew<fmThcSetup>(m); }, 0},
      {"fmThcSwing", [](M& m) { ShowNew<fmThcSwing>(m); }, 0},
      {"fmThcTracking", [](M& m) { ShowNew<fmThcTracking>(m); }, 0},
      {"fmThcAudecom", [](M& m) { ShowNew<Telescope::fmThcAudecom>(m); }, 0},
      {"fmAscomOptions", [](M& m) { ShowNew<Telescope::fmAscomOptions>(m); }, 0},
      {"fmAscomChooser",
       [](M& m) {
         // ShowNew passes only the main window, and this constructor is given two strings ahead of
         // it, so the same three steps are repeated here.
         auto* w = new Telescope::fmAscomChooser(QStringLiteral("Telescope"), QString(), &m);
         // As in ShowNew, the pointer is lost when the lambda returns, so the window has to free
         // itself on closing.
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
       },
       0},
  };
}

}  // namespace contracttest
