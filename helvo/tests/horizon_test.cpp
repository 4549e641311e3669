// The horizon line and its ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart_fixture.h"
#include "horizon_of_date/reference_places.h"

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::TempFolder;

class HorizonTest : public ::testing::Test {
 protected:
  void SetUp() override { charttest::WriteEmptyMilkyWay(folder_); }
  // A chart centred at azimuth south, altitude `altitude`, for a site at
  // latitude 45 at sidereal time 1 on the chart's date.
  Chart OnMeridian(double altitude, double field) {
    Chart c(folder_.Path(), 0, 0, field);
    c.siderealTime = 1.0;
    double ra = 0, dec = 0;
    Horiz2Equa2000(180 * kDeg, altitude, c.JulianDay(), c.siderealTime, &c.site, &ra, &dec);
    c.p.centreRa = static_cast<float>(ra);
    c.p.centreDec = static_cast<float>(dec);
    return c;
  }
  std::vector<double> Horizon(const Chart& c) const { return c.Values(c.horizon, c.p.horizonCount); }
  // A chart for a site at `latitudeDeg` at this sidereal time.
  Chart AtSite(double latitudeDeg, double siderealTime, double centreRaDeg, double centreDecDeg,
               double fieldDeg) {
    Chart c(folder_.Path(), centreRaDeg * kDeg, centreDecDeg * kDeg, fieldDeg * kDeg);
    c.site.latitude = latitudeDeg * kDeg;
    c.siderealTime = siderealTime;
    return c;
  }
  // A horizontal point through the exported transforms one by one: its
  // J2000 place at the chart's date and sidereal time (Horiz2Equa2000),
  // Equa2XY.
  static void ExportedPoint(const Chart& c, double azimuth, double altitude, double* x, double* y) {
    double ra = 0, dec = 0;
    Horiz2Equa2000(azimuth, altitude, c.JulianDay(), c.siderealTime, &c.site, &ra, &dec);
    Equa2XY(ra, dec, c.p.centreRa, c.p.centreDec, c.p.field, 0, 0, x, y);
  }
  TempFolder folder_;
};

// Plane distance between the horizon sample nearest the centre and the next
// one, and that sample's tick length, in units of the field: near the centre
// an arc a measures 2 a / F on the chart.
void ExpectSpacing(const std::vector<double>& v, double field, double stepDeg, double tickDivisor) {
  size_t best = v.size();
  for (size_t i = 0; i + 8 <= v.size(); ++i) {
    if (v[i] == HELVO_PEN_UP || v[i + 4] == HELVO_PEN_UP) continue;
    if (best == v.size() || std::hypot(v[i], v[i + 1]) < std::hypot(v[best], v[best + 1])) best = i;
    i += 3;
  }
  ASSERT_LT(best, v.size());
  const double step = std::hypot(v[best + 4] - v[best], v[best + 5] - v[best + 1]);
  EXPECT_NEAR(step, 2 * stepDeg * kDeg / field, 0.01 * step);
  const double tick = std::hypot(v[best + 2] - v[best], v[best + 3] - v[best + 1]);
  EXPECT_NEAR(tick, 2 * (field / tickDivisor) / field, 0.01 * tick);
}

TEST_F(HorizonTest, StepAndTickFollowTheField) {
  Chart wide = OnMeridian(0, 60 * kDeg);
  ASSERT_EQ(wide.Run(), 0);
  ExpectSpacing(Horizon(wide), 60 * kDeg, 1.0, 80);
  Chart narrow = OnMeridian(0, 5 * kDeg);
  ASSERT_EQ(narrow.Run(), 0);
  ExpectSpacing(Horizon(narrow), 5 * kDeg, 0.1, 50);
  // The horizon through the middle of the chart: y near 0 at the centre.
  const std::vector<double> v = Horizon(narrow);
  bool crossesMiddle = false;
  for (size_t i = 0; i + 1 < v.size(); i += 1) {
    if (v[i] != HELVO_PEN_UP && std::fabs(v[i]) < 0.01 && std::fabs(v[i + 1]) < 1e-3) crossesMiddle = true;
  }
  EXPECT_TRUE(crossesMiddle);
}

TEST_F(HorizonTest, ZenithChartHasOnlyOnePenUp) {
  Chart c = OnMeridian(90 * kDeg, 60 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(Horizon(c), std::vector<double>{HELVO_PEN_UP});
}

TEST_F(HorizonTest, WholeHorizonClosesOnItself) {
  Chart c = OnMeridian(90 * kDeg, 200 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> v = Horizon(c);
  ASSERT_EQ(v.size() % 4, 0u);
  EXPECT_GE(v.size(), 181u * 4);  // every 2 deg, both ends at azimuth 0
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], v[v.size() - 4 + k], 1e-9);
  for (double value : v) EXPECT_NE(value, HELVO_PEN_UP);
}

