/*
 * Converts trajectory settings between stored text and working values. Unusable text gives a
 * neutral result instead of an error: no ticks, an empty date line or Julian day 0.
 */
#include "solarsystem/TrajectorySettings.h"

#include <QStringList>

#include "helvo.h"
#include "settings/Util.h"
#include "solarsystem/EphemerisWindowLogic.h"

namespace TrajectorySettings {

std::array<bool, 10> BodyTicks(const QString& text) {
  std::array<bool, 10> ticks{};
  const QStringList pieces = text.split(QLatin1Char(','));
  if (pieces.size() != 10) return ticks;
  // Pieces are compared untrimmed, so " 1" or "2" leaves the body unticked.
  for (int i = 0; i < 10; ++i) ticks[static_cast<size_t>(i)] = pieces[i] == QLatin1String("1");
  return ticks;
}

QString BodyText(const std::array<bool, 10>& ticks) {
  QStringList pieces;
  for (bool t : ticks) pieces << QLatin1String(t ? "1" : "0");
  return pieces.join(QLatin1Char(','));
}

// Writes the fewest digits that still read back as the same double, so storing a Julian day loses
// nothing to rounding.
QString NumberText(double value) {
  return EphemerisWindowLogic::NumberLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

bool IsRangeText(const QString& text) { return text.isEmpty() || Util::IsDoubleText(text); }

QString RangeDateText(const QString& text) {
  if (text.trimmed().isEmpty() || text == QLatin1String("0") || !Util::IsDoubleText(text)) return QString();
  return EphemerisWindowLogic::DateLineText(Util::TextToDouble(text));
}

double StoredJd(const QString& text) { return Util::IsDoubleText(text) ? Util::TextToDouble(text) : 0.0; }

int UnitPosition(int16_t stored) { return stored >= 0 && stored <= 6 ? stored : -1; }

// The last day is taken from the end year because February varies: 2023, month 2 with nextYear
// runs from 1 February 2023 to 29 February 2024.
Range MonthRange(int year, int month, bool nextYear) {
  const int endYear = nextYear ? year + 1 : year;
  const int16_t last = DaysInMonth(static_cast<int16_t>(month), static_cast<int16_t>(endYear));
  return {EphemerisWindowLogic::JulianDayOf(year, month, 1), EphemerisWindowLogic::JulianDayOf(endYear, month, last)};
}

}  // namespace TrajectorySettings
