// Kepler solvers and apparent places of asteroids and comets, checked
// against published positions (skyfield's tests, the Minor Planet Center).
// Fields of the packed records are read through a unary plus (a copy):
// the test macros bind their arguments to references, which would be
// misaligned on the fields of a packed record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "element_file_fixture.h"
#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/kepler.h"
#include "orbits/sunsource.h"

namespace {

namespace fs = std::filesystem;

constexpr double kExactPi = 3.14159265358979323846;
constexpr double kArcsec = kExactPi / 648000.0;

std::string TestData(const char* name) {
  // The source tree comes from the test's environment: a compiler cache may
  // record __FILE__ relative to its base folder, which no longer names the file.
  const char* root = std::getenv("KIVRA_TEST_DATA");
  return (fs::path(root != nullptr ? root : ".") / "helvo" / "tests" / "testdata" / "orbits" / name).string();
}

// Earth-to-Sun vectors (AU, ICRS) from ERFA eraEpv00 at TT = UT + 69.4 s.
struct SunVector {
  double jdUt;
  double xyz[3];
};
const SunVector kSunVectors[] = {
    {2459017.5, {0.070946909671, 0.929902849216, 0.403108197924}},     // 2020-06-17
    {2459836.5, {-0.993296001041, 0.146555089916, 0.063536064458}},    // 2022-09-14
    {2459000.5, {0.351115932722, 0.872695621033, 0.378313909255}},     // 2020-05-31
    {2459074.5, {-0.781029616685, 0.592143448751, 0.256694012236}},    // 2020-08-13
    {2458825.5, {-0.249784847452, -0.874285948932, -0.379004092978}},  // 2019-12-08
};

int g_sunReads = 0;

int16_t TableSun(double jd, const char*, double xyz[3]) {
  ++g_sunReads;
  for (const SunVector& v : kSunVectors) {
    if (v.jdUt == jd) {
      xyz[0] = v.xyz[0];
      xyz[1] = v.xyz[1];
      xyz[2] = v.xyz[2];
      return 0;
    }
  }
  return -1;
}

double AngularSeparation(double ra1, double dec1, double ra2, double dec2) {
  const double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  const double s = std::hypot(std::cos(dec2) * std::sin(ra1 - ra2),
                              std::cos(dec1) * std::sin(dec2) - std::sin(dec1) * std::cos(dec2) * std::cos(ra1 - ra2));
  return std::atan2(s, c);
}

double Hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * kExactPi / 12.0; }
double Dms(double sign, double d, double m, double s) {
  return sign * (d + m / 60.0 + s / 3600.0) * kExactPi / 180.0;
}

std::vector<AcRecord> Parse(const std::string& path, int16_t kind) {
  const std::string out = (fs::temp_directory_path() / ("helvo_pos_" + std::to_string(::getpid()) + ".act")).string();
  int32_t line = 0;
  if (ParseACmpc(kind, path.c_str(), out.c_str(), &line) != 0) return {};
  std::vector<AcRecord> records = orbittest::ReadRecords(out);
  fs::remove(out);
  return records;
}

struct Result {
  int16_t code;
  float ra, dec, x, y, magnitude;
  double distance;
};

Result Compute(const AcRecord& r, double jd, double earthSun = 1.0) {
  const double elements[9] = {r.meanAnomaly,  r.semiMajorAxis, r.perihelion,
                              r.eccentricity, r.argPerihelion, r.node,
                              r.inclination,  r.perihelionTime, r.epoch};
  Result out{};
  ObservingSite site{};
  out.code = ComputeACObjectPosition(r.isAsteroid, 0, elements, r.h, r.g, r.magnitudeLaw, jd, &site,
                                     0.0, 0.0, 1.0, 0.0, 0, earthSun, "unused.bdl", &out.ra,
                                     &out.dec, &out.x, &out.y, &out.magnitude, &out.distance);
  return out;
}

class Positions : public ::testing::Test {
 protected:
  void SetUp() override {
    helvo::SetEarthSunSource(TableSun);
    g_sunReads = 0;
  }
  void TearDown() override { helvo::SetEarthSunSource(nullptr); }
};

