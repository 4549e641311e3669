// Apparent places through the export, on the generated ephemeris files of
// data/, against places computed straight from DE405; TT - UT; the geometry
// of the phases and magnitudes; the Earth's position for asteroids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "constants.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris_test_data.h"
#include "helvo.h"

namespace {

using namespace helvo;

constexpr double kArcsec = 3.141592653589793 / 648000.0;
constexpr double kBdLFirst = 2446768.5;
constexpr double kBdLLast = 2455216.5;

using ephemeris_test::DataFile;

// Angle between two directions given by right ascension and declination.
double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double x = std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2) + std::sin(dec1) * std::sin(dec2);
  const double y = std::hypot(std::cos(dec2) * std::sin(ra1 - ra2),
                              std::cos(dec1) * std::sin(dec2) - std::sin(dec1) * std::cos(dec2) * std::cos(ra1 - ra2));
  return std::atan2(y, x);
}

struct Outputs {
  double ra[10], dec[10], illuminated[10], diameter[10], magnitude[10], distance[10];
};

int16_t Compute(int16_t kind, int16_t body, double jd, int16_t j2000, Outputs* o, int16_t* message) {
  double first = kBdLFirst;
  double last = kBdLLast;
  std::string path = DataFile("helvo.bdl");
  if (kind != kKindBdL) {
    path = DataFile("helvo.b98");
    int16_t m = 0;
    if (GetSLP98Boundaries(path.c_str(), &first, &last, &m) != 0) return -2;
  }
  return EphemerisBdLEquatorial(kind, first, last, body, jd, path.c_str(), j2000, o->ra, o->dec,
                                o->illuminated, o->diameter, o->magnitude, o->distance, message);
}

struct PlaceCase {
  const char* name;
  int16_t body;
  double jd;        // UT
  double ra, dec;   // radians, J2000, geocentric, light time
  double distance;  // geometric, AU
};

// From DE405 directly (casacore-data-jpl-de405), by
// tools/make-ephemeris/reference_places.py: Earth and body barycentric,
// light time iterated to convergence, TT = UT + 61/65/69/71.4996 s.
const PlaceCase kPlaces[] = {
    {"Sun 1995-10-10 0h", 0, 2450000.5, 3.403355346565, -0.111734503608, 0.9987170852},
    {"Mars 1995-10-10 0h", 3, 2450000.5, 4.010685722039, -0.329816714783, 2.1729765523},
    {"Jupiter 1995-10-10 0h", 4, 2450000.5, 4.372605195716, -0.381018599766, 5.7958719859},
    {"Moon 1995-10-10 0h", 9, 2450000.5, 0.525743450077, 0.204635563978, 0.0026211201},
    {"Sun 2005-03-20 12h", 0, 2453450.0, 6.281769150495, -0.000611337975, 0.9959711760},
    {"Mars 2005-03-20 12h", 3, 2453450.0, 5.273091056356, -0.368077556715, 1.6835522517},
    {"Jupiter 2005-03-20 12h", 4, 2453450.0, 3.404179980406, -0.082151155580, 4.4914310675},
    {"Moon 2005-03-20 12h", 9, 2453450.0, 2.140330018806, 0.442961025212, 0.0027050358},
    {"Sun 2025-06-15 0h", 0, 2460841.5, 1.453195744810, 0.406507580752, 1.0156760161},
    {"Mars 2025-06-15 0h", 3, 2460841.5, 2.634262606723, 0.230652453468, 1.8072448030},
    {"Jupiter 2025-06-15 0h", 4, 2460841.5, 1.586260264125, 0.406284152287, 6.1459485582},
    {"Moon 2025-06-15 0h", 9, 2460841.5, 5.409968146827, -0.385351857294, 0.0025934376},
    {"Sun 2050-01-01 0h", 0, 2469807.5, 4.903223742358, -0.402336384706, 0.9833493042},
    {"Mars 2050-01-01 0h", 3, 2469807.5, 3.923141343221, -0.282237806170, 2.0120624761},
    {"Jupiter 2050-01-01 0h", 4, 2469807.5, 2.152145327691, 0.355715682437, 4.3111556368},
    {"Moon 2050-01-01 0h", 9, 2469807.5, 0.266382365168, 0.177684176177, 0.0025312620},
};

