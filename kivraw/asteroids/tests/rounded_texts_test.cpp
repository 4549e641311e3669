// The asteroid list's sexagesimal texts where rounding reaches 60: the right
// ascension carries into the minutes and hours, the declination writes 59.
#include <gtest/gtest.h>

#include "asteroids/AcList.h"
#include "helvo/helvo_angles.h"

namespace acrounding {

struct TextCase {
  const char* name;
  double radians;
  const char* expected;
};

TEST(AcListRoundedTexts, RightAscensionCarriesAndDeclinationWritesFiftyNine) {
  const TextCase ras[] = {
      {"plain", Hms2R(5, 35, 21.2), "05h35m21s"},
      {"59.6 s carries a minute", Hms2R(5, 35, 59.6), "05h36m00s"},
      {"59 min 59.6 s carries an hour", Hms2R(5, 59, 59.6), "06h00m00s"},
      {"23:59:59.6 wraps to 0 h", Hms2R(23, 59, 59.6), "00h00m00s"},
  };
  for (const TextCase& c : ras) {
    EXPECT_EQ(ToolAC::RaText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
  // The declination writes rounded seconds of 60 as 59, never carried; a
  // single-precision value just short of a whole minute still shows that
  // minute (-0.5 degree is stored as -0.49999999...).
  const TextCase decs[] = {
      {"plain", Dms2R(1, 5, 23, 50), "-05°23'50\""},
      {"59.7\" written as 59", Dms2R(0, 10, 30, 59.7), "+10°30'59\""},
      {"59' 59.7\" written as 59, no degree carried", Dms2R(0, 10, 59, 59.7), "+10°59'59\""},
      {"negative, written as 59", Dms2R(1, 10, 59, 59.7), "-10°59'59\""},
      {"minus zero, written as 59", Dms2R(1, 0, 59, 59.6), "-00°59'59\""},
      {"minus zero stays", Dms2R(1, 0, 30, 10), "-00°30'10\""},
      {"-0.5 degree in single precision", -0.5 * 3.14159265358979 / 180, "-00°30'00\""},
      {"+12.5 degrees in single precision", 12.5 * 3.14159265358979 / 180, "+12°30'00\""},
  };
  for (const TextCase& c : decs) {
    EXPECT_EQ(ToolAC::DeText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

}  // namespace acrounding
