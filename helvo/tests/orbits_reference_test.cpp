// Asteroid and comet places against the formulas they replaced: Kepler's
// equation solved from E = M for each of the two light-time passes, the
// Gaussian vectors in their arctangent form, the true anomaly through
// tan(E / 2), and the phase law with arccosine, tangent and powers. Kept here
// so that every object stays where it was drawn: within 1e-6 arcsecond, with
// the same magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "angles.h"
#include "constants.h"
#include "element_file_fixture.h"
#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/kepler.h"
#include "orbits/positions.h"
#include "orbits/sunsource.h"

namespace {

namespace fs = std::filesystem;

// Radians in one arcsecond, about 4.848e-6, so the test's limit of 1e-6 arcsecond is about
// 4.85e-12 rad.
constexpr double kArcsec = 3.14159265358979323846 / 648000.0;

// ---- the reference formulas ----

struct ReferenceGauss {
  // Phase angles in radians and amplitudes, one pair per equatorial axis: a coordinate is radius *
  // ka * sin(A + argument of perihelion + true anomaly).
  double A, B, C, ka, kb, kc;
};

// Each axis has the form u cos(t) + w sin(t), with t the angle from the node. Taking A = atan2(u,
// w) and ka = hypot(u, w) folds that into ka sin(A + t). With node and inclination zero, u1 = 1
// and w1 = 0 give A = pi/2 and ka = 1, so x is radius * cos(t). Both angles are in radians.
ReferenceGauss ReferenceGaussVectors(double node, double incl) {
  const double ce = std::cos(helvo::kObliquityJ2000), se = std::sin(helvo::kObliquityJ2000);
  const double u1 = std::cos(node);
  const double u2 = std::sin(node) * ce;
  const double u3 = std::sin(node) * se;
  const double w1 = -std::sin(node) * std::cos(incl);
  const double w2 = std::cos(node) * std::cos(incl) * ce - std::sin(incl) * se;
  const double w3 = std::cos(node) * std::cos(incl) * se + std::sin(incl) * ce;
  return {std::atan2(u1, w1), std::atan2(u2, w2), std::atan2(u3, w3),
          std::sqrt(u1 * u1 + w1 * w1), std::sqrt(u2 * u2 + w2 * w2), std::sqrt(u3 * u3 + w3 * w3)};
}

// Times are in centuries from kCenturyEpoch. A false return means no usable position, and the
// outputs must then not be read: they may be unset or not finite.
bool ReferenceHeliocentric(const helvo::WorkingElements& w, const ReferenceGauss& g, double t,
                           double* x, double* y, double* z, double* r) {
  double v = 0.0;
  double radius = 0.0;
  if (w.e < 1.0) {
    // Written as a negated comparison so that a NaN axis is refused along with zero and negative
    // ones.
    if (!(w.a > 0.0)) return false;
    // The mean motion k / a^1.5 is per day, hence the factor that turns centuries into days. The
    // anomaly is counted from perihelionTime, which ReferencePlace sets to the epoch for
    // asteroids.
    const double m = w.meanAnomaly + helvo::kGaussK / (w.a * std::sqrt(w.a)) *
                                         (t - w.perihelionTime) * helvo::kDaysPerCentury;
    if (!helvo::EllipticTrueAnomaly(m, w.e, &v)) return false;
    radius = w.a * (1.0 - w.e * w.e) / (1.0 + w.e * std::cos(v));
  } else {
    if (!(w.q > 0.0)) return false;
    // Only an eccentricity of exactly 1 takes the parabolic solver. The ellipse formulas can't
    // serve from here up, because a(1 - e * e) has no finite positive axis to work with, so the
    // orbit is sized by q instead.
    const bool solved =
        w.e == 1.0 ? helvo::ParabolicTrueAnomaly(t - w.perihelionTime, w.q, &v)
                   : helvo::NearParabolicTrueAnomaly(t - w.perihelionTime, w.q, w.e, &v);
    if (!solved) return false;
    // At v = 0 this reduces to q for any eccentricity, the perihelion distance.
    radius = w.q * (1.0 + w.e) / (1.0 + w.e * std::cos(v));
  }
  *x = radius * g.ka * std::sin(g.A + w.argPerihelion + v);
  *y = radius * g.kb * std::sin(g.B + w.argPerihelion + v);
  *z = radius * g.kc * std::sin(g.C + w.argPerihelion + v);
  *r = radius;
  return std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*z) && radius > 0.0;
}

