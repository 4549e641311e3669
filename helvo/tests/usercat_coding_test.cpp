// User catalogues as editors and tools save them: with or without a
// byte-order mark, in UTF-8, Windows-1252 or UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "helvo.h"
#include "state.h"
#include "usercat/usertext.h"
#include "usercat_fixture.h"

namespace {

using usercattest::kDeg;
using usercattest::UserCatalogues;

// Notepad's "UTF-8 with BOM" puts EF BB BF before the first line: with a
// comment first nothing was read at all, with the title first the title was
// empty, with an object first that object was lost.
TEST_F(UserCatalogues, ByteOrderMarkHidesNothingOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string vega = "\xC3\xA9toile, 18h 36m 56s, +38\xC2\xB0 47' 1\", 0.0, A, \"V\xC3\xA9ga\"\r\n";
  // Each file holds Vega once outside its comment: placed once, found.
  struct Case {
    const char* name;
    std::string text;
    const char* title;  // as handed out, in Windows-1252
  };
  const Case kCases[] = {
      {"comment first", bom + "% \xC3\x89toiles brillantes\r\n" + vega + "%\r\n$ \xC3\x89t\xC3\xA9\r\n" + vega,
       "\xC9t\xE9"},
      {"title first", bom + "$ \xC3\x89t\xC3\xA9\r\n" + vega, "\xC9t\xE9"},
      {"object first", bom + vega + "$ \xC3\x89t\xC3\xA9\r\n", "\xC9t\xE9"},
      {"object first, no title", bom + vega, ""},
  };
  helvo::ChartState().geometry.centreRa = 279.0 * kDeg;
  helvo::ChartState().geometry.centreDec = 38.0 * kDeg;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string cat = Write("bom.txt", c.text);
    EXPECT_EQ(Title(cat), c.title);
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    EXPECT_EQ(Fill(List({cat}), &appended), 0) << message_;
    EXPECT_EQ(appended, 1);
    double ra = 0, dec = 0;
    EXPECT_EQ(SearchUserCatalogues(List({cat}).c_str(), "v\xC3\xA9ga", &ra, &dec), 0);
    EXPECT_NEAR(dec, (38.0 + 47.0 / 60 + 1.0 / 3600) * kDeg, 1e-6);
  }
  // The list itself may carry the mark too, when a user saved it in Notepad.
  const std::string cat = Write("bom.txt", bom + vega);
  const std::string list = Write("helvo.ucl", bom + "1 " + cat + "\r\n");
  helvo::Lists().objects.count = 0;
  int32_t appended = 0;
  ASSERT_EQ(Fill(list, &appended), 0) << message_;
  EXPECT_EQ(appended, 1);
}

// Catalogues as editors and tools save them: the mark of each UTF-8 file
// joined with `cat` stood before a line inside the joined file and hid its
// keyword (after a comment block's closing line, everything after it went
// into a comment); Notepad's "Unicode" (UTF-16 with its mark) read as
// nothing, and UTF-16 saved without its mark (by a script or a converter)
// still read as no object and an empty title. Each file holds two stars and
// a title: both placed and found.
TEST_F(UserCatalogues, CataloguesJoinedOrSavedAsUtf16ReadWhole) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string title = "$ \xC3\x89t\xC3\xA9\r\n";
  const std::string vega = "\xC3\xA9toile, 18h 36m 56s, +38\xC2\xB0 47' 1\", 0.0, A, \"V\xC3\xA9ga\"\r\n";
  const std::string sheliak = "star, 18h 50m 5s, +33\xC2\xB0 21' 46\", 3.5, B, \"Sheliak\"\r\n";
  // UTF-16 code units as the compiler encodes the same lines.
  const std::u16string utf16 = u"$ \u00C9t\u00E9\r\n"
                               u"\u00E9toile, 18h 36m 56s, +38\u00B0 47' 1\", 0.0, A, \"V\u00E9ga\"\r\n"
                               u"star, 18h 50m 5s, +33\u00B0 21' 46\", 3.5, B, \"Sheliak\"\r\n";
  const auto bytesOf = [&](bool bigEndian, bool marked = true) {
    std::string out = !marked ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : utf16) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      out += bigEndian ? high : low;
      out += bigEndian ? low : high;
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"two UTF-8 files with marks joined", bom + title + vega + bom + sheliak},
      {"the second file opens with a comment block", bom + title + vega + bom + "% Lyra\r\n%\r\n" + sheliak},
      {"the second file's title after a mark", bom + vega + bom + title + sheliak},
      {"UTF-16 little-endian with its mark (Notepad's Unicode)", bytesOf(false)},
      {"UTF-16 big-endian with its mark", bytesOf(true)},
      {"UTF-16 little-endian without a mark", bytesOf(false, false)},
      {"UTF-16 big-endian without a mark", bytesOf(true, false)},
  };
  helvo::ChartState().geometry.centreRa = 279.0 * kDeg;
  helvo::ChartState().geometry.centreDec = 38.0 * kDeg;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string cat = Write("joined.txt", c.bytes);
    EXPECT_EQ(Title(cat), "\xC9t\xE9");
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    const std::string list = List({cat});
    EXPECT_EQ(Fill(list, &appended), 0) << message_;
    EXPECT_EQ(appended, 2);
    if (appended != 2) continue;
    EXPECT_STREQ(objects_[0].name, "V\xE9ga");
    EXPECT_STREQ(objects_[1].name, "Sheliak");
    double ra = 0, dec = 0;
    EXPECT_EQ(SearchUserCatalogues(list.c_str(), "sheliak", &ra, &dec), 0);
    EXPECT_NEAR(dec, (33.0 + 21.0 / 60 + 46.0 / 3600) * kDeg, 1e-6);
  }
}

