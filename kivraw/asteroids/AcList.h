// The tool window's rules that need no window: the texts of its list lines,
// its status line and boxes, the order of the list, the search, and what
// several selected records have in common.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "asteroids/ACrepository.h"

namespace ToolAC {

// "Ready - n objects loaded / m objects in the list".
QString CountLine(int32_t tableCount, int32_t listCount);
// The list line of a record while `shownKind` (1 asteroids, 0 comets) is
// listed; `displayNumbers` is Ac_display_num.
QString LineText(const AcRecord& record, int16_t shownKind, int16_t displayNumbers);

// Sort keys: 0 name, 1 number, 2 eccentricity, 3 H, 4 computed magnitude;
// any other key leaves the order.
enum SortKey : int16_t { kSortName = 0, kSortNumber, kSortEccentricity, kSortH, kSortMagnitude, kSortNone };
// Comb sort of map[0 .. count-1] (AcTable indices) in place, ascending;
// records with equal keys are never exchanged, absent H or magnitudes end
// after the present ones.
void SortList(int32_t* map, int32_t count, int16_t key, const AcTable& table);
// Position of the first entry whose whole name field contains `text` (case
// ignored unless `caseSensitive`), or whose positive number equals `text`
// when that is an integer text; -1 none. An empty text matches entry 0.
int32_t SearchList(const int32_t* map, int32_t count, const AcTable& table, const QString& text,
                   bool caseSensitive);

// What the selected records have in common.
struct SelectionSummary {
  int32_t n = 0;  // selected
  int32_t p = 0;  // with the position shown
  int32_t t = 0;  // with the trajectory shown
  double start = 0, end = 0;
  bool startsDiffer = false, endsDiffer = false;
  int16_t steps = 0;
  bool stepsDiffer = false;
  int16_t unit = -1;
  bool unitsDiffer = false;
};
// Gathers over the selected records in list order.
SelectionSummary GatherSelection(const std::vector<const AcRecord*>& selected);
// Box texts of several selected records: the common start, end or step
// count when it is positive and shared, else empty; the unit list position
// when the unit is shared and 0 or more, else -1.
QString CommonStartText(const SelectionSummary& s);
QString CommonEndText(const SelectionSummary& s);
QString CommonStepsText(const SelectionSummary& s);
int CommonUnitPosition(const SelectionSummary& s);

// "12h05m09s" of a computed RA (radians), seconds rounded half up with carries.
QString RaText(float ra);
// "+12°05'09"" of a computed DE (radians), seconds rounded half to even and
// carried into the minutes when they reach 60.
QString DeText(float dec);
// General decimal text in the user's locale: 15 significant digits for
// doubles, 7 for singles.
QString DoubleText(double value);
QString SingleText(float value);
// A Julian day as "0.0####" (one to five decimals) in the user's locale.
QString JulianDayText(double jd);
// A Julian day's calendar date "dd/mm/yyyy hh:mm:ss" (seconds rounded).
QString CalendarText(double jd);
// The number of a trajectory or element box's text, in the user's locale or
// with "." as separator; false when it is not a number.
bool ReadDouble(const QString& text, double* value);

// fmToolACadd's number: the integer in `text` when the asteroid option is
// chosen and the text is an integer text within 32 bits, else -1.
int32_t AddDialogNumber(const QString& text, bool asteroid);

}  // namespace ToolAC
