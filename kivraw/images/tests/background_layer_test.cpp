// The background image layer of the chart: which images reach the view,
// where they go, their order, and pictures that change or do not decode.
#include <QDir>
#include <QPainter>

#include "ImagesTestSupport.h"
#include "chart/DrawPicture.h"
#include "chart/ViewState.h"
#include "images/Backimages.h"

namespace {

using imagestest::ImagesTest;

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Draws the layer on a 600 x 600 chart with a 10 degree field, so one degree is 60 pixels and the
// view centre falls on pixel 300, 300.
class BackgroundLayerTest : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    savedView_ = Global::ViewState();
    savedScale_ = Global::ChartScale();
    auto& v = Global::ViewState();
    // Clears the fields not set below, so that nothing from an earlier view gets into the drawing.
    v = {};
    v.CentreRA = 1.0f;
    v.CentreDec = 0.5f;
    v.FieldWidth = v.FieldHeight = v.FieldLarger = static_cast<float>(10 * kDeg);
    auto& s = Global::ChartScale();
    s.Scale = 4500;
    // Half of 9000 units on each axis. At the 15 units per pixel that Draw passes, this makes 600
    // pixels.
    s.HalfWidth = s.HalfHeight = 4500;
    s.CentreX = s.CentreY = 4500;
    Param::Int(Param::Map_field) = 1;
  }
  void TearDown() override {
    Global::ViewState() = savedView_;
    Global::ChartScale() = savedScale_;
    ImagesTest::TearDown();
  }
  // Writing the same name again replaces the picture, which the changed-picture test uses. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  QString Solid(const QString& name, QColor colour) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = Path(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }
  void Add(const QString& file, float ra, float dec, float fieldDegrees) {
    auto& list = Backimages::BackImageList();
    auto& e = list.entries[list.count++];
    e.inUse = -1;
    e.imageFile = file;
    e.ra = ra;
    e.dec = dec;
    e.fieldX = e.fieldY = static_cast<float>(fieldDegrees * kDeg);
    e.visible = 1;
  }
  // Each call starts from a white chart and a new picture state, so white means that no image
  // reached that pixel.
  QImage Draw() {
    QImage chart(600, 600, QImage::Format_RGB32);
    chart.fill(Qt::white);
    Draw::PictureState state;
    Draw::Picture picture(chart, state, 15, 15);
    Backimages::DrawBackgroundImages(picture);
    return chart;
  }

 private:
  Global::ViewStateRecord savedView_;
  Global::ChartScaleRecord savedScale_;
};

TEST(BackgroundReach, TheOverlapTest) {
  Global::ViewStateRecord view;
  view.CentreRA = 0;
  view.CentreDec = 0;
  view.FieldWidth = view.FieldHeight = static_cast<float>(6 * kDeg);
  struct Case {
    const char* name;
    double offsetDegrees;
    bool reaches;
  };
  // r_image = 2.83 degrees, r_view = 4.24 degrees.
  const Case kCases[] = {
      {"10 degrees away: skipped", 10, false},
      {"7.2 degrees away: just out", 7.2, false},
      {"7.0 degrees away: just in", 7.0, true},
      {"at the centre", 0, true},
  };
  for (const auto& c : kCases) {
    Backimages::BackImageEntry e;
    e.ra = 0;
    e.dec = static_cast<float>(c.offsetDegrees * kDeg);
    e.fieldX = e.fieldY = static_cast<float>(4 * kDeg);
    EXPECT_EQ(Backimages::ReachesView(e, view), c.reaches) << c.name;
  }
}

TEST(BackgroundAngle, MirrorsAndRotation) {
  struct Case {
    float rotation;
    int16_t mirror;
    float entry;
    double angle;
  };
  // The rotation is in degrees, while the entry's own angle and the result are in radians. Mirrors
  // 1 and 3 bring in a full turn of 6.283, which looks the same on the chart but counts in the
  // returned value.
  const Case kCases[] = {
      {0, 0, 0, 0},
      {90, 0, 0, -kDeg * 90},
      {90, 1, 0, 6.28318530718 + kDeg * 90},
      {90, 2, 0.5f, kDeg * 90 + 0.5},
      {90, 3, 0, -(6.28318530718 + kDeg * 90)},
  };
  for (const auto& c : kCases) {
    EXPECT_NEAR(Backimages::LayerAngle(c.rotation, c.mirror, c.entry), c.angle, 1e-6) << c.mirror;
  }
}

