// The two rules for rounded seconds that reach 60: carried into the minutes
// and the hours or degrees, or written as 59. Expected values worked by hand
// from the rules (60 s = 1 min, 60 min = 1 h or 1 degree, 24 h = 0 h, an
// azimuth of 360 degrees = 0).
#include <gtest/gtest.h>

#include "settings/Sexagesimal.h"

namespace sexagesimaltest {

using Sexagesimal::Parts;

TEST(Sexagesimal, CarryTakesSixtySecondsIntoTheMinutesAndUnits) {
  struct Case {
    const char* name;
    Parts in;
    // wrap is the count of units that turns into 0, such as 24 or 360, and 0 means no wrapping.
    // steps is how many parts a second is counted in: with 100, the carry starts at 6000.
    int wrap, steps;
    Parts expected;
  };
  // Traced for 23, 59, 60 with wrap 24: the seconds become 0, the minutes reach 60 and become 0,
  // and the hours reach 24 and become 0. Negative units move away from zero, so -10, 59, 60 gives
  // -11, 0, 0.
  const Case cases[] = {
      {"59.4 s rounds to 59: nothing moves", {12, 0, 59}, 24, 1, {12, 0, 59}},
      {"59.96 s rounds to 60: the next minute", {5, 35, 60}, 24, 1, {5, 36, 0}},
      {"59 min 59.6 s: the next hour", {5, 59, 60}, 24, 1, {6, 0, 0}},
      {"23:59:59.6 wraps to 0 h", {23, 59, 60}, 24, 1, {0, 0, 0}},
      {"23:59:59.6 unwrapped reaches 24 h", {23, 59, 60}, 0, 1, {24, 0, 0}},
      {"an hour angle of 11:59:59.7 reaches 12 h", {11, 59, 60}, 0, 1, {12, 0, 0}},
      {"+10 59 59.7: the next degree", {10, 59, 60}, 0, 1, {11, 0, 0}},
      {"-10 59 59.7: one degree further from zero", {-10, 59, 60}, 0, 1, {-11, 0, 0}},
      {"-10 30 59.7: only the minutes", {-10, 30, 60}, 0, 1, {-10, 31, 0}},
      {"-0 59 59.6: minus zero becomes -1 and drops its flag", {0, 59, 60, true}, 0, 1, {-1, 0, 0, false}},
      {"-0 30 59.6: minus zero keeps its flag", {0, 30, 60, true}, 0, 1, {0, 31, 0, true}},
      {"azimuth 359 59 59.7 wraps to 0", {359, 59, 60}, 360, 1, {0, 0, 0}},
      {"altitude-like 359 59 59.7 unwrapped", {359, 59, 60}, 0, 1, {360, 0, 0}},
      {"hundredths: 59.996 s rounds to 60.00 and carries", {5, 35, 6000}, 24, 100, {5, 36, 0}},
      {"hundredths: 59.99 s stays", {5, 35, 5999}, 24, 100, {5, 35, 5999}},
      {"hundredths: 23:59:59.996 wraps", {23, 59, 6000}, 24, 100, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Parts p = Sexagesimal::Carry(c.in, c.wrap, c.steps);
    EXPECT_EQ(p.units, c.expected.units) << c.name;
    EXPECT_EQ(p.minutes, c.expected.minutes) << c.name;
    EXPECT_EQ(p.seconds, c.expected.seconds) << c.name;
    // An integer cannot hold minus zero, so the flag carries the sign of an angle such as -0 30.
    // Once the units reach -1 they show the sign themselves and the flag must be cleared.
    EXPECT_EQ(p.minusZero, c.expected.minusZero) << c.name;
  }
}

TEST(Sexagesimal, ClampWritesSixtySecondsAsFiftyNine) {
  const struct {
    const char* name;
    int seconds, expected;
  } cases[] = {
      {"59.6 s rounds to 60: written 59", 60, 59},
      {"59.4 s rounds to 59", 59, 59},
      {"58.5 s rounds to the even 58", 58, 58},
      {"0 s", 0, 0},
  };
  // Clamping never touches the minutes, so it needs only the seconds, already rounded.
  for (const auto& c : cases) EXPECT_EQ(Sexagesimal::ClampSeconds(c.seconds), c.expected) << c.name;
}

}  // namespace sexagesimaltest
