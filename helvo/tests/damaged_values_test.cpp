// Values no caller should pass but a damaged file or a bad computation can:
// NaN, infinities and huge numbers saturate or are refused instead of being
// converted into integers that wrap or index outside a table.
// Fields of the packed records are read through a unary plus (a copy):
// the test macros bind their arguments to references, which would be
// misaligned on the fields of a packed record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ephemeris/ephemeris.h"
#include "ephemeris_test_data.h"
#include "helvo.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DamagedValues, AnglesThatAreNotNumbersSplitIntoZeros) {
  struct Case {
    const char* name;
    double value;
    int16_t hours, degrees;
  };
  const Case kCases[] = {
      {"NaN", kNaN, 0, 0},
      {"+inf", kInf, 0, 0},
      {"-inf", -kInf, 0, 0},
      {"1e300 degrees saturate", 1e300, 0, 32766},
      {"-1e10 degrees saturate", -1e10, 0, -32766},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int16_t h = -1, m = -1, d = -1;
    double s = -1;
    if (!std::isfinite(c.value)) {
      EXPECT_EQ(R2Hms(c.value, &h, &m, &s), 0);
      EXPECT_EQ(h, c.hours);
      EXPECT_EQ(m, 0);
      EXPECT_EQ(s, 0.0);
    }
    EXPECT_EQ(D2Dms(c.value, 0, &d, &m, &s), 0);
    EXPECT_EQ(d, c.degrees);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0.0);

    RaDetailsLp ra{static_cast<float>(c.value), -1, -1, -1};
    EXPECT_EQ(ComputeRADetailsLp(&ra), 0);
    EXPECT_TRUE(ra.hours >= 0 && ra.hours <= 23 && ra.minutes >= 0 && ra.minutes <= 59 &&
                ra.seconds >= 0 && ra.seconds <= 59);
    DecDetailsLp dec{static_cast<float>(c.value), -9, -9, -9, -9};
    EXPECT_EQ(ComputeDEDetailsLp(&dec), 0);
    EXPECT_TRUE(dec.minutes >= 0 && dec.minutes <= 59 && dec.seconds >= 0 && dec.seconds <= 59);
  }
}

TEST(DamagedValues, DatesSaturateAtTheEndsOfTheCalendar) {
  ChartDate lastSecond{};
  lastSecond.day = 31;
  lastSecond.month = 12;
  lastSecond.year = 32767;
  lastSecond.hour = 23;
  lastSecond.minute = 59;
  lastSecond.seconds = 59.99;
  struct Case {
    const char* name;
    double jd;
    int16_t round;
    int16_t result, year, month, day, hour, minute;
  };
  const Case kCases[] = {
      {"32767-12-31 23:59:59.99 rounded stays in 32767", Date2JulianDay(&lastSecond), 1, 0,
       32767, 12, 31, 23, 59},
      {"the same without rounding", Date2JulianDay(&lastSecond), 0, 0, 32767, 12, 31, 23, 59},
      {"+inf: the last instant", kInf, 1, 0, 32767, 12, 31, 23, 59},
      {"8e13: the last instant", 8e13, 0, 0, 32767, 12, 31, 23, 59},
      {"NaN is refused", kNaN, 0, -1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ChartDate date{};
    date.year = 77;
    EXPECT_EQ(JulianDay2Date(c.jd, c.round, &date), c.result);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.hour, c.hour);
    EXPECT_EQ(date.minute, c.minute);
    EXPECT_LT(+date.seconds, 60.0);
  }
  // Before the calendar: the first instant of year -32768, never a year that
  // wrapped or a negative hour.
  for (const double jd : {-kInf, -1e300, -8e13}) {
    SCOPED_TRACE(jd);
    ChartDate date{};
    EXPECT_EQ(JulianDay2Date(jd, 1, &date), 0);
    EXPECT_EQ(date.year, -32768);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.hour, 0);
    EXPECT_EQ(date.minute, 0);
  }

  // Legal time of the last second of the calendar, one hour east: the UT
  // stays an hour earlier instead of wrapping; a zone that is not a number
  // is refused.
  ObservingSite site{};
  site.timeZone = -1;
  ChartDate ut{};
  EXPECT_EQ(Legal2UT(&lastSecond, &ut, &site, 1, 1), 0);
  EXPECT_EQ(ut.year, 32767);
  EXPECT_EQ(ut.day, 31);
  site.timeZone = kNaN;
  EXPECT_EQ(Legal2UT(&lastSecond, &ut, &site, 1, 1), -1);
  EXPECT_EQ(ut.year, 0);
}

TEST(DamagedValues, DaysOffTheCalendarFailWithTheSpanMessage) {
  const double kDays[] = {kNaN, kInf, -kInf, 8e13, -8e13, 1e300};
  const std::string bdl = ephemeris_test::DataFile("helvo.bdl");
  for (const double jd : kDays) {
    SCOPED_TRACE(jd);
    EXPECT_TRUE(std::isnan(helvo::DeltaT(jd)));
    double ra[10], dec[10], ill[10], diam[10], mag[10], dist[10];
    int16_t message = 0;
    EXPECT_EQ(EphemerisBdLEquatorial(0, 2446768.5, 2455216.5, -1, jd, bdl.c_str(), 1, ra, dec, ill,
                                     diam, mag, dist, &message),
              -1);
    EXPECT_EQ(message, 380);
  }
}

TEST(DamagedValues, SpansOffTheCalendarFailWithTheSpanMessage) {
  struct Case {
    const char* name;
    double first, last;
  };
  const Case kCases[] = {
      {"a day of absurd width", -1e12, 1e12},
      {"first not a number", kNaN, 2455216.5},
      {"last infinite", 2446768.5, kInf},
  };
  const std::string bdl = ephemeris_test::DataFile("helvo.bdl");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double ra[10], dec[10], ill[10], diam[10], mag[10], dist[10];
    int16_t message = 0;
    EXPECT_EQ(EphemerisBdLEquatorial(0, c.first, c.last, -1, 2450000.5, bdl.c_str(), 1, ra, dec,
                                     ill, diam, mag, dist, &message),
              -1);
    EXPECT_EQ(message, 380);
  }
}

TEST(DamagedValues, IndexesOutsideTheNameTablesGiveEmptyNames) {
  const int16_t kRows[] = {-1, 88, 20000, INT16_MIN, INT16_MAX};
  for (const int16_t row : kRows) {
    SCOPED_TRACE(row);
    char latin[32] = "x", genitive[32] = "x", common[32] = "x", abbreviation[32] = "x";
    EXPECT_EQ(ConstellationName(row, 1, latin, genitive, common, abbreviation), 0);
    EXPECT_STREQ(latin, "");
    EXPECT_STREQ(genitive, "");
    EXPECT_STREQ(common, "");
    EXPECT_STREQ(abbreviation, "");
  }
  const int16_t kGreek[] = {-1, 24, 30000};
  for (const int16_t index : kGreek) {
    char text[32] = "x";
    EXPECT_EQ(GreekId(index, text), 0);
    EXPECT_STREQ(text, "") << index;
  }
  const int16_t kClasses[] = {-1, 16, 255};
  for (const int16_t index : kClasses) {
    char text[32] = "x";
    EXPECT_EQ(Luminosity(index, text), 0);
    EXPECT_STREQ(text, "") << index;
  }
  // The ends of the tables still have their names.
  char text[32];
  GreekId(23, text);
  EXPECT_STREQ(text, "omega");
  Luminosity(15, text);
  EXPECT_STREQ(text, "?");
}

}  // namespace