// -1000 serves both ways: an h or g at or below it means no magnitude is known, and the same value
// is returned for that, for an unknown law and for a phase mix that can't be used.
double ReferenceMagnitude(double h, double g, int16_t law, double r, double delta, double earthSun) {
  if (h <= -1000.0 || g <= -1000.0) return -1000.0;
  switch (law) {
    case 0: {
      // Cosine rule for the angle at the object between Sun and Earth. For r = 2, delta = 1,
      // earthSun = 1 it gives 4 / 4 = 1, a phase angle of zero, and the magnitude is h + 5
      // log10(2), about h + 1.505.
      double cosB = (r * r + delta * delta - earthSun * earthSun) / (2.0 * r * delta);
      // The test draws earthSun apart from the Sun vector, so the triangle need not close: r = 2,
      // delta = 1, earthSun = 0.983 gives about 1.008, for which acos would return NaN.
      if (cosB >= 1.0) cosB = 1.0;
      const double b = std::acos(cosB);
      const double tanHalf = std::tan(b / 2.0);
      const double phi1 = std::exp(-3.33 * std::pow(tanHalf, 0.63));
      const double phi2 = std::exp(-1.87 * std::pow(tanHalf, 1.22));
      const double mix = (1.0 - g) * phi1 + g * phi2;
      // Also catches NaN, which a cosine below -1 passes on through acos to the mix.
      if (!(mix > 0.0)) return -1000.0;
      return h + 5.0 * std::log10(r * delta) - 2.5 * std::log10(mix);
    }
    // Here g multiplies log10(r) directly: g = 10 at r = 10 and delta = 1 gives h + 10. Law 2
    // fixes that factor at 4 and uses g only in the check at the top.
    case 1:
      return h + 5.0 * std::log10(delta) + g * std::log10(r);
    case 2:
      return h + 5.0 * std::log10(delta) + 4.0 * std::log10(r);
    default:
      return -1000.0;
  }
}

// Block order is mean anomaly, semi-major axis, perihelion distance, eccentricity, argument of
// perihelion, node, inclination, perihelion time and epoch, with angles in degrees and times as
// Julian dates. The place is marked placed only after both light-time passes succeed.
helvo::Place ReferencePlace(bool asteroid, const double block[9], double h, double g, int16_t law,
                            double jd, double earthSun, const double sun[3]) {
  const double t = (jd - helvo::kCenturyEpoch) / helvo::kDaysPerCentury;
  helvo::WorkingElements w;
  w.meanAnomaly = D2R(block[0]);
  w.a = block[1];
  w.q = block[2];
  w.e = block[3];
  w.argPerihelion = D2R(block[4]);
  w.node = D2R(block[5]);
  w.inclination = D2R(block[6]);
  w.perihelionTime = (block[7] - helvo::kCenturyEpoch) / helvo::kDaysPerCentury;
  w.epoch = (block[8] - helvo::kCenturyEpoch) / helvo::kDaysPerCentury;
  if (asteroid) {
    // An asteroid's mean anomaly is given at its epoch, so the epoch takes the place of the
    // perihelion time as the zero of the motion.
    w.perihelionTime = w.epoch;
  } else {
    w.meanAnomaly = 0.0;
    // A comet starts from zero anomaly at perihelion and its axis follows from q: q = 1 with e =
    // 0.5 gives a = 2. From e = 1 up the axis is not used.
    if (w.e < 1.0) w.a = w.q / (1.0 - w.e);
  }
  const ReferenceGauss gv = ReferenceGaussVectors(w.node, w.inclination);
  helvo::Place place;
  double x, y, z, r;
  if (!ReferenceHeliocentric(w, gv, t, &x, &y, &z, &r)) return place;
  double delta = std::sqrt((x + sun[0]) * (x + sun[0]) + (y + sun[1]) * (y + sun[1]) +
                           (z + sun[2]) * (z + sun[2]));
  // The second pass moves the object back by the light time of the first distance. The Sun vector
  // stays that of jd, since the observer is not moved back.
  if (!ReferenceHeliocentric(w, gv, t - delta * helvo::kLightTimePerAu, &x, &y, &z, &r)) return place;
  const double gx = x + sun[0], gy = y + sun[1], gz = z + sun[2];
  delta = std::sqrt(gx * gx + gy * gy + gz * gz);
  if (!(delta > 0.0)) return place;
  place.placed = true;
  place.ra = std::atan2(gy, gx);
  if (place.ra < 0.0) place.ra += helvo::kTwoPi;
  place.dec = std::asin(gz / delta);
  place.magnitude = ReferenceMagnitude(h, g, law, r, delta, earthSun);
  place.distance = delta;
  return place;
}

