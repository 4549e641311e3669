// The ephemeris table: the rows of the Sun, the Moon, the planets, one
// asteroid and one comet over a range of Julian days, computed without a
// window so that the ephemeris window, its tests and its benchmark share one
// generator.
//
// Angles are radians, Julian days UT unless the request asks for local time.
#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "helvo/helvo_orbits.h"
#include "helvo/helvo_records.h"

namespace EphemerisTable {

constexpr int kColumns = 9;
constexpr int kMaxRowsPerBody = 1000;
constexpr int kAsteroid = 10, kComet = 11;  // body codes after the ten SolarSystemBody indices
// Loop order of the table: the Moon right after the Sun.
constexpr std::array<int, 12> kBodyOrder = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, kAsteroid, kComet};

// Message of a step of zero (no count or no unit): the computation needs a
// positive step.
constexpr int16_t kZeroStepMessage = 5980;

// Days in one unit of cmbEphTypesStep (0 seconds .. 6 years); 0 for -1 or an
// unknown position.
double StepUnitDays(int unit);

// One asteroid or comet of the table: its AcTable record (copied: the
// computation never writes the database) and its list text.
struct ChosenObject {
  AcRecord record{};
  QString name;
};

// What the window hands over when Apply is pressed.
struct Request {
  std::array<bool, 10> bodies{};     // chkObject(0..9) by SolarSystemBody index
  bool asteroid = false;             // chkObject(10) ticked with an item chosen
  bool comet = false;                // chkObject(11) ticked with an item chosen
  ChosenObject asteroidObject, cometObject;
  QString fromText, toText;          // txtEphRange(0), (1)
  QString stepText;                  // txtEphNbSteps ("" counts 0)
  int unit = 3;                      // list position of cmbEphTypesStep, -1 typed
  bool j2000 = true;                 // optEquinox(0)
  bool topocentric = false;          // optPositions(1)
  bool localTime = false;            // optTime(1)
  int decimals = 1;                  // optDecimals: 0 two, 1 one, 2 none
};

// What the computation reads besides the request.
struct Context {
  ObservingSite site{};
  int16_t fileKind = 0;              // Solsys_planetary_pos
  double firstJd = 0, lastJd = 0;    // EphemerisRange
  int16_t firstYear = 0, lastYear = 0;
  QByteArray path;                   // the polynomial file, as the library takes it
  QStringList bodyNames;             // messages 385..394
  // ViewState for the asteroid and comet calls.
  double centreRa = 0, centreDec = 0, field = 0, rotation = 0;
  int16_t mirror = 0;
  double sunDistance = 1;            // of the last chart computation; 1 when it failed
  QLocale locale;  // the user's locale, without group separators
};

// The library calls, replaceable so a failure can be staged; by default the
// library's own EphemerisBdLEquatorial and ComputeACObjectPosition.
struct Library {
  std::function<int16_t(int16_t kind, double first, double last, double jd, const char* path, int16_t j2000,
                        double ra[10], double dec[10], double lit[10], double diameter[10], double magnitude[10],
                        double distance[10])>
      planets;
  std::function<int16_t(const AcRecord& record, double jd, const Context& context, float* ra, float* dec,
                        float* magnitude, double* distance)>
      minorBody;
};
Library DefaultLibrary();

// One grid row below the titles: a header (column 0 empty, the name in
// column 1, merged to column 8) or a step row.
struct Row {
  bool header = false;
  std::array<QString, kColumns> cells;
};

enum class Outcome {
  Refused,    // an input check failed: the grid stays as it was
  Stopped,    // a library call failed: the rows so far stay
  Finished,   // every body went through
};

struct Result {
  Outcome outcome = Outcome::Refused;
  int gridRows = 0;           // 1 + bodies x (N + 1), set once the checks passed
  int stepCount = 0;          // N
  int16_t tableDecimals = 1;  // 0 two decimals, 1 one, 2 none
  std::vector<Row> rows;      // from grid row 1 on; the grid's further rows stay empty
};

// fmEphemeris.cmdApply.Click without the window: the checks (their boxes go
// through System), then the rows.
Result Compute(const Request& request, const Context& context, const Library& library = DefaultLibrary());

// ---- cell texts ---------------------------------------------------------------

// "05h34m31.9s" with `decimals` 0 (two), 1 (one) or 2 (none); seconds that
// would read 60 carry into the minutes and hours.
QString RightAscensionText(double ra, int decimals, const QLocale& locale);
// "+07°24'25.4\"" in the same way.
QString DeclinationText(double dec, int decimals, const QLocale& locale);
// Rise or set: hours and minutes; seconds above 30 add a minute except at
// 23h59m. `angle` is a time of the day, 2 pi = 24 h.
QString RiseSetText(double angle);
// Transit: hours, minutes and whole seconds, 60 seconds shown as 59.
QString TransitText(double angle);
// The time of day `angle` moved into local time by `tz` hours, once brought
// back into [0, 2 pi).
double ToLocalDayAngle(double angle, double tz);
// Column 0: "2003-05-17 / 20:00:00".
QString DateCellText(const ChartDate& date);

}  // namespace EphemerisTable