// What is no UTF-16 is never read as UTF-16: Windows-1252 and UTF-8 files
// hold no zero byte, whatever their letters, and a file whose zero bytes
// follow no pattern of UTF-16 units is read as it always was. Titles as
// GetUserCatalogueInfo hands them out (Windows-1252 when that holds them).
TEST_F(UserCatalogues, TextThatIsNoUtf16IsReadAsItIs) {
  const std::string lyra = "star, 18h 50m 5s, +33\xB0 21' 46\", 3.5, B, \"Sheliak\"\r\n";
  const std::string lyraUtf8 = "star, 18h 50m 5s, +33\xC2\xB0 21' 46\", 3.5, B, \"Sheliak\"\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* title;
    int32_t placed;  // -1: as the reader takes a zero byte, not looked at
  };
  const Case kCases[] = {
      {"Windows-1252", "$ \xC9toiles de la Lyre\r\n" + lyra, "\xC9toiles de la Lyre", 1},
      {"UTF-8 in Cyrillic", "$ \xD0\x9B\xD0\xB8\xD1\x80\xD0\xB0\r\n" + lyraUtf8, "\xD0\x9B\xD0\xB8\xD1\x80\xD0\xB0", 1},
      {"a stray zero byte after the title", std::string("$ Lyra\r\n\0", 9) + lyra, "Lyra", -1},
  };
  helvo::ChartState().geometry.centreRa = 282.0 * kDeg;
  helvo::ChartState().geometry.centreDec = 33.0 * kDeg;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string cat = Write("plain.txt", c.bytes);
    EXPECT_EQ(Title(cat), c.title);
    if (c.placed < 0) continue;
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    EXPECT_EQ(Fill(List({cat}), &appended), 0) << message_;
    EXPECT_EQ(appended, c.placed);
  }
}

// UTF-16 as Notepad and other programs write it, against the code units the
// compiler gives the same text: a letter beyond the first plane in a pair,
// and what is no UTF-16 (a lone surrogate, a last odd byte) as U+FFFD.
TEST(UserCatalogueText, Utf16ReadsAsTheSameLettersInUtf8) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string tail;  // bytes after the units
    std::string utf8;  // reference: the Unicode code charts
  };
  const Case kCases[] = {
      {"Latin and Cyrillic", u"\u00C9t\u00E9 \u0417\u043E\u0440\u044F", "", "\xC3\x89t\xC3\xA9 \xD0\x97\xD0\xBE\xD1\x80\xD1\x8F"},
      {"a letter beyond the first plane", u"\U0001D49C", "", "\xF0\x9D\x92\x9C"},
      {"a lone high surrogate", std::u16string(1, u'\xD835') + u"A", "", "\xEF\xBF\xBD" "A"},
      {"a lone low surrogate", std::u16string(1, u'\xDC9C'), "", "\xEF\xBF\xBD"},
      {"a last odd byte", u"A", "B", "A\xEF\xBF\xBD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const bool bigEndian : {false, true}) {
      std::string bytes;
      for (char16_t unit : c.units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
      }
      EXPECT_EQ(helvo::Utf16ToUtf8(bytes + c.tail, bigEndian), c.utf8) << (bigEndian ? "big-endian" : "little-endian");
    }
  }
}

}  // namespace
