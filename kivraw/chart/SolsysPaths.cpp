// Trajectories of the Sun, the Moon and the planets as a chart layer.
#include <QPointF>
#include <QStringList>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace Solsys {
namespace {

using Util::kPi;
constexpr float kNoPosition = -100000.0f;

using Param::Int;

using Util::ZeroPadTwo;

}  // namespace

double TrajectoryStepDays(int16_t step, int16_t stepType) {
  switch (stepType) {
    case 0: return step / 86400.0;
    case 1: return step / 1440.0;
    case 2: return step / 24.0;
    case 3: return step * 1.0;
    case 4: return step * 7.0;
    case 5: return step * 30.41;
    case 6: return step * 365.0;
    default: return 0.0;
  }
}

double TrajectoryMarkFactor(float fieldWidth, float fieldHeight, int n) {
  const auto above = [&](double limit) {
    const float l = static_cast<float>(limit);
    return fieldWidth > l && fieldHeight > l;
  };
  const int column = n <= 20 ? 0 : n <= 49 ? 1 : n <= 100 ? 2 : 3;
  static const double kTable[5][4] = {
      {1.0, 0.5, 0.5, 0.2}, {1.5, 1.0, 1.0, 0.5}, {2.0, 1.5, 1.5, 1.0}, {0, 2.0, 2.0, 1.5}, {0, 0, 2.0, 1.5}};
  int row = 4;
  if (above(kPi / 3)) row = 0;
  else if (above(kPi / 6)) row = 1;
  else if (above(kPi / 18)) row = 2;
  else if (above(kPi / 180)) row = 3;
  return kTable[row][column];
}

namespace {

// What differs between the chart and the printed page.
struct PathSurface {
  float scale = 1, centreX = 0, centreY = 0;  // chart plane to surface
  float screenTpx = 15, screenTpy = 15;        // the screen's twips per pixel (icon sizes, radii)
  int32_t line = 0, mark = 0, name = 0, date = 0;
  bool screen = true;                          // remembers the positions, inverts the icons
  std::function<void(int body, float x, float y)> symbol;  // printer point symbol
};

void DrawPaths(Draw::Picture& P, const PathSurface& S);

}  // namespace

void DrawSolarSystemPaths(Draw::Picture& P) {
  PathSurface s;
  s.scale = Global::ChartScale().Scale;
  s.centreX = Global::ChartScale().CentreX;
  s.centreY = Global::ChartScale().CentreY;
  s.screenTpx = Tables::TwipsPerPixel.x;
  s.screenTpy = Tables::TwipsPerPixel.y;
  s.line = Tables::ChartColors()[25];
  s.mark = Tables::ChartColors()[26];
  s.name = Tables::ChartColors()[24];
  s.date = Tables::ChartColors()[29];
  DrawPaths(P, s);
}

void PrintSolarSystemPaths(Draw::Picture& page, const PrintSurface& print) {
  PathSurface s;
  s.scale = print.scale;
  s.centreX = print.centreX;
  s.centreY = print.centreY;
  s.screenTpx = Tables::TwipsPerPixel.x;
  s.screenTpy = Tables::TwipsPerPixel.y;
  const bool colour = Param::Int(Param::Color_printing) == 1;
  const bool autoColour = Param::Int(Param::Color_autocolor) == 1;
  const int32_t black = 0;
  s.line = colour ? Tables::ChartColors()[25] : black;
  s.mark = colour ? (autoColour ? Tables::Rgb(0, 128, 0) : Tables::ChartColors()[26]) : black;
  s.name = colour ? (autoColour ? Tables::Rgb(72, 72, 72) : Tables::ChartColors()[24]) : black;
  s.date = colour ? (autoColour ? black : Tables::ChartColors()[29]) : black;
  s.screen = false;
  s.symbol = print.pointSymbol;
  DrawPaths(page, s);
}

