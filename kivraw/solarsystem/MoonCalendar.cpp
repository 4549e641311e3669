/*
 * Computes a month of Moon phases for the calendar. Build asks for the illumination of each day at
 * 0 h, fills the cells and notes the day nearest each phase; MoonPhasesMeeus then turns those days
 * into instants, which are moved to local time if asked and matched to cells for the labels.
 * ProgramEphemeris is consulted only when the caller supplies no illumination function.
 */
#include "solarsystem/MoonCalendar.h"

#include <QFile>
#include <cmath>
#include <vector>

#include "chart/ChartTables.h"
#include "chart/DrawPicture.h"
#include "chart/Solsys.h"
#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace MoonCalendar {
namespace {

constexpr int kMoon = 9;
// The lit fraction a little later tells whether the Moon waxes.
constexpr double kWaxingStep = 0.0007;

using Util::ZeroPadTwo;

}  // namespace

EphemerisSource ProgramEphemeris() {
  EphemerisSource s;
  s.fileKind = Param::Int(Param::Solsys_planetary_pos);
  s.firstJd = Solsys::EphemerisRange().firstJd;
  s.lastJd = Solsys::EphemerisRange().lastJd;
  s.path = QFile::encodeName(Solsys::EphemerisPath());
  return s;
}

int16_t ComputeIllumination(const EphemerisSource& source, double jd, float& percent) {
  double ra[10] = {}, dec[10] = {}, lit[10] = {}, diameter[10] = {}, magnitude[10] = {}, distance[10] = {};
  int16_t message = 0;
  if (EphemerisBdLEquatorial(source.fileKind, source.firstJd, source.lastJd, kMoon, jd, source.path.constData(), 1,
                             ra, dec, lit, diameter, magnitude, distance, &message) < 0)
    return kFailed;
  const double f1 = lit[kMoon];
  if (EphemerisBdLEquatorial(source.fileKind, source.firstJd, source.lastJd, kMoon, jd + kWaxingStep,
                             source.path.constData(), 1, ra, dec, lit, diameter, magnitude, distance, &message) < 0)
    return kFailed;
  const double f2 = lit[kMoon];
  // The whole percentage loses its sign at 0, while percent keeps it. A fraction of 0.372 that is
  // falling returns -37 with percent -37.2.
  int16_t p = static_cast<int16_t>(NearestInt(f1 * 100));
  if (p > 100) p = 100;
  if (p < 0) p = 0;
  percent = static_cast<float>(f1 * 100);
  if (f2 > f1) return p;
  percent = -percent;
  return static_cast<int16_t>(-p);
}

int16_t PictureIndex(int16_t m, float percent) {
  // Twelve pictures span 100 percent, counted up from 1 while waxing and down from 25 while
  // waning: 50 gives 6 + 1 = 7, -50 gives -6 + 25 = 19, and both 100 and -100 give 13.
  const double base = m >= 0 ? 1 : 25;
  const int16_t k = static_cast<int16_t>(NearestInt(static_cast<double>(percent) / 25 * 3 + base));
  // A thin waning Moon can round to 25, which is the new Moon again: -2 gives 24.76, so picture 1.
  return k > kPictures || k < 1 ? int16_t{1} : k;
}

const QImage& PhasePicture(int k) {
  // Drawn once at the first call and kept, as callers get a reference. Entry 0 stays a null image
  // so that k indexes directly.
  static const std::vector<QImage> pictures = [] {
    std::vector<QImage> list(kPictures + 1);
    for (int i = 1; i <= kPictures; ++i) {
      // 1..13 wax from new to full, 13..24 wane back towards new.
      const bool waxing = i <= 13;
      // Pictures 7 and 19 both come out at 6/12, half lit, and differ only in the waxing flag.
      const double f = waxing ? (i - 1) / 12.0 : (25 - i) / 12.0;
      QImage img(50, 50, QImage::Format_RGB32);
      img.fill(Qt::black);
      Draw::PictureState state;
      Draw::Picture p(img, state, 15.0f, 15.0f);
      Solsys::DrawMoonPhaseDisc(p, 25 * 15.0f, 25 * 15.0f, 23 * 15.0f, f, waxing, Tables::Rgb(40, 40, 48));
      list[static_cast<size_t>(i)] = img;
    }
    return list;
  }();
  static const QImage none;
  if (k < 1 || k > kPictures) return none;
  return pictures[static_cast<size_t>(k)];
}

QString PhaseLabel(const QString& abbreviation, const ChartDate& instant) {
  // Seconds are dropped, not rounded: 07:05:50 reads 07:05.
  return abbreviation + QLatin1Char(' ') + ZeroPadTwo(instant.hour) + QLatin1Char(':') + ZeroPadTwo(instant.minute);
}

