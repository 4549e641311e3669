// Filling the observing site and the chart date from the settings and the
// clock, and stepping the date settings.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "settings/SiteDate.h"

namespace SiteDate {

// What the site and date procedures need of the windows around them.
struct Hooks {
  std::function<bool()> visibilityShown;        // the visibility window is shown
  std::function<void()> refreshVisibilityGraph;
  std::function<void(const QString&)> setSiteCaption;  // fmMainWindow.lblLoc
};
void SetHooks(Hooks hooks);

// The predefined sites read last (entry n-1 is Predef_loc n).
std::vector<PredefinedSite>& PredefinedSites();

// Util.UpdateObservingSite: the site from the settings and the site caption.
void UpdateObservingSite();
// Solsys.UpdateChartDate: the chart date from the clock or the date settings,
// then the local sidereal time.
void UpdateChartDate();
// Solsys.StepDate: one step of Time_increment on the date settings.
void StepDateSettings(bool forward);
// Util.NormalizeDateSettings.
void NormalizeDateSettings();

}  // namespace SiteDate
