// Phase angles and visual magnitudes of the Sun, Moon and planets, with the
// geometric helpers they share with the apparent places: spherical
// coordinates of a series, IAU 1976 precession and the mean obliquity.
#include <cmath>

#include "angles.h"
#include "constants.h"
#include "ephemeris/ephemeris.h"
#include "helvo.h"

namespace helvo {

namespace {

constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr double kArcsecondsToRadians = kPi / 648000.0;

// Saturn's ring plane: node and inclination (arcseconds) referred to the
// equinox of the epoch T0, in thousands of tropical years from 1900.
constexpr double kRingNode = 604684.8;
constexpr double kRingInclination = 101073.0;
constexpr double kRingEpoch = -0.01075;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double* a) { return std::sqrt(Dot(a, a)); }

double PlusFullCircleDegrees(double deg) { return deg < 0.0 ? deg + 360.0 : deg; }

// Saturn's magnitude with the tilt of its rings: the ring plane's node and
// inclination are carried from their fixed epoch to the ecliptic of the date
// by the general precession, and the Earth's and the Sun's Saturnicentric
// longitudes and the Earth's latitude are taken in that plane.
double SaturnMagnitude(double x, double L, const SeriesPositions& geocentric) {
  ChartDate date{};
  JulianDay2Date(x, 0, &date);
  const double year = date.year;

  SeriesPositions p = geocentric;
  double m[3][3];
  PrecessionMatrix(x, m);
  // Only Saturn and the Sun are read below.
  ApplyMatrix(&p, kSeriesSaturn, m);
  ApplyMatrix(&p, kSeriesSun, m);
  double a = 0;
  double d = 0;
  double length = 0;
  ToSpherical(1, kSeriesSaturn, p, &a, &d, &length);

  SeriesPositions helio = p;
  for (int axis = 0; axis < 3; ++axis) {
    helio.v[kSeriesSaturn][axis] = p.v[kSeriesSaturn][axis] - p.v[kSeriesSun][axis];
  }
  SeriesPositions ecliptic = helio;
  EquatorialToEcliptic(MeanObliquity(x), helio, &ecliptic, kSeriesSaturn);
  double l = 0;
  double b = 0;
  ToSpherical(1, kSeriesSaturn, ecliptic, &l, &b, &length);

  const double T =
      (x - 2415020.313) / 365.24219879 * (1.0 + 0.00000000008403 * (year - 1899.5)) / 1000.0;
  const double T0 = kRingEpoch;
  const double t = T - T0;
  const double eta = (471.07 - 6.75 * T0 + 0.57 * T0 * T0) * t + (-3.37 + 0.57 * T0) * t * t +
                     0.05 * t * t * t;
  const double Pi = 626223.0 + 32869.0 * T0 + 56.0 * T0 * T0 + (-8694.0 - 55.0 * T0) * t +
                    3.0 * t * t;
  const double pp = (50256.41 + 222.29 * T0 + 0.26 * T0 * T0) * t + (111.15 + 0.26 * T0) * t * t +
                    0.1 * t * t * t;
  const double eps = (84428.26 - 468.44 * T - 0.6 * T * T + 1.83 * T * T * T) *
                     kArcsecondsToRadians;

  const double X = (kRingNode - Pi - pp / 2.0) * kArcsecondsToRadians;
  const double incArc = kRingInclination - eta * std::cos(X);
  const double inc = incArc * kArcsecondsToRadians;
  const double Om =
      (kRingNode + pp + eta * std::sin(X) * std::cos(inc) / std::sin(inc)) * kArcsecondsToRadians;

  const double N = ArcTan2(std::sin(inc) * std::sin(Om),
                           std::cos(inc) * std::sin(eps) + std::sin(inc) * std::cos(eps) * std::cos(Om));
  const double J = ArcSin(std::sin(inc) * std::sin(Om) / std::sin(N));

  const double D1 = PlusFullCircleDegrees(
      ArcTan2(std::sin(eps) * std::sin(Om),
              std::sin(inc) * std::cos(eps) + std::cos(inc) * std::sin(eps) * std::cos(Om)) *
      kDegreesPerRadian);
  const double Ue = PlusFullCircleDegrees(
      ArcTan2(std::sin(d) * std::sin(J) + std::cos(d) * std::cos(J) * std::sin(a - N),
              std::cos(d) * std::cos(a - N)) *
      kDegreesPerRadian);
  const double Us = PlusFullCircleDegrees(
      ArcTan2(std::sin(b) * std::sin(inc) + std::cos(b) * std::cos(inc) * std::sin(l - Om),
              std::cos(b) * std::cos(l - Om)) *
      kDegreesPerRadian);

  const double S = std::fabs(std::cos(d) * std::sin(J) * std::sin(a - N) - std::sin(d) * std::cos(J));
  double dU = std::fabs(Us + D1 - Ue);
  if (dU > 90.0) dU = std::fabs(360.0 - dU);
  return -8.68 + L + 0.044 * dU - 2.6 * S + 1.25 * S * S;
}

}  // namespace

void ToSpherical(int mode, int series, const SeriesPositions& p, double* longitude,
                 double* latitude, double* length) {
  const double* v = p.v[series];
  *length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  double lon = ArcTan2(v[1], v[0]);
  if (lon < 0.0) lon += 2.0 * kPi;
  double lat = ArcTan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
  if (mode == 2) {
    lon *= kDegreesPerRadian;
    lat *= kDegreesPerRadian;
  }
  *longitude = lon;
  *latitude = lat;
}

