// User catalogues: text format, chart fill, compiled catalogues, search,
// information and planning files (their text codings: usercat_coding_test.cpp).
#include <gtest/gtest.h>

#include <locale.h>
#include <wctype.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "chart_fixture.h"
#include "fills.h"
#include "helvo.h"
#include "state.h"
#include "usercat/usertext.h"
#include "usercat_fixture.h"

namespace {

namespace fs = std::filesystem;

using usercattest::kDeg;
using usercattest::kExactPi;
using usercattest::UserCatalogues;

TEST_F(UserCatalogues, SampleStarLineIsPlaced) {
  const std::string cat =
      Write("stars.txt", "$ My stars\nstar, 00h 42m 44.3s, +41\xB0 16' 9\", 3.4, A, \"Test\"\n");
  int32_t appended = 0;
  ASSERT_EQ(Fill(List({cat}), &appended), 0);
  ASSERT_EQ(appended, 1);
  const DrawnObject& o = objects_[0];
  EXPECT_EQ(o.kind, KindStar);
  EXPECT_EQ(o.source, SourceUserCatalogue);
  EXPECT_FLOAT_EQ(o.magnitude, 3.4f);
  EXPECT_EQ(o.size2, 3);  // colour class of A
  EXPECT_EQ(o.code, 'A');
  EXPECT_STREQ(o.name, "Test");
  EXPECT_EQ(o.userCatalogue, 0);
  EXPECT_EQ(o.position, -1);
  EXPECT_NEAR(o.ra, (42.0 / 60 + 44.3 / 3600) * 15.0 * kDeg, 1e-6);
  EXPECT_NEAR(o.dec, (41.0 + 16.0 / 60 + 9.0 / 3600) * kDeg, 1e-6);
}

TEST_F(UserCatalogues, DegreeSignInUtf8IsAccepted) {
  const std::string cat =
      Write("utf8.txt", "star, 00h 42m 44.3s, +41\xC2\xB0 16' 9\", 3.4, A, \"Test\"\n");
  int32_t appended = 0;
  ASSERT_EQ(Fill(List({cat}), &appended), 0);
  ASSERT_EQ(appended, 1);
  EXPECT_NEAR(objects_[0].dec, (41.0 + 16.0 / 60 + 9.0 / 3600) * kDeg, 1e-6);
}

TEST_F(UserCatalogues, FieldRulesOfTheTextFormat) {
  struct Case {
    const char* name;
    const char* line;
    double starLimit;
    int16_t result;
    int16_t message;
    int32_t placed;
    int16_t size1, size2, pa;
    float magnitude;
    double dec;  // degrees, checked when placed
  };
  const Case kCases[] = {
      {"unknown magnitude hidden below limit 1000", "star, 1h 0m 0s, +30\xB0 0' 0\", *, G, \"S\"",
       12, 0, -1, 0, 0, 0, 0, 0, 30},
      {"unknown magnitude shown as 9 without a limit", "star, 1h 0m 0s, +30\xB0 0' 0\", *, G, \"S\"",
       1000, 0, -1, 1, 14, 5, 0, 9.0f, 30},
      {"decimal minutes of RA", "galaxy, 1h 35.3m, +30\xB0 0' 0\", 9.0, 10 5 30, \"G\"", 12, 0, -1,
       1, 100, 50, 30, 9.0f, 30},
      {"galaxy without ellipse ended by ';'", "galaxy, 1h 0m 0s, +30\xB0 0' 0\", 9.0;", 12, 0, -1,
       1, -10, -10, -1, 9.0f, 30},
      {"minus zero degrees", "galaxy, 1h 0m 0s, -00\xB0 30' 0\", 9.0;", 12, 0, -1, 1, -10, -10, -1,
       9.0f, -0.5},
      {"unknown keyword skipped", "nebula, 1h 0m 0s, +30\xB0 0' 0\", 9.0", 12, 0, -1, 0, 0, 0, 0, 0,
       0},
      {"two-character spectral field", "star, 1h 0m 0s, +30\xB0 0' 0\", 5.0, B5, \"S\"", 12, -1,
       5224, 0, 0, 0, 0, 0, 0},
      {"unknown spectral letter", "star, 1h 0m 0s, +30\xB0 0' 0\", 5.0, Z, \"S\"", 12, -1, 5226, 0,
       0, 0, 0, 0, 0},
      {"open cluster ending after coordinates", "open cluster, 1h 0m 0s, +30\xB0 0' 0\"", 12, -1,
       5224, 0, 0, 0, 0, 0, 0},
      {"open cluster ended by ';'", "open cluster, 1h 0m 0s, +30\xB0 0' 0\";", 12, 0, -1, 1, -10,
       -10, -1, -100.0f, 30},
      {"globular cluster size", "amas globulaire, 1h 0m 0s, +30\xB0 0' 0\", 6.0, 13.8, \"M 13\"",
       12, 0, -1, 1, 138, -10, -1, 6.0f, 30},
      {"bad ellipse of a galaxy", "galaxy, 1h 0m 0s, +30\xB0 0' 0\", 9.0, 10 x 30", 12, -1, 5228, 0,
       0, 0, 0, 0, 0},
      {"bad size", "pulsar, 1h 0m 0s, +30\xB0 0' 0\", 9.0, big", 12, -1, 5229, 0, 0, 0, 0, 0, 0},
      {"bad ellipse", "dark nebulae, 1h 0m 0s, +30\xB0 0' 0\", 9.0, 10 5", 12, -1, 5231, 0, 0, 0, 0,
       0, 0},
      {"name not quoted", "quasar, 1h 0m 0s, +30\xB0 0' 0\", 9.0, 1.0, Q", 12, -1, 5224, 0, 0, 0, 0,
       0, 0},
      {"capital accented French keyword", "\xC9TOILE, 1h 0m 0s, +30\xB0 0' 0\", 5.0, K, \"E\"", 12, 0, -1, 1,
       18, 6, 0, 5.0f, 30},
      {"folded French keyword", "\xE9toile, 1h 0m 0s, +30\xB0 0' 0\", 5.0, K, \"E\"", 12, 0, -1, 1,
       18, 6, 0, 5.0f, 30},
      {"comment block hides objects",
       "% start\nstar, 1h 0m 0s, +30\xB0 0' 0\", 5.0, K, \"E\"\n% end", 12, 0, -1, 0, 0, 0, 0, 0, 0},
      {"outside the chart", "star, 14h 0m 0s, -30\xB0 0' 0\", 5.0, K, \"E\"", 12, 0, -1, 0, 0, 0, 0,
       0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    helvo::ChartState().starLimit = c.starLimit;
    helvo::Lists().objects.count = 0;
    const std::string cat = Write("c.txt", std::string("$ t\n") + c.line + "\n");
    int32_t appended = 0;
    ASSERT_EQ(Fill(List({cat}), &appended), c.result);
    EXPECT_EQ(message_, c.message);
    ASSERT_EQ(appended, c.placed);
    if (c.result != 0) {
      EXPECT_EQ(errorLine_, 2);
      EXPECT_EQ(std::string(wholeErrorPath_.data()), cat);
      EXPECT_EQ(std::string(errorPath_), cat.substr(0, 127));
    }
    if (c.placed == 0) continue;
    const DrawnObject& o = objects_[0];
    EXPECT_EQ(o.size1, c.size1);
    EXPECT_EQ(o.size2, c.size2);
    EXPECT_EQ(o.positionAngle, c.pa);
    EXPECT_FLOAT_EQ(o.magnitude, c.magnitude);
    EXPECT_NEAR(o.dec, c.dec * kDeg, 1e-6);
  }
}

// A French catalogue reads the same whichever way its editor saved it: a
// Linux editor writes "étoile" as the bytes C3 A9 ..., which no keyword
// matched, so every accented line was skipped without a word. Each keyword
// with an accent, in UTF-8 and in Windows-1252, as written, with a capital
// and in capitals ("Étoile" and "ETOILE" give kind 0); kinds from the
// keyword table of the text format.
TEST_F(UserCatalogues, FrenchKeywordsReadInEitherEncodingAndAnyCase) {
  struct Keyword {
    const char* utf8;  // as a French user writes it
    int16_t kind;
  };
  const Keyword kKeywords[] = {
      {"\u00E9toile", KindStar},
      {"\u00E9toile simple", 1},
      {"\u00E9toile binaire", 2},
      {"\u00E9toile triple", 3},
      {"\u00E9toile multiple", 4},
      {"ast\u00E9ro\u00EFde", 5},
      {"com\u00E8te", 6},
      {"n\u00E9buleuse diffuse", 12},
      {"n\u00E9buleuse obscure", 13},
      {"n\u00E9buleuse plan\u00E9taire", 14},
      {"amas ouvert + n\u00E9buleuse diffuse", 15},
      {"n\u00E9buleuse diffuse + galaxie", 16},
  };
  // Every letter of these keywords is in Latin-1: its Windows-1252 byte is
  // its code point.
  const auto windows1252 = [](const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      out += byte == 0xC3 ? static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40) : utf8[i];
    }
    return out;
  };
  // Upper case of the keyword's letters (the accented ones are U+00E0..FE).
  const auto upper = [](const std::string& utf8, bool all) {
    std::string out = utf8;
    for (size_t i = 0; i < out.size(); ++i) {
      auto& c = reinterpret_cast<unsigned char&>(out[i]);
      if (c == 0xC3 && i + 1 < out.size()) {
        out[i + 1] = static_cast<char>(static_cast<unsigned char>(out[i + 1]) - 0x20);
        ++i;
      } else if (c >= 'a' && c <= 'z') {
        c = static_cast<unsigned char>(c - 0x20);
      }
      if (!all) break;
    }
    return out;
  };
  struct Spelling {
    const char* name;
    bool utf8;
    int capitals;  // 0 none, 1 the first letter, 2 all
  };
  const Spelling kSpellings[] = {{"UTF-8", true, 0},          {"UTF-8, first capital", true, 1},
                                 {"UTF-8, capitals", true, 2}, {"Windows-1252", false, 0},
                                 {"Windows-1252, first capital", false, 1}, {"Windows-1252, capitals", false, 2}};
  for (const Spelling& spelling : kSpellings) {
    for (const Keyword& k : kKeywords) {
      std::string keyword = k.utf8;
      if (spelling.capitals > 0) keyword = upper(keyword, spelling.capitals == 2);
      const std::string degree = spelling.utf8 ? "\xC2\xB0" : "\xB0";
      // The fields each kind takes before its names.
      const char* fields = k.kind == KindStar ? ", 5.0, K" : k.kind <= 7 ? ", 9.0" : ", 9.0, 10 5 30";
      std::string line = keyword + ", 1h 0m 0s, +30" + degree + " 0' 0\"" + fields;
      if (!spelling.utf8) line = windows1252(line);
      SCOPED_TRACE(std::string(spelling.name) + ": " + line);
      helvo::Lists().objects.count = 0;
      const std::string cat = Write("fr.txt", "$ Catalogue\r\n" + line + ", \"Objet\"\r\n");
      int32_t appended = 0;
      EXPECT_EQ(Fill(List({cat}), &appended), 0) << message_;
      EXPECT_EQ(appended, 1);
      if (appended == 1) {
        EXPECT_EQ(objects_[0].kind, k.kind);
      }
      double ra = 0, dec = 0;
      EXPECT_EQ(SearchUserCatalogues(List({cat}).c_str(), "objet", &ra, &dec), 0);
    }
  }
}

