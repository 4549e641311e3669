#include <gtest/gtest.h>

#include "helvo.h"
#include "time_internal.h"

namespace {

ChartDate MakeDate(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
  ChartDate date{};
  date.day = static_cast<int16_t>(d);
  date.month = static_cast<int16_t>(mo);
  date.year = static_cast<int16_t>(y);
  date.hour = static_cast<int16_t>(h);
  date.minute = static_cast<int16_t>(mi);
  date.seconds = s;
  return date;
}

struct JdCase {
  const char* name;
  int16_t y, m, d;
  int16_t hour;
  double jd;
};

// Meeus, Astronomical Algorithms, ch. 7 (examples and table 7.a).
const JdCase kJdCases[] = {
    {"J2000.0", 2000, 1, 1, 12, 2451545.0},
    {"1999-12-31 0h", 1999, 12, 31, 0, 2451543.5},
    {"first Gregorian day", 1582, 10, 15, 0, 2299160.5},
    {"last Julian-calendar day", 1582, 10, 4, 0, 2299159.5},
    {"1582-11-01", 1582, 11, 1, 0, 2299177.5},
    {"1583-01-05", 1583, 1, 5, 0, 2299242.5},
    {"year -4712 (JD epoch)", -4712, 1, 1, 0, -0.5},
    {"Sputnik, 1957-10-04.81", 1957, 10, 4, 0, 2436115.5},
    {"333-01-27 noon (Julian)", 333, 1, 27, 12, 1842713.0},
    {"-1000-07-12 noon", -1000, 7, 12, 12, 1356001.0},
    {"1600-01-01", 1600, 1, 1, 0, 2305447.5},
    {"1900-01-01", 1900, 1, 1, 0, 2415020.5},
};

TEST(Time, JulianDayOfDates) {
  for (const auto& c : kJdCases) {
    ChartDate date = MakeDate(c.y, c.m, c.d, c.hour);
    EXPECT_DOUBLE_EQ(Date2JulianDay(&date), c.jd) << c.name;
    EXPECT_DOUBLE_EQ(JulianDay(&date), c.jd) << c.name;
  }
}

TEST(Time, NegativeTimePartsCountOnlyInJulianDay) {
  ChartDate date = MakeDate(2000, 1, 1, -1);
  EXPECT_DOUBLE_EQ(Date2JulianDay(&date), 2451544.5);
  EXPECT_NEAR(JulianDay(&date), 2451544.5 - 1 / 24.0, 1e-9);
  date = MakeDate(2000, 1, 1, 6, 30, 36);
  EXPECT_NEAR(Date2JulianDay(&date), 2451544.5 + 0.25 + 30 / 1440.0 + 36 / 86400.0, 1e-9);
}

// Days that end a month, a year or a calendar, and times a hair before
// their midnight: the date is the calendar's own (Julian before 1582 October
// 15), the day never past its month's end, the seconds below 60. The Julian
// days of the midnights are Meeus's (ch. 7), checked against an independent
// day count in Python: the proleptic Julian calendar from JD 0 = -4712
// January 1 noon, and for Gregorian dates datetime.date.toordinal() +
// 1721424.5.
struct DateOfDayCase {
  const char* name;
  double jd;
  int16_t roundSeconds;
  int16_t y, m, d, hour, minute;
  double seconds, tolerance;
};
const DateOfDayCase kDateOfDayCases[] = {
    {"the double just before JD -0.5", -0.5000000000000001, 0, -4713, 12, 31, 23, 59, 60.0, 1e-6},
    {"1e-15 day before JD -0.5 (a fuzzer's find)", -0.500000000000001, 0, -4713, 12, 31, 23, 59, 60.0, 1e-6},
    {"1e-15 day before JD -0.5, rounded", -0.500000000000001, 1, -4712, 1, 1, 0, 0, 0.0, 1e-9},
    {"0.4 s before JD -0.5, rounded into year -4712", -0.5 - 0.4 / 86400, 1, -4712, 1, 1, 0, 0, 0.0, 1e-9},
    {"0.4 s before 1500-03-01 (a Julian leap year)", 2268992.5 - 0.4 / 86400, 0, 1500, 2, 29, 23, 59, 59.6, 1e-4},
    {"0.4 s before 1500-02-29, rounded", 2268991.5 - 0.4 / 86400, 1, 1500, 2, 29, 0, 0, 0.0, 1e-9},
    {"0.4 s before 1582-10-15, rounded (after the 4th)", 2299160.5 - 0.4 / 86400, 1, 1582, 10, 15, 0, 0, 0.0,
     1e-9},
    {"0.4 s before 1900-03-01, rounded (not a Gregorian leap year)", 2415079.5 - 0.4 / 86400, 1, 1900, 3, 1, 0, 0,
     0.0, 1e-9},
};

TEST(Time, DateOfJulianDay) {
  for (const auto& c : kJdCases) {
    ChartDate date{};
    JulianDay2Date(c.jd, 0, &date);
    EXPECT_EQ(date.year, c.y) << c.name;
    EXPECT_EQ(date.month, c.m) << c.name;
    EXPECT_EQ(date.day, c.d) << c.name;
    EXPECT_EQ(date.hour, c.hour) << c.name;
    EXPECT_EQ(date.minute, 0) << c.name;
    EXPECT_NEAR(date.seconds, 0, 1e-3) << c.name;
  }
  for (const auto& c : kDateOfDayCases) {
    ChartDate date{};
    EXPECT_EQ(JulianDay2Date(c.jd, c.roundSeconds, &date), 0) << c.name;
    EXPECT_EQ(date.year, c.y) << c.name;
    EXPECT_EQ(date.month, c.m) << c.name;
    EXPECT_EQ(date.day, c.d) << c.name;
    EXPECT_EQ(date.hour, c.hour) << c.name;
    EXPECT_EQ(date.minute, c.minute) << c.name;
    const double seconds = date.seconds;  // a copy: the record is packed
    EXPECT_NEAR(seconds, c.seconds, c.tolerance) << c.name;
    EXPECT_LT(seconds, 60.0) << c.name;
  }
}

TEST(Time, RoundedSecondsCarryIntoTheNextYear) {
  // 0.4 s before 2000-01-01 0h.
  ChartDate date{};
  date.spare = 0x5A5A;
  JulianDay2Date(2451544.5 - 0.4 / 86400.0, 1, &date);
  EXPECT_EQ(date.year, 2000);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.hour, 0);
  EXPECT_EQ(date.minute, 0);
  EXPECT_NEAR(date.seconds, 0, 1e-9);
  EXPECT_EQ(date.spare, 0x5A5A);  // never touched
  // Without rounding the seconds stay as they are.
  JulianDay2Date(2451544.5 - 0.4 / 86400.0, 0, &date);
  EXPECT_EQ(date.year, 1999);
  EXPECT_EQ(date.hour, 23);
  EXPECT_EQ(date.minute, 59);
  EXPECT_NEAR(date.seconds, 59.6, 1e-4);
}

