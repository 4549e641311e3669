// The chart layers: grid label texts and their table, the ground colour,
// the Bezier curves and step tables of the outlines, the Milky Way fill,
// the synthetic star pack layout, and the faults mended on the way.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "ChartTestSupport.h"
#include "catalog_writers.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawLayers.h"
#include "chart/DrawMessages.h"
#include "chart/ExtObj.h"
#include "chart/LayerState.h"
#include "chart/Synthetic.h"
#include "chart/View.h"

namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

struct LabelCase {
  const char* name;
  bool hours;
  double angle;  // radians
  const char* expected;
};
const LabelCase kLabelCases[] = {
    {"RA with seconds", true, (5 + 30 / 60.0 + 12 / 3600.0) * 15 * kDeg, "5h30m12s"},
    {"RA whole minutes", true, (5 + 30 / 60.0) * 15 * kDeg, "5h30m"},
    {"RA 23h59m59.6s carries to 0h", true, (23 + 59 / 60.0 + 59.6 / 3600.0) * 15 * kDeg, "0h"},
    {"Dec -0 30' keeps its sign", false, -0.5 * kDeg, "-0\u00B030'"},
    {"Dec within half an arcsecond of -1", false, -(1 - 0.3 / 3600) * kDeg, "-1\u00B0"},
    {"Dec 0", false, 0.0, "0\u00B0"},
    {"Dec with seconds", false, (12 + 30 / 60.0 + 15 / 3600.0) * kDeg, "12\u00B030'15\""},
};

TEST(GridLabels, TextsFromTheRoundedParts) {
  for (const LabelCase& c : kLabelCases) {
    const QString text = c.hours ? Draw::RaGridLabelText(c.angle) : Draw::DecGridLabelText(c.angle);
    EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.name;
  }
}

class LayerTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    image_ = QImage(200, 200, QImage::Format_RGB32);
    image_.fill(Qt::black);
    Global::ChartScale() = Global::ChartScaleRecord{1500, 1500, 1500, 1500, 1500, 1};
    Global::ViewState().FieldLarger = static_cast<float>(30 * kDeg);
    Global::ViewState().FieldWidth = Global::ViewState().FieldHeight = Global::ViewState().FieldLarger;
    Draw::ClearDeferredMessages();
  }
  void SetPoints(Global::PointList& list, const std::vector<double>& values) {
    list.values = values;
    list.capacity = static_cast<int16_t>(values.size());
    list.count = static_cast<int16_t>(values.size());
  }
  QImage image_;
  Draw::PictureState state_;
};

TEST_F(LayerTest, GridLabelTableDropsLabelsBeyondSixtyFour) {
  std::vector<double> values;
  for (int i = 0; i < 70; ++i) {
    const double y = -0.9 + i * 0.025;
    values.insert(values.end(), {-0.5, y, 0.5, y, -1002, y * 0.1, -1000});
  }
  SetPoints(Global::GridPointList(), values);
  Draw::Picture picture(image_, state_, 15, 15);
  Draw::DrawGridLines(picture);
  ASSERT_EQ(Draw::GridLabelTable().size(), 64u);
  EXPECT_EQ(Draw::GridLabelTable().front().side, -1);
  // The label sits 100 twips right of its anchor, the line's last point inside.
  EXPECT_NEAR(Draw::GridLabelTable().front().x, Global::PictureX(0.5) + 100, 0.5);
}

TEST_F(LayerTest, GridLineWithoutAPointInsideGetsNoLabel) {
  SetPoints(Global::GridPointList(), {-3, 2, 3, 2, -1001, 1.0, -1000, -0.5, 0, 0.5, 0, -1001, 1.0});
  Draw::Picture picture(image_, state_, 15, 15);
  Draw::DrawGridLines(picture);
  ASSERT_EQ(Draw::GridLabelTable().size(), 1u);
  EXPECT_EQ(Draw::GridLabelTable()[0].side, 0);
  // Both ends outside the unit square: the first line is not drawn at all.
  EXPECT_EQ(image_.pixel(100, 0) & 0xFFFFFF, 0u);
}

