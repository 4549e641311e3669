/*
 * Fills the shared Site() and Date() records from the settings and the clock, and edits the date
 * settings themselves. UpdateObservingSite comes before UpdateChartDate when the place has
 * changed, since the sidereal time is computed from Site(). The stepping and normalising functions
 * change settings alone, so the chart date follows at the next UpdateChartDate. Both update
 * functions ask the registered host to redraw the visibility graph if it is shown and the result
 * has moved.
 */
#include "settings/SiteDateUpdate.h"

#include <cmath>

#include "helvo.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"

namespace SiteDate {
namespace {

Global::HostSlot<SiteDateHost>& Slot() {
  static Global::HostSlot<SiteDateHost> slot;
  return slot;
}

// Adapts the library's 16-bit arguments to the plain function pointer that NormalizeDate and
// StepDate take.
int LibraryDaysInMonth(int month, int year) {
  return DaysInMonth(static_cast<int16_t>(month), static_cast<int16_t>(year));
}

DateFields ReadDateSettings() {
  return {Param::Int(Param::Date_day),   Param::Int(Param::Date_month),   Param::Int(Param::Date_year),
          Param::Int(Param::Date_hours), Param::Int(Param::Date_minutes), static_cast<double>(Param::Int(Param::Date_seconds))};
}

void WriteDateSettings(const DateFields& d) {
  Param::Int(Param::Date_day) = static_cast<int16_t>(d.day);
  Param::Int(Param::Date_month) = static_cast<int16_t>(d.month);
  Param::Int(Param::Date_year) = static_cast<int16_t>(d.year);
  Param::Int(Param::Date_hours) = static_cast<int16_t>(d.hours);
  Param::Int(Param::Date_minutes) = static_cast<int16_t>(d.minutes);
  Param::Int(Param::Date_seconds) = static_cast<int16_t>(d.seconds);
}

}  // namespace

bool SiteDateHost::VisibilityShown() { return false; }

void SiteDateHost::RefreshVisibilityGraph() {}

void SiteDateHost::SetSiteCaption(const QString&) {}

void SiteDateHost::FillSiteList(const QStringList&) {}

SiteDateHost* SetSiteDateHost(SiteDateHost* host) { return Slot().Set(host); }

SiteDateHost& CurrentSiteDateHost() { return Slot().Current(); }

std::vector<PredefinedSite>& PredefinedSites() {
  static std::vector<PredefinedSite> sites;
  return sites;
}

void UpdateObservingSite() {
  ObservingSite& site = Site();
  // Site() is overwritten in place, so the old values are copied for the comparison at the end.
  const ObservingSite kept = site;
  site.longitude = Dms2R(Param::Int(Param::Longitude_east), Param::Int(Param::Longitude_d),
                         Param::Int(Param::Longitude_m), Param::Dbl(Param::Longitude_s));
  site.latitude = Dms2R(Param::Int(Param::Latitude_south), Param::Int(Param::Latitude_d),
                        Param::Int(Param::Latitude_m), Param::Dbl(Param::Latitude_s));
  site.altitude = Param::Int(Param::Altitude);
  site.spare = 0;
  // With Delta_gmt 1 and Summer_time 1 this is 2.0 hours, which ReadClock turns into a shift of
  // 7200 seconds.
  site.timeZone = Param::Dbl(Param::Delta_gmt) + (Param::Int(Param::Summer_time) == 1 ? 1.0 : 0.0);

  QString caption;
  const int predefined = Param::Int(Param::Predef_loc);
  if (predefined != 0) {
    // Predef_loc counts from 1, so 3 takes entry 2; a number beyond the list leaves the caption
    // empty. The coordinates come from the settings in either case.
    if (predefined >= 1 && predefined <= static_cast<int>(PredefinedSites().size())) {
      const PredefinedSite& p = PredefinedSites()[predefined - 1];
      caption = p.name + " (" + p.region + ")";
    }
  } else {
    caption = UserSiteCaption(Param::Int(Param::Longitude_east), Param::Int(Param::Longitude_d),
                              Param::Int(Param::Longitude_m), Param::Dbl(Param::Longitude_s),
                              Param::Int(Param::Latitude_south), Param::Int(Param::Latitude_d),
                              Param::Int(Param::Latitude_m), Param::Dbl(Param::Latitude_s));
  }
  SiteDateHost& host = CurrentSiteDateHost();
  host.SetSiteCaption(caption);

  if (host.VisibilityShown() &&
      (kept.latitude != site.latitude || kept.longitude != site.longitude || kept.altitude != site.altitude ||
       kept.timeZone != site.timeZone))
    host.RefreshVisibilityGraph();
}

void UpdateChartDate() {
  ChartDate& date = Date();
  SiteDateHost& host = CurrentSiteDateHost();
  const bool visible = host.VisibilityShown();
  // Taken before the record is overwritten; needed only when the graph is shown.
  const double keptJd = visible ? Date2JulianDay(&date) : 0.0;
  if (Param::Int(Param::Date_PC_time) == 1) {
    // The chart date is universal time: taken from the clock's universal
    // reading whichever way the date is displayed.
    date = ClockUniversalTime();
  } else {
    date = ChartDate{Param::Int(Param::Date_day),   Param::Int(Param::Date_month),
                     Param::Int(Param::Date_year),  Param::Int(Param::Date_hours),
                     Param::Int(Param::Date_minutes), 0, static_cast<double>(Param::Int(Param::Date_seconds))};
  }
  date.spare = 0;
  LocalSiderealTime() = SideralTime(&date, &Site());
  // Julian dates count days, so 0.00347 is just under five minutes: a one-second step leaves the
  // graph alone, a one-hour step redraws it.
  if (visible && std::fabs(Date2JulianDay(&date) - keptJd) > 0.00347) host.RefreshVisibilityGraph();
}

ChartDate ClockUniversalTime() { return ClockNow().universal; }

// Has to run before StepDateSettings, because in clock mode UpdateChartDate ignores the date
// settings and the step would not show.
void LeaveClockMode() {
  if (Param::Int(Param::Date_PC_time) != 1) return;
  Param::Int(Param::Date_PC_time) = 0;
  const ChartDate ut = ClockNow().universal;
  WriteDateSettings(DateFields{ut.day, ut.month, ut.year, ut.hour, ut.minute, ut.seconds});
}

void NormalizeDateSettings() {
  DateFields d = ReadDateSettings();
  NormalizeDate(d, LibraryDaysInMonth);
  WriteDateSettings(d);
}

// A Time_increment of 4 adds 23 h 56 min 4 s: from 10:30:58 the sums 33:86:62 carry to 10:27:02 on
// the next day.
void StepDateSettings(bool forward) {
  DateFields d = ReadDateSettings();
  StepDate(d, Param::Int(Param::Time_increment), forward, LibraryDaysInMonth);
  WriteDateSettings(d);
}

}  // namespace SiteDate
