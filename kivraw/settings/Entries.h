// The modules' entries, by name and signature: what the main window, the
// menu commands and the other modules call to open a subsystem's window, start
// one of its actions or ask it something. The owning module registers each
// from its RegisterCommands() (Commands::RegisterEntry) and those callers
// reach it through Commands::Enter. One list names them all, so a name cannot
// be taken twice, and test support stands in for every one of them
// (testsupport/ModuleCalls.h).
#pragma once

#include <QString>
#include <cstdint>

#include "settings/Commands.h"

class QWidget;

namespace Entries {

using Commands::EntryName;

// settings: the catalogue file checks (false: the files are missing).
inline constexpr EntryName<bool(int16_t database)> CheckStarCatalogue{"CheckStarCatalogue"};
inline constexpr EntryName<bool(int16_t database)> CheckDeepSkyCatalogue{"CheckDeepSkyCatalogue"};

// objectinfo
inline constexpr EntryName<void()> ShowFind{"ShowFind"};
inline constexpr EntryName<void(int16_t clear)> ShowObjectInfo{"ShowObjectInfo"};
inline constexpr EntryName<void(bool onTop)> OpenInfoWindow{"OpenInfoWindow"};

// images: the user's own images of the object FindUserImage last found (true:
// the first file of the user images folder for `name` is an image).
inline constexpr EntryName<void()> ShowUserImages{"ShowUserImages"};
inline constexpr EntryName<bool(const QString& name)> FindUserImage{"FindUserImage"};
inline constexpr EntryName<void(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
                                int16_t backgroundIndex, int16_t userImage, const QString& companion)>
    OpenImage{"OpenImage"};
inline constexpr EntryName<void()> OpenImageWindow{"OpenImageWindow"};
inline constexpr EntryName<void()> ShowBackgroundImages{"ShowBackgroundImages"};
inline constexpr EntryName<void()> ShowBrowseTavlo{"ShowBrowseTavlo"};
inline constexpr EntryName<void(int16_t autoMode)> ShowDss{"ShowDss"};

// printing
inline constexpr EntryName<void(QWidget* picMap)> PrintMap{"PrintMap"};
inline constexpr EntryName<void(int16_t mode)> ShowPageSetup{"ShowPageSetup"};

// options: the dialog (on a tab, -1: the last one) and its sub-dialogs.
inline constexpr EntryName<void(int16_t startTab)> ShowOptions{"ShowOptions"};
inline constexpr EntryName<void()> ShowColorSetup{"ShowColorSetup"};
inline constexpr EntryName<void()> ShowStarMagnitudeTable{"ShowStarMagnitudeTable"};
inline constexpr EntryName<void()> ShowDeepSkyMagnitudeTable{"ShowDeepSkyMagnitudeTable"};
inline constexpr EntryName<void()> ShowStarAdvanced{"ShowStarAdvanced"};
inline constexpr EntryName<void()> ShowDeepSkyAdvanced{"ShowDeepSkyAdvanced"};
inline constexpr EntryName<void()> ShowMapFonts{"ShowMapFonts"};

// asteroids
inline constexpr EntryName<void()> ShowToolAC{"ShowToolAC"};
inline constexpr EntryName<void()> ShowToolACUpdate{"ShowToolACUpdate"};
inline constexpr EntryName<void()> RunUpdateAndExit{"RunUpdateAndExit"};

// solarsystem
inline constexpr EntryName<void()> ShowEphemeris{"ShowEphemeris"};
inline constexpr EntryName<void()> ShowMoonPhases{"ShowMoonPhases"};
inline constexpr EntryName<void()> ShowPlanetPositions{"ShowPlanetPositions"};
inline constexpr EntryName<void()> ShowPlanetPositionsGraph{"ShowPlanetPositionsGraph"};
inline constexpr EntryName<void()> ShowVisibilityGraph{"ShowVisibilityGraph"};
inline constexpr EntryName<void()> ShowSsTraj{"ShowSsTraj"};

// planner: LoadUserCatalogueList reads the list (false: none could be read).
inline constexpr EntryName<void()> ShowPlanner{"ShowPlanner"};
inline constexpr EntryName<void()> ShowUserCatalogues{"ShowUserCatalogues"};
inline constexpr EntryName<bool()> LoadUserCatalogueList{"LoadUserCatalogueList"};

// telescope
inline constexpr EntryName<void()> ShowHandController{"ShowHandController"};
inline constexpr EntryName<void()> TelescopeConnect{"TelescopeConnect"};
inline constexpr EntryName<void()> ShowTelescopeOptions{"ShowTelescopeOptions"};
inline constexpr EntryName<void()> ShowTrackingTest{"ShowTrackingTest"};
inline constexpr EntryName<void(float ra, float dec)> TelescopeSlewTo{"TelescopeSlewTo"};
inline constexpr EntryName<void(float ra, float dec)> TelescopeCalibrateOn{"TelescopeCalibrateOn"};
inline constexpr EntryName<void(float ra, float dec)> TelescopeFillCalibrationFields{
    "TelescopeFillCalibrationFields"};
inline constexpr EntryName<void()> TelescopeStartManualSwing{"TelescopeStartManualSwing"};
inline constexpr EntryName<void()> LoadReferenceStars{"LoadReferenceStars"};
inline constexpr EntryName<void()> ClearReferenceStars{"ClearReferenceStars"};

}  // namespace Entries
