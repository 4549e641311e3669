#include "settings/PlaceOfDate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "helvo.h"

namespace PlaceOfDate {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kArcsecond = kPi / 648000;
// Keeps 1 / cos(dec) and tan(dec) finite at a pole, where the right
// ascension has no meaning.
constexpr double kSmallestCosine = 1e-9;

double Wrap(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0 ? angle + kTwoPi : angle;
}

double JulianCenturies(double jd) { return (jd - 2451545.0) / 36525.0; }

// IAU 1976 precession angles zeta, z and theta from J2000 to jd (Lieske et
// al. 1977; Meeus eq. 21.3).
struct PrecessionAngles {
  double zeta, z, theta;
};
PrecessionAngles AnglesAt(double jdUt) {
  const double t = JulianCenturies(jdUt);
  return {(2306.2181 + (0.30188 + 0.017998 * t) * t) * t * kArcsecond,
          (2306.2181 + (1.09468 + 0.018203 * t) * t) * t * kArcsecond,
          (2004.3109 - (0.42665 + 0.041833 * t) * t) * t * kArcsecond};
}

// Meeus eq. 21.4 with the angles given.
void Rotate(double ra, double dec, double zeta, double z, double theta, double& raOut, double& decOut) {
  const double a = std::cos(dec) * std::sin(ra + zeta);
  const double b = std::cos(theta) * std::cos(dec) * std::cos(ra + zeta) - std::sin(theta) * std::sin(dec);
  const double c = std::sin(theta) * std::cos(dec) * std::cos(ra + zeta) + std::cos(theta) * std::sin(dec);
  raOut = Wrap(std::atan2(a, b) + z);
  decOut = std::asin(std::clamp(c, -1.0, 1.0));
}

}  // namespace

void MeanOfDate(double ra2000, double dec2000, double jdUt, double& ra, double& dec) {
  const PrecessionAngles p = AnglesAt(jdUt);
  Rotate(ra2000, dec2000, p.zeta, p.z, p.theta, ra, dec);
}

void J2000OfMean(double ra, double dec, double jdUt, double& ra2000, double& dec2000) {
  const PrecessionAngles p = AnglesAt(jdUt);
  Rotate(ra, dec, -p.z, -p.zeta, -p.theta, ra2000, dec2000);
}

void ForMeanSiderealTime(double ra2000, double dec2000, double jdUt, double& ra, double& dec) {
  double alpha = 0, delta = 0;
  MeanOfDate(ra2000, dec2000, jdUt, alpha, delta);
  const double t = JulianCenturies(jdUt);

  // Nutation (Meeus eq. 22.2 and the four terms after it), arc seconds.
  const double node = (125.04452 - 1934.136261 * t) * kDegree;
  const double sunMean = (280.4665 + 36000.7698 * t) * kDegree;
  const double moonMean = (218.3165 + 481267.8813 * t) * kDegree;
  const double dPsi = (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sunMean) - 0.23 * std::sin(2 * moonMean) +
                       0.21 * std::sin(2 * node)) * kArcsecond;
  const double dEps = (9.20 * std::cos(node) + 0.57 * std::cos(2 * sunMean) + 0.10 * std::cos(2 * moonMean) -
                       0.09 * std::cos(2 * node)) * kArcsecond;
  const double meanObliquity = (84381.448 - (46.8150 + (0.00059 - 0.001813 * t) * t) * t) * kArcsecond;
  const double eps = meanObliquity + dEps;

  // The Sun's true longitude (Meeus eqs. 25.2 to 25.4), the Earth's orbit's
  // eccentricity and perihelion, for the annual aberration.
  const double anomaly = (357.52911 + (35999.05029 - 0.0001537 * t) * t) * kDegree;
  const double centre = (1.914602 - (0.004817 + 0.000014 * t) * t) * std::sin(anomaly) +
                        (0.019993 - 0.000101 * t) * std::sin(2 * anomaly) + 0.000289 * std::sin(3 * anomaly);
  const double sun = (280.46646 + (36000.76983 + 0.0003032 * t) * t + centre) * kDegree;
  const double e = 0.016708634 - (0.000042037 + 0.0000001267 * t) * t;
  const double perihelion = (102.93735 + (1.71946 + 0.00046 * t) * t) * kDegree;
  constexpr double kappa = 20.49552 * kArcsecond;

  const double cosDec = std::max(std::cos(delta), kSmallestCosine);
  const double sinDec = std::sin(delta), tanDec = sinDec / cosDec;
  const double sinRa = std::sin(alpha), cosRa = std::cos(alpha);
  const double cosEps = std::cos(eps), sinEps = std::sin(eps), tanEps = sinEps / cosEps;

  // Meeus eq. 23.1.
  const double nutRa = (cosEps + sinEps * sinRa * tanDec) * dPsi - cosRa * tanDec * dEps;
  const double nutDec = sinEps * cosRa * dPsi + sinRa * dEps;
  // Meeus eq. 23.3.
  const double aberRa = (-kappa * (cosRa * std::cos(sun) * cosEps + sinRa * std::sin(sun)) +
                         e * kappa * (cosRa * std::cos(perihelion) * cosEps + sinRa * std::sin(perihelion))) /
                        cosDec;
  const double aberDec =
      -kappa * (std::cos(sun) * cosEps * (tanEps * cosDec - sinRa * sinDec) + cosRa * sinDec * std::sin(sun)) +
      e * kappa *
          (std::cos(perihelion) * cosEps * (tanEps * cosDec - sinRa * sinDec) + cosRa * sinDec * std::sin(perihelion));

  const double equationOfEquinoxes = dPsi * std::cos(eps);
  ra = Wrap(alpha + nutRa + aberRa - equationOfEquinoxes);
  dec = std::clamp(delta + nutDec + aberDec, -kPi / 2, kPi / 2);
}

Horizontal HorizontalOfJ2000(double ra2000, double dec2000, double jdUt, double siderealTime,
                             const ObservingSite& site) {
  double ra = 0, dec = 0;
  ForMeanSiderealTime(ra2000, dec2000, jdUt, ra, dec);
  Horizontal h;
  Equa2Horiz(ra, dec, siderealTime, &site, &h.azimuth, &h.altitude);
  h.hourAngle = std::remainder(siderealTime - ra, kTwoPi);
  if (h.hourAngle <= -kPi) h.hourAngle += kTwoPi;
  return h;
}

}  // namespace PlaceOfDate
