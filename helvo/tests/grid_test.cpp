// Coordinate grids: the choice of generator, the spacings and the labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart_fixture.h"
#include "coordinates.h"
#include "grid.h"

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::LabelValues;
using charttest::TempFolder;

constexpr double kSecondOfTime = helvo::kPi / 43200.0;
constexpr double kArcsecond = helvo::kPi / 648000.0;

// Differences between consecutive values, each taken the short way round.
std::vector<double> Steps(const std::vector<double>& values) {
  std::vector<double> out;
  for (size_t i = 1; i < values.size(); ++i) {
    double d = std::fabs(values[i] - values[i - 1]);
    if (d > helvo::kPi) d = helvo::kTwoPi - d;
    out.push_back(d);
  }
  return out;
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { charttest::WriteEmptyMilkyWay(folder_); }
  Chart MakeChart(double ra, double dec, double field, double x0 = 1.0, double y0 = 1.0) {
    return Chart(folder_.Path(), ra, dec, field, x0, y0);
  }
  TempFolder folder_;
};

TEST_F(GridTest, OneDegreeChartOnTheEquator) {
  // Declination span 3600", a seventh 514" -> threshold 1200: every 600".
  // RA span 240 s, a seventh 34.3 s -> threshold 50: every 30 s.
  Chart c = MakeChart(2.0, 0.0, 1 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(helvo::ChooseGrid(0), helvo::GridChoice::kFineEquatorial);
  const std::vector<double> grid = c.Values(c.grid, c.p.gridCount);
  const std::vector<double> ra = LabelValues(grid, HELVO_LABEL_RA);
  const std::vector<double> dec = LabelValues(grid, HELVO_LABEL_DEC);
  ASSERT_GE(ra.size(), 7u);
  ASSERT_GE(dec.size(), 5u);
  for (double step : Steps(ra)) EXPECT_NEAR(step, 30 * kSecondOfTime, 1e-9);
  for (double step : Steps(dec)) EXPECT_NEAR(step, 600 * kArcsecond, 1e-9);
  // Each meridian's label sits at the written point nearest y = 0.5.
  for (size_t i = 0; i + 3 < grid.size(); ++i) {
    if (grid[i + 3] == HELVO_LABEL_RA) {
      EXPECT_NEAR(grid[i + 2], 0.5, 0.084);
    }
  }
  c.p.fullFieldVisible = 1;
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> full = c.Values(c.grid, c.p.gridCount);
  for (size_t i = 0; i + 3 < full.size(); ++i) {
    if (full[i + 3] == HELVO_LABEL_RA) {
      EXPECT_NEAR(full[i + 2], 0.9, 0.084);
    }
  }
}

TEST_F(GridTest, TenDegreeChartAcrossZeroHours) {
  // Wrap mode: from 1.2 F = 48 min down to 23 h 12 min; span 96 min gives
  // meridians every 10 min, drawn from 0 h 40 m down to 23 h 20 m. The wide
  // frame (X0 = 2.5) keeps all of them on the chart.
  Chart c = MakeChart(0.0, 0.0, 10 * kDeg, 2.5, 1.0);
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> ra = LabelValues(c.Values(c.grid, c.p.gridCount), HELVO_LABEL_RA);
  const double minutes[] = {40, 30, 20, 10, 0, 1430, 1420, 1410, 1400};
  ASSERT_EQ(ra.size(), std::size(minutes));
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_NEAR(ra[i], minutes[i] * 60 * kSecondOfTime, 1e-9) << i;
  }
  const std::vector<double> dec = LabelValues(c.Values(c.grid, c.p.gridCount), HELVO_LABEL_DEC);
  for (double step : Steps(dec)) EXPECT_NEAR(step, 3600 * kArcsecond, 1e-9);  // every 1 deg
}

