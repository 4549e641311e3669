// The ephemeris table's sexagesimal texts where rounding reaches 60: the
// coordinates carry into the minutes, hours and degrees; the transit time
// writes 59.
#include <gtest/gtest.h>

#include <QLocale>

#include "helvo/helvo_angles.h"
#include "solarsystem/EphemerisTable.h"

namespace ephemerisrounding {

// One row feeds an angle in radians to a text function and compares the whole string; the name is
// printed when a row fails. The TransitText rows carry a decimals value that is not passed on.
struct TextCase {
  const char* name;
  double radians;
  int decimals;  // the setting: 0 two places, 1 one place, 2 whole seconds
  const char* expected;
};

// The last shown digit decides the carry: at one place 59.96 s becomes 60.0 and runs through 59
// minutes to 06h00m00.0s, while 59.94 s becomes 59.9 and stays.
TEST(EphemerisRoundedTexts, CoordinatesCarry) {
  const QLocale c(QLocale::C);
  const TextCase ras[] = {
      {"plain", Hms2R(5, 35, 21.2), 2, "05h35m21s"},
      {"59.6 s carries a minute", Hms2R(5, 35, 59.6), 2, "05h36m00s"},
      {"23:59:59.6 wraps to 0 h", Hms2R(23, 59, 59.6), 2, "00h00m00s"},
      {"59.96 s at one place carries an hour", Hms2R(5, 59, 59.96), 1, "06h00m00.0s"},
      {"59.94 s at one place stays", Hms2R(5, 59, 59.94), 1, "05h59m59.9s"},
      {"59.996 s at two places carries", Hms2R(5, 35, 59.996), 0, "05h36m00.00s"},
  };
  for (const TextCase& t : ras) {
    EXPECT_EQ(EphemerisTable::RightAscensionText(t.radians, t.decimals, c).toStdString(), t.expected) << t.name;
  }
  // The first argument of Dms2R is the sign, 1 for negative. It stands apart from the degrees so
  // that -0°59'59.7" can be written; that row must keep its minus and give -01°00'00".
  const TextCase decs[] = {
      {"plain", Dms2R(1, 5, 23, 50), 2, "-05°23'50\""},
      {"59' 59.7\" carries a degree", Dms2R(0, 10, 59, 59.7), 2, "+11°00'00\""},
      {"negative carries away from zero", Dms2R(1, 10, 59, 59.7), 2, "-11°00'00\""},
      {"minus zero carries to -1 degree", Dms2R(1, 0, 59, 59.7), 2, "-01°00'00\""},
      {"59.96\" at one place carries", Dms2R(0, 10, 30, 59.96), 1, "+10°31'00.0\""},
  };
  for (const TextCase& t : decs) {
    EXPECT_EQ(EphemerisTable::DeclinationText(t.radians, t.decimals, c).toStdString(), t.expected) << t.name;
  }
}

// Seconds are cut, not rounded, so 23:59:59.6 cannot turn into 0 h of another day.
TEST(EphemerisRoundedTexts, TransitWritesFiftyNine) {
  const TextCase cases[] = {
      {"plain", Hms2R(12, 30, 21.2), 0, "12h30m21s"},
      {"59.6 s written as 59", Hms2R(12, 30, 59.6), 0, "12h30m59s"},
      {"23:59:59.6 stays in the day", Hms2R(23, 59, 59.6), 0, "23h59m59s"},
  };
  for (const TextCase& t : cases) EXPECT_EQ(EphemerisTable::TransitText(t.radians).toStdString(), t.expected) << t.name;
}

}  // namespace ephemerisrounding
