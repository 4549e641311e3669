// Rise and set, Moon phases, Jupiter's satellites, parallax and the ecliptic
// file, against Meeus's worked examples where they exist.
// Fields of the packed records are read through a unary plus (a copy):
// the test macros bind their arguments to references, which would be
// misaligned on the fields of a packed record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ephemeris_test_data.h"
#include "helvo.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kTwoPi = 6.283185308;

double Hours(double angle) { return angle / kTwoPi * 24.0; }

ChartDate Day(int16_t y, int16_t m, int16_t d) {
  ChartDate date{};
  date.year = y;
  date.month = m;
  date.day = d;
  return date;
}

// Meeus, Astronomical Algorithms (2nd ed.), example 15.a: Venus at Boston,
// 1988 March 20; rising 12h25m, transit 19h41m, setting 2h55m UT. Meeus uses
// the apparent sidereal time and a TT - UT of 56 s in the interpolation; this
// routine takes neither, so the times agree within a minute.
TEST(RiseSet, VenusAtBoston) {
  ObservingSite boston{};
  boston.latitude = 42.3333 * kDeg;
  boston.longitude = 71.0833 * kDeg;
  const ChartDate date = Day(1988, 3, 20);
  int16_t status = 9;
  double rise = 0, transit = 0, set = 0;
  RiseSet(2, &boston, &date, 40.68021 * kDeg, 18.04761 * kDeg, 41.73129 * kDeg, 18.44092 * kDeg,
          42.78204 * kDeg, 18.82742 * kDeg, &status, &rise, &transit, &set);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(Hours(rise), 12 + 25.0 / 60, 1.0 / 60);
  EXPECT_NEAR(Hours(transit), 19 + 41.0 / 60, 1.0 / 60);
  EXPECT_NEAR(Hours(set), 2 + 55.0 / 60, 1.0 / 60);
}

