#include <gtest/gtest.h>

#include <QTimeZone>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "settings/SiteDate.h"

namespace {

// Gregorian month lengths, for the tests only (the program uses the library's).
int GregorianDays(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

TEST(DateStepping, OneStepOfEachUnitEndsInRange) {
  struct Case {
    const char* name;
    SiteDate::DateFields from;
    int increment;
    bool forward;
    SiteDate::DateFields expected;
  };
  // Expected values from the calendar (and the carrying rule for month steps).
  const Case cases[] = {
      {"day back over the year", {1, 1, 2005, 0, 0, 0}, 3, false, {31, 12, 2004, 0, 0, 0}},
      {"month forward over the year", {15, 12, 2004, 0, 0, 0}, 6, true, {15, 1, 2005, 0, 0, 0}},
      {"month back over the year", {15, 1, 2005, 0, 0, 0}, 6, false, {15, 12, 2004, 0, 0, 0}},
      {"31 January + 1 month carries into March", {31, 1, 2005, 0, 0, 0}, 6, true, {3, 3, 2005, 0, 0, 0}},
      {"31 March - 1 month carries into March", {31, 3, 2005, 0, 0, 0}, 6, false, {3, 3, 2005, 0, 0, 0}},
      {"29 February + 1 year", {29, 2, 2004, 0, 0, 0}, 7, true, {1, 3, 2005, 0, 0, 0}},
      {"second forward over the year", {31, 12, 2004, 23, 59, 59}, 0, true, {1, 1, 2005, 0, 0, 0}},
      {"sidereal day forward", {10, 5, 2005, 12, 0, 0}, 4, true, {11, 5, 2005, 11, 56, 4}},
      {"sidereal day back", {1, 5, 2005, 0, 0, 0}, 4, false, {30, 4, 2005, 0, 3, 56}},
      {"week forward", {28, 2, 2005, 6, 0, 0}, 5, true, {7, 3, 2005, 6, 0, 0}},
      {"unknown increment only normalises", {10, 5, 2005, 12, 30, 15}, 9, true, {10, 5, 2005, 12, 30, 15}},
  };
  for (const auto& c : cases) {
    SiteDate::DateFields d = c.from;
    SiteDate::StepDate(d, c.increment, c.forward, GregorianDays);
    EXPECT_EQ(d.day, c.expected.day) << c.name;
    EXPECT_EQ(d.month, c.expected.month) << c.name;
    EXPECT_EQ(d.year, c.expected.year) << c.name;
    EXPECT_EQ(d.hours, c.expected.hours) << c.name;
    EXPECT_EQ(d.minutes, c.expected.minutes) << c.name;
    EXPECT_DOUBLE_EQ(d.seconds, c.expected.seconds) << c.name;
  }
}

TEST(SiteCaption, UserDefinedSite) {
  EXPECT_EQ(SiteDate::UserSiteCaption(1, 2, 23, 0, 0, 48, 50, 24),
            QString::fromUtf8("-2\u00B023'0\" / +48\u00B050'24\""));
  EXPECT_EQ(SiteDate::UserSiteCaption(0, 71, 5, 12.5, 1, 33, 0, 0.25),
            QString::fromUtf8("+71\u00B05'12.5\" / -33\u00B00'0.25\""));
}

TEST(PredefinedSites, LinesAndLimits) {
  const QByteArray file =
      "# name, region, latitude, longitude, altitude, zone\r\n"
      "Paris, France, 48\xB0" "50'24\"N, 2\xB0" "20'14\"E, 35, GMT+1\r\n"
      "\r\n"
      " # not a comment\r\n"
      "Low, Case, 10\xB0" "0'0\"n, 2\xB0" "0'0\"E, 0, UTC-5\r\n"
      "Comma, In, Name, 10\xB0" "0'0\"N, 2\xB0" "0'0\"E, 0, UTC-5\r\n"
      "Quito, Ecuador, 0\xB0" "13'24.5\"S, 78\xB0" "31'0\"W, 2850, UTC-5\r\n"
      "Far, Away, 1\xB0" "0'0\"N, 1\xB0" "0'0\"E, 0, +10\r\n"
      "Short, Zone, 1\xB0" "0'0\"N, 1\xB0" "0'0\"E, 0, +1\r\n"
      "After, Stop, 1\xB0" "0'0\"N, 1\xB0" "0'0\"E, 0, UTC+2\r\n";
  SiteDate::SiteFileResult r = SiteDate::ParsePredefinedSites(file);
  ASSERT_EQ(r.sites.size(), 3u);
  EXPECT_EQ(r.sites[0].name, "Paris");
  EXPECT_EQ(r.sites[0].region, "France");
  EXPECT_EQ(r.sites[0].northFlag, -1);
  EXPECT_EQ(r.sites[0].eastFlag, -1);
  EXPECT_DOUBLE_EQ(r.sites[0].timeZone, 1.0);
  EXPECT_DOUBLE_EQ(r.sites[1].latitudeSeconds, 24.5);
  EXPECT_EQ(r.sites[1].northFlag, 0);
  EXPECT_EQ(r.sites[1].eastFlag, 0);
  EXPECT_EQ(r.sites[1].altitude, 2850);
  EXPECT_DOUBLE_EQ(r.sites[1].timeZone, -5.0);
  EXPECT_DOUBLE_EQ(r.sites[2].timeZone, 0.0);  // "+10": nothing left after three characters
  // Empty line 3, blank-then-# line 4, lower-case n line 5, seven fields line 6,
  // then "+1" (shorter than three characters) stops the reading at line 9.
  ASSERT_EQ(r.problems.size(), 5u);
  const int lines[] = {3, 4, 5, 6, 9};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.problems[i].message, 421);
    EXPECT_EQ(r.problems[i].line, lines[i]);
  }
}

