// Chart-point coordinates and the parts of printed coordinates.
#include <gtest/gtest.h>

#include "chart_fixture.h"

namespace {

using charttest::kDeg;

// An hour is 15 degrees, so Hms(6, 0, 0) gives 90 degrees in radians. Nothing is wrapped, and 23 h
// 59 m 59.6 s stays just under a full turn.
double Hms(double h, double m, double s) { return (h + m / 60 + s / 3600) * 15 * kDeg; }
// The sign is a separate argument because a zero degree field cannot carry one: Dms(-1, 0, 30, 0)
// is minus half a degree.
double Dms(double sign, double d, double m, double s) { return sign * (d + m / 60 + s / 3600) * kDeg; }

TEST(CoordinateTexts, RightAscensionRoundedToWholeSeconds) {
  struct Case {
    const char* name;
    double ra;
    int16_t h, m, s;
  };
  const Case kCases[] = {
      {"carried up to 24 h = 0 h", Hms(23, 59, 59.6), 0, 0, 0},
      {"rounded up", Hms(12, 0, 29.7), 12, 0, 30},
      {"rounded down", Hms(5, 10, 20.3), 5, 10, 20},
  };
  for (const Case& c : kCases) {
    // The fields start at -1, a value no case expects, so a field left unwritten fails its check.
    RaDetailsLp r{static_cast<float>(c.ra), -1, -1, -1};
    EXPECT_EQ(ComputeRADetailsLp(&r), 0);
    EXPECT_EQ(r.hours, c.h) << c.name;
    EXPECT_EQ(r.minutes, c.m) << c.name;
    EXPECT_EQ(r.seconds, c.s) << c.name;
  }
}

TEST(CoordinateTexts, DeclinationRoundedToWholeArcseconds) {
  struct Case {
    const char* name;
    double dec;
    int16_t minusZero, d, m, s;
  };
  // An integer degree field cannot hold -0, so the flag carries the sign while the degrees are
  // zero. -0 deg 59' 59.6" rounds up to a full degree, so the sign moves into the degrees as -1
  // and the flag must be 0.
  const Case kCases[] = {
      {"minus zero degrees", Dms(-1, 0, 30, 10), 1, 0, 30, 10},
      {"minus zero carried to -1", Dms(-1, 0, 59, 59.6), 0, -1, 0, 0},
      {"positive carried", Dms(1, 10, 59, 59.7), 0, 11, 0, 0},
      {"negative carried", Dms(-1, 20, 59, 59.8), 0, -21, 0, 0},
  };
  for (const Case& c : kCases) {
    // The seed is -9 here because -1 is an expected degree value.
    DecDetailsLp r{static_cast<float>(c.dec), -9, -9, -9, -9};
    EXPECT_EQ(ComputeDEDetailsLp(&r), 0);
    EXPECT_EQ(r.minusZero, c.minusZero) << c.name;
    EXPECT_EQ(r.degrees, c.d) << c.name;
    EXPECT_EQ(r.minutes, c.m) << c.name;
    EXPECT_EQ(r.seconds, c.s) << c.name;
  }
}

TEST(CoordinateTexts, FractionalParts) {
  DecDetailsHp d{};
  // Minutes and seconds are checked as one sum, because an input a hair short of half a degree may
  // split into 29' 59.99" instead of 30' 0".
  d.dec = static_cast<float>(-45.5 * kDeg);
  EXPECT_EQ(ComputeDEDetailsHp(&d), 0);
  EXPECT_EQ(d.minusZero, 0);
  EXPECT_EQ(d.degrees, -45);
  // The f32 input lies a few milliarcseconds off -45.5 deg, on either side.
  EXPECT_NEAR(d.minutes * 60 + d.seconds, 1800.0, 0.05);

  RaDetailsHp r{};
  r.ra = static_cast<float>(Hms(6, 45, 8.9));
  EXPECT_EQ(ComputeRADetailsHp(&r), 0);
  EXPECT_EQ(r.hours, 6);
  EXPECT_EQ(r.minutes, 45);
  EXPECT_NEAR(r.seconds, 8.9, 0.01);
}

TEST(CoordinateTexts, ChartPointOfTheLastChart) {
  // Seconds of 59.99 are cut to 59, not rounded.
  charttest::SetGeometry(Hms(5, 35, 59.99), Dms(-1, 5, 23, 59.99), 10 * kDeg);
  // A zeroed x and y is the chart centre, so the results must repeat the geometry set above.
  ObjectCoordinates c{};
  EXPECT_EQ(ComputeObjectCoordinates(&c), 0);
  EXPECT_NEAR(c.ra, Hms(5, 35, 59.99), 1e-6);
  EXPECT_NEAR(c.dec, Dms(-1, 5, 23, 59.99), 1e-6);
  EXPECT_EQ(c.hours, 5);
  EXPECT_EQ(c.minutes, 35);
  EXPECT_EQ(c.seconds, 59);
  EXPECT_EQ(c.degrees, -5);
  EXPECT_EQ(c.arcMinutes, 23);
  EXPECT_EQ(c.arcSeconds, 59);
  EXPECT_EQ(c.minusZero, 0);

  // A point half the field north of the centre.
  c = ObjectCoordinates{};
  c.y = 1.0f;
  EXPECT_EQ(ComputeObjectCoordinates(&c), 0);
  EXPECT_NEAR(c.dec, Dms(-1, 5, 23, 59.99) + 5 * kDeg, 1e-5);
}

}  // namespace
