#include "solarsystem/PposGraph.h"

#include <QStringList>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "helvo.h"
#include "solarsystem/GraphDrawing.h"
#include "solarsystem/TrajectorySettings.h"

namespace PposGraph {
namespace {

// Twelve hours after the transit, with the graph's own value of pi.
constexpr double kHalfDay = 3.14159265359;
constexpr double kDegreesPerRadian = 180.0 / 3.141592654;  // R2D's pi
constexpr double kTwoPi = 2 * 3.141592654;
constexpr int kMoon = 9;
// Places of the date, where the sidereal time belongs, whatever equinox the
// chart's texts use.
constexpr int16_t kOfDate = 0;

using Tables::Rgb;
const int32_t kBlack = Rgb(0, 0, 0), kLightGrey = Rgb(192, 192, 192);

bool IsAltitudeStep(int value) { return value >= 30 && value <= 90 && value % 10 == 0; }

}  // namespace

int RoundHalfEven(double value) {
  // The default rounding mode rounds halves to the even neighbour.
  return static_cast<int>(std::nearbyint(value));
}

int AzimuthStep(int J) {
  if (J <= 1) return 1;
  if (J == 2) return 2;
  if (J <= 7) return 5;
  if (J <= 12) return 10;
  if (J <= 17) return 15;
  if (J <= 25) return 20;
  if (J <= 36) return 30;
  return J;
}

bool InsideLimits(float azimuth, float altitude, int azimMin, int azimMax, int altMax) {
  return azimuth >= static_cast<float>(azimMin) && azimuth <= static_cast<float>(azimMax) && altitude >= -10.0f &&
         altitude <= static_cast<float>(altMax);
}

int MiddleDay(int days) { return days == 28 || days == 29 ? 15 : 16; }

std::vector<Segment> LinkSegments(const std::array<std::array<Point, 3>, 9>& planets, const std::array<Point, 32>& moon) {
  std::vector<Segment> out;
  for (const auto& pts : planets)
    for (size_t s = 1; s < pts.size(); ++s)
      if (pts[s].placed() && pts[s - 1].placed()) out.push_back({pts[s - 1], pts[s]});
  for (size_t d = 2; d < moon.size(); ++d)
    if (moon[d].placed() && moon[d - 1].placed()) out.push_back({moon[d - 1], moon[d]});
  return out;
}

namespace {

// One drawing: the picture and its carried state, the graph's size (twips,
// the width without the right margin), the scales drawn, and what it is
// drawn from and finds.
struct Graph {
  Draw::Picture& p;
  Draw::PictureState& state;
  const Inputs& in;
  Outcome& out;
  double W = 0, H = 0;
  float tpx = 15, tpy = 15;
  int azMin = 0, azMax = 360, altMax = 90;
  int v = 0;  // altitude rows
};

// Azimuth lines with their labels along the bottom.
void DrawAzimuthGrid(Graph& g) {
  Outcome& out = g.out;
  const auto& c = g.in.colours;
  const double W = g.W, H = g.H;
  const int range = g.azMax - g.azMin;
  out.J = RoundHalfEven(range / 10.0);
  out.S = AzimuthStep(out.J);
  out.N = RoundHalfEven(static_cast<double>(range) / out.S);
  g.state.drawStyle = 0;
  g.p.SetFont(QStringLiteral("Arial"), 7, false, false);
  g.state.foreColor = c[5];
  // The lines stand W / N apart while the labels grow by S: a line sits on
  // its labelled azimuth only when the range is a multiple of S.
  const double dx = out.N > 0 ? W / out.N : W;
  double x = dx;
  for (int value = g.azMin + out.S; value < g.azMax; value += out.S, x += dx) {
    const float fx = static_cast<float>(x);
    g.p.Line(fx, 0, fx, static_cast<float>(H), c[4]);
    const QString label = QString::number(value) + QChar(0xB0);
    const float tw = g.p.TextWidth(label), th = g.p.TextHeight(label);
    GraphDrawing::BoxedLabel(g.p, label, c[5], fx - tw / 2 - 25, static_cast<float>(H - 1.5 * th), fx + tw / 2,
                             static_cast<float>(H - 100), fx - tw / 2, static_cast<float>(H - 1.5 * th));
    out.azimuthLabels.push_back(value);
    out.azimuthLineX.push_back(fx);
  }
}

// The altitude lines every 10 degrees, labelled.
void DrawMainAltitudes(Graph& g) {
  const auto& c = g.in.colours;
  g.state.drawStyle = 0;
  g.p.SetFont(QStringLiteral("Arial"), 7, false, false);
  for (int k = 1; k <= g.v - 1; ++k) {
    const float y = static_cast<float>(k * g.H / g.v);
    const int value = g.altMax - 10 * k;
    g.p.Line(0, y, static_cast<float>(g.W), y, c[2]);
    const QString label = QString::number(value) + QChar(0xB0);
    const float tw = g.p.TextWidth(label), th = g.p.TextHeight(label);
    GraphDrawing::BoxedLabel(g.p, label, c[3], 25, y - th / 2, tw + 100, y + th / 2 - 25, 75, y - th / 2);
    g.out.mainAltitudes.push_back(value);
  }
}

// The dotted lines halfway between them. The dotted style stays for the
// links of the icon view.
void DrawSecondaryAltitudes(Graph& g) {
  g.state.drawStyle = 2;
  double y = g.H / (2.0 * g.v);
  for (int value = g.altMax - 5; value > -10; value -= 10, y += g.H / g.v) {
    g.p.Line(0, static_cast<float>(y), static_cast<float>(g.W), static_cast<float>(y), g.in.colours[2]);
    g.out.secondaryAltitudes.push_back(value);
  }
}

// The instant of day `d`'s night (UT): the Sun's set shifted by the
// beginning's minutes, its transit plus twelve hours, or its rise shifted
// by the end's minutes. False when the Sun cannot be placed that day.
bool NightInstant(const Graph& g, int d, ChartDate& D) {
  const Inputs& in = g.in;
  D = ChartDate{static_cast<int16_t>(d), in.month, in.year, 0, 0, 0, 0};
  const double J0 = Date2JulianDay(&D) - in.site.timeZone / 24;
  GraphDrawing::NightPlaces places;
  if (!GraphDrawing::PlacesAround({in.fileKind, in.firstJd, in.lastJd, in.path}, in.site, J0, places)) return false;
  const GraphDrawing::SunTimes sun = GraphDrawing::SunRiseSet(in.site, D, places);
  const double angle = in.nightVal == 0 ? sun.set : in.nightVal == 2 ? sun.rise : sun.transit + kHalfDay;
  int16_t hours = 0, minutes = 0;
  double seconds = 0;
  R2Hms(angle, &hours, &minutes, &seconds);
  D.hour = hours;
  D.minute = minutes;
  D.seconds = std::floor(seconds);
  int shift = 0, after = 0;
  if (in.nightVal == 0) shift = in.beginVal, after = in.beginSet;
  if (in.nightVal == 2) shift = in.endVal, after = in.endSet;
  if ((in.nightVal == 0 || in.nightVal == 2) && shift != 0) {
    const double jd = Date2JulianDay(&D) + (after == 0 ? -1.0 : 1.0) * shift / 1440.0;
    JulianDay2Date(jd, 1, &D);
  }
  return true;
}

// What the bodies' points of a drawing share.
struct BodyMarks {
  std::array<bool, 10> shown{};        // the ticked bodies
  std::array<bool, 10> nameWritten{};  // a name goes by the first point only
  float iconW = 0, iconH = 0;          // a body's icon, twips
  bool dots = true;                    // dots, or the bodies' icons
};

int32_t BodyColour(const Graph& g, int b) {
  const auto& c = g.in.colours;
  return b == 0 ? kBlack : b == kMoon ? c[9] : c[static_cast<size_t>(9 + b)];
}

// The bodies placed at day `d`'s instant `D`: the Moon every day, the Sun
// and the planets on the sample days, each as a dot or an icon with its
// name and the day.
void PlaceBodies(Graph& g, BodyMarks& marks, int d, int sample, const ChartDate& D) {
  const Inputs& in = g.in;
  const auto& c = in.colours;
  Draw::Picture& p = g.p;
  double ra[10] = {}, dec[10] = {}, lit[10] = {}, dia[10] = {}, mag[10] = {}, dist[10] = {};
  ChartDate at = D;
  const double JD = Date2JulianDay(&at);
  int16_t message = 0;
  if (EphemerisBdLEquatorial(in.fileKind, in.firstJd, in.lastJd, -1, JD, in.path.constData(), kOfDate, ra, dec, lit,
                             dia, mag, dist, &message) != 0)
    return;
  g.out.dayComputed[static_cast<size_t>(d)] = true;
  const double lst = SideralTime(&at, &in.site);

  for (int b = 0; b < 10; ++b) {
    if (!marks.shown[static_cast<size_t>(b)] || (b != kMoon && sample < 0)) continue;
    double tra = 0, tdec = 0, az = 0, alt = 0;
    Parallax(&in.site, dist[b], lst, ra[b], dec[b], &tra, &tdec);
    Equa2Horiz(tra, tdec, lst, &in.site, &az, &alt);
    az = std::fmod(az, kTwoPi);
    if (az < 0) az += kTwoPi;
    const float azimuth = static_cast<float>(az * kDegreesPerRadian);
    const float altitude = static_cast<float>(alt * kDegreesPerRadian);
    if (!InsideLimits(azimuth, altitude, g.azMin, g.azMax, g.altMax)) continue;
    const float x = static_cast<float>((azimuth - g.azMin) * g.W / (g.azMax - g.azMin));
    const float y = static_cast<float>((g.altMax - altitude) * g.H / (g.altMax + 20));
    if (b == kMoon)
      g.out.moon[static_cast<size_t>(d)] = {x, y};
    else
      g.out.planets[static_cast<size_t>(b)][static_cast<size_t>(sample)] = {x, y};
    if (marks.dots) {
      g.state.drawStyle = 0;
      g.state.fillStyle = 0;
      g.state.fillColor = BodyColour(g, b);
      p.Circle(x, y, 2 * g.tpx, BodyColour(g, b));
    } else {
      p.PaintPicture(Solsys::SolsysIcon(b + 1), x - marks.iconW / 2, y - marks.iconH / 2, Draw::RasterOp::Invert);
    }
    if (!marks.nameWritten[static_cast<size_t>(b)] && in.names == 1) {
      g.state.foreColor = c[6];
      p.Print(x + marks.iconW, y - marks.iconH / 2, in.bodyNames[static_cast<size_t>(b)]);
    }
    if (in.dates == 1) {
      const QString text = QLatin1Char(' ') + QString::number(d);
      const float tw = p.TextWidth(text);
      g.state.foreColor = c[7];
      p.Print(x - tw - 100, y - marks.iconH / 2, text);
    }
    marks.nameWritten[static_cast<size_t>(b)] = true;
  }
}

// Each night of the month: its instant, then the bodies placed at it.
void DrawMonth(Graph& g) {
  const Inputs& in = g.in;
  BodyMarks marks;
  marks.shown = TrajectorySettings::BodyTicks(in.solarSystem);
  const int days = DaysInMonth(in.month, in.year);
  const int middle = MiddleDay(days);
  g.out.days = days;
  g.out.middleDay = middle;
  const QImage& anyIcon = Solsys::SolsysIcon(1);
  marks.iconW = static_cast<float>(anyIcon.width()) * g.tpx;
  marks.iconH = static_cast<float>(anyIcon.height()) * g.tpy;
  marks.dots = in.expand != 1 || in.displayDots != 0;
  for (int d = 1; d <= days && d <= 31; ++d) {
    ChartDate D{};
    if (!NightInstant(g, d, D)) continue;  // no instant, no body placed that day
    g.out.instants[static_cast<size_t>(d)] = D;
    const int sample = d == 1 ? 0 : d == middle ? 1 : d == days ? 2 : -1;
    PlaceBodies(g, marks, d, sample, D);
  }
}

// In the icon view the links keep the style the grid left (dotted after
// the secondary altitude lines); a dot sets it solid.
void DrawLinks(Graph& g) {
  g.out.dottedLinks = g.state.drawStyle == 2;
  for (const Segment& s : LinkSegments(g.out.planets, g.out.moon)) {
    g.p.Line(s.from.x, s.from.y, s.to.x, s.to.y, g.in.colours[8]);
    ++g.out.links;
  }
}

// The last night's instant at the top right.
void DrawTimeLabel(Graph& g, const ChartDate& last) {
  Outcome& out = g.out;
  out.timeText =
      QString::number(last.hour) + QLatin1Char(':') + QString::number(last.minute) + QLatin1Char(' ') + g.in.ut;
  g.state.drawStyle = 0;
  g.p.SetFont(QStringLiteral("Arial"), 7, false, false);
  g.state.foreColor = kBlack;
  const float tw = g.p.TextWidth(out.timeText), th = g.p.TextHeight(out.timeText);
  g.p.BoxFilled(static_cast<float>(g.W - tw - 50), 0, static_cast<float>(g.W), th, kLightGrey);
  g.state.foreColor = kBlack;
  g.p.Print(static_cast<float>(g.W - tw), g.tpy, out.timeText);
}

}  // namespace

Outcome Draw(QImage& image, Draw::PictureState& state, float widthTwips, float heightTwips, float tpx, float tpy,
             const Inputs& in) {
  Outcome out;
  Draw::Picture p(image, state, tpx, tpy);
  Graph g{p, state, in, out, widthTwips - 75, heightTwips, tpx, tpy};

  // Only a configuration file can hold scales the graph cannot draw; they
  // are drawn as the full circle and the zenith, the settings untouched.
  g.azMin = in.azimMin, g.azMax = in.azimMax, g.altMax = in.altMax;
  if (g.azMax <= g.azMin) g.azMin = 0, g.azMax = 360;
  if (!IsAltitudeStep(g.altMax)) g.altMax = 90;
  out.azimMin = static_cast<int16_t>(g.azMin);
  out.azimMax = static_cast<int16_t>(g.azMax);
  out.altMax = static_cast<int16_t>(g.altMax);

  state.fillStyle = 1;
  state.drawStyle = 0;
  g.v = RoundHalfEven(g.altMax / 10.0 + 2);
  out.v = g.v;
  GraphDrawing::SkyAndGround(p, g.W, g.H, (g.v - 2) * g.H / g.v, in.colours[0], in.colours[1]);

  if (in.azimutLabels == 1) DrawAzimuthGrid(g);
  if (in.altMain == 1) DrawMainAltitudes(g);
  if (in.altSecondary == 1) DrawSecondaryAltitudes(g);
  DrawMonth(g);
  if (in.links == 1) DrawLinks(g);
  if (in.time == 1 && out.days >= 1 && out.days <= 31 && out.dayComputed[static_cast<size_t>(out.days)])
    DrawTimeLabel(g, out.instants[static_cast<size_t>(out.days)]);
  return out;
}

}  // namespace PposGraph
