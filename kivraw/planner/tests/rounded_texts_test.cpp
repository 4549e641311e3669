// The planner's sexagesimal texts where rounding reaches 60: the file's right
// ascension carries into the minutes and hours, its declination writes 59,
// and the grid's angles carry into the degrees.
#include <gtest/gtest.h>

#include "helvo/helvo_angles.h"
#include "planner/PlannerFiles.h"
#include "planner/PlannerGrid.h"

namespace plannerrounding {

// Checks how the planner's angle texts round when the seconds come close to 60. Each test turns
// sexagesimal values into radians with Hms2R or Dms2R, formats them and compares the text. The two
// file formatters take single precision, the grid's takes double.
struct TextCase {
  const char* name;
  double radians;
  const char* expected;
};

TEST(PlannerRoundedTexts, FileRightAscensionCarries) {
  // The nearest values lie 0.1 s from the rounding limit. Near 24 h a float steps by about 0.007
  // s, so the cast cannot push a case across it.
  const TextCase cases[] = {
      {"plain", Hms2R(5, 35, 21.2), "05 35 21"},
      {"59.6 s carries a minute", Hms2R(5, 35, 59.6), "05 36 00"},
      {"59 min 59.6 s carries an hour", Hms2R(5, 59, 59.6), "06 00 00"},
      {"23:59:59.6 wraps to 0 h", Hms2R(23, 59, 59.6), "00 00 00"},
      {"59.4 s stays", Hms2R(12, 0, 59.4), "12 00 59"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Planner::RightAscensionText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

TEST(PlannerRoundedTexts, FileDeclinationWritesFiftyNine) {
  // The first argument of Dms2R is the minus flag, which lets zero degrees be negative. 10 59 59.7
  // stays 10 59 59 and does not become 11 00 00.
  const TextCase cases[] = {
      {"plain", Dms2R(1, 5, 23, 50), "-05 23 50"},
      {"59.7\" written as 59, no carry", Dms2R(0, 10, 59, 59.7), "+10 59 59"},
      {"minus zero, 59.6\" written as 59", Dms2R(1, 0, 59, 59.6), "-00 59 59"},
      {"minus zero", Dms2R(1, 0, 30, 10), "-00 30 10"},
      {"near the pole", Dms2R(0, 89, 59, 59.8), "+89 59 59"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Planner::DeclinationText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

TEST(PlannerRoundedTexts, GridAnglesCarryIntoTheDegrees) {
  // The carry works on the size of the angle and the sign follows: -3 59 59.7 becomes -04 00 00,
  // further from zero.
  struct Case {
    const char* name;
    double radians;
    bool azimuth;
    const char* expected;
  };
  const Case cases[] = {
      {"plain altitude", Dms2R(0, 35, 10, 20.2), false, "+35° 10' 20\""},
      {"altitude 59.7\" carries a minute", Dms2R(0, 35, 10, 59.7), false, "+35° 11' 00\""},
      {"altitude carries a degree", Dms2R(0, 35, 59, 59.7), false, "+36° 00' 00\""},
      {"negative altitude carries away from zero", Dms2R(1, 3, 59, 59.7), false, "-04° 00' 00\""},
      {"minus zero carries to -1 degree", Dms2R(1, 0, 59, 59.7), false, "-01° 00' 00\""},
      {"minus zero stays", Dms2R(1, 0, 30, 10), false, "-00° 30' 10\""},
      {"azimuth 359 59 59.7 wraps to 0", Dms2R(0, 359, 59, 59.7), true, "+00° 00' 00\""},
      {"azimuth carries a degree", Dms2R(0, 120, 59, 59.7), true, "+121° 00' 00\""},
  };
  for (const Case& c : cases) {
    // toStdString gives UTF-8, so the degree signs in the expected texts must be compiled as UTF-8
    // too.
    EXPECT_EQ(Planner::AngleText(c.radians, c.azimuth, true).toStdString(), c.expected) << c.name;
  }
}

}  // namespace plannerrounding
