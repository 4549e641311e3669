#include "options/SubDialogs.h"

#include "options/OptionsState.h"
#include "settings/EntryProbe.h"

namespace Options {

void ShowColorSetup() {
  State().colorSetSelector = 1;
  if (EntryProbe::Taken(QStringLiteral("ShowColorSetup"))) return;
}

void ShowMapFonts() {
  if (EntryProbe::Taken(QStringLiteral("ShowMapFonts"))) return;
}

void ShowStarMagnitudeTable() {
  if (EntryProbe::Taken(QStringLiteral("ShowStarMagnitudeTable"))) return;
}

void ShowDeepSkyMagnitudeTable() {
  if (EntryProbe::Taken(QStringLiteral("ShowDeepSkyMagnitudeTable"))) return;
}

void ShowStarAdvanced() {
  if (EntryProbe::Taken(QStringLiteral("ShowStarAdvanced"))) return;
}

void ShowDeepSkyAdvanced() {
  if (EntryProbe::Taken(QStringLiteral("ShowDeepSkyAdvanced"))) return;
}

}  // namespace Options
