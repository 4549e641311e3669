/*
 * Checks the countdown's calculations without opening a window: the shortened display of the time
 * left, the validation of a typed target, the interval list, and the target instant with its
 * sidereal time. Expected instants are worked out from Date2JulianDay and expected sidereal times
 * from SideralTime, so both sides use the same library conversions. The last test fixes the clock
 * and changes the shared site, and must put both back before it ends.
 */
#include <gtest/gtest.h>


#include "helvo.h"
#include "objectinfo/Countdown.h"
#include "settings/SiteDate.h"

namespace {

// The unit changes with the size of the value: 999 s stays in seconds, 1000 / 60 = 16.67 shows as
// 17m, and 100 min is 1.67 h, shown as 2h. Exact halves go to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4.
TEST(Countdown, Display) {
  struct {
    const char* name;
    double seconds;
    const char* text;
    bool reached;
  } cases[] = {
      {"zero", 0, "0", true},
      {"passed", -3, "0", true},
      {"999 s", 999, "999", false},
      {"1000 s is 16.67 min", 1000, "17m", false},
      {"99.4 min", 99.4 * 60, "99m", false},
      {"100 min is 1.67 h", 100 * 60, "2h", false},
      {"a day less a few minutes", 86400 - 300, "24h", false},
      {"half to even", 2.5, "2", false},
      {"half to even upward", 3.5, "4", false},
  };
  for (const auto& c : cases) {
    const Countdown::Display d = Countdown::DisplayFor(c.seconds);
    EXPECT_EQ(d.text, QString::fromLatin1(c.text)) << c.name;
    EXPECT_EQ(d.reached, c.reached) << c.name;
  }
}

// The first row has three valid numbers, so only the missing object can cause its message. Zero
// means the target is accepted.
TEST(Countdown, Validation) {
  struct {
    const char* name;
    bool shown;
    const char *h, *m, *s;
    int16_t message;
  } cases[] = {
      {"no object", false, "1", "2", "3", 5424}, {"empty box", true, "1", "", "3", 5430},
      {"5a", true, "1", "2", "5a", 5370},       {"hours 24", true, "24", "0", "0", 5340},
      {"minutes 60", true, "1", "60", "0", 5371}, {"seconds 60", true, "1", "2", "60", 5372},
      {"negative hours", true, "-1", "0", "0", 5340}, {"valid", true, "23", "59", "59", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Countdown::ValidateTarget(c.shown, c.h, c.m, c.s), c.message) << c.name;
}

TEST(Countdown, IntervalsAreNumbers) {
  const QStringList texts = Countdown::IntervalTexts();
  ASSERT_EQ(texts.size(), 13);
  EXPECT_EQ(texts.first(), "0,5");
  EXPECT_EQ(texts.last(), "60");
  EXPECT_EQ(Countdown::kIntervalMinutes[0], 0.5);
}

TEST(Countdown, TargetAndSiderealTime) {
  ObservingSite site{};
  site.latitude = 0.85;
  site.longitude = -0.0416;
  const ChartDate now{12, 12, 2026, 20, 0, 0, 0.0};
  // Later today.
  const double jdNow = Date2JulianDay(&now);
  // The tolerance of 1e-7 day is about 0.009 s.
  EXPECT_NEAR(Countdown::TargetJulianDay(now, 20, 0, 30), jdNow + 30 / 86400.0, 1e-7);
  // Already past: tomorrow, and the sidereal time shown is tomorrow's.
  const double tomorrow = Countdown::TargetJulianDay(now, 19, 55, 0);
  EXPECT_NEAR(tomorrow, jdNow + 1 - 300 / 86400.0, 1e-7);
  const ChartDate tomorrowDate{13, 12, 2026, 19, 55, 0, 0.0};
  const ChartDate todayDate{12, 12, 2026, 19, 55, 0, 0.0};
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(SideralTime(&tomorrowDate, &site), &h, &m, &s);
  const QString expected = QStringLiteral("%1h %2m %3s")
                               .arg(h, 2, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(static_cast<int>(NearestInt(s)) % 60, 2, 10, QLatin1Char('0'));
  // The expected seconds are taken modulo 60 because 59.5 and above rounds to 60; that shows as 00
  // with the minute unchanged.
  EXPECT_EQ(Countdown::SiderealTimeText(tomorrow, site), expected);
  R2Hms(SideralTime(&todayDate, &site), &h, &m, &s);
  // Seven characters cover hours and minutes only, as in "01h 23m".
  EXPECT_NE(Countdown::SiderealTimeText(tomorrow, site).left(7),
            QStringLiteral("%1h %2m").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')))
      << "a day later the sidereal time is about 3 min 56 s later";
  // "in" with 15 minutes.
  const ChartDate after = Countdown::TargetAfter(now, 15);
  EXPECT_EQ(after.hour, 20);
  EXPECT_EQ(after.minute, 15);
  EXPECT_EQ(double{after.seconds}, 0.0);  // a copy: the record is packed
}

// The computer clock kept as UT and the site one hour east: "now" is the
// clock's UT whatever Date_local_time says, as the chart's "now" is.
TEST(Countdown, NowIsTheClocksUniversalTime) {
  // Site() gives access to shared state, so a copy is kept and written back at the end.
  const ObservingSite kept = SiteDate::Site();
  SiteDate::Site().timeZone = 1;
  SiteDate::SetClockInstant([] { return QDateTime(QDate(2026, 12, 12), QTime(20, 30, 15), Qt::UTC); });
  const ChartDate ut = Countdown::NowUt();
  EXPECT_EQ(ut.day, 12);
  EXPECT_EQ(ut.hour, 20);
  EXPECT_EQ(ut.minute, 30);
  EXPECT_EQ(Countdown::ClockText(ut), "20:30:15");
  SiteDate::SetClockInstant({});
  SiteDate::Site() = kept;
}

}  // namespace