Month Build(const Inputs& in) {
  Month out;
  auto illumination = in.illumination;
  if (!illumination) {
    const EphemerisSource source = ProgramEphemeris();
    illumination = [source](double jd, float& percent) { return ComputeIllumination(source, jd, percent); };
  }
  out.days = DaysInMonth(in.month, in.year);
  ChartDate first{1, in.month, in.year, 0, 0, 0, 0};
  out.firstWeekday = Util::WeekdayFromJulianDay(Date2JulianDay(&first));

  // The day of each phase closest to its percentage; the distances are
  // compared in single precision, and the earliest day wins a tie.
  std::array<float, 4> best{{10000, 10000, 10000, 10000}};
  // The 15th stands in for a phase that no day seeds, for instance when every illumination fails.
  out.seeds = {{15, 15, 15, 15}};
  int d = 1;
  bool started = false, ended = out.days <= 0;
  for (int i = 0; i < kCells; ++i) {
    const int weekday = i % 7 + 1;
    // A month that begins on a Wednesday, weekday 3, leaves cells 0 and 1 empty and puts day 1 in
    // cell 2. Even 31 days from a Sunday end at cell 36, within the 42.
    if (i < 7 && weekday == out.firstWeekday) started = true;
    if (!started || ended) continue;
    Cell& cell = out.cells[static_cast<size_t>(i)];
    cell.day = d;
    cell.today = d == in.chartDate.day && in.month == in.chartDate.month && in.year == in.chartDate.year;
    ChartDate day{static_cast<int16_t>(d), in.month, in.year, 0, 0, 0, 0};
    float p = 0;
    const int16_t m = illumination(Date2JulianDay(&day), p);
    cell.illumination = m;
    // A day the library could not place shows nothing and seeds nothing.
    if (m != kFailed) {
      // The sign only tells the direction, so the texts show the percentage without it.
      const int magnitude = m < 0 ? -m : m;
      cell.percent = p;
      cell.percentText = QString::number(magnitude) + QLatin1Char('%');
      cell.picture = PictureIndex(m, p);
      if (in.toolTips)
        cell.toolTip = QStringLiteral("%1/%2/%3: %4% (%5)")
                           .arg(in.month)
                           .arg(d)
                           .arg(in.year)
                           .arg(magnitude)
                           .arg(m > 0 ? in.increasing : in.decreasing);
      const float a = std::fabs(p);
      const float half = std::fabs(a - 50.0f);
      const float full = std::fabs(a - 100.0f);
      auto take = [&](int j, float distance) {
        if (distance < best[static_cast<size_t>(j)]) {
          best[static_cast<size_t>(j)] = distance;
          out.seeds[static_cast<size_t>(j)] = d;
        }
      };
      take(0, a);
      // Half lit happens twice a month, so the sign picks the quarter: -48 is 2 away from half and
      // can seed only the last quarter. New and full take either sign, as the nearest day may lie
      // on either side of them.
      if (p > 0) take(1, half);
      take(2, full);
      if (p < 0) take(3, half);
    }
    ++d;
    if (d > out.days) ended = true;
  }

  for (int j = 0; j < 4; ++j)
    out.phases[static_cast<size_t>(j)] = ChartDate{static_cast<int16_t>(out.seeds[static_cast<size_t>(j)]), in.month,
                                                   in.year, 0, 0, 0, 0};
  // The seed dates are replaced in place by the instants.
  MoonPhasesMeeus(&out.phases[0], &out.phases[1], &out.phases[2], &out.phases[3]);
  // Done before the labels are placed: a phase at 23:30 UT belongs to the next day's cell at a
  // site one hour ahead.
  if (in.localTime)
    for (ChartDate& r : out.phases) Legal2UT(&r, &r, &in.site, 0, 0);
  // Without labels the instants are still returned, and every labelCell stays -1.
  if (!in.phaseDates) return out;
  // A label goes to the cell of its instant's own date; an instant in
  // another month has no cell here.
  for (int j = 0; j < 4; ++j) {
    const ChartDate& r = out.phases[static_cast<size_t>(j)];
    // Cells hold only a day number, so without this test a phase on the 1st of the next month
    // would label this month's 1st.
    if (r.month != in.month || r.year != in.year) continue;
    for (int i = 0; i < kCells; ++i) {
      if (out.cells[static_cast<size_t>(i)].day == r.day) {
        out.labelCell[static_cast<size_t>(j)] = i;
        break;
      }
    }
  }
  return out;
}

}  // namespace MoonCalendar
