// Which zones, USNO slices and GSC regions a chart reads: every star that
// projects inside the frame must come from one of them, however thinly its
// zone clips a corner of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bytes.h"
#include "chart_fixture.h"
#include "constants.h"
#include "coordinates.h"
#include "gsc.h"
#include "state.h"
#include "usno.h"

namespace {

using charttest::Chart;
using charttest::kDeg;

struct CatalogueStar {
  float ra, dec;
};

// Every star of the shipped SAO zone files (data/helvo.s00..s23), read
// straight from the files: the reference that needs no zone mask.
std::vector<CatalogueStar> AllSaoStars(const std::string& folder) {
  std::vector<CatalogueStar> stars;
  for (int hour = 0; hour < helvo::kZoneHours; ++hour) {
    char name[16];
    std::snprintf(name, sizeof name, "/helvo.s%02d", hour);
    std::ifstream in(folder + name, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 4 + 12 * 18) return {};
    for (int band = 0; band < helvo::kZoneBands; ++band) {
      const size_t offset = static_cast<size_t>(helvo::GetI32(bytes.data() + 4 + 8 * 18 + 4 * band));
      const int count = helvo::GetI16(bytes.data() + offset);
      for (int i = 0; i < count; ++i) {
        const unsigned char* p = bytes.data() + offset + 2 + 13 * static_cast<size_t>(i);
        stars.push_back({helvo::GetF32(p + 3), helvo::GetF32(p + 7)});
      }
    }
  }
  return stars;
}

// The test runner names the source tree in KIVRA_TEST_DATA.
std::string DataFolder() {
  const char* root = std::getenv("KIVRA_TEST_DATA");
  return std::string(root != nullptr ? root : ".") + "/data";
}

struct WideChart {
  std::string name;
  double centreRa, centreDec, field, halfWidth, halfHeight, rotation;
  int16_t mirror;
};

// The chart a user found short of stars (120 degrees at 15.97 h +81 degrees),
// then random wide charts with random frames, rotations and mirrors.
std::vector<WideChart> WideCharts() {
  std::vector<WideChart> charts = {
      {"120 deg at 15.97 h +81", 15.97 * 15 * kDeg, 81 * kDeg, 120 * kDeg, 1.0, 0.72, 0, 0},
      {"90 deg at the south pole, rotated", 1.0, -90 * kDeg, 90 * kDeg, 1.0, 0.6, 0.8, 1},
  };
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 40; ++i) {
    WideChart c;
    c.name = "random " + std::to_string(i);
    c.centreRa = 2 * helvo::kPi * unit(random);
    c.centreDec = std::asin(2 * unit(random) - 1);
    c.field = (60 + 60 * unit(random)) * kDeg;
    const double aspect = 0.5 + 0.5 * unit(random);
    c.halfWidth = unit(random) < 0.5 ? 1.0 : aspect;
    c.halfHeight = c.halfWidth == 1.0 ? aspect : 1.0;
    c.rotation = unit(random) < 0.5 ? 0.0 : 2 * helvo::kPi * unit(random);
    c.mirror = static_cast<int16_t>(random() % 4);
    charts.push_back(c);
  }
  return charts;
}

// Every star inside the plane is listed, in random wide charts where the
// zones clip the frame's corners between any fixed sample points.
TEST(FrameCoverage, WideSaoChartsListEveryStarInsideThePlane) {
  const std::string folder = DataFolder();
  const std::vector<CatalogueStar> stars = AllSaoStars(folder);
  ASSERT_GT(stars.size(), 100000u) << folder;
  for (const WideChart& w : WideCharts()) {
    Chart c(folder, w.centreRa, w.centreDec, w.field, w.halfWidth, w.halfHeight);
    c.p.rotation = static_cast<float>(w.rotation);
    c.p.mirror = w.mirror;
    c.p.saoOn = 1;
    c.p.objectCapacity = 32000;
    ASSERT_EQ(c.Run(), 0) << w.name << ": message " << c.p.messageNumber;
    // The reference: every star projected with the chart's own geometry
    // (single precision, as the chart record holds it).
    const helvo::ChartProjection projection(c.p.centreRa, c.p.centreDec, c.p.field, c.p.rotation,
                                            c.p.mirror);
    int inside = 0;
    for (const CatalogueStar& s : stars) {
      double x = 0, y = 0;
      projection.Forward(s.ra, s.dec, &x, &y);
      if (std::fabs(x) <= c.p.halfWidth && std::fabs(y) <= c.p.halfHeight) ++inside;
    }
    EXPECT_EQ(c.p.starCount, inside) << w.name;
  }
}