// IAU 1976 precession (Lieske et al. 1977, A&A 58, 1).
void PrecessionAngles(double jd, double* zeta, double* z, double* theta) {
  const double t = (jd - 2451545.0) / 36525.0;
  const double toRadians = kPi / 180.0;
  *zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) / 3600.0 * toRadians;
  *z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) / 3600.0 * toRadians;
  *theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) / 3600.0 * toRadians;
}

void PrecessionMatrix(double jd, double m[3][3]) {
  double zeta = 0;
  double z = 0;
  double theta = 0;
  PrecessionAngles(jd, &zeta, &z, &theta);
  const double cz = std::cos(zeta), sz = std::sin(zeta);
  const double cZ = std::cos(z), sZ = std::sin(z);
  const double ct = std::cos(theta), st = std::sin(theta);
  m[0][0] = ct * cz * cZ - sz * sZ;
  m[0][1] = -cz * sZ - sz * cZ * ct;
  m[0][2] = -st * cZ;
  m[1][0] = cz * sZ * ct + sz * cZ;
  m[1][1] = cz * cZ - sz * sZ * ct;
  m[1][2] = -st * sZ;
  m[2][0] = cz * st;
  m[2][1] = -sz * st;
  m[2][2] = ct;
}

void PrecessFromJ2000(double ra, double dec, double jd, double* raOut, double* decOut) {
  double zeta = 0;
  double z = 0;
  double theta = 0;
  PrecessionAngles(jd, &zeta, &z, &theta);
  const double A = std::cos(dec) * std::sin(ra + zeta);
  const double B = std::cos(theta) * std::cos(dec) * std::cos(ra + zeta) - std::sin(theta) * std::sin(dec);
  const double C = std::sin(theta) * std::cos(dec) * std::cos(ra + zeta) + std::cos(theta) * std::sin(dec);
  *raOut = WrapZeroTwoPi(ArcTan2(A, B) + z);
  *decOut = ArcSin(C);
}

// IAU 1976 mean obliquity (Lieske et al. 1977).
double MeanObliquity(double jd) {
  static bool have = false;
  static double lastJd = 0;
  static double lastValue = 0;
  if (have && jd == lastJd) return lastValue;
  const double t = (jd - 2451545.0) / 36525.0;
  lastValue =
      (84381.448 - 46.815 * t - 0.00059 * t * t + 0.001813 * t * t * t) * 0.00000484813681109536;
  lastJd = jd;
  have = true;
  return lastValue;
}

void EquatorialToEcliptic(double e, const SeriesPositions& in, SeriesPositions* out, int series) {
  const double* v = in.v[series];
  const double x = v[0];
  const double y = v[1] * std::cos(e) + v[2] * std::sin(e);
  const double z = v[2] * std::cos(e) - v[1] * std::sin(e);
  out->v[series][0] = x;
  out->v[series][1] = y;
  out->v[series][2] = z;
}

void ApplyMatrix(SeriesPositions* p, int series, const double m[3][3]) {
  const double* v = p->v[series];
  const double x = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
  const double y = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
  const double z = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
  p->v[series][0] = x;
  p->v[series][1] = y;
  p->v[series][2] = z;
}

// Magnitude laws in distance and phase angle of the form used by Meeus,
// Astronomical Algorithms, ch. 41, with this library's own zero points (the
// Mercury and Venus laws in particular are kept as the program always had
// them); Saturn's ring law above.
void PhaseAndMagnitude(double x, int q, const SeriesPositions& geocentric, double* magnitude,
                       double* phase) {
  if (q == kSeriesSun) {
    *phase = 0.0;
    *magnitude = 0.0;
    return;
  }
  const double* v = geocentric.v[q];
  const double* sun = geocentric.v[kSeriesSun];
  const double d[3] = {sun[0] - v[0], sun[1] - v[1], sun[2] - v[2]};
  const double Delta = Length(v);
  const double r = Length(d);
  const double cosi = -Dot(v, d) / (Delta * r);
  // Rounding can carry cos i a hair past 1; the phase angle is then 0 or 180.
  const double sini = std::sqrt(std::fmax(0.0, 1.0 - cosi * cosi));
  // ArcTan2 of (0, -1) is -pi; a body exactly between the Sun and the Earth
  // has the phase angle +180, not -180 (which the magnitude laws would take).
  const double i = std::fabs(ArcTan2(sini, cosi)) * kDegreesPerRadian;
  const double L = 5.0 * std::log10(r * Delta);
  *phase = i;
  switch (q) {
    case kSeriesMercury:
      *magnitude = L - 0.21 + 0.038 * i - 0.000273 * i * i + 0.000002 * i * i * i;
      break;
    case kSeriesVenus:
      *magnitude = L - 4.14 + 0.0009 * i + 0.000239 * i * i - 0.00000065 * i * i * i;
      break;
    case kSeriesMars:
      *magnitude = L - 1.3 + 0.01486 * i;
      break;
    case kSeriesJupiter:
      *magnitude = L - 8.93;
      break;
    case kSeriesSaturn:
      *magnitude = SaturnMagnitude(x, L, geocentric);
      break;
    case kSeriesUranus:
      *magnitude = L - 6.85;
      break;
    case kSeriesNeptune:
      *magnitude = L - 7.05;
      break;
    case kSeriesPluto:
      *magnitude = 15.0;
      break;
    case kSeriesMoon:
      *magnitude = L + 0.21 + 0.0305 * i - 0.000102 * i * i + 0.00000105 * i * i * i;
      break;
    case kSeriesEarth:
      *magnitude = L - 3.92 + 0.013 * i - 0.000019 * i * i + 0.00000048 * i * i * i;
      break;
    default:  // the Earth-Moon barycentre
      *magnitude = 0.0;
      break;
  }
}

}  // namespace helvo
