// Constellation names, figures, boundaries and designations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chart_fixture.h"
#include "constellation_tables.h"
#include "filelookup.h"

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::TempFolder;

// Rows match on the Latin name, genitive, common name in either language or abbreviation, with
// case and accents ignored. The match is on the whole text: "Ursa" begins several names and still
// gives -1, as does an empty name. "Comae Bereniced" is matched in exactly that spelling.
TEST(ConstellationNames, AnyFormAnyCaseNamesTheRow) {
  struct Case {
    const char* name;
    int row;
  };
  const Case kCases[] = {
      {"ursa major", 82}, {"URSA MAJOR", 82}, {"uma", 82}, {"Grande Ourse", 82},
      {"grande ourse", 82}, {"Great Bear", 82}, {"Ursae Majoris", 82},
      {"B\xE9lier", 6}, {"belier", 6}, {"Andromeda", 0}, {"Vul", 87},
      {"Comae Bereniced", 23}, {"Ursa", -1}, {"", -1},
  };
  for (const Case& c : kCases) EXPECT_EQ(helvo::MatchConstellation(c.name), c.row) << c.name;
}

TEST(ConstellationNames, TextsOfTheTables) {
  char latin[32], genitive[32], common[32], abbreviation[32];
  EXPECT_EQ(ConstellationName(82, 1, latin, genitive, common, abbreviation), 0);
  EXPECT_STREQ(latin, "Ursa Major");
  EXPECT_STREQ(genitive, "Ursae Majoris");
  EXPECT_STREQ(common, "Great Bear");
  EXPECT_STREQ(abbreviation, "Uma");
  // Language 1 gave the English common name above; 0 and 2 must both give the French one, accent
  // included.
  for (int16_t language : {0, 2}) {
    ConstellationName(6, language, latin, genitive, common, abbreviation);
    EXPECT_STREQ(common, "B\xE9lier") << language;
  }
  // Greek letters are numbered from zero, so 0 and 23 are the two ends of the alphabet.
  char text[32];
  GreekId(0, text);
  EXPECT_STREQ(text, "alpha");
  GreekId(23, text);
  EXPECT_STREQ(text, "omega");
  Luminosity(15, text);
  EXPECT_STREQ(text, "?");
  Luminosity(6, text);
  EXPECT_STREQ(text, "III");
}

// The figures of all rows lie end to end in one array and are found only by adding up the counts.
// A wrong count would shift every later row, which the break expected at each start and the final
// total would reveal. Counts are even because coordinates come in pairs and a break fills a whole
// pair.
TEST(ConstellationTables, RunsStartWithABreakAndLabelsKeepTheirPositions) {
  int32_t start = 0;
  for (int row = 0; row < helvo::kConstellations; ++row) {
    ASSERT_GT(helvo::kFigureValueCounts[row], 2) << row;
    EXPECT_EQ(helvo::kFigureValueCounts[row] % 2, 0) << row;
    EXPECT_EQ(helvo::kFigureValues[start], -1000.0) << row;
    start += helvo::kFigureValueCounts[row];
  }
  EXPECT_EQ(start, helvo::kFigureValueTotal);
  EXPECT_DOUBLE_EQ(helvo::kLabelPositions[0][0], 0.20778);
  EXPECT_DOUBLE_EQ(helvo::kLabelPositions[2][1], -1.33149);
  EXPECT_DOUBLE_EQ(helvo::kLabelPositions[83][0], 4.04216);
  float x[88], y[88];
  // The chart is centred on the label position of row 0, so that label must fall on the origin of
  // the plane.
  EXPECT_EQ(ConstellationNamesPosition(0.20778, 0.71051, 1.0, 0.0, 0, x, y), 0);
  EXPECT_NEAR(x[0], 0.0, 1e-6);
  EXPECT_NEAR(y[0], 0.0, 1e-6);
}