TEST(RiseSet, CircumpolarNeverRisingAndPoles) {
  struct Case {
    const char* name;
    int16_t body;
    double latitude;  // degrees
    double dec;       // degrees, the same on the three days
    int16_t status;
  };
  const Case cases[] = {
      {"Sun in polar summer", 0, 78.0, 23.0, 1},
      {"Sun in polar winter", 0, 78.0, -23.0, -1},
      {"star at the north pole of the sky", 1, 45.0, 89.9, 1},
      {"observer at the north pole, star above", 1, 90.0, 10.0, 1},
      {"observer at the north pole, star below", 1, 90.0, -10.0, -1},
      {"observer at the south pole, Moon above", 9, -90.0, -20.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObservingSite site{};
    site.latitude = c.latitude * kDeg;
    site.longitude = 0.3;
    const ChartDate date = Day(2024, 6, 21);
    int16_t status = 9;
    double rise = -1, transit = -1, set = -1;
    RiseSet(c.body, &site, &date, 1.0, c.dec * kDeg, 1.0, c.dec * kDeg, 1.0, c.dec * kDeg, &status,
            &rise, &transit, &set);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(std::isfinite(rise) && std::isfinite(transit) && std::isfinite(set));
    if (c.status == 1) {
      // Half a day either side of the uncorrected transit, each into 0..1 day.
      EXPECT_NEAR(std::fmod(set - rise + 2 * kTwoPi, kTwoPi), 0.0, 1e-9);
    } else {
      EXPECT_EQ(rise, set);
    }
  }
}

// A body whose highest altitude is exactly the standard altitude: the first
// rising estimate lies on the meridian, where the correction's divisor is
// zero; the results must stay finite days.
TEST(RiseSet, GrazingBodyOnTheMeridianStaysFinite) {
  ObservingSite site{};
  site.latitude = 1.0;
  site.longitude = 0.0;
  const double h0 = -0.00989;
  const double dec = site.latitude - 3.141592653589793 / 2 + h0 + 1e-12;
  const ChartDate date = Day(2001, 1, 1);
  int16_t status = 9;
  double rise = 0, transit = 0, set = 0;
  RiseSet(4, &site, &date, 2.0, dec, 2.0, dec, 2.0, dec, &status, &rise, &transit, &set);
  EXPECT_TRUE(std::isfinite(rise) && std::isfinite(set) && std::isfinite(transit));
  EXPECT_GE(rise, 0.0);
  EXPECT_LE(rise, kTwoPi);
  EXPECT_GE(set, 0.0);
  EXPECT_LE(set, kTwoPi);
}

TEST(RiseSet, RightAscensionsAcrossZeroInterpolateWithoutJump) {
  ObservingSite site{};
  site.latitude = 45 * kDeg;
  const ChartDate date = Day(2010, 9, 23);
  int16_t status = 9;
  double rise = 0, transit = 0, set = 0;
  RiseSet(1, &site, &date, 6.2, 0.0, 0.05, 0.0, 0.15, 0.0, &status, &rise, &transit, &set);
  double r2 = 0, t2 = 0, s2 = 0;
  // The same motion without the wrap.
  RiseSet(1, &site, &date, 6.2 - kTwoPi, 0.0, 0.05, 0.0, 0.15, 0.0, &status, &r2, &t2, &s2);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(transit, t2);
  EXPECT_DOUBLE_EQ(rise, r2);
}

double SecondsOfDay(const ChartDate& d) { return d.hour * 3600.0 + d.minute * 60.0 + d.seconds; }

TEST(MoonPhases, PublishedInstants) {
  struct Case {
    const char* name;
    ChartDate input;
    int phase;  // 0 new, 1 first quarter, 2 full, 3 last quarter
    int16_t year, month, day;
    double seconds;  // time of day
    double tol;      // seconds
  };
  const Case cases[] = {
      // Meeus, Astronomical Algorithms (2nd ed.), example 49.a:
      // 1977 February 18, 3h37m40s TD. The series from 1900 is good to a
      // minute or two; its Julian day is turned into a date as it is.
      {"new moon 1977 February 18", Day(1977, 2, 14), 0, 1977, 2, 18, 3 * 3600 + 37 * 60 + 40, 120},
      // The total solar eclipse: new moon 2024 April 8, 18h21m UT (USNO).
      {"new moon 2024 April 8", Day(2024, 4, 1), 0, 2024, 4, 8, 18 * 3600 + 21 * 60, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartDate r[4] = {c.input, c.input, c.input, c.input};
    r[0].spare = 7;
    EXPECT_EQ(MoonPhasesMeeus(&r[0], &r[1], &r[2], &r[3]), 0);
    const ChartDate& got = r[c.phase];
    EXPECT_EQ(got.year, c.year);
    EXPECT_EQ(got.month, c.month);
    EXPECT_EQ(got.day, c.day);
    EXPECT_NEAR(SecondsOfDay(got), c.seconds, c.tol);
    EXPECT_EQ(+got.seconds, std::floor(+got.seconds));  // whole seconds
    EXPECT_EQ(r[0].spare, 7);
  }
}

TEST(MoonPhases, InputTimeOfDayDoesNotMatterAndPhasesAreNear) {
  ChartDate a[4] = {Day(2024, 4, 1), Day(2024, 4, 1), Day(2024, 4, 1), Day(2024, 4, 1)};
  ChartDate b[4];
  for (ChartDate& d : b) {
    d = Day(2024, 4, 1);
    d.hour = 23;
    d.minute = 59;
    d.seconds = 59.9;
  }
  MoonPhasesMeeus(&a[0], &a[1], &a[2], &a[3]);
  MoonPhasesMeeus(&b[0], &b[1], &b[2], &b[3]);
  const double input = 2460401.5;  // 2024 April 1, 0h
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Date2JulianDay(&a[i]), Date2JulianDay(&b[i])) << i;
    // Each phase is the one of its kind nearest the date: within about
    // half a lunation (the date's year fraction is approximate).
    EXPECT_LT(std::fabs(Date2JulianDay(&a[i]) - input), 17.0) << i;
  }
}

// Meeus, Astronomical Algorithms (2nd ed.), example 44.a: 1992 December 16
// at 0h UT, low-accuracy method. The example uses the second edition's
// constants and TD; this routine keeps the program's older constant set and
// UT, which moves the satellites by up to 0.07 radii on this date.
TEST(JupiterSatellites, MeeusExample) {
  ChartDate date = Day(1992, 12, 16);
  double x[4], y[4];
  EXPECT_EQ(JupiterSatPosMeeus(&date, x, y), 1);
  const double ex[4] = {-3.44, 7.44, 1.24, 7.08};
  const double ey[4] = {0.21, 0.25, 0.65, 1.10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], ex[i], 0.08) << i;
    EXPECT_NEAR(y[i], ey[i], 0.03) << i;
  }
}

