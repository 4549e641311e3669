#include "solarsystem/PposGraph.h"

#include <QStringList>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "helvo.h"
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

Outcome Draw(QImage& image, Draw::PictureState& state, float widthTwips, float heightTwips, float tpx, float tpy,
             const Inputs& in) {
  Outcome out;
  Draw::Picture p(image, state, tpx, tpy);
  const double W = widthTwips - 75, H = heightTwips;

  // Only a configuration file can hold scales the graph cannot draw; they
  // are drawn as the full circle and the zenith, the settings untouched.
  int azMin = in.azimMin, azMax = in.azimMax, altMax = in.altMax;
  if (azMax <= azMin) azMin = 0, azMax = 360;
  if (!IsAltitudeStep(altMax)) altMax = 90;
  out.azimMin = static_cast<int16_t>(azMin);
  out.azimMax = static_cast<int16_t>(azMax);
  out.altMax = static_cast<int16_t>(altMax);

  state.fillStyle = 1;
  state.drawStyle = 0;
  const int v = RoundHalfEven(altMax / 10.0 + 2);
  out.v = v;
  const double y0 = (v - 2) * H / v;
  const auto& c = in.colours;
  p.BoxFilled(0, 0, static_cast<float>(W), static_cast<float>(H), c[0]);
  p.BoxFilled(0, static_cast<float>(y0), static_cast<float>(W), static_cast<float>(H), c[1]);

  if (in.azimutLabels == 1) {
    const int range = azMax - azMin;
    out.J = RoundHalfEven(range / 10.0);
    out.S = AzimuthStep(out.J);
    out.N = RoundHalfEven(static_cast<double>(range) / out.S);
    state.drawStyle = 0;
    p.SetFont(QStringLiteral("Arial"), 7, false, false);
    state.foreColor = c[5];
    // The lines stand W / N apart while the labels grow by S: a line sits on
    // its labelled azimuth only when the range is a multiple of S.
    const double dx = out.N > 0 ? W / out.N : W;
    double x = dx;
    for (int value = azMin + out.S; value < azMax; value += out.S, x += dx) {
      const float fx = static_cast<float>(x);
      p.Line(fx, 0, fx, static_cast<float>(H), c[4]);
      const QString label = QString::number(value) + QChar(0xB0);
      const float tw = p.TextWidth(label), th = p.TextHeight(label);
      p.BoxFilled(fx - tw / 2 - 25, static_cast<float>(H - 1.5 * th), fx + tw / 2, static_cast<float>(H - 100), kBlack);
      state.foreColor = c[5];
      p.Print(fx - tw / 2, static_cast<float>(H - 1.5 * th), label);
      out.azimuthLabels.push_back(value);
      out.azimuthLineX.push_back(fx);
    }
  }

  if (in.altMain == 1) {
    state.drawStyle = 0;
    p.SetFont(QStringLiteral("Arial"), 7, false, false);
    for (int k = 1; k <= v - 1; ++k) {
      const float y = static_cast<float>(k * H / v);
      const int value = altMax - 10 * k;
      p.Line(0, y, static_cast<float>(W), y, c[2]);
      const QString label = QString::number(value) + QChar(0xB0);
      const float tw = p.TextWidth(label), th = p.TextHeight(label);
      p.BoxFilled(25, y - th / 2, tw + 100, y + th / 2 - 25, kBlack);
      state.foreColor = c[3];
      p.Print(75, y - th / 2, label);
      out.mainAltitudes.push_back(value);
    }
  }

  if (in.altSecondary == 1) {
    state.drawStyle = 2;
    double y = H / (2.0 * v);
    for (int value = altMax - 5; value > -10; value -= 10, y += H / v) {
      p.Line(0, static_cast<float>(y), static_cast<float>(W), static_cast<float>(y), c[2]);
      out.secondaryAltitudes.push_back(value);
    }
    // The dotted style stays for the links of the icon view.
  }

  const std::array<bool, 10> shown = TrajectorySettings::BodyTicks(in.solarSystem);
  std::array<bool, 10> nameWritten{};
  const int days = DaysInMonth(in.month, in.year);
  const int middle = MiddleDay(days);
  out.days = days;
  out.middleDay = middle;
  const QImage& anyIcon = Solsys::SolsysIcon(1);
  const float iw = static_cast<float>(anyIcon.width()) * tpx, ih = static_cast<float>(anyIcon.height()) * tpy;
  auto colourOf = [&](int b) { return b == 0 ? kBlack : b == kMoon ? c[9] : c[static_cast<size_t>(9 + b)]; };
  const bool dots = in.expand != 1 || in.displayDots != 0;

  for (int d = 1; d <= days && d <= 31; ++d) {
    ChartDate D{static_cast<int16_t>(d), in.month, in.year, 0, 0, 0, 0};
    const double J0 = Date2JulianDay(&D) - in.site.timeZone / 24;
    double ra[10] = {}, dec[10] = {}, lit[10] = {}, dia[10] = {}, mag[10] = {}, dist[10] = {};
    double sunRa[3] = {}, sunDec[3] = {};  // the day before, the day, the day after
    const double around[3] = {J0 - 1, J0 + 1, J0};
    const int slot[3] = {0, 2, 1};
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      int16_t message = 0;
      if (EphemerisBdLEquatorial(in.fileKind, in.firstJd, in.lastJd, -1, around[k], in.path.constData(), kOfDate, ra,
                                 dec, lit, dia, mag, dist, &message) != 0) {
        ok = false;
        break;
      }
      ChartDate at{};
      JulianDay2Date(around[k], 1, &at);
      const double lst = SideralTime(&at, &in.site);
      Parallax(&in.site, dist[0], lst, ra[0], dec[0], &sunRa[slot[k]], &sunDec[slot[k]]);
    }
    if (!ok) continue;  // no instant, no body placed that day
    int16_t status = 0;
    double rise = 0, transit = 0, set = 0;
    RiseSet(0, &in.site, &D, sunRa[0], sunDec[0], sunRa[1], sunDec[1], sunRa[2], sunDec[2], &status, &rise, &transit,
            &set);
    const double angle = in.nightVal == 0 ? set : in.nightVal == 2 ? rise : transit + kHalfDay;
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
    out.instants[static_cast<size_t>(d)] = D;
    const double JD = Date2JulianDay(&D);
    int16_t message = 0;
    if (EphemerisBdLEquatorial(in.fileKind, in.firstJd, in.lastJd, -1, JD, in.path.constData(), kOfDate, ra, dec, lit,
                               dia, mag, dist, &message) != 0)
      continue;
    out.dayComputed[static_cast<size_t>(d)] = true;
    const double lst = SideralTime(&D, &in.site);
    const int sample = d == 1 ? 0 : d == middle ? 1 : d == days ? 2 : -1;

    for (int b = 0; b < 10; ++b) {
      if (!shown[static_cast<size_t>(b)] || (b != kMoon && sample < 0)) continue;
      double tra = 0, tdec = 0, az = 0, alt = 0;
      Parallax(&in.site, dist[b], lst, ra[b], dec[b], &tra, &tdec);
      Equa2Horiz(tra, tdec, lst, &in.site, &az, &alt);
      az = std::fmod(az, kTwoPi);
      if (az < 0) az += kTwoPi;
      const float azimuth = static_cast<float>(az * kDegreesPerRadian);
      const float altitude = static_cast<float>(alt * kDegreesPerRadian);
      if (!InsideLimits(azimuth, altitude, azMin, azMax, altMax)) continue;
      const float x = static_cast<float>((azimuth - azMin) * W / (azMax - azMin));
      const float y = static_cast<float>((altMax - altitude) * H / (altMax + 20));
      if (b == kMoon)
        out.moon[static_cast<size_t>(d)] = {x, y};
      else
        out.planets[static_cast<size_t>(b)][static_cast<size_t>(sample)] = {x, y};
      if (dots) {
        state.drawStyle = 0;
        state.fillStyle = 0;
        state.fillColor = colourOf(b);
        p.Circle(x, y, 2 * tpx, colourOf(b));
      } else {
        p.PaintPicture(Solsys::SolsysIcon(b + 1), x - iw / 2, y - ih / 2, Draw::RasterOp::Invert);
      }
      if (!nameWritten[static_cast<size_t>(b)] && in.names == 1) {
        state.foreColor = c[6];
        p.Print(x + iw, y - ih / 2, in.bodyNames[static_cast<size_t>(b)]);
      }
      if (in.dates == 1) {
        const QString text = QLatin1Char(' ') + QString::number(d);
        const float tw = p.TextWidth(text);
        state.foreColor = c[7];
        p.Print(x - tw - 100, y - ih / 2, text);
      }
      nameWritten[static_cast<size_t>(b)] = true;
    }
  }

  if (in.links == 1) {
    // In the icon view the links keep the style the grid left (dotted after
    // the secondary altitude lines); a dot sets it solid.
    out.dottedLinks = state.drawStyle == 2;
    for (const Segment& s : LinkSegments(out.planets, out.moon)) {
      p.Line(s.from.x, s.from.y, s.to.x, s.to.y, c[8]);
      ++out.links;
    }
  }

  if (in.time == 1 && days >= 1 && days <= 31 && out.dayComputed[static_cast<size_t>(days)]) {
    const ChartDate& last = out.instants[static_cast<size_t>(days)];
    out.timeText = QString::number(last.hour) + QLatin1Char(':') + QString::number(last.minute) + QLatin1Char(' ') + in.ut;
    state.drawStyle = 0;
    p.SetFont(QStringLiteral("Arial"), 7, false, false);
    state.foreColor = kBlack;
    const float tw = p.TextWidth(out.timeText), th = p.TextHeight(out.timeText);
    p.BoxFilled(static_cast<float>(W - tw - 50), 0, static_cast<float>(W), th, kLightGrey);
    state.foreColor = kBlack;
    p.Print(static_cast<float>(W - tw), tpy, out.timeText);
  }
  return out;
}

}  // namespace PposGraph
