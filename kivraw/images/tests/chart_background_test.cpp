// A chart drawn with a background image: the image lies under the stars.
#include <QDir>
#include <QTemporaryDir>

#include "chart/tests/SkyDataTest.h"
#include "chart/ModuleLayers.h"
#include "images/Backimages.h"

namespace {

// Draws one chart off screen with a plain coloured plate laid in its centre and counts pixels to
// show that the plate appears beneath the chart's own marks. The fixture puts the real background
// drawing routine into the shared module hook and keeps the earlier one for TearDown. The test
// saves the plate, computes the sky scene, fills the shared image list from the current view and
// only then draws, because the drawing works from that shared state.
class ChartBackgroundTest : public skyscenes::SkyDataTest {
 protected:
  void SetUp() override {
    SkyDataTest::SetUp();
    previous_ = Draw::ModuleLayers().drawBackgroundImages;
    Draw::ModuleLayers().drawBackgroundImages = Backimages::DrawBackgroundImages;
  }
  void TearDown() override {
    Draw::ModuleLayers().drawBackgroundImages = previous_;
    Backimages::BackImageList() = {};
    ChartTest::TearDown();
  }
  QTemporaryDir dir_;
  std::function<void(Draw::Picture&)> previous_;
};

TEST_F(ChartBackgroundTest, TheImageLiesUnderTheStars) {
  constexpr int kW = 900, kH = 675;
  const QRgb plate = qRgb(60, 40, 90);
  QImage picture(200, 200, QImage::Format_RGB32);
  picture.fill(plate);
  // BMP stores the colour without loss, so the test can compare pixels for exact equality.
  const QString file = dir_.path() + QStringLiteral("/plate.bmp");
  ASSERT_TRUE(picture.save(file, "BMP"));
  skyscenes::Compute(skyscenes::Scene::M42Field, data_, kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
  auto& list = Backimages::BackImageList();
  list = {};
  auto& e = list.entries[list.count++];
  e.inUse = -1;
  e.imageFile = file;
  e.ra = Global::ViewState().CentreRA;
  e.dec = Global::ViewState().CentreDec;
  e.fieldX = e.fieldY = Global::ViewState().FieldWidth / 2;
  e.visible = 1;
  Draw::PictureState state;
  const QImage chart = skyscenes::Draw(kW, kH, state);
  const QString out = QStringLiteral(KIVRA_BUILD_DIR "/screenshots");
  QDir().mkpath(out);
  chart.save(out + QStringLiteral("/chart_background_image.png"));
  // Inside the image's square: mostly the plate, with the chart drawn over it.
  const QRect square(kW / 2 - kW / 8 + 4, kH / 2 - kW / 8 + 4, kW / 4 - 8, kW / 4 - 8);
  int platePixels = 0, other = 0;
  for (int y = square.top(); y <= square.bottom(); ++y) {
    for (int x = square.left(); x <= square.right(); ++x) {
      // The mask drops the alpha byte, so only red, green and blue are compared.
      if ((chart.pixel(x, y) & 0xFFFFFF) == (plate & 0xFFFFFF)) ++platePixels;
      else ++other;
    }
  }
  // The square is 900 / 4 - 8 = 217 pixels wide, so more than 47089 / 2 = 23544 pixels must be
  // exactly the plate's colour.
  EXPECT_GT(platePixels, square.width() * square.height() / 2);
  EXPECT_GT(other, 50);  // stars, symbols and labels over the plate
  // Outside it, no plate.
  EXPECT_NE(chart.pixel(20, kH / 2) & 0xFFFFFF, plate & 0xFFFFFF);
}

}  // namespace
