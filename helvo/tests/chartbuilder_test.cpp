// The chart list builder: order of the fills, counts, and the list-full
// protocol seen from the caller.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "filelookup.h"
#include "grid.h"
#include "usercat/usertext.h"

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::TempFolder;
using writers::SaoZoneStar;

// Stars on a ring 5 deg around the north celestial pole, every 30 deg of RA,
// and a Milky Way contour across the pole.
class ChartBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<SaoZoneStar> stars;
    for (int k = 0; k < 12; ++k) {
      stars.push_back({1000 + k, static_cast<float>(k * 30 * kDeg), static_cast<float>(85 * kDeg),
                       static_cast<int8_t>(40 + k), 0x35});
    }
    stars.push_back({2000, 1.0f, 0.0f, 20, 0x31});  // on the equator
    ASSERT_TRUE(writers::WriteSaoCatalogue(folder_.Path(), stars));
    folder_.Write("helvo.mkw", writers::MilkyWayBytes({{0.0f, static_cast<float>(80 * kDeg)},
                                                       {0.0f, static_cast<float>(89 * kDeg)},
                                                       {3.14f, static_cast<float>(80 * kDeg)},
                                                       {writers::kContourEnd, 0.0f}}));
    helvo::ClearLookupCache();
  }
  TempFolder folder_;
};

TEST_F(ChartBuilderTest, ChartAtTheCelestialPole) {
  Chart c(folder_.Path(), 0.0, 90 * kDeg, 30 * kDeg);
  c.p.saoOn = 1;
  ASSERT_EQ(c.Run(), 0) << c.p.messageNumber;
  EXPECT_EQ(c.p.starCount, 12);
  EXPECT_EQ(c.p.objectCount, 12);
  for (int i = 0; i < c.p.objectCount; ++i) {
    // 5 deg from the centre of a 30 deg chart: radius 2 * 5 / 30.
    EXPECT_NEAR(std::hypot(c.objects[i].x, c.objects[i].y), 1.0 / 3.0, 1e-4) << i;
  }
  EXPECT_EQ(helvo::ChooseGrid(0), helvo::GridChoice::kWideFromNorth);
  EXPECT_GT(c.p.gridCount, 0);
  EXPECT_GT(c.p.constellationCount, 0);
  // Three points inside, the first again closing the ring, and the contour end.
  EXPECT_EQ(c.p.milkyWayCount, 9);
  EXPECT_EQ(c.milkyWay[6], c.milkyWay[0]);
  EXPECT_EQ(c.milkyWay[7], c.milkyWay[1]);
  EXPECT_EQ(c.milkyWay[8], HELVO_END_OF_SET);
  // Every zone around the pole is read.
  for (int hour = 0; hour < 24; ++hour) EXPECT_EQ(helvo::ChartState().zoneMask[hour][0], 1) << hour;
}

TEST_F(ChartBuilderTest, AllSwitchesOffStillDrawsTheLines) {
  Chart c(folder_.Path(), 0.0, 90 * kDeg, 30 * kDeg);
  c.siderealTime = 0.0;
  c.site.latitude = 60 * kDeg;  // the pole stands 60 deg high: the horizon is off the chart
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(c.p.starCount, 0);
  EXPECT_EQ(c.p.deepSkyCount, 0);
  EXPECT_EQ(c.p.rngcicCount, 0);
  EXPECT_EQ(c.p.atlasCount, 0);
  EXPECT_EQ(c.p.userCount, 0);
  EXPECT_EQ(c.p.objectCount, 0);
  EXPECT_GT(c.p.gridCount, 0);
  EXPECT_GT(c.p.constellationCount, 0);
  EXPECT_EQ(c.p.horizonCount, 1);  // the pen-up of the first sample
  EXPECT_EQ(c.p.milkyWayCount, 9);
}

TEST_F(ChartBuilderTest, ListFullMessagesNameTheList) {
  struct Case {
    const char* name;
    int16_t ChartParameters::*capacity;
    int16_t ChartParameters::*count;
    int16_t message;
  };
  const Case kCases[] = {
      {"grid", &ChartParameters::gridCapacity, &ChartParameters::gridCount, 110},
      {"constellations", &ChartParameters::constellationCapacity, &ChartParameters::constellationCount, 111},
      {"horizon", &ChartParameters::horizonCapacity, &ChartParameters::horizonCount, 425},
      {"Milky Way", &ChartParameters::milkyWayCapacity, &ChartParameters::milkyWayCount, 5831},
  };
  for (const Case& k : kCases) {
    Chart c(folder_.Path(), 0.0, 80 * kDeg, 40 * kDeg);
    c.site.latitude = 50 * kDeg;
    ASSERT_EQ(c.Run(), 0) << k.name;
    const int16_t needed = c.p.*k.count;
    ASSERT_GT(needed, 0) << k.name;
    c.p.*k.capacity = needed;  // exactly enough
    EXPECT_EQ(c.Run(), 0) << k.name;
    c.p.*k.capacity = static_cast<int16_t>(needed - 1);
    EXPECT_EQ(c.Run(), -1) << k.name;
    EXPECT_EQ(c.p.messageNumber, k.message) << k.name;
  }
}

