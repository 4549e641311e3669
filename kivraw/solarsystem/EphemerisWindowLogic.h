// The rules of the ephemeris window that need no window: the stored body
// ticks, the date line, the step box check, the asteroid and comet lists,
// the grid's column widths and the printed table.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "helvo/helvo_orbits.h"

class QComboBox;
class QPrinter;

namespace EphemerisWindowLogic {

// The user's locale as the window writes numbers: without group separators,
// which a box would read back as another number.
QLocale NumberLocale();

// Ephem_select: ten pieces, a body ticked only by a piece of exactly "1";
// any other count of pieces ticks none.
std::array<bool, 10> SelectFlags(const QString& text);
QString SelectText(const std::array<bool, 10>& ticks);

// A column's width: the grid's width times the fraction, half to even.
int ColumnWidthTwips(int gridWidthTwips, double fraction);

// The date line of a Julian day: "01/01/2000 12:00:00", seconds rounded and
// carried; empty outside the years -4712 to 9999 (0 .. 5373484.5).
QString DateLineText(double jd);
// A Julian day as "!" and the calendar write it: one to five decimals.
QString JulianDayText(double jd, const QLocale& locale);
// The Julian day of 0 h of a calendar date.
double JulianDayOf(int year, int month, int day);

// The step box accepts an empty text or an integer 0 .. 31999.
bool IsStepCountText(const QString& text);
// What closing stores: the integer when it fits 16 bits, else 1.
int16_t StoredStepCount(const QString& text);

// The list position chosen in a combo box; -1 when a typed text stands in it.
int ChosenPosition(const QComboBox* box);
// The position a stored choice gives among `count` items: the stored one
// when it is below the count (-1 none), the first otherwise or below -1.
int StoredListChoice(int stored, int count);

// The asteroid or comet list from AcTable: records in use, not hidden, of
// the kind, in database order, at most `capacity`.
struct AcListing {
  QStringList texts;
  std::vector<int32_t> recordIndices;  // AcTable index (from 1) of each item
  bool overflow = false;               // more records matched than listed
};
AcListing ListAcRecords(const std::vector<AcRecord>& table, bool asteroids, bool displayNumbers, int capacity);
// "(4) Vesta", "Vesta", "(5)" as the list shows an asteroid.
QString AsteroidItemText(const QString& name, int32_t number, bool displayNumbers);

// ---- printing ---------------------------------------------------------------

struct PrintSettings {
  int16_t paperSize = 9;   // Windows paper-size code
  bool portrait = true;
  QString fontName = QStringLiteral("Courier New");
  double fontSize = 8;
  bool bold = false, italic = false;
};
PrintSettings PrintSettingsFromParams();
// Sets the Windows paper-size code on the printer; false when the code has
// no page size or the printer refuses it.
bool ApplyPaperSize(QPrinter& printer, int16_t code);
// Prints the Windows-1252 lines of `path`, one printed line each from the
// top left of the printable area, a new page when the next line does not
// fit; false when the file cannot be read or the printer fails.
bool PrintTextFile(QPrinter& printer, const QString& path, const PrintSettings& settings);

}  // namespace EphemerisWindowLogic
