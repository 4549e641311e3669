#include "placeofdate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ephemeris/ephemeris.h"
#include "state.h"

namespace helvo {
namespace {

// The exact values: the angles of the date are not stored anywhere.
constexpr double kDatePi = 3.14159265358979323846;
constexpr double kDateDegree = kDatePi / 180;
constexpr double kDateArcsecond = kDatePi / 648000;

void Multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  }
}

// The frame turned by `angle` about the x axis (R1) or the z axis (R3): the
// same vector seen from axes turned counter-clockwise.
void AboutX(double angle, double m[3][3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double r[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
  std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void AboutZ(double angle, double m[3][3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double r[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
  std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}

void Unit(double ra, double dec, double v[3]) {
  v[0] = std::cos(dec) * std::cos(ra);
  v[1] = std::cos(dec) * std::sin(ra);
  v[2] = std::sin(dec);
}

void Angles(const double v[3], double* ra, double* dec) {
  const double rho = std::hypot(v[0], v[1]);
  double alpha = rho > 0 ? std::atan2(v[1], v[0]) : 0.0;
  if (alpha < 0) alpha += 2 * kDatePi;
  *ra = alpha;
  *dec = std::atan2(v[2], rho);
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

FrameOfDate::FrameOfDate(double jdUt) {
  const double t = (jdUt - 2451545.0) / 36525.0;

  // Nutation (Meeus eq. 22.2 and the four terms after it).
  const double node = (125.04452 - 1934.136261 * t) * kDateDegree;
  const double sunMean = (280.4665 + 36000.7698 * t) * kDateDegree;
  const double moonMean = (218.3165 + 481267.8813 * t) * kDateDegree;
  const double dPsi = (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sunMean) - 0.23 * std::sin(2 * moonMean) +
                       0.21 * std::sin(2 * node)) * kDateArcsecond;
  const double dEps = (9.20 * std::cos(node) + 0.57 * std::cos(2 * sunMean) + 0.10 * std::cos(2 * moonMean) -
                       0.09 * std::cos(2 * node)) * kDateArcsecond;
  const double meanObliquity = (84381.448 - (46.8150 + (0.00059 - 0.001813 * t) * t) * t) * kDateArcsecond;
  const double eps = meanObliquity + dEps;

  // Precession, then nutation (R1(-eps) R3(-dPsi) R1(eps0), the Explanatory
  // Supplement's form), then the equation of the equinoxes taken off the
  // right ascension.
  double precession[3][3], a[3][3], b[3][3], nutation[3][3], equinoxes[3][3], trueOfDate[3][3];
  PrecessionMatrix(jdUt, precession);
  AboutX(-eps, a);
  AboutZ(-dPsi, b);
  Multiply(a, b, nutation);
  AboutX(meanObliquity, a);
  Multiply(nutation, a, b);
  Multiply(b, precession, trueOfDate);
  AboutZ(dPsi * std::cos(eps), equinoxes);
  Multiply(equinoxes, trueOfDate, rotation_);

  // Annual aberration: the vector whose first-order effect is Meeus eq. 23.3,
  // with the Sun's true longitude (eqs. 25.2 to 25.4) and the terms in the
  // eccentricity of the Earth's orbit and its perihelion.
  const double anomaly = (357.52911 + (35999.05029 - 0.0001537 * t) * t) * kDateDegree;
  const double centre = (1.914602 - (0.004817 + 0.000014 * t) * t) * std::sin(anomaly) +
                        (0.019993 - 0.000101 * t) * std::sin(2 * anomaly) + 0.000289 * std::sin(3 * anomaly);
  const double sun = (280.46646 + (36000.76983 + 0.0003032 * t) * t + centre) * kDateDegree;
  const double e = 0.016708634 - (0.000042037 + 0.0000001267 * t) * t;
  const double perihelion = (102.93735 + (1.71946 + 0.00046 * t) * t) * kDateDegree;
  constexpr double kappa = 20.49552 * kDateArcsecond;
  const double cosEps = std::cos(eps), sinEps = std::sin(eps);
  const double velocity[3] = {
      kappa * (std::sin(sun) - e * std::sin(perihelion)),
      -kappa * (std::cos(sun) - e * std::cos(perihelion)) * cosEps,
      -kappa * (std::cos(sun) - e * std::cos(perihelion)) * sinEps,
  };
  for (int i = 0; i < 3; ++i) aberration_[i] = Dot(equinoxes[i], velocity);
  aberrationSquared_ = Dot(aberration_, aberration_);
}

FrameOfDate FrameOfDate::Identity() { return FrameOfDate(); }

void FrameOfDate::FromJ2000(const double u[3], double v[3]) const {
  double w[3];
  for (int i = 0; i < 3; ++i) w[i] = Dot(rotation_[i], u) + aberration_[i];
  const double n = std::sqrt(Dot(w, w));
  for (int i = 0; i < 3; ++i) v[i] = w[i] / n;
}

// R u + b = lambda v with |R u| = 1: lambda is the positive root of
// lambda^2 - 2 lambda (v.b) + |b|^2 - 1 = 0.
void FrameOfDate::ToJ2000(const double v[3], double u[3]) const {
  const double vb = Dot(v, aberration_) / std::sqrt(Dot(v, v));
  const double lambda = vb + std::sqrt(vb * vb + 1 - aberrationSquared_);
  const double scale = lambda / std::sqrt(Dot(v, v));
  double w[3];
  for (int i = 0; i < 3; ++i) w[i] = scale * v[i] - aberration_[i];
  for (int j = 0; j < 3; ++j) u[j] = rotation_[0][j] * w[0] + rotation_[1][j] * w[1] + rotation_[2][j] * w[2];
}

void FrameOfDate::FromJ2000(double ra2000, double dec2000, double* ra, double* dec) const {
  double u[3], v[3];
  Unit(ra2000, dec2000, u);
  FromJ2000(u, v);
  Angles(v, ra, dec);
}

void FrameOfDate::ToJ2000(double ra, double dec, double* ra2000, double* dec2000) const {
  double u[3], v[3];
  Unit(ra, dec, v);
  ToJ2000(v, u);
  Angles(u, ra2000, dec2000);
}

HorizontalOfDate::HorizontalOfDate(const FrameOfDate& frame, double siderealTime, double latitude)
    : frame_(frame) {
  const double sinL = std::sin(siderealTime), cosL = std::cos(siderealTime);
  const double sinPhi = std::sin(latitude), cosPhi = std::cos(latitude);
  const double north[3] = {-sinPhi * cosL, -sinPhi * sinL, cosPhi};
  const double east[3] = {-sinL, cosL, 0};
  const double up[3] = {cosPhi * cosL, cosPhi * sinL, sinPhi};
  std::copy(north, north + 3, north_);
  std::copy(east, east + 3, east_);
  std::copy(up, up + 3, up_);
}

const HorizontalOfDate& HorizontalOfDate::OfLastChart() {
  const LastChartState& s = ChartState();
  // Built again only when the chart's date, time or site has changed: the
  // fills and the planner ask for it point by point.
  static double epoch = 0, siderealTime = 0, latitude = 0;
  static HorizontalOfDate cached(FrameOfDate::Identity(), 0, 0);
  if (s.epoch != epoch || s.siderealTime != siderealTime || s.site.latitude != latitude) {
    const FrameOfDate frame =
        s.epoch != 0.0 ? FrameOfDate(2451545.0 + (s.epoch - 2000.0) * 365.25) : FrameOfDate::Identity();
    cached = HorizontalOfDate(frame, s.siderealTime, s.site.latitude);
    epoch = s.epoch;
    siderealTime = s.siderealTime;
    latitude = s.site.latitude;
  }
  return cached;
}

void HorizontalOfDate::ToJ2000Vector(double sinAzimuth, double cosAzimuth, double sinAltitude,
                                     double cosAltitude, double u[3]) const {
  const double n = cosAltitude * cosAzimuth, e = cosAltitude * sinAzimuth;
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = n * north_[i] + e * east_[i] + sinAltitude * up_[i];
  frame_.ToJ2000(v, u);
}

void HorizontalOfDate::ToJ2000(double azimuth, double altitude, double* ra2000, double* dec2000) const {
  double u[3];
  ToJ2000Vector(std::sin(azimuth), std::cos(azimuth), std::sin(altitude), std::cos(altitude), u);
  Angles(u, ra2000, dec2000);
}

void HorizontalOfDate::FromJ2000(double ra2000, double dec2000, double* azimuth, double* altitude) const {
  double u[3], v[3];
  Unit(ra2000, dec2000, u);
  frame_.FromJ2000(u, v);
  const double n = Dot(v, north_), e = Dot(v, east_), z = Dot(v, up_);
  const double rho = std::hypot(n, e);
  double az = rho > 0 ? std::atan2(e, n) : 0.0;
  if (az < 0) az += 2 * kDatePi;
  *azimuth = az;
  *altitude = std::atan2(z, rho);
}

}  // namespace helvo

namespace {

// The frame of the last date asked for, built again only for another date:
// the program converts a chart's horizon, meridian and ground probes point
// by point (some 800 points), all at the chart's date.
const helvo::FrameOfDate& ExportsFrameOfDate(double jdUt) {
  static double date = std::numeric_limits<double>::quiet_NaN();
  static helvo::FrameOfDate frame = helvo::FrameOfDate::Identity();
  if (jdUt != date) {
    frame = helvo::FrameOfDate(jdUt);
    date = jdUt;
  }
  return frame;
}

}  // namespace

int16_t J2000ToPlaceOfDate(double ra2000, double dec2000, double jdUt, double* ra, double* dec) {
  ExportsFrameOfDate(jdUt).FromJ2000(ra2000, dec2000, ra, dec);
  return 0;
}

int16_t Equa2000ToHoriz(double ra2000, double dec2000, double jdUt, double siderealTime,
                        const ObservingSite* site, double* azimuth, double* altitude) {
  helvo::HorizontalOfDate(ExportsFrameOfDate(jdUt), siderealTime, site->latitude).FromJ2000(ra2000, dec2000, azimuth, altitude);
  return 0;
}

int16_t Horiz2Equa2000(double azimuth, double altitude, double jdUt, double siderealTime,
                       const ObservingSite* site, double* ra2000, double* dec2000) {
  helvo::HorizontalOfDate(ExportsFrameOfDate(jdUt), siderealTime, site->latitude).ToJ2000(azimuth, altitude, ra2000, dec2000);
  return 0;
}