// The edges of the file's shape, each worked out by hand from its rules:
// a last line without LF, empty lines and a lone CR counted as lines,
// blanks before a field, a seventh field, the marks of an angle out of
// order (the reading stops), a Windows-1252 name.
TEST(PredefinedSites, EdgesOfTheFileShape) {
  struct Case {
    const char* what;
    QByteArray file;
    std::vector<QString> names;
    std::vector<std::pair<int16_t, int>> problems;  // message, line
  };
  const std::vector<Case> cases = {
      {"no final LF", "A, B, 1\xB0" "2'3\"N, 4\xB0" "5'6\"E, 7, UTC+1", {"A"}, {}},
      {"empty line, lone CR, comment", "\n\r\n#x\nA, B, 1\xB0" "2'3\"S, 4\xB0" "5'6\"W, 7, UTC-2\n", {"A"},
       {{421, 1}, {421, 2}}},
      {"degree sign after the quote stops", "A, B, 1'2\xB0" "3\"N, 4\xB0" "5'6\"E, 7, UTC+1\nC, D, 1\xB0" "2'3\"N, 4\xB0" "5'6\"E, 7, UTC+1\n",
       {}, {{421, 1}}},
      {"seventh field drops the line", "A,B,1\xB0" "2'3\"N,4\xB0" "5'6\"E,7,UTC+1,\nC,D,1\xB0" "2'3\"N,4\xB0" "5'6\"E,7,UTC+1\n",
       {"C"}, {{421, 1}}},
      {"blanks before fields, Windows-1252", "  Z\xFCrich,   CH,  1\xB0" "2'3.5\"N,  4\xB0" "5'6\"E,  -12,   UTC+5.75\n",
       {QString::fromUtf8("Z\u00FCrich")}, {}},
  };
  for (const Case& c : cases) {
    const SiteDate::SiteFileResult r = SiteDate::ParsePredefinedSites(c.file);
    ASSERT_EQ(r.sites.size(), c.names.size()) << c.what;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(r.sites[i].name, c.names[i]) << c.what;
    ASSERT_EQ(r.problems.size(), c.problems.size()) << c.what;
    for (size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(r.problems[i].message, c.problems[i].first) << c.what;
      EXPECT_EQ(r.problems[i].line, c.problems[i].second) << c.what;
    }
  }
  // The fields of the first and the last case.
  const SiteDate::SiteFileResult a = SiteDate::ParsePredefinedSites(cases[0].file);
  ASSERT_EQ(a.sites.size(), 1u);
  EXPECT_EQ(a.sites[0].region, "B");
  EXPECT_EQ(a.sites[0].latitudeDegrees, 1);
  EXPECT_EQ(a.sites[0].latitudeMinutes, 2);
  EXPECT_DOUBLE_EQ(a.sites[0].latitudeSeconds, 3.0);
  EXPECT_EQ(a.sites[0].northFlag, -1);
  EXPECT_EQ(a.sites[0].longitudeDegrees, 4);
  EXPECT_EQ(a.sites[0].longitudeMinutes, 5);
  EXPECT_DOUBLE_EQ(a.sites[0].longitudeSeconds, 6.0);
  EXPECT_EQ(a.sites[0].eastFlag, -1);
  EXPECT_EQ(a.sites[0].altitude, 7);
  EXPECT_DOUBLE_EQ(a.sites[0].timeZone, 1.0);
  const SiteDate::SiteFileResult b = SiteDate::ParsePredefinedSites(cases[1].file);
  ASSERT_EQ(b.sites.size(), 1u);
  EXPECT_EQ(b.sites[0].northFlag, 0);
  EXPECT_EQ(b.sites[0].eastFlag, 0);
  EXPECT_DOUBLE_EQ(b.sites[0].timeZone, -2.0);
  const SiteDate::SiteFileResult e = SiteDate::ParsePredefinedSites(cases[4].file);
  ASSERT_EQ(e.sites.size(), 1u);
  EXPECT_EQ(e.sites[0].region, "CH");
  EXPECT_DOUBLE_EQ(e.sites[0].latitudeSeconds, 3.5);
  EXPECT_EQ(e.sites[0].altitude, -12);
  EXPECT_DOUBLE_EQ(e.sites[0].timeZone, 5.75);
}