TEST_F(HorizonTest, AtThePoleTheHorizonIsTheEquatorOfTheDate) {
  Chart c(folder_.Path(), 0.0, 0.0, 60 * kDeg);
  c.site.latitude = 90 * kDeg;
  ASSERT_EQ(c.Run(), 0);
  const std::vector<double> v = Horizon(c);
  int points = 0;
  for (size_t i = 0; i + 3 < v.size();) {
    if (v[i] == HELVO_PEN_UP) {
      ++i;
      continue;
    }
    // The equator of the date, through the chart plane back to the sky.
    double ra = 0, dec = 0, raOfDate = 0, decOfDate = 0;
    helvo::PlaneToEquatorial(v[i], v[i + 1], 0, 0, &ra, &dec);
    J2000ToPlaceOfDate(ra, dec, c.JulianDay(), &raOfDate, &decOfDate);
    EXPECT_NEAR(decOfDate, 0.0, 1e-7);
    ++points;
    i += 4;
  }
  EXPECT_GT(points, 60);
}

// Every written sample is the site's horizon point (and its tick's foot) of
// the chart's date taken through the exported transforms one by one
// (Horiz2Equa2000, Equa2XY), in azimuth order, at ordinary latitudes, the
// equator and both poles.
TEST_F(HorizonTest, EverySampleIsTheExportedTransformsPoint) {
  struct Case {
    double latitudeDeg, siderealTime, centreRaDeg, centreDecDeg, fieldDeg;
    double stepDeg, tickDivisor;
  };
  const Case cases[] = {
      {45, 1.0, 57.3, 10, 200, 2.0, 90},  {-33.9, 4.2, 240, -60, 120, 2.0, 90},
      {0, 0.3, 297, 0, 60, 1.0, 80},     {89.999, 2.0, 100, 85, 180, 2.0, 90},
      {90, 5.0, 300, 30, 150, 2.0, 90},  {-90, 3.0, 10, -40, 150, 2.0, 90},
      {52, 6.1, 350, -30, 20, 0.5, 70},
  };
  // The library's turn, as its angles wrap (a decimal value, not 2 pi).
  constexpr double kLibraryTwoPi = 6.283185308;
  // The fill and the exports take different roads to the same point: a
  // ten-thousandth of an arc second on a chart of 1 degree.
  constexpr double kSame = 1e-9;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.latitudeDeg);
    Chart c = AtSite(k.latitudeDeg, k.siderealTime, k.centreRaDeg, k.centreDecDeg, k.fieldDeg);
    ASSERT_EQ(c.Run(), 0);
    const double field = c.p.field;
    const auto expected = [&](double azimuth, double altitude, double* x, double* y) {
      ExportedPoint(c, azimuth, altitude, x, y);
    };
    const std::vector<double> v = Horizon(c);
    const double step = D2R(k.stepDeg);
    double azimuth = 0;
    int matched = 0;
    for (size_t i = 0; i < v.size();) {
      if (v[i] == HELVO_PEN_UP) {
        ++i;
        continue;
      }
      ASSERT_LE(i + 4, v.size());
      // The next azimuth whose point is this one.
      bool found = false;
      for (int tries = 0; tries < 2 * (360 / k.stepDeg + 2) && !found; ++tries) {
        double x = 0, y = 0;
        expected(azimuth, 0.0, &x, &y);
        if (std::fabs(x - v[i]) < kSame && std::fabs(y - v[i + 1]) < kSame) {
          double footX = 0, footY = 0;
          expected(azimuth, -field / k.tickDivisor, &footX, &footY);
          EXPECT_NEAR(footX, v[i + 2], kSame);
          EXPECT_NEAR(footY, v[i + 3], kSame);
          found = true;
        }
        azimuth += step;
        if (azimuth > kLibraryTwoPi) azimuth = 0;  // the line closes at azimuth 0
      }
      ASSERT_TRUE(found) << "sample " << i / 4 << " is no horizon point";
      ++matched;
      i += 4;
    }
    EXPECT_GT(matched, 5);
  }
}