// ---- the objects ----

// A smooth Earth-to-Sun vector (a circle tilted by the obliquity): any
// vector will do, both sides use the same.
int16_t CircleSun(double jd, const char*, double xyz[3]) {
  // The vector has length 1 and turns once in 365.25 days, starting from (1, 0, 0) at 2451545.0.
  const double l = 2 * 3.14159265358979323846 * (jd - 2451545.0) / 365.25;
  xyz[0] = std::cos(l);
  xyz[1] = std::sin(l) * std::cos(helvo::kObliquityJ2000);
  xyz[2] = std::sin(l) * std::sin(helvo::kObliquityJ2000);
  return 0;
}

struct Object {
  std::string name;
  bool asteroid;
  double block[9];
  double h, g;
  int16_t law;
};

// The committed element samples, through the library's own parser.
std::vector<Object> SampleObjects() {
  const char* root = std::getenv("KIVRA_TEST_DATA");
  const fs::path folder = fs::path(root != nullptr ? root : ".") / "helvo" / "tests" / "testdata" / "orbits";
  std::vector<Object> objects;
  const struct {
    const char* file;
    int16_t kind;
  } samples[] = {{"mpcorb_excerpt.txt", 1}, {"cometels_excerpt.txt", 0}, {"skyfield_comets.txt", 0}};
  for (const auto& sample : samples) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file. The samples share the name in turn, so each is read and removed before the next is
    // parsed.
    const std::string out =
        (fs::temp_directory_path() / ("helvo_ref_" + std::to_string(::getpid()) + ".act")).string();
    int32_t line = 0;
    if (ParseACmpc(sample.kind, (folder / sample.file).string().c_str(), out.c_str(), &line) != 0) {
      ADD_FAILURE() << "cannot parse " << (folder / sample.file);
      continue;
    }
    for (const AcRecord& r : orbittest::ReadRecords(out)) {
      objects.push_back({std::string(sample.file) + " #" + std::to_string(objects.size()),
                         r.isAsteroid != 0,
                         {r.meanAnomaly, r.semiMajorAxis, r.perihelion, r.eccentricity,
                          r.argPerihelion, r.node, r.inclination, r.perihelionTime, r.epoch},
                         r.h, r.g, r.magnitudeLaw});
    }
    fs::remove(out);
  }
  return objects;
}

// Main-belt asteroids, near-Earth objects, eccentric asteroids and comets on
// ellipses, parabolas and hyperbolas, with each magnitude law.
std::vector<Object> GeneratedObjects(int count) {
  // The fixed seed makes runs repeatable. Adding, removing or reordering a draw below changes
  // every object after it.
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Object> objects;
  for (int i = 0; i < count; ++i) {
    Object o;
    o.name = "generated #" + std::to_string(i);
    const int kind = i % 5;
    o.asteroid = kind < 3;
    double e = 0;
    switch (kind) {
      case 0: e = 0.3 * unit(random); break;           // main belt
      case 1: e = 0.3 + 0.6 * unit(random); break;     // near-Earth
      case 2: e = 0.9 + 0.099 * unit(random); break;   // very eccentric
      case 3: e = 0.5 + 0.4999 * unit(random); break;  // periodic comet
      // Runs from 0.999 to 1.499, so about one draw in 500 is still an ellipse, just short of the
      // parabola.
      default: e = 0.999 + 0.5 * unit(random); break;  // near-parabolic and hyperbolic
    }
    const double a = o.asteroid ? 0.8 + 4 * unit(random) : 0;
    const double q = o.asteroid ? 0 : 0.2 + 5 * unit(random);
    o.block[0] = o.asteroid ? 360 * unit(random) : 0;
    o.block[1] = a;
    o.block[2] = q;
    o.block[3] = e;
    o.block[4] = 360 * unit(random);
    o.block[5] = 360 * unit(random);
    o.block[6] = 180 * unit(random);
    o.block[7] = 2451545.0 + 20000 * (unit(random) - 0.5);
    o.block[8] = 2459000.5 + 2000 * (unit(random) - 0.5);
    // Three laws against five orbit kinds have no common factor, so every 15 objects in a row
    // cover each pairing once: kind 3 gets law 0 at i = 3, law 2 at i = 8 and law 1 at i = 13.
    o.law = static_cast<int16_t>(i % 3);
    o.h = o.law == 0 ? 5 + 15 * unit(random) : 5 + 10 * unit(random);
    o.g = o.law == 0 ? 0.15 : (o.law == 1 ? 10 * unit(random) : 4.0);
    objects.push_back(o);
  }
  return objects;
}