TEST(PredefinedSites, AtMost512) {
  QByteArray file;
  for (int i = 0; i < 600; ++i) file += "S, R, 1\xB0" "0'0\"N, 1\xB0" "0'0\"E, 0, UTC+0\n";
  SiteDate::SiteFileResult r = SiteDate::ParsePredefinedSites(file);
  EXPECT_EQ(r.sites.size(), 512u);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].message, 420);
  EXPECT_TRUE(SiteDate::ParsePredefinedSites("# only\n# comments\n").sites.empty());
  EXPECT_TRUE(SiteDate::ParsePredefinedSites("# only\n# comments\n").problems.empty());
}

}  // namespace

#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "testsupport/SiteDateStandIn.h"

namespace {

class SiteDateUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 5, 10);
    env.localTime = QTime(0, 0);
    env.programData = "/nonexistent";
    env.firstCdrom = "/nonexistent";
    env.writableData = "/nonexistent";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    host_.emplace();
    host_->visibilityShown = [] { return false; };
    host_->setSiteCaption = [this](const QString& c) { caption_ = c; };
  }
  void TearDown() override {
    host_.reset();
    SiteDate::SetClock({});
    SiteDate::SetClockInstant({});
  }
  std::optional<testsupport::SiteDateStandIn> host_;
  QString caption_;
};

TEST_F(SiteDateUpdateTest, SummerTimeAndLegalClock) {
  Param::Int(Param::Summer_time) = 1;
  Param::Dbl(Param::Delta_gmt) = 1;
  SiteDate::UpdateObservingSite();
  EXPECT_DOUBLE_EQ(SiteDate::Site().timeZone, 2.0);
  EXPECT_LT(SiteDate::Site().longitude, 0.0);  // east is negative
  EXPECT_EQ(caption_, QString::fromUtf8("-2\u00B023'0\" / +48\u00B050'24\""));
  SiteDate::SetClockInstant([] { return QDateTime(QDate(2005, 5, 10), QTime(12, 0), Qt::UTC); });
  Param::Int(Param::Date_PC_time) = 1;
  Param::Int(Param::Date_local_time) = 1;
  SiteDate::UpdateChartDate();
  EXPECT_EQ(SiteDate::Date().hour, 12);
  EXPECT_EQ(SiteDate::Date().day, 10);
  EXPECT_GE(SiteDate::LocalSiderealTime(), 0.0);
  // The site's legal time: zone +1 and summer time.
  EXPECT_EQ(SiteDate::ReadClock().hour, 14);
}