TEST_F(LayerTest, GroundIsGreyWhenGroundAndSkyAreBothBlack) {
  const int32_t saved = Tables::ChartColors()[1];
  Tables::ChartColors()[1] = 0;
  EXPECT_EQ(Draw::GroundColour(0), 128 + 256 * 128 + 65536 * 128);
  EXPECT_EQ(Draw::GroundColour(255 * 65536), 0);  // a blue sky shows a black ground
  Tables::ChartColors()[1] = 0x003000;
  EXPECT_EQ(Draw::GroundColour(0), 0x003000);
  Tables::ChartColors()[1] = saved;
}

TEST(Bezier, TwoPointPieceIsStraight) {
  // A piece of two points has A = P and N = C: both control points lie on
  // the segment, so every point of the curve does.
  const ExtObj::PointF p{100, 200}, c{700, 500};
  ExtObj::PointF k1, k2;
  ExtObj::BezierControlPoints(p, p, c, c, 0.8f, k1, k2);
  for (int s = 0; s <= 10; ++s) {
    const ExtObj::PointF b = ExtObj::BezierPoint(p, c, k1, k2, s / 10.0f);
    const double cross = (b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x);
    EXPECT_NEAR(cross / std::hypot(c.x - p.x, c.y - p.y), 0.0, 1e-3) << "s = " << s;
  }
  const ExtObj::PointF end = ExtObj::BezierPoint(p, c, k1, k2, 1.0f);
  EXPECT_FLOAT_EQ(end.x, c.x);
  EXPECT_FLOAT_EQ(end.y, c.y);
}

struct StepCase {
  const char* name;
  double degrees;
  int milkyWay, extended;
};
// The step table of the outlines; a field equal to a limit takes its row.
const StepCase kStepCases[] = {
    {"wide sky", 120, 5, 5},   {"exactly 60", 60, 5, 5},      {"59.9", 59.9, 10, 7},    {"exactly 30", 30, 10, 7},
    {"20", 20, 50, 10},        {"exactly 10", 10, 50, 10},    {"7", 7, 100, 20},        {"exactly 5", 5, 100, 20},
    {"2", 2, 150, 30},         {"exactly 1", 1, 150, 30},     {"0.7", 0.7, 200, 40},    {"exactly 0.5", 0.5, 200, 40},
    {"0.2", 0.2, 300, 50},
};

TEST(OutlineSteps, ByTheLargerField) {
  for (const StepCase& c : kStepCases) {
    // The field as the view holds it: pi of the program, single precision.
    const float field = static_cast<float>(c.degrees * 3.14159265359 / 180);
    EXPECT_EQ(ExtObj::MilkyWaySteps(field), c.milkyWay) << c.name;
    EXPECT_EQ(ExtObj::ExtendedObjectSteps(field), c.extended) << c.name;
  }
}

