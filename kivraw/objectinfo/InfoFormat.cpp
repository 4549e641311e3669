/*
 * Turns numbers, angles and dates into display strings. Values pass through the same stages:
 * seconds are rounded to the unit that will be shown, Sexagesimal::Carry moves a full 60 upwards,
 * and small helpers pad, sign and join the parts. Texts with decimals are built with "." first and
 * get the locale's separator last. No state is kept, so calls may come in any order.
 */
#include "objectinfo/InfoFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

#include "helvo.h"
#include "settings/SettingText.h"
#include "settings/Sexagesimal.h"
#include "settings/Util.h"

namespace Info {

namespace {

// Expects text without digit grouping, since each "." in it is replaced.
QString WithLocaleSeparator(QString text) {
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

// Two digits of a non-negative value, then a fixed fraction: "04.50".
QString SecondsHundredths(int64_t hundredths) {
  // The integer split keeps the two halves exact: 3194 gives 31 and 94, so "31.94", and 5 gives
  // "00.05".
  return WithLocaleSeparator(QStringLiteral("%1.%2")
                                 .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
                                 .arg(hundredths % 100, 2, 10, QLatin1Char('0')));
}

// An integer 0 cannot hold a minus, so minusZero carries it: (1, 0) gives "-00" and (0, -5) gives
// "-05" from TwoDigits. The flag must come with degrees 0, because a negative value would then get
// two signs.
QString SignedDegrees(int16_t minusZero, int degrees) {
  QString sign;
  if (minusZero == 1) sign = QStringLiteral("-");
  else if (degrees > 0) sign = QStringLiteral("+");
  return sign + TwoDigits(degrees);
}

}  // namespace

QString GeneralNumber(float value) { return WithLocaleSeparator(QString::fromStdString(Param::SingleToText(value))); }

QString FixedNumber(double value, int decimals) {
  return WithLocaleSeparator(QString::number(value, 'f', decimals));
}

// The minus is split off because the padding width counts it: -5 in a width of two would stay "-5"
// instead of "-05".
QString TwoDigits(int value) {
  if (value < 0) return QStringLiteral("-") + QStringLiteral("%1").arg(-value, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString RaText(int hours, int minutes, int seconds) {
  return TwoDigits(hours) + QStringLiteral("h ") + TwoDigits(minutes) + QStringLiteral("m ") + TwoDigits(seconds) +
         QStringLiteral("s");
}

QString RaTextHp(int hours, int minutes, float seconds) {
  // Rounding comes before the carry: 23h 59m 59.996s becomes 6000 hundredths, which carries
  // through minutes and hours and wraps at 24 to "00h 00m 00.00s".
  const int hundredths = static_cast<int>(std::llround(static_cast<double>(seconds) * 100.0));
  const Sexagesimal::Parts p = Sexagesimal::Carry({hours, minutes, hundredths}, 24, 100);
  return TwoDigits(p.units) + QStringLiteral("h ") + TwoDigits(p.minutes) + QStringLiteral("m ") +
         SecondsHundredths(p.seconds) + QStringLiteral("s");
}

QString DecText(int16_t minusZero, int degrees, int minutes, int seconds) {
  return SignedDegrees(minusZero, degrees) + QStringLiteral("° ") + TwoDigits(minutes) + QStringLiteral("' ") +
         TwoDigits(seconds) + QStringLiteral("\"");
}

QString DecTextHp(int16_t minusZero, int degrees, int minutes, float seconds) {
  const int hundredths = static_cast<int>(std::llround(static_cast<double>(seconds) * 100.0));
  // The sign flag goes through the carry with the numbers, so it is read back from the result and
  // not from the argument.
  const Sexagesimal::Parts p = Sexagesimal::Carry({degrees, minutes, hundredths, minusZero == 1}, 0, 100);
  return SignedDegrees(p.minusZero ? 1 : 0, p.units) + QStringLiteral("° ") + TwoDigits(p.minutes) +
         QStringLiteral("' ") + SecondsHundredths(p.seconds) + QStringLiteral("\"");
}

QString HorizontalAngleText(int16_t minusZero, int degrees, int minutes, double seconds, bool azimuth) {
  // An azimuth of 359° 59' 59.6" rounds to 60 seconds and wraps to 0°; an altitude is passed with
  // 0, for no wrap.
  const Sexagesimal::Parts p = Sexagesimal::Carry(
      {degrees, minutes, static_cast<int>(std::floor(seconds + 0.5)), minusZero == 1}, azimuth ? 360 : 0);
  return DecText(p.minusZero ? 1 : 0, p.units, p.minutes, p.seconds);
}

QString HourAngleText(double hourAngle) {
  double h = Util::NormalizeAngleSigned(hourAngle);
  QString sign = QStringLiteral("+");
  if (h < 0) {
    sign = QStringLiteral("-");
    h = -h;
  }
  int16_t hours = 0, minutes = 0;
  double seconds = 0;
  R2Hms(h, &hours, &minutes, &seconds);
  Sexagesimal::Parts p = Sexagesimal::Carry({hours, minutes, static_cast<int>(NearestInt(seconds))});
  // Not wrapped: an hour angle ends at 12 hours either side of the meridian.
  if (p.units >= 12) p.units = 12;
  // A small negative angle can round to zero; its sign is reset so that "-00h 00m 00s" is not
  // shown.
  if (p.units == 0 && p.minutes == 0 && p.seconds == 0) sign = QStringLiteral("+");
  return sign + TwoDigits(p.units) + QStringLiteral("h ") + TwoDigits(p.minutes) + QStringLiteral("m ") +
         TwoDigits(p.seconds) + QStringLiteral("s");
}

QString TimeOfDayText(double angle) {
  int16_t hours = 0, minutes = 0;
  double seconds = 0;
  R2Hms(angle, &hours, &minutes, &seconds);
  int h = hours, m = minutes;
  // 05h 12m 31s gives "05h13m", while exactly 30 seconds stays at 12. The last minute of the day
  // is left unrounded because there is no next hour to carry into.
  if (seconds > 30 && !(h == 23 && m == 59)) {
    ++m;
    if (m == 60) {
      m = 0;
      ++h;
    }
  }
  return TwoDigits(h) + QStringLiteral("h") + TwoDigits(m) + QStringLiteral("m");
}

QString DateTimeText(const ChartDate& date) {
  return TwoDigits(date.day) + QStringLiteral("/") + TwoDigits(date.month) + QStringLiteral("/") +
         QString::number(date.year) + QStringLiteral(" ") + TwoDigits(date.hour) + QStringLiteral(":") +
         TwoDigits(date.minute) + QStringLiteral(":") + TwoDigits(static_cast<int>(std::floor(date.seconds + 0.5)));
}

}  // namespace Info
