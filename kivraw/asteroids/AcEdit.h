// The editing rules of the asteroid and comet tool that need no window: what
// the element, magnitude, trajectory and step boxes accept, which records a
// scope names, the filter settings of one kind as one value, the elements of
// a new object and the trajectory a Go to can use.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "asteroids/ACrepository.h"

namespace ToolAC {

// An element box: a number in the user's locale (or with "." as the decimal
// point). The empty text is not a number.
bool ReadElementText(const QString& text, double* value);

enum class MagnitudeText { Empty, Value, Refused };
// A magnitude parameter box: empty (no value), a number that a single holds,
// or refused (not a number, or beyond the single range).
MagnitudeText ReadMagnitudeText(const QString& text, float* value);

// The one rule of element files, as the library's readers and its export
// apply it: the element they would refuse in these values, as an index of
// AcRecord::elements, or kRefusedH / kRefusedG; kNothingRefused when every
// reader takes them. What the editor lets a record hold is what an export
// writes and an import reads back.
constexpr int kNothingRefused = -1;
constexpr int kRefusedH = kElementCount;
constexpr int kRefusedG = kElementCount + 1;
int RefusedElement(bool asteroid, const double elements[kElementCount], float h, float g);
// The element `refused` as the tool window names it (its label without the
// colon: "M (°)", "e"; H and G from the label of the magnitude law, "H",
// "g", "m1").
QString ElementName(int refused, int16_t magnitudeLaw);

// A trajectory date box: empty gives 0 (none); false for a text that is not
// a number.
bool ReadTrajectoryDateText(const QString& text, double* value);

// The largest trajectory step count a box accepts.
constexpr int16_t kMaxSteps = 31999;
// The step box: empty gives 0; an integer text from 0 to 31999 its value;
// false for anything else ("1.5", "12-", "-3", "32000").
bool ReadStepText(const QString& text, int16_t* value);

// Scopes of the scope dialog: 0 the listed records, 1 every record of the
// table, 2 every asteroid, 3 every comet (the last three whatever their
// in-use and hidden flags).
std::vector<int32_t> ScopeRecords(const AcTable& table, int16_t scope, const int32_t* listMap, int32_t listCount);

// The filter settings of one kind (1 asteroids, 0 comets), to tell whether
// the filter dialog changed them. Comets have no number criterion.
struct FilterSettings {
  int16_t onName = 0, nameCase = 0, onNumber = 0, onExc = 0, onMag = 0, magAbs = 0;
  QString name;
  int32_t number1 = 0, number2 = 0;
  double exc1 = 0, exc2 = 0;
  float mag1 = 0, mag2 = 0;
  bool operator==(const FilterSettings&) const = default;
};
FilterSettings ReadFilterSettings(int16_t kind);
// Whether the filter of `kind` compares the computed magnitude while some
// record of that kind has no position shown (message 663).
bool FilterMissesMagnitudes(const AcTable& table, int16_t kind);

// The Julian day of 0 h of the computer clock's calendar date.
double TodayJulianDay();
// The elements of an added object: M 0, a 1, q 1, e 0.5, angles 0, T and
// epoch `jd`.
void NewObjectElements(double jd, double elements[kElementCount]);

// Whether a record's stored trajectory can be drawn: start and end after 0,
// the end not before the start, a step of 1 or more.
bool TrajectoryUsable(const AcRecord& record);

// The three filters of the export file request.
QStringList ExportFileFilters();

}  // namespace ToolAC
