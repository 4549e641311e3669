// The information window's sexagesimal texts where rounding reaches 60:
// hundredths and whole seconds carry into the minutes, hours and degrees
// (an azimuth wraps at 360), and an hour angle stops at 12 hours.
#include <gtest/gtest.h>

#include "helvo/helvo_angles.h"
#include "objectinfo/InfoFormat.h"

namespace inforounding {

// The seconds have to be rounded before the fields are settled: 59.996 becomes 60.00, so the
// seconds restart at 00.00 and minute 35 becomes 36, while 59.994 rounds down to 59.99 and carries
// nothing.
TEST(InfoRoundedTexts, HundredthsCarry) {
  struct RaCase {
    const char* name;
    int hours, minutes;
    float seconds;
    const char* expected;
  };
  const RaCase ras[] = {
      {"plain", 5, 35, 21.25f, "05h 35m 21.25s"},
      {"59.996 s carries a minute", 5, 35, 59.996f, "05h 36m 00.00s"},
      {"23:59:59.996 wraps to 0 h", 23, 59, 59.996f, "00h 00m 00.00s"},
      {"59.994 s stays", 5, 35, 59.994f, "05h 35m 59.99s"},
  };
  // The streamed name tells which row failed, and EXPECT_EQ lets the later rows still run.
  for (const RaCase& c : ras) EXPECT_EQ(Info::RaTextHp(c.hours, c.minutes, c.seconds).toStdString(), c.expected) << c.name;
  struct DecCase {
    const char* name;
    // An int cannot hold -0, so this flag carries the sign when degrees is 0: 1 with 0° 30' gives
    // -00° 30'.
    int16_t minusZero;
    int degrees, minutes;
    float seconds;
    const char* expected;
  };
  // The expected carries act on the magnitude and keep the sign: -10° 59' 59.996" becomes -11°,
  // not -9°.
  const DecCase decs[] = {
      {"plain", 0, 10, 20, 30.5f, "+10° 20' 30.50\""},
      {"carries a degree", 0, 10, 59, 59.996f, "+11° 00' 00.00\""},
      {"negative carries away from zero", 0, -10, 59, 59.996f, "-11° 00' 00.00\""},
      {"minus zero carries to -1 degree", 1, 0, 59, 59.996f, "-01° 00' 00.00\""},
      {"minus zero stays", 1, 0, 30, 10.0f, "-00° 30' 10.00\""},
  };
  for (const DecCase& c : decs) {
    EXPECT_EQ(Info::DecTextHp(c.minusZero, c.degrees, c.minutes, c.seconds).toStdString(), c.expected) << c.name;
  }
}

TEST(InfoRoundedTexts, HorizontalAnglesCarryAndTheAzimuthWraps) {
  struct Case {
    const char* name;
    int16_t minusZero;
    int degrees, minutes;
    double seconds;
    // True drops the sign and turns a carry to 360 into 00; with false the same 359° 59' 59.7"
    // reads +360°.
    bool azimuth;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", 0, 35, 10, 20.2, false, "+35° 10' 20\""},
      {"altitude carries a degree", 0, 35, 59, 59.7, false, "+36° 00' 00\""},
      {"negative carries away from zero", 0, -3, 59, 59.7, false, "-04° 00' 00\""},
      {"minus zero carries to -1 degree", 1, 0, 59, 59.7, false, "-01° 00' 00\""},
      {"azimuth 359 59 59.7 wraps to 0", 0, 359, 59, 59.7, true, "00° 00' 00\""},
      {"altitude does not wrap", 0, 359, 59, 59.7, false, "+360° 00' 00\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Info::HorizontalAngleText(c.minusZero, c.degrees, c.minutes, c.seconds, c.azimuth).toStdString(),
              c.expected)
        << c.name;
  }
}

TEST(InfoRoundedTexts, HourAngleCarriesAndStopsAtTwelveHours) {
  struct Case {
    const char* name;
    double radians;
    const char* expected;
  };
  // Seconds round to whole numbers here, so 11:59:59.7 carries twice and must read +12h rather
  // than flip to -12h. A negative angle carries on its magnitude, 3:59:59.6 giving -04h, and zero
  // takes the plus sign.
  const Case cases[] = {
      {"plain", Hms2R(3, 20, 10.2), "+03h 20m 10s"},
      {"59.6 s carries a minute", Hms2R(3, 20, 59.6), "+03h 21m 00s"},
      {"11:59:59.7 is +12 h", Hms2R(11, 59, 59.7), "+12h 00m 00s"},
      {"west of the meridian", -Hms2R(3, 59, 59.6), "-04h 00m 00s"},
      {"exactly 0 is +", 0.0, "+00h 00m 00s"},
  };
  for (const Case& c : cases) EXPECT_EQ(Info::HourAngleText(c.radians).toStdString(), c.expected) << c.name;
}

}  // namespace inforounding
