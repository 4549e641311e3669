/*
 * Works out how the chart must follow a confirmed options dialog, and reads the dialog's text
 * boxes without touching a widget of it. TakeSnapshot copies the relevant settings before and
 * after OK; FollowChart hands both copies and the flags to Decide, then runs the chosen steps
 * through a ChartCalls table, so the rules can run without a chart. The setting lists at the top
 * decide which class a change falls in: recompute, redraw or own check. The readers below return a
 * value, a message number or nothing, and mostly leave showing the message to the caller;
 * CheckFixedDate passes message numbers on to the validator instead.
 */
#include "options/OptionsLogic.h"

#include <QLocale>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/View.h"
#include "helvo/helvo_time.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/SiteDateUpdate.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Util.h"
#include "chart/Solsys.h"

namespace Options {

namespace {

using Param::IntegerSetting;
using Param::SingleSetting;
using Param::TextSetting;

// A change of one of these recomputes the chart objects.
constexpr IntegerSetting kDataInts[] = {
    Param::FullFieldVisible, Param::Date_PC_time,   Param::Date_local_time,      Param::Display_stars,
    Param::Star_database,    Param::Deepsky_database, Param::Solsys_topo,        Param::Solsys_planetary_pos,
    Param::Field_square,     Param::Display_deepsky, Param::Auto_DS_filter,
    Param::Constellation_boundaries_name_index};
// Compared as exact floats, so the smallest change of a limit counts as a data change.
constexpr SingleSetting kDataSingles[] = {Param::Star_mag_filter, Param::Deepsky_mag_filter};
// Folders belong to the data class: a new path recomputes the objects, since DataChanged walks
// this list too. Catalog_path has a further effect in FollowChart, which reloads the sites and the
// solar system.
constexpr TextSetting kPaths[] = {Param::Catalog_path, Param::GuideStar_path, Param::Tavlo_images_path,
                                  Param::User_images_path, Param::Usno_path, Param::Usno_path_alt,
                                  Param::Tycho2_path, Param::Ucac1_path, Param::Ucac2_path};
// A change of one of these redraws the chart without recomputing it.
constexpr IntegerSetting kDisplayInts[] = {
    Param::Stars_label_names,   Param::Star_database_name,  Param::Solsys_label_dates,
    Param::Solsys_equinox_date, Param::Solsys_label_names,  Param::Solsys_paths,
    Param::Solsys_ecliptic,     Param::Solsys_display,      Param::Solsys_ac,
    Param::Field_circle,        Param::Field_border,        Param::Constellation_fill_boundaries,
    Param::Constellation_boundaries_displayed, Param::Dso_database_name, Param::Deepsky_label_names,
    Param::Display_horizon,     Param::Colored_SAO_stars,   Param::Constellation_name_type,
    Param::Milkyway_filled,     Param::Milkyway_displayed,  Param::Constellation_names_displayed,
    Param::Constellation_displayed, Param::Meridian_displayed, Param::Grid_displayed};
// Kept for their own checks at OK.
constexpr IntegerSetting kOtherInts[] = {
    Param::Info_on_top, Param::Find_on_top, Param::Field_on_top, Param::Grid_type, Param::Map_field,
    Param::Map_horizon_azimut, Param::Map_symmetry_H, Param::Map_symmetry_V, Param::Tavlo_format,
    Param::Mouse_wheel};
// The three tool windows whose topmost state follows OK.
struct OnTop {
  IntegerSetting setting;
  // Number understood by ToolWindowOf and by the two window calls of ChartCalls; the three places
  // must agree.
  int window;
};
constexpr OnTop kOnTop[] = {{Param::Info_on_top, 0}, {Param::Find_on_top, 1}, {Param::Field_on_top, 2}};

// Translates the plain window number of ChartCalls into the enum. Any number other than 0 and 1
// gives Field.
Global::ToolWindow ToolWindowOf(int window) {
  switch (window) {
    case 0: return Global::ToolWindow::Info;
    case 1: return Global::ToolWindow::Find;
    default: return Global::ToolWindow::Field;
  }
}

}  // namespace

// Reads the live settings, so the moment of the call matters: the "before" copy must be taken
// ahead of StoreBindings, the "after" copy once the values are stored. A setting compared by
// Decide or FollowChart has to be in one of the lists read here; otherwise Value returns zero for
// both copies and the change goes unnoticed.
Snapshot TakeSnapshot() {
  Snapshot s;
  for (IntegerSetting k : kDataInts) s.ints[k] = Param::Int(k);
  for (IntegerSetting k : kDisplayInts) s.ints[k] = Param::Int(k);
  for (IntegerSetting k : kOtherInts) s.ints[k] = Param::Int(k);
  for (SingleSetting k : kDataSingles) s.singles[k] = Param::Sng(k);
  // Kept singly because it is in neither comparison list; a new rotation alone makes neither
  // DataChanged nor DisplayChanged true.
  s.singles[Param::Map_field_rotation] = Param::Sng(Param::Map_field_rotation);
  for (TextSetting k : kPaths) s.texts[k] = Param::Txt(k);
  const ObservingSite& site = SiteDate::Site();
  s.siteLongitude = site.longitude;
  s.siteLatitude = site.latitude;
  s.siteAltitude = site.altitude;
  s.siteTimeZone = site.timeZone;
  s.siderealTime = SiteDate::LocalSiderealTime();
  return s;
}

// Stops at the first difference. A key missing from one snapshot reads as zero or an empty text,
// so it differs from a stored nonzero value instead of failing.
bool DataChanged(const Snapshot& before, const Snapshot& after) {
  for (IntegerSetting k : kDataInts) {
    if (Value(before.ints, k) != Value(after.ints, k)) return true;
  }
  for (SingleSetting k : kDataSingles) {
    if (Value(before.singles, k) != Value(after.singles, k)) return true;
  }
  for (TextSetting k : kPaths) {
    if (Value(before.texts, k) != Value(after.texts, k)) return true;
  }
  return false;
}

bool DisplayChanged(const Snapshot& before, const Snapshot& after) {
  for (IntegerSetting k : kDisplayInts) {
    if (Value(before.ints, k) != Value(after.ints, k)) return true;
  }
  return false;
}

// Picks the steps without running them. Example: if just Grid_displayed went from 0 to 1 with
// Map_field 1 and no flags, data is false and visible true, so scale and legendAndRedraw are set
// while computeObjects stays false. With Star_mag_filter changed as well, computeObjects is set
// too.
Decision Decide(const Snapshot& before, const Snapshot& after, const FollowFlags& flags) {
  Decision d;
  // A picked horizon direction outranks the rest: the remaining fields stay false, even when data
  // settings changed as well. Direction 0 is a valid pick, hence the test against -1 by sign.
  if (flags.horizonDirection >= 0) {
    d.horizonTurn = true;
    return d;
  }
  bool recompute = flags.recomputeNeeded != 0;
  // A changed view implies new objects, so it raises recompute even when no setting differs.
  if (flags.viewChanged != 0) {
    d.applyView = true;
    recompute = true;
  }
  const bool data = DataChanged(before, after);
  const bool visible = data || DisplayChanged(before, after) || recompute || flags.redrawNeeded != 0 ||
                       flags.colorsChanged;
  if (!visible) return d;
  // Reached only when something visible changed, so an OK without changes does not move the map. A
  // snapshot lacking Map_field would read as 0 and be centred as a horizon map, which is why the
  // key must be present.
  if (Value(after.ints, Param::Map_field) == 0) d.centerOnHorizontal = true;
  d.scale = true;
  // Display settings, redrawNeeded and colorsChanged are left out here: they need a new drawing,
  // not new objects.
  d.computeObjects = recompute || data;
  d.legendAndRedraw = true;
  return d;
}

ChartCalls DefaultChartCalls() {
  ChartCalls c;
  c.loadPredefinedSites = [] { SiteDate::LoadPredefinedSites(); };
  c.initSolarSystem = [] { Solsys::InitSolarSystem(); };
  c.showHorizonView = [] { View::ShowHorizonView(); };
  c.applyViewSettings = [] { View::ApplyViewSettings(); };
  c.centerOnHorizontal = [](double az, double alt) { View::CenterOnHorizontal(az, alt); };
  // The chart size is asked for when the call runs, not when the table is built, so a window
  // resized in between is measured correctly.
  c.computeChartScale = [] {
    const QSizeF size = Global::Host().ChartSizeTwips();
    Global::ComputeChartScale(static_cast<float>(size.width()), static_cast<float>(size.height()));
  };
  c.computeChartObjects = [] { Global::ComputeChartObjects(); };
  c.showLegendCoordinates = [] { Global::ShowLegendCoordinates(); };
  c.invalidateChart = [] { Global::InvalidateChart(); };
  // A tool window that was never loaded counts as not visible; the query does not create it.
  c.windowVisible = [](int window) {
    QWidget* w = Global::LoadedToolWindow(ToolWindowOf(window));
    return w != nullptr && w->isVisible();
  };
  c.setWindowOnTop = [](int window, bool onTop) {
    if (QWidget* w = Global::LoadedToolWindow(ToolWindowOf(window))) System::SetWindowOnTop(w, onTop);
  };
  return c;
}

// Runs the steps in a fixed order: reload, view, centring, scale, objects, legend and redraw, then
// the tool windows. An empty function in `calls` is skipped, so a caller may fill in just the
// entries it wants to observe.
void FollowChart(const Snapshot& before, const Snapshot& after, FollowFlags& flags, const ChartCalls& calls) {
  const auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  // Done ahead of the chart steps so that a later computeChartObjects works after the reload. The
  // path is also in kPaths, so Decide asks for that computation unless a horizon turn takes over.
  if (Value(before.texts, Param::Catalog_path) != Value(after.texts, Param::Catalog_path)) {
    call(calls.loadPredefinedSites);
    call(calls.initSolarSystem);
  }
  const Decision d = Decide(before, after, flags);
  if (d.horizonTurn) {
    call(calls.showHorizonView);
  } else {
    if (d.applyView) {
      call(calls.applyViewSettings);
      // Left for the caller to see after the return; the decision for this run is already made and
      // does not read it again.
      flags.recomputeNeeded = -1;
    }
    if (d.centerOnHorizontal) {
      // Az and Alt come from the live settings, not from the `after` snapshot. The view is then
      // applied again because the centre has moved, even if applyView has just done it.
      if (calls.centerOnHorizontal) calls.centerOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
      call(calls.applyViewSettings);
    }
    if (d.scale) call(calls.computeChartScale);
    if (d.computeObjects) call(calls.computeChartObjects);
    if (d.legendAndRedraw) {
      call(calls.showLegendCoordinates);
      call(calls.invalidateChart);
    }
  }
  // Outside the branch above, so the topmost state is followed after a horizon turn as well.
  for (const OnTop& t : kOnTop) {
    const int16_t now = Value(after.ints, t.setting);
    if (now == Value(before.ints, t.setting)) continue;
    // A hidden or unloaded window is passed over; the new state stays in the setting alone.
    if (calls.windowVisible && calls.windowVisible(t.window) && calls.setWindowOnTop) {
      calls.setWindowOnTop(t.window, now != 0);
    }
  }
}

// ---- readers ----------------------------------------------------------------

double LeadingNumber(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  // Collects a cleaned copy of the number, which is converted once at the end. Example: "
  // -12.5e3x" gives "-12.5e3" and so -12500; "1.2.3" stops at the second point and gives 1.2.
  QString number;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) number += text[i++];
  bool digits = false, point = false;
  while (i < n) {
    const QChar c = text[i];
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
    ++i;
  }
  // A lone sign or point, as in "-" or ".", is no number.
  if (!digits) return 0;
  // An exponent counts only when digits follow it.
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    // Looks ahead with a separate index, so "5e+" drops the unfinished exponent and still gives 5.
    int j = i + 1;
    QString exponent = QStringLiteral("e");
    if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) exponent += text[j++];
    const int start = j;
    while (j < n && text[j].isDigit() && text[j].unicode() < 128) exponent += text[j++];
    if (j > start) number += exponent;
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  // A number too large for a double, such as "1e999", ends as 0 rather than infinity.
  return ok && std::isfinite(value) ? value : 0;
}