TEST(EphemerisPlaces, AgreeWithDe405) {
  for (int16_t kind : {kKindSlp98, kKindBdL}) {
    for (const PlaceCase& c : kPlaces) {
      if (kind == kKindBdL && c.jd > kBdLLast - 1) continue;
      SCOPED_TRACE(std::string(c.name) + (kind == kKindBdL ? " (BdL)" : " (SLP98)"));
      Outputs o{};
      int16_t message = 0;
      ASSERT_EQ(Compute(kind, -1, c.jd, 1, &o, &message), 0) << message;
      // Fit targets: 0.01" for the Sun and planets, 0.05" for the Moon.
      const double tol = (c.body == 9 ? 0.05 : 0.01) * kArcsec;
      EXPECT_LT(Separation(o.ra[c.body], o.dec[c.body], c.ra, c.dec), tol);
      EXPECT_NEAR(o.distance[c.body], c.distance, 1e-8);
    }
  }
}

// The records kept from earlier dates answer exactly as a fresh read: dates
// spread over each file's span, taken in a shuffled order, against each date
// computed alone after the cache was emptied.
TEST(EphemerisPlaces, DatesInAnyOrderGiveTheSamePlaces) {
  for (int16_t kind : {kKindSlp98, kKindBdL}) {
    SCOPED_TRACE(kind == kKindBdL ? "BdL" : "SLP98");
    double first = kBdLFirst;
    double last = kBdLLast;
    const std::string path = DataFile(kind == kKindBdL ? "helvo.bdl" : "helvo.b98");
    int16_t message = 0;
    if (kind != kKindBdL) {
      ASSERT_EQ(GetSLP98Boundaries(path.c_str(), &first, &last, &message), 0);
    }
    std::vector<double> dates;
    for (int i = 0; i < 200; ++i) dates.push_back(first + 1 + (last - first - 2) * ((i * 73) % 200 + 0.31) / 200);
    // Each date twice, the second one hour later (the same record mostly).
    for (int i = 0; i < 200; ++i) dates.push_back(dates[static_cast<size_t>(i)] + 1.0 / 24);
    std::shuffle(dates.begin(), dates.end(), std::mt19937(45));
    std::vector<Outputs> alone(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
      ResetEphemerisCache();
      ASSERT_EQ(EphemerisBdLEquatorial(kind, first, last, -1, dates[i], path.c_str(), 1, alone[i].ra,
                                       alone[i].dec, alone[i].illuminated, alone[i].diameter,
                                       alone[i].magnitude, alone[i].distance, &message),
                0);
    }
    ResetEphemerisCache();
    for (size_t i = 0; i < dates.size(); ++i) {
      Outputs o{};
      ASSERT_EQ(EphemerisBdLEquatorial(kind, first, last, -1, dates[i], path.c_str(), 1, o.ra, o.dec,
                                       o.illuminated, o.diameter, o.magnitude, o.distance, &message),
                0);
      for (int b = 0; b < 10; ++b) {
        ASSERT_EQ(o.ra[b], alone[i].ra[b]) << "JD " << dates[i] << " body " << b;
        ASSERT_EQ(o.dec[b], alone[i].dec[b]) << "JD " << dates[i] << " body " << b;
        ASSERT_EQ(o.magnitude[b], alone[i].magnitude[b]) << "JD " << dates[i] << " body " << b;
        ASSERT_EQ(o.distance[b], alone[i].distance[b]) << "JD " << dates[i] << " body " << b;
      }
    }
  }
}

