// Screenshots of three reference views (PNG under the build folder), with
// the pixels that show each layer did its work.
#include <QDir>
#include <cmath>

#include "SkyDataTest.h"
#include "chart/DrawMessages.h"
#include "testdata/horizon_of_date/reference_places.h"

namespace {

class ScreenshotTest : public skyscenes::SkyDataTest {
 protected:
  QImage Shot(skyscenes::Scene scene, const char* file) {
    constexpr int kW = 900, kH = 675;
    skyscenes::Compute(scene, data_, kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
    Draw::PictureState state;
    QImage image = skyscenes::Draw(kW, kH, state);
    image.save(QStringLiteral(KIVRA_BUILD_DIR "/") + QString::fromLatin1(file));
    return image;
  }
  // A 3 degree field view centred on the point's place to whole seconds, as
  // the view settings keep it.
  static void SetViewOn(const horizon_of_date::SkyPoint& k) {
    const double hours = k.ra2000Deg / 15, degrees = std::fabs(k.dec2000Deg);
    const int seconds = static_cast<int>(std::lround(hours * 3600));
    const int arcseconds = static_cast<int>(std::lround(degrees * 3600));
    skyscenes::SetFieldView(seconds / 3600, seconds / 60 % 60, seconds % 60, arcseconds / 3600, arcseconds / 60 % 60,
                            arcseconds % 60, k.dec2000Deg < 0, 3);
  }
  int CountColour(const QImage& image, int32_t colour) const {
    const QRgb want = Draw::Colour(colour).rgb() & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == want;
    return n;
  }
};

TEST_F(ScreenshotTest, HorizonNinetyDegrees) {
  const QImage image = Shot(skyscenes::Scene::Horizon90, "screenshot_horizon90.png");
  // The ground fills the lower part; the Milky Way is filled; S is shown.
  EXPECT_GT(CountColour(image, Draw::GroundColour(Tables::ChartColors()[0])), image.width() * image.height() / 10);
  EXPECT_GT(CountColour(image, Tables::ChartColors()[39]), 1000);
  EXPECT_EQ(Draw::CardinalPointPositions()[4].shown, -1);
  EXPECT_EQ(Draw::CardinalPointPositions()[0].shown, 0);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ScreenshotTest, OrionSixtyDegrees) {
  const QImage image = Shot(skyscenes::Scene::Orion60, "screenshot_orion60.png");
  EXPECT_GT(CountColour(image, Tables::ChartColors()[3]), 200);   // figures
  EXPECT_GT(CountColour(image, Tables::ChartColors()[4]), 200);   // the boundary of Orion
  EXPECT_GT(CountColour(image, Tables::ChartColors()[39]), 1000);  // the Milky Way filled
  EXPECT_FALSE(Draw::GridLabelTable().empty());
}

TEST_F(ScreenshotTest, M42TwoDegreeFieldWithItsOutline) {
  const QImage image = Shot(skyscenes::Scene::M42Field, "screenshot_m42.png");
  EXPECT_EQ(ExtObj::IsExtendedObject(QStringLiteral("NGC 1976")), -1);
  const auto& s = Tables::DeepSkySymbolStyles();
  EXPECT_GT(CountColour(image, s.SymbolOutlineColor[12]), 100);  // the outline of M 42
  EXPECT_FALSE(Draw::HasDeferredMessages());
}

// A 3 degree horizon view centred on a compass point of the true horizon of
// the date: the horizon line crosses the middle column at the middle row
// and the compass point's label stands there, within 1' (5 pixels). The
// places of the points: python3-ephem 4.1.4, pressure 0 (no refraction),
// testdata/horizon_of_date.
TEST_F(ScreenshotTest, TheHorizonOfTheDateCrossesItsCompassPoints) {
  struct Case {
    const char* point;   // in testdata/horizon_of_date
    size_t compassPoint;  // index in CompassPointNames
  };
  const Case cases[] = {
      {"Paris 2026-12-15 03:30 az 180 alt 0", 4},
      {"Paris 1990-03-10 22:00 az 90 alt 0", 2},
  };
  constexpr int kW = 900, kH = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const horizon_of_date::SkyPoint& k = horizon_of_date::Point(c.point);
    SiteDate::Site() = horizon_of_date::SiteOf(k.site);
    SiteDate::Date() = k.ut;
    SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
    skyscenes::Compute(skyscenes::Scene::M42Field, data_, kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
    SetViewOn(k);
    Param::Int(Param::Map_field) = 0;  // turned so that the zenith is up
    ASSERT_EQ(View::ApplyViewSettings(), -1);
    Global::ComputeChartObjects();
    Global::ComputeChartScale(kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
    for (auto& point : Draw::CardinalPointPositions()) point.shown = 0;
    Draw::PictureState state;
    const QImage image = skyscenes::Draw(kW, kH, state);

    const QRgb line = Draw::Colour(Tables::ChartColors()[23]).rgb() & 0xFFFFFF;
    int lineRow = -1;
    for (int y = 0; y < kH && lineRow < 0; ++y) {
      if ((image.pixel(kW / 2, y) & 0xFFFFFF) == line) lineRow = y;
    }
    EXPECT_NEAR(lineRow, kH / 2, 5) << "the horizon line in the middle column";
    // The ground below the line, the sky above it.
    const QRgb ground = Draw::Colour(Draw::GroundColour(Tables::ChartColors()[0])).rgb() & 0xFFFFFF;
    EXPECT_EQ(image.pixel(kW / 2 + 3, lineRow + 20) & 0xFFFFFF, ground);
    EXPECT_NE(image.pixel(kW / 2 + 3, lineRow - 20) & 0xFFFFFF, ground);
    const Draw::CardinalPoint& label = Draw::CardinalPointPositions()[c.compassPoint];
    ASSERT_EQ(label.shown, -1);
    EXPECT_NEAR(label.y / Tables::TwipsPerPixel.y, kH / 2, 5) << "the compass point's label";
  }
}

// The meridian's zenith cross on the zenith of the date: a 3 degree view
// centred on it (python3-ephem 4.1.4, pressure 0: Paris 2026-12-15 03:30 UT,
// testdata/horizon_of_date) has the cross's arms through
// its middle pixel, within 1' (5 pixels).
TEST_F(ScreenshotTest, TheZenithCrossStandsOnTheZenithOfTheDate) {
  constexpr int kW = 900, kH = 900;
  const horizon_of_date::SkyPoint& zenith = horizon_of_date::Point("Paris 2026-12-15 03:30 az 0 alt 90");
  SiteDate::Site() = horizon_of_date::SiteOf(zenith.site);
  SiteDate::Date() = zenith.ut;
  SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  skyscenes::Compute(skyscenes::Scene::M42Field, data_, kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
  SetViewOn(zenith);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  Global::ComputeChartScale(kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
  for (Param::IntegerSetting id : {Param::Grid_displayed, Param::Constellation_displayed, Param::Constellation_boundaries_displayed,
                       Param::Milkyway_displayed, Param::Solsys_ecliptic})
    Param::Int(id) = 0;
  Param::Int(Param::Meridian_displayed) = 1;
  Draw::PictureState state;
  const QImage image = skyscenes::Draw(kW, kH, state);
  const QRgb meridian = Draw::Colour(Tables::ChartColors()[22]).rgb() & 0xFFFFFF;
  // The cross's arms run 6 pixels along both diagonals from the zenith.
  int bestDistance = kW;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != meridian) continue;
      const bool armCentre = (image.pixel(std::min(x + 4, kW - 1), std::min(y + 4, kH - 1)) & 0xFFFFFF) == meridian &&
                             (image.pixel(std::max(x - 4, 0), std::min(y + 4, kH - 1)) & 0xFFFFFF) == meridian &&
                             (image.pixel(std::min(x + 4, kW - 1), std::max(y - 4, 0)) & 0xFFFFFF) == meridian &&
                             (image.pixel(std::max(x - 4, 0), std::max(y - 4, 0)) & 0xFFFFFF) == meridian;
      if (armCentre) bestDistance = std::min(bestDistance, std::max(std::abs(x - kW / 2), std::abs(y - kH / 2)));
    }
  }
  EXPECT_LE(bestDistance, 5);
}

}  // namespace