// The range is tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and
// gives nothing. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
std::optional<int16_t> WholeNumber16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<int16_t>(r);
}

// An empty box means "no limit" and returns 1000 without a message; wrong text returns the same
// 1000 with one. The caller must therefore look at `message`, not at the value, to tell them
// apart. Both ends of the range are accepted.
LimitReading ReadMagnitudeLimit(const QString& text, float minimum, float maximum, int16_t rangeMessage) {
  LimitReading r;
  if (text.isEmpty()) return r;
  if (Util::IsSingleText(text) == 0) {
    r.message = 53;
    return r;
  }
  const float v = Util::TextToSingle(text);
  if (v < minimum || v > maximum) {
    r.message = rangeMessage;
    return r;
  }
  r.value = v;
  return r;
}

// After unreadable text the fallback runs through the range tests as well, so a rule's fallback
// must lie inside its own range or a second message follows. With kZoomFactor "abc" gives message
// 54 and 0.5, and 1 gives message 52 and 0.5; with kTranslationFactor 3 is kept, while 3.5 gives
// 878 and 0.3.
FactorReading ReadFactor(const QString& text, const FactorRule& rule) {
  FactorReading r;
  if (Util::IsSingleText(text) == 0) {
    r.messages.push_back(rule.notNumberMessage);
    r.value = rule.fallback;
  } else {
    r.value = Util::TextToSingle(text);
  }
  if (r.value <= 0) {
    r.messages.push_back(rule.tooSmallMessage);
    r.value = rule.fallback;
  } else if (rule.maximumAllowed ? r.value > rule.maximum : r.value >= rule.maximum) {
    r.messages.push_back(rule.tooLargeMessage);
    r.value = rule.fallback;
  }
  return r;
}