// The solver's and the orbit basis's sine and cosine against the C
// library's (glibc's sin and cos, correctly rounded in practice) over the
// turns the elements give, the quadrant boundaries included: within two
// units of the last place where the value is 0.001 or more, and within
// 4e-16 absolute nearer its zeros (what the positions need); the library's
// own values for damaged angles.
TEST(KeplerSolvers, SineCosineAgreesWithTheLibrary) {
  const auto check = [](double got, double want, double x) {
    if (std::fabs(want) >= 1e-3) {
      const double unit = std::fabs(std::nextafter(want, 2 * want) - want);
      EXPECT_LE(std::fabs(got - want), 2 * unit) << x;
    } else {
      EXPECT_NEAR(got, want, 4e-16) << x;
    }
  };
  std::vector<double> xs = {0.0, -0.0, 1e-300, 1e-10, -1e-10, 0.5, 3.0, 6.283185307179586,
                            63.99, -64.0, 1e6, -1e300};
  for (int k = -40; k <= 40; ++k) {
    const double quarter = k * (kExactPi / 2);
    for (double d : {-1e-12, 0.0, 1e-12, 0.785398, -0.785398}) xs.push_back(quarter + d);
  }
  for (int i = 0; i <= 200000; ++i) xs.push_back(-64.0 + 128.0 * i / 200000);
  for (double x : xs) {
    double s = 0, c = 0;
    helvo::SineCosine(x, &s, &c);
    check(s, std::sin(x), x);
    check(c, std::cos(x), x);
  }
}

// The solver's solution carries its own sine and cosine, which the
// light-time step and the position use as they are: they must be those of
// the returned E (glibc's sin and cos as the reference), and E must solve
// Kepler's equation within the solver's tolerance, whether the steps were
// large (a fresh sine and cosine each) or small (the known ones turned by
// the step). Rows: starts a little off the root on either side, far off,
// and on the far side of the wrap; then a sweep of orbits and starts.
TEST(KeplerSolvers, SolutionCarriesTheSineAndCosineOfItsAnomaly) {
  struct Row {
    double m, e, start;
  };
  std::vector<Row> rows = {
      {1.0, 0.1, 1.0},       {1.0, 0.1, 1.2},      {1.0, 0.1, 1.03},    {-2.5, 0.3, -2.6},
      {3.1, 0.25, 3.0},      {-3.1, 0.25, 3.0},    {0.05, 0.7, 0.3},    {0.1, 0.99, 0.83},
      {0.1, 0.99, 0.1},      {2.0, 0.5, 0.0},      {0.001, 0.05, 0.0},  {-1.5, 0.6, -1.45}};
  uint64_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 20000; ++i) {
    const double m = kExactPi * (2 * next() - 1), e = 0.95 * next();
    rows.push_back({m, e, m + 0.3 * (2 * next() - 1)});
  }
  for (const Row& row : rows) {
    helvo::EccentricAnomaly solved{};
    ASSERT_TRUE(helvo::SolveKepler(row.m, row.e, row.start, &solved)) << row.m << " " << row.e;
    const double where = solved.value;
    EXPECT_NEAR(solved.sine, std::sin(where), 1e-15) << row.m << " " << row.e << " " << row.start;
    EXPECT_NEAR(solved.cosine, std::cos(where), 1e-15) << row.m << " " << row.e << " " << row.start;
    EXPECT_NEAR(where - row.e * std::sin(where), row.m, 1e-11) << row.m << " " << row.e;
  }
}

TEST(KeplerSolvers, MikkolaStartAndNewtonForAHighEccentricity) {
  // e = 0.99, M = 0.1 rad: Mikkola's cubic gives E0 = 0.83226, Newton 0.831660.
  EXPECT_NEAR(helvo::MikkolaStart(0.1, 0.99), 0.83226, 5e-6);
  double v = 0, e = 0;
  ASSERT_TRUE(helvo::EllipticTrueAnomaly(0.1, 0.99, &v, &e));
  EXPECT_NEAR(e, 0.831660, 1e-6);
  EXPECT_NEAR(0.1, e - 0.99 * std::sin(e), 1e-6);  // Kepler's equation holds
}