// "Now" is the same instant wherever the computer's zone is set: the chart
// takes universal time from the system clock and the site's legal time from
// the site (Paris, +1, no summer time), never from the computer's zone.
TEST_F(SiteDateUpdateTest, ClockModeIgnoresTheComputersZone) {
  struct ZoneCase { const char* name; const char* tz; int computerHour; };
  // 2026-12-12 16:21:30 UT.
  const qint64 instant = QDateTime(QDate(2026, 12, 12), QTime(16, 21, 30), Qt::UTC).toMSecsSinceEpoch();
  const ZoneCase kCases[] = {
      {"computer on UTC", "UTC0", 16},
      {"computer in New York", "EST5", 11},
      {"computer in Tokyo", "JST-9", 1},
  };
  const QByteArray kept = qgetenv("TZ");
  Param::Dbl(Param::Delta_gmt) = 1;
  Param::Int(Param::Summer_time) = 0;
  Param::Int(Param::Date_PC_time) = 1;
  SiteDate::UpdateObservingSite();
  for (int local : {1, 0}) {
    Param::Int(Param::Date_local_time) = static_cast<int16_t>(local);
    for (const ZoneCase& c : kCases) {
      SCOPED_TRACE(c.name);
      qputenv("TZ", c.tz);
      tzset();
      // What the system clock gives: the instant in the computer's zone.
      SiteDate::SetClockInstant([instant] { return QDateTime::fromMSecsSinceEpoch(instant); });
      ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(instant).time().hour(), c.computerHour);
      SiteDate::UpdateChartDate();
      const ChartDate& d = SiteDate::Date();
      EXPECT_EQ(d.year, 2026);
      EXPECT_EQ(d.month, 12);
      EXPECT_EQ(d.day, 12);
      EXPECT_EQ(d.hour, 16);
      EXPECT_EQ(d.minute, 21);
      EXPECT_DOUBLE_EQ(d.seconds, 30.0);
      const SiteDate::ClockReading r = SiteDate::ReadClock();
      EXPECT_EQ(r.hour, 17);  // Paris
      EXPECT_EQ(r.minute, 21);
    }
  }
  if (kept.isNull()) qunsetenv("TZ"); else qputenv("TZ", kept);
  tzset();
  SiteDate::SetClockInstant({});
}

