// Labels, the deep-sky kind filter, the drawing helpers and symbols, the
// horizon line and the field markers, on a Format_RGB32 back buffer.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "chart/ChartCompute.h"
#include "chart/ChartOverlays.h"
#include "chart/ChartSymbols.h"
#include "chart/DeepSkyFilter.h"
#include "chart/DrawPicture.h"
#include "chart/Labels.h"
#include "chart/View.h"
#include "ChartTestSupport.h"

namespace {

using charttest::ChartTest;

DrawnObject Object(float x, float y, int16_t kind, int16_t size1, float magnitude, int code = 0) {
  DrawnObject o{};
  o.x = x, o.y = y, o.kind = kind, o.size1 = size1, o.magnitude = magnitude;
  o.code = static_cast<uint8_t>(code);
  o.source = kind == KindStar ? SourceGsc : SourceDeepSky;
  std::strcpy(o.name, kind == KindStar ? "GSC 1" : "NGC 224");
  return o;
}

class LabelTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Global::ChartScale() = Global::ChartScaleRecord{1000, 1000, 1000, 1500, 1500, 1};
  }
  void Add(const DrawnObject& o) {
    Global::ChartObjectList().items[static_cast<size_t>(Global::ChartObjectList().count++)] = o;
  }
  void AddStars(int16_t sizeClass, int n) {
    for (int i = 0; i < n; ++i) Add(Object(0, 0, KindStar, sizeClass, 5));
  }
};

TEST_F(LabelTest, StarLimitAimsAtMaxLabels) {
  EXPECT_EQ(Info::StarLabelLimit(3000, 3000), 25);  // no star
  AddStars(25, 10);
  AddStars(24, 30);
  AddStars(23, 40);
  EXPECT_EQ(Info::StarLabelLimit(3000, 3000), 24);  // excess 30 is not below room 10
  Global::ChartObjectList().count = 40;
  AddStars(23, 15);
  EXPECT_EQ(Info::StarLabelLimit(3000, 3000), 23);  // excess 5 < room 10
  Add(Object(5, 0, KindStar, 1, 5));                 // outside the picture
  EXPECT_EQ(Info::StarLabelLimit(3000, 3000), 23);
}

TEST_F(LabelTest, DeepSkyLimitByWholeMagnitudes) {
  EXPECT_FLOAT_EQ(Info::DeepSkyLabelLimit(3000, 3000), 1.0f);
  Param::Int(Param::Max_labels_value) = 1;
  Add(Object(0, 0, KindGalaxy, 0, 11.2f));
  EXPECT_FLOAT_EQ(Info::DeepSkyLabelLimit(3000, 3000), 12.0f);
  Global::ChartObjectList().count = 0;
  Add(Object(0, 0, KindGalaxy, 0, -1000));
  EXPECT_FLOAT_EQ(Info::DeepSkyLabelLimit(3000, 3000), 30.0f);
  // Hidden kinds and non-Messier objects do not count.
  Global::LoadDeepSkyKindFilter(QStringLiteral("0,1,1,1,1,1,1,1,1"));
  EXPECT_FLOAT_EQ(Info::DeepSkyLabelLimit(3000, 3000), 1.0f);
  Global::LoadDeepSkyKindFilter(QString());
  Param::Int(Param::Deepsky_messier_only) = 1;
  EXPECT_FLOAT_EQ(Info::DeepSkyLabelLimit(3000, 3000), 1.0f);
}

TEST_F(LabelTest, MessierAndDesignationLabels) {
  EXPECT_EQ(Info::ObjectLabelText(Object(0, 0, KindGalaxy, 0, 3, 31)), QStringLiteral("M 31"));
  EXPECT_EQ(Info::ObjectLabelText(Object(0, 0, KindGalaxy, 0, 3, 0)), QStringLiteral("NGC 224"));
  EXPECT_EQ(Info::ObjectLabelText(Object(0, 0, KindStar, 5, 3)), QStringLiteral("GSC 1"));
}