// Seven digits hide the tail of a float widened to double: 0.3f is shown as 0.3, not 0.30000001.
QString LocaleNumber(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 7);
}

// Tries the point form first, so "5.5" reads the same under any locale, and falls back to the
// locale's reading. The ends -12 and 12 pass; 12.5 gives nothing.
std::optional<double> ReadTimeZone(const QString& text) {
  bool ok = false;
  double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) {
    if (Util::IsDoubleText(text) == 0) return std::nullopt;
    value = Util::TextToDouble(text);
  }
  if (!std::isfinite(value) || value < -12 || value > 12) return std::nullopt;
  return value;
}

// Message 5825 stands between both pairs of limits, and 5826 precedes each Julian day.
QString DateRangeText(int firstYear, int lastYear, double firstJd, double lastJd) {
  return Messages::Text(5824) + QString::number(firstYear) + Messages::Text(5825) + QString::number(lastYear) +
         QStringLiteral("\r\n(") + Messages::Text(5826) + PointNumber(firstJd) + Messages::Text(5825) +
         Messages::Text(5826) + PointNumber(lastJd) + QStringLiteral(")");
}

// Shortest digits that read back as the same double, independent of the locale.
QString PointNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// ---- the site rule -----------------------------------------------------------

bool SiteBoxDiffers(SiteField field, const QString& text, const SiteDate::PredefinedSite& site) {
  if (field == SiteField::TimeZone) {
    if (Util::IsDoubleText(text) == 0) return false;
    return Util::TextToDouble(text) != site.timeZone;
  }
  if (Util::IsIntegerText(text) == 0) return false;
  bool ok = false;
  // Kept in 32 bits for the comparison; digits beyond even that clear `ok`, which counts as
  // different.
  const int value = text.toInt(&ok);
  // A whole number beyond 16 bits (an altitude of 99999) differs from every
  // site, as the 32-bit comparison gives.
  switch (field) {
    case SiteField::LatitudeDegrees: return !ok || value != site.latitudeDegrees;
    case SiteField::LatitudeMinutes: return !ok || value != site.latitudeMinutes;
    case SiteField::LatitudeSeconds: return !ok || value != site.latitudeSeconds;
    case SiteField::LongitudeDegrees: return !ok || value != site.longitudeDegrees;
    case SiteField::LongitudeMinutes: return !ok || value != site.longitudeMinutes;
    case SiteField::LongitudeSeconds: return !ok || value != site.longitudeSeconds;
    case SiteField::Altitude: return !ok || value != site.altitude;
    case SiteField::TimeZone: break;
  }
  return false;
}

