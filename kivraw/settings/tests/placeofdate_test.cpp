#include <gtest/gtest.h>

#include <cmath>

#include "helvo.h"
#include "settings/PlaceOfDate.h"

namespace {

constexpr double kArcsecond = 3.141592653589793 / 648000;

// The default site: 48°50'24"N 2°23'E (longitude positive west), 24 m.
ObservingSite DefaultSite() {
  ObservingSite site{};
  site.latitude = Dms2R(0, 48, 50, 24);
  site.longitude = Dms2R(-1, 2, 23, 0);
  site.altitude = 24;
  return site;
}

double Wrapped(double a) { return std::remainder(a, 2 * 3.141592653589793); }

struct StarCase {
  const char* name;
  int16_t raH, raM;
  double raS;
  int16_t decMinus, decD, decM;
  double decS;
  ChartDate ut;
  // Expected, as degrees-minutes-seconds and hours-minutes-seconds.
  double alt, az, hourAngle;     // degrees, degrees, hours
  double meanRa, meanDec;        // hours, degrees: the mean place of the date
};

// Degrees (or hours) of a positive sexagesimal value; the rows negate.
constexpr double Deg(int d, int m, double s) { return d + m / 60.0 + s / 3600; }

// J2000 places: Hipparcos (ESA 1997) positions at J2000 without proper
// motion. Expected values: python3-ephem 4.1.4 (Debian's libastro) for the
// default site, pressure 0 (no refraction), FixedBody of epoch J2000: alt,
// az and ha of the observer's date; the mean place of the date is ephem's
// astrometric place with the observer's epoch set to the date.
const StarCase kStars[] = {
    {"Pollux 2026-12-15 21:00 UT", 7, 45, 18.946, 0, 28, 1, 34.32, {15, 12, 2026, 21, 0, 0, 0.0},
     Deg(30, 19, 54.7), Deg(81, 1, 24.9), -Deg(4, 59, 21.65), Deg(7, 46, 58.97), Deg(27, 57, 32.9)},
    {"Sirius, south-east", 6, 45, 8.917, -1, 16, 42, 58.02, {1, 2, 2026, 20, 0, 0, 0.0},
     Deg(20, 6, 38.6), Deg(152, 15, 16.2), -Deg(1, 48, 39.04), Deg(6, 46, 18.87), -Deg(16, 44, 41.7)},
    {"Vega high up, 2030", 18, 36, 56.336, 0, 38, 47, 1.28, {1, 7, 2030, 22, 30, 0, 0.0},
     Deg(72, 45, 2.2), Deg(118, 12, 12.1), -Deg(1, 18, 22.92), Deg(18, 37, 57.80), Deg(38, 48, 40.7)},
    {"Polaris near the pole", 2, 31, 49.09, 0, 89, 15, 50.8, {15, 12, 2026, 21, 0, 0, 0.0},
     Deg(49, 27, 23.2), Deg(0, 5, 15.6), -Deg(0, 21, 7.49), Deg(3, 7, 18.79), Deg(89, 22, 30.9)},
    {"Canopus below the horizon", 6, 23, 57.110, -1, 52, 41, 44.38, {15, 12, 2026, 3, 0, 0, 0.0},
     -Deg(15, 48, 31.2), Deg(201, 11, 15.2), Deg(2, 20, 6.66), Deg(6, 24, 32.98), -Deg(52, 42, 41.4)},
    {"Alpheratz before J2000", 0, 8, 23.26, 0, 29, 5, 25.6, {10, 10, 1990, 23, 15, 0, 0.0},
     Deg(69, 10, 27.6), Deg(201, 9, 41.1), Deg(0, 33, 46.02), Deg(0, 7, 54.65), Deg(29, 2, 20.8)},
};

TEST(PlaceOfDate, HorizontalCoordinatesAgreeWithAnAlmanac) {
  const ObservingSite site = DefaultSite();
  for (const StarCase& c : kStars) {
    const double ra = Hms2R(c.raH, c.raM, c.raS);
    const double dec = Dms2R(c.decMinus, c.decD, c.decM, c.decS);
    ChartDate ut = c.ut;
    const double jd = Date2JulianDay(&ut);
    const PlaceOfDate::Horizontal h =
        PlaceOfDate::HorizontalOfJ2000(ra, dec, jd, SideralTime(&ut, &site), site);
    const double alt = c.alt * 3600 * kArcsecond, az = c.az * 3600 * kArcsecond;
    EXPECT_NEAR(h.altitude, alt, 5 * kArcsecond) << c.name;
    // Azimuth as an arc on the sky, so that a star by the zenith is not held
    // to an impossible angle.
    EXPECT_NEAR(Wrapped(h.azimuth - az) * std::cos(alt), 0, 5 * kArcsecond) << c.name;
    // The hour angle as an arc on the sky too: by the pole a second of time
    // is a fraction of an arc second.
    EXPECT_NEAR(Wrapped(h.hourAngle - c.hourAngle * 15 * 3600 * kArcsecond) / (15 * kArcsecond) * std::cos(dec), 0,
                0.3)
        << c.name << " (seconds of time at the equator)";
  }
}

TEST(PlaceOfDate, MeanPlaceOfTheDateAgreesWithAnAlmanac) {
  for (const StarCase& c : kStars) {
    const double ra = Hms2R(c.raH, c.raM, c.raS);
    const double dec = Dms2R(c.decMinus, c.decD, c.decM, c.decS);
    ChartDate ut = c.ut;
    double raDate = 0, decDate = 0;
    PlaceOfDate::MeanOfDate(ra, dec, Date2JulianDay(&ut), raDate, decDate);
    const double expectedDec = c.meanDec * 3600 * kArcsecond;
    EXPECT_NEAR(Wrapped(raDate - c.meanRa * 15 * 3600 * kArcsecond) * std::cos(expectedDec), 0, 1 * kArcsecond)
        << c.name;
    EXPECT_NEAR(decDate, expectedDec, 1 * kArcsecond) << c.name;
  }
}

TEST(PlaceOfDate, J2000ItselfIsUnchanged) {
  double ra = 0, dec = 0;
  PlaceOfDate::MeanOfDate(1.2, 0.4, 2451545.0, ra, dec);
  EXPECT_NEAR(ra, 1.2, 1e-12);
  EXPECT_NEAR(dec, 0.4, 1e-12);
}

// There and back over the sky, a century from J2000 either way.
TEST(PlaceOfDate, BackToJ2000) {
  const double places[][2] = {{0.0, 0.0}, {1.2, 0.4}, {3.1, -1.2}, {6.2, 1.5}, {4.0, -0.01}};
  for (double jd : {2415020.0, 2461390.375, 2488070.0}) {
    for (const auto& p : places) {
      double ra = 0, dec = 0, ra2000 = 0, dec2000 = 0;
      PlaceOfDate::MeanOfDate(p[0], p[1], jd, ra, dec);
      PlaceOfDate::J2000OfMean(ra, dec, jd, ra2000, dec2000);
      EXPECT_NEAR(Wrapped(ra2000 - p[0]) * std::cos(p[1]), 0, 1e-3 * kArcsecond) << jd << " " << p[0];
      EXPECT_NEAR(dec2000, p[1], 1e-3 * kArcsecond) << jd << " " << p[0];
    }
  }
}

}  // namespace
