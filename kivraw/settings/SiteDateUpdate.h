// Filling the observing site and the chart date from the settings and the
// clock, and stepping the date settings.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "settings/SiteDate.h"

namespace SiteDate {

// What the site and date procedures need of the windows around them.
struct Hooks {
  std::function<bool()> visibilityShown;        // the visibility window is shown
  std::function<void()> refreshVisibilityGraph;
  std::function<void(const QString&)> setSiteCaption;  // fmMainWindow.lblLoc
  std::function<void(const QStringList&)> fillSiteList;  // fmOptions.cmbPredefLoc
};
void SetHooks(Hooks hooks);
const Hooks& CurrentHooks();

// The predefined sites read last (entry n-1 is Predef_loc n).
std::vector<PredefinedSite>& PredefinedSites();

// LOCATION.LoadPredefinedSites: reads "helvo.loc" of the catalogue folder
// into PredefinedSites(), shows a box per bad line (message 421), for more
// than 512 sites (420) and, while ReportCatalogFileErrors is -1, for a file
// that cannot be opened (418, the path, 429); then fills the site list.
void LoadPredefinedSites();
// The site list of the options dialog: "User Defined" (message 422), then
// "name (region)" per site in file order.
const QStringList& PredefinedSiteListEntries();

// Util.UpdateObservingSite: the site from the settings and the site caption.
void UpdateObservingSite();
// Solsys.UpdateChartDate: the chart date from the clock or the date settings,
// then the local sidereal time.
void UpdateChartDate();
// The clock's instant as a UT date record: the chart's "now".
ChartDate ClockUniversalTime();
// Solsys.StepDate: one step of Time_increment on the date settings.
void StepDateSettings(bool forward);
// Util.NormalizeDateSettings.
void NormalizeDateSettings();

}  // namespace SiteDate