// A box that reaches into the frame is never refused, and one clear of it is:
// small boxes around sample points inside the frame, and boxes just beyond
// the circle that holds the frame.
TEST(FrameCoverage, SkyBoxesAgainstTheFrame) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const WideChart& w : WideCharts()) {
    const helvo::ChartProjection projection(w.centreRa, w.centreDec, w.field, w.rotation, w.mirror);
    for (int i = 0; i < 200; ++i) {
      // A point inside the frame, a hair from its edge or corner.
      const double x = w.halfWidth * (i % 2 == 0 ? 0.999999 : 2 * unit(random) - 1);
      const double y = w.halfHeight * (i % 3 == 0 ? -0.999999 : 2 * unit(random) - 1);
      double ra = 0, dec = 0;
      projection.Inverse(x, y, &ra, &dec);
      // A small box with the point at a corner, away from the frame.
      const double size = 1e-4 + 0.05 * unit(random);
      const helvo::SkyBox box{ra, ra + size, dec, std::min(dec + size, helvo::kHalfPi)};
      EXPECT_TRUE(helvo::SkyBoxTouchesFrame(projection, w.halfWidth, w.halfHeight, box))
          << w.name << " x " << x << " y " << y;
    }
    // A box around the centre's antipode lies outside every chart up to 120
    // degrees.
    const double antiRa = std::fmod(w.centreRa + helvo::kPi, 2 * helvo::kPi);
    const helvo::SkyBox far{antiRa - 0.1, antiRa + 0.1, -w.centreDec - 0.1, -w.centreDec + 0.1};
    EXPECT_FALSE(helvo::SkyBoxTouchesFrame(projection, w.halfWidth, w.halfHeight, far)) << w.name;
  }
}

// Boxes settled by their distance from the centre alone, at the edges of
// those shortcuts: a thin box running outward along the meridian from just
// inside the frame's corner (its middle beyond the circle that holds the
// frame by nearly its own radius) touches; a small box just beyond the
// frame's shorter side (inside the circle its longer side spans) does not.
TEST(FrameCoverage, BoxesAtTheEdgesOfTheDistanceShortcuts) {
  struct Case {
    double fieldDeg, centreRaDeg, centreDecDeg, boxRadius, rotation;
    int16_t mirror;
  };
  const Case cases[] = {
      {20, 10, -5, 0.04, 0.4, 0},    {90, 100, -20, 0.1, 0.6, 1}, {120, 200, -30, 0.1, 0.5, 0},
      {170, 300, -40, 0.1, 0.45, 2}, {200, 45, -50, 0.1, 0.65, 3},
  };
  for (const Case& c : cases) {
    const double field = c.fieldDeg * kDeg;
    const double centreRa = c.centreRaDeg * kDeg, centreDec = c.centreDecDeg * kDeg;
    // The frame whose corner lies due north of the centre: its half sides
    // are the plane direction of the north, turned off the axes.
    const helvo::ChartProjection projection(centreRa, centreDec, field, c.rotation, c.mirror);
    double nx = 0, ny = 0;
    projection.Forward(centreRa, centreDec + 1e-3, &nx, &ny);
    const double n = std::hypot(nx, ny);
    const double halfWidth = std::fabs(nx) / n, halfHeight = std::fabs(ny) / n;
    double ra = 0, dec = 0;
    projection.Inverse(nx / n * 0.9999, ny / n * 0.9999, &ra, &dec);
    ASSERT_NEAR(ra, centreRa, 1e-9) << c.fieldDeg;
    const helvo::SkyBox outward{centreRa - 1e-9, centreRa + 1e-9, dec, dec + 2 * c.boxRadius};
    EXPECT_TRUE(helvo::SkyBoxTouchesFrame(projection, halfWidth, halfHeight, outward))
        << c.fieldDeg << " degrees";

    // Beyond the middle of the shorter side by a tenth of it (wider than
    // the size at which a box is taken as touching).
    const double shortSide = std::min(halfWidth, halfHeight);
    const double px = halfWidth < halfHeight ? halfWidth * 1.1 : 0;
    const double py = halfWidth < halfHeight ? 0 : halfHeight * 1.1;
    ASSERT_LT(std::hypot(px, py), std::max(halfWidth, halfHeight)) << c.fieldDeg;
    projection.Inverse(px, py, &ra, &dec);
    const double size = 1e-3 * shortSide * field;
    const helvo::SkyBox beyond{ra - size, ra + size, dec - size, dec + size};
    EXPECT_FALSE(helvo::SkyBoxTouchesFrame(projection, halfWidth, halfHeight, beyond))
        << c.fieldDeg << " degrees";
  }
}

