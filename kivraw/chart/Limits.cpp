#include "chart/Limits.h"

#include <QStringList>
#include <charconv>
#include <string>

#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace Global {
namespace {

// The main program's pi: the thresholds below are computed from it in
// double and rounded to single before they are compared with the field.
using Util::kPi;

float Bound(double radians) { return static_cast<float>(radians); }

const char* const kFallbackStarTable = "5.5,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11";

enum class Catalogues { All, Deep, Tycho2 };
struct StarEntry {
  double bound;  // radians, before rounding
  Catalogues catalogues;
};
const StarEntry kStarEntries[14] = {
    {15.70796326795 / 6, Catalogues::All},  // 150 degrees
    {6.28318530718 / 3, Catalogues::All},   // 120
    {kPi / 2, Catalogues::All},             // 90
    {kPi / 3, Catalogues::All},             // 60
    {kPi / 4, Catalogues::All},             // 45
    {kPi / 5, Catalogues::All},             // 36
    {kPi / 8, Catalogues::All},             // 22.5
    {kPi / 12, Catalogues::All},            // 15
    {kPi / 18, Catalogues::Deep},           // 10
    {kPi / 22.5, Catalogues::Deep},         // 8
    {kPi / 30, Catalogues::Deep},           // 6
    {kPi / 60, Catalogues::Deep},           // 3
    {kPi / 15, Catalogues::Tycho2},         // 12
    {kPi / 22.5, Catalogues::Tycho2},       // 8
};

bool Applies(Catalogues c, int16_t database) {
  switch (c) {
    case Catalogues::All:
      return true;
    case Catalogues::Deep:
      return database == 2 || database == 3 || database == 12 || database == 15;
    case Catalogues::Tycho2:
      return database == 4;
  }
  return false;
}

}  // namespace

double LeadingNumber(const QString& piece) {
  // Blanks are ignored anywhere in the number, as the program's number
  // reading always did ("1 2.5" reads 12.5).
  std::string text;
  for (QChar c : piece) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    text.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01');
  }
  // The longest prefix that from_chars accepts as a number: sign, digits,
  // one point, an exponent.
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec != std::errc()) return 0;
  (void)ptr;
  return value;
}

float AutoStarMagnitude(float field) {
  QStringList pieces = Param::Txt(Param::Automag_star).split(QLatin1Char(','));
  if (pieces.size() != 14) pieces = QString::fromLatin1(kFallbackStarTable).split(QLatin1Char(','));
  ChartLimitingMagnitudes().StarLimitAutomatic = -1;
  const int16_t database = Param::Int(Param::Star_database);
  for (int i = 0; i < 14; ++i) {
    if (!Applies(kStarEntries[i].catalogues, database)) continue;
    if (field > Bound(kStarEntries[i].bound)) return static_cast<float>(LeadingNumber(pieces[i]));
  }
  ChartLimitingMagnitudes().StarLimitAutomatic = 0;
  return Param::Sng(Param::Star_mag_filter);
}

float AutoDeepSkyMagnitude(float field) {
  ChartLimitingMagnitudes().DeepSkyLimitAutomatic = 0;
  const QStringList pieces = Param::Txt(Param::Automag_deepsky).split(QLatin1Char(','));
  if (pieces.size() != 4 || Param::Int(Param::Auto_DS_filter) == 0)
    return Param::Sng(Param::Deepsky_mag_filter);
  ChartLimitingMagnitudes().DeepSkyLimitAutomatic = -1;
  const double bounds[4] = {15.70796326795 / 6, 6.28318530718 / 3, kPi / 3, kPi / 6};
  for (int i = 0; i < 4; ++i)
    if (field > Bound(bounds[i])) return static_cast<float>(LeadingNumber(pieces[i]));
  ChartLimitingMagnitudes().DeepSkyLimitAutomatic = 0;
  return 1000.0f;
}

}  // namespace Global

namespace Global {

// The module's one state value, for the whole run (Limits.h says what it
// holds).
ChartLimitingMagnitudesRecord& ChartLimitingMagnitudes() {
  static ChartLimitingMagnitudesRecord value;
  return value;
}

}  // namespace Global
