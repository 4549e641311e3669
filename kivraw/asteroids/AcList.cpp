/*
 * Turns asteroid and comet records into the texts of the list and its boxes, and reads typed
 * numbers back. The sort and the search work on an array of table indices, so records are compared
 * through the table and never moved. A multiple selection is first gathered into one summary, from
 * which the Common functions then decide whether a box shows a value or stays empty. Number texts
 * and ReadDouble share one locale setting, so that a shown value can be read again.
 */
#include "asteroids/AcList.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

#include "helvo.h"
#include "platform/text/cp1252.h"
#include "settings/Sexagesimal.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace ToolAC {
namespace {

using Util::ZeroPadTwo;

// NaN also fails this comparison, so it counts as absent like kNoValue.
bool Present(float v) { return v > kNoValue; }

// Whether entry a goes after entry b for `key`.
bool After(const AcRecord& a, const AcRecord& b, int16_t key) {
  // Each case is a strict comparison, so equal keys give false in both directions. SortList needs
  // that: if equal entries were exchanged, its last pass would never come out without exchanges.
  switch (key) {
    case kSortName:
      return QString::localeAwareCompare(NameText(a).toLower(), NameText(b).toLower()) > 0;
    case kSortNumber: return a.number > b.number;
    case kSortEccentricity: return a.elements[kE] > b.elements[kE];
    // An absent H goes after any present one, and two absent ones count as equal. Without the
    // Present tests -1000 would sort as the smallest value and come first.
    case kSortH: return (!Present(a.h) && Present(b.h)) || (Present(a.h) && Present(b.h) && a.h > b.h);
    case kSortMagnitude:
      return (!Present(a.magnitude) && Present(b.magnitude)) ||
             (Present(a.magnitude) && Present(b.magnitude) && a.magnitude > b.magnitude);
    default: return false;
  }
}

// from_chars takes no leading plus, so it is skipped here. A number beyond 64 bits, or any
// character left over, gives false.
bool ParseInt64(const QString& text, int64_t* value) {
  if (Util::IsIntegerText(text) == 0) return false;
  const QByteArray b = text.toLatin1();
  const char* first = b.constData();
  const char* last = first + b.size();
  if (*first == '+') ++first;
  const auto r = std::from_chars(first, last, *value);
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

QString CountLine(int32_t tableCount, int32_t listCount) {
  return Messages::Text(590) + QStringLiteral(" - ") + QString::number(tableCount) + QLatin1Char(' ') +
         Messages::Text(600) + QStringLiteral(" / ") + QString::number(listCount) + QLatin1Char(' ') +
         Messages::Text(601);
}

// A comet line is the bare name. For asteroids, number 433 named Eros gives "(433) Eros" when
// displayNumbers is 1 and "Eros" otherwise; without a name the number stands alone, whatever
// displayNumbers says.
QString LineText(const AcRecord& r, int16_t shownKind, int16_t displayNumbers) {
  const QString name = NameText(r);
  if (shownKind != 1) return name;
  if (name.isEmpty()) return QLatin1Char('(') + QString::number(r.number) + QLatin1Char(')');
  if (displayNumbers == 1 && r.number >= 1) {
    return QLatin1Char('(') + QString::number(r.number) + QStringLiteral(") ") + name;
  }
  return name;
}

void SortList(int32_t* map, int32_t count, int16_t key, const AcTable& table) {
  if (key < kSortName || key > kSortMagnitude || count < 2) return;
  // The gap starts at count and is shrunk before the first pass. With 13 entries it runs 10
  // (raised to 11), 8, 6, 4, 3, 2, 1, then stays at 1 until a pass exchanges nothing. Exchanges
  // over a long gap can change the relative order of records with equal keys.
  int32_t gap = count;
  int32_t exchanges = 0;
  do {
    // The shrink factor is the single-precision 1.3, the quotient a double.
    gap = static_cast<int32_t>(std::floor(static_cast<double>(static_cast<float>(gap)) /
                                          static_cast<double>(1.3f)));
    if (gap == 0) gap = 1;
    // Gaps 9 and 10 leave more disorder behind than 11 does (Lacey and Box's comb sort 11 rule).
    if (gap == 9 || gap == 10) gap = 11;
    exchanges = 0;
    for (int32_t j = 0; j + gap < count; ++j) {
      if (After(table[map[j]], table[map[j + gap]], key)) {
        std::swap(map[j], map[j + gap]);
        ++exchanges;
      }
    }
  } while (exchanges > 0 || gap > 1);
}

int32_t SearchList(const int32_t* map, int32_t count, const AcTable& table, const QString& text,
                   bool caseSensitive) {
  std::string needle = platform::Utf8ToCp1252(text.toStdString());
  if (!caseSensitive) needle = LowerCp1252(needle);
  int64_t value = 0;
  // Both tests run on each entry and the first entry to pass either one wins. Searching "433"
  // therefore stops at a name containing 433 if it is listed before the asteroid with that number.
  const bool numeric = ParseInt64(text, &value);
  for (int32_t k = 0; k < count; ++k) {
    const AcRecord& r = table[map[k]];
    // The explicit length is needed because the name field has no terminator.
    std::string field(r.name, kAcNameLength);
    if (!caseSensitive) field = LowerCp1252(field);
    if (field.find(needle) != std::string::npos) return k;
    if (numeric && r.number > 0 && value == r.number) return k;
  }
  return -1;
}

SelectionSummary GatherSelection(const std::vector<const AcRecord*>& selected) {
  SelectionSummary s;
  for (const AcRecord* r : selected) {
    ++s.n;
    if (r->showPosition == 1) ++s.p;
    if (r->showTrajectory == 1) ++s.t;
    // A value is taken from the first record that has a positive one; a
    // record before it with nothing set does not make the values differ.
    if (s.start > 0) {
      // Once a start is held, a later record without one does count as different. Starts of 0,
      // 2460000.5, 2460000.5 agree, while 2460000.5, 0 differ. End and step count follow the same
      // rule.
      if (r->trajectoryStart != s.start) s.startsDiffer = true;
    } else {
      s.start = r->trajectoryStart;
    }
    if (s.end > 0) {
      if (r->trajectoryEnd != s.end) s.endsDiffer = true;
    } else {
      s.end = r->trajectoryEnd;
    }
    if (s.steps > 0) {
      if (r->trajectorySteps != s.steps) s.stepsDiffer = true;
    } else {
      s.steps = r->trajectorySteps;
    }
    // Unit 0 is a real unit, so -1 marks "none yet" here, where the other fields use 0.
    if (s.unit >= 0) {
      if (r->trajectoryUnit != s.unit) s.unitsDiffer = true;
    } else {
      s.unit = r->trajectoryUnit;
    }
  }
  return s;
}

QString CommonStartText(const SelectionSummary& s) {
  return s.start > 0 && !s.startsDiffer ? JulianDayText(s.start) : QString();
}
QString CommonEndText(const SelectionSummary& s) {
  return s.end > 0 && !s.endsDiffer ? JulianDayText(s.end) : QString();
}
QString CommonStepsText(const SelectionSummary& s) {
  return s.steps > 0 && !s.stepsDiffer ? QString::number(s.steps) : QString();
}
int CommonUnitPosition(const SelectionSummary& s) {
  return s.unitsDiffer || s.unit < 0 || s.unit > 6 ? -1 : s.unit;
}

QString RaText(float ra) {
  int16_t h = 0, m = 0;
  double sec = 0;
  R2Hms(ra, &h, &m, &sec);
  // Rounding can give 60 seconds, as 59.7 does, so the parts go through Carry before they are
  // written.
  const Sexagesimal::Parts p = Sexagesimal::Carry({h, m, static_cast<int>(NearestInt(sec))}, 24);
  return ZeroPadTwo(p.units) + QLatin1Char('h') + ZeroPadTwo(p.minutes) + QLatin1Char('m') + ZeroPadTwo(p.seconds) +
         QLatin1Char('s');
}

QString DeText(float dec) {
  int16_t d = 0, m = 0;
  double sec = 0;
  // Single precision leaves noise far below a milliarcsecond that would turn
  // an exact -0.5 degree into 29' 59.99998"; it is rounded off first.
  const double degrees = std::round(R2D(dec) * 3.6e6) / 3.6e6;
  const int16_t minusZero = D2Dms(degrees, 0, &d, &m, &sec);
  // Half to even; 60 is written as 59, never carried, so that the degrees and
  // minutes (and a minus zero's sign) stay those of the value.
  const int s = Sexagesimal::ClampSeconds(static_cast<int>(std::nearbyint(sec)));
  // A declination between -1 and 0 degrees has d equal to 0, which cannot hold a sign; -0.5 degree
  // prints as -00°30'00" only because minusZero is tested too.
  const bool negative = d < 0 || minusZero == 1;
  const QString sign = negative ? QStringLiteral("-") : QStringLiteral("+");
  return sign + ZeroPadTwo(d < 0 ? -d : d) + QChar(0x00B0) + ZeroPadTwo(m) + QLatin1Char('\'') + ZeroPadTwo(s) +
         QLatin1Char('"');
}

// The user's decimal separator, without group separators (a box must read
// back what it shows).
QLocale NumberLocale() {
  QLocale locale = QLocale::system();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString DoubleText(double value) { return NumberLocale().toString(value, 'g', 15); }
// Seven digits hide what widening to double brings out: a single 0.15 shows as 0.15, not as
// 0.150000005960464.
QString SingleText(float value) { return NumberLocale().toString(static_cast<double>(value), 'g', 7); }

QString JulianDayText(double jd) {
  // Zeros are cut while the separator is still a point, because the loop looks for ".0"; the
  // locale's separator goes in last. 2460000.5 gives "2460000.5", and 2460000 keeps one decimal as
  // "2460000.0".
  QString t = QString::number(jd, 'f', 5);
  while (t.endsWith(QLatin1Char('0')) && !t.endsWith(QStringLiteral(".0"))) t.chop(1);
  return t.replace(QLatin1Char('.'), NumberLocale().decimalPoint());
}

QString CalendarText(double jd) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  return ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') + QString::number(d.year) +
         QLatin1Char(' ') + ZeroPadTwo(d.hour) + QLatin1Char(':') + ZeroPadTwo(d.minute) + QLatin1Char(':') +
         ZeroPadTwo(static_cast<int>(std::nearbyint(d.seconds)));
}

bool ReadDouble(const QString& text, double* value) {
  bool ok = false;
  // The user's locale is tried first and the point form only if that fails. On failure *value
  // keeps what it held.
  double v = NumberLocale().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) *value = v;
  return ok;
}

int32_t AddDialogNumber(const QString& text, bool asteroid) {
  int64_t v = 0;
  if (!asteroid || !ParseInt64(text, &v)) return -1;
  // The text is parsed in 64 bits so that this test sees the true value: 2147483648 gives -1
  // instead of wrapping to a negative number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(v);
}

}  // namespace ToolAC