// The zone mask is exactly the box test's answer for each zone's box, also
// for the zones a wide chart's edges run through (marked from points of the
// edge rather than by the box test): charts where the frame clips zones'
// corners, at the poles, turned and mirrored, wider than a hemisphere.
TEST(FrameCoverage, ZoneMaskIsTheBoxTestOfEveryZone) {
  std::vector<helvo::ChartGeometry> frames = {
      {90 * kDeg, 20 * kDeg, 180 * kDeg, 1.0, 0.75, 0, 0},
      {239.55 * kDeg, 81 * kDeg, 120 * kDeg, 1.0, 0.72, 0, 0},
      {0.3, helvo::kHalfPi, 150 * kDeg, 1.0, 0.6, 0.7, 1},
      {4.0, -helvo::kHalfPi, 270 * kDeg, 0.8, 1.0, 2.0, 2},
      {1.0, 0.0, 60 * kDeg, 1.0, 0.5, 0, 3},
  };
  std::mt19937_64 random(41);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const double aspect = 0.4 + 0.6 * unit(random);
    frames.push_back({2 * helvo::kPi * unit(random), std::asin(2 * unit(random) - 1),
                      (57 + 213 * unit(random)) * kDeg, i % 2 ? 1.0 : aspect, i % 2 ? aspect : 1.0,
                      i % 3 ? 0.0 : 2 * helvo::kPi * unit(random), static_cast<int16_t>(i % 4)});
  }
  helvo::LastChartState& state = helvo::ChartState();
  for (size_t f = 0; f < frames.size(); ++f) {
    state.geometry = frames[f];
    ASSERT_EQ(helvo::BuildZoneMask(), 0) << f;
    const helvo::ChartProjection& projection = helvo::ChartProjection::OfLastChart();
    for (int band = 0; band < helvo::kZoneBands; ++band) {
      for (int hour = 0; hour < helvo::kZoneHours; ++hour) {
        const helvo::SkyBox box = helvo::ZoneBox(hour, band);
        const bool touches =
            helvo::SkyBoxTouchesFrame(projection, frames[f].halfWidth, frames[f].halfHeight, box);
        EXPECT_EQ(state.zoneMask[hour][band] != 0, touches)
            << "frame " << f << " zone " << hour << " h, band " << band;
      }
    }
  }
}