TEST(OrbitsReference, PlacesAndMagnitudesAsTheFormulasTheyReplaced) {
  // The source is shared by the whole library, so it is set before the first ComputePlace and
  // cleared at the end. ReferencePlace gets the same vector by a direct call to CircleSun.
  helvo::SetEarthSunSource(CircleSun);
  std::vector<Object> objects = SampleObjects();
  ASSERT_GE(objects.size(), 9u);
  const std::vector<Object> generated = GeneratedObjects(2990);
  objects.insert(objects.end(), generated.begin(), generated.end());
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int places = 0, placed = 0;
  double worst = 0;
  for (const Object& o : objects) {
    for (int d = 0; d < 10; ++d) {
      const double jd = 2451545.0 + 25000 * (unit(random) - 0.5);
      const double earthSun = 0.983 + 0.034 * unit(random);
      double sun[3];
      CircleSun(jd, nullptr, sun);
      const helvo::Place want = ReferencePlace(o.asteroid, o.block, o.h, o.g, o.law, jd, earthSun, sun);
      helvo::Place got;
      ObservingSite site{};
      ASSERT_EQ(helvo::ComputePlace(o.asteroid, false, o.block, o.h, o.g, o.law, jd, &site, 0.5, 0.2,
                                    1.0, 0.0, 0, earthSun, "unused.bdl", &got),
                0);
      ++places;
      // Both sides must also agree on which objects can't be placed; the remaining checks make
      // sense only for those that can.
      ASSERT_EQ(got.placed, want.placed) << o.name << " at " << jd;
      if (!want.placed) continue;
      ++placed;
      // The remainder brings the right ascension difference into -pi to pi, so 0.000001 against 2
      // pi - 0.000001 counts as 0.000002 and not nearly a full turn. The cosine turns it into an
      // angle on the sky.
      const double apart = std::hypot(std::remainder(got.ra - want.ra, 2 * 3.14159265358979323846) *
                                          std::cos(want.dec),
                                      got.dec - want.dec);
      worst = std::max(worst, apart);
      ASSERT_LE(apart, 1e-6 * kArcsec) << o.name << " at " << jd << " e " << o.block[3];
      ASSERT_NEAR(got.distance, want.distance, 1e-12 * want.distance) << o.name << " at " << jd;
      double x = 0, y = 0;
      // Uses the centre, field, rotation and mirror given to ComputePlace above; the two calls
      // must be changed together.
      Equa2XY(want.ra, want.dec, 0.5, 0.2, 1.0, 0.0, 0, &x, &y);
      ASSERT_NEAR(got.x, x, 1e-9) << o.name << " at " << jd;
      ASSERT_NEAR(got.y, y, 1e-9) << o.name << " at " << jd;
      // Compared after rounding to single precision, which absorbs nearly all last-digit
      // differences between the two ways of computing the phase law.
      ASSERT_EQ(static_cast<float>(got.magnitude), static_cast<float>(want.magnitude))
          << o.name << " at " << jd << " law " << o.law;
    }
  }
  helvo::SetEarthSunSource(nullptr);
  // At ten dates an object, the 2990 generated ones give 29900 places, so this needs at least ten
  // sample objects.
  EXPECT_GE(places, 30000);
  EXPECT_GT(placed, 28000);  // some hyperbolic orbits are left unplaced by both
  RecordProperty("worst_arcsec", std::to_string(worst / kArcsec));
  std::printf("%d places, %d placed, worst %.3g arcsec apart\n", places, placed, worst / kArcsec);
}

}  // namespace
