/*
 * Binds the sub-dialogs to the shared options state, so that edited colours and redo flags land
 * there directly.
 */
#include "options/SubDialogs.h"

#include "options/OptionsState.h"
#include "options/OptionsSubDialogs.h"

namespace Options {

void ShowColorSetup(QWidget* opener) {
  State().colorSetSelector = 1;
  // Three arguments select the overload that runs the dialog; it edits workingColors in place,
  // leaving ChartColors alone.
  ShowColorSetup(State().workingColors, State().redrawNeeded, opener);
}

void ShowStarMagnitudeTable(QWidget* opener) {
  ShowStarMagnitudeFilter(State().recomputeNeeded, opener);
}

void ShowDeepSkyMagnitudeTable(QWidget* opener) {
  ShowDeepSkyMagnitudeFilter(State().recomputeNeeded, opener);
}

void ShowStarAdvanced(QWidget* opener) {
  ShowStarAdvancedOptions(State().recomputeNeeded, opener);
}

void ShowDeepSkyAdvanced(QWidget* opener) {
  ShowDeepSkyAdvancedOptions(State().recomputeNeeded, opener);
}

}  // namespace Options