// Boxes that hold a point of the frame, large and small, reaching outward
// from just inside an edge or a corner (where the bounds that refuse a box
// whole are tightest), are never refused; charts from 2 to 270 degrees,
// turned, mirrored, at a pole. The point is checked through the exported
// Equa2XY.
TEST(FrameCoverage, BoxesHoldingAPointOfTheFrameTouchIt) {
  struct Frame {
    double fieldDeg, centreRaDeg, centreDecDeg, halfWidth, halfHeight, rotation;
    int16_t mirror;
  };
  const Frame frames[] = {
      {180, 90, 20, 1.0, 0.75, 0, 0},    {120, 239.55, 81, 1.0, 0.72, 0.3, 1},
      {20, 17, -3, 1.0, 0.6, 0, 2},      {2, 123, 90, 1.0, 0.75, 1.1, 0},
      {250, 300, -50, 1.0, 0.8, 4.0, 3}, {90, 10, 0, 0.6, 1.0, 0, 0},
      {270, 45, -90, 0.7, 1.0, 2.2, 1},  {150, 200, 45, 1.0, 0.5, 5.5, 2},
  };
  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.fieldDeg);
    const double field = f.fieldDeg * kDeg;
    const double centreRa = f.centreRaDeg * kDeg, centreDec = f.centreDecDeg * kDeg;
    const helvo::ChartProjection projection(centreRa, centreDec, field, f.rotation, f.mirror);
    for (int i = 0; i < 1000; ++i) {
      double x = (2 * unit(random) - 1) * f.halfWidth, y = (2 * unit(random) - 1) * f.halfHeight;
      const double in = 0.9999;
      if (i % 3 == 0) x = (x < 0 ? -in : in) * f.halfWidth;
      if (i % 3 == 1) y = (y < 0 ? -in : in) * f.halfHeight;
      if (i % 6 == 2) x = (x < 0 ? -in : in) * f.halfWidth;
      double ra = 0, dec = 0;
      projection.Inverse(x, y, &ra, &dec);
      double px = 0, py = 0;
      Equa2XY(ra, dec, centreRa, centreDec, field, f.rotation, f.mirror, &px, &py);
      ASSERT_TRUE(std::fabs(px) <= f.halfWidth && std::fabs(py) <= f.halfHeight) << i;
      // Sides from 1e-5 to 0.2 rad (11 degrees), the point anywhere in the
      // box, often at its rim.
      const double width = std::pow(10.0, -5 + 4.3 * unit(random));
      const double height = std::pow(10.0, -5 + 4.3 * unit(random));
      const double across = i % 4 == 0 ? 0.0 : unit(random), up = i % 4 == 1 ? 1.0 : unit(random);
      const helvo::SkyBox box{ra - across * width, ra + (1 - across) * width,
                              std::max(dec - up * height, -helvo::kHalfPi),
                              std::min(dec + (1 - up) * height, helvo::kHalfPi)};
      EXPECT_TRUE(helvo::SkyBoxTouchesFrame(projection, f.halfWidth, f.halfHeight, box))
          << "box " << i << " of " << width << " x " << height << " rad holds (" << px << ", "
          << py << ")";
    }
  }
}

// Sample positions densely inside the frame: the USNO slice and GSC region of
// each must be in the chart's lists. The charts are the fields those
// catalogues are drawn at, around the sky and at the poles.
TEST(FrameCoverage, UsnoSlicesAndGscRegionsHoldEveryPositionInsideTheFrame) {
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int chart = 0; chart < 60; ++chart) {
    const double centreRa = 2 * helvo::kPi * unit(random);
    const double centreDec = chart < 4 ? (chart % 2 == 0 ? 1 : -1) * (89.5 + unit(random)) * kDeg
                                       : std::asin(2 * unit(random) - 1);
    const double field = (0.5 + 9.5 * unit(random)) * kDeg;
    const double halfHeight = 0.5 + 0.5 * unit(random);
    helvo::LastChartState& state = helvo::ChartState();
    state.geometry = {centreRa, std::clamp(centreDec, -helvo::kHalfPi, helvo::kHalfPi), field, 1.0,
                      halfHeight, 2 * helvo::kPi * unit(random),
                      static_cast<int16_t>(random() % 4)};
    const std::vector<helvo::UsnoSlice> slices = helvo::UsnoSlicesOfChart();
    const std::vector<helvo::GscRegion> regions = helvo::GscRegionsOfChart();
    const helvo::ChartProjection& projection = helvo::ChartProjection::OfLastChart();
    for (int i = 0; i < 4000; ++i) {
      // Edges and corners get half the samples.
      double x = 2 * unit(random) - 1, y = 2 * unit(random) - 1;
      if (i % 2 == 0) {
        if (i % 4 == 0) x = x < 0 ? -1 : 1;
        else y = y < 0 ? -1 : 1;
      }
      x *= state.geometry.halfWidth;
      y *= state.geometry.halfHeight;
      double ra = 0, dec = 0;
      projection.Inverse(x, y, &ra, &dec);
      const helvo::UsnoSlice s = helvo::UsnoSliceOfPosition(ra, dec);
      EXPECT_TRUE(std::any_of(slices.begin(), slices.end(), [&](const helvo::UsnoSlice& k) {
        return k.zone == s.zone && k.slot == s.slot;
      })) << "chart " << chart << " USNO zone " << s.zone << " slot " << s.slot;
      const helvo::GscRegion r = helvo::GscRegionOfPosition(ra, dec);
      EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](const helvo::GscRegion& k) {
        return k.band == r.band && k.region == r.region;
      })) << "chart " << chart << " GSC region " << r.region;
    }
  }
}

}  // namespace