TEST(KeplerSolvers, HyperbolicSeriesAgreesWithTheExactSolutionNearPerihelion) {
  // 2I/Borisov: q = 2.006548 AU, e = 3.356636 (cometels.json.gz).
  const double q = 2.006548, ecc = 3.356636;
  const double a = q / (ecc - 1.0);
  for (double days : {-60.0, -10.0, 0.0, 5.0, 30.0, 90.0}) {
    SCOPED_TRACE(days);
    // Exact: e sinh F - F = k a^-1.5 dt, tan(v/2) = sqrt((e+1)/(e-1)) tanh(F/2).
    const double m = helvo::kGaussK / (a * std::sqrt(a)) * days;
    double f = std::asinh(m / ecc);
    for (int i = 0; i < 100; ++i) f -= (ecc * std::sinh(f) - f - m) / (ecc * std::cosh(f) - 1.0);
    const double exact = 2.0 * std::atan(std::sqrt((ecc + 1.0) / (ecc - 1.0)) * std::tanh(f / 2.0));
    double v = 0;
    ASSERT_TRUE(helvo::NearParabolicTrueAnomaly(days / helvo::kDaysPerCentury, q, ecc, &v));
    EXPECT_NEAR(v, exact, 1e-5);
  }
  // Two years out the series may not converge; it then says so instead of
  // giving a wrong anomaly.
  const double m = helvo::kGaussK / (a * std::sqrt(a)) * 730.0;
  double f = std::asinh(m / ecc);
  for (int i = 0; i < 100; ++i) f -= (ecc * std::sinh(f) - f - m) / (ecc * std::cosh(f) - 1.0);
  const double exact = 2.0 * std::atan(std::sqrt((ecc + 1.0) / (ecc - 1.0)) * std::tanh(f / 2.0));
  double v = 0;
  if (helvo::NearParabolicTrueAnomaly(730.0 / helvo::kDaysPerCentury, q, ecc, &v)) {
    EXPECT_NEAR(v, exact, 1e-5);
  }
}

TEST(KeplerSolvers, BranchesMeetAtTheParabola) {
  // e = 0.9999 (elliptic with a = q / (1 - e)), 1 (parabolic) and 1.0001
  // (series) must give nearly the same true anomaly 20 days from perihelion.
  const double q = 1.0, dt = 20.0 / helvo::kDaysPerCentury;
  double parabolic = 0, near = 0;
  ASSERT_TRUE(helvo::ParabolicTrueAnomaly(dt, q, &parabolic));
  ASSERT_TRUE(helvo::NearParabolicTrueAnomaly(dt, q, 1.0001, &near));
  const double a = q / (1.0 - 0.9999);
  double elliptic = 0;
  ASSERT_TRUE(helvo::EllipticTrueAnomaly(helvo::kGaussK / (a * std::sqrt(a)) * 20.0, 0.9999, &elliptic));
  EXPECT_NEAR(near, parabolic, 1e-4);
  EXPECT_NEAR(elliptic, parabolic, 1e-4);
  // Barker's equation, 20 days at q = 1: W = 0.03649116245 * 20.
  const double s = std::tan(parabolic / 2.0);
  EXPECT_NEAR(s * s * s + 3.0 * s, 0.03649116245 * 20.0, 1e-6);
}

