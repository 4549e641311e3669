/*
 * Exercises the atlas lookups at two levels: designation keys and object lists need no catalogue
 * file, while chart filling, identification and search run against small files written into the
 * fixture's temporary folder. The chart tests share the library's global chart state, which the
 * fixture resets before each test, so a file has to be written before a fill or search reads it.
 * The archive tests at the end extract one image's text to an output file and check that a failed
 * extraction leaves that file alone.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "atlas_tables.h"
#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;

// Case and spaces in the typed text do not matter, and the catalogue prefix is reduced to the form
// used in keys: "ngc 224" and "N 224" both give "N224". The second output is the Messier number,
// or 0 for other catalogues; "m0" keeps its key but also reports 0.
TEST(AtlasSearchKey, Designations) {
  struct Case {
    const char* text;
    const char* key;
    int messier;
  } const cases[] = {
      {"ngc 224", "N224", 0}, {"NGC224", "N224", 0},   {"N 224", "N224", 0},
      {"ic 342", "I342", 0},  {"u 5", "UGC5", 0},      {"Messier 31", "M31", 31},
      {"m0", "M0", 0},        {"MEL 20", "MEL20", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 shows that the function really writes the 0 expected for texts outside
    // Messier.
    int messier = -1;
    EXPECT_EQ(helvo::AtlasSearchKey(c.text, &messier), c.key);
    EXPECT_EQ(messier, c.messier);
  }
}

// The designations lie in one flat array, cut into runs by the counts. If a count and the array
// drift apart, every later run shifts, so the sum must land exactly on the closing null entry.
TEST(AtlasTable, RunsMatchTheirCounts) {
  int32_t total = 0;
  for (int16_t n : helvo::kAtlasDesignationCounts) total += n;
  EXPECT_EQ(total, helvo::kAtlasDesignationTotal);
  EXPECT_EQ(helvo::kAtlasDesignations[total], nullptr);
}

TEST(AtlasTable, QueryObjectList) {
  char buffer[4096];
  int16_t count = -1;
  ASSERT_EQ(QueryTavloObjectList("Messier", 1, &count, buffer, sizeof buffer, ""), 0);
  EXPECT_EQ(count, 109);
  // The last argument filters by prefix: "10" matches 10 itself and 100 to 109, which makes 11.
  ASSERT_EQ(QueryTavloObjectList("Messier", 1, &count, buffer, sizeof buffer, "10"), 0);
  EXPECT_EQ(count, 11);
  EXPECT_STREQ(buffer, "10");
  // Texts are packed one after another, so the second starts after "10" and its zero byte, at
  // offset 3.
  EXPECT_STREQ(buffer + 3, "100");
  // The run needs 11 texts with their zero bytes: 2 + 1 + 10 * 4 = 43 bytes.
  count = -1;
  EXPECT_EQ(QueryTavloObjectList("Messier", 1, &count, buffer, 42, "10"), -1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(QueryTavloObjectList("Messier", 1, &count, buffer, 43, "10"), 0);
  // The list name must fit the second argument: 0 refuses "Miscellaneous" but takes "Divers". The
  // short form "MISC" is refused here, although SearchTavloobject accepts it.
  EXPECT_EQ(QueryTavloObjectList("Miscellaneous", 0, &count, buffer, sizeof buffer, ""), -1);
  EXPECT_EQ(QueryTavloObjectList("MISC", 1, &count, buffer, sizeof buffer, ""), -1);
  ASSERT_EQ(QueryTavloObjectList("Divers", 0, &count, buffer, sizeof buffer, ""), 0);
  EXPECT_GT(count, 0);
}

class AtlasTest : public CatalogTest {
 protected:
  // Places an object by chart-plane coordinates, using the geometry in the chart state, so the
  // chart must be set before the call. Positions are narrowed to float, as the record holds them.
  writers::AtlasObject At(double x, double y, const std::string& d1, int8_t messier) {
    double ra = 0, dec = 0;
    PlaneToSky(x, y, &ra, &dec);
    writers::AtlasObject o;
    o.ra = static_cast<float>(ra);
    o.dec = static_cast<float>(dec);
    o.magnitude = 9.0f;
    o.designation1 = d1;
    o.messier = messier;
    o.image = "A123";
    return o;
  }
};

TEST_F(AtlasTest, FillLabelsAndIdentification) {
  auto none = At(0.1, 0.1, "", 0);
  auto messierOnly = At(0.2, 0.1, "", 31);
  auto unknown = At(0.3, 0.1, "N7000", 0);
  // A magnitude of -100 stands for unknown. It would pass a plain "brighter than 12" comparison,
  // yet the object must not be drawn.
  unknown.magnitude = -100.0f;
  // The frame's half side is 1.0, so x = 1.5 falls outside.
  auto outside = At(1.5, 0.0, "N1", 0);
  ASSERT_TRUE(writers::WriteAtlas(Path("helvo.tavlo"), {none, messierOnly, unknown, outside}));
  helvo::ChartState().deepSkyLimit = 12;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillAtlasObjects(appended), 0);
  ASSERT_EQ(appended, 2);
  EXPECT_STREQ(Object(0).name, "");  // no designation: no label
  EXPECT_EQ(Object(0).code, 0);
  EXPECT_STREQ(Object(1).name, "M31");
  EXPECT_EQ(Object(1).code, 1);
  EXPECT_EQ(Object(1).source, 5);

  char d1[9] = "x", d2[10] = "x", d3[14] = "x", image[9] = "x";
  int16_t messier = 0, message = -1;
  // The lookup is given the position stored in the drawn list, not the one the test computed.
  ASSERT_EQ(InfoTavloinField(Object(1).ra, Object(1).dec, d1, d2, d3, image, &messier, &message), 0);
  EXPECT_EQ(messier, 31);
  EXPECT_STREQ(image, "A123");
  // The unknown-magnitude object is not on this chart, but in the catalogue.
  EXPECT_EQ(InfoTavloinField(unknown.ra, unknown.dec, d1, d2, d3, image, &messier, &message), -1);
  EXPECT_EQ(message, 5044);
  EXPECT_EQ(messier, 31) << "outputs stay as they were";
  message = -1;
  ASSERT_EQ(InfoTavloinCatalog(unknown.ra, unknown.dec, d1, d2, d3, image, &messier, &message), 0);
  EXPECT_STREQ(d1, "N7000");
}

TEST_F(AtlasTest, SearchByDesignationOrCatalogue) {
  auto fixture = writers::FixtureAtlasObjects();
  ASSERT_TRUE(writers::WriteAtlas(Path("helvo.tavlo"), fixture));
  // Finds the fixture object carrying the designation in any of its three fields, so that a search
  // may be expected under a secondary name.
  auto find = [&](const std::string& d) {
    for (const auto& o : fixture) {
      if (o.designation1 == d || o.designation2 == d || o.designation3 == d) return o;
    }
    ADD_FAILURE() << d;
    return writers::AtlasObject{};
  };
  // A search uses either a full designation or a catalogue name with a number; the unused texts
  // are empty.
  struct Case {
    const char* name;
    const char* designation;
    const char* catalogue;
    const char* number;
    int16_t language;
    const char* expected;  // designation of the object found; null: not found
  } const cases[] = {
      {"ngc 224", "ngc 224", "", "", 1, "N224"},
      {"u 5", "u 5", "", "", 1, "UGC5"},
      {"Messier 31 by number", "Messier 31", "", "", 1, "N224"},
      {"Sharpless by name", "", "Sharpless", "-100", 1, "SH2-100"},
      {"Divers in French", "", "Divers", "LMC", 0, "LMC"},
      {"MISC prefix", "", "MISC", "LMC", 1, "LMC"},
      {"Messier by catalogue", "", "Messier", "31", 1, "N224"},
      {"unknown catalogue", "", "Nothing", "1", 1, nullptr},
      {"absent object", "NGC 9999", "", "", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ra = -1, dec = -1;
    int16_t message = -1;
    const int16_t result =
        SearchTavloobject(c.designation, c.catalogue, c.number, c.language, &ra, &dec, &message);
    // Finding nothing is reported by the result alone, with no message number, even for an unknown
    // catalogue.
    EXPECT_EQ(message, -1);
    if (c.expected == nullptr) {
      EXPECT_EQ(result, -1);
      continue;
    }
    ASSERT_EQ(result, 0);
    // The catalogue keeps floats, so the double is narrowed back before an exact comparison.
    EXPECT_EQ(static_cast<float>(ra), find(c.expected).ra);
  }
}

// No atlas file is written here, so the fill has to fail and leave its message number in the
// library's state.
TEST_F(AtlasTest, MissingCatalogue) {
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillAtlasObjects(appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 64);
}

class InfoArchiveTest : public CatalogTest {
 protected:
  // Binary mode keeps the "\r\n" line ends visible to the comparisons. A file that cannot be
  // opened reads as empty.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(InfoArchiveTest, ExtractsUntilTheCaretLine) {
  // The two lengths straddle the limit: a line of 159 characters is extracted, one of 160 makes
  // the extraction fail.
  const std::string long159(159, 'a'), long160(160, 'b');
  ASSERT_TRUE(writers::WriteInfoArchive(
      Path("atlas.inf"), {{"A001", {"first", long159, "last"}, true, -1},
                          {"A002", {"cut", long160}, true, -1},
                          {"A003", {"no end"}, false, -1}}));
  const std::string out = Path("out.txt");
  ASSERT_EQ(ExtractInfFile(Path("atlas.inf").c_str(), out.c_str(), "A001"), 0);
  EXPECT_EQ(Read(out), "first\r\n" + long159 + "\r\nlast\r\n");
  struct Case {
    const char* name;
    const char* image;
  } const failures[] = {
      {"a line of 160 characters", "A002"},
      {"text without its caret line", "A003"},
      {"image not in the archive", "A999"},
      {"case matters", "a001"},
  };
  // Each failure targets the file left by the successful extraction. A002 and A003 begin with
  // acceptable lines, so writing straight to the output would show up as changed contents.
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractInfFile(Path("atlas.inf").c_str(), out.c_str(), c.image), -1);
    EXPECT_EQ(Read(out), "first\r\n" + long159 + "\r\nlast\r\n") << "the output stays as it was";
  }
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

TEST_F(InfoArchiveTest, EntryNameLengthIsBounded) {
  // The 300 replaces the entry's name length, far beyond the four letters of "A001"; the other
  // entries pass -1.
  ASSERT_TRUE(writers::WriteInfoArchive(Path("atlas.inf"), {{"A001", {"x"}, true, 300}}));
  EXPECT_EQ(ExtractInfFile(Path("atlas.inf").c_str(), Path("out.txt").c_str(), "A001"), -1);
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
}

}  // namespace