namespace {

// One drawing of the paths: its surface, the settings read once, and what
// every body's path shares.
struct PathDrawing {
  Draw::Picture& P;
  const PathSurface& S;
  const Global::ViewStateRecord& view;
  bool names = false, dates = false;
  // The bodies layer writes each body's name beside the body itself. A path
  // that starts there (a span from the chart's date on, as the dialog's date
  // buttons give) would write the same name a second time just below it.
  bool bodiesNamed = false;
  float iconW = 0, iconH = 0;    // a body's icon, twips
  float labelW = 0, labelH = 0;  // the room a date label keeps free around it
  int16_t dateSteps = 0;
  bool overflow = false;         // more positions than identification keeps
};

// Where the last date label of one path stands, and whether its name is still to write.
struct PathLabels {
  float x = kNoPosition, y = kNoPosition;
  int counter = -1;
  bool first = true;
};

// The bodies ticked in the trajectory settings: exactly one piece per body, "1" ticked.
std::array<bool, kBodyCount> SelectedBodies() {
  const QStringList pieces = Param::Txt(Param::Sstraj_objects).split(QLatin1Char(','));
  std::array<bool, kBodyCount> selected{};
  if (pieces.size() == kBodyCount) {
    for (int i = 0; i < kBodyCount; ++i) {
      bool ok = false;
      selected[static_cast<size_t>(i)] = pieces[i].toInt(&ok) == 1 && ok;
    }
  }
  return selected;
}

bool NamedNearby(const PathDrawing& run, int body, float x, float y) {
  if (!run.bodiesNamed) return false;
  const Global::ViewStateRecord& view = run.view;
  double u = 0, v = 0;
  Equa2XY(SolarSystemBodies().RA[body], SolarSystemBodies().Dec[body], view.CentreRA, view.CentreDec, view.FieldLarger,
          view.Rotation, view.Mirror, &u, &v);
  if (static_cast<float>(std::fabs(u)) > view.HalfWidth || static_cast<float>(std::fabs(v)) > view.HalfHeight) {
    return false;
  }
  const float bodyX = static_cast<float>(run.S.centreX + u * run.S.scale);
  const float bodyY = static_cast<float>(run.S.centreY - v * run.S.scale);
  return std::fabs(x - bodyX) <= run.labelW && std::fabs(y - bodyY) <= run.labelH;
}

// A position on the screen is kept for identification, as many as there is room for.
void KeepPosition(PathDrawing& run, int body, double t, const FramedPlace& place, double u, double v) {
  if (!run.S.screen) return;
  if (static_cast<int>(PlanetTrajectoryPoints().size()) < kTrajectoryPointCapacity) {
    PlanetTrajectoryPoints().push_back({static_cast<int16_t>(body), t, static_cast<float>(place.textRa),
                                        static_cast<float>(place.textDec), static_cast<float>(u),
                                        static_cast<float>(v)});
  } else if (!run.overflow) {
    run.overflow = true;
    Draw::ReportTrajectoryOverflowLater();
  }
}

// The date (and the time, unless midnight) every few positions or wherever
// the last label leaves room, and the body's name at its first position.
void LabelPosition(PathDrawing& run, int body, const ChartDate& date, float x, float y, PathLabels& labels) {
  Draw::Picture& P = run.P;
  bool label = false;
  if (run.dates) {
    if (run.dateSteps > 0) {
      if (labels.counter < 0 || labels.counter >= run.dateSteps) {
        label = true;
        labels.counter = 1;
      } else {
        ++labels.counter;
      }
    } else {
      label = labels.x == kNoPosition || std::fabs(x - labels.x) > run.labelW || std::fabs(y - labels.y) > run.labelH;
    }
  }
  if (label) {
    labels.x = x;
    labels.y = y;
    const QString dateText = ZeroPadTwo(date.day) + QLatin1Char('/') + ZeroPadTwo(date.month) + QLatin1Char('/') +
                             QString::number(date.year);
    const QString timeText = ZeroPadTwo(date.hour) + QLatin1Char(':') + ZeroPadTwo(date.minute) + QLatin1Char(':') +
                             ZeroPadTwo(static_cast<int>(std::lround(date.seconds)));
    P.state().foreColor = run.S.date;
    P.Print(x + run.iconW / 2, y - run.iconH / 2, dateText);
    const float dateHeight = P.TextHeight(dateText);
    if (timeText != QStringLiteral("00:00:00")) P.Print(x + run.iconW, y - run.iconH / 2 + dateHeight, timeText);
  }
  if (run.names && labels.first && !NamedNearby(run, body, x, y)) {
    P.state().foreColor = run.S.name;
    const float ny = run.dates ? y - run.iconH / 2 + 2 * P.TextHeight(QStringLiteral("00/00/0000")) : y - run.iconH / 2;
    P.Print(x + run.iconW, ny, Tables::SolarSystemBodyNames()[static_cast<size_t>(body)]);
  }
  labels.first = false;
}

// The line of one body's positions from `from` to `to` (at most 1000), with
// its labels; the positions drawn go back for the marks.
std::vector<QPointF> DrawPathLine(PathDrawing& run, int body, const char* path, double from, double to, double step) {
  // Places of the date, where the sidereal time and the parallax belong.
  const int16_t ofDate = 0;
  const Global::ViewStateRecord& view = run.view;
  std::vector<QPointF> drawn;
  float prevX = kNoPosition, prevY = kNoPosition;
  PathLabels labels;
  double t = from;
  for (int k = 0; k < 1000; ++k) {
    double ra[kBodyCount], dec[kBodyCount], ill[kBodyCount], diam[kBodyCount], mag[kBodyCount], dist[kBodyCount];
    int16_t message = 0;
    const bool ok = EphemerisBdLEquatorial(Int(Param::Solsys_planetary_pos), EphemerisRange().firstJd,
                                           EphemerisRange().lastJd, -1, t, path, ofDate, ra, dec, ill, diam, mag,
                                           dist, &message) >= 0;
    ChartDate date{};
    JulianDay2Date(t, 1, &date);
    if (!ok) {
      // A date the ephemeris file cannot give: no position, and the line breaks.
      prevX = kNoPosition;
    } else {
      double lst = 0;
      if (Int(Param::Solsys_topo) == 1) {
        // The sidereal time of this position's own date, not the chart's.
        ChartDate exact{};
        JulianDay2Date(t, 0, &exact);
        lst = SideralTime(&exact, &SiteDate::Site());
      }
      const FramedPlace place = PlaceInFrames(ra[body], dec[body], dist[body], t, lst);
      double u = 0, v = 0;
      Equa2XY(place.ra, place.dec, view.CentreRA, view.CentreDec, view.FieldLarger, view.Rotation, view.Mirror, &u, &v);
      if (static_cast<float>(std::fabs(u)) > view.HalfWidth || static_cast<float>(std::fabs(v)) > view.HalfHeight) {
        prevX = kNoPosition;
      } else {
        const float x = static_cast<float>(run.S.centreX + u * run.S.scale);
        const float y = static_cast<float>(run.S.centreY - v * run.S.scale);
        if (prevX != kNoPosition) run.P.Line(prevX, prevY, x, y, run.S.line);
        drawn.emplace_back(x, y);
        prevX = x;
        prevY = y;
        KeepPosition(run, body, t, place, u, v);
        LabelPosition(run, body, date, x, y, labels);
      }
    }
    t += step;
    if (t > to) break;
  }
  return drawn;
}

// A mark on each position: a dot sized by the field and the count, else
// the printer's symbol or the body's small icon.
void DrawPathMarks(PathDrawing& run, int body, const std::vector<QPointF>& drawn) {
  Draw::Picture& P = run.P;
  const PathSurface& S = run.S;
  const double factor = TrajectoryMarkFactor(run.view.FieldWidth, run.view.FieldHeight, static_cast<int>(drawn.size()));
  P.state().fillStyle = 0;
  P.state().fillColor = S.mark;
  for (const QPointF& p : drawn) {
    if (factor > 0) {
      P.Circle(static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(factor * S.screenTpx), S.mark);
    } else if (!S.screen) {
      if (S.symbol) S.symbol(body, static_cast<float>(p.x()), static_cast<float>(p.y()));
    } else {
      const QImage& icon = SolsysIcon(15 + body);
      P.PaintPicture(icon, static_cast<float>(p.x()) - icon.width() * P.Tpx() / 2,
                     static_cast<float>(p.y()) - icon.height() * P.Tpy() / 2, Draw::RasterOp::Invert);
    }
  }
}

void DrawPaths(Draw::Picture& P, const PathSurface& S) {
  const std::array<bool, kBodyCount> selected = SelectedBodies();
  PathDrawing run{P, S, Global::ViewState()};
  run.names = Int(Param::Solsys_label_names) == 1;
  run.dates = Int(Param::Solsys_label_dates) == 1;
  if (run.names) {
    P.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
              Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
  }
  P.state().fillStyle = 0;
  P.state().fillColor = S.mark;
  P.state().drawStyle = 0;

  const double step = TrajectoryStepDays(Int(Param::Sstraj_step), Int(Param::Sstraj_step_type));
  const double from = Param::Dbl(Param::Sstraj_from), to = Param::Dbl(Param::Sstraj_to);
  // A drawing that shows no position leaves none to identify.
  if (S.screen) PlanetTrajectoryPoints().clear();
  if (!(from > 0 && to > 0 && Int(Param::Sstraj_step) >= 1 && to > from && step > 0)) return;

  const QByteArray path = Util::LibraryPath(EphemerisPath());
  const QImage& anyIcon = SolsysIcon(1);
  run.iconW = anyIcon.width() * S.screenTpx;
  run.iconH = anyIcon.height() * S.screenTpy;
  run.labelW = 1.5f * P.TextWidth(QStringLiteral("xx/xx/xxxx"));
  run.labelH = 2.0f * P.TextHeight(QStringLiteral("xx/xx/xxxx"));
  run.dateSteps = Int(Param::Solsys_traj_date_steps);
  run.bodiesNamed = run.names && Int(Param::Solsys_display) == 1 && SolarSystemBodies().computed;

  for (int body = 0; body < kBodyCount; ++body)
    if (selected[static_cast<size_t>(body)])
      DrawPathMarks(run, body, DrawPathLine(run, body, path.constData(), from, to, step));
  if (S.screen) TrajectoryPointsOverflowed() = run.overflow;
}

}  // namespace

}  // namespace Solsys
