#include <gtest/gtest.h>

#include "platform/text/cp1252.h"

namespace {

struct Cp1252Case {
  const char* name;
  std::string cp1252;
  std::string utf8;
};

const Cp1252Case kCases[] = {
    {"ascii", "M 31", "M 31"},
    {"degree sign", "12\xB0" "30", "12\xC2\xB0" "30"},
    {"euro from the 0x80 block", "\x80", "\xE2\x82\xAC"},
    {"accented lower case", "com\xE8te", "com\xC3\xA8te"},
    {"y diaeresis at 0x9F", "\x9F", "\xC5\xB8"},
    {"byte 255", "\xFF", "\xC3\xBF"},
};

TEST(Cp1252, RoundTripsBothWays) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(Cp1252, UnmappableAndMalformedBecomeReplacement) {
  EXPECT_EQ(platform::Utf8ToCp1252("\xE4\xB8\xAD"), "?");    // a CJK character
  EXPECT_EQ(platform::Utf8ToCp1252("a\xC3"), "a?");          // truncated sequence
  EXPECT_EQ(platform::Utf8ToCp1252("\xF0\x9F\x98\x80", '_'), "_");  // outside the BMP
  // One replacement per malformed sequence, and no sneaking ASCII in through
  // overlong forms.
  EXPECT_EQ(platform::Utf8ToCp1252("a\xE2\x82z"), "a?z");       // cut three-byte sequence
  EXPECT_EQ(platform::Utf8ToCp1252("\xC0\xAF"), "?");           // overlong '/'
  EXPECT_EQ(platform::Utf8ToCp1252("\xE0\x80\xAE"), "?");       // overlong '.'
  EXPECT_EQ(platform::Utf8ToCp1252("\xED\xA0\x80"), "?");       // a surrogate
  EXPECT_EQ(platform::Utf8ToCp1252("\xF4\x90\x80\x80"), "?");   // beyond U+10FFFF
  EXPECT_EQ(platform::Utf8ToCp1252("\x80x"), "?x");             // stray continuation
}

}  // namespace