// Figure clipping on a chart at RA 1.0, Dec 0, field 0.2 rad (0.05 rad north
// is y = 0.5; 0.15 rad north is outside).
class FigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::SetGeometry(1.0, 0.0, 0.2);
    values_.assign(100, 0.0);
    // The list writes into the storage of values_ without owning it, so the vector must not be
    // resized afterwards. 111 is the message number reported when the list is full.
    list_ = {values_.data(), 100, 0, 111};
  }
  // Resetting the count makes each case write from the start of the buffer; only the values
  // written by this call are returned.
  std::vector<double> Clip(const std::vector<double>& pairs) {
    list_.count = 0;
    EXPECT_EQ(helvo::FillFigurePolylines(list_, pairs.data(), static_cast<int32_t>(pairs.size())), 1);
    return std::vector<double>(values_.begin(), values_.begin() + list_.count);
  }
  // The points used here share the centre's right ascension, so x is 0 and only y needs computing.
  static double Y(double dec) {
    double x, y;
    Equa2XY(1.0, dec, 1.0, 0.0, 0.2, 0.0, 0, &x, &y);
    return y;
  }
  std::vector<double> values_;
  helvo::PointList list_;
};

// A line leaving the chart is drawn to its first outside point, and one coming back starts from
// its last outside point. In the first case 0.15 ends the outgoing line, 0.2 lifts the pen and is
// written as the start of the line to -0.05. With one outside point the two roles fall on the same
// point, hence the repeat. If nothing is visible, the opening break is all that remains.
TEST_F(FigureTest, ClippingSequences) {
  const double b = -1000.0;
  struct Case {
    const char* name;
    std::vector<double> pairs;
    std::vector<double> expected;
  };
  const Case kCases[] = {
      {"leaves for two points and re-enters",
       {b, b, 1, 0, 1, 0.05, 1, 0.15, 1, 0.2, 1, -0.05},
       {b, 0, Y(0), 0, Y(0.05), 0, Y(0.15), b, 0, Y(0.2), 0, Y(-0.05)}},
      {"a single point outside is written twice",
       {b, b, 1, 0, 1, 0.15, 1, 0.05},
       {b, 0, Y(0), 0, Y(0.15), 0, Y(0.15), 0, Y(0.05)}},
      {"no point on the chart", {b, b, 1, 0.3, 1, 0.4, b, b, 1, 0.5}, {b}},
      {"a break after a pen-up adds nothing",
       {b, b, 1, 0, 1, 0.15, 1, 0.2, b, b, 1, 0.05},
       {b, 0, Y(0), 0, Y(0.15), b, 0, Y(0.05)}},
  };
  for (const Case& c : kCases) {
    const std::vector<double> got = Clip(c.pairs);
    // The sizes must agree before the loop, which indexes both vectors by the size of the first.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << c.name << " " << i;
  }
}

TEST_F(FigureTest, ListFillsToExactlyItsCapacity) {
  // One break takes a single value in the output and each point takes two: 1 + 2 + 2 = 5. A
  // capacity of 5 must therefore succeed and 4 must fail.
  const std::vector<double> pairs = {-1000, -1000, 1, 0, 1, 0.05};  // 5 values
  list_.capacity = 5;
  list_.count = 0;
  EXPECT_EQ(helvo::FillFigurePolylines(list_, pairs.data(), 6), 1);
  list_.capacity = 4;
  list_.count = 0;
  int16_t message = -1;
  helvo::MessageTarget target(&message);
  EXPECT_EQ(helvo::FillFigurePolylines(list_, pairs.data(), 6), -1);
  EXPECT_EQ(message, 111);
}

