// Rising and setting, the Moon's principal phases and Jupiter's Galilean
// satellites, after J. Meeus: Astronomical Algorithms (2nd ed., Willmann-Bell
// 1998) ch. 15 (rising, transit, setting) and ch. 44 (the low-accuracy
// satellite method), and Astronomical Formulae for Calculators for the
// phases counted in lunations from 1900; with the constants this library has
// always used.
#include <cmath>

#include "angles.h"
#include "constants.h"
#include "helvo.h"

namespace helvo {
namespace {

// Standard altitudes of the upper limb at rising and setting, radians:
// the Sun -0 deg 50', the Moon +0 deg 7.5' (mean parallax less refraction
// and semi-diameter), points -0 deg 34'.
constexpr double kSunAltitude = -0.01454;
constexpr double kMoonAltitude = 0.002182;
constexpr double kStarAltitude = -0.00989;
constexpr double kCorrectionTolerance = 0.0002;  // day
// The corrections converge in two or three rounds; a grazing body could let
// them wander, so they stop here and keep the last value.
constexpr int kMaxCorrectionRounds = 50;
// Below this the rise/set correction's divisor is taken as zero (the body on
// the meridian at the estimated time, or a site at a pole).
constexpr double kTinyDivisor = 1e-12;

double InterpolateThree(double y1, double y2, double y3, double n) {
  const double a = y2 - y1;
  const double b = y3 - y2;
  const double c = b - a;
  return y2 + n * (a + b + n * c) / 2.0;
}

double IntoDay(double m) {
  if (m < 0.0) return m + 1.0;
  if (m > 1.0) return m - 1.0;
  return m;
}

}  // namespace
}  // namespace helvo

HELVO_EXPORT int16_t RiseSet(int16_t body, const ObservingSite* site, const ChartDate* date,
                             double ra1, double dec1, double ra2, double dec2, double ra3,
                             double dec3, int16_t* status, double* rise, double* transit,
                             double* set) {
  using namespace helvo;
  int16_t state = 0;
  ra1 = ra2 + WrapMinusPiPi(ra1 - ra2);
  ra3 = ra2 + WrapMinusPiPi(ra3 - ra2);

  ChartDate midnight{};
  midnight.day = date->day;
  midnight.month = date->month;
  midnight.year = date->year;
  double theta0 = SideralTimeG0(&midnight);
  if (theta0 < 0.0) theta0 += kTwoPi;

  const double h0 = body == 0 ? kSunAltitude : body == 9 ? kMoonAltitude : kStarAltitude;
  const double phi = site->latitude;
  const double L = site->longitude;

  const double numerator = std::sin(h0) - std::sin(phi) * std::sin(dec2);
  const double denominator = std::cos(phi) * std::cos(dec2);
  double m0 = (ra2 + L - theta0) / kTwoPi;
  if (m0 < 0.0) m0 += 1.0;
  if (m0 > 1.0) m0 -= 1.0;

  double m1 = 0;
  double m2 = 0;
  // At a pole, or for a body at a pole, the altitude does not change during
  // the day: the sign of the numerator alone says above or below.
  const double cosH0 = denominator != 0.0 ? numerator / denominator : (numerator < 0.0 ? -2.0 : 2.0);
  if (std::fabs(cosH0) <= 1.0) {
    const double H0 = std::acos(cosH0);
    m1 = m0 - H0 / kTwoPi;
    m2 = m0 + H0 / kTwoPi;
  } else if (cosH0 < -1.0) {
    m1 = m0 - 0.5;
    m2 = m0 + 0.5;
    state = 1;
  } else {
    m1 = m2 = m0;
    state = -1;
  }
  if (m1 < 0.0) m1 += 1.0;
  if (m2 > 1.0) m2 -= 1.0;

  auto siderealAt = [theta0](double m) { return theta0 + 360.985647 * kPi * m / 180.0; };

  for (int round = 0; round < kMaxCorrectionRounds; ++round) {
    const double alpha = InterpolateThree(ra1, ra2, ra3, m0);
    const double H = WrapMinusPiPi(siderealAt(m0) - L - alpha);
    const double dm = -H / kTwoPi;
    m0 += dm;
    if (!(std::fabs(dm) > kCorrectionTolerance)) break;
  }

  auto correctRiseOrSet = [&](double m) {
    for (int round = 0; round < kMaxCorrectionRounds; ++round) {
      const double alpha = InterpolateThree(ra1, ra2, ra3, m);
      const double delta = InterpolateThree(dec1, dec2, dec3, m);
      const double H = WrapMinusPiPi(siderealAt(m) - L - alpha);
      const double sinh = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(H);
      const double h = std::asin(std::fmax(-1.0, std::fmin(1.0, sinh)));
      const double divisor = kTwoPi * std::cos(delta) * std::cos(phi) * std::sin(H);
      if (std::fabs(divisor) < kTinyDivisor) break;
      const double dm = (h - h0) * std::cos(h) / divisor;
      m += dm;
      if (!(std::fabs(dm) > kCorrectionTolerance)) break;
    }
    return m;
  };

  if (state == 0) {
    m1 = IntoDay(correctRiseOrSet(m1));
    m2 = IntoDay(correctRiseOrSet(m2));
  }

  *status = state;
  *rise = kTwoPi * m1;
  *transit = kTwoPi * m0;
  *set = kTwoPi * m2;
  return 0;
}