// The position a light time earlier, from the motion at a solution, against
// Kepler's equation solved afresh at the earlier time by Newton to the last
// bit (the position from the eccentric anomaly: Meeus, Astronomical
// Algorithms, ch. 30). Where the series would not hold, or the mean anomaly
// crosses +-pi meanwhile, nothing is given.
TEST(KeplerSolvers, EarlierPositionFollowsTheMotionAsAFreshSolve) {
  struct Case {
    const char* name;
    double a, e, meanAnomaly, tauDays;
    bool given;
  };
  const Case cases[] = {
      {"main belt, a light time of 2 AU", 2.7, 0.15, 1.2, 0.0116, true},
      {"near-Earth orbit near perihelion", 1.1, 0.6, 0.05, 0.0006, true},
      {"eccentric, past aphelion", 3.0, 0.75, -2.9, 0.03, true},
      {"circular", 1.5, 0.0, 0.7, 0.01, true},
      {"eccentricity 0.8 and above: solved", 3.0, 0.85, 1.0, 0.01, false},
      {"mean anomaly crossing pi meanwhile", 2.7, 0.15, -3.14159, 0.5, false},
      {"too long a time for the series", 1.0, 0.2, 1.0, 20.0, false},
  };
  const helvo::OrbitBasis basis = helvo::MakeOrbitBasis(0.4, 0.3, 1.9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    helvo::WorkingElements w{};
    w.meanAnomaly = c.meanAnomaly;
    w.a = c.a;
    w.e = c.e;
    helvo::KeplerState state;
    double x = 0, y = 0, z = 0, r = 0;
    ASSERT_TRUE(helvo::HeliocentricPosition(w, basis, 0.0, &x, &y, &z, &r, &state));
    double ex = 0, ey = 0, ez = 0, er = 0;
    const bool given = helvo::EarlierPosition(w, basis, state, c.tauDays, &ex, &ey, &ez, &er);
    ASSERT_EQ(given, c.given);
    if (!given) continue;
    const double perDay = helvo::kGaussK / (c.a * std::sqrt(c.a));
    const double m = c.meanAnomaly - perDay * c.tauDays;
    double big = m;
    for (int i = 0; i < 100; ++i) big -= (big - c.e * std::sin(big) - m) / (1.0 - c.e * std::cos(big));
    const double along = c.a * (std::cos(big) - c.e);
    const double across = c.a * std::sqrt(1.0 - c.e * c.e) * std::sin(big);
    EXPECT_NEAR(ex, along * basis.p[0] + across * basis.q[0], 1e-13);
    EXPECT_NEAR(ey, along * basis.p[1] + across * basis.q[1], 1e-13);
    EXPECT_NEAR(ez, along * basis.p[2] + across * basis.q[2], 1e-13);
    EXPECT_NEAR(er, c.a * (1.0 - c.e * std::cos(big)), 1e-13);
  }
}