TEST(EphemerisPlaces, OneBodyWritesOnlyItsEntryAndFlagsPrecess) {
  Outputs all{};
  int16_t message = 0;
  ASSERT_EQ(Compute(kKindSlp98, -1, 2460841.5, 1, &all, &message), 0);
  Outputs one;
  for (int i = 0; i < 10; ++i) one.ra[i] = one.dec[i] = one.illuminated[i] = one.diameter[i] =
      one.magnitude[i] = one.distance[i] = -5.0;
  ASSERT_EQ(Compute(kKindSlp98, 4, 2460841.5, 1, &one, &message), 0);
  EXPECT_EQ(one.ra[4], all.ra[4]);
  EXPECT_EQ(one.magnitude[4], all.magnitude[4]);
  for (int i = 0; i < 10; ++i) {
    if (i != 4) {
      EXPECT_EQ(one.ra[i], -5.0) << i;
    }
  }
  // The Sun: fully lit, magnitude 0, 32' across; Pluto's magnitude is fixed.
  EXPECT_EQ(all.illuminated[0], 1.0);
  EXPECT_EQ(all.magnitude[0], 0.0);
  EXPECT_NEAR(all.diameter[0] / kArcsec / 60.0, 31.5, 0.3);  // June, near aphelion
  EXPECT_EQ(all.magnitude[8], 15.0);

  // Equinox of the date: 25.5 years of precession, about 50.3"/yr in longitude.
  Outputs date{};
  ASSERT_EQ(Compute(kKindSlp98, -1, 2460841.5, 0, &date, &message), 0);
  double ra = 0;
  double dec = 0;
  PrecessFromJ2000(all.ra[4], all.dec[4], 2460841.5, &ra, &dec);
  EXPECT_DOUBLE_EQ(date.ra[4], ra);
  EXPECT_DOUBLE_EQ(date.dec[4], dec);
  const double shift = Separation(date.ra[4], date.dec[4], all.ra[4], all.dec[4]) / kArcsec;
  EXPECT_NEAR(shift, 25.45 * 50.3, 40.0);
}

TEST(EphemerisPlaces, Failures) {
  Outputs o{};
  o.ra[0] = 123.0;
  int16_t message = 0;
  EXPECT_EQ(Compute(kKindSlp98, 10, 2460841.5, 1, &o, &message), -1);
  EXPECT_EQ(message, 378);
  EXPECT_EQ(Compute(kKindSlp98, -2, 2460841.5, 1, &o, &message), -1);
  EXPECT_EQ(message, 378);
  // After the BdL span: 380, outputs untouched.
  EXPECT_EQ(Compute(kKindBdL, -1, 2460841.5, 1, &o, &message), -1);
  EXPECT_EQ(message, 380);
  EXPECT_EQ(o.ra[0], 123.0);
  // Within one light time of the span's start: the Sun's light-time
  // evaluation falls before the first day.
  EXPECT_EQ(Compute(kKindBdL, 0, kBdLFirst - DeltaT(kBdLFirst) + 0.001, 1, &o, &message), -1);
  EXPECT_EQ(message, 380);
  const std::string missing = DataFile("no-such-file.b98");
  EXPECT_EQ(EphemerisBdLEquatorial(1, kBdLFirst, kBdLLast, -1, 2450000.5, missing.c_str(), 1, o.ra,
                                   o.dec, o.illuminated, o.diameter, o.magnitude, o.distance, &message),
            -1);
  EXPECT_EQ(message, 379);
}

// The Earth's position for the asteroids follows the file kind in use, so
// that SLP98 dates after 2010 work (the BdL reader and span were used before).
TEST(EphemerisPlaces, EarthPositionUsesTheKindInUse) {
  double x[12], y[12], z[12];
  Outputs o{};
  int16_t message = 0;
  const std::string b98 = DataFile("helvo.b98");
  ASSERT_EQ(Compute(kKindSlp98, -1, 2460841.5, 1, &o, &message), 0);
  ASSERT_EQ(LoadEarthPosition(2460841.5, b98.c_str(), x, y, z), 0);
  // The Earth-Sun vector agrees with the Sun's geometric distance.
  EXPECT_NEAR(std::sqrt(x[10] * x[10] + y[10] * y[10] + z[10] * z[10]), o.distance[0], 1e-12);
  EXPECT_EQ(x[4], 0.0);
  EXPECT_EQ(x[11], 0.0);

  // After a BdL computation, the BdL span bounds it: 2025 fails, without a
  // message reaching the last caller's argument.
  message = 0;
  ASSERT_EQ(Compute(kKindBdL, -1, 2450000.5, 1, &o, &message), 0);
  message = 77;
  EXPECT_EQ(LoadEarthPosition(2460841.5, DataFile("helvo.bdl").c_str(), x, y, z), -1);
  EXPECT_EQ(message, 77);
  EXPECT_EQ(LoadEarthPosition(2450000.5, DataFile("helvo.bdl").c_str(), x, y, z), 0);
}

