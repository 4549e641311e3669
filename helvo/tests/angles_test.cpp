/*
 * Checks the angle conversions, normalisations, arctangents and sexagesimal carries against values
 * worked by hand and against the C library. Tables of cases run through one loop per test, and
 * each case's name is streamed into its assertions so that a failure tells which row broke. Many
 * expected values rest on pi written as 3.141592654, about 4.1e-10 above the true value, so
 * expectations and tolerances have to be changed together. The arctangent tests instead generate
 * thousands of points and compare them with std::atan2. The tests share constant tables but no
 * changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "angles.h"
#include "helvo.h"
#include "trig.h"

namespace {

// An angle in radians and the split expected from R2Hms. The rows also fix how wide the snap must
// be: 6.2831853 lies 8e-9 rad below the two pi in use, which is about 1.1e-4 s of time, and still
// has to give 0 h 0 m 0 s.
struct HmsCase {
  const char* name;
  double rad;
  int16_t hours, minutes;
  double seconds;
};

// Values from the routine's definition: 1.5 h = 0.392699081750 rad with
// pi = 3.141592654.
const HmsCase kHmsCases[] = {
    {"zero", 0.0, 0, 0, 0.0},
    {"hair below 2 pi snaps to 0 h, not 24 h", 6.2831853, 0, 0, 0.0},
    {"one and a half hours", 0.392699081750, 1, 30, 0.0},
    {"negative wraps: -1 h is 23 h", -0.2617993878, 23, 0, 0.0},
    {"12 h 34 m 56 s", (12 + 34 / 60.0 + 56 / 3600.0) * 3.141592654 / 12, 12, 34, 56.0},
    {"59.99999 s snaps up to whole minute", (5 + 59.99999 / 3600.0) * 3.141592654 / 12, 5, 1,
     0.0},
};

// The outputs start at -1, which no row expects, so a value left unwritten shows up even where the
// right answer is 0.
TEST(Angles, R2HmsSplitsAndSnaps) {
  for (const auto& c : kHmsCases) {
    int16_t h = -1, m = -1;
    double s = -1;
    // The return value is 0 for negative input too: hours wrap to 0..23, so there is no sign to
    // report, unlike D2Dms.
    EXPECT_EQ(R2Hms(c.rad, &h, &m, &s), 0) << c.name;
    EXPECT_EQ(h, c.hours) << c.name;
    EXPECT_EQ(m, c.minutes) << c.name;
    EXPECT_NEAR(s, c.seconds, 1e-6) << c.name;
  }
  int16_t h = -1, m = -1;
  double s = -1;
  D2Hms(187.5, &h, &m, &s);  // 187.5 deg = 12 h 30 m
  EXPECT_EQ(h, 12);
  EXPECT_EQ(m, 30);
  EXPECT_NEAR(s, 0, 1e-9);
}

// An angle in degrees and the split expected from D2Dms. The sign travels in the whole degrees,
// which fails for angles between -1 and 0, since an integer has no minus zero: -0.5 gives 0
// degrees 30 minutes, and the flag carries the sign.
struct DmsCase {
  const char* name;
  double deg;
  // Non-zero wraps the angle into one turn first (370 gives 10); 0 keeps the sign (-10.5 gives -10
  // and 30 minutes).
  int16_t normalise;
  int16_t degrees, minutes;
  double seconds;
  // Expected as the return value of D2Dms, not through a pointer.
  int16_t minusZero;
};

// Each constant lies 1e-8 arcseconds, about 2.8e-12 degrees, below a whole degree: far more than
// the spacing of doubles here, yet close enough that the seconds must round to 60 and carry
// through minutes into degrees.
const double kNearly11 = 10 + 59 / 60.0 + 59.99999999 / 3600.0;
const double kNearly1 = 59 / 60.0 + 59.99999999 / 3600.0;
const double kNearly360 = 359 + 59 / 60.0 + 59.99999999 / 3600.0;

// Edge cases of the routine's definition.
const DmsCase kDmsCases[] = {
    {"minus half degree is minus zero", -0.5, 0, 0, 30, 0.0, 1},
    {"negative degrees carry the sign", -10.5, 0, -10, 30, 0.0, 0},
    {"normalised 370 is 10", 370, 1, 10, 0, 0.0, 0},
    {"seconds carry into degrees", kNearly11, 0, 11, 0, 0.0, 0},
    {"negative seconds carry away from zero", -kNearly11, 0, -11, 0, 0.0, 0},
    {"minus zero carried to -1 loses the flag", -kNearly1, 0, -1, 0, 0.0, 0},
    {"360 carries to 0", kNearly360, 0, 0, 0, 0.0, 0},
    {"plain value", 45.2625, 0, 45, 15, 45.0, 0},
    {"exact whole degree", 12.0, 0, 12, 0, 0.0, 0},
};

TEST(Angles, D2DmsSplitsAndCarries) {
  for (const auto& c : kDmsCases) {
    int16_t d = -99, m = -99;
    double s = -99;
    // A carry can also change the flag: just above -1 the degrees become -1, which holds its own
    // sign, so 0 is returned.
    EXPECT_EQ(D2Dms(c.deg, c.normalise, &d, &m, &s), c.minusZero) << c.name;
    EXPECT_EQ(d, c.degrees) << c.name;
    EXPECT_EQ(m, c.minutes) << c.name;
    EXPECT_NEAR(s, c.seconds, 1e-6) << c.name;
  }
  int16_t d = 0, m = 0;
  double s = 0;
  EXPECT_EQ(R2Dms(D2R(-0.5), 0, &d, &m, &s), 1);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 30);
}

// A function pointer lets one table cover all the functions that take a double and return a
// double.
struct ValueCase {
  const char* name;
  double (*fn)(double);
  double in;
  double expected;
};

// The ends of the ranges are the point of many rows: NormalizeD turns 360 into 0 while
// NormalizeAngle360 keeps it, and NormalizeAngle180 keeps both -180 and 180. NearestInt takes ties
// upward, so -2.5 gives -2 where std::round would give -3. The R2D row needs the short pi: with
// the true one the result would be off by about 2.3e-8, beyond the 1e-9 allowed.
const ValueCase kValueCases[] = {
    {"NormalizeD(360) is 0", NormalizeD, 360, 0},
    {"NormalizeD(-30) is 330", NormalizeD, -30, 330},
    {"NormalizeD(725.5) is 5.5", NormalizeD, 725.5, 5.5},
    {"NormalizeAngle360(360) stays", NormalizeAngle360, 360, 360},
    {"NormalizeAngle360(-30)", NormalizeAngle360, -30, 330},
    {"NormalizeAngle180(-180) stays", NormalizeAngle180, -180, -180},
    {"NormalizeAngle180(180) stays", NormalizeAngle180, 180, 180},
    {"NormalizeAngle180(190)", NormalizeAngle180, 190, -170},
    {"NormalizeZeroTwoPI(2 pi literal) is 0", NormalizeZeroTwoPI, 6.283185308, 0},
    {"NormalizeZeroTwoPI(6.2831853) stays below the literal", NormalizeZeroTwoPI, 6.2831853,
     6.2831853},
    {"NormalizeZeroTwoPI(-1)", NormalizeZeroTwoPI, -1, 5.283185308},
    {"NearestInt(2.5) ties up", NearestInt, 2.5, 3},
    {"NearestInt(-2.5) ties up", NearestInt, -2.5, -2},
    {"NearestInt(2.4)", NearestInt, 2.4, 2},
    {"NearestInt(-2.6)", NearestInt, -2.6, -3},
    {"IntPart(-2.7) toward zero", IntPart, -2.7, -2},
    {"IntPart(2.7)", IntPart, 2.7, 2},
    {"R2D(pi literal) is 180", R2D, 3.141592654, 180},
    {"D2R(180) is pi literal", D2R, 180, 3.141592654},
    {"NormalizeR(-pi/2 literal)", NormalizeR, -1.570796327, 4.712388981},
};

TEST(Angles, NormalisationAndRounding) {
  for (const auto& c : kValueCases) EXPECT_NEAR(c.fn(c.in), c.expected, 1e-9) << c.name;
  // Huge and non-finite values end instead of looping.
  EXPECT_NEAR(NormalizeD(360.0 * 1e9 + 30), 30, 1e-3);
  // Adding two pi to -1e-17 rounds to two pi itself, the excluded end of the range; the zero
  // tolerance demands exactly 0.
  EXPECT_NEAR(NormalizeZeroTwoPI(-1e-17), 0, 0);  // never 2 pi itself
  EXPECT_TRUE(std::isnan(NormalizeZeroTwoPI(NAN)));
}

// The first argument of Dms2D and Dms2R is the sign, 1 for negative, so that -0 degrees 30 minutes
// can be expressed. In the plain case 10 + 30/60 + 36/3600 = 10.51.
TEST(Angles, SexagesimalToAngle) {
  EXPECT_NEAR(Hms2D(24, 0, 0), 0, 1e-12);
  EXPECT_NEAR(Hms2D(1, 30, 0), 22.5, 1e-12);
  EXPECT_NEAR(Hms2R(6, 0, 0), 1.570796327, 1e-12);
  EXPECT_NEAR(Dms2D(1, 0, 30, 0), -0.5, 1e-12);
  EXPECT_NEAR(Dms2D(0, 10, 30, 36), 10.51, 1e-12);
  EXPECT_NEAR(Dms2R(1, 90, 0, 0), -1.570796327, 1e-12);
}

// These differ from the C library on purpose-built edges: ArcTan2(0, 0) is -1, not 0, and
// ArcTan2(0, -1) is minus pi, not plus pi. WrapMinusPiPi likewise sends pi to minus pi.
TEST(Angles, ArcTangentAndArcSine) {
  EXPECT_EQ(helvo::ArcTan2(0, 0), -1);
  EXPECT_NEAR(helvo::ArcTan2(-1, 0), -1.570796327, 1e-12);
  EXPECT_NEAR(helvo::ArcTan2(1, 0), 1.570796327, 1e-12);
  EXPECT_NEAR(helvo::ArcTan2(0, -1), -3.141592654, 1e-12);
  EXPECT_NEAR(helvo::ArcTan2(1, -1), 3 * 3.141592654 / 4, 1e-9);
  // At the ends ArcSin returns the short half pi exactly, about 2e-10 from std::asin, whereas at
  // 0.5 it must match the library to 1e-15.
  EXPECT_NEAR(helvo::ArcSin(1), 1.570796327, 0);
  EXPECT_NEAR(helvo::ArcSin(-1), -1.570796327, 0);
  EXPECT_NEAR(helvo::ArcSin(0.5), std::asin(0.5), 1e-15);
  EXPECT_NEAR(helvo::WrapMinusPiPi(3.141592654), -3.141592654, 1e-12);
  EXPECT_NEAR(helvo::WrapMinusPiPi(-4), -4 + 6.283185308, 1e-12);
  EXPECT_NEAR(helvo::WrapOnce(6.283185308), 0, 0);
  EXPECT_NEAR(helvo::WrapOnce(-0.5), 5.783185308, 1e-12);
}

// The chart's own arctangent against glibc's atan2: within two units of the
// last place everywhere, and the library's very values (sign of zero
// included) for zeros of either sign, the axes, infinities, NaN on either
// side and magnitudes beyond its range.
TEST(Angles, ArcTangent2AgreesWithTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double exact[][2] = {
      {0.0, 0.0},   {-0.0, 0.0},  {0.0, -0.0}, {-0.0, -0.0}, {0.0, 1.0},    {-0.0, 1.0},
      {0.0, -1.0},  {-0.0, -1.0}, {1.0, 0.0},  {1.0, -0.0},  {-1.0, -0.0},  {inf, 1.0},
      {-inf, 1.0},  {1.0, inf},   {1.0, -inf}, {inf, inf},   {-inf, -inf},  {nan, 1.0},
      {1.0, nan},   {1e300, 1.0}, {1.0, 1e-300}, {1e-300, -1e-300}, {1e-310, 1.0}};
  for (const auto& c : exact) {
    const double got = helvo::ArcTangent2(c[0], c[1]), want = std::atan2(c[0], c[1]);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << c[0] << " " << c[1];
    } else {
      EXPECT_EQ(got, want) << c[0] << " " << c[1];
      // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign is compared separately.
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << c[0] << " " << c[1];
    }
  }
  std::vector<std::pair<double, double>> points;
  // Every octant at magnitudes from 1e-280 to 1e280.
  for (double scale : {1e-280, 1e-9, 1.0, 3.7, 1e9, 1e280}) {
    for (int i = 0; i < 20000; ++i) {
      // The sweep from -3.2 to almost 3.2 passes pi on both sides, so it crosses the jump on the
      // negative x axis.
      const double angle = -3.2 + 6.4 * i / 20000;
      points.push_back({scale * std::sin(angle), scale * std::cos(angle)});
    }
  }
  // Both sides of the sixteenths' boundaries, in every octant, and ratios far
  // below a sixteenth.
  for (int k = 0; k <= 32; ++k) {
    for (double d : {-1e-15, 0.0, 1e-15, 1e-9}) {
      // Steps of 1/32 hit each multiple of a sixteenth and the middle between two of them.
      const double t = k / 32.0 + d;
      for (double sy : {1.0, -1.0}) {
        for (double sx : {1.0, -1.0}) {
          points.push_back({sy * t, sx * 1.0});
          points.push_back({sy * 1.0, sx * t});
        }
      }
    }
  }
  for (double t : {1e-12, 1e-30, 1e-200}) points.push_back({t, 1.0});
  for (const auto& [y, x] : points) {
    const double got = helvo::ArcTangent2(y, x), want = std::atan2(y, x);
    // The step from `want` to the next double away from zero, whichever its sign. For a zero it is
    // 0, so the result must then be exact.
    const double unit = want == 0 ? 0 : std::fabs(std::nextafter(want, 2 * want) - want);
    EXPECT_LE(std::fabs(got - want), 2 * unit) << y << " " << x;
    // The projection's arctangent of a distance (y above 0) is the same
    // value to the last bit.
    if (y > 0) {
      EXPECT_EQ(std::bit_cast<uint64_t>(helvo::ArcTangentOfPositive(y, x)), std::bit_cast<uint64_t>(got))
          << y << " " << x;
    }
  }
}

// The projection's one-division arctangent for y >= 0 against glibc's
// atan2 over its whole range: every angle from 0 to pi at magnitudes from
// 1e-280 to 1e280, both sides of its two ranges' boundary (tan 15 degrees)
// and of the octants' (y = |x|), ratios far below either; within 1e-15 of
// the library's value relative. Zeros, infinities, NaN and magnitudes out
// of its range are the library's own.
TEST(Angles, ShortArcTangentAgreesWithTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double exact[][2] = {{0.0, 0.0}, {0.0, -0.0}, {0.0, 1.0},   {0.0, -1.0},   {1.0, 0.0},
                             {1.0, -0.0}, {inf, 1.0}, {1.0, inf},   {1.0, -inf},   {inf, -inf},
                             {nan, 1.0}, {1.0, nan},  {1e300, 1.0}, {1.0, 1e-300}, {1e-300, -1e-300},
                             {1e-310, 1.0}};
  for (const auto& c : exact) {
    const double got = helvo::ArcTangentOfPositiveShort(c[0], c[1]), want = std::atan2(c[0], c[1]);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << c[0] << " " << c[1];
    } else {
      EXPECT_EQ(got, want) << c[0] << " " << c[1];
    }
  }
  std::vector<std::pair<double, double>> points;
  for (double scale : {1e-280, 1e-9, 1.0, 3.7, 1e9, 1e280}) {
    // Leaving out i = 0 keeps each angle strictly between 0 and pi, so y and the library's value
    // are positive, as the relative bound below needs.
    for (int i = 1; i < 40000; ++i) {
      const double angle = 3.141592653589793 * i / 40000;
      points.push_back({scale * std::sin(angle), scale * std::cos(angle)});
    }
  }
  // tan 15 degrees, about 0.268. Swapping the coordinates below also tests its reciprocal, tan 75
  // degrees.
  const double tan15 = 2 - std::sqrt(3.0);
  for (double t : {tan15, 1.0}) {
    for (double d : {-1e-9, -1e-15, 0.0, 1e-15, 1e-9}) {
      for (double sx : {1.0, -1.0}) {
        points.push_back({t + d, sx});
        points.push_back({1.0, sx * (t + d)});
      }
    }
  }
  for (double t : {1e-12, 1e-30, 1e-200}) {
    for (double sx : {1.0, -1.0}) {
      points.push_back({t, sx});
      points.push_back({1.0, sx * t});
    }
  }
  for (const auto& [y, x] : points) {
    const double got = helvo::ArcTangentOfPositiveShort(y, x), want = std::atan2(y, x);
    // The bound scales with the result, so for a ratio of 1e-200 a returned 0 fails, which an
    // absolute bound would let pass.
    EXPECT_LE(std::fabs(got - want), 1e-15 * want) << y << " " << x;
  }
}

// The side is 1 when the first angle lies ahead of the second along the shorter arc, else 0, also
// for equal angles. For 0.1 and 6.2 the plain difference is -6.1; a turn added gives 0.183185308,
// so 0.1 is ahead, across 0 h.
TEST(Angles, DifferencesTakeTheShortWay) {
  int16_t side = -1;
  EXPECT_NEAR(AngularDifferenceRa(0.1, 6.2, &side), 0.183185308, 1e-9);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(AngularDifferenceRa(6.2, 0.1, &side), 0.183185308, 1e-9);
  EXPECT_EQ(side, 0);
  EXPECT_NEAR(AngularDifferenceRa(1.0, 1.0, &side), 0, 0);
  EXPECT_EQ(side, 0);
  EXPECT_NEAR(AngularDifferenceRa(1.2, 1.0, &side), 0.2, 1e-12);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(AngularDifferenceRa(4.0, 4.5, &side), 0.5, 1e-12);
  EXPECT_EQ(side, 0);
  EXPECT_NEAR(AngularDifferenceDe(0.2, -0.3, &side), 0.5, 1e-12);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(AngularDifferenceDe(-0.3, 0.2, &side), 0.5, 1e-12);
  EXPECT_EQ(side, 0);
}

}  // namespace

// Rounded seconds of 60 carried into the minutes and the hours or degrees;
// expected values worked by hand (60 s = 1 min, 60 min = 1 h or 1 degree,
// 24 h = 0 h).
TEST(Angles, CarrySexagesimalTakesSixtySecondsIntoTheMinutesAndUnits) {
  struct Case {
    const char* name;
    helvo::SexagesimalParts in;
    // The units at which the count returns to 0: 24 for hours, while 0 means no wrap.
    int wrap;
    helvo::SexagesimalParts expected;
  };
  // The inputs hold seconds already rounded, so 60 can occur; the names quote the value before
  // rounding. In the row for -20 59 60 the seconds and then the minutes become 0 and the degrees
  // move away from zero to -21. From minus zero the carry gives -1 and clears the flag, since the
  // sign now sits in the units.
  const Case cases[] = {
      {"59.4 s: nothing moves", {12, 0, 59, false}, 24, {12, 0, 59, false}},
      {"59.96 s: the next minute", {12, 0, 60, false}, 24, {12, 1, 0, false}},
      {"23:59:59.6 wraps to 0 h", {23, 59, 60, false}, 24, {0, 0, 0, false}},
      {"23:59:59.6 unwrapped reaches 24", {23, 59, 60, false}, 0, {24, 0, 0, false}},
      {"+10 59 59.7: the next degree", {10, 59, 60, false}, 0, {11, 0, 0, false}},
      {"-20 59 59.8: one degree further from zero", {-20, 59, 60, false}, 0, {-21, 0, 0, false}},
      {"-0 59 59.6: -1 degree, no flag", {0, 59, 60, true}, 0, {-1, 0, 0, false}},
      {"-0 30 59.6: the flag stays", {0, 30, 60, true}, 0, {0, 31, 0, true}},
  };
  for (const Case& c : cases) {
    const helvo::SexagesimalParts p = helvo::CarrySexagesimal(c.in, c.wrap);
    EXPECT_EQ(p.units, c.expected.units) << c.name;
    EXPECT_EQ(p.minutes, c.expected.minutes) << c.name;
    EXPECT_EQ(p.seconds, c.expected.seconds) << c.name;
    EXPECT_EQ(p.minusZero, c.expected.minusZero) << c.name;
  }
}