TEST(Time, MonthAndYearLengths) {
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 2004), 29);
  EXPECT_EQ(DaysInMonth(4, 2001), 30);
  EXPECT_EQ(DaysInMonth(12, 2001), 31);
  EXPECT_EQ(DaysInMonth(2, -4), 29);
  EXPECT_EQ(DaysInMonth(13, 2001), 0);
  EXPECT_EQ(DaysInYear(1900), 365);
  EXPECT_EQ(DaysInYear(2000), 366);
  EXPECT_EQ(DaysInYear(-1), 365);
}

TEST(Time, LegalTimeAndUniversalTime) {
  ObservingSite site{};
  site.timeZone = 1;
  ChartDate legal = MakeDate(2000, 1, 1, 0, 30);
  const ChartDate legalBefore = legal;
  ChartDate ut{};
  EXPECT_EQ(Legal2UT(&legal, &ut, &site, 1, 1), 0);
  EXPECT_EQ(ut.year, 1999);
  EXPECT_EQ(ut.month, 12);
  EXPECT_EQ(ut.day, 31);
  EXPECT_EQ(ut.hour, 23);
  EXPECT_EQ(ut.minute, 30);
  EXPECT_NEAR(ut.seconds, 0, 1e-4);  // a Julian day resolves about 40 us
  EXPECT_EQ(legal.hour, legalBefore.hour);  // the record read is not changed

  ChartDate back{};
  site.timeZone = -5.5;
  ut = MakeDate(2000, 3, 1, 2, 0);
  EXPECT_EQ(Legal2UT(&back, &ut, &site, 0, 1), 0);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 20);
  EXPECT_EQ(back.minute, 30);
}

struct SiderealCase {
  const char* name;
  ChartDate date;
  double longitude;  // radians, west positive
  bool greenwich0h;
  double expected;   // radians
};

