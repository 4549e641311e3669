// The planner's files: planning files (the deep-sky objects of the list in
// the text form the library reads back), the fixed-width text file of the
// grid, and the safe writing both share with the user catalogue list.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "planner/PlannerRecords.h"

namespace Planner {

// The message shown, with the path, when a file could not be written and
// the file that was there stays; and when there was none.
constexpr int16_t kFileNotWrittenMessage = 6010;
constexpr int16_t kNewFileNotWrittenMessage = 5959;

// The compact number form of magnitudes and sizes: rounded to one decimal,
// written with "." whatever the locale, a blank before a value that is not
// negative, no decimal part when whole, no zero before the point
// (" 8.4", " 12", " .5", "-1.5").
QString CompactNumber(float value);
// "hh mm ss" of a right ascension; seconds rounding to 60 carry upwards.
QString RightAscensionText(float ra);
// "+dd mm ss" / "-dd mm ss" of a declination; seconds never above 59.
QString DeclinationText(float dec);
// One line of a planning file, without its line end; empty for a kind
// planning files do not hold.
QString PlanningLine(const PlannerEntry& entry);
// The whole planning file of the list, CP1252 with CR LF.
QByteArray PlanningFileBytes(const PlannerResultsRecord& results);

// The text file of grid rows (row 0 the titles): each cell right-aligned in
// its column's width, cells joined by two blanks, a line of 66 "-" after
// the titles; CR LF, the whole file in Windows-1252 when that holds every
// line, else in UTF-8 (platform/text/FileText.h).
QByteArray TextFileBytes(const std::vector<QStringList>& rows, bool deepSky);

// Writes `bytes` as the whole of `path` (platform::WriteWholeFile): false,
// the old file untouched, when any step fails, a full disc included. A
// missing folder of `path` is made first.
bool WriteFileSafely(const QString& path, const QByteArray& bytes);
// The same, with the reason of a failure in `reason` (when not null): the
// folder that could not be made or the file, and the system's reason.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* reason);
// Tells that `path` was not written: 6010 (the file that was there is kept)
// when one was there before the write, else 5959; the path and, on the next
// line, the reason when there is one.
void TellFileNotWritten(const QString& path, bool existedBefore, const QString& reason);
// Tests make one step fail: 1 creating the temporary file, 2 writing (each
// write refused as by a full disc, with its reason), 3 replacing the old file.
inline std::function<bool(int step)> FailWriteStep;

}  // namespace Planner