// The built-in figures pass over a polyline whose enclosing cap lies beyond
// the frame's reach; the list must be the one the point-by-point clipping
// writes, value for value, on any chart: random centres (the poles among
// them), fields from a quarter of a degree to 270 degrees, frames of other
// shapes, rotated and mirrored.
TEST(FigureCaps, BuiltInFiguresGiveThePointByPointList) {
  // A fixed seed repeats the same number stream on every run, so a failing chart number can be
  // reproduced.
  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> byCaps(32000), byPoints(32000);
  int charts = 0, withPoints = 0;
  for (int n = 0; n < 3000; ++n) {
    // The arcsine of a uniform value from -1 to 1 spreads the centres evenly over the sphere,
    // where uniform declinations would crowd the poles. Every fiftieth chart sits on a pole: n = 0
    // on the north, n = 50 on the south.
    const double dec = n % 50 == 0 ? (n % 100 == 0 ? 90 : -90) * kDeg : std::asin(2 * unit(random) - 1);
    // Every third chart is narrow, 0.25 to 5.25 degrees, where most figures can be passed over;
    // the others reach up to 270.25 degrees.
    const double field = (n % 3 == 0 ? 0.25 + 5 * unit(random) : 0.25 + 270 * unit(random)) * kDeg;
    const double halfWidth = 0.5 + unit(random), halfHeight = 0.5 + unit(random);
    helvo::ChartState().geometry = {2 * helvo::kPi * unit(random), dec, field, halfWidth, halfHeight,
                                    2 * helvo::kPi * unit(random), static_cast<int16_t>(n % 4)};
    helvo::PointList a{byCaps.data(), 32000, 0, 111}, b{byPoints.data(), 32000, 0, 111};
    ASSERT_EQ(helvo::FillConstellationFigures(a), 1) << n;
    ASSERT_EQ(helvo::FillFigurePolylines(b, helvo::kFigureValues, helvo::kFigureValueTotal), 1) << n;
    ++charts;
    // A count of 1 is the lone break of an empty chart, so only larger counts show a figure.
    withPoints += a.count > 1;
    // The comparison is exact, without a tolerance: passing over a polyline may save work but must
    // not change a single value.
    ASSERT_EQ(std::vector<double>(byCaps.begin(), byCaps.begin() + a.count),
              std::vector<double>(byPoints.begin(), byPoints.begin() + b.count))
        << "chart " << n << ": field " << field / kDeg << " deg, centre dec " << dec / kDeg;
  }
  EXPECT_EQ(charts, 3000);
  EXPECT_GT(withPoints, 1000);  // the charts that show figures are many
}

// A boundary file with a triangle for every row, a square for Orion and two
// parts for Serpens, and an information file for the designation exports.
class BoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::vector<std::pair<double, double>>> rows(helvo::kConstellations);
    for (int r = 0; r < helvo::kConstellations; ++r) {
      rows[r] = {{0.1 * r, 0.5}, {0.1 * r + 0.05, 0.5}, {0.1 * r, 0.55}};
    }
    rows[59] = {{1.0, 0.0}, {1.02, 0.0}, {1.02, 0.02}, {1.0, 0.02}};
    // The pair 0, 0 is no vertex but the separator between the two parts, three vertices before it
    // and three after.
    rows[73] = {{1.0, -0.01}, {1.01, -0.01}, {1.0, 0.0}, {0.0, 0.0}, {0.99, 0.03}, {0.98, 0.03}, {0.99, 0.04}};
    folder_.Write("helvo.bnd", writers::BoundaryBytes(rows));
    charttest::WriteEmptyMilkyWay(folder_);
    // The files have just changed, so lookups remembered from an earlier test must be dropped.
    helvo::ClearLookupCache();
  }
  // Runs a chart with the named boundary and returns the constellation values from the end-of-set
  // mark on. The figures come before that mark and are left out; without a mark the result is
  // empty.
  std::vector<double> BoundaryOf(const char* name, int16_t* result) {
    Chart c(folder_.Path(), 1.0, 0.0, 0.2);
    std::strncpy(c.p.boundaryName, name, sizeof c.p.boundaryName - 1);
    *result = c.Run();
    message_ = c.p.messageNumber;
    std::vector<double> all = c.Values(c.constellations, c.p.constellationCount);
    // After a failed run the count is not relied on, and the first eight values of the buffer are
    // taken instead.
    if (*result < 0) all = std::vector<double>(c.constellations.begin(), c.constellations.begin() + 8);
    const auto end = std::find(all.begin(), all.end(), HELVO_END_OF_SET);
    return std::vector<double>(end, all.end());
  }
  // The centre, field, rotation and mirror must stay equal to those of the chart in BoundaryOf, or
  // the expected points no longer match.
  static std::pair<double, double> P(double ra, double dec) {
    double x, y;
    Equa2XY(ra, dec, 1.0, 0.0, 0.2, 0.0, 0, &x, &y);
    return {x, y};
  }
  TempFolder folder_;
  int16_t message_ = 0;
};

// A failed ASSERT in a helper leaves only the helper, not the calling test; here it keeps the loop
// from indexing past the shorter vector.
void ExpectPoints(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  // The chart's f32 geometry against the test's f64 one.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
}

