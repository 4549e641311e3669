// The window-free rules of the options dialog: the snapshot of the values
// that matter for the chart, the decision how the chart follows a
// confirmation, and the readers of the dialog's boxes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "settings/SettingIndex.h"
#include "settings/SiteDate.h"

namespace Options {

// ---- the snapshot and the decision -----------------------------------------

// The settings, site and sidereal time as they stood when the dialog loaded
// its controls (or as stored after OK, to compare with).
struct Snapshot {
  std::map<Param::IntegerSetting, int16_t> ints;
  std::map<Param::SingleSetting, float> singles;
  std::map<Param::TextSetting, QString> texts;
  double siteLongitude = 0, siteLatitude = 0;  // radians
  int16_t siteAltitude = 0;                    // metres
  double siteTimeZone = 0;                     // hours
  double siderealTime = 0;
};
// Reads the snapshot from the settings, ObservingSite and the sidereal time.
Snapshot TakeSnapshot();
// The value kept for `key`, or the type's zero when none is kept.
template <typename Map, typename Key>
typename Map::mapped_type Value(const Map& map, Key key) {
  const auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The flags that OK, the view checks and the sub-dialogs set.
struct FollowFlags {
  int16_t horizonDirection = -1;  // HorizonDirection picked in this opening, -1 none
  int16_t viewChanged = 0;        // -1 set
  int16_t recomputeNeeded = 0;
  int16_t redrawNeeded = 0;
  bool colorsChanged = false;
};

// What the chart does after OK, in the order of the fields.
struct Decision {
  bool horizonTurn = false;         // View::ShowHorizonView, nothing else
  bool applyView = false;           // View::ApplyViewSettings (view changed)
  bool centerOnHorizontal = false;  // horizon map: centre from Az, Alt, view again
  bool scale = false;               // Global::ComputeChartScale
  bool computeObjects = false;      // Global::ComputeChartObjects
  bool legendAndRedraw = false;     // Global::ShowLegendCoordinates, InvalidateChart
};
// Compares `before` with `after` (the stored values) by the classes of
// data and display settings and reads the flags; `after.ints` must hold
// Map_field.
Decision Decide(const Snapshot& before, const Snapshot& after, const FollowFlags& flags);
bool DataChanged(const Snapshot& before, const Snapshot& after);
bool DisplayChanged(const Snapshot& before, const Snapshot& after);

// The calls by which the chart follows; tests record them.
struct ChartCalls {
  std::function<void()> loadPredefinedSites, initSolarSystem;
  std::function<void()> showHorizonView, applyViewSettings;
  std::function<void(double azimuth, double altitude)> centerOnHorizontal;
  std::function<void()> computeChartScale, computeChartObjects, showLegendCoordinates, invalidateChart;
  // Tool window 0 fmInfo, 1 fmFind, 2 fmField.
  std::function<bool(int window)> windowVisible;
  std::function<void(int window, bool onTop)> setWindowOnTop;
};
ChartCalls DefaultChartCalls();
// The end of OK: a new catalogue folder reloads the sites and the solar
// system, the chart follows as Decide says, then the three tool windows
// take their topmost state. Sets flags.recomputeNeeded when the view changed.
void FollowChart(const Snapshot& before, const Snapshot& after, FollowFlags& flags, const ChartCalls& calls);

// ---- readers of the boxes ---------------------------------------------------

// The number at the start of `text`: blanks skipped, an optional sign,
// digits with at most one "." and an optional exponent; 0 when it starts
// with no number.
double LeadingNumber(const QString& text);
// `value` rounded to the nearest whole number, halves to the even one;
// nothing when the result does not fit 16 bits.
std::optional<int16_t> WholeNumber16(double value);

// A magnitude limit box: 1000 (no limit) when empty, not a number (message
// 53) or outside [minimum, maximum] (`rangeMessage`).
struct LimitReading {
  float value = 1000;
  int16_t message = 0;  // shown by the caller; 0 none
};
LimitReading ReadMagnitudeLimit(const QString& text, float minimum, float maximum, int16_t rangeMessage);

// Zoom and translation factors: the fallback after the first message.
struct FactorRule {
  int16_t notNumberMessage, tooSmallMessage, tooLargeMessage;
  float maximum;
  bool maximumAllowed;  // the translation factor accepts 3 itself, the zoom factor not 1
  float fallback;
};
inline constexpr FactorRule kZoomFactor{54, 51, 52, 1.0f, false, 0.5f};
inline constexpr FactorRule kTranslationFactor{876, 877, 878, 3.0f, true, 0.3f};
struct FactorReading {
  float value = 0;
  std::vector<int16_t> messages;
};
FactorReading ReadFactor(const QString& text, const FactorRule& rule);

// A number in the general format of the user's locale: at most seven
// significant digits, no group separator.
QString LocaleNumber(double value);
// The shortest text of a double with "." (site boxes).
QString PointNumber(double value);

// The time zone box: a number from -12 to 12 hours ("." always accepted,
// the locale's separator too); nothing otherwise.
std::optional<double> ReadTimeZone(const QString& text);

// The text of the date range box: years on the first line, Julian days on the second.
QString DateRangeText(int firstYear, int lastYear, double firstJd, double lastJd);

// Refresh list entry -> Refresh_value seconds; labels list entry -> Max_labels_value.
inline constexpr int kRefreshMinutes[] = {1, 2, 5, 10, 15, 30};
inline constexpr int kMaxLabels[] = {10, 20, 30, 40, 50, 80, 100, 500, 1000};

// ---- the site rule -----------------------------------------------------------

enum class SiteField { LatitudeDegrees, LatitudeMinutes, LatitudeSeconds, LongitudeDegrees, LongitudeMinutes,
                       LongitudeSeconds, Altitude, TimeZone };
// True when `text` is a usable number that differs from the site's field:
// whole-number text (sign and digits) for all boxes but the time zone,
// which takes any number. A whole number beyond 16 bits differs.
bool SiteBoxDiffers(SiteField field, const QString& text, const SiteDate::PredefinedSite& site);

// ---- the fixed date ---------------------------------------------------------

struct FixedDate {
  int16_t day = 1, month = 1, year = 2000, hours = 0, minutes = 0, seconds = 0;
};
struct FixedDateTexts {
  QString day, month, year, hours, minutes, seconds;
};
// Checks the six texts in the order year, month, day (against the month and
// year typed), hours, minutes, seconds; the first that fails shows its
// message and ends the check. `out` is written only when all pass.
bool CheckFixedDate(const FixedDateTexts& texts, int16_t firstYear, int16_t lastYear, int16_t yearRangeMessage,
                    FixedDate& out);
// The date moved by `hours` (local = UT + zone), seconds rounded, carried up to the year.
FixedDate ShiftDate(const FixedDate& date, double hours);

}  // namespace Options
