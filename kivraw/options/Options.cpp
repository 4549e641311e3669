#include "options/Options.h"

#include "options/OptionsHost.h"
#include "options/OptionsSubDialogs.h"
#include "options/OptionsState.h"
#include "options/SubDialogs.h"
#include "options/fmOptions.h"
#include "settings/Entries.h"
#include "settings/WindowRegistry.h"

namespace Options {

void ShowOptions(int16_t startTab) {
  fmOptions& dialog = Dialog();
  dialog.Prepare(startTab);
  dialog.exec();
  State().startTab = -1;
}

void FillSiteList(const QStringList& entries) {
  // A dialog not made yet lists the sites when it is made.
  fmOptions* dialog = WindowRegistry::Slot<fmOptions>();
  if (!dialog) return;
  dialog->FillSiteList(entries);
  // The start-up lists the sites before it sets the tool tips; the dialog's
  // own follow the setting from here.
  dialog->ApplyTooltips();
}

void RegisterCommands() {
  Commands::RegisterEntry(Entries::ShowOptions, ShowOptions);
  Commands::RegisterEntry(Entries::ShowColorSetup, [] { ShowColorSetup(); });
  Commands::RegisterEntry(Entries::ShowStarMagnitudeTable, [] { ShowStarMagnitudeTable(); });
  Commands::RegisterEntry(Entries::ShowDeepSkyMagnitudeTable, [] { ShowDeepSkyMagnitudeTable(); });
  Commands::RegisterEntry(Entries::ShowStarAdvanced, [] { ShowStarAdvanced(); });
  Commands::RegisterEntry(Entries::ShowDeepSkyAdvanced, [] { ShowDeepSkyAdvanced(); });
  Commands::RegisterEntry(Entries::ShowMapFonts, [] { ShowMapFonts(); });
}

void ApplyTooltips() { Dialog().ApplyTooltips(); }

}  // namespace Options
