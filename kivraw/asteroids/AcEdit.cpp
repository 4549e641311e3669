/*
 * Turns the texts typed for an object into values, and answers questions about records, filters
 * and new objects. The readers report bad text through their result and write a value only when
 * they accept the text. Elements can then go through the library's check, whose answer is an index
 * that can be turned into a label for a message. The functions keep no state of their own: they
 * work on their arguments, the settings, the message texts and the clock.
 */
#include "asteroids/AcEdit.h"

#include <QStringList>

#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace ToolAC {

bool ReadElementText(const QString& text, double* value) {
  if (Util::IsDoubleText(text) == 0) return false;
  *value = Util::TextToDouble(text);
  return true;
}

// Empty text is told apart from refused text, so the caller can decide what a missing magnitude
// means. In both cases the value is untouched.
MagnitudeText ReadMagnitudeText(const QString& text, float* value) {
  if (text.isEmpty()) return MagnitudeText::Empty;
  if (Util::IsSingleText(text) == 0) return MagnitudeText::Refused;
  *value = Util::TextToSingle(text);
  return MagnitudeText::Value;
}

int RefusedElement(bool asteroid, const double elements[kElementCount], float h, float g) {
  static_assert(kElementCount == 9, "the library's element block");
  const int16_t refused = CheckACElements(asteroid ? 1 : 0, elements, h, g);
  // An answer outside 0..kRefusedG points to no element and becomes kNothingRefused.
  return refused >= 0 && refused <= kRefusedG ? refused : kNothingRefused;
}

QString ElementName(int refused, int16_t magnitudeLaw) {
  QString label;
  if (refused >= 0 && refused < kElementCount) {
    label = Messages::Text(521 + refused);
  } else if (refused == kRefusedH || refused == kRefusedG) {
    // H and G share one message text, split at the slash: "H/G:" would give "H" for the first and
    // "G:" for the second, whose colon is removed below. value() gives an empty string if a part
    // is absent.
    const QStringList both =
        Messages::Text(magnitudeLaw == 0 ? 541 : magnitudeLaw == 1 ? 640 : 644).split(QLatin1Char('/'));
    label = both.value(refused == kRefusedH ? 0 : 1);
  }
  label = label.trimmed();
  if (label.endsWith(QLatin1Char(':'))) label.chop(1);
  return label;
}

// Empty text is accepted as 0, which TrajectoryUsable and WalkTrajectory take as no date.
bool ReadTrajectoryDateText(const QString& text, double* value) {
  if (text.isEmpty()) {
    *value = 0;
    return true;
  }
  return ReadElementText(text, value);
}

bool ReadStepText(const QString& text, int16_t* value) {
  if (text.isEmpty()) {
    *value = 0;
    return true;
  }
  if (Util::IsIntegerText(text) == 0) return false;
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);
  // The range is tested before narrowing to 16 bits; otherwise 65537 would turn into 1.
  if (!ok || v < 0 || v > kMaxSteps) return false;
  *value = static_cast<int16_t>(v);
  return true;
}

// Scope 0 copies the list's own records in their order; 1 takes all, 2 the asteroids and 3 the
// comets, in table order. Other scopes give an empty result.
std::vector<int32_t> ScopeRecords(const AcTable& table, int16_t scope, const int32_t* listMap,
                                  int32_t listCount) {
  std::vector<int32_t> out;
  if (scope == 0) {
    out.assign(listMap, listMap + listCount);
    return out;
  }
  for (int32_t i = 1; i <= table.Count(); ++i) {
    const AcRecord& r = table[i];
    if (scope == 1 || (scope == 2 && r.asteroid == 1) || (scope == 3 && r.asteroid == 0)) out.push_back(i);
  }
  return out;
}

FilterSettings ReadFilterSettings(int16_t kind) {
  using namespace Param;
  FilterSettings f;
  if (kind == 1) {
    f.onName = Int(Ac_filter_a_on_name);
    f.name = Txt(Ac_filter_a_name);
    f.nameCase = Int(Ac_filter_a_name_case);
    f.onNumber = Int(Ac_filter_a_on_num);
    f.number1 = Lng(Ac_filter_a_num1);
    f.number2 = Lng(Ac_filter_a_num2);
    f.onExc = Int(Ac_filter_a_on_exc);
    f.exc1 = Dbl(Ac_filter_a_exc1);
    f.exc2 = Dbl(Ac_filter_a_exc2);
    f.onMag = Int(Ac_filter_a_on_mag);
    f.magAbs = Int(Ac_filter_a_mag_abs);
    f.mag1 = Sng(Ac_filter_a_mag1);
    // Comets have no number filter, so the number fields keep their initial values in the other
    // branch.
    f.mag2 = Sng(Ac_filter_a_mag2);
  } else {
    f.onName = Int(Ac_filter_c_on_name);
    f.name = Txt(Ac_filter_c_name);
    f.nameCase = Int(Ac_filter_c_name_case);
    f.onExc = Int(Ac_filter_c_on_exc);
    f.exc1 = Dbl(Ac_filter_c_exc1);
    f.exc2 = Dbl(Ac_filter_c_exc2);
    f.onMag = Int(Ac_filter_c_on_mag);
    f.magAbs = Int(Ac_filter_c_mag_abs);
    f.mag1 = Sng(Ac_filter_c_mag1);
    f.mag2 = Sng(Ac_filter_c_mag2);
  }
  return f;
}

// ComputeChartPositions gives magnitudes only to records with a shown position. A filter on
// computed magnitudes (magAbs 0) therefore lacks them as soon as one record of this kind is not
// shown.
bool FilterMissesMagnitudes(const AcTable& table, int16_t kind) {
  const FilterSettings f = ReadFilterSettings(kind);
  if (f.onMag != 1 || f.magAbs != 0) return false;
  const uint8_t k = kind == 1 ? 1 : 0;
  for (int32_t i = 1; i <= table.Count(); ++i) {
    if (table[i].asteroid == k && table[i].showPosition == 0) return true;
  }
  return false;
}

double TodayJulianDay() {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  // The time fields stay zero, so the result is the start of the clock's day, whatever the hour.
  ChartDate d{};
  d.day = static_cast<int16_t>(now.day);
  d.month = static_cast<int16_t>(now.month);
  d.year = static_cast<int16_t>(now.year);
  return Date2JulianDay(&d);
}

void NewObjectElements(double jd, double elements[kElementCount]) {
  for (int i = 0; i < kElementCount; ++i) elements[i] = 0;
  elements[kA] = 1;
  elements[kQ] = 1;
  elements[kE] = 0.5;
  elements[kT] = jd;
  elements[kEpoch] = jd;
}

// The same date and step conditions as at the start of WalkTrajectory, which also rejects a unit
// that gives no positive step.
bool TrajectoryUsable(const AcRecord& r) {
  return r.trajectoryStart > 0 && r.trajectoryEnd > 0 && r.trajectoryEnd >= r.trajectoryStart &&
         r.trajectorySteps > 0;
}

QStringList ExportFileFilters() {
  // "*" rather than "*.*": names without a dot are files too.
  return {Messages::Text(547) + QStringLiteral(" (*.kivra)"), Messages::Text(553) + QStringLiteral(" (*.txt)"),
          Messages::Text(554) + QStringLiteral(" (*)")};
}

}  // namespace ToolAC
