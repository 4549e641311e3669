// The horizon of the site at the chart's date and sidereal time, with a
// short tick below it at every sample.
#include <cmath>

#include "constants.h"
#include "coordinates.h"
#include "fills.h"
#include "helvo.h"
#include "placeofdate.h"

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
  const HorizonStep step = StepForField(g.field);
  const double azimuthStep = D2R(step.azimuthStepDegrees);
  const double tickDepth = g.field / step.tickDivisor;

  const ChartProjection& projection = ChartProjection::OfLastChart();
  // The horizon of the date: each direction through the place of the date
  // back to the J2000 chart. The altitudes' sines and cosines serve the
  // whole line, the azimuth's both points of a sample.
  const HorizontalOfDate& horizontal = HorizontalOfDate::OfLastChart();
  struct Altitude {
    double sine, cosine;
  };
  const Altitude line{std::sin(0.0), std::cos(0.0)};
  const Altitude foot{std::sin(-tickDepth), std::cos(-tickDepth)};
  double sinAz = 0, cosAz = 1;
  auto project = [&](const Altitude& altitude, double* x, double* y) {
    double u[3];
    horizontal.ToJ2000Vector(sinAz, cosAz, altitude.sine, altitude.cosine, u);
    projection.ForwardVector(u[0], u[1], u[2], x, y);
  };

  // Aberration bends the sky by up to 21" between the frame of the date and
  // the chart's, so a distance measured in one may differ that much in the
  // other.
  constexpr double kFrameSlack = 2e-4;
  // A chart whose enlarged frame cannot reach the horizon: every sample lies
  // outside, so the list gets the single pen-up of the first sample. A point
  // at plane radius r lies r F / 2 from the centre, and no horizon point is
  // nearer the centre than the centre's own altitude.
  const double reach = 1.3 * std::hypot(g.halfWidth, g.halfHeight) * g.field / 2;
  double azimuth0 = 0, altitude0 = 0;
  horizontal.FromJ2000(g.centreRa, g.centreDec, &azimuth0, &altitude0);
  if (reach < kHalfPi && std::fabs(altitude0) > reach + kFrameSlack) {
    return AppendValue(list, HELVO_PEN_UP) ? 1 : -1;
  }

  // A horizon point farther from the centre than the enlarged frame's corner
  // is outside it without its projection. Its distance comes straight from
  // the azimuth: cos rho = cos h0 cos(Az - Az0) for the centre at (Az0, h0).
  // The margin is far wider than the error of the projected point; points
  // near the circle are projected.
  const double clearMargin = 1e-4 + kFrameSlack;
  const bool screen = reach + clearMargin < 3.0;
  const double cosClear = std::cos(reach + clearMargin);
  const double p = std::cos(altitude0) * std::cos(azimuth0);
  const double q = std::cos(altitude0) * std::sin(azimuth0);

  bool previousWritten = true;  // the first sample outside writes a pen-up
  double azimuth = 0.0;
  for (bool last = false; !last;) {
    sinAz = std::sin(azimuth);
    cosAz = std::cos(azimuth);
    double x = 0, y = 0;
    const bool clear = screen && p * cosAz + q * sinAz < cosClear;
    if (!clear) project(line, &x, &y);
    // The chart enlarged by 30 % on each side, so the line runs on past the edge.
    if (!clear && std::fabs(x) <= 1.3 * g.halfWidth && std::fabs(y) <= 1.3 * g.halfHeight) {
      double footX, footY;
      project(foot, &footX, &footY);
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