TEST_F(LayerTest, MilkyWayContourIsFilledOnItsRightSide) {
  Param::Int(Param::Milkyway_filled) = 1;
  // Clockwise on the screen (y down): the inside lies right of the travel.
  SetPoints(Global::MilkyWayPointList(), {-0.5, 0.5, 0.5, 0.5, 0.5, -0.5, -0.5, -0.5, -0.5, 0.5});
  {
    Draw::Picture picture(image_, state_, 15, 15);
    ExtObj::DrawMilkyWay(picture, 0);
  }
  const QRgb fill = Draw::Colour(Tables::ChartColors()[39]).rgb();
  EXPECT_EQ(image_.pixel(100, 100) & 0xFFFFFF, fill & 0xFFFFFF);
  EXPECT_EQ(image_.pixel(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(state_.fillStyle, 1);
}

TEST_F(LayerTest, MilkyWayOutlinedOnlyWhenNotFilled) {
  Param::Int(Param::Milkyway_filled) = 0;
  SetPoints(Global::MilkyWayPointList(), {-0.5, 0.5, 0.5, 0.5, 0.5, -0.5, -0.5, -0.5, -0.5, 0.5});
  {
    Draw::Picture picture(image_, state_, 15, 15);
    ExtObj::DrawMilkyWay(picture, 0);
  }
  EXPECT_EQ(image_.pixel(100, 100) & 0xFFFFFF, 0u);
  const QRgb line = Draw::Colour(Tables::ChartColors()[38]).rgb() & 0xFFFFFF;
  int lit = 0;
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) lit += (image_.pixel(x, y) & 0xFFFFFF) == line;
  EXPECT_GT(lit, 350);  // the four sides of 100 pixels, curved
  EXPECT_LT(lit, 600);
}

struct PackCase {
  const char* name;
  int index;
  int32_t offset;
  int16_t length;
};
// Offsets and lengths of the pack layout.
const PackCase kPackCases[] = {
    {"first picture", 0, 0, 903},
    {"picture 37: first offset beyond 16 bits", 37, 33411, 903},
    {"sigma 2 block start", 200, 196008, 915},
    {"picture 303", 303, 290253, 915},
    {"picture 304: sigma 2, class 14, colour 1", 304, 291168, 946},
    {"sigma 3 block start", 400, 402704, 1021},
    {"last picture", 599, 629235, 1557},
};

TEST(SyntheticPack, OffsetsAndLengths) {
  for (const PackCase& c : kPackCases) {
    EXPECT_EQ(Synthetic::PictureOffset(c.index), c.offset) << c.name;
    EXPECT_EQ(Synthetic::PictureLength(c.index), c.length) << c.name;
  }
  EXPECT_EQ(Synthetic::PictureOffset(599) + Synthetic::PictureLength(599), Synthetic::kPackLength);
  EXPECT_EQ(Synthetic::PictureIndex(1, 105), 304);
  EXPECT_EQ(Synthetic::PictureIndex(2, 200), 599);
  EXPECT_EQ(Synthetic::PictureIndex(-1, 1), -1);
  EXPECT_EQ(Synthetic::PictureIndex(3, 1), -1);
  EXPECT_EQ(Synthetic::PictureIndex(0, 201), -1);
}

TEST_F(LayerTest, CommittedPackDecodesWithOneSizePerSigma) {
  const QString data = qEnvironmentVariable("KIVRA_TEST_DATA") + QStringLiteral("/data");
  if (!QFile::exists(data + QStringLiteral("/helvo.csy"))) GTEST_SKIP() << "data/helvo.csy not found";
  ASSERT_TRUE(Synthetic::OpenSyntheticStarPack(data));
  for (int16_t s = 0; s <= 2; ++s) {
    QSize size;
    for (int16_t n = 1; n <= 200; ++n) {
      const QByteArray bytes = Synthetic::ExtractSyntheticStarImage(s, n);
      ASSERT_EQ(bytes.size(), Synthetic::PictureLength(Synthetic::PictureIndex(s, n)));
      QImage image;
      ASSERT_TRUE(image.loadFromData(bytes)) << "sigma " << s << " picture " << n;
      if (n == 1) size = image.size();
      EXPECT_EQ(image.size(), size) << "sigma " << s << " picture " << n;
    }
  }
  Synthetic::CloseSyntheticStarPack();
}

TEST_F(LayerTest, MissingPackKeepsTheStoredColourChoice) {
  QTemporaryDir empty;
  Param::Txt(Param::Catalog_path) = empty.path();
  Param::Int(Param::SynthColor) = 1;
  Synthetic::ResetLoadedPictures();
  EXPECT_EQ(Synthetic::ColouredStarPicture(1, 5, 3), nullptr);
  EXPECT_EQ(Synthetic::ColouredStarPicture(1, 6, 3), nullptr);  // not tried again
  EXPECT_TRUE(Synthetic::ColouredFallback());
  EXPECT_EQ(Param::Int(Param::SynthColor), 1);  // saved at exit unchanged
  const auto boxes = Draw::TakeDeferredMessages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QDir(empty.path()).filePath(QStringLiteral("helvo.csy"))));
  EXPECT_TRUE(sink.boxes.empty());  // nothing modal while drawing
  Synthetic::ResetLoadedPictures();
}

