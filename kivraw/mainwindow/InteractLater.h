// Windows and operations of later work that the chart commands call. Each
// stand-in (mainwindow/stubs/interact_later_stub.cpp) records its name in
// Calls() so that tests can see which command reached it; the ones that
// answer with data answer "nothing found", "not connected" or "empty list"
// through the seams below, which tests fill.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace InteractLater {

// The names of the stand-ins called so far (tests clear it).
QStringList& Calls();

// The telescope's state as the chart commands read it.
struct TelescopeStateRecord {
  int16_t Connected = 0;  // -1 while a telescope is connected
  double Ra = -1000;      // radians; -1000 or less: no position reported
  double Dec = -1000;
};
inline TelescopeStateRecord TelescopeState;

// The user catalogues of helvo.ucl: path of each; LoadUserCatalogueList
// answers false when the list cannot be read.
inline std::vector<QString> UserCatalogueList;
inline std::function<bool()> LoadUserCatalogueList = [] { return false; };
// The user's own image of an object by its shown name: false when none.
inline std::function<bool(const QString& name)> FindUserImage = [](const QString&) { return false; };

// Windows and operations.
void ShowFind();                        // fmFind modeless, Find_on_top
void ShowObjectInfo(int16_t fill);      // Info.ShowObjectInfo
void ShowVisibilityGraph();             // Visibility.ShowGraph
void ShowAtlasImageOfObject();          // the atlas image steps of the image action
void ShowUserImages();                  // UserImages.ShowUserImages
void TelescopeCalibrateOn(float ra, float dec);
void TelescopeSlewTo(float ra, float dec);
void TelescopeFillCalibrationFields(float ra, float dec);
void TelescopeConnect();                // fmThc.cmdConnect.Click
void TelescopeStartManualSwing();
void ShowHandController();              // fmThc modeless, Thc_on_top
void ShowTelescopeOptions();            // fmThcOptions modal
void ShowPlanner();                     // fmPlanner
void ShowTrackingTest();                // fmTrackingTest
void LoadReferenceStars();              // TelescopeRefPoints.LoadReferenceStars
void ClearReferenceStars();
void ShowUserCatalogues();              // fmUserCatalogue modal
void ShowSsTraj();                      // fmSsTraj modal
void ShowToolAC();                      // fmToolAC modeless
void ShowToolACUpdate();                // fmToolACupdate modeless
void ShowEphemeris();                   // fmEphemeris modeless
void ShowMoonPhases();                  // fmMoonPhases modeless
void ShowPlanetPositions();             // fmPpos modeless
void ShowOptions(int16_t startTab);     // fmOptions modal on a tab (-1 the last one)
void ShowFileAssociations();            // fmFileAssociations modal
void ShowDss(int16_t autoMode);         // fmDSS modeless, DssAutoMode
void ShowBrowseTavlo();                 // fmBrowseTavlo modeless
void OpenImageWindow();                 // Picture.OpenImage (empty or the last image)
void ShowBackgroundImages();            // fmBackImages modeless
void ShowSnapshot();                    // fmPhoto modeless
void WriteRestorePoint();               // the restore point
// The file check of star catalogue 3, 4, 12 or 15 (USNO, Tycho-2, UCAC1,
// UCAC2): true when it can be read; when not, it has shown its warning.
bool CheckStarCatalogue(int16_t database);
inline std::function<bool(int16_t database)> CheckStarCatalogueSeam;

}  // namespace InteractLater
