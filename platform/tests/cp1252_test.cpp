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

namespace {

// The rule for text files, row by row: the bytes written for a text and the
// text read back from them. Reference bytes: the Unicode charts' UTF-8 of
// each letter and the Windows-1252 code chart (é E9, č has none).
struct FileTextCase {
  const char* name;
  std::string text;   // UTF-8
  std::string bytes;  // as written
};

const FileTextCase kFileTextCases[] = {
    {"ascii stays as it is", "M 31 / C:\\x", "M 31 / C:\\x"},
    {"French in Windows-1252", "Nébuleuse d'Orion", "N\xE9" "buleuse d'Orion"},
    {"euro sign in Windows-1252", "5 \xE2\x82\xAC", "5 \x80"},
    {"Czech r caron in UTF-8", "Ho\xC5\x99ice", "Ho\xC5\x99ice"},
    {"Ukrainian in UTF-8", "\xD0\x97\xD0\xB0\xD0\xB2\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB0\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F",
     "\xD0\x97\xD0\xB0\xD0\xB2\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB0\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F"},
    {"Japanese in UTF-8", "\xE6\x98\x9F\xE5\x9B\xB3", "\xE6\x98\x9F\xE5\x9B\xB3"},
    {"Chinese in UTF-8", "\xE6\x98\x9F\xE5\x9B\xBE", "\xE6\x98\x9F\xE5\x9B\xBE"},
    {"outside the BMP in UTF-8", "\xF0\x9F\x94\xAD", "\xF0\x9F\x94\xAD"},
    {"French beside Czech: all in UTF-8", "\xC3\xA9\xC5\x99", "\xC3\xA9\xC5\x99"},
    // "Ã©" in Windows-1252 is C3 A9, the UTF-8 of "é": it goes in UTF-8.
    {"Windows-1252 bytes that look like UTF-8", "\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"},
    {"C1 control the code page keeps", "a\xC2\x81", "a\x81"},
};

TEST(FileText, EveryTextComesBackAsWritten) {
  for (const auto& c : kFileTextCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::EncodeFileText(c.text), c.bytes);
    EXPECT_EQ(platform::DecodeFileText(c.bytes), c.text);
  }
}

// Files of earlier versions: Windows-1252 throughout, or UTF-8 paths.
struct OldFileCase {
  const char* name;
  std::string bytes;
  std::string text;  // UTF-8
};

const OldFileCase kOldFileCases[] = {
    {"Windows-1252 e acute before a letter", "N\xE9" "buleuse", "N\xC3\xA9" "buleuse"},
    {"Windows-1252 at the end", "caf\xE9", "caf\xC3\xA9"},
    {"Windows-1252 accents in a row", "\xE0\xE9\xE8", "\xC3\xA0\xC3\xA9\xC3\xA8"},
    {"Windows-1252 degree sign", "45\xB0" "N", "45\xC2\xB0" "N"},
    {"Windows-1252 quotes", "\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
    {"UTF-8 path of the file system", "/home/jos\xC3\xA9/a.bmp", "/home/jos\xC3\xA9/a.bmp"},
    {"UTF-8 Cyrillic path", "/\xD0\x97\xD0\xB2", "/\xD0\x97\xD0\xB2"},
};

TEST(FileText, FilesOfEarlierVersionsReadRight) {
  for (const auto& c : kOldFileCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::DecodeFileText(c.bytes), c.text);
  }
}

TEST(FileText, Utf8BeyondAsciiIsRecognisedOnlyWhenWellFormed) {
  EXPECT_FALSE(platform::IsUtf8BeyondAscii("plain"));
  EXPECT_FALSE(platform::IsUtf8BeyondAscii(""));
  EXPECT_TRUE(platform::IsUtf8BeyondAscii("\xC3\xA9"));
  EXPECT_FALSE(platform::IsUtf8BeyondAscii("\xC3\xA9\xE9"));    // a stray Windows-1252 byte after it
  EXPECT_FALSE(platform::IsUtf8BeyondAscii("\xC0\xAF"));        // overlong
  EXPECT_FALSE(platform::IsUtf8BeyondAscii("\xED\xA0\x80"));    // surrogate
  EXPECT_FALSE(platform::IsUtf8BeyondAscii("\xE6\x98"));        // cut
}

}  // namespace
