#include "objectinfo/InfoFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

#include "helvo.h"
#include "settings/SettingText.h"
#include "settings/Util.h"

namespace Info {

namespace {

QString WithLocaleSeparator(QString text) {
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

// Two digits of a non-negative value, then a fixed fraction: "04.50".
QString SecondsHundredths(int64_t hundredths) {
  return WithLocaleSeparator(QStringLiteral("%1.%2")
                                 .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
                                 .arg(hundredths % 100, 2, 10, QLatin1Char('0')));
}

QString SignedDegrees(int16_t minusZero, int degrees) {
  QString sign;
  if (minusZero == 1) sign = QStringLiteral("-");
  else if (degrees > 0) sign = QStringLiteral("+");
  return sign + TwoDigits(degrees);
}

// 60 minutes carried one degree away from zero; the minus-zero flag gives way
// to -1°.
void CarryMinutes(int16_t& minusZero, int& degrees, int& minutes) {
  if (minutes < 60) return;
  minutes -= 60;
  if (degrees < 0) {
    --degrees;
  } else if (minusZero == 1) {
    degrees = -1;
    minusZero = 0;
  } else {
    ++degrees;
  }
}

}  // namespace

QString GeneralNumber(float value) { return WithLocaleSeparator(QString::fromStdString(Param::SingleToText(value))); }

QString FixedNumber(double value, int decimals) {
  return WithLocaleSeparator(QString::number(value, 'f', decimals));
}

QString TwoDigits(int value) {
  if (value < 0) return QStringLiteral("-") + QStringLiteral("%1").arg(-value, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString RaText(int hours, int minutes, int seconds) {
  return TwoDigits(hours) + QStringLiteral("h ") + TwoDigits(minutes) + QStringLiteral("m ") + TwoDigits(seconds) +
         QStringLiteral("s");
}

QString RaTextHp(int hours, int minutes, float seconds) {
  int64_t hundredths = std::llround(static_cast<double>(seconds) * 100.0);
  if (hundredths >= 6000) {
    hundredths -= 6000;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  if (hours >= 24) hours -= 24;
  return TwoDigits(hours) + QStringLiteral("h ") + TwoDigits(minutes) + QStringLiteral("m ") +
         SecondsHundredths(hundredths) + QStringLiteral("s");
}

QString DecText(int16_t minusZero, int degrees, int minutes, int seconds) {
  return SignedDegrees(minusZero, degrees) + QStringLiteral("° ") + TwoDigits(minutes) + QStringLiteral("' ") +
         TwoDigits(seconds) + QStringLiteral("\"");
}

QString DecTextHp(int16_t minusZero, int degrees, int minutes, float seconds) {
  int64_t hundredths = std::llround(static_cast<double>(seconds) * 100.0);
  if (hundredths >= 6000) {
    hundredths -= 6000;
    ++minutes;
  }
  CarryMinutes(minusZero, degrees, minutes);
  return SignedDegrees(minusZero, degrees) + QStringLiteral("° ") + TwoDigits(minutes) + QStringLiteral("' ") +
         SecondsHundredths(hundredths) + QStringLiteral("\"");
}

QString HorizontalAngleText(int16_t minusZero, int degrees, int minutes, double seconds, bool azimuth) {
  int whole = static_cast<int>(std::floor(seconds + 0.5));
  if (whole >= 60) {
    whole -= 60;
    ++minutes;
  }
  CarryMinutes(minusZero, degrees, minutes);
  if (azimuth && degrees >= 360) degrees -= 360;
  return DecText(minusZero, degrees, minutes, whole);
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
  int s = static_cast<int>(NearestInt(seconds));
  int m = minutes, hh = hours;
  if (s >= 60) {
    s = 0;
    ++m;
  }
  if (m >= 60) {
    m = 0;
    ++hh;
  }
  if (hh >= 12) hh = 12;
  if (hh == 0 && m == 0 && s == 0) sign = QStringLiteral("+");
  return sign + TwoDigits(hh) + QStringLiteral("h ") + TwoDigits(m) + QStringLiteral("m ") + TwoDigits(s) +
         QStringLiteral("s");
}

QString TimeOfDayText(double angle) {
  int16_t hours = 0, minutes = 0;
  double seconds = 0;
  R2Hms(angle, &hours, &minutes, &seconds);
  int h = hours, m = minutes;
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