TEST(JupiterSatellites, IoStaysNearJupiterOverAYear) {
  for (int d = 1; d <= 365; d += 3) {
    ChartDate date = Day(2023, 1, 1);
    date.day = static_cast<int16_t>(1 + d % 28);
    date.month = static_cast<int16_t>(1 + d % 12);
    double x[4], y[4];
    JupiterSatPosMeeus(&date, x, y);
    EXPECT_LE(std::fabs(x[0]), 5.94);
    EXPECT_LE(std::fabs(x[3]), 26.6);
  }
}

// Meeus, Astronomical Algorithms (2nd ed.), example 40.a: Mars from Palomar,
// 2003 August 28, 3h17m UT.
TEST(Parallax, MarsFromPalomar) {
  ObservingSite palomar{};
  palomar.latitude = (33 + 21 / 60.0 + 22 / 3600.0) * kDeg;
  palomar.altitude = 1706;
  const double ra = 339.530208 * kDeg;
  const double dec = -15.771083 * kDeg;
  const double hourAngle = 288.7958 * kDeg;
  double raTopo = 0, decTopo = 0;
  EXPECT_EQ(Parallax(&palomar, 0.37276, ra + hourAngle, ra, dec, &raTopo, &decTopo), 0);
  // 22h38m08.54s, -15 deg 46' 30.0"
  EXPECT_NEAR(raTopo / kDeg * 240.0, (22 * 3600 + 38 * 60 + 8.54), 0.01);
  EXPECT_NEAR(decTopo / kDeg * 3600.0, -(15 * 3600 + 46 * 60 + 30.0), 0.1);

  // On the meridian the right ascension does not move; at the equator at sea
  // level a body at the zenith does not move either.
  ObservingSite equator{};
  EXPECT_EQ(Parallax(&equator, 0.00257, 1.0, 1.0, 0.0, &raTopo, &decTopo), 0);
  EXPECT_EQ(raTopo, 1.0);
  EXPECT_NEAR(decTopo, 0.0, 1e-15);
  // The Moon on the horizon moves by about a degree.
  EXPECT_EQ(Parallax(&equator, 0.00257, 1.0 + 3.141592653589793 / 2, 1.0, 0.0, &raTopo, &decTopo), 0);
  EXPECT_NEAR(std::fabs(raTopo - 1.0) / kDeg, 0.95, 0.05);
}

class EclipticFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("helvo_sun_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(EclipticFileTest, ReadsTheGeneratedFileAndRejectsShortOnes) {
  const std::string path = ephemeris_test::DataFile("helvo.sun");
  std::vector<float> ra(365, -9.f), dec(365, -9.f);
  int16_t message = 0;
  ASSERT_EQ(GetEclipticData(path.c_str(), ra.data(), dec.data(), &message), 0);
  // Longitude 0 of the files' ecliptic lies a hair below RA 2 pi (frame bias).
  EXPECT_NEAR(std::remainder(ra[0], kTwoPi), 0.0, 1e-6);
  EXPECT_NEAR(dec[0], 0.0, 1e-6);
  // The point nearest 90 degrees of longitude lies at the obliquity, 23.44 deg.
  float maxDec = -1;
  for (float d : dec) maxDec = std::max(maxDec, d);
  EXPECT_NEAR(maxDec / kDeg, 23.439, 0.01);

  // Only the first table present: 402 (a short read used to pass unnoticed).
  std::vector<char> bytes(1460 + 100, 0);
  const std::string shortPath = (dir_ / "helvo.sun").string();
  std::ofstream(shortPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  message = 0;
  EXPECT_EQ(GetEclipticData(shortPath.c_str(), ra.data(), dec.data(), &message), -1);
  EXPECT_EQ(message, 402);
  message = 0;
  EXPECT_EQ(GetEclipticData((dir_ / "none.sun").c_str(), ra.data(), dec.data(), &message), -1);
  EXPECT_EQ(message, 401);
}

}  // namespace