TEST(DeepSkyFilter, KindsAndTheirFlags) {
  Global::LoadDeepSkyKindFilter(QStringLiteral("0,1,1,1,1,1,1,1,1"));
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 1);
  EXPECT_EQ(Info::IsDeepSkyKindShown(KindGalaxy), 0);
  EXPECT_EQ(Info::IsDeepSkyKindShown(KindNebulaInGalaxy), -1);  // diffuse nebulae on
  Global::LoadDeepSkyKindFilter(QStringLiteral("0,1,1,1,1,0,1,1,1"));
  EXPECT_EQ(Info::IsDeepSkyKindShown(KindNebulaInGalaxy), 0);
  EXPECT_EQ(Info::IsDeepSkyKindShown(KindClusterWithNebula), -1);  // open clusters on
  EXPECT_EQ(Info::IsDeepSkyKindShown(KindQuasar), -1);              // "others"
  Global::LoadDeepSkyKindFilter(QStringLiteral("1,1,1,1,1,1,1,1"));  // eight values
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 0);
  EXPECT_EQ(Global::DeepSkyKindFilterText(), QStringLiteral("1,1,1,1,1,1,1,1,1"));

  Global::DeepSkyFilterConfirmed() = 0;
  EXPECT_FALSE(Global::TakeOverDeepSkyKindFilter({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 0);
  Global::DeepSkyFilterConfirmed() = -1;
  EXPECT_TRUE(Global::TakeOverDeepSkyKindFilter({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 1);
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), 0);
  Global::LoadDeepSkyKindFilter(QString());
}

TEST(DrawHelpers, RotateAndUnitSquare) {
  float x2 = 0, y2 = 0;
  Draw::RotatePoint(1, 0, x2, y2, 3.14159265359 / 2);
  EXPECT_NEAR(x2, 0, 1e-6);
  EXPECT_NEAR(y2, 1, 1e-6);
  EXPECT_EQ(Draw::IsInUnitSquare(1, -1), -1);
  EXPECT_EQ(Draw::IsInUnitSquare(1.0001, 0), 0);
}

class CanvasTest : public ChartTest {
 protected:
  static constexpr QRgb kSky = 0xFF000020;
  void SetUp() override {
    ChartTest::SetUp();
    image = QImage(400, 300, QImage::Format_RGB32);
    image.fill(kSky);
    painter.begin(&image);
    canvas = Draw::Canvas{&painter, &image, 15, 15};
    Global::ChartScale() = Global::ChartScaleRecord{2900, 2900, 2000, 3000, 2250, 1};
    for (int k = 0; k < 23; ++k) {
      style.deepSky.symbolColor[static_cast<size_t>(k)] = 0xFFFF0000;
      style.deepSky.drawStyle[static_cast<size_t>(k)] = Qt::SolidLine;
    }
    style.chartColors[23] = 0xFF00FF00;
    style.chartColors[30] = 0xFFFFFF00;
    style.chartColors[31] = 0xFF00FFFF;
    style.chartColors[32] = 0xFFFF00FF;
    style.chartColors[2] = 0xFF303030;
    style.deepSkyDrawBounds = Draw::DrawBounds{0, 6000, 0, 4500};
    icons.assign(23, QImage(10, 10, QImage::Format_RGB32));
    for (QImage& icon : icons) icon.fill(0xFF0000FF);
    style.icons = {&icons, &icons, &icons};
    style.iconOffsets = {75, 75, 75, 75, 75, 75};
  }
  void TearDown() override {
    if (painter.isActive()) painter.end();
    ChartTest::TearDown();
  }
  void View(double fieldDegrees) {
    charttest::SetViewSettings(0, 42, 0, 41, 0, 0, static_cast<int>(fieldDegrees), 0, 0,
                               static_cast<int>(fieldDegrees), 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
  }
  int Count(QRgb colour) {
    painter.end();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    painter.begin(&image);
    return n;
  }
  QImage image;
  QPainter painter;
  Draw::Canvas canvas;
  Draw::ChartStyle style;
  std::vector<QImage> icons;
};

TEST_F(CanvasTest, SmallObjectIsAnIconCentredOnItsPoint) {
  View(10);
  float x = 3000, y = 2250;
  Draw::DrawDeepSkySymbol(canvas, style, x, y, Global::ViewState().CentreRA, Global::ViewState().CentreDec,
                          8, 0, 0, -1, 1, QStringLiteral("NGC 1"), kSky);
  EXPECT_FLOAT_EQ(x, 2925);
  EXPECT_FLOAT_EQ(y, 2175);
  EXPECT_EQ(Count(0xFF0000FF), 100);
}

TEST_F(CanvasTest, LargeCircleIsHatchedWithACross) {
  View(1);
  float x = 3000, y = 2250;
  Draw::DrawDeepSkySymbol(canvas, style, x, y, Global::ViewState().CentreRA, Global::ViewState().CentreDec,
                          8, 100, 100, -1, 1, QStringLiteral("NGC 1"), kSky);
  EXPECT_FLOAT_EQ(x, 3000);  // sized symbols keep the point
  painter.end();
  EXPECT_EQ(image.pixel(200, 150), 0xFFFF0000u);  // the cross
  int hatch = 0;
  for (int i = 0; i < 30; ++i) hatch += image.pixel(170 + i, 140) == Draw::kDarkGrey;
  EXPECT_GT(hatch, 0);
  EXPECT_LT(hatch, 30);  // a hatch, not a solid fill
  painter.begin(&image);
}

TEST_F(CanvasTest, DotModeAndOutsideBounds) {
  View(10);
  float x = 3000, y = 2250;
  Draw::DrawDeepSkySymbol(canvas, style, x, y, 0, 0, 8, 500, 500, -1, 3, QString(), kSky);
  EXPECT_GT(Count(0xFFFF0000), 0);
  EXPECT_LT(Count(0xFFFF0000), 20);
  image.fill(kSky);
  style.deepSkyDrawBounds = Draw::DrawBounds{0, 100, 0, 100};
  View(1);
  Draw::DrawDeepSkySymbol(canvas, style, x, y, Global::ViewState().CentreRA, Global::ViewState().CentreDec,
                          8, 100, 100, -1, 1, QString(), kSky);
  EXPECT_EQ(Count(kSky), 400 * 300);
}

TEST_F(CanvasTest, HorizonLineBreaksAtPenUp) {
  Global::ChartScale() = Global::ChartScaleRecord{1500, 1500, 1500, 3000, 2250, 1};
  const double values[] = {-1000, -1, 0, -1, -0.1, 0, 0, 0, -0.1, -1000, 1, 0, 1, -0.1};
  Global::HorizonPointList().count = 14;
  std::copy(std::begin(values), std::end(values), Global::HorizonPointList().values.begin());
  Draw::DrawHorizonLine(canvas, style, 0);
  painter.end();
  EXPECT_EQ(image.pixel(150, 150), 0xFF00FF00u);  // on H1-H2
  EXPECT_EQ(image.pixel(250, 150), kSky);         // no line to H3
  EXPECT_EQ(image.pixel(100, 155), kSky);         // no tick in pass 0
  painter.begin(&image);
  Draw::DrawHorizonLine(canvas, style, -1);
  painter.end();
  EXPECT_EQ(image.pixel(100, 155), 0xFF00FF00u);  // tick below H1
  EXPECT_EQ(image.pixel(300, 155), 0xFF00FF00u);  // tick below H3
  painter.begin(&image);
}

TEST_F(CanvasTest, FieldMarkerSizesAndTheFillAroundTheLargest) {
  // A 2-degree field on a 9000-twip-wide chart: W / 2 spans about 1 degree.
  painter.end();
  image = QImage(600, 400, QImage::Format_RGB32);
  image.fill(kSky);
  painter.begin(&image);
  View(2);
  Global::ComputeChartScale(9000, 6000);
  // The library keeps the geometry of the last chart for its chart-point exports.
  Param::Int(Param::Display_stars) = 0;
  Param::Int(Param::Display_deepsky) = 0;
  Global::ComputeChartObjects();
  float rX = 0, rY = 0;
  ASSERT_TRUE(Draw::FieldMarkerExtent(9000, static_cast<float>(20 * 3.14159265359 / 10800), 0, rX, rY));
  EXPECT_NEAR(rX, 750, 10);  // 20' / 60' x 9000 / 4

  const float arcmin = static_cast<float>(3.14159265359 / 10800);
  style.fieldMarkers.SizeX = {10 * arcmin, 30 * arcmin, 20 * arcmin};
  style.fieldMarkers.SizeY = {0, 0, 0};
  Param::Int(Param::Fm_fill_around) = 1;
  Param::Int(Param::Toolbar_display_secondary) = 1;
  Draw::DrawFieldMarkers(canvas, style);
  painter.end();
  EXPECT_EQ(image.pixel(10, 10), style.chartColors[2]);  // outside the 30' marker
  const int cx = static_cast<int>(Global::ChartScale().CentreX / 15);
  const int cy = static_cast<int>(Global::ChartScale().CentreY / 15);
  EXPECT_EQ(image.pixel(cx, cy), kSky);  // inside stays
  EXPECT_EQ(host.markerButtons[1], 1);

  // A circle wider than the field is not drawn.
  image.fill(kSky);
  painter.begin(&image);
  style.fieldMarkers.SizeX = {5 * 60 * arcmin, 0, 0};
  Draw::DrawFieldMarkers(canvas, style);
  EXPECT_EQ(Count(kSky), 600 * 400);
  EXPECT_EQ(host.markerButtons[1], 0);
}

// A picture's circles against the painter's own drawing of the same call
// (the reference: QPainter::drawEllipse about the rounded pixel with a
// 1-pixel cosmetic pen and the fill style's brush), byte for byte. Circles
// of every star disc size and beyond run along a whole row and a whole
// column and across the corners, from beyond each edge to beyond the other,
// overlapping in changing colours on a ground of noise, in the plain painter
// state and in each state where a copy of the drawing would be wrong.
TEST(PictureCircle, SamePixelsAsThePainterAtEveryPlace) {
  enum class State { Plain, Clipped, Xor, Antialiased, Moved, Dotted };
  struct Case {
    const char* name;
    float tpx, tpy;
    State state;
  };
  const Case cases[] = {
      {"15 twips to the pixel", 15, 15, State::Plain},
      {"12 twips: radii of fractions", 12, 12, State::Plain},
      {"unequal scales", 15, 12, State::Plain},
      {"clipped", 15, 15, State::Clipped},
      {"xor", 15, 15, State::Xor},
      {"antialiased", 15, 15, State::Antialiased},
      {"moved", 15, 15, State::Moved},
      {"dotted outline", 15, 15, State::Dotted},
  };
  // The star discs in twips (1..10 pixels at 15 twips), then 16 and 17 pixels.
  const float radii[] = {15, 30, 45, 60, 75, 85, 95, 105, 115, 125, 145, 155, 240, 255};
  const int32_t outlines[] = {0, 0x00FFFF, 0x123456};
  const int32_t fills[] = {0xFFFFFF, 0x0080FF, 0x00FF00};
  // As large as the chart on a large screen: the row and the column run far
  // from the origin.
  constexpr int kWidth = 1603, kHeight = 1009, kBeyond = 20;

  for (const Case& c : cases) {
    QImage ground(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 noise(7);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ground.setPixel(x, y, 0xFF000000u | (noise() & 0xFFFFFFu));
    QImage drawn = ground.copy(), expected = ground.copy();
    ASSERT_EQ(drawn.bytesPerLine(), expected.bytesPerLine());
    Draw::PictureState state;
    QPainter reference(&expected);
    reference.setRenderHint(QPainter::Antialiasing, c.state == State::Antialiased);
    {
      Draw::Picture picture(drawn, state, c.tpx, c.tpy);
      QPainter& p = picture.painter();
      switch (c.state) {
        case State::Clipped:
          p.setClipRect(5, 4, 50, 30);
          reference.setClipRect(5, 4, 50, 30);
          break;
        case State::Xor:
          p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
          reference.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
          break;
        case State::Antialiased: p.setRenderHint(QPainter::Antialiasing, true); break;
        case State::Moved:
          p.translate(3, 2);
          reference.translate(3, 2);
          break;
        case State::Dotted: state.drawStyle = 2; break;
        case State::Plain: break;
      }
      int n = 0, differing = 0;
      auto circle = [&](int px, int py, float r) {
        const int32_t outline = outlines[n % 3], fill = fills[n / 3 % 3];
        state.fillStyle = static_cast<int16_t>(n / 9 % 4 == 3 ? 1 : 0);
        state.fillColor = fill;
        ++n;
        // A few twips off the pixel's centre: both round to the same pixel.
        const float x = px * c.tpx + (n % 5 - 2) * c.tpx / 5, y = py * c.tpy + (n % 3 - 1) * c.tpy / 4;
        picture.Circle(x, y, r, outline);
        QPen pen(Draw::Colour(outline));
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setStyle(state.drawStyle == 2 ? Qt::DotLine : Qt::SolidLine);
        reference.setPen(pen);
        reference.setBrush(state.fillStyle == 0 ? QBrush(Draw::Colour(fill)) : QBrush(Qt::NoBrush));
        reference.drawEllipse(QPointF(std::lround(x / c.tpx), std::lround(y / c.tpy)), r / c.tpx, r / c.tpx);
        // Compared around every circle (the whole pictures at the end): a
        // later circle must not hide a wrong pixel.
        bool same = true;
        const int left = std::clamp(px - kBeyond, 0, kWidth), right = std::clamp(px + kBeyond, 0, kWidth);
        for (int row = std::max(py - kBeyond, 0); row < std::min(py + kBeyond, kHeight) && right > left; ++row) {
          same = same && std::memcmp(drawn.constScanLine(row) + 4 * left, expected.constScanLine(row) + 4 * left,
                                     static_cast<size_t>(4 * (right - left))) == 0;
        }
        if (!same && differing++ == 0) {
          ADD_FAILURE() << c.name << ": first differing circle at pixel (" << px << ", " << py << "), radius "
                        << r << " twips";
        }
      };
      for (const float r : radii) {
        for (int px = -kBeyond; px < kWidth + kBeyond; ++px) circle(px, kHeight - 9, r);
        for (int py = -kBeyond; py < kHeight + kBeyond; ++py) circle(kWidth - 7, py, r);
        for (int d = -kBeyond; d <= kBeyond; d += 3) {
          circle(d, d, r);
          circle(kWidth - 1 - d, d, r);
          circle(d, kHeight - 1 - d, r);
          circle(kWidth - 1 - d, kHeight - 1 - d, r);
        }
      }
      EXPECT_EQ(differing, 0) << c.name << ": circles after which the pictures differ";
    }
    reference.end();
    EXPECT_TRUE(drawn == expected) << c.name;
    EXPECT_NE(drawn, ground) << c.name;  // the circles were drawn
  }
}

}  // namespace