// Meeus ch. 12: J2000.0 values of the expressions; example 12.a (1987-04-10
// 0h UT: 13h 10m 46.3668s) and 12.b (19h 21m 0s UT: 8h 34m 57.0896s).
const SiderealCase kSiderealCases[] = {
    {"J2000.0 at Greenwich", MakeDate(2000, 1, 1, 12), 0.0, false, 4.894961213},
    {"J2000.0 at 0.1 rad west", MakeDate(2000, 1, 1, 12), 0.1, false, 4.794961213},
    {"Greenwich 0h of 2000-01-01", MakeDate(2000, 1, 1), 0.0, true, 1.744767163},
    {"Meeus 12.a", MakeDate(1987, 4, 10), 0.0, true,
     (13 + 10 / 60.0 + 46.3668 / 3600.0) * 3.141592654 / 12},
    {"Meeus 12.b", MakeDate(1987, 4, 10, 19, 21), 0.0, false,
     (8 + 34 / 60.0 + 57.0896 / 3600.0) * 3.141592654 / 12},
};

TEST(Time, MeanSiderealTime) {
  for (const auto& c : kSiderealCases) {
    ObservingSite site{};
    site.longitude = c.longitude;
    const double value = c.greenwich0h ? SideralTimeG0(&c.date) : SideralTime(&c.date, &site);
    EXPECT_NEAR(value, c.expected, 2e-8) << c.name;
    EXPECT_GE(value, 0) << c.name;
    EXPECT_LT(value, 6.283185308) << c.name;
  }
  EXPECT_DOUBLE_EQ(helvo::JulianCenturies(2451545.0 + 36525.0), 1.0);
}

}  // namespace

namespace {

// Date of a Julian day and back, across both calendars and the switch,
// every 0.37 days (so the time of day walks too).
TEST(Time, DateAndJulianDayAreInverse) {
  for (double jd = 2299100.0; jd < 2299300.0; jd += 0.37) {
    ChartDate date{};
    JulianDay2Date(jd, 0, &date);
    ASSERT_GE(date.day, 1);
    ASSERT_LE(date.day, 31);
    EXPECT_NEAR(JulianDay(&date), jd, 1e-6) << jd;
  }
  for (double jd = 0.0; jd < 2.6e6; jd += 9876.54321) {
    ChartDate date{};
    JulianDay2Date(jd, 0, &date);
    EXPECT_NEAR(JulianDay(&date), jd, 1e-6) << jd;
  }
}

// The date that follows `date` by the calendar's rules alone: the Julian
// leap rule (every fourth year) before 1582 October 15, the Gregorian from
// it, and October 15 right after October 4 of 1582.
ChartDate NextCalendarDay(ChartDate date) {
  const bool gregorian =
      date.year > 1582 || (date.year == 1582 && (date.month > 10 || (date.month == 10 && date.day >= 15)));
  const int y = date.year;
  const bool leap = gregorian ? (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) : y % 4 == 0;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int length = date.month == 2 && leap ? 29 : kDays[date.month - 1];
  if (date.year == 1582 && date.month == 10 && date.day == 4) {
    date.day = 15;
  } else if (date.day < length) {
    ++date.day;
  } else if (date.month < 12) {
    date.day = 1;
    ++date.month;
  } else {
    date.day = 1;
    date.month = 1;
    ++date.year;
  }
  return date;
}

// Every noon from year -32768 January 1 to 32767 December 31 gives the day
// after the one before, by the rules of the calendar, not by the formula.
TEST(Time, EveryDayOfTheCalendarFollowsTheDayBefore) {
  const double first = helvo::FirstDateJulianDay() + 0.5;
  const double last = helvo::LastDateJulianDay() - 0.5;
  ChartDate before{};
  JulianDay2Date(first, 0, &before);
  ASSERT_EQ(before.year, -32768);
  ASSERT_EQ(before.month, 1);
  ASSERT_EQ(before.day, 1);
  int wrong = 0;
  for (double jd = first + 1; jd <= last && wrong < 5; jd += 1) {
    ChartDate date{};
    JulianDay2Date(jd, 0, &date);
    const ChartDate expected = NextCalendarDay(before);
    if (date.year != expected.year || date.month != expected.month || date.day != expected.day ||
        date.hour != 12 || date.minute != 0 || date.seconds != 0) {
      ++wrong;
      ADD_FAILURE() << "JD " << jd << " gave " << date.year << "-" << date.month << "-" << date.day << " "
                    << date.hour << ":" << date.minute << ", the day after " << before.year << "-"
                    << before.month << "-" << before.day << " is " << expected.year << "-" << expected.month
                    << "-" << expected.day;
    }
    before = date;
  }
  EXPECT_EQ(before.year, 32767);
  EXPECT_EQ(before.month, 12);
  EXPECT_EQ(before.day, 31);
}

}  // namespace
