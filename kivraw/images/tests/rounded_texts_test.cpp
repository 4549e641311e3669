// The background image list's sexagesimal texts where rounding reaches 60:
// the right ascension carries into the minutes and hours, the declination
// and the field write 59.
#include <gtest/gtest.h>

#include "helvo/helvo_angles.h"
#include "images/fmBackImages.h"

namespace backimagesrounding {

// One row of a table: the angle in radians, built by Hms2R or Dms2R in double, and the exact text
// expected for it. The name is printed when the row fails.
struct TextCase {
  const char* name;
  double radians;
  const char* expected;
};

TEST(BackImagesRoundedTexts, RightAscensionCarries) {
  const TextCase cases[] = {
      {"plain", Hms2R(5, 35, 21.2), "05h 35m 21s"},
      {"59.6 s carries a minute", Hms2R(5, 35, 59.6), "05h 36m 00s"},
      {"59 min 59.6 s carries an hour", Hms2R(5, 59, 59.6), "06h 00m 00s"},
      {"23:59:59.6 wraps to 0 h", Hms2R(23, 59, 59.6), "00h 00m 00s"},
  };
  for (const TextCase& c : cases) {
    // The texts take a float. Near 24 h a float step is about 0.007 s, so 59.6 s stays far from
    // the half second and the cast cannot change the expected text.
    EXPECT_EQ(Backimages::RaText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

TEST(BackImagesRoundedTexts, DeclinationAndFieldWriteFiftyNine) {
  // The first argument of Dms2R is the minus flag. It is separate from the degrees so that an
  // angle such as -00° 59' can be given at all.
  const TextCase declinations[] = {
      {"plain", Dms2R(1, 5, 23, 50), "-05° 23' 50\""},
      {"59.7\" written as 59, no carry", Dms2R(0, 10, 59, 59.7), "+10° 59' 59\""},
      {"minus zero, 59.6\" written as 59", Dms2R(1, 0, 59, 59.6), "-00° 59' 59\""},
  };
  for (const TextCase& c : declinations) {
    EXPECT_EQ(Backimages::DecText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
  const TextCase fields[] = {
      {"plain", Dms2R(0, 1, 30, 0), "01° 30' 00\""},
      {"59.7\" written as 59, no carry", Dms2R(0, 0, 59, 59.7), "00° 59' 59\""},
  };
  for (const TextCase& c : fields) {
    EXPECT_EQ(Backimages::FieldText(static_cast<float>(c.radians)).toStdString(), c.expected) << c.name;
  }
}

}  // namespace backimagesrounding