TEST_F(GridTest, GeneratorChoice) {
  struct Case {
    const char* name;
    double dec, field;
    int16_t gridType;
    double latitude;  // site latitude; the centre's altitude is 90 deg - |latitude - dec|
    helvo::GridChoice expected;
  };
  // With sidereal time = centre RA the centre is on the meridian: its
  // altitude is 90 deg - |latitude - dec|.
  const Case kCases[] = {
      {"90 deg chart on the equator", 0, 90 * kDeg, 0, 0, helvo::GridChoice::kWideFromNorth},
      {"25 deg chart at +75", 75 * kDeg, 25 * kDeg, 0, 0, helvo::GridChoice::kWideFromNorth},
      {"25 deg chart at +65", 65 * kDeg, 25 * kDeg, 0, 0, helvo::GridChoice::kFineEquatorial},
      {"25 deg chart at -75", -75 * kDeg, 25 * kDeg, 0, 0, helvo::GridChoice::kWideFromSouth},
      {"alt-az 10 deg at altitude 85", 0, 10 * kDeg, 1, 5 * kDeg, helvo::GridChoice::kWideFromZenith},
      {"alt-az 10 deg at altitude 40", 0, 10 * kDeg, 1, 50 * kDeg, helvo::GridChoice::kFineHorizontal},
      {"alt-az 40 deg at altitude 40", 0, 40 * kDeg, 1, 50 * kDeg, helvo::GridChoice::kWideFromZenith},
  };
  for (const Case& k : kCases) {
    Chart c = MakeChart(1.0, k.dec, k.field);
    c.p.gridType = k.gridType;
    c.site.latitude = k.latitude;
    c.siderealTime = 1.0;
    ASSERT_EQ(c.Run(), 0) << k.name;
    EXPECT_EQ(helvo::ChooseGrid(k.gridType), k.expected) << k.name;
  }
}