TEST_F(ChartBuilderTest, StretchRunsAfterTheStarFills) {
  Chart c(folder_.Path(), 0.0, 90 * kDeg, 30 * kDeg);
  c.p.saoOn = 1;
  ASSERT_EQ(c.Run(), 0);
  std::vector<int16_t> plain;
  for (int i = 0; i < c.p.objectCount; ++i) plain.push_back(c.objects[i].size1);
  c.p.starStretch = 10;
  ASSERT_EQ(c.Run(), 0);
  int changed = 0;
  for (int i = 0; i < c.p.objectCount; ++i) changed += c.objects[i].size1 != plain[i];
  EXPECT_GT(changed, 0);
}

TEST_F(ChartBuilderTest, LaterExportsUseTheFolderOfTheLastChart) {
  Chart c(folder_.Path(), 1.0, 0.0, 10 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  std::memset(c.p.catalogFolder, 0, sizeof c.p.catalogFolder);  // the setting changes afterwards
  double ra = 0, dec = 0;
  int16_t message = -1;
  EXPECT_EQ(SearchSaoNum(2000, &ra, &dec, &message), 0);
  EXPECT_NEAR(ra, 1.0, 1e-7);
}

TEST_F(ChartBuilderTest, FailureKeepsTheStateOfTheAttemptedChart) {
  Chart c(folder_.Path(), 2.0, 0.5, 10 * kDeg);
  c.p.saoOn = 1;
  std::filesystem::remove(folder_.Path() + "/helvo.mkw");
  helvo::ClearLookupCache();
  c.p.milkyWayCount = 123;
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 5832);
  EXPECT_EQ(c.p.milkyWayCount, 123);
  EXPECT_NEAR(helvo::ChartState().geometry.centreRa, 2.0, 1e-7);
}

// Every path of a chart reaches the library beside the record whatever its
// length, and a path the chart does not use is never looked at: a catalogue
// folder and a user catalogue list of 129 bytes and more are read, while the
// unused star catalogue paths are longer than any the system opens.
TEST_F(ChartBuilderTest, PathsBesideTheRecordAreReadWhateverTheirLength) {
  std::ofstream(folder_.Path() + "/stars.txt", std::ios::binary)
      << "star, 3h 0m 0s, +85\xB0 0' 0\", 4.0, A, \"Mine\"\n";
  TempFolder base;
  const std::string unused(5000, 'u');
  for (const size_t bytes : {size_t{100}, size_t{129}, size_t{400}, size_t{3000}}) {
    SCOPED_TRACE(bytes);
    const charttest::LinkOfBytes link(base.Path(), bytes, folder_.Path());
    const std::string& folder = link.Path();
    ASSERT_EQ(folder.size(), bytes);
    std::ofstream(folder_.Path() + "/helvo.ucl", std::ios::binary) << "1 " << folder << "/stars.txt\r\n";
    const std::string list = folder + "/helvo.ucl";
    Chart c("", 0.0, 90 * kDeg, 30 * kDeg);
    c.p.saoOn = 1;
    c.p.userCataloguesOn = 1;
    ChartPaths paths{folder.c_str(), unused.c_str(), unused.c_str(), unused.c_str(), unused.c_str(),
                     unused.c_str(), unused.c_str(), list.c_str(), nullptr, 0, 0};
    ASSERT_EQ(c.RunWithPaths(&paths), 0) << c.p.messageNumber;
    EXPECT_EQ(c.p.starCount, 12);
    EXPECT_EQ(c.p.userCount, 1);
    EXPECT_EQ(c.p.milkyWayCount, 9);
    EXPECT_GT(c.p.constellationCount, 0);
    EXPECT_EQ(helvo::ChartState().catalogFolder, folder);
    EXPECT_EQ(helvo::ChartState().tycho2Path, unused);
  }
}