// Orion is row 59, the square of four vertices; the fifth expected point repeats the first to
// close it.
TEST_F(BoundaryTest, ClosedPolygonJoinedSegmentByLatinOrderOffset) {
  int16_t result;
  const std::vector<double> got = BoundaryOf("Orion", &result);
  ASSERT_EQ(result, 0);
  std::vector<double> expected = {HELVO_END_OF_SET, HELVO_PEN_UP};
  for (auto [ra, dec] : {std::pair{1.0, 0.0}, {1.02, 0.0}, {1.02, 0.02}, {1.0, 0.02}, {1.0, 0.0}}) {
    const auto [x, y] = P(ra, dec);
    expected.push_back(x);
    expected.push_back(y);
  }
  ExpectPoints(got, expected);
}

// The separator in row 73 becomes a pen-up. The first part ends at its third vertex, while the
// second returns to its own start at 0.99, 0.03.
TEST_F(BoundaryTest, SerpensHasTwoPartsAndOnlyTheSecondIsClosed) {
  int16_t result;
  const std::vector<double> got = BoundaryOf("serpens", &result);
  ASSERT_EQ(result, 0);
  std::vector<double> expected = {HELVO_END_OF_SET, HELVO_PEN_UP};
  auto add = [&](double ra, double dec) {
    const auto [x, y] = P(ra, dec);
    expected.push_back(x);
    expected.push_back(y);
  };
  add(1.0, -0.01), add(1.01, -0.01), add(1.0, 0.0);
  expected.push_back(HELVO_PEN_UP);
  add(0.99, 0.03), add(0.98, 0.03), add(0.99, 0.04), add(0.99, 0.03);
  ExpectPoints(got, expected);
}

// Three causes give three message numbers: 244 for a name that matches no row, 245 for an absent
// boundary file and 262 for a file that ends inside the wanted boundary. The cache is cleared
// after each change to the file, so that the next run meets the new state.
TEST_F(BoundaryTest, Failures) {
  int16_t result;
  BoundaryOf("Ursa", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(message_, 244);
  std::filesystem::remove(folder_.Path() + "/helvo.bnd");
  helvo::ClearLookupCache();
  BoundaryOf("Orion", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(message_, 245);
  std::vector<uint8_t> cut = writers::BoundaryBytes(std::vector<std::vector<std::pair<double, double>>>(
      helvo::kConstellations, {{0.0, 0.1}, {0.1, 0.1}, {0.1, 0.2}}));
  cut.resize(cut.size() - 20);  // the last boundary (Vulpecula) loses a vertex
  folder_.Write("helvo.bnd", cut);
  helvo::ClearLookupCache();
  BoundaryOf("Vulpecula", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(message_, 262);
}

TEST_F(BoundaryTest, EmptyNameAddsNoBoundary) {
  Chart c(folder_.Path(), 1.0, 0.0, 0.2);
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> v = c.Values(c.constellations, c.p.constellationCount);
  EXPECT_EQ(std::count(v.begin(), v.end(), HELVO_END_OF_SET), 0);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.front(), HELVO_PEN_UP);
}

class DesignationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<writers::SaoInfoEntry> entries;
    // The record takes the Flamsteed number before the Bayer letter and the row after both, unlike
    // the parameters here, so the order in the braces matters. Letters count from 0 for alpha, and
    // -1 means none.
    auto add = [&](int32_t sao, int16_t row, int16_t bayer, int16_t flamsteed, float m) {
      writers::SaoInfoEntry e;
      e.record = SaoInfoRecord{sao, flamsteed, bayer, -1, row, m, 0, 0, 0, {0, 0}, 0, 0};
      entries.push_back(e);
    };
    add(131907, 59, 1, 19, 0.1f);   // beta Ori (brighter than alpha)
    add(113271, 59, 0, 58, 0.5f);   // alpha Ori
    add(132346, 59, 2, 24, 1.6f);   // gamma Ori
    add(20000, 59, -1, 7, 5.0f);
    add(20001, 59, -1, 250, 6.0f);  // beyond the 200 flags
    add(30000, 0, -1, 1, 4.0f);     // Andromeda, Flamsteed 1: not Orion's
    add(40000, 1, 3, -1, 5.5f);     // Antlia: no alpha
    add(40001, 1, 4, -1, 4.2f);
    add(40002, 1, 5, -1, 4.2f);     // equal magnitude: the first stays
    folder_.Write("helvo.sao", writers::SaoInfoBytes(entries));
    // Only stars that a search case may arrive at get a position. 40002 has one too, so that
    // choosing it over 40001 would show as 2.7 instead of 2.6.
    ASSERT_TRUE(writers::WriteSaoCatalogue(
        folder_.Path(), {{131907, 1.37f, -0.14f, 1, 0x37}, {113271, 1.55f, 0.13f, 5, 0x36},
                         {132346, 1.42f, 0.11f, 16, 0x37}, {20000, 1.5f, 0.1f, 50, 0x31},
                         {40001, 2.6f, -0.5f, 42, 0x31}, {40002, 2.7f, -0.5f, 42, 0x31}}));
    helvo::ClearLookupCache();
    // The designation calls take no folder argument and read it from the shared chart state, so it
    // is set for each test.
    helvo::ChartState().catalogFolder = folder_.Path();
  }
  TempFolder folder_;
};

