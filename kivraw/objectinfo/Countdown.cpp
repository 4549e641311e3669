/*
 * Works out and formats the values of the count-down, holding no state of its own. Typed texts
 * pass ValidateTarget first; TargetJulianDay then turns the numbers into an instant, from which
 * SiderealTimeText derives the time for the circles.
 */
#include "objectinfo/Countdown.h"

#include <cmath>

#include "helvo.h"
#include "objectinfo/InfoFormat.h"
#include "settings/SiteDateUpdate.h"
#include "settings/Util.h"

namespace Countdown {

namespace {
// Halves go to the even neighbour (the default rounding mode).
long long RoundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }
}  // namespace

QStringList IntervalTexts() {
  QStringList texts;
  // QString::number writes a decimal point, so the one fraction is spelled out with its comma.
  for (double m : kIntervalMinutes) texts << (m == 0.5 ? QStringLiteral("0,5") : QString::number(m));
  return texts;
}

int16_t ValidateTarget(bool objectShown, const QString& hours, const QString& minutes, const QString& seconds) {
  if (!objectShown) return 5424;
  if (hours.isEmpty() || minutes.isEmpty() || seconds.isEmpty()) return 5430;
  if (!Util::IsIntegerText(hours) || !Util::IsIntegerText(minutes) || !Util::IsIntegerText(seconds)) return 5370;
  const long h = hours.toLong(), m = minutes.toLong(), s = seconds.toLong();
  if (h < 0 || h > 23) return 5340;
  if (m < 0 || m > 59) return 5371;
  if (s < 0 || s > 59) return 5372;
  return 0;
}

ChartDate NowUt() { return SiteDate::ClockUniversalTime(); }

double TargetJulianDay(const ChartDate& now, int hours, int minutes, int seconds) {
  ChartDate target = now;
  target.hour = static_cast<int16_t>(hours);
  target.minute = static_cast<int16_t>(minutes);
  target.seconds = seconds;
  double jd = Date2JulianDay(&target);
  // At 23:50 a typed 00:10 lies 23 h 40 min back, so a day is added and the target is 20 minutes
  // ahead. A time equal to now stays on the same day.
  if (jd < Date2JulianDay(&now)) jd += 1.0;
  return jd;
}

QString SiderealTimeText(double targetJd, const ObservingSite& site) {
  ChartDate at{};
  JulianDay2Date(targetJd, 1, &at);
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(SideralTime(&at, &site), &h, &m, &s);
  // Rounding can give 60 seconds, which is carried upwards: 23h 59m 59.7s becomes 00h 00m 00s.
  int hh = h, mm = m, ss = static_cast<int>(NearestInt(s));
  if (ss >= 60) {
    ss = 0;
    ++mm;
  }
  if (mm >= 60) {
    mm = 0;
    ++hh;
  }
  if (hh >= 24) hh = 0;
  return Info::TwoDigits(hh) + QStringLiteral("h ") + Info::TwoDigits(mm) + QStringLiteral("m ") +
         Info::TwoDigits(ss) + QStringLiteral("s");
}

ChartDate TargetAfter(const ChartDate& chartDate, double minutes) {
  ChartDate d{};
  JulianDay2Date(Date2JulianDay(&chartDate) + minutes / 1440.0, 1, &d);
  return d;
}

QString ClockText(const ChartDate& now) {
  int s = static_cast<int>(std::floor(now.seconds + 0.5));
  // Held at 59 instead of carried: 59.6 would otherwise show as 60.
  if (s > 59) s = 59;
  return Info::TwoDigits(now.hour) + QStringLiteral(":") + Info::TwoDigits(now.minute) + QStringLiteral(":") +
         Info::TwoDigits(s);
}

Display DisplayFor(double d) {
  if (d <= 0) return {QStringLiteral("0"), true};
  // 999 stays in seconds, 1000 shows as 17m (16.67), and 7200 is 120 minutes and shows as 2h. A
  // rest of 0.4 shows 0 but is not yet reached.
  if (d >= 1000) {
    const double m = d / 60.0;
    if (m < 100) return {QString::number(RoundHalfEven(m)) + QStringLiteral("m"), false};
    return {QString::number(RoundHalfEven(m / 60.0)) + QStringLiteral("h"), false};
  }
  return {QString::number(RoundHalfEven(d)), false};
}

}  // namespace Countdown
