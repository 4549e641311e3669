#include "options/Options.h"

#include "options/OptionsHost.h"
#include "options/OptionsState.h"
#include "options/fmOptions.h"
#include "settings/EntryProbe.h"
#include "settings/SiteDateUpdate.h"
#include "settings/WindowRegistry.h"

namespace Options {

void ShowOptions(int16_t startTab) {
  if (EntryProbe::Taken(QStringLiteral("ShowOptions %1").arg(startTab))) return;
  fmOptions& dialog = Dialog();
  dialog.Prepare(startTab);
  dialog.exec();
  State().startTab = -1;
}

void Install() {
  SiteDate::Hooks hooks = SiteDate::CurrentHooks();
  hooks.fillSiteList = [](const QStringList& entries) {
    // A dialog not made yet lists the sites when it is made.
    fmOptions* dialog = WindowRegistry::Slot<fmOptions>();
    if (!dialog) return;
    dialog->FillSiteList(entries);
    // The start-up lists the sites before it sets the tool tips; the dialog's
    // own follow the setting from here.
    dialog->ApplyTooltips();
  };
  SiteDate::SetHooks(std::move(hooks));
}

void ApplyTooltips() { Dialog().ApplyTooltips(); }

}  // namespace Options
