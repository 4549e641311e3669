/*
 * Checks the pure calculations of DrawUtil with fixed inputs and expected results: sky colour,
 * star size shift, field class, synthetic star limit, azimuth text and screen direction. The sky
 * and star size checks loop over tables of cases, and each row's name is printed when it fails,
 * while the others call the functions directly. Tables hold angles in degrees, which the tests
 * turn into radians before each call. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chart/DrawUtil.h"
#include "helvo.h"

namespace {

// Pi is cut to eleven decimals, as in the direction checks below; the error of about 2e-13 is far
// inside their 1e-9 tolerance.
constexpr double kDeg = 3.14159265359 / 180;

// Between the horizon and -18 degrees the index falls linearly from day to night: at -6 it is 126
// x (18 - 6) / 18 = 84. moonLit is a fraction from 0 to 1.
struct SkyCase {
  const char* name;
  double sunAltDeg;
  bool moonOn;
  double moonAltDeg, moonLit;
  int day, night;
  int expectedIndex;
};
// Values from the sky colour rule's own worked examples.
const SkyCase kSkyCases[] = {
    {"sun above the horizon", 10, false, 0, 0, 126, 0, 126},
    {"sun at -6 deg", -6, false, 0, 0, 126, 0, 84},
    {"sun at -9 deg", -9, false, 0, 0, 126, 0, 63},
    {"sun at -18 deg", -18, false, 0, 0, 126, 0, 0},
    {"sun far below", -40, false, 0, 0, 126, 0, 0},
    {"full moon, dark sky: 50.4 -> 50", -30, true, 20, 1.0, 126, 0, 50},
    {"full moon in daylight is cut to the day index", 10, true, 20, 1.0, 126, 0, 126},
    {"moon below the horizon adds nothing", -30, true, -5, 1.0, 126, 0, 0},
    {"moon term off", -30, false, 20, 1.0, 126, 0, 0},
    // 0.4 x 0.625 x 10 = 2.5: half to even gives 2, not 3.
    {"moon term rounds half to even", -30, true, 20, 0.625, 10, 0, 2},
};

TEST(SkyColour, IndexFollowsTheSunAndTheMoon) {
  for (const SkyCase& c : kSkyCases) {
    EXPECT_EQ(DrawUtil::SkyColourIndex(c.sunAltDeg * kDeg, c.moonOn, c.moonAltDeg * kDeg, c.moonLit, c.day, c.night),
              c.expectedIndex)
        << c.name;
  }
}

TEST(SkyColour, IndexToColour) {
  EXPECT_EQ(DrawUtil::SkyIndexColour(0), 0);
  EXPECT_EQ(DrawUtil::SkyIndexColour(-3), 0);
  EXPECT_EQ(DrawUtil::SkyIndexColour(126), 126 * 65536);           // RGB(0, 0, 126)
  // Blue fills up first, then green takes what exceeds 256: 400 - 256 = 144.
  EXPECT_EQ(DrawUtil::SkyIndexColour(400), 144 * 256 + 255 * 65536);  // RGB(0, 144, 255)
  // Green is capped too: 600 - 256 = 344 becomes 255.
  EXPECT_EQ(DrawUtil::SkyIndexColour(600), 255 * 256 + 255 * 65536);  // cyan
}

// Rows that differ in one input show its effect: at SAO 30 deg, 50 stars instead of 500 raise the
// shift from -2 to -1, and a fully visible field lowers it to -3.
struct ShiftCase {
  const char* name;
  float w, h;
  int16_t database, fallback, stars, ffv;
  double fieldDeg;
  float aspect;
  int16_t expected;
};
// The star size shift's worked examples.
const ShiftCase kShiftCases[] = {
    {"GSC 0.4 deg", 9000, 6000, 2, 0, 500, 0, 0.4, 1.5f, 5},
    {"GSC 4 deg", 9000, 6000, 2, 0, 500, 0, 4, 1.5f, 1},
    {"GSC 10 deg", 9000, 6000, 2, 0, 500, 0, 10, 1.5f, 0},
    {"USNO 1.5 deg", 9000, 6000, 3, 0, 500, 0, 1.5, 1.5f, 7},
    {"USNO 3 deg", 9000, 6000, 3, 0, 500, 0, 3, 1.5f, 0},
    {"UCAC2 3 deg", 9000, 6000, 15, 0, 500, 0, 3, 1.5f, 2},
    {"SAO 30 deg, 500 stars", 6000, 4000, 1, 0, 500, 0, 30, 1.3f, -2},
    {"SAO 30 deg, 50 stars", 6000, 4000, 1, 0, 50, 0, 30, 1.3f, -1},
    {"SAO 30 deg, full field visible", 6000, 4000, 1, 0, 500, 1, 30, 1.3f, -3},
    {"small picture, 5 deg", 2000, 2000, 1, 0, 500, 0, 5, 1.0f, -4},
    {"GSC with SAO fallback follows the area rule", 6000, 4000, 2, -1, 500, 0, 30, 1.3f, -2},
};

TEST(StarSizeShift, WorkedExamples) {
  for (const ShiftCase& c : kShiftCases) {
    DrawUtil::SizeShiftInputs in;
    in.starDatabase = c.database;
    in.saoFallback = c.fallback;
    in.chartStarCount = c.stars;
    in.fullFieldVisible = c.ffv;
    in.field = static_cast<float>(c.fieldDeg * kDeg);
    in.aspect = c.aspect;
    EXPECT_EQ(DrawUtil::StarSizeShift(c.w, c.h, in), c.expected) << c.name;
  }
}

TEST(FieldClass, PictureAreaAndField) {
  EXPECT_EQ(DrawUtil::FieldClass(4000, 3000, static_cast<float>(10 * kDeg)), 1);   // area 1.2e7
  EXPECT_EQ(DrawUtil::FieldClass(4000, 3000, static_cast<float>(100 * kDeg)), 3);
  // The same 10 degrees gave class 1 above; the larger area, 5.4e7, brings it down to 0.
  EXPECT_EQ(DrawUtil::FieldClass(9000, 6000, static_cast<float>(10 * kDeg)), 0);
  EXPECT_EQ(DrawUtil::FieldClass(9000, 6000, static_cast<float>(30 * kDeg)), 1);
  EXPECT_EQ(DrawUtil::FieldClass(9000, 6000, static_cast<float>(60 * kDeg)), 2);
}

TEST(SyntheticField, LimitIncludesEquality) {
  EXPECT_TRUE(DrawUtil::SyntheticFieldAllows(2, static_cast<float>(9.99 * kDeg)));
  EXPECT_FALSE(DrawUtil::SyntheticFieldAllows(2, static_cast<float>(10.01 * kDeg)));
  // An index outside the limit table is refused however small the field is.
  EXPECT_FALSE(DrawUtil::SyntheticFieldAllows(7, 0.0001f));
}

TEST(MapIcon, AzimuthTextRoundsHalfUpAndWraps) {
  EXPECT_EQ(DrawUtil::AzimuthIconText(D2R(180.5)), QString::fromUtf8("181°"));
  // Rounding comes before the wrap: 359.6 becomes 360, which must read 0.
  EXPECT_EQ(DrawUtil::AzimuthIconText(D2R(359.6)), QString::fromUtf8("0°"));
  EXPECT_EQ(DrawUtil::AzimuthIconText(D2R(0.4)), QString::fromUtf8("0°"));
}

TEST(MapIcon, ScreenDirection) {
  EXPECT_NEAR(DrawUtil::ScreenDirection(100, 100, 100, 50), 3.14159265359 / 2, 1e-9);  // straight up
  EXPECT_NEAR(DrawUtil::ScreenDirection(100, 100, 50, 100), 3.14159265359, 1e-9);      // left
  EXPECT_NEAR(DrawUtil::ScreenDirection(100, 100, 150, 50), 3.14159265359 / 4, 1e-9);
  // Screen y grows downwards, yet angles run counterclockwise from the right, within 0 to 2 pi:
  // down right is 7 pi / 4, not -pi / 4.
  EXPECT_NEAR(DrawUtil::ScreenDirection(100, 100, 150, 150), 7 * 3.14159265359 / 4, 1e-9);
}

}  // namespace