// A helvo.ucl written by an earlier version holds its paths in Windows-1252
// ("jos\xE9/pr\xE9f\xE9r\xE9es.txt") while the folders are named in UTF-8 on
// disk: the first chart reads the list as the program's own reader does and
// draws the catalogue, where it said "A user catalogue cannot be found:
// .../jos\xE9/..." and user catalogues were switched off. A path whose own
// bytes name a file keeps them; a missing one is named in the letters the
// user reads.
TEST_F(ChartBuilderTest, OlderListInWindows1252DrawsTheCatalogueOnTheFirstChart) {
  const std::string star = "star, 3h 0m 0s, +85\xB0 0' 0\", 4.0, A, \"Mine\"\n";
  namespace fs = std::filesystem;
  const std::string utf8Folder = folder_.Path() + "/jos\xC3\xA9";
  const std::string latin1Folder = folder_.Path() + "/caf\xE9";
  fs::create_directories(utf8Folder);
  fs::create_directories(latin1Folder);
  std::ofstream(utf8Folder + "/pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9" "es.txt", std::ios::binary) << star;
  std::ofstream(latin1Folder + "/\xE9toiles.txt", std::ios::binary) << star;
  struct Case {
    const char* name;
    std::string listed;  // the path's bytes in the list
    int16_t result;
    int16_t message;
    std::string failing;  // the path named with message 5222
  };
  // An earlier version wrote the whole path in Windows-1252, the temporary
  // folder's own letters too (in UTF-8 where Windows-1252 lacks one of
  // them, as the program writes it now).
  const auto asWritten = [](const std::string& utf8) { return helvo::UserTextForField(utf8, 0); };
  const Case kCases[] = {
      {"Windows-1252 path of folders named in UTF-8",
       asWritten(utf8Folder + "/pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9" "es.txt"), 0, -1, ""},
      {"the same path in UTF-8, as the program writes it now",
       utf8Folder + "/pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9" "es.txt", 0, -1, ""},
      {"Latin-1 bytes that name a file as they are", latin1Folder + "/\xE9toiles.txt", 0, -1, ""},
      {"Windows-1252 path of a file that is missing", asWritten(utf8Folder + "/absent\xC3\xA9.txt"), -1, 5222,
       utf8Folder + "/absent\xC3\xA9.txt"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    std::ofstream(folder_.Path() + "/helvo.ucl", std::ios::binary | std::ios::trunc) << "1 " << row.listed << "\r\n";
    const std::string list = folder_.Path() + "/helvo.ucl";
    helvo::ClearLookupCache();
    std::vector<char> failing(4096, '\0');
    Chart c("", 0.0, 90 * kDeg, 30 * kDeg);
    c.p.userCataloguesOn = 1;
    ChartPaths paths{folder_.Path().c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     list.c_str(), failing.data(), 4096, 0};
    ASSERT_EQ(c.RunWithPaths(&paths), row.result) << c.p.messageNumber;
    EXPECT_EQ(c.p.messageNumber, row.message);
    EXPECT_EQ(std::string(failing.data()), row.failing);
    if (row.result != 0) continue;
    EXPECT_EQ(c.p.userCount, 1);
    double ra = 0, dec = 0;
    EXPECT_EQ(SearchUserCatalogues(list.c_str(), "mine", &ra, &dec), 0);
    EXPECT_NEAR(dec, 85 * kDeg, 1e-9);
  }
}

// A user catalogue that fails is named whole beside the record, cut to the
// caller's buffer, and by its first 127 bytes in the record.
TEST_F(ChartBuilderTest, FailingUserCatalogueIsNamedWholeBesideTheRecord) {
  TempFolder base;
  const charttest::LinkOfBytes link(base.Path(), 300, folder_.Path());
  const std::string& folder = link.Path();
  ASSERT_EQ(folder.size(), 300u);
  const std::string missing = folder + "/missing.txt";
  std::ofstream(folder_.Path() + "/helvo.ucl", std::ios::binary) << "1 " << missing << "\n";
  const std::string list = folder + "/helvo.ucl";
  struct Case {
    const char* name;
    int32_t capacity;
    std::string expected;
  };
  const Case kCases[] = {
      {"room for the whole path", 4096, missing},
      {"a buffer of 16 bytes holds the first 15", 16, missing.substr(0, 15)},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    std::vector<char> buffer(static_cast<size_t>(row.capacity), 'z');
    Chart c("", 0.0, 90 * kDeg, 30 * kDeg);
    c.p.userCataloguesOn = 1;
    ChartPaths paths{folder.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     list.c_str(), buffer.data(), row.capacity, 0};
    ASSERT_EQ(c.RunWithPaths(&paths), -1);
    EXPECT_EQ(c.p.messageNumber, 5222);
    EXPECT_EQ(std::string(buffer.data()), row.expected);
    EXPECT_EQ(paths.errorPathLength, static_cast<int32_t>(missing.size()));
    EXPECT_EQ(std::string(c.p.errorPath), missing.substr(0, 127));
  }
}

}  // namespace
