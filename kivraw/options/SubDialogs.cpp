#include "options/SubDialogs.h"

#include "options/OptionsState.h"
#include "options/OptionsSubDialogs.h"
#include "settings/EntryProbe.h"

namespace Options {

void ShowColorSetup() {
  State().colorSetSelector = 1;
  if (EntryProbe::Taken(QStringLiteral("ShowColorSetup"))) return;
  ShowColorSetup(State().workingColors, State().redrawNeeded);
}

void ShowStarMagnitudeTable() {
  if (EntryProbe::Taken(QStringLiteral("ShowStarMagnitudeTable"))) return;
  ShowStarMagnitudeFilter(State().recomputeNeeded);
}

void ShowDeepSkyMagnitudeTable() {
  if (EntryProbe::Taken(QStringLiteral("ShowDeepSkyMagnitudeTable"))) return;
  ShowDeepSkyMagnitudeFilter(State().recomputeNeeded);
}

void ShowStarAdvanced() {
  if (EntryProbe::Taken(QStringLiteral("ShowStarAdvanced"))) return;
  ShowStarAdvancedOptions(State().recomputeNeeded);
}

void ShowDeepSkyAdvanced() {
  if (EntryProbe::Taken(QStringLiteral("ShowDeepSkyAdvanced"))) return;
  ShowDeepSkyAdvancedOptions(State().recomputeNeeded);
}

}  // namespace Options
