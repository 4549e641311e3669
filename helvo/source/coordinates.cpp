// Coordinate transforms, the chart projection and its inverse, sky zones,
// angular distance and the propagation of a star's space motion.
#include "coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "angles.h"
#include "constants.h"
#include "helvo.h"
#include "state.h"

namespace helvo {
namespace {

// Arguments of asin/acos may stray past +-1 by rounding (a point at the
// zenith or the antipode); outside the range they would give NaN.
double ClampUnit(double value) { return std::clamp(value, -1.0, 1.0); }

}  // namespace

// The centre frame treats the chart centre as the zenith of a horizon whose
// meridian runs through the celestial pole: the same spherical triangle as
// Equa2Horiz with the centre's RA as the sidereal time and its Dec as the
// latitude (Meeus, Astronomical Algorithms, eq. 13.5 and 13.6).
CentreFrame EquatorialToCentreFrame(double ra, double dec, double centreRa, double centreDec) {
  const double h = centreRa - ra;
  const double sinC = std::sin(centreDec);
  const double cosC = std::cos(centreDec);
  CentreFrame frame{};
  frame.positionAngle = std::atan2(std::sin(h), std::cos(h) * sinC - std::tan(dec) * cosC);
  const double s = sinC * std::sin(dec) + cosC * std::cos(dec) * std::cos(h);
  frame.altitude = s >= 1 ? kHalfPi : std::asin(ClampUnit(s));
  return frame;
}

// Azimuthal equidistant: the radius is the distance from the centre over
// pi/2, scaled so that half the field lies at radius 1.
void CentreFrameToPlane(const CentreFrame& frame, double field, double rotation, int16_t mirror,
                        double* x, double* y) {
  const double r = 1 - 2 * frame.altitude / kPi;
  const double theta = frame.positionAngle - kHalfPi + rotation;
  double px = std::cos(theta) * r * kPi / field;
  double py = std::sin(theta) * r * kPi / field;
  if ((mirror & 1) != 0) px = -px;
  if ((mirror & 2) != 0) py = -py;
  *x = px;
  *y = py;
}

CentreFrame PlaneToCentreFrame(double x, double y, double field, double rotation,
                               int16_t mirror) {
  double u = x * field / kPi;
  double v = y * field / kPi;
  if ((mirror & 1) != 0) u = -u;
  if ((mirror & 2) != 0) v = -v;
  CentreFrame frame{};
  frame.altitude = (1 - std::sqrt(u * u + v * v)) * kHalfPi;
  frame.positionAngle = NormalizeZeroTwoPI(std::atan2(v, u) + kHalfPi - rotation);
  return frame;
}

// The position angle is counted from the south, as Equa2XY counts it. The
// rotation back to the equator is done on the unit vector, with atan2 for
// both angles, so that it stays exact at a pole centre and near the
// celestial poles, where arcsine and arccosine lose their precision.
void CentreFrameToEquatorial(const CentreFrame& frame, double centreRa, double centreDec,
                             double* ra, double* dec) {
  const double sinC = std::sin(centreDec);
  const double cosC = std::cos(centreDec);
  const double sinA = std::sin(frame.positionAngle);
  const double cosA = std::cos(frame.positionAngle);
  const double sinH = std::sin(frame.altitude);
  const double cosH = std::cos(frame.altitude);
  const double east = cosH * sinA;                  // cos Dec * sin HA
  const double south = cosH * cosA * sinC + sinH * cosC;  // cos Dec * cos HA
  const double up = sinC * sinH - cosC * cosH * cosA;     // sin Dec
  const double hourAngle = std::atan2(east, south);
  *dec = std::atan2(up, std::hypot(east, south));
  *ra = NormalizeZeroTwoPI(centreRa - hourAngle);
}

void PlaneToEquatorial(double x, double y, double rotation, int16_t mirror, double* ra,
                       double* dec) {
  const ChartGeometry& g = ChartState().geometry;
  CentreFrameToEquatorial(PlaneToCentreFrame(x, y, g.field, rotation, mirror), g.centreRa,
                          g.centreDec, ra, dec);
}

int16_t ZoneOfPosition(double ra, double dec, int32_t* hour, int32_t* band) {
  const double h = std::floor(ra * 12 / kPi);
  if (!(h >= 0 && h <= 23)) return Fail(69);
  const double d = R2D(dec);
  if (!(d >= -90 && d <= 90)) return Fail(70);
  *hour = static_cast<int32_t>(h);
  *band = d == 90 ? 0 : static_cast<int32_t>(8 - std::floor(d / 10));
  return 0;
}

// The lattice has the same number of points for every field, so a wide
// chart is sampled more coarsely than a narrow one.
int16_t BuildZoneMask() {
  LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  for (auto& hourRow : state.zoneMask) std::fill(std::begin(hourRow), std::end(hourRow), 0);
  constexpr double kStep = 0.05;
  constexpr double kSlack = 0.0000001;
  for (int row = 0;; ++row) {
    const double y = g.halfHeight - row * kStep;
    if (!(y >= -g.halfHeight - kSlack)) break;
    for (int column = 0;; ++column) {
      const double x = -g.halfWidth + column * kStep;
      if (!(x <= g.halfWidth + kSlack)) break;
      double ra = 0;
      double dec = 0;
      PlaneToEquatorial(x, y, g.rotation, g.mirror, &ra, &dec);
      int32_t hour = 0;
      int32_t band = 0;
      if (ZoneOfPosition(ra, dec, &hour, &band) != 0) return -1;
      state.zoneMask[hour][band] = 1;
    }
  }
  return 0;
}

double DotProduct3(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// ESA 1997, The Hipparcos and Tycho Catalogues, vol. 1, sec. 1.5.5
// (rigorous propagation of position and space motion).
void PropagateStarMotion(double catalogueEpoch, const StarMotion& in, double targetEpoch,
                         StarMotion* out) {
  constexpr double kMas = 4.84813681109536e-9;  // one milliarcsecond in radians
  constexpr double kExactTwoPi = 6.283185307179586;
  const double t = targetEpoch - catalogueEpoch;
  const double parallax0 = in.parallax * kMas;
  const double muA = in.pmRa * kMas;
  const double muD = in.pmDec * kMas;
  const double zeta0 = in.radialPm * kMas;

  const double sa = std::sin(in.ra);
  const double ca = std::cos(in.ra);
  const double sd = std::sin(in.dec);
  const double cd = std::cos(in.dec);
  const double p0[3] = {-sa, ca, 0};
  const double q0[3] = {-sd * ca, -sd * sa, cd};
  const double r0[3] = {cd * ca, cd * sa, sd};
  double pm0[3];
  for (int i = 0; i < 3; ++i) pm0[i] = p0[i] * muA + q0[i] * muD;
  const double mu2 = muA * muA + muD * muD;

  const double f = 1 / std::sqrt(1 + 2 * zeta0 * t + (mu2 + zeta0 * zeta0) * t * t);
  double r[3];
  double pm[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = (r0[i] * (1 + zeta0 * t) + pm0[i] * t) * f;
    pm[i] = (pm0[i] * (1 + zeta0 * t) - r0[i] * mu2 * t) * f * f * f;
  }
  const double parallax = parallax0 * f;
  const double zeta = (zeta0 + (mu2 + zeta0 * zeta0) * t) * f * f;

  const double rho = std::sqrt(r[0] * r[0] + r[1] * r[1]);
  double p[3] = {0, 1, 0};  // at a pole any direction in the equator will do
  if (rho >= 0.000000001) {
    p[0] = -r[1] / rho;
    p[1] = r[0] / rho;
  }
  const double q[3] = {r[1] * p[2] - r[2] * p[1], r[2] * p[0] - r[0] * p[2],
                       r[0] * p[1] - r[1] * p[0]};
  double alpha = std::atan2(r[1], r[0]);
  if (alpha < 0) alpha += kExactTwoPi;
  out->ra = alpha;
  out->dec = std::atan2(r[2], rho);
  out->parallax = parallax / kMas;
  out->pmRa = DotProduct3(p, pm) / kMas;
  out->pmDec = DotProduct3(q, pm) / kMas;
  out->radialPm = zeta / kMas;
}

}  // namespace helvo

void Equa2XY(double ra, double dec, double centreRa, double centreDec, double field,
             double rotation, int16_t mirror, double* x, double* y) {
  helvo::CentreFrameToPlane(helvo::EquatorialToCentreFrame(ra, dec, centreRa, centreDec), field,
                            rotation, mirror, x, y);
}

int16_t Equa2Horiz(double ra, double dec, double siderealTime, const ObservingSite* site,
                   double* azimuth, double* altitude) {
  using helvo::kPi;
  using helvo::kTwoPi;
  const double phi = site->latitude;
  const double h = siderealTime - ra;
  // A pole has no direction: it gets azimuth 0.
  double az = -kPi;
  if (std::fabs(dec) < helvo::kHalfPi) {
    az = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(dec) * std::cos(phi));
  }
  az += kPi;  // from the south to the north
  if (az < 0) {
    az += kTwoPi;
  } else if (az >= kTwoPi) {
    az -= kTwoPi;
  }
  *azimuth = az;
  *altitude = std::asin(helvo::ClampUnit(std::sin(phi) * std::sin(dec) +
                                         std::cos(phi) * std::cos(dec) * std::cos(h)));
  return 0;
}