// ---- the fixed date ---------------------------------------------------------

bool CheckFixedDate(const FixedDateTexts& t, int16_t firstYear, int16_t lastYear, int16_t yearRangeMessage,
                    FixedDate& out) {
  // Year and month are converted before the day is checked, because DaysInMonth needs both: 29
  // February passes in 2000 and fails in 2001. Each toInt follows its own range check, so the
  // narrowing to 16 bits loses nothing. `out` is filled last, which leaves it untouched on
  // failure.
  if (!Util::ValidateIntegerText(t.year, 360, 361, yearRangeMessage, firstYear, lastYear)) return false;
  const auto year = static_cast<int16_t>(t.year.toInt());
  if (!Util::ValidateIntegerText(t.month, 363, 364, 365, 1, 12)) return false;
  const auto month = static_cast<int16_t>(t.month.toInt());
  if (!Util::ValidateIntegerText(t.day, 366, 367, 368, 1, DaysInMonth(month, year))) return false;
  if (!Util::ValidateIntegerText(t.hours, 369, 370, 371, 0, 23)) return false;
  if (!Util::ValidateIntegerText(t.minutes, 372, 373, 374, 0, 59)) return false;
  if (!Util::ValidateIntegerText(t.seconds, 375, 376, 377, 0, 59)) return false;
  out.year = year;
  out.month = month;
  out.day = static_cast<int16_t>(t.day.toInt());
  out.hours = static_cast<int16_t>(t.hours.toInt());
  out.minutes = static_cast<int16_t>(t.minutes.toInt());
  out.seconds = static_cast<int16_t>(t.seconds.toInt());
  return true;
}

// Goes through the Julian day, where an hour is 1/24, so carries into day, month and year need no
// code here: 31 December 2000 23:30 moved by 1 hour becomes 1 January 2001 00:30. A negative
// `hours` moves back in the same way.
FixedDate ShiftDate(const FixedDate& date, double hours) {
  ChartDate record{};
  record.day = date.day;
  record.month = date.month;
  record.year = date.year;
  record.hour = date.hours;
  record.minute = date.minutes;
  record.seconds = date.seconds;
  const double jd = Date2JulianDay(&record) + hours / 24.0;
  JulianDay2Date(jd, 1, &record);
  FixedDate out;
  out.day = record.day;
  out.month = record.month;
  out.year = record.year;
  out.hours = record.hour;
  out.minutes = record.minute;
  out.seconds = static_cast<int16_t>(std::lround(record.seconds));
  return out;
}

}  // namespace Options
