#include "solarsystem/VisibilityGraph.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/DrawPicture.h"
#include "chart/Labels.h"
#include "helvo.h"
#include "objectinfo/Identify.h"
#include "settings/PlaceOfDate.h"
#include "solarsystem/GraphDrawing.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace VisibilityGraph {
namespace {

// The graph's own circle constants; D2R and R2D keep the library's.
using Util::kPi;
constexpr double kTwoPi = 6.28318530718;
constexpr int kColumns = 1000;
constexpr int kSamples = 241;  // one every 0.1 h from -12 h to +12 h

using Tables::Rgb;
const int32_t kBlack = Rgb(0, 0, 0), kGround = Rgb(32, 32, 32), kDay = Rgb(0, 0, 255), kDarkGrey = Rgb(64, 64, 64),
              kMainGrey = Rgb(128, 128, 128), kLabelYellow = Rgb(255, 255, 102), kHourLabel = Rgb(192, 192, 192),
              kSunYellow = Rgb(255, 255, 0), kTwilightGreen = Rgb(0, 255, 0), kCyan = Rgb(0, 255, 255),
              kRed = Rgb(255, 0, 0);
const int32_t kBodyColours[10] = {Rgb(255, 255, 0), Rgb(192, 192, 192), Rgb(0, 160, 0),   Rgb(255, 128, 0),
                                  Rgb(180, 0, 0),   Rgb(255, 51, 153),  Rgb(0, 255, 0),   Rgb(0, 255, 255),
                                  Rgb(128, 128, 128), Rgb(255, 255, 255)};

double ArcCos(double c) { return std::atan(-c / std::sqrt(1 - c * c)) + 2 * std::atan(1.0); }

ChartDate DateOf(double jd) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  return d;
}

using Util::ZeroPadTwo;

using GraphDrawing::BoxedLabel;

// One drawing: the picture, the graph's size (twips, the width without the
// right margin) and what it is drawn from and finds.
struct Graph {
  Draw::Picture& p;
  const Inputs& in;
  Outcome& out;
  double W = 0, H = 0;
  double z = 0;  // the site's time zone, hours
};

// The night the graph shows, by its central midnight.
struct Night {
  ChartDate legal{};     // the chart date in legal time
  ChartDate midnight{};  // the legal date of the central midnight, at 0 h
  double jdm = 0;        // the central midnight, UT
};

// The night that ends on the legal date before noon, the one that begins
// on it from noon on.
Night CentralMidnight(const Inputs& in) {
  Night n;
  ChartDate chart = in.chartDate;
  const double jdc = Date2JulianDay(&chart);
  ChartDate u = DateOf(jdc);
  Legal2UT(&n.legal, &u, &in.site, 0, 0);
  double jdl = Date2JulianDay(&n.legal);
  if (n.legal.hour >= 12) jdl += 1;
  n.midnight = DateOf(jdl);
  n.midnight.hour = n.midnight.minute = 0;
  n.midnight.seconds = 0;
  n.jdm = Date2JulianDay(&n.midnight) - in.site.timeZone / 24;
  return n;
}

// Where the sky changes across the graph, as fractions of its width from noon.
struct Bands {
  double sunset = 1, dusk = 1, dawn = 1, sunrise = 1, end = 1;
};

