/*
 * Runs the shared sub-dialog instances modally and hands them the caller's data for just that run.
 * Before exec the code sets the opener, the pointers the dialog may write through and, for
 * colours, the set to edit; after exec it clears the pointers it lent. The selector and the planet
 * working colours live in one function-local object that the accessors return by reference.
 */
#include "options/OptionsSubDialogs.h"

#include "options/fmColors.h"
#include "options/fmMapFonts.h"
#include "options/fmOptionsDeepSkyAdvanced.h"
#include "options/fmOptionsDeepskyMag.h"
#include "options/fmOptionsStarAdvanced.h"
#include "options/fmOptionsStarMag.h"
#include "settings/WindowOwner.h"

namespace Options {

void ShowColorSetup(std::array<int32_t, Tables::kChartColorCount>& workingChartColors, int16_t& redrawNeeded,
                    QWidget* opener) {
  ColorSetSelector() = 1;
  fmColors& d = fmColors::Instance();
  WindowOwner::OpenFrom(&d, opener);
  // The dialog writes straight into the caller's array and flag, so both must outlive exec.
  d.SetChartTargets(workingChartColors.data(), &redrawNeeded);
  d.exec();
  // The instance lives on after this call, so a pointer left in it would dangle once the caller's
  // data is gone.
  d.SetChartTargets(nullptr, nullptr);
}

bool EditPlanetChartColors(QWidget* opener) {
  WorkingPlanetChartColors() = Tables::PlanetChartColors();
  ColorSetSelector() = 2;
  fmColors& d = fmColors::Instance();
  WindowOwner::OpenFrom(&d, opener);
  // Set 2 has no redraw flag; the caller learns of a change from the comparison after exec.
  d.SetChartTargets(nullptr, nullptr);
  d.exec();
  // The whole arrays are compared, so a colour changed and then changed back counts as no change.
  if (WorkingPlanetChartColors() == Tables::PlanetChartColors()) return false;
  Tables::PlanetChartColors() = WorkingPlanetChartColors();
  return true;
}

namespace {
// Dialog needs a static Instance() and a SetRecomputeFlag() that takes a pointer, null meaning no
// flag.
template <typename Dialog>
void ShowWithFlag(int16_t& flag, QWidget* opener) {
  Dialog& d = Dialog::Instance();
  WindowOwner::OpenFrom(&d, opener);
  d.SetRecomputeFlag(&flag);
  d.exec();
  d.SetRecomputeFlag(nullptr);
}
}  // namespace

void ShowStarMagnitudeFilter(int16_t& recomputeNeeded, QWidget* opener) {
  ShowWithFlag<fmOptionsStarMag>(recomputeNeeded, opener);
}
void ShowDeepSkyMagnitudeFilter(int16_t& recomputeNeeded, QWidget* opener) {
  ShowWithFlag<fmOptionsDeepskyMag>(recomputeNeeded, opener);
}
void ShowStarAdvancedOptions(int16_t& recomputeNeeded, QWidget* opener) {
  ShowWithFlag<fmOptionsStarAdvanced>(recomputeNeeded, opener);
}
void ShowDeepSkyAdvancedOptions(int16_t& recomputeNeeded, QWidget* opener) {
  ShowWithFlag<fmOptionsDeepSkyAdvanced>(recomputeNeeded, opener);
}

void ShowMapFonts(QWidget* opener) {
  fmMapFonts& d = fmMapFonts::Instance();
  WindowOwner::OpenFrom(&d, opener);
  d.exec();
}

}  // namespace Options

namespace Options {
namespace {

// The module's state, in one place for the whole run (OptionsSubDialogs.h says what
// each part holds).
struct OptionsSubDialogsState {
  int16_t colorSetSelector = 0;
  std::array<int32_t, Tables::kPlanetChartColorCount> workingPlanetChartColors{};
};

// The object is built at the first call, so the accessors work however early they are used.
OptionsSubDialogsState& OptionsSubDialogsModule() {
  static OptionsSubDialogsState state;
  return state;
}

}  // namespace

int16_t& ColorSetSelector() { return OptionsSubDialogsModule().colorSetSelector; }
std::array<int32_t, Tables::kPlanetChartColorCount>& WorkingPlanetChartColors() { return OptionsSubDialogsModule().workingPlanetChartColors; }

}  // namespace Options
