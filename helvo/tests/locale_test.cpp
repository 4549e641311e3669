/*
 * Checks field validation, list tokens, angle and date conversions while the process-wide C locale
 * is switched, which the fixture restores after each test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "helvo.h"
#include "textreader.h"

namespace {

// Runs the library's number handling under a locale whose decimal
// separator is a comma: nothing may change.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied before the switch, since a later setlocale call may overwrite the returned string;
    // TearDown needs it even when an assertion below fails.
    previous_ = previous != nullptr ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing (Debian package locales-all)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  std::string previous_;
};

TEST_F(CommaLocale, FieldValidatorsAndTokensKeepThePoint) {
  EXPECT_TRUE(helvo::IsRealField("12.5"));
  EXPECT_FALSE(helvo::IsRealField("12,5"));
  EXPECT_TRUE(helvo::IsNumberField(" -0.25 "));
  EXPECT_FALSE(helvo::IsNumberField("0,25"));
  EXPECT_TRUE(helvo::IsIntegerField("-42"));

  std::strcpy(helvo::CurrentLine(), "12,5 ; 3.75");
  // The line buffer and its cursor outlive a call, so the read position is set back to the start
  // of the new text.
  helvo::LineCursor() = 0;
  EXPECT_EQ(helvo::NextListField(), 1);
  EXPECT_STREQ(helvo::TokenBuffer(), "12");  // the comma separates fields
}

TEST_F(CommaLocale, ConversionsAreUnchanged) {
  int16_t d = 0, m = 0;
  double s = 0;
  // 0.2625 degrees is 15.75 minutes, and 0.75 minutes is 45 seconds.
  D2Dms(45.2625, 0, &d, &m, &s);
  EXPECT_EQ(d, 45);
  EXPECT_EQ(m, 15);
  EXPECT_NEAR(s, 45.0, 1e-9);
  // 1.5 hours at 15 degrees each.
  EXPECT_NEAR(Hms2D(1, 30, 0), 22.5, 1e-12);
  // A half goes up here, not to the even 2.
  EXPECT_EQ(NearestInt(2.5), 3);
  ChartDate date{};
  date.day = 1;
  date.month = 1;
  date.year = 2000;
  date.hour = 12;
  EXPECT_DOUBLE_EQ(Date2JulianDay(&date), 2451545.0);
}

}  // namespace
