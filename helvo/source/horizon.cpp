// The horizon of the site at the chart's sidereal time, with a short tick
// below it at every sample.
#include <cmath>

#include "constants.h"
#include "coordinates.h"
#include "fills.h"
#include "helvo.h"

namespace helvo {
namespace {

struct HorizonStep {
  double azimuthStepDegrees;
  double tickDivisor;  // tick depth = field / divisor
};

HorizonStep StepForField(double field) {
  if (field > 1.570796327) return {2.0, 90.0};
  if (field > 0.523598776) return {1.0, 80.0};
  if (field > 0.174532925) return {0.5, 70.0};
  return {0.1, 50.0};
}

}  // namespace

int16_t FillHorizon(PointList& list) {
  const LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  const ObservingSite* site = &state.site;
  const HorizonStep step = StepForField(g.field);
  const double azimuthStep = D2R(step.azimuthStepDegrees);
  const double tickDepth = g.field / step.tickDivisor;

  const ChartProjection& projection = ChartProjection::OfLastChart();
  // Horiz2Hora and the projection, with every sine and cosine that repeats
  // taken once: those of the latitude and of the two altitudes for the whole
  // line, those of the azimuth for the sample's two points, and those of the
  // declination shared by both steps. The same operations on the same
  // values, so the points are those of the two calls to the last bit; a site
  // at a pole takes Horiz2Hora's own way.
  const double phi = site->latitude;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const bool poleSite = !(cosPhi > 0.0000001);
  struct Altitude {
    double value, sine, cosine;
  };
  const Altitude line{0.0, std::sin(0.0), std::cos(0.0)};
  const Altitude foot{-tickDepth, std::sin(-tickDepth), std::cos(-tickDepth)};
  double sinAz = 0, cosAz = 1;
  auto project = [&](double azimuth, const Altitude& altitude, double* x, double* y) {
    if (poleSite) {
      double hourAngle, dec;
      Horiz2Hora(azimuth, altitude.value, site, &hourAngle, &dec);
      double ra = state.siderealTime - hourAngle;
      if (ra < 0) ra += kTwoPi;
      else if (ra >= kTwoPi) ra -= kTwoPi;
      projection.Forward(ra, dec, x, y);
      return;
    }
    double hourAngle = 0, d = 0, sinD = 0, cosD = 1;
    HourAngleFromTrig({sinPhi, cosPhi, altitude.sine, altitude.cosine, sinAz, cosAz}, &hourAngle,
                      &d, &sinD, &cosD);
    double ra = state.siderealTime - hourAngle;
    if (ra < 0) ra += kTwoPi;
    else if (ra >= kTwoPi) ra -= kTwoPi;
    double sinH = 0, cosH = 0;
    SineCosine(projection.centreRa() - ra, &sinH, &cosH);
    projection.ForwardFromTrig(sinH, cosH, sinD, cosD, x, y, ra, d);
  };

  // A chart whose enlarged frame cannot reach the horizon: every sample lies
  // outside, so the list gets the single pen-up of the first sample. A point
  // at plane radius r lies r F / 2 from the centre, and no horizon point is
  // nearer the centre than the centre's own altitude.
  const double reach = 1.3 * std::hypot(g.halfWidth, g.halfHeight) * g.field / 2;
  if (reach < kHalfPi) {
    double azimuth0, altitude0;
    Equa2Horiz(g.centreRa, g.centreDec, state.siderealTime, site, &azimuth0, &altitude0);
    if (std::fabs(altitude0) > reach + 1e-6) return AppendValue(list, HELVO_PEN_UP) ? 1 : -1;
  }

  // A horizon point farther from the centre than the enlarged frame's corner
  // is outside it without its projection. Its distance comes straight from
  // the azimuth (Meeus, Astronomical Algorithms, ch. 13, at altitude 0):
  // cos rho = P cos Az - Q sin Az. The margin is far wider than the error of
  // the projected point (the arcsine and arccosine of the conversion lose at
  // most about 1e-7 rad here, away from a polar site); points near the
  // circle are projected.
  constexpr double kClearMargin = 1e-4;
  const bool screen = !poleSite && std::fabs(cosPhi) > 0.01 && reach + kClearMargin < 3.0;
  const double cosClear = std::cos(reach + kClearMargin);
  const double sinC = std::sin(g.centreDec), cosC = std::cos(g.centreDec);
  const double turn = state.siderealTime - g.centreRa;
  const double p = sinC * cosPhi - cosC * std::cos(turn) * sinPhi;
  const double q = cosC * std::sin(turn);

  bool previousWritten = true;  // the first sample outside writes a pen-up
  double azimuth = 0.0;
  for (bool last = false; !last;) {
    sinAz = std::sin(azimuth);
    cosAz = std::cos(azimuth);
    double x = 0, y = 0;
    const bool clear = screen && p * cosAz - q * sinAz < cosClear;
    if (!clear) project(azimuth, line, &x, &y);
    // The chart enlarged by 30 % on each side, so the line runs on past the edge.
    if (!clear && std::fabs(x) <= 1.3 * g.halfWidth && std::fabs(y) <= 1.3 * g.halfHeight) {
      double footX, footY;
      project(azimuth, foot, &footX, &footY);
      if (!AppendValue(list, x) || !AppendValue(list, y) || !AppendValue(list, footX) ||
          !AppendValue(list, footY)) {
        return -1;
      }
      previousWritten = true;
    } else {
      if (previousWritten && !AppendValue(list, HELVO_PEN_UP)) return -1;
      previousWritten = false;
    }
    azimuth += azimuthStep;
    if (azimuth > kTwoPi) {
      // Back to azimuth 0 for one last sample, so the line closes on itself.
      azimuth = 0.0;
      last = true;
    }
  }
  return 1;
}

}  // namespace helvo