// "+" and "-" leave the clock mode at the instant the chart showed and step
// it by exactly one step, whichever way the clock is said to be read, on
// which side of Greenwich the site lies, and whatever zone the computer is
// set to. (The site's local clock time was written into the settings as
// universal time: a site at +2 h, 20:00 UT and "+" gave 22:01 UT.)
TEST_F(SiteDateUpdateTest, DateStepFromTheClockMovesByExactlyOneStep) {
  struct StepCase {
    const char* name;
    double siteZone;    // hours east of Greenwich (Delta_gmt, no summer time)
    const char* tz;     // the computer's zone (POSIX TZ: the sign is west)
    int16_t localTime;  // Date_local_time
    int16_t increment;  // Time_increment
    bool forward;
    int legalHour;      // the site's clock at 20:00:30 UT
  };
  const StepCase kCases[] = {
      {"UT clock, site +2 h, computer on UTC", 2, "UTC0", 0, 1, true, 22},
      {"UT clock, site +2 h, computer in New York", 2, "EST5", 0, 1, true, 22},
      {"legal clock, site +2 h, computer in Tokyo", 2, "JST-9", 1, 1, true, 22},
      {"UT clock, site -5 h, computer in Tokyo", -5, "JST-9", 0, 1, true, 15},
      {"legal clock, site -5 h, computer on UTC", -5, "UTC0", 1, 1, false, 15},
      {"UT clock, site +2 h, one second back", 2, "EST5", 0, 0, false, 22},
      {"legal clock, site -5 h, one hour on", -5, "JST-9", 1, 2, true, 15},
      {"UT clock, site +5.5 h, one day on", 5.5, "UTC0", 0, 3, true, 1},
  };
  // 2026-12-12 20:00:30 UT.
  const qint64 instant = QDateTime(QDate(2026, 12, 12), QTime(20, 0, 30), Qt::UTC).toMSecsSinceEpoch();
  const double stepDays[] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1.0};  // second, minute, hour, day
  const QByteArray kept = qgetenv("TZ");
  Param::Int(Param::Summer_time) = 0;
  SiteDate::SetClockInstant([instant] { return QDateTime::fromMSecsSinceEpoch(instant); });
  for (const StepCase& c : kCases) {
    SCOPED_TRACE(c.name);
    qputenv("TZ", c.tz);
    tzset();
    Param::Dbl(Param::Delta_gmt) = c.siteZone;
    Param::Int(Param::Date_local_time) = c.localTime;
    Param::Int(Param::Time_increment) = c.increment;
    Param::Int(Param::Date_PC_time) = 1;
    SiteDate::UpdateObservingSite();
    const SiteDate::Now now = SiteDate::ClockNow();
    EXPECT_EQ(now.universal.hour, 20);
    EXPECT_EQ(now.universal.minute, 0);
    EXPECT_EQ(double{now.universal.seconds}, 30.0);  // a copy: the record is packed
    EXPECT_EQ(now.legal.hour, c.legalHour);
    EXPECT_EQ(now.legal.minute, c.siteZone == 5.5 ? 30 : 0);
    SiteDate::UpdateChartDate();
    ChartDate shown = SiteDate::Date();
    const double before = Date2JulianDay(&shown);
    // The key: leave the clock mode, one step, the date refresh.
    SiteDate::LeaveClockMode();
    EXPECT_EQ(Param::Int(Param::Date_PC_time), 0);
    SiteDate::StepDateSettings(c.forward);
    SiteDate::UpdateChartDate();
    shown = SiteDate::Date();
    const double moved = Date2JulianDay(&shown) - before;
    EXPECT_NEAR(moved, (c.forward ? 1 : -1) * stepDays[c.increment], 1e-8);
    // Out of the clock mode the settings are kept: a second step goes on from there.
    SiteDate::LeaveClockMode();
    SiteDate::StepDateSettings(c.forward);
    SiteDate::UpdateChartDate();
    shown = SiteDate::Date();
    EXPECT_NEAR(Date2JulianDay(&shown) - before, (c.forward ? 2 : -2) * stepDays[c.increment], 1e-8);
  }
  if (kept.isNull()) qunsetenv("TZ"); else qputenv("TZ", kept);
  tzset();
}

TEST_F(SiteDateUpdateTest, PredefinedCaptionOutOfRangeIsEmpty) {
  SiteDate::PredefinedSites().assign(2, SiteDate::PredefinedSite{"Paris", "France"});
  Param::Int(Param::Predef_loc) = 2;
  SiteDate::UpdateObservingSite();
  EXPECT_EQ(caption_, "Paris (France)");
  Param::Int(Param::Predef_loc) = 3;
  SiteDate::UpdateObservingSite();
  EXPECT_EQ(caption_, "");
}

TEST_F(SiteDateUpdateTest, StepsTheDateSettingsWithTheLibraryCalendar) {
  Param::Int(Param::Date_day) = 31;
  Param::Int(Param::Date_month) = 1;
  Param::Int(Param::Date_year) = 2005;
  Param::Int(Param::Time_increment) = 6;
  SiteDate::StepDateSettings(true);
  EXPECT_EQ(Param::Int(Param::Date_day), 3);
  EXPECT_EQ(Param::Int(Param::Date_month), 3);
}

}  // namespace

// A wrong hemisphere letter drops its line even when a later field of the
// line could not be read; the lines after it are still read.
TEST(PredefinedSites, BadLetterDropsTheLineBeforeOtherFieldsAreRead) {
  const QByteArray file =
      "Bad, Letter, 1\xB0" "0'0\"X, junk, x, UTC+0\n"
      "Good, Site, 1\xB0" "0'0\"N, 1\xB0" "0'0\"W, 10, UTC+0\n";
  const SiteDate::SiteFileResult r = SiteDate::ParsePredefinedSites(file);
  ASSERT_EQ(r.sites.size(), 1u);
  EXPECT_EQ(r.sites[0].name, "Good");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].line, 1);
}
