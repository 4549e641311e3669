// The asteroid list's sexagesimal texts: seconds rounding to 60 carry into
// the minutes, hours and degrees.
#include <gtest/gtest.h>

#include "asteroids/AcList.h"
#include "helvo/helvo_angles.h"

namespace acrounding {

struct TextCase {
  const char* name;
  double radians;
  const char* expected;
};

TEST(AcListRoundedTexts, RightAscensionAndDeclinationCarry) {
  const TextCase ras[] = {
      {"plain", Hms2R(5, 35, 21.2), "05h35m21s"},
      {"59.6 s carries a minute", Hms2R(5, 35, 59.6), "05h36m00s"},
      {"59 min 59.6 s carries an hour", Hms2R(5, 59, 59.6), "06h00m00s"},
      {"23:59:59.6 wraps to 0 h", Hms2R(23, 59, 59.6), "00h00m00s"},
  };
  for (const TextCase& c : ras) {
    EXPECT_EQ(ToolAC::RaText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
  const TextCase decs[] = {
      {"plain", Dms2R(1, 5, 23, 50), "-05°23'50\""},
      {"59.7\" carries a minute", Dms2R(0, 10, 30, 59.7), "+10°31'00\""},
      {"59' 59.7\" carries a degree", Dms2R(0, 10, 59, 59.7), "+11°00'00\""},
      {"negative carries away from zero", Dms2R(1, 10, 59, 59.7), "-11°00'00\""},
      {"minus zero carries to -1 degree", Dms2R(1, 0, 59, 59.6), "-01°00'00\""},
      {"minus zero stays", Dms2R(1, 0, 30, 10), "-00°30'10\""},
  };
  for (const TextCase& c : decs) {
    EXPECT_EQ(ToolAC::DeText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

}  // namespace acrounding