TEST(DeltaT, TablePointsOldAndNew) {
  struct Case {
    const char* name;
    double T;        // Julian centuries from J2000
    double seconds;  // expected TT - UT
    double tol;
  };
  const Case cases[] = {
      {"1600: entry 0", -3.999932, 80, 0},
      {"1780: first yearly entry", -2.199959, 11, 0},
      {"1998 January 1.0 takes the 1997 entry", -0.02, 62, 0},
      {"1998 entry", -0.019959, 63, 0},
      // Published TT - UT (IERS Bulletins), whole seconds at the start of the year.
      {"1999", -0.009959 + 0.0001, 64, 0},
      {"2005", 0.05005, 65, 0},
      {"2010", 0.10005, 66, 0},
      {"2013", 0.13005, 67, 0},
      {"2016", 0.16005, 68, 0},
      {"2025 (was 92 s by the old extrapolation)", 0.25005, 69, 0},
      // After 2025, 0.1 s a year (69 - 68 over 2015-2025).
      {"2035", 0.35005, 70.0, 0.01},
      {"948 to 1600 parabola", -5.0, 102 - 500 + 23.6 * 25, 1e-9},
      {"before 948", -12.0, 2177 - 495 * 12 + 42.4 * 144, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DeltaT(2451545.0 + c.T * 36525.0) * 86400.0, c.seconds, c.tol + 1e-6);
  }
}

TEST(PhaseAndMagnitude, GeometryOfThePhaseAngle) {
  struct Case {
    const char* name;
    double body[3];
    double phase;
  };
  // Sun at (1, 0, 0) from the Earth.
  const Case cases[] = {
      {"opposition", {-4, 0, 0}, 0.0},
      {"between the Earth and the Sun", {0.5, 0, 0}, 180.0},
      {"quadrature", {0.5, 0.5, 0}, 90.0},
      {"45 degrees", {1, 1, 0}, 45.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesPositions p;
    p.v[kSeriesSun][0] = 1.0;
    for (int a = 0; a < 3; ++a) p.v[kSeriesMars][a] = c.body[a];
    double magnitude = 0;
    double phase = 0;
    PhaseAndMagnitude(2451545.0, kSeriesMars, p, &magnitude, &phase);
    EXPECT_NEAR(phase, c.phase, 1e-6);
    double r = 0;
    for (int a = 0; a < 3; ++a) r += (c.body[a] - p.v[kSeriesSun][a]) * (c.body[a] - p.v[kSeriesSun][a]);
    double delta = 0;
    for (double v : c.body) delta += v * v;
    EXPECT_NEAR(magnitude, 5 * std::log10(std::sqrt(r * delta)) - 1.3 + 0.01486 * c.phase, 1e-9);
  }
}

TEST(PhaseAndMagnitude, ObliquityAndPrecessionHelpers) {
  // IAU 1976 obliquity of J2000: 23 deg 26' 21.448".
  EXPECT_NEAR(MeanObliquity(2451545.0), (23 * 3600 + 26 * 60 + 21.448) * 4.84813681109536e-6, 1e-15);
  EXPECT_EQ(MeanObliquity(2451545.0), MeanObliquity(2451545.0));
  // The matrix and the angle formulae give the same place.
  const double jd = 2469807.5;
  double m[3][3];
  PrecessionMatrix(jd, m);
  const double ra0 = 1.2;
  const double dec0 = 0.4;
  const double v[3] = {std::cos(dec0) * std::cos(ra0), std::cos(dec0) * std::sin(ra0), std::sin(dec0)};
  double w[3];
  for (int i = 0; i < 3; ++i) w[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  double ra = 0;
  double dec = 0;
  PrecessFromJ2000(ra0, dec0, jd, &ra, &dec);
  EXPECT_NEAR(Separation(ra, dec, std::atan2(w[1], w[0]), std::asin(w[2])), 0.0, 1e-6 * kArcsec);
  // Semi-diameters: Jupiter at 4.2 AU about 23.4"; 0 at distance 0.
  EXPECT_NEAR(SemiDiameter(4.2, kSeriesJupiter) * 3600.0, 71398.0 / 149597870.0 / 4.2 * 206264.8, 0.01);
  EXPECT_EQ(SemiDiameter(0.0, kSeriesMoon), 0.0);
}

}  // namespace