namespace helvo {
namespace {

// The phase nearest a date: fraction 0 new moon, 0.25 first quarter, 0.5 full
// moon, 0.75 last quarter. The Julian day is turned into a date as it is,
// without TT - UT (about a minute today).
void MoonPhase(ChartDate* record, double f) {
  const double Y = record->year + (record->month - 1) / 12.0 + record->day / 365.0;
  const double k = NearestInt((Y - 1900.0) * 12.3685 - f) + f;
  const double T = k / 1236.85;
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double jd = 2415020.75933 + 29.53058868 * k + 0.0001178 * T2 - 0.000000155 * T3 +
                    0.00033 * std::sin(D2R(166.56 + 132.87 * T - 0.009173 * T2));
  const double M = D2R(359.2242 + 29.10535608 * k - 0.0000333 * T2 - 0.00000347 * T3);
  const double Mp = D2R(306.0253 + 385.81691806 * k + 0.0107306 * T2 + 0.00001236 * T3);
  const double F = D2R(21.2964 + 390.67050646 * k - 0.0016528 * T2 - 0.00000239 * T3);

  double correction = 0;
  if (f == 0.0 || f == 0.5) {
    correction = (0.1734 - 0.000393 * T) * std::sin(M) + 0.0021 * std::sin(2 * M) -
                 0.4068 * std::sin(Mp) + 0.0161 * std::sin(2 * Mp) - 0.0004 * std::sin(3 * Mp) +
                 0.0104 * std::sin(2 * F) - 0.0051 * std::sin(M + Mp) -
                 0.0074 * std::sin(M - Mp) + 0.0004 * std::sin(2 * F + M) -
                 0.0004 * std::sin(2 * F - M) - 0.0006 * std::sin(2 * F + Mp) +
                 0.001 * std::sin(2 * F - Mp) + 0.0005 * std::sin(M + 2 * Mp);
  } else {
    correction = (0.1721 - 0.0004 * T) * std::sin(M) + 0.0021 * std::sin(2 * M) -
                 0.628 * std::sin(Mp) + 0.0089 * std::sin(2 * Mp) - 0.0004 * std::sin(3 * Mp) +
                 0.0079 * std::sin(2 * F) - 0.0119 * std::sin(M + Mp) -
                 0.0047 * std::sin(M - Mp) + 0.0003 * std::sin(2 * F + M) -
                 0.0004 * std::sin(2 * F - M) - 0.0006 * std::sin(2 * F + Mp) +
                 0.0021 * std::sin(2 * F - Mp) + 0.0003 * std::sin(M + 2 * Mp) +
                 0.0004 * std::sin(M - 2 * Mp) - 0.0003 * std::sin(2 * M + Mp);
    if (f == 0.25) {
      correction += 0.0028 - 0.0004 * std::cos(M) + 0.0003 * std::cos(Mp);
    } else {
      correction += -0.0028 + 0.0004 * std::cos(M) - 0.0003 * std::cos(Mp);
    }
  }
  JulianDay2Date(jd + correction, 1, record);
  // The rounding leaves a fraction below one half in place: cut it, so the
  // instant is the nearest whole second.
  record->seconds = std::floor(record->seconds);
}

}  // namespace
}  // namespace helvo