// The reader counts an overlong line itself; the fill and the planning file
// used to add 1 and name the line after it.
TEST_F(UserCatalogues, OverlongLineIsReportedAtItsOwnNumber) {
  const std::string longLine(3000, 'x');
  const struct {
    std::string text;
    int16_t line;
  } kCases[] = {{"$ t\n" + longLine + "\n" + "galaxy, 1h 0m 0s, +30\xB0 0' 0\", 9.0;\n", 2},
                {"$ t\n\n\n" + longLine, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string cat = Write("long.txt", c.text);
    int32_t appended = 0;
    errorLine_ = 0;
    EXPECT_EQ(Fill(List({cat}), &appended), -1);
    EXPECT_EQ(message_, 5224);
    EXPECT_EQ(errorLine_, c.line);

    PlannerEntry entries[3];
    int32_t count = 0;
    int16_t message = -1, line = -1;
    EXPECT_EQ(ParsePlannerFile(cat.c_str(), entries, &count, 3, &message, &line), -1);
    EXPECT_EQ(message, 5641);
    EXPECT_EQ(line, c.line);
  }
}

// Sizes and angles beyond a 16-bit field used to reach a conversion to an
// integer (undefined, wrong labels): they are clamped to the field.
TEST_F(UserCatalogues, OutOfRangeSizesAreClamped) {
  const std::string huge = "1" + std::string(400, '0');
  const std::string at = "1h 0m 0s, +30\xB0 0' 0\"";
  const struct {
    const char* name;
    std::string line;
    int16_t size1, size2, pa;
  } kCases[] = {
      {"galaxy of 99999 arcmin", "galaxy, " + at + ", 9.0, 99999 5 30, \"G\"", 32767, 50, 30},
      {"negative size and angle", "galaxy, " + at + ", 9.0, -99999 5 -99999, \"G\"", -32768, 50,
       -32768},
      {"angle of 1e30 degrees", "galaxy, " + at + ", 9.0, 10 5 1" + std::string(30, '0') + ", \"G\"",
       100, 50, 32767},
      {"globular cluster of 5000 degrees", "globular cluster, " + at + ", 6.0, 300000, \"M\"",
       32767, -10, -1},
      // 400 digits are beyond a double: the standard conversion reads them
      // as 0, so they never reach the fields as infinity.
      {"400-digit galaxy axis", "galaxy, " + at + ", 9.0, " + huge + " 5 30, \"G\"", 0, 50, 30},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    helvo::Lists().objects.count = 0;
    const std::string cat = Write("c.txt", "$ t\n" + c.line + "\n");
    int32_t appended = 0;
    ASSERT_EQ(Fill(List({cat}), &appended), 0);
    ASSERT_EQ(appended, 1);
    EXPECT_EQ(objects_[0].size1, c.size1);
    EXPECT_EQ(objects_[0].size2, c.size2);
    EXPECT_EQ(objects_[0].positionAngle, c.pa);
  }
}

TEST_F(UserCatalogues, ListRulesNamesAndCapacity) {
  const std::string cat = Write(
      "m.txt",
      "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 190 60 35, \"Andromeda Galaxy\", \"M 31\"\n"
      "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4;\n"
      "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4;\n");
  int32_t appended = 0;
  // The second catalogue is not shown but keeps its index.
  const std::string list = Write("helvo.ucl", "0 " + cat + "\n\n1 " + cat + "\n");
  ASSERT_EQ(Fill(list, &appended), 0);
  ASSERT_EQ(appended, 3);
  EXPECT_STREQ(objects_[0].name, "Andromeda Galax");  // cut to 15
  EXPECT_EQ(objects_[0].userCatalogue, 1);

  EXPECT_EQ(Fill((dir_ / "missing.ucl").string(), &appended), 0);  // no list: nothing, no message
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(message_, -1);

  helvo::Lists().objects.count = 0;
  helvo::Lists().objects.capacity = 2;
  EXPECT_EQ(Fill(List({cat}), &appended), -1);
  EXPECT_EQ(message_, 109);
  EXPECT_EQ(Count(), 2);

  helvo::Lists().objects.capacity = 100;
  EXPECT_EQ(Fill(List({(dir_ / "none.txt").string()}), &appended), -1);
  EXPECT_EQ(message_, 5222);

  // A long path that names no file is named as missing, as a short one is.
  const std::string longPath = (dir_ / std::string(130, 'x')).string();
  helvo::Lists().objects.count = 0;
  EXPECT_EQ(Fill(List({cat, longPath}), &appended), -1);
  EXPECT_EQ(message_, 5222);
  EXPECT_EQ(std::string(errorPath_), longPath.substr(0, 127));
  std::vector<std::string> many(257, cat);
  helvo::Lists().objects.capacity = 1000;
  std::vector<DrawnObject> big(1000);
  helvo::Lists().objects.records = big.data();
  helvo::Lists().objects.count = 0;
  const std::string manyList = List(many);
  helvo::Lists().objects.capacity = 1000;
  EXPECT_EQ(Fill(manyList, &appended), -1);
  EXPECT_EQ(message_, 5223);
  EXPECT_EQ(errorLine_, 257);
}

// The list takes a catalogue's path whatever its length, up to the longest
// the system opens, and whatever its lines end with. A catalogue
// "~/Документи/Мої каталоги/Галактики Місцевої групи.txt" of 129 bytes was
// refused (5223) as longer than 127 characters; one beyond 2047 bytes made
// the whole list unreadable.
TEST_F(UserCatalogues, ListTakesPathsOfEveryLengthTheSystemOpens) {
  Write("stars.txt", "star, 2h 0m 0s, +30\xB0 0' 0\", 4.0, A, \"Mine\"\n");
  struct Case {
    const char* name;
    size_t folderBytes;  // the catalogue's folder, a link to the test's folder
    const char* lineEnd;
  };
  const Case kCases[] = {
      {"the folder itself, CR LF", 0, "\r\n"},
      {"folder of 119 bytes: a path of 129", 119, "\r\n"},
      {"folder of 119 bytes, LF", 119, "\n"},
      {"folder of 119 bytes, a lone CR", 119, "\r"},
      {"path beyond the text reader's 2047-byte line", 2100, "\r\n"},
      {"path of 4085 bytes, nearly the longest the system opens", 4075, "\n"},
  };
  const fs::path links = dir_ / "links";
  fs::create_directories(links);
  int row = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path rowLinks = links / std::to_string(++row);
    fs::create_directories(rowLinks);
    std::optional<charttest::LinkOfBytes> link;
    if (c.folderBytes != 0) link.emplace(rowLinks.string(), c.folderBytes, dir_.string());
    const std::string folder = link ? link->Path() : dir_.string();
    if (c.folderBytes != 0) {
      ASSERT_EQ(folder.size(), c.folderBytes);
    }
    const std::string path = folder + "/stars.txt";
    const std::string list =
        Write("helvo.ucl", std::string("0 ") + dir_.string() + "/none.txt" + c.lineEnd + "1 " + path + c.lineEnd);
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(Fill(list, &appended), 0) << message_;
    ASSERT_EQ(appended, 1);
    EXPECT_STREQ(objects_[0].name, "Mine");
    EXPECT_EQ(objects_[0].userCatalogue, 1);
  }
}