TEST_F(LayerTest, DrawMessagesAreKeptOnceEach) {
  Draw::DeferMessage(System::ComposeTwoMessages(5846, 5851, -1));
  Draw::DeferMessage(System::ComposeTwoMessages(5846, 5851, -1));
  Draw::DeferMessage(System::ComposeMessage(5849, -1));
  EXPECT_TRUE(Draw::HasDeferredMessages());
  Draw::ShowDeferredMessages();
  EXPECT_EQ(sink.boxes.size(), 2u);
  EXPECT_FALSE(Draw::HasDeferredMessages());
}

struct RangeCase {
  const char* name;
  Param::IntegerSetting setting;
  const char* stored;
  int16_t expected;
};
const RangeCase kRangeCases[] = {
    {"typed sigma stored as -1", Param::SynthGaussian, "-1", 1},
    {"sigma 5 from a configuration file", Param::SynthGaussian, "5", 1},
    {"sigma 2 kept", Param::SynthGaussian, "2", 2},
    {"field limit 7", Param::SynthFieldVal, "7", 2},
    {"field limit -3", Param::SynthFieldVal, "-3", 2},
    {"field limit 5 kept", Param::SynthFieldVal, "5", 5},
};

TEST_F(LayerTest, SyntheticSettingsOutsideTheirTablesLoadAsDefaults) {
  for (const RangeCase& c : kRangeCases) {
    ASSERT_TRUE(Param::SetValueFromText(Param::Table::Integer, c.setting, QString::fromLatin1(c.stored))) << c.name;
    EXPECT_EQ(Param::Int(c.setting), c.expected) << c.name;
  }
}

TEST(DeepSkyBounds, ByTheLargerField) {
  const float W = 9000, H = 6000;
  const auto at = [&](double degrees) { return Draw::DeepSkyBoundsFor(W, H, static_cast<float>(degrees * 3.14159265359 / 180)); };
  EXPECT_EQ(at(1).xMin, -4 * W);
  EXPECT_EQ(at(1).yMax, 4 * H);
  EXPECT_EQ(at(2).xMax, 3 * W);
  EXPECT_EQ(at(20).yMin, -2 * H);
  EXPECT_EQ(at(20.0001).xMin, 0);
  EXPECT_EQ(at(20.0001).xMax, W);
}

}  // namespace