// Every sample whose point (by the exported transforms) lies inside the
// frame enlarged by 30 % is written, however the horizon crosses the circle
// around that frame: sites north and south, low and high, fields from 20 to
// 170 degrees, the horizon passing the centre on either side; and frames
// shaped so that one sample lies a ten-thousandth inside the enlarged
// frame's corner, where the frame meets that circle.
TEST_F(HorizonTest, EverySampleInsideTheEnlargedFrameIsWritten) {
  struct Case {
    double latitudeDeg, siderealTime, centreRaDeg, centreDecDeg, fieldDeg, stepDeg;
    int cornerSample;  // the sample put in the corner, or -1 for a square frame
  };
  const Case cases[] = {
      {45, 1.0, 57.3, 70, 120, 2.0, -1},   {-33.9, 4.2, 240, -10, 120, 2.0, -1},
      {0.5, 0.3, 297, 40, 60, 1.0, -1},    {60, 2.5, 20, -5, 80, 1.0, -1},
      {-70, 5.5, 180, 20, 170, 2.0, -1},   {30, 3.3, 189, -55, 20, 0.5, -1},
      {-5, 6.0, 90, -50, 150, 2.0, -1},    {80, 0.7, 330, 10, 100, 2.0, -1},
      {45, 1.0, 57.3, 10, 120, 2.0, 100},  {-33.9, 4.2, 240, -10, 80, 1.0, 50},
      {20, 2.0, 100, 30, 20, 0.5, 300},
  };
  constexpr double kLibraryTwoPi = 6.283185308;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.latitudeDeg);
    Chart c = AtSite(k.latitudeDeg, k.siderealTime, k.centreRaDeg, k.centreDecDeg, k.fieldDeg);
    const auto point = [&](double azimuth, double* x, double* y) {
      ExportedPoint(c, azimuth, 0.0, x, y);
    };
    // The azimuths as the fill steps them (a running sum up to a turn).
    std::vector<double> azimuths;
    for (double azimuth = 0; azimuth <= kLibraryTwoPi; azimuth += D2R(k.stepDeg)) {
      azimuths.push_back(azimuth);
    }
    if (k.cornerSample >= 0) {
      double x = 0, y = 0;
      point(azimuths[k.cornerSample], &x, &y);
      ASSERT_GT(std::fabs(x), 0.1);
      ASSERT_GT(std::fabs(y), 0.1);
      c.p.halfWidth = static_cast<float>(std::fabs(x) / 1.3 * (1 + 1e-4));
      c.p.halfHeight = static_cast<float>(std::fabs(y) / 1.3 * (1 + 1e-4));
    }
    ASSERT_EQ(c.Run(), 0);
    int inside = 0;
    for (double azimuth : azimuths) {
      double x = 0, y = 0;
      point(azimuth, &x, &y);
      if (std::fabs(x) <= 1.3 * c.p.halfWidth && std::fabs(y) <= 1.3 * c.p.halfHeight) ++inside;
    }
    const std::vector<double> v = Horizon(c);
    int written = 0;
    for (size_t i = 0; i < v.size(); i += v[i] == HELVO_PEN_UP ? 1 : 4) written += v[i] != HELVO_PEN_UP;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(written, inside);
  }
}

// Distance (plane units) from the chart's centre to the horizon line: the
// written samples joined as the program joins them.
double CentreToLine(const std::vector<double>& v) {
  double best = 1e9;
  bool havePrevious = false;
  double px = 0, py = 0;
  for (size_t i = 0; i < v.size();) {
    if (v[i] == HELVO_PEN_UP) {
      havePrevious = false;
      ++i;
      continue;
    }
    const double x = v[i], y = v[i + 1];
    if (havePrevious) {
      const double dx = x - px, dy = y - py, length2 = dx * dx + dy * dy;
      const double t = length2 > 0 ? std::clamp(-(px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(px + t * dx, py + t * dy));
    }
    px = x;
    py = y;
    havePrevious = true;
    i += 4;
  }
  return best;
}

// A 3-degree chart centred on a point of the sky of the date (python3-ephem,
// testdata/horizon_of_date): on the true horizon, the horizon line runs
// through the centre, whatever the date, site and azimuth; the alt-azimuth
// grid finds the centre at the point's altitude.
TEST_F(HorizonTest, TheHorizonOfTheDatePassesThroughItsPoints) {
  constexpr double kArcsecond = kDeg / 3600;
  for (const horizon_of_date::SkyPoint& k : horizon_of_date::kSkyPoints) {
    SCOPED_TRACE(k.name);
    Chart c(folder_.Path(), k.ra2000Deg * kDeg, k.dec2000Deg * kDeg, 3 * kDeg);
    c.site = horizon_of_date::SiteOf(k.site);
    ChartDate ut = k.ut;
    c.siderealTime = SideralTime(&ut, &c.site);
    c.epoch = 2000.0 + (Date2JulianDay(&ut) - 2451545.0) / 365.25;
    c.p.gridType = 1;
    ASSERT_EQ(c.Run(), 0);
    EXPECT_NEAR(helvo::ChartState().centreAltitude, k.altitudeDeg * kDeg, 5 * kArcsecond);
    if (k.altitudeDeg != 0) continue;
    EXPECT_NEAR(CentreToLine(Horizon(c)) * 1.5 * kDeg, 0.0, 5 * kArcsecond);
  }
}

TEST_F(HorizonTest, HorizonListFullProtocol) {
  Chart c = OnMeridian(10 * kDeg, 40 * kDeg);
  ASSERT_EQ(c.Run(), 0);
  const int16_t needed = c.p.horizonCount;
  c.p.horizonCapacity = needed;
  EXPECT_EQ(c.Run(), 0);
  c.p.horizonCapacity = static_cast<int16_t>(needed - 1);
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 425);
}

}  // namespace
