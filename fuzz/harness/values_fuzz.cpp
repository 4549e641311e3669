// Numbers from any source (NaN, infinities, huge values) through the angle,
// date and coordinate routines that turn them into 16-bit parts: they must
// saturate or refuse, never convert out of range.
#include <cstring>
#include <limits>

#include "fuzz_support.h"
#include "helvo.h"

namespace {

double Double(fuzz::Input& in) {
  double value = 0;
  for (int i = 0; i < 8; ++i) reinterpret_cast<uint8_t*>(&value)[i] = in.Byte();
  return value;
}

// The float a caller would pass: out-of-range values become infinities.
float ToFloat(double v) {
  if (v != v) return std::numeric_limits<float>::quiet_NaN();
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Whether a day is one of the calendar the dates are given in: Julian
// before 1582 October 15, Gregorian from it, October 5 to 14 of 1582 none.
bool CalendarDay(int year, int month, int day) {
  const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  if (year == 1582 && month == 10 && day > 4 && day < 15) return false;
  const bool leap = gregorian ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day >= 1 && day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

void CheckDate(const ChartDate& d) {
  if (d.month < 1 || d.month > 12 || d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 ||
      !(d.seconds >= 0 && d.seconds < 60)) {
    fuzz::Fail("a date part outside its range");
  }
  if (!CalendarDay(d.year, d.month, d.day)) fuzz::Fail("a day that is not in its month");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const double a = Double(in), b = Double(in), c = Double(in);
  int16_t h, m, d;
  double s;
  R2Hms(a, &h, &m, &s);
  if (h < 0 || h > 23 || m < 0 || m > 59) fuzz::Fail("hours or minutes outside their range");
  D2Hms(a, &h, &m, &s);
  D2Dms(a, 0, &d, &m, &s);
  D2Dms(a, 1, &d, &m, &s);
  R2Dms(b, 0, &d, &m, &s);
  RaDetailsLp ra{};
  ra.ra = ToFloat(a);
  ComputeRADetailsLp(&ra);
  DecDetailsLp dec{};
  dec.dec = ToFloat(b);
  ComputeDEDetailsLp(&dec);
  RaDetailsHp raHp{};
  raHp.ra = ToFloat(a);
  ComputeRADetailsHp(&raHp);
  DecDetailsHp decHp{};
  decHp.dec = ToFloat(b);
  ComputeDEDetailsHp(&decHp);

  ChartDate date{};
  if (JulianDay2Date(a, 1, &date) == 0) {
    CheckDate(date);
    // Far days saturate at the ends of the calendar, never wrapping round.
    if (a > 2451545.0 && date.year < 2000) fuzz::Fail("a late day gave an early year");
    if (a < 0.0 && date.year > -4712) fuzz::Fail("an early day gave a late year");
  }
  if (JulianDay2Date(b, 0, &date) == 0) CheckDate(date);
  ObservingSite site{0, 0, 0, 0, c};
  ChartDate ut{};
  if (Legal2UT(&date, &ut, &site, 1, 1) == 0) CheckDate(ut);
  ChartDate any{};
  any.day = static_cast<int16_t>(in.Word());
  any.month = static_cast<int16_t>(in.Word());
  any.year = static_cast<int16_t>(in.Word());
  any.hour = static_cast<int16_t>(in.Word());
  any.minute = static_cast<int16_t>(in.Word());
  any.seconds = c;
  Legal2UT(&any, &ut, &site, 1, in.Byte() & 1);
  SideralTime(&any, &site);
  ChartDate phases[4] = {any, any, any, any};
  MoonPhasesMeeus(&phases[0], &phases[1], &phases[2], &phases[3]);
  double x[4], y[4];
  JupiterSatPosMeeus(&any, x, y);
  return 0;
}