TEST_F(DesignationTest, BayerAndFlamsteedFlags) {
  int16_t bayer[24];
  int16_t message = -1;
  ASSERT_EQ(ConstellationBayerRef("ori", bayer, &message), 0);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bayer[i], i <= 2 ? 1 : 0) << i;
  int16_t flams[200];
  ASSERT_EQ(ConstellationFlamsRef("Orion", flams, &message), 0);
  int set = 0;
  for (int i = 0; i < 200; ++i) set += flams[i];
  EXPECT_EQ(set, 4);  // 7, 19, 24, 58; 250 is ignored
  EXPECT_EQ(flams[6], 1);
  EXPECT_EQ(flams[0], 0);
  // An unknown constellation fails without touching the message, whereas the missing file below
  // reports 78.
  EXPECT_EQ(ConstellationFlamsRef("Orio", flams, &message), -1);
  EXPECT_EQ(message, -1);
  helvo::ChartState().catalogFolder = folder_.Path() + "/none";
  std::fill(std::begin(bayer), std::end(bayer), 7);
  EXPECT_EQ(ConstellationBayerRef("ori", bayer, &message), -1);
  EXPECT_EQ(message, 78);
  EXPECT_EQ(bayer[0], 0);  // cleared before the file was opened
}

TEST_F(DesignationTest, SearchConstellationStar) {
  struct Case {
    const char* name;
    const char* constellation;
    const char* greek;
    int16_t flamsteed;
    int16_t result;
    float ra;
  };
  // A null or empty letter leaves the choice to the Flamsteed number, and with that 0 as well the
  // search takes alpha, or the brightest star if there is none. Beta Orionis at 0.1 outshines
  // alpha at 0.5, yet alpha is expected. Accents count in letter names, unlike in constellation
  // names.
  const Case kCases[] = {
      {"alpha without letter or number", "Ori", nullptr, 0, 0, 1.55f},
      {"letter in capitals", "Ori", "Alpha", 0, 0, 1.55f},
      {"letter gamma", "orion", "gamma", 0, 0, 1.42f},
      {"Flamsteed number", "Ori", "", 7, 0, 1.5f},
      {"accented letter name", "Ori", "\xE1lpha", 0, -1, 0},
      {"brightest when there is no alpha", "Antlia", nullptr, 0, 0, 2.6f},
      {"letter absent in the constellation", "Ant", "omega", 0, -1, 0},
      {"no such constellation", "Orio", nullptr, 0, -1, 0},
  };
  for (const Case& c : kCases) {
    double ra = 0, dec = 0;
    int16_t message = -1;
    EXPECT_EQ(SearchConstellation(c.constellation, c.greek, c.flamsteed, &ra, &dec, &message), c.result)
        << c.name;
    // The position is compared only after a success, since a failed search promises no
    // coordinates.
    if (c.result == 0) {
      EXPECT_NEAR(ra, c.ra, 1e-6) << c.name;
    }
    EXPECT_EQ(message, -1) << c.name;
  }
}

}  // namespace
