// The rules of the Moon phase calendar that need no window: the Moon's
// illuminated percentage of a day, the picture of a percentage, and the 42
// cells of a month with the instants of its four principal phases.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "helvo/helvo_records.h"

namespace MoonCalendar {

constexpr int kCells = 42;     // six weeks of seven days, Monday first
constexpr int kPictures = 24;  // 1 new Moon, 7 first quarter, 13 full Moon, 19 last quarter
// What ComputeIllumination gives when the library cannot place the Moon.
constexpr int16_t kFailed = -1000;

// The ephemeris file the percentages are read from.
struct EphemerisSource {
  int16_t fileKind = 0;  // Solsys_planetary_pos
  double firstJd = 0, lastJd = 0;
  QByteArray path;       // file system bytes
};
// The source of the program's settings (Catalog_path, EphemerisRange).
EphemerisSource ProgramEphemeris();

// The Moon's illuminated percentage at `jd` (UT): the whole percentage
// 0..100, positive while the Moon waxes (its lit fraction 0.0007 day later
// is greater), else negative or 0; `percent` gets the unrounded value with
// the same sign. kFailed when the library fails (`percent` untouched).
int16_t ComputeIllumination(const EphemerisSource& source, double jd, float& percent);

// The picture 1..24 of a day whose illumination gave `m` and `percent`.
int16_t PictureIndex(int16_t m, float percent);
// Picture k (1..24) of the phase pictures, 50 x 50 pixels on black; a null
// image outside 1..24.
const QImage& PhasePicture(int k);

struct Cell {
  int day = 0;                 // 0: the cell lies outside the month
  bool today = false;          // the chart date's day, shown in orange
  int16_t illumination = kFailed;
  float percent = 0;
  int16_t picture = 0;         // 0: none
  QString percentText;         // "37%"; empty when none
  QString toolTip;
};

struct Inputs {
  int16_t month = 1, year = 2000;
  ChartDate chartDate{};       // UT
  ObservingSite site{};
  bool phaseDates = true;      // Moon_phase_dates 1
  bool localTime = false;      // Moon_local_time 1
  bool toolTips = true;        // Display_tooltips_help 1
  QString increasing, decreasing;  // the two words of the tool tips
  // The illumination of a Julian day; ComputeIllumination on the program's file unless replaced.
  std::function<int16_t(double jd, float& percent)> illumination;
};

struct Month {
  std::array<Cell, kCells> cells{};
  int firstWeekday = 1;        // 1 Monday .. 7 Sunday
  int days = 0;
  std::array<int, 4> seeds{};  // day of each phase seed: new, first quarter, full, last quarter
  std::array<ChartDate, 4> phases{};  // the instants, UT or local time
  // Cell of each phase label, -1 hidden (no labels, or the instant lies in another month).
  std::array<int, 4> labelCell{{-1, -1, -1, -1}};
};

// Fills the month: cells, seeds, phase instants and where their labels go.
Month Build(const Inputs& in);

// "FM 07:05": the phase's label text (`abbreviation` is message 5102 + j).
QString PhaseLabel(const QString& abbreviation, const ChartDate& instant);

}  // namespace MoonCalendar