// The bands from the Sun's set and rise and the end and start of the
// astronomical night (the Sun 18 degrees down).
Bands SunBands(Graph& g, const Night& night, const GraphDrawing::NightPlaces& places) {
  const GraphDrawing::SunTimes sun = GraphDrawing::SunRiseSet(g.in.site, night.midnight, places);
  g.out.status = sun.status;
  // Sunrise and sunset in legal time.
  auto toLegal = [&](double a) {
    a += g.z * kPi / 12;
    if (a >= kTwoPi)
      a -= kTwoPi;
    else if (a < 0)
      a += kTwoPi;
    return a;
  };
  const double r = toLegal(sun.rise);
  const double set = toLegal(sun.set);

  Bands f;
  if (sun.status == 0) {
    f.sunset = (set - kPi) * 0.5 / kPi;
    f.sunrise = (r / kPi + 1) * 0.5;
    f.dusk = f.dawn = 0.5;  // no astronomical night: the twilights meet at midnight
    const double phi = g.in.site.latitude, delta = places.sunDec[1];
    const double c0 = -std::tan(phi) * std::tan(delta);
    if (c0 > -1 && c0 < 1) {
      const double h0 = ArcCos(c0);
      const double c18 = (std::cos(D2R(108)) - std::sin(delta) * std::sin(phi)) / (std::cos(delta) * std::cos(phi));
      if (c18 > -1 && c18 < 1) {
        const double dt = (ArcCos(c18) - h0) * 0.9973;
        double e = set + dt;
        while (e > kTwoPi) e -= kTwoPi;
        double m = r - dt;
        while (m < 0) m += kTwoPi;
        auto frac = [](double a) { return a >= kPi ? (a - kPi) * 0.5 / kPi : (a / kPi + 1) * 0.5; };
        f.dusk = frac(e);
        f.dawn = frac(m);
      }
    }
  } else if (sun.status < 0) {
    f.sunset = f.dusk = 0;
  }
  return f;
}

// The sky in 1000 columns, handed out in order to five runs: day, dusk
// (darkening blues), night, dawn (lightening blues), day.
void DrawSky(Graph& g, const Bands& f) {
  const double W = g.W, H = g.H;
  int j = 0;
  auto column = [&](int col, int32_t colour) {
    g.p.BoxFilled(static_cast<float>(col * W / kColumns), 0, static_cast<float>((col + 1) * W / kColumns),
                  static_cast<float>(H / 2), colour);
  };
  auto startX = [&] { return static_cast<int>(j * W / kColumns); };
  while (j < kColumns && f.sunset > j / 1000.0) column(j++, kDay);
  g.out.sunsetX = startX();
  const double de = f.dusk - f.sunset;
  if (de > 0) {
    const int32_t se = std::min<int32_t>(static_cast<int32_t>(std::floor(160 / (1000 * de))) + 1, 160);
    int blue = 223 - se;
    while (j < kColumns && f.dusk > j / 1000.0) {
      column(j++, Rgb(0, 0, std::max(blue, 64)));
      blue -= se;
    }
  }
  g.out.duskX = startX();
  while (j < kColumns && f.dawn > j / 1000.0) column(j++, kBlack);
  g.out.dawnX = startX();
  const double dm = f.sunrise - f.dawn;
  if (dm > 0) {
    const int32_t sm = std::clamp<int32_t>(static_cast<int32_t>(std::floor(160 / (1000 * dm))), 1, 160);
    int blue = 64 + sm;
    while (j < kColumns && f.sunrise > j / 1000.0) {
      column(j++, Rgb(0, 0, std::min(blue, 224)));
      blue += sm;
    }
  }
  g.out.sunriseX = startX();
  while (j < kColumns && f.end > j / 1000.0) column(j++, kDay);
}

// The minutes of a time zone that is not whole hours, 0 for a whole one.
int ZoneMinutes(double z) { return static_cast<int>(std::floor((z - std::floor(z)) * 100)); }

// The hour lines: on the legal hours, or on the hours of universal time
// (shifted by the zone's minutes).
double HourLineOffset(const Graph& g) {
  const int m100 = ZoneMinutes(g.z);
  return g.in.localTime != 1 && m100 != 0 ? -(g.W / 24) * m100 / 100 : 0;
}

void DrawHourLines(Graph& g) {
  const double x0 = HourLineOffset(g);
  g.out.hourLineOffset = static_cast<float>(x0);
  if (g.in.displayTime == 1)
    for (int k = 1; k <= 23; ++k)
      g.p.Line(static_cast<float>(x0 + k * g.W / 24), 0, static_cast<float>(x0 + k * g.W / 24),
               static_cast<float>(g.H), kDarkGrey);
}

