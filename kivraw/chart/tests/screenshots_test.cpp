// Screenshots of three reference views (PNG under the build folder), with
// the pixels that show each layer did its work.
#include <QDir>

#include "SkyDataTest.h"
#include "chart/DrawMessages.h"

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

}  // namespace
