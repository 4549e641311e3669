// Calendar and sidereal time. Julian days after J. Meeus, Astronomical
// Algorithms (2nd ed., 1998), ch. 7 (the form with 1720994.5 and 30.6001);
// mean sidereal time after ch. 12 (eq. 12.4 and the 0 h form).
#include <cmath>
#include <cstdint>

#include "angles.h"
#include "constants.h"
#include "helvo.h"
#include "time_internal.h"

namespace helvo {

double JulianCenturies(double jd) { return (jd - 2451545.0) / 36525.0; }

namespace {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Day-number part of Date2JulianDay and JulianDay: the Julian day of 0 h of
// the date.
double JulianDayOfDate(const ChartDate& date) {
  double y = date.year;
  double m = date.month;
  const double d = date.day;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  double b = 0;
  const bool gregorian =
      date.year > 1582 ||
      (date.year == 1582 && (date.month > 10 || (date.month == 10 && date.day >= 15)));
  if (gregorian) {
    const double a = std::trunc(y / 100);
    b = 2 - a + std::trunc(a / 4);
  }
  const double c = y >= 0 ? std::trunc(365.25 * y) : std::trunc(365.25 * y - 0.75);
  const double e = std::trunc(30.6001 * (m + 1));
  return b + c + e + d + 1720994.5;
}

bool IsLastMinuteOfTheCalendar(const ChartDate& date) {
  return date.year == INT16_MAX && date.month == 12 && date.day == 31 && date.hour == 23 &&
         date.minute == 59;
}

// The calendar date of day number z (the Julian day of its noon, a whole
// number): Meeus ch. 7, the Julian calendar before day 2299161 (1582 October
// 15, the first Gregorian day), the Gregorian from it. Whole numbers only,
// so that no fraction of the day can round the day past its month's end.
// The integer parts are taken toward minus infinity, which is the same as
// truncation from day 0 on and keeps the days before it (years before
// -4712) on the calendar.
void SetCalendarDay(double z, ChartDate* date) {
  double a = z;
  if (z >= 2299161) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  const int month = e < 13.5 ? static_cast<int>(e) - 1 : static_cast<int>(e) - 13;
  date->day = static_cast<int16_t>(b - d - std::trunc(30.6001 * e));
  date->month = static_cast<int16_t>(month);
  date->year = static_cast<int16_t>(month > 2 ? static_cast<int>(c) - 4716 : static_cast<int>(c) - 4715);
}

// Seconds of 60 or more carry into minutes, hours and the day. The next day
// is taken from its day number, so that it is the calendar's own: 1500
// February 29 after the 28th (a Julian leap year), 1582 October 15 after the
// 4th. The last minute a ChartDate holds cannot carry into year 32768,
// which would wrap to -32768: its seconds stay below 60 instead.
void CarrySeconds(double z, ChartDate* date) {
  if (date->seconds < 60) return;
  if (IsLastMinuteOfTheCalendar(*date)) {
    date->seconds = std::nextafter(60.0, 0.0);
    return;
  }
  date->seconds = 0;
  if (++date->minute <= 59) return;
  date->minute = 0;
  if (++date->hour <= 23) return;
  date->hour = 0;
  SetCalendarDay(z + 1, date);
}

}  // namespace

double FirstDateJulianDay() {
  static const double jd = [] {
    ChartDate first{};
    first.day = 1;
    first.month = 1;
    first.year = INT16_MIN;
    return JulianDayOfDate(first);
  }();
  return jd;
}

double LastDateJulianDay() {
  static const double jd = [] {
    ChartDate last{};
    last.day = 31;
    last.month = 12;
    last.year = INT16_MAX;
    return JulianDayOfDate(last) + 1.0;
  }();
  return jd;
}

bool PlausibleJulianDay(double jd) {
  return jd >= FirstDateJulianDay() && jd <= LastDateJulianDay();
}

}  // namespace helvo