// Altitude lines every 10 degrees, dotted, the main ones every 30; the
// horizon gets none. The main ones are labelled.
void DrawAltitudeScale(Graph& g) {
  const Inputs& in = g.in;
  const double W = g.W, H = g.H;
  g.p.state().drawStyle = 2;
  for (int e = 1; e <= 17; ++e) {
    if (e == 9) continue;
    const bool main = e == 3 || e == 6 || e == 12 || e == 15;
    int32_t colour = -1;
    if (main)
      colour = in.mainAlt == 1 ? kMainGrey : in.secondaryAlt == 1 ? kDarkGrey : -1;
    else if (in.secondaryAlt == 1)
      colour = kDarkGrey;
    if (colour >= 0)
      g.p.Line(0, static_cast<float>(e * H / 18), static_cast<float>(W), static_cast<float>(e * H / 18), colour);
  }
  g.p.state().drawStyle = 0;

  if (in.mainAlt == 1) {
    g.p.SetFont(QStringLiteral("Arial"), 7, false, false);
    const int values[4] = {60, 30, -30, -60};
    const int rows[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
      const QString text = QString::number(values[i]) + QChar(0x00B0);
      const float w = g.p.TextWidth(text), h = g.p.TextHeight(text);
      const float yc = static_cast<float>(rows[i] * H / 6);
      BoxedLabel(g.p, text, kLabelYellow, 25, yc - h / 2, w + 100, yc + h / 2 - 25, 75, yc - h / 2);
    }
  }
}

// The altitude curves over the 24 hours: the ticked bodies' and the
// identified object's.
void DrawCurves(Graph& g, const Night& night, const GraphDrawing::NightPlaces& places) {
  const Inputs& in = g.in;
  // The sidereal time of each sample, shared by every curve.
  double lst[kSamples];
  for (int k = 0; k < kSamples; ++k) {
    ChartDate at = DateOf(night.jdm + (-12 + 0.1 * k) / 24);
    lst[k] = SideralTime(&at, &in.site);
  }
  auto curve = [&](double cra, double cdec, int32_t colour) {
    float px = 0, py = 0;
    for (int k = 0; k < kSamples; ++k) {
      const double t = -12 + 0.1 * k;
      double az = 0, alt = 0;
      Equa2Horiz(cra, cdec, lst[k], &in.site, &az, &alt);
      const float x = static_cast<float>((t + 12) * g.W / 24);
      const float y = static_cast<float>((90 - static_cast<float>(R2D(alt))) * g.H / 180);
      if (k > 0) g.p.Line(px, py, x, y, colour);
      px = x;
      py = y;
    }
  };
  g.out.bodies = BodyFlags(in.solarSystem);
  for (int b = 0; b < 10; ++b)
    if (g.out.bodies[static_cast<size_t>(b)]) curve(places.ra[b], places.dec[b], kBodyColours[b]);
  if (g.out.bodies[9] && in.moonPhaseIndex > 0) g.out.moonPicture = in.moonPhaseIndex;
  if (in.curve == 1 && in.identified) {
    double raOfDate = 0, decOfDate = 0;
    PlaceOfDate::ForMeanSiderealTime(in.ra, in.dec, night.jdm, raOfDate, decOfDate);
    curve(raOfDate, decOfDate, kRed);
  }
}

// Sunset and sunrise marked in yellow, the night's ends in green.
void DrawSunMarks(Graph& g) {
  auto mark = [&](int x, double top, int32_t colour) {
    if (x > 0 && x < g.W)
      g.p.Line(static_cast<float>(x), static_cast<float>(top), static_cast<float>(x), static_cast<float>(g.H / 2),
               colour);
  };
  mark(g.out.sunsetX, g.H / 3, kSunYellow);
  mark(g.out.sunriseX, g.H / 3, kSunYellow);
  mark(g.out.duskX, 2 * g.H / 5, kTwilightGreen);
  mark(g.out.dawnX, 2 * g.H / 5, kTwilightGreen);
}

