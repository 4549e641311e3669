#include "options/SubDialogs.h"

#include "options/OptionsState.h"
#include "options/OptionsSubDialogs.h"

namespace Options {

void ShowColorSetup() {
  State().colorSetSelector = 1;
  ShowColorSetup(State().workingColors, State().redrawNeeded);
}

void ShowStarMagnitudeTable() {
  ShowStarMagnitudeFilter(State().recomputeNeeded);
}

void ShowDeepSkyMagnitudeTable() {
  ShowDeepSkyMagnitudeFilter(State().recomputeNeeded);
}

void ShowStarAdvanced() {
  ShowStarAdvancedOptions(State().recomputeNeeded);
}

void ShowDeepSkyAdvanced() {
  ShowDeepSkyAdvancedOptions(State().recomputeNeeded);
}

}  // namespace Options
