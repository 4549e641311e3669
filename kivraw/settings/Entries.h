// The modules' entries, by name and signature: what the main window, the
// menu commands and the other modules call to open a subsystem's window, start
// one of its actions or ask it something. The owning module registers each
// from its RegisterCommands() (Commands::RegisterEntry) and those callers
// reach it through Commands::Enter; within its own module a step is called
// directly. One list names them all, so a name cannot be taken twice, test
// support stands in for every one of them (testsupport/ModuleCalls.h) and a
// test checks that every one is registered.
#pragma once

#include <QString>
#include <cstdint>

#include "settings/Commands.h"

class QWidget;

namespace Entries {

using Commands::EntryName;

// The list itself: X(name, signature) for every entry, grouped by the module
// that owns it. Each becomes a constant Entries::<name> below, and ForEach
// walks them, so test support stands in for every entry and the registration
// check sees every one without a second list to keep in step.
#define KIVRA_MODULE_ENTRIES(X)                                                                            \
  /* settings: the catalogue file checks (false: the files are missing). */                                \
  X(CheckStarCatalogue, bool(int16_t database))                                                            \
  X(CheckDeepSkyCatalogue, bool(int16_t database))                                                         \
  /* objectinfo */                                                                                         \
  X(ShowFind, void())                                                                                      \
  X(ShowObjectInfo, void(int16_t clear))                                                                   \
  X(OpenInfoWindow, void(bool onTop))                                                                      \
  /* images: the user's own images of the object FindUserImage last found (true: the first file */         \
  /* of the user images folder for `name` is an image). */                                                 \
  X(ShowUserImages, void())                                                                                \
  X(FindUserImage, bool(const QString& name))                                                              \
  X(OpenImage, void(int16_t kind, const QString& path, const QString& title, int16_t asBackground,         \
                    int16_t backgroundIndex, int16_t userImage, const QString& companion))                 \
  X(OpenImageWindow, void())                                                                               \
  X(ShowBackgroundImages, void())                                                                          \
  X(ShowBrowseTavlo, void())                                                                               \
  X(ShowDss, void(int16_t autoMode))                                                                       \
  /* printing */                                                                                           \
  X(PrintMap, void(QWidget * picMap))                                                                      \
  X(ShowPageSetup, void(int16_t mode))                                                                     \
  /* options: the dialog (on a tab, -1: the last one) and its sub-dialogs. */                              \
  X(ShowOptions, void(int16_t startTab))                                                                   \
  X(ShowColorSetup, void())                                                                                \
  X(ShowStarMagnitudeTable, void())                                                                        \
  X(ShowDeepSkyMagnitudeTable, void())                                                                     \
  X(ShowStarAdvanced, void())                                                                              \
  X(ShowDeepSkyAdvanced, void())                                                                           \
  X(ShowMapFonts, void())                                                                                  \
  /* asteroids */                                                                                          \
  X(ShowToolAC, void())                                                                                    \
  X(ShowToolACUpdate, void())                                                                              \
  X(RunUpdateAndExit, void())                                                                              \
  /* solarsystem */                                                                                        \
  X(ShowEphemeris, void())                                                                                 \
  X(ShowMoonPhases, void())                                                                                \
  X(ShowPlanetPositions, void())                                                                           \
  X(ShowPlanetPositionsGraph, void())                                                                      \
  X(ShowVisibilityGraph, void())                                                                           \
  X(ShowSsTraj, void())                                                                                    \
  /* planner: LoadUserCatalogueList reads the list (false: none could be read). */                         \
  X(ShowPlanner, void())                                                                                   \
  X(ShowUserCatalogues, void())                                                                            \
  X(LoadUserCatalogueList, bool())                                                                         \
  /* telescope */                                                                                          \
  X(ShowHandController, void())                                                                            \
  X(TelescopeConnect, void())                                                                              \
  X(ShowTelescopeOptions, void())                                                                          \
  X(ShowTrackingTest, void())                                                                              \
  X(TelescopeSlewTo, void(float ra, float dec))                                                            \
  X(TelescopeCalibrateOn, void(float ra, float dec))                                                       \
  X(TelescopeFillCalibrationFields, void(float ra, float dec))                                             \
  X(TelescopeStartManualSwing, void())                                                                     \
  X(LoadReferenceStars, void())                                                                            \
  X(ClearReferenceStars, void())

#define KIVRA_ENTRY_NAME(name, signature) inline constexpr EntryName<signature> name{#name};
KIVRA_MODULE_ENTRIES(KIVRA_ENTRY_NAME)
#undef KIVRA_ENTRY_NAME

// Calls visit(entry) for every entry of the list, in its order.
template <class Visit>
void ForEach(Visit&& visit) {
#define KIVRA_VISIT_ENTRY(name, signature) visit(name);
  KIVRA_MODULE_ENTRIES(KIVRA_VISIT_ENTRY)
#undef KIVRA_VISIT_ENTRY
}

}  // namespace Entries