namespace {

// A named object that helvo.eob lacks is marked not drawable, silently; one
// the file holds gets its label point.
TEST_F(LayerTest, NamedObjectMissingFromTheOutlineFileIsNotDrawable) {
  QTemporaryDir folder;
  writers::ExtendedObject rosette;
  rosette.name = "Rosette";
  rosette.labelRa = static_cast<float>(98 * kDeg);
  rosette.labelDec = static_cast<float>(5 * kDeg);
  writers::ExtendedContour contour;
  contour.flags = 1;
  for (int i = 0; i < 5; ++i) contour.points.emplace_back(static_cast<float>((97 + i) * kDeg), static_cast<float>(5 * kDeg));
  rosette.contours.push_back(contour);
  ASSERT_TRUE(writers::WriteExtendedObjects(QDir(folder.path()).filePath("helvo.eob").toStdString(), {rosette}));
  Param::Txt(Param::Catalog_path) = folder.path();
  Param::Int(Param::Display_stars) = 0;
  charttest::SetViewSettings(6, 30, 0, 5, 0, 0, 10, 0, 0, 10, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  sink.boxes.clear();

  ExtObj::LoadExtendedObjectPositions();
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_FLOAT_EQ(ExtObj::ExtendedObjects().LabelRA[0], static_cast<float>(98 * kDeg));
  EXPECT_EQ(ExtObj::ExtendedObjects().LabelRA[1], ExtObj::kNoLabelPoint);  // Ced214
  ExtObj::LoadExtendedObjectNames();
  EXPECT_EQ(ExtObj::ExtendedObjects().OutlinedObjectCount, 1);
  EXPECT_EQ(ExtObj::IsExtendedObject(QStringLiteral("Rosette")), -1);
  EXPECT_EQ(ExtObj::IsExtendedObject(QStringLiteral("rosette")), 0);

  // A chart centred where a missing object would sit at RA 0h, Dec 0 draws
  // no outline and raises no message.
  Global::ViewState().CentreRA = 0;
  Global::ViewState().CentreDec = 0;
  Param::Int(Param::Display_deepsky) = 1;
  Param::Int(Param::Deepsky_extobj) = 1;
  {
    Draw::Picture picture(image_, state_, 15, 15);
    Draw::PrepareDeepSkyLayer(picture);
    Draw::DrawExtendedObjects(picture, 0);
  }
  EXPECT_FALSE(Draw::HasDeferredMessages());
  EXPECT_TRUE(sink.boxes.empty());

  // An outline the file lacks, met twice while drawing, is reported once
  // after the paint and never from inside it.
  {
    Draw::Picture picture(image_, state_, 15, 15);
    for (int k = 0; k < 2; ++k)
      ExtObj::DrawExtendedObject(picture.canvas(), QStringLiteral("Ced214"), 0xFF00FF00, 0xFF00FF00, 0xFF000000, {});
  }
  EXPECT_TRUE(sink.boxes.empty());
  ASSERT_EQ(Draw::TakeDeferredMessages().size(), 1u);
}

TEST_F(LayerTest, ColouredStarComesFromThePack) {
  const QString data = qEnvironmentVariable("KIVRA_TEST_DATA") + QStringLiteral("/data");
  if (!QFile::exists(data + QStringLiteral("/helvo.csy"))) GTEST_SKIP() << "data/helvo.csy not found";
  Param::Txt(Param::Catalog_path) = data;
  Param::Int(Param::SynthDisplay) = 1;
  Param::Int(Param::SynthField) = 0;
  Param::Int(Param::SynthColor) = 1;
  Param::Int(Param::SynthGaussian) = 1;
  Param::Int(Param::Colored_SAO_stars) = 1;
  Param::Int(Param::Bcm_active) = 0;
  Param::Int(Param::Display_horizon) = 0;
  Param::Int(Param::Grid_displayed) = 0;
  Param::Int(Param::Stars_label_names) = 0;
  Synthetic::ResetLoadedPictures();
  Global::ChartObjectList().items.assign(1, DrawnObject{});
  Global::ChartObjectList().count = 1;
  DrawnObject& star = Global::ChartObjectList().items[0];
  star.size1 = 25;
  star.size2 = 1;  // the bluest colour class
  star.source = 1;
  Draw::DrawChart(image_, state_, 15, 15);
  const QColor centre(image_.pixel(100, 100));
  EXPECT_GT(centre.value(), 200);
  const QColor rim(image_.pixel(100 + 8, 100));
  EXPECT_GT(rim.blue(), rim.red());  // a blue-white star
  EXPECT_EQ(Tables::SyntheticListGaussian(), 1);
  EXPECT_EQ(Synthetic::LoadedPictureSize(), QSize(25, 25));
  Synthetic::ResetLoadedPictures();
}

// A contour whose inside lies on the right of its travel on the screen
// (clockwise as seen, east on the left) is hatched inside, not outside.
TEST_F(LayerTest, ExtendedOutlineIsHatchedOnItsSide) {
  QTemporaryDir folder;
  writers::ExtendedObject square;
  square.name = "NGC 9999";
  writers::ExtendedContour contour;
  contour.flags = 1 | 4;  // filled, inside on the right
  const double ra0 = 97.5, dec0 = 5;
  // North edge westward, west edge southward, south edge eastward, east edge northward.
  const double corners[4][2] = {{ra0 + 2, dec0 + 2}, {ra0 - 2, dec0 + 2}, {ra0 - 2, dec0 - 2}, {ra0 + 2, dec0 - 2}};
  for (int c = 0; c < 4; ++c) {
    const double* a = corners[c];
    const double* b = corners[(c + 1) % 4];
    for (int k = 0; k < 4; ++k)
      contour.points.emplace_back(static_cast<float>((a[0] + (b[0] - a[0]) * k / 4) * kDeg),
                                  static_cast<float>((a[1] + (b[1] - a[1]) * k / 4) * kDeg));
  }
  square.contours.push_back(contour);
  ASSERT_TRUE(writers::WriteExtendedObjects(QDir(folder.path()).filePath("helvo.eob").toStdString(), {square}));
  Param::Txt(Param::Catalog_path) = folder.path();
  Param::Int(Param::Display_stars) = 0;
  charttest::SetViewSettings(6, 30, 0, 5, 0, 0, 10, 0, 0, 10, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  const QRgb hatch = 0xFF00FF00;
  {
    Draw::Picture picture(image_, state_, 15, 15);
    ExtObj::DrawExtendedObject(picture.canvas(), QStringLiteral("NGC 9999"), 0xFFFF0000, hatch, 0xFF000000, {});
  }
  EXPECT_FALSE(Draw::HasDeferredMessages());
  int inside = 0, outside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if ((image_.pixel(x, y) & 0xFFFFFF) != (hatch & 0xFFFFFF)) continue;
      if (std::abs(x - 100) < 35 && std::abs(y - 100) < 35) ++inside;
      else if (std::abs(x - 100) > 50 || std::abs(y - 100) > 50) ++outside;
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(LayerTest, FiguresEndAtTheSeparatorAndTheBoundaryFollowsIt) {
  // A figure line at the top, -1000 breaks it, -2000 ends the figures; the
  // boundary piece after it is drawn even with the figures off.
  SetPoints(Global::ConstellationPointList(),
            {-0.5, 0.6, 0.5, 0.6, -1000, 0.5, 0.0, -2000, -0.5, -0.6, 0.5, -0.6, -1001, 0.5, 0.0, -0.5, 0.0});
  const auto count = [&](int32_t colour, int row) {
    const QRgb want = Draw::Colour(colour).rgb() & 0xFFFFFF;
    int n = 0;
    for (int x = 0; x < 200; ++x) n += (image_.pixel(x, row) & 0xFFFFFF) == want;
    return n;
  };
  {
    Draw::Picture picture(image_, state_, 15, 15);
    Draw::DrawConstellationBoundary(picture, false);
  }
  EXPECT_EQ(count(Tables::ChartColors()[3], 40), 0);   // no figure line
  EXPECT_GT(count(Tables::ChartColors()[4], 160), 90);  // the boundary
  EXPECT_GT(count(Tables::ChartColors()[4], 100), 90);  // the next piece
  // Broken at -1001: no line from the first piece's end to the next piece.
  EXPECT_NE(image_.pixel(150, 130) & 0xFFFFFF, Draw::Colour(Tables::ChartColors()[4]).rgb() & 0xFFFFFF);
  {
    Draw::Picture picture(image_, state_, 15, 15);
    Draw::DrawConstellationFigures(picture);
  }
  EXPECT_GT(count(Tables::ChartColors()[3], 40), 90);
  EXPECT_EQ(count(Tables::ChartColors()[3], 100), 0);  // the lone point after -1000 draws nothing
}

}  // namespace