TEST_F(Positions, PublishedPlacesOfAsteroidsAndComets) {
  const auto asteroids = Parse(TestData("mpcorb_excerpt.txt"), 1);
  const auto comets = Parse(TestData("skyfield_comets.txt"), 0);
  ASSERT_EQ(asteroids.size(), 2u);
  ASSERT_EQ(comets.size(), 2u);
  struct Case {
    const char* name;
    const AcRecord& record;
    double jd;
    double ra, dec;
    double toleranceArcsec;
    const char* source;
  };
  const Case kCases[] = {
      // The object's time is taken as UT and the Earth's as TT (69 s apart).
      {"(1) Ceres 2020-06-17", asteroids[0], 2459017.5, 23.1437 * kExactPi / 12.0,
       -17.323 * kExactPi / 180.0, 5.0, "skyfield test_keplerlib, HORIZONS"},
      {"(2) Pallas 2022-09-14", asteroids[1], 2459836.5, 92.750 * kExactPi / 180.0,
       -10.561 * kExactPi / 180.0, 30.0, "skyfield test_keplerlib (its own bound 0.006 deg)"},
      {"C/1995 O1 2020-05-31", comets[0], 2459000.5, Hms(23, 59, 16.6), Dms(-1, 84, 46, 58), 5.0,
       "MPC, via skyfield test_keplerlib"},
      {"C/2015 A2 2020-08-13, e = 1", comets[1], 2459074.5, Hms(18, 46, 46.4),
       Dms(-1, 72, 5, 33), 5.0, "MPC, via skyfield test_keplerlib"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result r = Compute(c.record, c.jd);
    ASSERT_EQ(r.code, 0);
    EXPECT_LT(AngularSeparation(+r.ra, +r.dec, +c.ra, +c.dec) / kArcsec, c.toleranceArcsec);
    EXPECT_GE(+r.ra, 0.0f);
  }
}

TEST_F(Positions, HaleBoppDistanceAndUnplacedObjects) {
  const auto comets = Parse(TestData("skyfield_comets.txt"), 0);
  ASSERT_EQ(comets.size(), 2u);
  EXPECT_NEAR(Compute(comets[0], 2459000.5).distance, 43.266, 0.0005);  // skyfield

  AcRecord asteroid = helvo::TemplateAcRecord(true);
  asteroid.eccentricity = 1.2;  // an asteroid record with e >= 1 has q = 0
  asteroid.semiMajorAxis = 2.0;
  Result r = Compute(asteroid, 2459000.5);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(+r.x, -1000.0f);
  EXPECT_EQ(+r.y, -1000.0f);
  EXPECT_EQ(+r.ra, -1000.0f);
  EXPECT_EQ(+r.magnitude, -1000.0f);

  // 2I/Borisov at perihelion, through the hyperbolic branch.
  const auto kstars = Parse(TestData("cometels_excerpt.txt"), 0);
  ASSERT_EQ(kstars.size(), 6u);
  const AcRecord& borisov = kstars[2];
  ASSERT_NEAR(+borisov.eccentricity, 3.356636, 1e-9);
  r = Compute(borisov, 2458825.5);
  EXPECT_EQ(r.code, 0);
  EXPECT_GT(+r.x, -1000.0f);
  EXPECT_GT(r.distance, 1.0);

  // The ephemeris cannot give the Sun: -1 and outputs untouched.
  const auto parsed = Parse(TestData("mpcorb_excerpt.txt"), 1);
  ASSERT_FALSE(parsed.empty()) << "the test data were not found: KIVRA_TEST_DATA names the source tree";
  AcRecord ceres = parsed[0];
  r = Result{};
  r.ra = 7.0f;
  const double elements[9] = {ceres.meanAnomaly, ceres.semiMajorAxis, 0, ceres.eccentricity,
                              ceres.argPerihelion, ceres.node, ceres.inclination, 0, ceres.epoch};
  EXPECT_EQ(ComputeACObjectPosition(1, 0, elements, 3.4f, 0.15f, 0, 2400000.5, nullptr, 0, 0, 1, 0,
                                    0, 1.0, "x", &r.ra, &r.dec, &r.x, &r.y, &r.magnitude,
                                    &r.distance),
            -1);
  EXPECT_EQ(+r.ra, 7.0f);
}

TEST_F(Positions, MagnitudeLaws) {
  // A circular orbit keeps r = a: at phase angle 0 (Earth-Sun distance 0
  // makes cos b at least 1) law 0 gives H + 5 log10(r Delta).
  AcRecord circle = helvo::TemplateAcRecord(true);
  circle.semiMajorAxis = 2.5;
  circle.eccentricity = 0.0;
  circle.epoch = 2459000.5;
  circle.h = 5.0f;
  circle.g = 0.15f;
  Result r = Compute(circle, 2459000.5, 0.0);
  ASSERT_EQ(r.code, 0);
  EXPECT_NEAR(+r.magnitude, 5.0 + 5.0 * std::log10(2.5 * r.distance), 1e-5);
  circle.magnitudeLaw = 2;
  EXPECT_NEAR(Compute(circle, 2459000.5).magnitude,
              5.0 + 5.0 * std::log10(r.distance) + 4.0 * std::log10(2.5), 1e-5);
  circle.magnitudeLaw = 1;
  circle.g = 10.0f;
  EXPECT_NEAR(Compute(circle, 2459000.5).magnitude,
              5.0 + 5.0 * std::log10(r.distance) + 10.0 * std::log10(2.5), 1e-5);
  circle.magnitudeLaw = 7;
  EXPECT_EQ(Compute(circle, 2459000.5).magnitude, -1000.0f);
  circle.magnitudeLaw = 2;
  circle.h = -1000.0f;
  EXPECT_EQ(Compute(circle, 2459000.5).magnitude, -1000.0f);
}

TEST_F(Positions, SunVectorIsReadOncePerDayAndFile) {
  const auto parsed = Parse(TestData("mpcorb_excerpt.txt"), 1);
  ASSERT_FALSE(parsed.empty()) << "the test data were not found: KIVRA_TEST_DATA names the source tree";
  const AcRecord ceres = parsed[0];
  g_sunReads = 0;
  const Result first = Compute(ceres, 2459017.5);
  const Result second = Compute(ceres, 2459017.5);
  EXPECT_EQ(g_sunReads, 1);
  EXPECT_EQ(+first.ra, +second.ra);
  Compute(ceres, 2459000.5);
  EXPECT_EQ(g_sunReads, 2);
}

class AcFileRun : public Positions {
 protected:
  void SetUp() override {
    Positions::SetUp();
    dir_ = fs::temp_directory_path() / ("helvo_acrun_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ac_ = (dir_ / "helvo.ac").string();
    auto records = Parse(TestData("mpcorb_excerpt.txt"), 1);
    ASSERT_GE(records.size(), 2u) << "the test data were not found: KIVRA_TEST_DATA names the source tree";
    AcRecord deleted = records[1];
    deleted.inUse = 0;
    AcRecord noOrbit = helvo::TemplateAcRecord(false);  // comet with q = 0
    records.push_back(deleted);
    records.push_back(noOrbit);
    std::FILE* f = std::fopen(ac_.c_str(), "wb");
    unsigned char bytes[helvo::kAcRecordSize];
    for (const AcRecord& r : records) {
      helvo::EncodeAcRecord(r, bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    Positions::TearDown();
  }
  int16_t Run(const std::string& temp, int16_t replace, double jd = 2459017.5) {
    ObservingSite site{};
    return ComputeACPositions(0, jd, &site, ac_.c_str(), temp.c_str(), replace, 0.0, 0.0, 1.0, 0.0,
                              0, 1.0, "unused.bdl");
  }
  fs::path dir_;
  std::string ac_;
};

TEST_F(AcFileRun, ComputesUsableRecordsAndReplacesTheFile) {
  const auto original = fs::file_size(ac_);
  const std::string temp = (dir_ / "helvo.tmp").string();
  ASSERT_EQ(Run(temp, 0), 0);
  EXPECT_EQ(fs::file_size(ac_), original);
  EXPECT_EQ(fs::file_size(temp), 2u * helvo::kAcRecordSize);  // deleted and q = 0 left out
  ASSERT_EQ(Run(temp, 1), 0);
  EXPECT_FALSE(fs::exists(temp));
  ASSERT_EQ(fs::file_size(ac_), 2u * helvo::kAcRecordSize);
  std::FILE* f = std::fopen(ac_.c_str(), "rb");
  unsigned char bytes[helvo::kAcRecordSize];
  ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, f), sizeof bytes);
  std::fclose(f);
  AcRecord ceres;
  helvo::DecodeAcRecord(bytes, &ceres);
  EXPECT_NEAR(+ceres.ra, 23.1437 * kExactPi / 12.0, 1e-4);
  EXPECT_NEAR(+ceres.dec, -17.323 * kExactPi / 180.0, 1e-4);
  EXPECT_GT(+ceres.magnitude, 5.0f);
  EXPECT_LT(+ceres.magnitude, 10.0f);
}

TEST_F(AcFileRun, FailuresLeaveTheAcFileAsItWas) {
  const auto original = fs::file_size(ac_);
  EXPECT_EQ(Run((dir_ / "t1.tmp").string(), 1, 2400000.5), -4);  // no Sun for that day
  EXPECT_EQ(fs::file_size(ac_), original);
  EXPECT_FALSE(fs::exists(dir_ / "t1.tmp"));  // the useless temporary went at once
  EXPECT_EQ(Run((dir_ / "none" / "t.tmp").string(), 1), -2);
  EXPECT_EQ(ComputeACPositions(0, 2459017.5, nullptr, (dir_ / "missing.ac").string().c_str(),
                               (dir_ / "t.tmp").string().c_str(), 1, 0, 0, 1, 0, 0, 1, "x"),
            -1);
  // A temporary file on another file system cannot be renamed over the AC
  // file: the failure is reported and the AC file keeps its content.
  if (fs::exists("/dev/shm")) {
    const std::string temp = "/dev/shm/helvo_acrun_" + std::to_string(::getpid()) + ".tmp";
    if (fs::status(temp).type() == fs::file_type::not_found &&
        fs::space("/dev/shm").capacity != fs::space(dir_).capacity) {
      EXPECT_EQ(Run(temp, 1), -5);
      EXPECT_EQ(fs::file_size(ac_), original);
      EXPECT_FALSE(fs::exists(temp));
      fs::remove(temp);
    }
  }
}

}  // namespace
