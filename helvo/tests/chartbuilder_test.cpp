// The chart list builder: order of the fills, counts, and the list-full
// protocol seen from the caller.
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "filelookup.h"
#include "grid.h"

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

}  // namespace