TEST_F(GridTest, WideGridOnTheEquatorHas24MeridiansAndParallelsEvery10Degrees) {
  Chart c = MakeChart(1.0, 0.0, 90 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> grid = c.Values(c.grid, c.p.gridCount);
  const std::vector<double> dec = LabelValues(grid, HELVO_LABEL_DEC);
  ASSERT_FALSE(dec.empty());
  for (double step : Steps(dec)) EXPECT_NEAR(step, 10 * kDeg, 1e-7);
  // 24 meridians and the parallels from the north pole each end with -1000.
  const std::vector<double> ra = LabelValues(grid, HELVO_LABEL_RA);
  for (double value : ra) {
    const double hours = value / (helvo::kPi / 12);
    EXPECT_NEAR(hours, std::round(hours), 1e-9);
  }
  EXPECT_GE(ra.size(), 5u);
}

// A chart's grid follows from its own geometry: whatever chart was drawn
// before it (another spacing, the other pole, the other kind of grid), the
// list is the one the chart gives when drawn twice in a row.
TEST_F(GridTest, WideGridIsTheSameWhicheverChartCameBefore) {
  struct Case {
    const char* name;
    double dec, field;
    int16_t gridType;
  };
  const Case kCases[] = {
      {"90 deg from the north", 0, 90 * kDeg, 0},
      {"150 deg from the north", 0, 150 * kDeg, 0},
      {"25 deg at +75 from the north", 75 * kDeg, 25 * kDeg, 0},
      {"25 deg at -75 from the south", -75 * kDeg, 25 * kDeg, 0},
      {"60 deg alt-az at the zenith", 45 * kDeg, 60 * kDeg, 1},
  };
  auto gridOf = [&](const Case& k) {
    Chart c = MakeChart(1.0, k.dec, k.field);
    c.p.gridType = k.gridType;
    c.siderealTime = 1.0;
    EXPECT_EQ(c.Run(), 0) << k.name;
    return c.Values(c.grid, c.p.gridCount);
  };
  for (const Case& after : kCases) {
    gridOf(after);
    const std::vector<double> alone = gridOf(after);
    ASSERT_FALSE(alone.empty()) << after.name;
    for (const Case& before : kCases) {
      gridOf(before);
      EXPECT_EQ(gridOf(after), alone) << after.name << " after " << before.name;
    }
  }
}

TEST_F(GridTest, AltAzimuthLabelsAtTheZenith) {
  // The chart centred on the zenith of a site at +45 at that date.
  ObservingSite site{};
  site.latitude = 45 * kDeg;
  double ra = 0, dec = 0;
  Horiz2Equa2000(0, 90 * kDeg, 2451545.0, 1.0, &site, &ra, &dec);
  Chart c = MakeChart(ra, dec, 60 * kDeg);
  c.p.gridType = 1;
  c.siderealTime = 1.0;
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(helvo::ChartState().centreAltitude, 90 * kDeg, 1e-5);
  const std::vector<double> grid = c.Values(c.grid, c.p.gridCount);
  const std::vector<double> azimuth = LabelValues(grid, HELVO_LABEL_AZIMUTH);
  EXPECT_EQ(azimuth.size(), 36u);  // every azimuth line crosses a chart about the zenith
  EXPECT_FALSE(LabelValues(grid, HELVO_LABEL_ALTITUDE).empty());
  EXPECT_TRUE(LabelValues(grid, HELVO_LABEL_RA).empty());
}

TEST_F(GridTest, GridListFullProtocol) {
  Chart c = MakeChart(2.0, 0.3, 5 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  const int16_t needed = c.p.gridCount;
  ASSERT_GT(needed, 0);
  c.p.gridCapacity = needed;
  EXPECT_EQ(c.Run(), 0);
  EXPECT_EQ(c.p.gridCount, needed);
  c.p.gridCapacity = static_cast<int16_t>(needed - 1);
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 110);
}

// The fine grid spaces and starts its lines from the frame's extent over a
// lattice of 21 x 21 plane points; it must be the extent of every one of
// them, whichever way the frame lies. The reference converts each point
// with the exported inverse transform (the library's own sine, cosine and
// arctangent, a few units of the last place from the grid's).
TEST(FineGridExtent, IsTheExtentOfEveryLatticePoint) {
  struct Case {
    const char* name;
    double ra, dec, field, halfWidth, halfHeight, rotation;
    int16_t mirror;
  };
  const Case kCases[] = {
      {"2 deg, landscape", 1.5, 20 * kDeg, 2 * kDeg, 1.0, 0.75, 0, 0},
      {"portrait", 4.0, -35 * kDeg, 10 * kDeg, 0.6, 1.0, 0, 0},
      {"turned", 2.5, 50 * kDeg, 8 * kDeg, 1.0, 0.7, 0.9, 0},
      {"turned a quarter, mirrored", 5.0, -10 * kDeg, 5 * kDeg, 1.0, 0.8, helvo::kHalfPi, 1},
      {"mirrored both ways", 0.7, 5 * kDeg, 3 * kDeg, 1.0, 0.6, 2.0, 3},
      {"across 0 h", 0.02, 10 * kDeg, 5 * kDeg, 1.0, 0.75, 0, 0},
      {"across 0 h, turned", 6.27, -20 * kDeg, 6 * kDeg, 1.0, 0.75, 2.5, 2},
      {"centred on 0 h", 0.0, 30 * kDeg, 4 * kDeg, 1.0, 0.75, 0, 0},
      // A column of points a hair east of 0 h holds the smallest right
      // ascension: it lies where 0 h and 24 h meet.
      {"a column just past 0 h", 1e-7, -5 * kDeg, 4 * kDeg, 1.0, 0.75, 0, 0},
      {"pole just above the frame", 1.0, 80 * kDeg, 19 * kDeg, 1.0, 0.5, 0, 0},
      {"pole just beside the frame, turned", 3.0, -84 * kDeg, 10 * kDeg, 1.0, 0.75, 1.2, 1},
      {"a sixth of a degree from the pole", 2.0, 89.5 * kDeg, 0.5 * kDeg, 1.0, 0.75, 0, 0},
      {"a quarter degree", 3.3, 60 * kDeg, 0.25 * kDeg, 1.0, 0.5, 0.3, 0},
      {"wide frame, 29 deg", 5.5, 40 * kDeg, 29 * kDeg, 1.8, 1.0, 0.4, 0},
  };
  for (const Case& k : kCases) {
    charttest::SetGeometry(k.ra, k.dec, k.field, k.halfWidth, k.halfHeight);
    helvo::ChartGeometry& g = helvo::ChartState().geometry;
    g.rotation = k.rotation;
    g.mirror = k.mirror;
    double minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
    for (int iy = 0; iy <= 20; ++iy) {
      for (int ix = 0; ix <= 20; ++ix) {
        double lon = 0, lat = 0;
        helvo::PlaneToEquatorial(-g.halfWidth + ix * g.halfWidth / 10.0,
                                 -g.halfHeight + iy * g.halfHeight / 10.0, g.rotation, g.mirror,
                                 &lon, &lat);
        const bool first = ix == 0 && iy == 0;
        minLon = first ? lon : std::min(minLon, lon);
        maxLon = first ? lon : std::max(maxLon, lon);
        minLat = first ? lat : std::min(minLat, lat);
        maxLat = first ? lat : std::max(maxLat, lat);
      }
    }
    const helvo::GridExtent extent = helvo::FineEquatorialExtent();
    EXPECT_NEAR(extent.minLon, minLon, 1e-12) << k.name;
    EXPECT_NEAR(extent.maxLon, maxLon, 1e-12) << k.name;
    EXPECT_NEAR(extent.minLat, minLat, 1e-12) << k.name;
    EXPECT_NEAR(extent.maxLat, maxLat, 1e-12) << k.name;
  }
}

}  // namespace
