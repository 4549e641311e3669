// Whether a mount that parks still moves, judged by its place from one read
// to the next: the rule that lets a park be followed on a driver whose
// Slewing does not cover it. A mount at rest may track (its right ascension
// stays) or not (its right ascension follows the sidereal time, as after a
// park); a park's slew moves it degrees between two reads.
#include <gtest/gtest.h>

#include "telescope/AscomPark.h"

namespace {

// The sidereal rate: 360 degrees per sidereal day of 86164.0905 s (IERS
// Conventions 2010, chapter 1), in hours of right ascension per second.
constexpr double kSiderealHoursPerSecond = 24.0 / 86164.0905;

struct PlaceCase {
  const char* name;
  Ascom::ParkPlace before, now;
  bool moved;
};

const PlaceCase kCases[] = {
    {"the same place", {5.0, 30.0, 0}, {5.0, 30.0, 500}, false},
    {"at rest, tracking, 10 s apart", {5.0, 30.0, 0}, {5.0, 30.0, 10000}, false},
    {"at rest, not tracking, 10 s apart", {5.0, 30.0, 0}, {5.0 + 10 * kSiderealHoursPerSecond, 30.0, 10000}, false},
    {"at rest, not tracking, across 0 h", {23.99995, 30.0, 0}, {23.99995 + 4 * kSiderealHoursPerSecond - 24, 30.0, 4000},
     false},
    {"declination within an arcminute (a read's jitter)", {5.0, 30.0, 0}, {5.0, 30.01, 500}, false},
    {"the park's slew in declination, 6 degrees in 0.5 s", {5.0, 30.0, 0}, {5.0, 36.0, 500}, true},
    {"the park's slew in right ascension, 0.1 h in 0.5 s", {5.0, 30.0, 0}, {5.1, 30.0, 500}, true},
    {"the park's slew across 0 h", {23.95, 30.0, 0}, {0.05, 30.0, 500}, true},
    {"a slow end of the slew, two arcminutes", {5.0, 30.0, 0}, {5.0, 30.0 + 2.0 / 60, 500}, true},
};

TEST(ParkWatchTest, AMountAtRestIsToldFromOneThatStillParks) {
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ascom::MountMovedBetween(c.before, c.now), c.moved);
  }
}

}  // namespace