TEST_F(BackgroundLayerTest, AnImageCoversItsFieldCentredOnItsPlace) {
  Add(Solid(QStringLiteral("red.bmp"), Qt::red), 1.0f, 0.5f, 5);
  const QImage chart = Draw();
  // 5 of 10 degrees: half the frame, 300 pixels around the centre.
  EXPECT_EQ(chart.pixel(300, 300), qRgb(255, 0, 0));
  // The image spans pixels 150 to 450. The probes sit about 5 pixels inside and outside the edges,
  // which leaves room for rounding there.
  EXPECT_EQ(chart.pixel(155, 155), qRgb(255, 0, 0));
  EXPECT_EQ(chart.pixel(444, 444), qRgb(255, 0, 0));
  EXPECT_EQ(chart.pixel(145, 300), qRgb(255, 255, 255));
  EXPECT_EQ(chart.pixel(455, 300), qRgb(255, 255, 255));

  // Not a field map, not visible, not in use: nothing.
  Param::Int(Param::Map_field) = 0;
  EXPECT_EQ(Draw().pixel(300, 300), qRgb(255, 255, 255));
  Param::Int(Param::Map_field) = 1;
  Backimages::BackImageList().entries[0].visible = 0;
  EXPECT_EQ(Draw().pixel(300, 300), qRgb(255, 255, 255));
}

TEST_F(BackgroundLayerTest, TheHigherSlotIsOnTop) {
  Add(Solid(QStringLiteral("red.bmp"), Qt::red), 1.0f, 0.5f, 5);
  Add(Solid(QStringLiteral("blue.bmp"), Qt::blue), 1.0f, 0.5f, 3);
  QImage chart = Draw();
  EXPECT_EQ(chart.pixel(300, 300), qRgb(0, 0, 255));
  // Red covers 150 to 450 and blue 210 to 390, so pixel 180 lies on red alone.
  EXPECT_EQ(chart.pixel(180, 300), qRgb(255, 0, 0));
  // With the slots exchanged, the larger red image is drawn last and hides blue completely.
  std::swap(Backimages::BackImageList().entries[0], Backimages::BackImageList().entries[1]);
  chart = Draw();
  EXPECT_EQ(chart.pixel(300, 300), qRgb(255, 0, 0));
}

TEST_F(BackgroundLayerTest, MissingUndecodableAndChangedPictures) {
  const QString broken = Path(QStringLiteral("broken.bmp"));
  // The file exists but has no BMP header, so it fails in decoding and not in opening.
  imagestest::WriteBytes(broken, std::vector<uint8_t>(200, 'z'));
  Add(broken, 1.0f, 0.5f, 5);
  Add(Path(QStringLiteral("missing.bmp")), 1.0f, 0.5f, 5);
  const QString changing = Solid(QStringLiteral("changing.bmp"), Qt::green);
  Add(changing, 1.0f, 0.5f, 2);
  QImage chart = Draw();
  EXPECT_EQ(chart.pixel(300, 300), qRgb(0, 255, 0));
  // The green image spans 240 to 360. Pixel 200 is outside it but inside the 150 to 450 of the two
  // failing entries.
  EXPECT_EQ(chart.pixel(200, 300), qRgb(255, 255, 255));  // the broken and missing ones drew nothing
  // A picture that cannot be drawn is passed over without a message box.
  EXPECT_TRUE(sink.boxes.empty());
  // The same file with a new picture and time is decoded again.
  Solid(QStringLiteral("changing.bmp"), Qt::yellow);
  // The new picture has the same size in bytes, and a quick rewrite might leave the same time.
  // Moving the time 60 seconds ahead makes the change certain to show.
  QFile f(changing);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_EQ(Draw().pixel(300, 300), qRgb(255, 255, 0));
}

}  // namespace