// The hours under the hour lines, from the one after noon.
void DrawHourLabels(Graph& g) {
  const double z = g.z, x0 = HourLineOffset(g);
  g.p.SetFont(QStringLiteral("Arial"), 7, false, false);
  int value = g.in.localTime == 1   ? 13
              : ZoneMinutes(z) != 0 ? 12 - static_cast<int>(std::floor(z))
                                    : static_cast<int>(13 - z);
  while (value < 0) value += 24;
  while (value > 23) value -= 24;
  g.out.firstHourLabel = value;
  for (int k = 1; k <= 23; ++k) {
    const QString text = QString::number(value);
    const float w = g.p.TextWidth(text), h = g.p.TextHeight(text);
    const float x = static_cast<float>(x0 + k * g.W / 24);
    const float y = static_cast<float>(g.H / 2 + 100);
    BoxedLabel(g.p, text, kHourLabel, x - w / 2 - 25, y, x + w / 2, y + h - 25, x - w / 2, y);
    if (++value == 24) value = 0;
  }
}

// The chart's own time: a line topped by a small circle.
void DrawChartTime(Graph& g, const Night& night) {
  const Inputs& in = g.in;
  double tc = 0;
  if (in.localTime == 1)
    tc = night.legal.hour + night.legal.minute / 60.0 + static_cast<float>(night.legal.seconds) / 3600.0 - 12;
  else
    tc = in.chartDate.hour + in.chartDate.minute / 60.0 + static_cast<float>(in.chartDate.seconds) / 3600.0 -
         (12 - g.z);
  while (tc < 0) tc += 24;
  while (tc > 24) tc -= 24;
  const float x = static_cast<float>(tc * g.W / 24);
  g.out.chartTimeX = x;
  g.p.Line(x, static_cast<float>(g.H / 20), x, static_cast<float>(g.H / 2), kCyan);
  g.p.Circle(x, static_cast<float>(g.H / 20 - g.H / 100), static_cast<float>(g.H / 100), kCyan);
}

// The date of the central midnight at the bottom right, the object's label at the bottom left.
void DrawDateAndObjectLabels(Graph& g, const Night& night) {
  const Inputs& in = g.in;
  const double W = g.W, H = g.H;
  const ChartDate& d = night.midnight;
  g.out.dateLabel = ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') + ZeroPadTwo(d.year);
  g.p.SetFont(QStringLiteral("Arial"), 8, false, false);
  {
    const float w = g.p.TextWidth(g.out.dateLabel), h = g.p.TextHeight(g.out.dateLabel);
    BoxedLabel(g.p, g.out.dateLabel, kLabelYellow, static_cast<float>(W - w - 100), static_cast<float>(H - h - 100),
               static_cast<float>(W - 50), static_cast<float>(H - 50), static_cast<float>(W - w - 75),
               static_cast<float>(H - h - 75));
  }
  if (in.identified && !in.objectLabel.isEmpty()) {
    g.p.SetFont(QStringLiteral("Arial"), in.expand == 1 ? 8 : 7, false, false);
    const float w = g.p.TextWidth(in.objectLabel), h = g.p.TextHeight(in.objectLabel);
    BoxedLabel(g.p, in.objectLabel, kRed, 0, static_cast<float>(H - h - 100), w + 50, static_cast<float>(H - 50), 50,
               static_cast<float>(H - h - 75));
  }
}

}  // namespace

std::array<bool, 10> BodyFlags(const QString& text) {
  std::array<bool, 10> flags{};
  const QStringList pieces = text.split(QLatin1Char(','));
  if (pieces.size() != 10) return flags;
  for (int i = 0; i < 10; ++i) flags[static_cast<size_t>(i)] = pieces[i] == QLatin1String("1");
  return flags;
}

QString BodyFlagsText(const std::array<bool, 10>& flags) {
  QStringList pieces;
  for (bool f : flags) pieces << QLatin1String(f ? "1" : "0");
  return pieces.join(QLatin1Char(','));
}

