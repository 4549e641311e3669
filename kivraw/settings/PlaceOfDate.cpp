/*
 * Converts J2000 places to places of the date and to horizontal coordinates, and back. Precession
 * is worked out here: one helper gives three angles for an instant and another applies them,
 * forwards or backwards. Everything with nutation, aberration or the horizon goes to the library,
 * and the chart pair reads date, sidereal time and site from SiteDate at each call.
 */
#include "settings/PlaceOfDate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "helvo.h"
#include "settings/SiteDate.h"

namespace PlaceOfDate {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kArcsecond = kPi / 648000;

// fmod keeps the sign of its argument, so a negative remainder gets one turn added: -0.5 becomes
// about 5.783.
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
  // The polynomials give arcseconds and vanish at t = 0; at t = 0.26 zeta is about 599.6
  // arcseconds.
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
  // Rounding can carry c just past 1 near a pole, where asin would return NaN.
  decOut = std::asin(std::clamp(c, -1.0, 1.0));
}

}  // namespace

void MeanOfDate(double ra2000, double dec2000, double jdUt, double& ra, double& dec) {
  const PrecessionAngles p = AnglesAt(jdUt);
  Rotate(ra2000, dec2000, p.zeta, p.z, p.theta, ra, dec);
}

void J2000OfMean(double ra, double dec, double jdUt, double& ra2000, double& dec2000) {
  const PrecessionAngles p = AnglesAt(jdUt);
  // Undoing the turns takes them in reverse order with opposite signs, so -z goes in first and
  // -zeta is added last.
  Rotate(ra, dec, -p.z, -p.zeta, -p.theta, ra2000, dec2000);
}

void ForMeanSiderealTime(double ra2000, double dec2000, double jdUt, double& ra, double& dec) {
  J2000ToPlaceOfDate(ra2000, dec2000, jdUt, &ra, &dec);
}

Horizontal HorizontalOfJ2000(double ra2000, double dec2000, double jdUt, double siderealTime,
                             const ObservingSite& site) {
  double ra = 0, dec = 0;
  ForMeanSiderealTime(ra2000, dec2000, jdUt, ra, dec);
  Horizontal h;
  Equa2Horiz(ra, dec, siderealTime, &site, &h.azimuth, &h.altitude);
  // Takes the short way round: sidereal time 0.1 and ra 6.2 give about 0.183, not -6.1. The result
  // may be exactly -pi, which the next line moves to pi.
  h.hourAngle = std::remainder(siderealTime - ra, kTwoPi);
  if (h.hourAngle <= -kPi) h.hourAngle += kTwoPi;
  return h;
}

void ChartHorizontalOfJ2000(double ra2000, double dec2000, double& azimuth, double& altitude) {
  Equa2000ToHoriz(ra2000, dec2000, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(),
                  &SiteDate::Site(), &azimuth, &altitude);
}

void J2000OfChartHorizontal(double azimuth, double altitude, double& ra2000, double& dec2000) {
  Horiz2Equa2000(azimuth, altitude, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(),
                 &SiteDate::Site(), &ra2000, &dec2000);
}

}  // namespace PlaceOfDate