double Date2JulianDay(const ChartDate* date) {
  double jd = helvo::JulianDayOfDate(*date);
  if (date->hour > 0) jd += date->hour / 24.0;
  if (date->minute > 0) jd += date->minute / 1440.0;
  if (date->seconds > 0) jd += date->seconds / 86400.0;
  return jd;
}

double JulianDay(const ChartDate* date) {
  double jd = helvo::JulianDayOfDate(*date);
  if (date->hour != 0) jd += date->hour / 24.0;
  if (date->minute != 0) jd += date->minute / 1440.0;
  if (date->seconds != 0) jd += date->seconds / 86400.0;
  return jd;
}

int16_t JulianDay2Date(double jd, int16_t roundSeconds, ChartDate* date) {
  if (std::isnan(jd)) {
    *date = ChartDate{};
    return -1;
  }
  // Days beyond the calendar of a ChartDate saturate at its first or last
  // instant rather than wrapping the 16-bit year; the last instant is given
  // as the last representable second.
  if (jd < helvo::FirstDateJulianDay()) jd = helvo::FirstDateJulianDay();
  const double last = std::nextafter(helvo::LastDateJulianDay(), 0.0);
  if (jd > last) jd = last;
  // z is the number of the day and f the time since its 0 h as a fraction
  // of the day, exact and below 1 (the fraction of jd + 0.5). The date is
  // taken from z alone and the time from f, never from their sum, in
  // which a time a hair before midnight would round the day up (JD
  // -0.500000000000001 to -4713 December 32).
  const double z = std::floor(jd + 0.5);
  const double f = jd + 0.5 - z;
  helvo::SetCalendarDay(z, date);
  double rest = f * 24;
  const double hours = std::floor(rest);
  rest = (rest - hours) * 60;
  const double minutes = std::floor(rest);
  const double seconds = (rest - minutes) * 60;
  date->hour = static_cast<int16_t>(hours);
  date->minute = static_cast<int16_t>(minutes);
  date->seconds = seconds;
  helvo::CarrySeconds(z, date);
  if (roundSeconds != 0 && date->seconds - std::floor(date->seconds) >= 0.5) {
    date->seconds = std::floor(date->seconds) + 1;
    helvo::CarrySeconds(z, date);
  }
  return 0;
}

int16_t DaysInMonth(int16_t month, int16_t year) {
  static constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && helvo::IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

int16_t DaysInYear(int16_t year) { return helvo::IsLeapYear(year) ? 366 : 365; }

int16_t Legal2UT(ChartDate* legal, ChartDate* ut, const ObservingSite* site, int16_t direction,
                 int16_t roundSeconds) {
  const double zoneDays = site->timeZone / 24;
  if (direction == 1) return JulianDay2Date(Date2JulianDay(legal) - zoneDays, roundSeconds, ut);
  return JulianDay2Date(Date2JulianDay(ut) + zoneDays, roundSeconds, legal);
}

namespace {

// Into 0..2 pi through degrees, as every sidereal time of the library.
double SiderealRadians(double rad) {
  double value = NormalizeR(rad);
  if (value < 0) value += helvo::kTwoPi;
  return value;
}

}  // namespace

double SideralTime(const ChartDate* ut, const ObservingSite* site) {
  const double t = helvo::JulianCenturies(JulianDay(ut));
  // 13185000.770053742 = 360.98564736629 * 36525: the daily rotation applied
  // to the days since J2000.0 (Meeus eq. 12.4).
  const double theta =
      ((0.000387933 - t / 38710000) * t + 13185000.770053742) * t + 280.46061837;
  return SiderealRadians(D2R(theta) - site->longitude);
}

double SideralTimeG0(const ChartDate* ut) {
  const double t = helvo::JulianCenturies(JulianDay(ut));
  const double theta = ((0.000387933 - t / 38710000) * t + 36000.770053608) * t + 100.46061837;
  return SiderealRadians(D2R(theta));
}
