// The count-down of the information window's "Circles Setting" tab: the
// observer types a target time in UT and is shown the local sidereal time
// that the setting circles must be set for, and the seconds left.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "helvo/helvo_records.h"

namespace Countdown {

// The interval choices of cmbInterval, in minutes, and their texts.
constexpr std::array<double, 13> kIntervalMinutes = {0.5, 1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 45, 60};
QStringList IntervalTexts();

// 0 when the target can be started, else the message to show: 5424 no
// object shown, 5430 a box empty, 5370 not an integer, 5340 hours, 5371
// minutes, 5372 seconds out of range.
int16_t ValidateTarget(bool objectShown, const QString& hours, const QString& minutes, const QString& seconds);

// The computer clock's instant in UT, as the chart's "now" takes it: the
// clock reading knows its own zone, so neither Date_local_time nor the
// site's zone changes it.
ChartDate NowUt();
// The Julian day of `now`'s UT date at the typed time; the next day when
// that is already past.
double TargetJulianDay(const ChartDate& now, int hours, int minutes, int seconds);
// The local sidereal time at the target instant, "hh" "h " "mm" "m " "ss" "s".
QString SiderealTimeText(double targetJd, const ObservingSite& site);
// The chart's UT time plus `minutes`, for the target boxes (whole seconds).
ChartDate TargetAfter(const ChartDate& chartDate, double minutes);
// The clock label: "hh:mm:ss".
QString ClockText(const ChartDate& now);

// What the count-down box shows with `secondsLeft` left; `reached` at zero.
struct Display {
  QString text;
  bool reached = false;
};
Display DisplayFor(double secondsLeft);

}  // namespace Countdown