int16_t Horiz2Hora(double azimuth, double altitude, const ObservingSite* site, double* hourAngle,
                   double* dec) {
  using helvo::kPi;
  using helvo::kTwoPi;
  const double phi = site->latitude;
  const double cosPhi = std::cos(phi);
  double h = 0;
  double d = 0;
  if (cosPhi > 0.0000001) {
    d = std::asin(helvo::ClampUnit(std::sin(phi) * std::sin(altitude) +
                                   cosPhi * std::cos(altitude) * std::cos(azimuth)));
    const double c = (std::sin(altitude) - std::sin(phi) * std::sin(d)) / (cosPhi * std::cos(d));
    if (c > 1) {
      h = 0;
    } else if (c < -1) {
      h = kPi;
    } else {
      h = std::acos(c);
    }
    if (std::sin(azimuth) > 0) h = 2 * kPi - h;
    while (h < 0) h += kTwoPi;
    while (h > kTwoPi) h -= kTwoPi;
  } else {
    h = azimuth - kPi;
    while (h < 0) h += kTwoPi;
    d = phi > 0 ? altitude : -altitude;
  }
  *hourAngle = h;
  *dec = d;
  return 0;
}

int16_t Horiz2Equa(double azimuth, double altitude, double siderealTime, const ObservingSite* site,
                   double* ra, double* dec) {
  double h = 0;
  Horiz2Hora(azimuth, altitude, site, &h, dec);
  double value = siderealTime - h;
  if (value < 0) {
    value += helvo::kTwoPi;
  } else if (value >= helvo::kTwoPi) {
    value -= helvo::kTwoPi;
  }
  *ra = value;
  return 0;
}

double AngularDistance(double ra1, double dec1, double ra2, double dec2) {
  if (std::fabs(ra1 - ra2) < 0.0000001 && std::fabs(dec1 - dec2) < 0.0000001) return 0;
  double d = std::acos(helvo::ClampUnit(std::sin(dec1) * std::sin(dec2) +
                                        std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2)));
  // Below about 10 arcminutes the arccosine loses precision: flat formula.
  if (d <= 0.002967) {
    double dRa = std::fabs(ra2 - ra1);
    if (dRa > helvo::kPi) dRa = helvo::kTwoPi - dRa;
    const double a = dRa * std::cos(dec1);
    const double b = dec2 - dec1;
    d = std::sqrt(a * a + b * b);
  }
  return d;
}