// What the list file itself may be: the reader takes it whole, so a file no
// program writes as a list (a folder, or more than 16 MiB) is refused with
// 5221 rather than read without end.
TEST_F(UserCatalogues, ListFileThatCannotBeAListIsRefused) {
  const std::string cat = Write("stars.txt", "star, 2h 0m 0s, +30\xB0 0' 0\", 4.0, A, \"Mine\"\n");
  struct Case {
    const char* name;
    std::string list;  // made by the row
    int16_t result;
    int16_t message;
    int32_t appended;
  };
  const std::string folder = (dir_ / "folder.ucl").string();
  fs::create_directories(folder);
  const std::string huge = Write("huge.ucl", "1 " + cat + "\n");
  fs::resize_file(huge, 16 * 1024 * 1024 + 1);
  const Case kCases[] = {
      {"a folder in place of the list", folder, -1, 5221, 0},
      {"more than 16 MiB", huge, -1, 5221, 0},
      {"a last line without its line end", Write("open.ucl", "1 " + cat), 0, -1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    EXPECT_EQ(Fill(c.list, &appended), c.result);
    EXPECT_EQ(message_, c.message);
    EXPECT_EQ(appended, c.appended);
  }
}

// A compiled catalogue written field by field.
struct CompiledSpec {
  int version = 1;
  std::string title = "Compiled";
  int16_t layout = 1;
  int16_t type = 2;
  int16_t nameField = 0;
  std::string prefix;
  struct Object {
    float ra, dec, major, minor;
    int16_t pa;
    float magnitude;
    char spectral;
    std::string name;
    double mag64;
    int32_t count;
  };
  std::vector<Object> objects;
  int32_t announcedCount = -1;  // N written; -1: the real count
};

// Fields: Name (text), Mag (float64), Count (int32).
std::vector<unsigned char> BuildCompiled(const CompiledSpec& s) {
  writers::ByteWriter w;
  w.U8(0);
  w.U8(static_cast<uint8_t>(s.version));
  w.I16(static_cast<int16_t>(s.title.size()));
  w.Raw(s.title.data(), s.title.size());
  w.I16(s.layout);
  w.I16(s.type);
  w.I32(s.announcedCount >= 0 ? s.announcedCount : static_cast<int32_t>(s.objects.size()));
  w.I16(3);
  w.I16(s.nameField);
  if (s.version == 2) {
    char prefix[64] = {};
    std::memcpy(prefix, s.prefix.data(), s.prefix.size());
    w.Raw(prefix, 64);
  }
  for (const auto& [name, type] : {std::pair<std::string, int16_t>{"Name", 3}, {"Mag", 2}, {"Count", 4}}) {
    w.I16(static_cast<int16_t>(name.size()));
    w.Raw(name.data(), name.size());
    w.I16(type);
  }
  const size_t dPos = w.Size();
  w.I32(0);  // D, patched below
  const size_t recordsPos = w.Size();
  const size_t descStart = recordsPos + s.objects.size() * 31;
  // Description block offsets in record order.
  std::vector<size_t> blockOffsets;
  size_t offset = descStart;
  for (const auto& o : s.objects) {
    blockOffsets.push_back(offset);
    offset += 2 + 3 + 2 + o.name.size() + 8 + 4;  // "abc" hidden bytes
  }
  for (size_t i = 0; i < s.objects.size(); ++i) {
    const auto& o = s.objects[i];
    w.F32(o.ra);
    w.F32(o.dec);
    w.F32(o.major);
    w.F32(o.minor);
    w.I16(o.pa);
    w.F32(o.magnitude);
    w.I32(0);
    w.U8(static_cast<uint8_t>(o.spectral));
    w.I32(static_cast<int32_t>(blockOffsets[i]));
  }
  for (const auto& o : s.objects) {
    w.I16(3);
    w.Raw("abc", 3);
    w.I16(static_cast<int16_t>(o.name.size()));
    w.Raw(o.name.data(), o.name.size());
    w.F64(o.mag64);
    w.I32(o.count);
  }
  w.PatchU32(dPos, static_cast<uint32_t>(descStart));
  return w.Bytes();
}

std::string WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

CompiledSpec ThreeGalaxies() {
  CompiledSpec s;
  s.objects = {
      {static_cast<float>(10.68 * kDeg), static_cast<float>(41.27 * kDeg), 190, 60, 35, 3.4f, 0,
       "M 31", 3.44, 1},
      {static_cast<float>(23.46 * kDeg), static_cast<float>(30.66 * kDeg), 70, 41, 23, 5.7f, 0,
       "M 33", 5.72, 2},
      {static_cast<float>(40.67 * kDeg), static_cast<float>(-0.01 * kDeg), -1, -1, -1, 8.9f, 0,
       "M 77", 8.87, 3},
  };
  return s;
}

TEST_F(UserCatalogues, CompiledGalaxiesInformationAndSearch) {
  const std::string cat = WriteBytes(dir_ / "gal.ucc", BuildCompiled(ThreeGalaxies()));
  int32_t appended = 0;
  ASSERT_EQ(Fill(List({cat}), &appended), 0);
  ASSERT_EQ(appended, 3);
  EXPECT_EQ(objects_[0].kind, KindGalaxy);
  EXPECT_EQ(objects_[0].size1, 1900);
  EXPECT_EQ(objects_[0].size2, 600);
  EXPECT_EQ(objects_[0].positionAngle, 35);
  EXPECT_EQ(objects_[2].size1, -10);  // a galaxy takes -1 as a size
  EXPECT_STREQ(objects_[0].name, "");

  char title[128];
  int16_t kind = 0;
  int32_t count = 0;
  ASSERT_EQ(GetUserCatalogueInfo(cat.c_str(), title, &kind, &count), 0);
  EXPECT_STREQ(title, "Compiled");
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(count, 3);

  char description[8192];
  char name[104] = "unchanged";
  ASSERT_EQ(InfoCompiledCatalogueObject(cat.c_str(), objects_[1].position, description, name), 0);
  EXPECT_STREQ(description, "Name: M 33\nMag: 5.720000\nCount: 2\n");
  EXPECT_STREQ(name, "M 33");

  double ra = 0, dec = 0;
  const std::string list = List({cat});
  ASSERT_EQ(SearchUserCatalogues(list.c_str(), "m 77", &ra, &dec), 0);
  EXPECT_NEAR(ra, 40.67 * kDeg, 1e-6);
  EXPECT_EQ(SearchUserCatalogues(list.c_str(), "M 77", &ra, &dec), -2);

  // A prefix with a float64 name field.
  CompiledSpec v2 = ThreeGalaxies();
  v2.version = 2;
  v2.prefix = "NGC ";
  v2.nameField = 1;
  v2.objects[0].mag64 = 224;
  const std::string cat2 = WriteBytes(dir_ / "v2.ucc", BuildCompiled(v2));
  helvo::Lists().objects.count = 0;
  ASSERT_EQ(Fill(List({cat2}), &appended), 0);
  ASSERT_EQ(InfoCompiledCatalogueObject(cat2.c_str(), objects_[0].position, description, name), 0);
  EXPECT_STREQ(name, "NGC 224.000000");
}

TEST_F(UserCatalogues, DamagedCompiledCataloguesAreReported) {
  CompiledSpec star = ThreeGalaxies();
  star.type = 1;
  star.objects[0].spectral = 'Z';
  int32_t appended = 0;
  EXPECT_EQ(Fill(List({WriteBytes(dir_ / "z.ucc", BuildCompiled(star))}), &appended), -1);
  EXPECT_EQ(message_, 5383);

  // More records announced than the file holds.
  CompiledSpec lying = ThreeGalaxies();
  lying.announcedCount = 1000000;
  const std::string cat = WriteBytes(dir_ / "lie.ucc", BuildCompiled(lying));
  EXPECT_EQ(Fill(List({cat}), &appended), -1);
  EXPECT_EQ(message_, 5382);
  EXPECT_EQ(errorLine_, -1);

  // A cut file: every read is checked.
  auto bytes = BuildCompiled(ThreeGalaxies());
  bytes.resize(40);
  const std::string cut = WriteBytes(dir_ / "cut.ucc", bytes);
  EXPECT_EQ(Fill(List({cut}), &appended), -1);
  EXPECT_EQ(message_, 5382);
  char description[8192], name[104];
  EXPECT_EQ(InfoCompiledCatalogueObject(cut.c_str(), 0, description, name), -1);
  EXPECT_EQ(InfoCompiledCatalogueObject(cat.c_str(), 1 << 30, description, name), -1);
  double ra, dec;
  EXPECT_EQ(SearchUserCatalogues(List({cut}).c_str(), "m 31", &ra, &dec), -1);
}

// A damaged compiled record with a value that is no number: a NaN
// magnitude used to pass every limit, a NaN or huge axis reached an integer
// conversion. Non-finite records are not drawn; finite sizes are clamped.
TEST_F(UserCatalogues, CompiledRecordsWithNonFiniteValues) {
  const float nan = std::nanf("");
  const float inf = HUGE_VALF;
  CompiledSpec galaxies = ThreeGalaxies();
  galaxies.objects[0].major = nan;       // M 31: not drawn
  galaxies.objects[1].magnitude = nan;   // M 33: not drawn
  galaxies.objects[2].major = 1e30f;     // M 77: drawn, size clamped
  galaxies.objects[2].minor = 99999.0f;
  galaxies.objects[2].ra = static_cast<float>(30.0 * kDeg);
  galaxies.objects[2].dec = static_cast<float>(30.0 * kDeg);
  int32_t appended = 0;
  ASSERT_EQ(Fill(List({WriteBytes(dir_ / "g.ucc", BuildCompiled(galaxies))}), &appended), 0);
  ASSERT_EQ(appended, 1);
  EXPECT_EQ(objects_[0].size1, 32767);
  EXPECT_EQ(objects_[0].size2, 32767);

  CompiledSpec stars = ThreeGalaxies();
  stars.type = 1;
  for (auto& o : stars.objects) {
    o.spectral = 'K';
    o.ra = static_cast<float>(30.0 * kDeg);
    o.dec = static_cast<float>(30.0 * kDeg);
  }
  stars.objects[0].magnitude = nan;
  stars.objects[1].magnitude = inf;
  stars.objects[2].minor = -inf;
  helvo::Lists().objects.count = 0;
  helvo::ChartState().starLimit = 1000.0;  // no limit: still no NaN star
  ASSERT_EQ(Fill(List({WriteBytes(dir_ / "s.ucc", BuildCompiled(stars))}), &appended), 0);
  EXPECT_EQ(appended, 0);
}

// Sizes and angles too large for the 16-bit fields of the drawn object
// saturate there instead of converting out of range.
TEST_F(UserCatalogues, SizesBeyondSixteenBitsSaturate) {
  struct Case {
    const char* name;
    float major, minor;
    int16_t size1, size2;
  };
  const Case kCases[] = {
      {"huge axes", 2.5e31f, -2.5e31f, 32767, -32768},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CompiledSpec s = ThreeGalaxies();
    s.objects[0].major = c.major;
    s.objects[0].minor = c.minor;
    int32_t appended = 0;
    objects_.assign(100, DrawnObject{});
    helvo::Lists().objects.records = objects_.data();
    helvo::Lists().objects.count = 0;
    ASSERT_EQ(Fill(List({WriteBytes(dir_ / "big.ucc", BuildCompiled(s))}), &appended), 0);
    ASSERT_GE(Count(), 1);
    EXPECT_EQ(objects_[0].size1, c.size1);
    EXPECT_EQ(objects_[0].size2, c.size2);
  }
  const std::string text = Write("big.txt",
                                 "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 99999999 60 99999999, "
                                 "\"M 31\"\n");
  objects_.assign(100, DrawnObject{});
  helvo::Lists().objects.records = objects_.data();
  helvo::Lists().objects.count = 0;
  int32_t appended = 0;
  ASSERT_EQ(Fill(List({text}), &appended), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(objects_[0].size1, 32767);
  EXPECT_EQ(objects_[0].positionAngle, 32767);
}

TEST_F(UserCatalogues, TextTitleAndSearch) {
  const std::string cat = Write("t.txt",
                                "% comment\n$ not a title: in the comment\n%\n"
                                "  $   Messier objects\n"
                                "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4;\n"
                                "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 190 60 35, \"M 31\"\n");
  char title[128];
  int16_t kind = 0;
  int32_t count = 77;
  ASSERT_EQ(GetUserCatalogueInfo(cat.c_str(), title, &kind, &count), 0);
  EXPECT_STREQ(title, "Messier objects");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(count, 77);
  ASSERT_EQ(GetUserCatalogueInfo(Write("u.txt", "star, 1h 0m 0s, +1\xB0 0' 0\", 5, K\n").c_str(),
                                 title, &kind, &count), 0);
  EXPECT_STREQ(title, "");
  EXPECT_EQ(GetUserCatalogueInfo((dir_ / "none").string().c_str(), title, &kind, &count), -1);

  double ra = 0, dec = 0;
  const std::string list = List({cat});
  ASSERT_EQ(SearchUserCatalogues(list.c_str(), "m 31", &ra, &dec), 0);
  EXPECT_NEAR(dec, (41.0 + 16.0 / 60 + 9.0 / 3600) * kDeg, 1e-9);
  EXPECT_EQ(SearchUserCatalogues(list.c_str(), "M 31", &ra, &dec), -2);
  EXPECT_EQ(SearchUserCatalogues((dir_ / "no.ucl").string().c_str(), "m 31", &ra, &dec), -2);
  const std::string broken = Write("b.txt", "galaxy, 0h 42m 44s, +41\xB0 16' 9\", x\n");
  EXPECT_EQ(SearchUserCatalogues(List({broken}).c_str(), "m 31", &ra, &dec), -1);
}

// A user's own catalogue in French, Ukrainian or Japanese, saved in UTF-8 as
// every Linux editor saves it, or in Windows-1252 where that holds it: its
// title, the chart's name and the search read every letter as written. The
// title "Мій каталог" reached the program as the bytes of
// "ÐœÑ–Ð¹ ÐºÐ°Ñ‚Ð°Ð»Ð¾Ð³", a name was cut inside a letter, and the search
// for "туманність" found nothing. A text leaves the library in Windows-1252
// when that holds it whole, else in UTF-8 cut between letters. Expected
// bytes are spelt out by hand from the Unicode and Windows-1252 tables.
TEST_F(UserCatalogues, TextOfTheUsersOwnLanguageReadsAsWritten) {
  struct Case {
    const char* name;
    std::string title;          // as the file holds it
    std::string objectName;     // as the file holds it
    std::string titleOut;       // the title field's bytes
    std::string nameOut;        // DrawnObject.name (15 bytes at most)
    std::vector<std::string> found;  // lower-cased searches that find it
    std::string notFound;            // a search that must not
  };
  const Case kCases[] = {
      {"French, UTF-8: handed out in Windows-1252, 15 letters kept",
       "Mes \xC3\xA9toiles pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9" "es", "\xC3\x89toile du Berger",
       "Mes \xE9toiles pr\xE9" "f\xE9r\xE9" "es", "\xC9toile du Berge",
       {"\xC3\xA9toile du berger", "\xE9toile du berger"}, "\xC3\x89toile du berger"},
      {"French, Windows-1252 as earlier versions saved it",
       "Mes \xE9toiles pr\xE9" "f\xE9r\xE9" "es", "\xC9toile du Berger",
       "Mes \xE9toiles pr\xE9" "f\xE9r\xE9" "es", "\xC9toile du Berge",
       {"\xC3\xA9toile du berger", "\xE9toile du berger"}, "etoile du berger"},
      {"Ukrainian, UTF-8: cut to 7 letters (14 bytes), not inside the 8th",
       "\xD0\x9C\xD1\x96\xD0\xB9 \xD0\xBA\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3",
       "\xD0\xA2\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96\xD1\x81\xD1\x82\xD1\x8C",
       "\xD0\x9C\xD1\x96\xD0\xB9 \xD0\xBA\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3",
       "\xD0\xA2\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96",
       {"\xD1\x82\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96\xD1\x81\xD1\x82\xD1\x8C"},
       "\xD0\xA2\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96"},
      {"Japanese, UTF-8: a name of three letters whole",
       "\xE7\xA7\x81\xE3\x81\xAE\xE6\x98\x9F\xE8\xA1\xA8", "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F",
       "\xE7\xA7\x81\xE3\x81\xAE\xE6\x98\x9F\xE8\xA1\xA8", "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F",
       {"\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F"}, "\xE7\xB9\x94\xE5\xA5\xB3"},
      {"Japanese, UTF-8: seven letters cut to five (15 bytes)",
       "\xE7\xA7\x81\xE3\x81\xAE\xE6\x98\x9F\xE8\xA1\xA8",
       "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F\xE3\x81\xA8\xE7\x89\xBD\xE7\x89\x9B\xE6\x98\x9F",
       "\xE7\xA7\x81\xE3\x81\xAE\xE6\x98\x9F\xE8\xA1\xA8", "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F\xE3\x81\xA8\xE7\x89\xBD",
       {"\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F\xE3\x81\xA8\xE7\x89\xBD\xE7\x89\x9B\xE6\x98\x9F"},
       "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F\xE3\x81\xA8\xE7\x89\xBD"},
      // Capitals beyond Latin-1, Latin Extended-A and Latin Extended
      // Additional were kept as capitals: these names were not found even
      // typed as written (the program lower-cases what is typed). Lower
      // cases from UnicodeData.txt.
      {"Romanian comma below (Latin Extended-B), cut between letters", "Names", "\xC8\x98tefan cel Mare",
       "Names", "\xC8\x98tefan cel Mar", {"\xC8\x99tefan cel mare"}, "\xC8\x98tefan cel Mare"},
      {"Romanian capital T with comma below", "Names", "\xC8\x9A" "ara", "Names", "\xC8\x9A" "ara",
       {"\xC8\x9B" "ara"}, "\xC8\x9A" "ara"},
      {"Vietnamese horn letter in capitals", "Names", "\xC6\xA0N VI\xE1\xBB\x86T", "Names",
       "\xC6\xA0N VI\xE1\xBB\x86T", {"\xC6\xA1n vi\xE1\xBB\x87t"}, "\xC6\xA0n vi\xE1\xBB\x87t"},
      {"capital A with caron (Latin Extended-B)", "Names", "\xC7\x8Dn\xC3\xBAm", "Names", "\xC7\x8Dn\xC3\xBAm",
       {"\xC7\x8En\xC3\xBAm"}, "\xC7\x8Dn\xC3\xBAm"},
      {"Azerbaijani schwa", "Names", "\xC6\x8Fli", "Names", "\xC6\x8Fli", {"\xC9\x99li"}, "\xC6\x8Fli"},
      {"polytonic Greek (Greek Extended), cut between letters", "Names",
       "\xE1\xBC\x88\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1", "Names",
       "\xE1\xBC\x88\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD",
       {"\xE1\xBC\x80\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1"},
       "\xE1\xBC\x88\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1"},
      // Greek has one capital sigma for two small ones (the final one, and
      // the one inside a word); the program lowers a typed capital to the
      // inner one. Letters from the Unicode code charts.
      {"Greek final sigma: found typed with either small sigma", "Names", "\xCE\x91\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1\xCF\x82", "Names", "\xCE\x91\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD",
       {"\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1\xCF\x82", "\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1\xCF\x83"}, "\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1"},
      {"Greek capitals: the capital sigma found as either small sigma", "Names", "\xCE\x91\xCE\x9D\xCE\x94\xCE\xA1\xCE\x9F\xCE\x9C\xCE\x88\xCE\x94\xCE\x91\xCE\xA3", "Names", "\xCE\x91\xCE\x9D\xCE\x94\xCE\xA1\xCE\x9F\xCE\x9C\xCE\x88",
       {"\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1\xCF\x83", "\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1\xCF\x82"}, "\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xB4\xCE\xB1"},
      {"a degree sign in a UTF-8 name stays a degree sign",
       "\xD0\x9A\xD1\x83\xD1\x82 5\xC2\xB0", "5\xC2\xB0 \xD0\xB7\xD0\xB0",
       "\xD0\x9A\xD1\x83\xD1\x82 5\xC2\xB0", "5\xC2\xB0 \xD0\xB7\xD0\xB0",  // no Windows-1252 form
       {"5\xC2\xB0 \xD0\xB7\xD0\xB0"}, "5 \xD0\xB7\xD0\xB0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string cat = Write("own.txt", "$ " + c.title + "\r\nstar, 2h 0m 0s, +30\xC2\xB0 0' 0\", 4.0, A, \"" +
                                                 c.objectName + "\"\r\n");
    EXPECT_EQ(Title(cat), c.titleOut);

    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    const std::string list = List({cat});
    ASSERT_EQ(Fill(list, &appended), 0) << message_;
    ASSERT_EQ(appended, 1);
    EXPECT_EQ(std::string(objects_[0].name, strnlen(objects_[0].name, sizeof objects_[0].name)), c.nameOut);
    EXPECT_EQ(objects_[0].name[15], '\0');

    for (const std::string& searched : c.found) {
      double ra = 0, dec = 0;
      EXPECT_EQ(SearchUserCatalogues(list.c_str(), searched.c_str(), &ra, &dec), 0) << searched;
      EXPECT_NEAR(dec, 30.0 * kDeg, 1e-9);
    }
    double ra = 0, dec = 0;
    EXPECT_EQ(SearchUserCatalogues(list.c_str(), c.notFound.c_str(), &ra, &dec), -2);
  }
}

// A compiled catalogue's title, field values and name prefix are each read
// by the same rule, so the information of one object may hold both.
TEST_F(UserCatalogues, CompiledCatalogueTextReadsAsWritten) {
  CompiledSpec s = ThreeGalaxies();
  s.version = 2;
  s.title = "\xD0\x93\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xBA\xD1\x82\xD0\xB8\xD0\xBA\xD0\xB8";  // Галактики
  s.prefix = "Gal\xE8re ";  // Windows-1252 "Galère "
  s.objects[0].name = "\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB5\xD0\xB4\xD0\xB0";  // Андромеда
  s.objects[1].name = "Tri\xE1ngulo";  // Windows-1252 "Triángulo"
  const std::string cat = WriteBytes(dir_ / "gal.ucc", BuildCompiled(s));
  char title[128];
  int16_t kind = 0;
  int32_t count = 0;
  ASSERT_EQ(GetUserCatalogueInfo(cat.c_str(), title, &kind, &count), 0);
  EXPECT_EQ(std::string(title), s.title);
  int32_t appended = 0;
  const std::string list = List({cat});
  ASSERT_EQ(Fill(list, &appended), 0);
  ASSERT_EQ(appended, 3);

  struct Case {
    const char* name;
    int object;
    std::string nameOut;      // prefix and name: Windows-1252 when it holds both
    std::string firstLine;    // of the description
    std::string searched;     // lower-cased
  };
  const Case kCases[] = {
      {"Cyrillic value after a Windows-1252 prefix: all in UTF-8", 0,
       "Gal\xC3\xA8re \xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB5\xD0\xB4\xD0\xB0",
       "Name: \xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB5\xD0\xB4\xD0\xB0\n",
       "\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB5\xD0\xB4\xD0\xB0"},
      {"Windows-1252 throughout: stays Windows-1252", 1, "Gal\xE8re Tri\xE1ngulo", "Name: Tri\xE1ngulo\n",
       "tri\xC3\xA1ngulo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char description[8192];
    char name[104] = {};
    ASSERT_EQ(InfoCompiledCatalogueObject(cat.c_str(), objects_[c.object].position, description, name), 0);
    EXPECT_EQ(std::string(name), c.nameOut);
    EXPECT_EQ(std::string(description).substr(0, c.firstLine.size()), c.firstLine);
    double ra = 0, dec = 0;
    ASSERT_EQ(SearchUserCatalogues(list.c_str(), c.searched.c_str(), &ra, &dec), 0);
    EXPECT_NEAR(ra, s.objects[static_cast<size_t>(c.object)].ra, 1e-6);
  }
}

// Letters are lower-cased as the program lower-cases what the user types, so
// that a capital anywhere in a name is found: the oracle is the C library's
// lower-case mapping of its own Unicode tables, over every letter of the
// alphabets the names of user catalogues are written in.
TEST(UserCatalogueText, LowerCaseAsUnicodeMapsEveryLetterOfTheNamedAlphabets) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
  struct Block {
    const char* name;
    char32_t first, last;
  };
  const Block kBlocks[] = {
      {"Basic Latin, Latin-1, Latin Extended-A", 0x0000, 0x017F},
      {"Greek and Coptic", 0x0370, 0x03FF},
      {"Cyrillic and its supplement", 0x0400, 0x052F},
      {"Armenian", 0x0530, 0x058F},
      {"Georgian", 0x10A0, 0x10FF},
      {"Georgian Mtavruli", 0x1C90, 0x1CBF},
      {"Latin Extended Additional", 0x1E00, 0x1EFF},
      {"full-width forms", 0xFF00, 0xFFEF},
  };
  const auto utf8Of = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  for (const Block& b : kBlocks) {
    SCOPED_TRACE(b.name);
    int differing = 0;
    for (char32_t c = b.first; c <= b.last; ++c) {
      // The toolkit lower-cases U+0130 by its full mapping, i and U+0307.
      const std::string expected =
          c == 0x130 ? std::string("i\xCC\x87") : utf8Of(static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8)));
      if (helvo::LowerUserText(utf8Of(c)) != expected && ++differing <= 5) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // A script without capitals, and bytes that are no UTF-8, stay as they are.
  EXPECT_EQ(helvo::LowerUserText("\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F"), "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F");
  EXPECT_EQ(helvo::LowerUserText("A\xE9Z"), "a\xE9z");
  freelocale(utf8);
}

TEST_F(UserCatalogues, PlanningFileRoundTrip) {
  ObservingSite site{};
  site.latitude = 45.0 * kDeg;
  helvo::ChartState().site = site;
  helvo::ChartState().siderealTime = 0.0;
  helvo::ChartState().epoch = 0.0;  // no chart yet: the places as they are
  // As the planner writes its list: deep-sky kinds only.
  const std::string plan = Write("plan.txt",
                                 "$ Autumn\n"
                                 "star, 1h 0m 0s, +1\xB0 0' 0\", 5, K\n"
                                 "galaxy, 0h 42m 44s, +41\xB0 16' 9\", ?;\n"
                                 "globular cluster, 16h 41m 41s, +36\xB0 27' 37\", 5.8, 13.8, \"M 13\"\n"
                                 "planetary nebulae, 18h 53m 35s, +33\xB0 1' 45\", 8.8, 1.4 1.0 0, \"M 57\"\n");
  PlannerEntry entries[3];
  int32_t count = -1;
  int16_t message = -1, line = -1;
  ASSERT_EQ(ParsePlannerFile(plan.c_str(), entries, &count, 3, &message, &line), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(entries[0].kind, KindGalaxy);
  EXPECT_EQ(entries[0].magnitude, 1000.0f);
  EXPECT_EQ(entries[0].size, -1000.0f);
  EXPECT_STREQ(entries[1].name, "M 13");
  EXPECT_FLOAT_EQ(entries[1].size, 13.8f);
  EXPECT_FLOAT_EQ(entries[2].magnitude, 8.8f);
  EXPECT_FLOAT_EQ(entries[2].size, 1.4f);
  for (const PlannerEntry& e : entries) {
    EXPECT_GE(e.azimuth, 0.0f);
    EXPECT_LT(e.azimuth, 6.2831853f);
    double az = 0, alt = 0;
    Equa2Horiz(e.ra, e.dec, 0.0, &site, &az, &alt);
    EXPECT_NEAR(e.altitude, alt, 1e-6);
  }

  EXPECT_EQ(ParsePlannerFile(plan.c_str(), entries, &count, 2, &message, &line), -1);
  EXPECT_EQ(message, 5642);
  EXPECT_EQ(count, 2);
  const std::string bad = Write("bad.txt", "$ x\ngalaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 1 2 3, M31\n");
  EXPECT_EQ(ParsePlannerFile(bad.c_str(), entries, &count, 3, &message, &line), -1);
  EXPECT_EQ(message, 5641);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(ParsePlannerFile((dir_ / "none").string().c_str(), entries, &count, 3, &message, &line), -1);
  EXPECT_EQ(message, 5638);
  helvo::ChartState().site = ObservingSite{};
}

// The planning file's places are J2000 and the chart's sidereal time is of
// its date: the altitude comes from the place of that date. Pollux's place
// (Hipparcos J2000) written as a galaxy, the chart of 2026-12-15 21:00 UT at
// 48°50'24"N 2°23'E: python3-ephem 4.1.4 (Debian), pressure 0, gives alt
// +30°19'54.7", az 81°01'24.9" (apparent place; the library's mean place of
// the date is within 20"); the J2000 place would be 20' off.
TEST_F(UserCatalogues, PlanningFileAltitudeAtTheChartsDate) {
  ObservingSite site{};
  site.latitude = (48 + 50 / 60.0 + 24 / 3600.0) * kDeg;
  site.longitude = -(2 + 23 / 60.0) * kDeg;
  ChartDate ut{15, 12, 2026, 21, 0, 0, 0.0};
  helvo::ChartState().site = site;
  helvo::ChartState().siderealTime = SideralTime(&ut, &site);
  helvo::ChartState().epoch = 2026 + 11 / 12.0 + 15 / 365.0;  // as the program gives it
  const std::string plan = Write("pollux.txt", "$ p\ngalaxy, 7h 45m 18.946s, +28\xB0 1' 34.32\", 1.2;\n");
  PlannerEntry entry{};
  int32_t count = 0;
  int16_t message = -1, line = -1;
  ASSERT_EQ(ParsePlannerFile(plan.c_str(), &entry, &count, 1, &message, &line), 0) << message << " " << line;
  ASSERT_EQ(count, 1);
  constexpr double kArcsec = kDeg / 3600;
  EXPECT_NEAR(entry.altitude, (30 * 3600 + 19 * 60 + 54.7) * kArcsec, 20 * kArcsec);
  EXPECT_NEAR(entry.azimuth, (81 * 3600 + 1 * 60 + 24.9) * kArcsec, 20 * kArcsec);
  helvo::ChartState().site = ObservingSite{};
  helvo::ChartState().siderealTime = 0.0;
  helvo::ChartState().epoch = 0.0;
}

}  // namespace