Outcome Draw(QImage& image, float widthTwips, float heightTwips, float tpx, float tpy, const Inputs& in) {
  Outcome out;
  Draw::PictureState state;
  Draw::Picture p(image, state, tpx, tpy);
  Graph g{p, in, out, widthTwips - 75, heightTwips, in.site.timeZone};
  state.fillStyle = 1;
  state.drawStyle = 0;
  const Night night = CentralMidnight(in);
  GraphDrawing::SkyAndGround(p, g.W, g.H, g.H / 2, kBlack, kGround);

  // The bodies' places at the central midnight, the Sun's (topocentric) a
  // day either side of it too.
  GraphDrawing::NightPlaces places;
  out.positions = GraphDrawing::PlacesAround({in.fileKind, in.firstJd, in.lastJd, in.path}, in.site, night.jdm, places);
  if (!out.positions) {
    p.SetFont(QStringLiteral("Arial"), 8, false, false);
    const QString text = Messages::Text(kNoPositionsMessage);
    BoxedLabel(p, text, kLabelYellow, 25, 25, p.TextWidth(text) + 150, p.TextHeight(text) + 100, 75, 75);
    return out;
  }

  DrawSky(g, SunBands(g, night, places));
  DrawHourLines(g);
  DrawAltitudeScale(g);
  DrawCurves(g, night, places);
  if (in.sunMarks == 1) DrawSunMarks(g);
  if (in.displayTime == 1) DrawHourLabels(g);
  if (in.mapTime == 1) DrawChartTime(g, night);
  DrawDateAndObjectLabels(g, night);
  return out;
}

QString ObjectLabel(const DrawnObject& object) {
  const QString n = Info::DrawnObjectName(object);
  switch (object.source) {
    case 1: case 6: case 11: case 14:
      return n;
    case 2:
      if (n.left(4) == QLatin1String("    ")) return Messages::Text(160);
      return QStringLiteral("GSC ") + n.mid(5);
    case 3:
      return Messages::Text(332);
    case 4:
      return Messages::Text(701) + n;
    case 5: {
      char d1[9] = {}, d2[10] = {}, d3[14] = {}, image[9] = {};
      int16_t messier = 0, message = 0;
      if (InfoTavloinField(object.ra, object.dec, d1, d2, d3, image, &messier, &message) != 0) return QString();
      for (const QString& t : {Util::CutAtNul(Util::BytesToText(d1, 9)), Util::CutAtNul(Util::BytesToText(d2, 10)),
                               Util::CutAtNul(Util::BytesToText(d3, 14))})
        if (!t.isEmpty()) return t;
      return QString();
    }
    case 7: case 10:
      return object.size1 >= 0 && object.size1 < 10 ? Tables::SolarSystemBodyNames()[static_cast<size_t>(object.size1)]
                                                     : QString();
    case 8: case 9: {
      const auto& table = ToolAC::LibraryRecords();
      const int32_t i = object.position;
      QString name;
      int32_t number = 0;
      if (i >= 1 && i <= static_cast<int32_t>(table.size())) {
        name = Util::CutAtNul(Util::BytesToText(table[static_cast<size_t>(i - 1)].name, 48));
        number = table[static_cast<size_t>(i - 1)].number;
      } else if (i >= 1 && i <= static_cast<int32_t>(Info::Candidates::AcTable().size())) {
        const auto& view = Info::Candidates::AcTable()[static_cast<size_t>(i - 1)];
        name = Util::CutAtNul(view.name);
        number = view.number;
      } else {
        return QString();
      }
      return (number > 0 ? QStringLiteral("(%1) ").arg(number) : QString()) + name;
    }
    case 12:
      return Messages::Text(5028) + n;
    case 15:
      return Messages::Text(object.positionAngle >= 0 ? 5678 : 5705) + n;
    default:
      return QString();
  }
}

}  // namespace VisibilityGraph