HELVO_EXPORT int16_t MoonPhasesMeeus(ChartDate* newMoon, ChartDate* firstQuarter,
                                     ChartDate* fullMoon, ChartDate* lastQuarter) {
  helvo::MoonPhase(newMoon, 0.0);
  helvo::MoonPhase(firstQuarter, 0.25);
  helvo::MoonPhase(fullMoon, 0.5);
  helvo::MoonPhase(lastQuarter, 0.75);
  return 0;
}

namespace helvo {
namespace {

struct JupiterView {
  double t;    // light-time corrected days from J2000
  double B;    // Jupiter's equation of centre, degrees
  double psi;  // phase angle, degrees
  double DE;   // planetocentric declination of the Earth, degrees
};

double SinD(double deg) { return std::sin(D2R(deg)); }
double CosD(double deg) { return std::cos(D2R(deg)); }

JupiterView JupiterGeometry(double jd) {
  const double d = jd - 2451545.0;
  const double V = 172.74 + 0.00111588 * d;
  const double M = 357.529 + 0.9856003 * d;
  const double N = 20.02 + 0.0830853 * d + 0.329 * SinD(V);
  const double J = 66.115 + 0.9025179 * d - 0.329 * SinD(V);
  const double A = 1.915 * SinD(M) + 0.02 * SinD(2 * M);
  const double B = 5.555 * SinD(N) - 0.168 * SinD(2 * N);
  const double K = J + A - B;
  const double R = 1.00014 - 0.01671 * CosD(M) - 0.00014 * CosD(2 * M);
  const double r = 5.20872 - 0.25208 * CosD(N) - 0.00611 * CosD(2 * N);
  const double Delta = std::sqrt(R * R + r * r - 2 * R * r * CosD(K));
  const double psi = R2D(std::asin(R * SinD(K) / Delta));
  const double t = d - Delta / 173.0;
  const double lambda = 34.35 + 0.083091 * d + 0.329 * SinD(V);
  const double DS = 3.12 * SinD(lambda + 42.8);
  const double DE = DS - 2.22 * SinD(psi) * CosD(lambda + 22.0) -
                    1.3 * (r - Delta) / Delta * SinD(lambda - 100.5);
  return {t, B, psi, DE};
}

}  // namespace
}  // namespace helvo

HELVO_EXPORT int16_t JupiterSatPosMeeus(const ChartDate* date, double x[4], double y[4]) {
  using namespace helvo;
  const JupiterView view = JupiterGeometry(Date2JulianDay(date));
  const double t = view.t;
  const double shift = view.psi - view.B;
  double u1 = 163.8067 + 203.4058643 * t + shift;
  double u2 = 358.4108 + 101.2916334 * t + shift;
  double u3 = 5.7129 + 50.2345179 * t + shift;
  double u4 = 224.8151 + 21.4879801 * t + shift;
  const double G = 331.18 + 50.310488 * t;
  const double H = 87.4 + 21.569231 * t;

  const double u1u2 = u1 - u2;
  const double u2u3 = u2 - u3;
  u1 += 0.473 * SinD(2 * u1u2);
  u2 += 1.065 * SinD(2 * u2u3);
  u3 += 0.165 * SinD(G);
  u4 += 0.841 * SinD(H);

  const double r[4] = {5.9073 - 0.0244 * CosD(2 * (u1 - u2)), 9.3991 - 0.0882 * CosD(2 * (u2 - u3)),
                       14.9924 - 0.0216 * CosD(G), 26.3699 - 0.1935 * CosD(H)};
  const double u[4] = {u1, u2, u3, u4};
  for (int i = 0; i < 4; ++i) {
    x[i] = r[i] * SinD(u[i]);
    y[i] = -r[i] * CosD(u[i]) * SinD(view.DE);
  }
  return 1;
}
