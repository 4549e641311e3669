// Stand-ins until the windows and operations of later work exist; each
// records its call.
#include "mainwindow/InteractLater.h"

namespace InteractLater {
namespace {
// Notes a call by its name alone, so the arguments of the functions that go through it leave no
// trace: TelescopeSlewTo(1, 2) and TelescopeSlewTo(3, 4) add the same entry.
void Called(const char* name) { Calls() << QString::fromLatin1(name); }
}  // namespace

// Holds the entries of all the functions here in call order. The list is built on first use and
// lives until the process ends, so entries of one test are still there in the next unless a caller
// clears them; it can, since it gets the list itself and not a copy.
QStringList& Calls() {
  static QStringList calls;
  return calls;
}

void ShowFind() { Called("ShowFind"); }
void ShowObjectInfo(int16_t) { Called("ShowObjectInfo"); }
void ShowVisibilityGraph() { Called("ShowVisibilityGraph"); }
void ShowAtlasImageOfObject() { Called("ShowAtlasImageOfObject"); }
void ShowUserImages() { Called("ShowUserImages"); }
void TelescopeCalibrateOn(float, float) { Called("TelescopeCalibrateOn"); }
void TelescopeSlewTo(float, float) { Called("TelescopeSlewTo"); }
void TelescopeFillCalibrationFields(float, float) { Called("TelescopeFillCalibrationFields"); }
void TelescopeConnect() { Called("TelescopeConnect"); }
void TelescopeStartManualSwing() { Called("TelescopeStartManualSwing"); }
void ShowHandController() { Called("ShowHandController"); }
void ShowTelescopeOptions() { Called("ShowTelescopeOptions"); }
void ShowPlanner() { Called("ShowPlanner"); }
void ShowTrackingTest() { Called("ShowTrackingTest"); }
void LoadReferenceStars() { Called("LoadReferenceStars"); }
void ClearReferenceStars() { Called("ClearReferenceStars"); }
void ShowUserCatalogues() { Called("ShowUserCatalogues"); }
void ShowSsTraj() { Called("ShowSsTraj"); }
void ShowToolAC() { Called("ShowToolAC"); }
void ShowToolACUpdate() { Called("ShowToolACUpdate"); }
void ShowEphemeris() { Called("ShowEphemeris"); }
void ShowMoonPhases() { Called("ShowMoonPhases"); }
void ShowPlanetPositions() { Called("ShowPlanetPositions"); }
// The number is part of the entry: ShowOptions(3) adds "ShowOptions 3", which a comparison with
// the bare name does not match.
void ShowOptions(int16_t tab) { Calls() << QStringLiteral("ShowOptions %1").arg(tab); }
void ShowDss(int16_t autoMode) { Calls() << QStringLiteral("ShowDss %1").arg(autoMode); }
void ShowBrowseTavlo() { Called("ShowBrowseTavlo"); }
void OpenImageWindow() { Called("OpenImageWindow"); }
void ShowBackgroundImages() { Called("ShowBackgroundImages"); }
void ShowSnapshot() { Called("ShowSnapshot"); }
// The entry is made before the answer is sought, so a check answered with false is recorded too.
// Without a CheckStarCatalogueSeam the answer is true.
bool CheckStarCatalogue(int16_t database) {
  Calls() << QStringLiteral("CheckStarCatalogue %1").arg(database);
  return CheckStarCatalogueSeam ? CheckStarCatalogueSeam(database) : true;
}
}  // namespace InteractLater
