// Filling the observing site and the chart date from the settings and the
// clock, and stepping the date settings.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "settings/SiteDate.h"

namespace SiteDate {

// What the site and date procedures need of the windows above them: the
// visibility window, the main window's site caption and the options dialog's
// site list. The base class answers as when none of them exists; the main
// window registers itself with SetSiteDateHost, a test a stand-in (see
// testsupport/SiteDateStandIn.h).
class SiteDateHost {
 public:
  virtual ~SiteDateHost() = default;
  // The visibility window is shown. False.
  virtual bool VisibilityShown();
  // The visibility window draws its graph again. Nothing.
  virtual void RefreshVisibilityGraph();
  // fmMainWindow.lblLoc shows `caption`. Nothing.
  virtual void SetSiteCaption(const QString& caption);
  // fmOptions.cmbPredefLoc lists `entries`. Nothing.
  virtual void FillSiteList(const QStringList& entries);
};

// Registers `host` (nullptr: the base class) and returns the one registered
// before (nullptr when it was the base class).
SiteDateHost* SetSiteDateHost(SiteDateHost* host);
// The registered host, else the base class; never a null reference.
SiteDateHost& CurrentSiteDateHost();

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
// The clock's instant as a UT date record: the chart's "now" (ClockNow).
ChartDate ClockUniversalTime();
// Leaving the clock mode before a date step ("+" and "-"): when Date_PC_time
// is 1 it becomes 0 and the date settings, which are universal time, take
// the instant the chart showed (ClockNow), so that the step moves the chart
// by exactly one step; otherwise the settings are kept.
void LeaveClockMode();
// Solsys.StepDate: one step of Time_increment on the date settings.
void StepDateSettings(bool forward);
// Util.NormalizeDateSettings.
void NormalizeDateSettings();

}  // namespace SiteDate
