#include "solarsystem/VisibilityGraph.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/DrawPicture.h"
#include "helvo.h"
#include "objectinfo/Identify.h"
#include "settings/PlaceOfDate.h"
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

// A label in a black box: the box from (x1, y1) to (x2, y2), the text at (tx, ty).
void Label(Draw::Picture& p, const QString& text, int32_t colour, float x1, float y1, float x2, float y2, float tx,
           float ty) {
  p.BoxFilled(x1, y1, x2, y2, kBlack);
  p.state().foreColor = colour;
  p.Print(tx, ty, text);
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
  const double W = widthTwips - 75, H = heightTwips;
  const double z = in.site.timeZone;
  state.fillStyle = 1;
  state.drawStyle = 0;

  // The central midnight: the night that ends on the legal date before
  // noon, the one that begins on it from noon on.
  ChartDate chart = in.chartDate;
  const double jdc = Date2JulianDay(&chart);
  ChartDate u = DateOf(jdc);
  ChartDate legal{};
  Legal2UT(&legal, &u, &in.site, 0, 0);
  double jdl = Date2JulianDay(&legal);
  if (legal.hour >= 12) jdl += 1;
  ChartDate d = DateOf(jdl);
  d.hour = d.minute = 0;
  d.seconds = 0;
  const double jdm = Date2JulianDay(&d) - z / 24;

  // Frame and ground.
  p.BoxFilled(0, 0, static_cast<float>(W), static_cast<float>(H), kBlack);
  p.BoxFilled(0, static_cast<float>(H / 2), static_cast<float>(W), static_cast<float>(H), kGround);

  // Positions at JDm - 1, JDm + 1 and JDm, the Sun's made topocentric; of
  // the date, where the sidereal time belongs, whatever equinox the chart's
  // texts use.
  constexpr int16_t kOfDate = 0;
  double ra[10] = {}, dec[10] = {}, lit[10] = {}, dia[10] = {}, mag[10] = {}, dist[10] = {};
  double sunRa[3] = {}, sunDec[3] = {};  // at JDm - 1, JDm, JDm + 1
  const double instants[3] = {jdm - 1, jdm + 1, jdm};
  const int slot[3] = {0, 2, 1};
  for (int k = 0; k < 3; ++k) {
    int16_t message = 0;
    if (EphemerisBdLEquatorial(in.fileKind, in.firstJd, in.lastJd, -1, instants[k], in.path.constData(), kOfDate, ra,
                               dec, lit, dia, mag, dist, &message) != 0) {
      out.positions = false;
      break;
    }
    ChartDate at = DateOf(instants[k]);
    const double lst = SideralTime(&at, &in.site);
    Parallax(&in.site, dist[0], lst, ra[0], dec[0], &sunRa[slot[k]], &sunDec[slot[k]]);
  }
  if (!out.positions) {
    p.SetFont(QStringLiteral("Arial"), 8, false, false);
    const QString text = Messages::Text(kNoPositionsMessage);
    Label(p, text, kLabelYellow, 25, 25, p.TextWidth(text) + 150, p.TextHeight(text) + 100, 75, 75);
    return out;
  }

  // Sunrise and sunset in legal time.
  int16_t s = 0;
  double r = 0, transit = 0, set = 0;
  RiseSet(0, &in.site, &d, sunRa[0], sunDec[0], sunRa[1], sunDec[1], sunRa[2], sunDec[2], &s, &r, &transit, &set);
  out.status = s;
  auto toLegal = [&](double a) {
    a += z * kPi / 12;
    if (a >= kTwoPi)
      a -= kTwoPi;
    else if (a < 0)
      a += kTwoPi;
    return a;
  };
  r = toLegal(r);
  set = toLegal(set);

  double fSunset = 1, fDusk = 1, fDawn = 1, fSunrise = 1, fEnd = 1;
  if (s == 0) {
    fSunset = (set - kPi) * 0.5 / kPi;
    fSunrise = (r / kPi + 1) * 0.5;
    fDusk = fDawn = 0.5;  // no astronomical night: the twilights meet at midnight
    const double phi = in.site.latitude, delta = sunDec[1];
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
        auto g = [](double a) { return a >= kPi ? (a - kPi) * 0.5 / kPi : (a / kPi + 1) * 0.5; };
        fDusk = g(e);
        fDawn = g(m);
      }
    }
  } else if (s < 0) {
    fSunset = fDusk = 0;
  }

  // The sky in 1000 columns, handed out in order to five runs.
  int j = 0;
  auto column = [&](int col, int32_t colour) {
    p.BoxFilled(static_cast<float>(col * W / kColumns), 0, static_cast<float>((col + 1) * W / kColumns),
                static_cast<float>(H / 2), colour);
  };
  auto startX = [&] { return static_cast<int>(j * W / kColumns); };
  while (j < kColumns && fSunset > j / 1000.0) column(j++, kDay);
  out.sunsetX = startX();
  const double de = fDusk - fSunset;
  if (de > 0) {
    const int32_t se = std::min<int32_t>(static_cast<int32_t>(std::floor(160 / (1000 * de))) + 1, 160);
    int blue = 223 - se;
    while (j < kColumns && fDusk > j / 1000.0) {
      column(j++, Rgb(0, 0, std::max(blue, 64)));
      blue -= se;
    }
  }
  out.duskX = startX();
  while (j < kColumns && fDawn > j / 1000.0) column(j++, kBlack);
  out.dawnX = startX();
  const double dm = fSunrise - fDawn;
  if (dm > 0) {
    const int32_t sm = std::clamp<int32_t>(static_cast<int32_t>(std::floor(160 / (1000 * dm))), 1, 160);
    int blue = 64 + sm;
    while (j < kColumns && fSunrise > j / 1000.0) {
      column(j++, Rgb(0, 0, std::min(blue, 224)));
      blue += sm;
    }
  }
  out.sunriseX = startX();
  while (j < kColumns && fEnd > j / 1000.0) column(j++, kDay);

  // Hour lines.
  const int m100 = static_cast<int>(std::floor((z - std::floor(z)) * 100));
  double x0 = 0;
  if (in.localTime != 1 && m100 != 0) x0 = -(W / 24) * m100 / 100;
  out.hourLineOffset = static_cast<float>(x0);
  if (in.displayTime == 1)
    for (int k = 1; k <= 23; ++k)
      p.Line(static_cast<float>(x0 + k * W / 24), 0, static_cast<float>(x0 + k * W / 24), static_cast<float>(H),
             kDarkGrey);

  // Altitude lines every 10 degrees, dotted; the horizon gets none.
  state.drawStyle = 2;
  for (int e = 1; e <= 17; ++e) {
    if (e == 9) continue;
    const bool main = e == 3 || e == 6 || e == 12 || e == 15;
    int32_t colour = -1;
    if (main)
      colour = in.mainAlt == 1 ? kMainGrey : in.secondaryAlt == 1 ? kDarkGrey : -1;
    else if (in.secondaryAlt == 1)
      colour = kDarkGrey;
    if (colour >= 0) p.Line(0, static_cast<float>(e * H / 18), static_cast<float>(W), static_cast<float>(e * H / 18), colour);
  }
  state.drawStyle = 0;

  if (in.mainAlt == 1) {
    p.SetFont(QStringLiteral("Arial"), 7, false, false);
    const int values[4] = {60, 30, -30, -60};
    const int rows[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
      const QString text = QString::number(values[i]) + QChar(0x00B0);
      const float w = p.TextWidth(text), h = p.TextHeight(text);
      const float yc = static_cast<float>(rows[i] * H / 6);
      Label(p, text, kLabelYellow, 25, yc - h / 2, w + 100, yc + h / 2 - 25, 75, yc - h / 2);
    }
  }

  // Curves: the sidereal time of each sample, shared by every curve.
  double lst[kSamples];
  for (int k = 0; k < kSamples; ++k) {
    ChartDate at = DateOf(jdm + (-12 + 0.1 * k) / 24);
    lst[k] = SideralTime(&at, &in.site);
  }
  auto curve = [&](double cra, double cdec, int32_t colour) {
    float px = 0, py = 0;
    for (int k = 0; k < kSamples; ++k) {
      const double t = -12 + 0.1 * k;
      double az = 0, alt = 0;
      Equa2Horiz(cra, cdec, lst[k], &in.site, &az, &alt);
      const float x = static_cast<float>((t + 12) * W / 24);
      const float y = static_cast<float>((90 - static_cast<float>(R2D(alt))) * H / 180);
      if (k > 0) p.Line(px, py, x, y, colour);
      px = x;
      py = y;
    }
  };
  out.bodies = BodyFlags(in.solarSystem);
  for (int b = 0; b < 10; ++b)
    if (out.bodies[static_cast<size_t>(b)]) curve(ra[b], dec[b], kBodyColours[b]);
  if (out.bodies[9] && in.moonPhaseIndex > 0) out.moonPicture = in.moonPhaseIndex;
  if (in.curve == 1 && in.identified) {
    double raOfDate = 0, decOfDate = 0;
    PlaceOfDate::ForMeanSiderealTime(in.ra, in.dec, jdm, raOfDate, decOfDate);
    curve(raOfDate, decOfDate, kRed);
  }

  if (in.sunMarks == 1) {
    auto mark = [&](int x, double top, int32_t colour) {
      if (x > 0 && x < W) p.Line(static_cast<float>(x), static_cast<float>(top), static_cast<float>(x), static_cast<float>(H / 2), colour);
    };
    mark(out.sunsetX, H / 3, kSunYellow);
    mark(out.sunriseX, H / 3, kSunYellow);
    mark(out.duskX, 2 * H / 5, kTwilightGreen);
    mark(out.dawnX, 2 * H / 5, kTwilightGreen);
  }

  if (in.displayTime == 1) {
    p.SetFont(QStringLiteral("Arial"), 7, false, false);
    int value = in.localTime == 1 ? 13 : m100 != 0 ? 12 - static_cast<int>(std::floor(z)) : static_cast<int>(13 - z);
    while (value < 0) value += 24;
    while (value > 23) value -= 24;
    out.firstHourLabel = value;
    for (int k = 1; k <= 23; ++k) {
      const QString text = QString::number(value);
      const float w = p.TextWidth(text), h = p.TextHeight(text);
      const float x = static_cast<float>(x0 + k * W / 24);
      const float y = static_cast<float>(H / 2 + 100);
      Label(p, text, kHourLabel, x - w / 2 - 25, y, x + w / 2, y + h - 25, x - w / 2, y);
      if (++value == 24) value = 0;
    }
  }

  if (in.mapTime == 1) {
    double tc = 0;
    if (in.localTime == 1)
      tc = legal.hour + legal.minute / 60.0 + static_cast<float>(legal.seconds) / 3600.0 - 12;
    else
      tc = in.chartDate.hour + in.chartDate.minute / 60.0 + static_cast<float>(in.chartDate.seconds) / 3600.0 - (12 - z);
    while (tc < 0) tc += 24;
    while (tc > 24) tc -= 24;
    const float x = static_cast<float>(tc * W / 24);
    out.chartTimeX = x;
    p.Line(x, static_cast<float>(H / 20), x, static_cast<float>(H / 2), kCyan);
    p.Circle(x, static_cast<float>(H / 20 - H / 100), static_cast<float>(H / 100), kCyan);
  }

  // The date of the central midnight and the object's label.
  out.dateLabel = ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') + ZeroPadTwo(d.year);
  p.SetFont(QStringLiteral("Arial"), 8, false, false);
  {
    const float w = p.TextWidth(out.dateLabel), h = p.TextHeight(out.dateLabel);
    Label(p, out.dateLabel, kLabelYellow, static_cast<float>(W - w - 100), static_cast<float>(H - h - 100),
          static_cast<float>(W - 50), static_cast<float>(H - 50), static_cast<float>(W - w - 75),
          static_cast<float>(H - h - 75));
  }
  if (in.identified && !in.objectLabel.isEmpty()) {
    p.SetFont(QStringLiteral("Arial"), in.expand == 1 ? 8 : 7, false, false);
    const float w = p.TextWidth(in.objectLabel), h = p.TextHeight(in.objectLabel);
    Label(p, in.objectLabel, kRed, 0, static_cast<float>(H - h - 100), w + 50, static_cast<float>(H - 50), 50,
          static_cast<float>(H - h - 75));
  }
  return out;
}

QString ObjectLabel(const DrawnObject& object) {
  const QString n = Util::CutAtNul(Util::BytesToText(object.name, 16));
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
