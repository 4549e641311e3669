// The chart renderer's frame: the order and conditions of its layers, the
// containment of a failing layer, the stars layer's pixels, the frame mask
// and the sky colour from the library's ephemeris file.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "ChartTestSupport.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawSkyEphemeris.h"
#include "chart/DrawUtil.h"
#include "helvo.h"

namespace {

using charttest::ChartTest;
constexpr double kDeg = 3.14159265359 / 180;

void SetField(double degrees) {
  auto& vs = Global::ViewState();
  vs.FieldWidth = vs.FieldHeight = vs.FieldLarger = static_cast<float>(degrees * kDeg);
}

// A 200 x 100 pixel picture (3000 x 1500 twips at 96 dpi) with the chart
// frame over all of it, a black sky and every optional layer off.
class DrawChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Tables::InitConstantTables(96, 96, 1024, 768);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Tables::ChartColors()[0] = 0;
    image = QImage(200, 100, QImage::Format_RGB32);
    Global::ChartScale() = Global::ChartScaleRecord{1, 1500, 750, 1500, 750, 1};
    SetField(10);
    using namespace Param;
    for (IntegerSetting s : {Bcm_active, Map_field, Display_horizon, Milkyway_displayed, Grid_displayed, Grid_type,
                             Constellation_displayed, Solsys_ecliptic, Meridian_displayed,
                             Constellation_boundaries_displayed, Constellation_fill_boundaries, Field_border,
                             Field_square, Field_circle, Plnr_display, Display_deepsky, Deepsky_extobj, Solsys_paths,
                             Solsys_ac, Constellation_names_displayed, Star_database_name, Dso_database_name,
                             SynthDisplay, Stars_label_names, Solsys_display}) {
      Int(s) = 0;
    }
    Int(Map_field) = 1;
  }
  void TearDown() override {
    Draw::SetLayerTrace(nullptr);
    Draw::SetSolarPositionsSource({});
    ChartTest::TearDown();
  }
  Draw::DrawReport Paint() {
    Draw::PictureState state;
    return Draw::DrawChart(image, state, 15, 15);
  }
  // A star of `sizeClass` whose centre falls on picture point (X, Y) twips.
  void AddStar(float X, float Y, int16_t sizeClass, int16_t colourClass = 5, int16_t third = 0, uint8_t flag = 0) {
    DrawnObject o{};
    o.x = X - Global::ChartScale().CentreX;
    o.y = Global::ChartScale().CentreY - Y;
    o.kind = 0;
    o.source = 2;
    o.size1 = sizeClass;
    o.size2 = colourClass;
    o.positionAngle = third;
    o.code = flag;
    auto& list = Global::ChartObjectList();
    list.items[static_cast<size_t>(list.count++)] = o;
  }
  QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }

  QImage image;
};

// Every layer of a drawing with all their conditions true, in drawing order.
const QStringList kAllLayers = {
    "sky", "size shift", "background images", "chart outline", "compass points reset", "horizon",
    "milky way", "field markers", "grid", "constellations", "ecliptic", "meridian", "boundaries",
    "field border", "field circle", "field class", "planner marks", "deep-sky set-up", "extended objects",
    "deep sky", "stars", "refresh", "asteroids and comets", "solar-system paths", "label state",
    "compass point labels", "constellation names", "reference points", "frame mask", "map icon", "legends",
    "final refresh"};

void AllOn() {
  using namespace Param;
  for (IntegerSetting s : {Map_field, Display_horizon, Milkyway_displayed, Grid_displayed, Grid_type,
                           Constellation_displayed, Solsys_ecliptic, Meridian_displayed,
                           Constellation_boundaries_displayed, Field_border, Field_square, Field_circle, Plnr_display,
                           Display_deepsky, Deepsky_extobj, Solsys_paths, Solsys_ac, Constellation_names_displayed}) {
    Int(s) = 1;
  }
}

struct OrderCase {
  const char* name;
  std::function<void()> change;  // applied after every condition was made true
  QStringList missing;           // the layers that must not run then
};
// The conditions of the renderer's layer table, one toggled at a time.
const OrderCase kOrderCases[] = {
    {"everything on", [] {}, {}},
    {"half-degree field gates the sky layers", [] { SetField(0.5); },
     {"horizon", "milky way", "constellations", "ecliptic", "meridian", "boundaries"}},
    {"horizon view has no background images", [] { Param::Int(Param::Map_field) = 0; }, {"background images"}},
    {"horizon counts as on when not 0", [] { Param::Int(Param::Display_horizon) = 2; }, {}},
    {"horizon off", [] { Param::Int(Param::Display_horizon) = 0; }, {"horizon"}},
    {"milky way off", [] { Param::Int(Param::Milkyway_displayed) = 0; }, {"milky way"}},
    {"grid off", [] { Param::Int(Param::Grid_displayed) = 0; }, {"grid"}},
    {"constellation figures off", [] { Param::Int(Param::Constellation_displayed) = 0; }, {"constellations"}},
    {"ecliptic needs exactly 1", [] { Param::Int(Param::Solsys_ecliptic) = 2; }, {"ecliptic"}},
    {"meridian off", [] { Param::Int(Param::Meridian_displayed) = 0; }, {"meridian"}},
    {"boundaries off", [] { Param::Int(Param::Constellation_boundaries_displayed) = 0; }, {"boundaries"}},
    {"field border off", [] { Param::Int(Param::Field_border) = 0; }, {"field border"}},
    {"field circle needs the square field", [] { Param::Int(Param::Field_square) = 0; }, {"field circle"}},
    {"planner marks off", [] { Param::Int(Param::Plnr_display) = 0; }, {"planner marks"}},
    {"extended objects need deep sky", [] { Param::Int(Param::Display_deepsky) = 0; }, {"extended objects"}},
    {"extended objects off", [] { Param::Int(Param::Deepsky_extobj) = 0; }, {"extended objects"}},
    {"extended objects up to a 90 degree field", [] { SetField(100); }, {"extended objects"}},
    {"asteroids without paths", [] { Param::Int(Param::Solsys_paths) = 0; }, {"solar-system paths"}},
    {"paths without asteroids still draw the asteroid layer", [] { Param::Int(Param::Solsys_ac) = 0; }, {}},
    {"neither asteroids nor paths",
     [] {
       Param::Int(Param::Solsys_ac) = 0;
       Param::Int(Param::Solsys_paths) = 0;
     },
     {"asteroids and comets", "solar-system paths"}},
    {"constellation names off", [] { Param::Int(Param::Constellation_names_displayed) = 0; }, {"constellation names"}},
};

TEST_F(DrawChartTest, LayersRunInTheirOrderUnderTheirConditions) {
  QStringList trace;
  Draw::SetLayerTrace(&trace);
  for (const OrderCase& c : kOrderCases) {
    AllOn();
    SetField(10);
    c.change();
    trace.clear();
    const Draw::DrawReport report = Paint();
    EXPECT_TRUE(report.failedLayer.isEmpty()) << c.name << ": " << report.failedLayer.toStdString();
    QStringList expected = kAllLayers;
    for (const QString& m : c.missing) expected.removeAll(m);
    EXPECT_EQ(trace, expected) << c.name << "\n got: " << trace.join(", ").toStdString();
  }
}

TEST_F(DrawChartTest, AFailingLayerIsReportedAndTheRestStillDraws) {
  Param::Int(Param::Bcm_active) = 1;
  Draw::SetSolarPositionsSource([](double, double*, double*, double*) -> bool {
    throw std::runtime_error("ephemeris exploded");
  });
  AddStar(1500, 750, 25);
  QStringList trace;
  Draw::SetLayerTrace(&trace);
  const Draw::DrawReport report = Paint();
  EXPECT_EQ(report.failedLayer, QStringLiteral("sky"));
  EXPECT_EQ(report.what, QStringLiteral("ephemeris exploded"));
  EXPECT_EQ(trace.last(), QStringLiteral("final refresh"));
  // The stars after the failure are still painted.
  EXPECT_EQ(At(100, 50), Tables::ToQColor(Tables::ChartColors()[12]).rgb() & 0xFFFFFF);
}

TEST_F(DrawChartTest, StarsOnTheEdgeAreDrawnAndOutsideAreNot) {
  Param::Int(Param::Star_database) = 2;
  Param::Int(Param::SizeShift) = static_cast<int16_t>(-Draw::ComputeStarSizeShift(3000, 1500));
  AddStar(3000, 1500, 25);  // bottom-right corner exactly
  AddStar(-1, 750, 25);     // one twip left of the picture
  AddStar(1500, 750, 0);    // class 0 is drawn as class 1
  Paint();
  const QRgb star = Tables::ToQColor(Tables::ChartColors()[12]).rgb() & 0xFFFFFF;
  EXPECT_EQ(At(197, 97), star) << "a star on the bottom-right corner";
  EXPECT_EQ(At(1, 50), 0u) << "a star at x = -1 twip";
  const int radius1 = static_cast<int>(std::lround(Tables::StarDiscRadius()[1] / 15));
  int lit = 0;
  for (int y = 40; y < 60; ++y)
    for (int x = 90; x < 110; ++x) lit += At(x, y) != 0 ? 1 : 0;
  EXPECT_GT(lit, 0);
  EXPECT_LE(lit, (2 * radius1 + 2) * (2 * radius1 + 2)) << "class 0 drawn as class 1";
}

struct ColourCase {
  const char* name;
  int16_t database;
  int16_t colourClass, third;
  uint8_t flag;
  int32_t fill;     // at the disc's centre
  bool redOutline;  // some pixel of the disc's edge is red
};
// The stars layer's colour rule.
const ColourCase kColourCases[] = {
    {"Tycho-2 flag 1 is blue", 4, 5, 0, 1, Tables::Rgb(0, 0, 255), false},
    {"Tycho-2 flag 2 is light grey", 4, 5, 0, 2, Tables::Rgb(192, 192, 192), false},
    {"UCAC2 flagged star has a red outline", 15, 5, -1, 0, -1, true},
    {"UCAC2 unflagged star is outlined in black", 15, 5, 1, 0, -1, false},
};

TEST_F(DrawChartTest, StarColoursFollowTheCatalogue) {
  for (const ColourCase& c : kColourCases) {
    Global::ChartObjectList().count = 0;
    Param::Int(Param::Star_database) = c.database;
    AddStar(1500, 750, 25, c.colourClass, c.third, c.flag);
    Paint();
    const int32_t fill = c.fill == -1 ? Tables::ChartColors()[12] : c.fill;
    EXPECT_EQ(At(100, 50), Tables::ToQColor(fill).rgb() & 0xFFFFFF) << c.name;
    bool red = false;
    for (int y = 0; y < 100; ++y)
      for (int x = 40; x < 160; ++x) red = red || At(x, y) == 0xFF0000u;
    EXPECT_EQ(red, c.redOutline) << c.name;
  }
}

TEST_F(DrawChartTest, MaskLeavesTheVisibleHalfHeight) {
  Global::ChartScale() = Global::ChartScaleRecord{1, 1200, 600, 1500, 750, 2};
  Tables::ChartColors()[0] = Tables::Rgb(0, 0, 200);
  // Aspect 2, FullFieldVisible 0: the frame is 600 / 2 = 300 twips high on each side.
  Param::Int(Param::FullFieldVisible) = 0;
  Paint();
  EXPECT_EQ(At(100, 50), 0x0000C8u);
  EXPECT_EQ(At(100, 50 - 19), 0x0000C8u);
  EXPECT_EQ(At(100, 50 - 21), 0u);
  EXPECT_EQ(At(195, 50), 0u) << "right band";
  Param::Int(Param::FullFieldVisible) = 1;
  Paint();
  EXPECT_EQ(At(100, 50 - 21), 0x0000C8u);
}

// Paris, 15 January 2024, from the library's SLP98 file of the default data.
class SkyFromEphemerisTest : public DrawChartTest {
 protected:
  void SetUp() override {
    DrawChartTest::SetUp();
    const QString data = qEnvironmentVariable("KIVRA_TEST_DATA", QStringLiteral(KIVRA_SOURCE_DATA_DIR "/..")) +
                         QStringLiteral("/data");
    Param::Txt(Param::Catalog_path) = data;
    Param::Int(Param::Solsys_planetary_pos) = 1;
    Param::Int(Param::Bcm_active) = 1;
    Param::Int(Param::Bcm_color_index_day) = 126;
    Param::Int(Param::Bcm_color_index_night) = 0;
    Param::Int(Param::Bcm_moon) = 0;
    SiteDate::Site() = ObservingSite{48.85 * kDeg, -2.35 * kDeg, 35, 0, 1.0};
    file = Draw::SkyEphemerisFor(1, data);
  }
  void SetTime(int hour, int minute) {
    SiteDate::Date() = ChartDate{15, 1, 2024, static_cast<int16_t>(hour), static_cast<int16_t>(minute), 0, 0.0};
    SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  }
  Draw::SkyEphemerisFile file;
};

TEST_F(SkyFromEphemerisTest, SkyFollowsTheSunOfTheHour) {
  if (!file.usable) GTEST_SKIP() << "no SLP98 file in " << file.path.toStdString();
  ASSERT_LE(file.first, 2460324.5);
  ASSERT_GE(file.last, 2460325.5);
  // Noon: the Sun is about 20 degrees up (USNO altitude tables).
  SetTime(12, 0);
  EXPECT_EQ(Draw::SkyBackgroundColour(), DrawUtil::SkyIndexColour(126));
  // 22:00 UT: the Sun is about 55 degrees below the horizon.
  SetTime(22, 0);
  EXPECT_EQ(Draw::SkyBackgroundColour(), 0);
  // Sunset in Paris that day is at 16:22 UT; half an hour later the Sun is
  // about 5 degrees down: a dusk blue between night and day.
  SetTime(16, 52);
  const int32_t dusk = Draw::SkyBackgroundColour();
  EXPECT_GT(dusk, DrawUtil::SkyIndexColour(60));
  EXPECT_LT(dusk, DrawUtil::SkyIndexColour(126));
}

TEST_F(SkyFromEphemerisTest, BdLFileHasItsFixedSpan) {
  const Draw::SkyEphemerisFile bdl = Draw::SkyEphemerisFor(0, QStringLiteral("/nowhere"));
  EXPECT_TRUE(bdl.usable);
  EXPECT_EQ(bdl.first, 2446768.5);
  EXPECT_EQ(bdl.last, 2455216.5);
  EXPECT_TRUE(bdl.path.endsWith(QStringLiteral("helvo.bdl")));
  EXPECT_FALSE(Draw::SkyEphemerisFor(1, QStringLiteral("/nowhere")).usable);
}

// The picture keeps its pen and brush between calls; whoever takes the
// painter gets it without a brush, and the picture's next line is drawn in
// its own colour even when the pen was changed behind its back.
TEST(Picture, PenAndBrushSurviveAHandOver) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  Draw::PictureState state;
  {
    Draw::Picture picture(image, state, 15, 15);
    state.fillStyle = 0;
    state.fillColor = Tables::Rgb(255, 0, 0);
    picture.Circle(150, 150, 60, 0);
    EXPECT_EQ(picture.canvas().painter->brush().style(), Qt::NoBrush);
    picture.painter().setPen(Qt::green);
    picture.Line(0, 0, 19 * 15, 0, Tables::Rgb(0, 0, 255));
    picture.Circle(150, 150, 60, 0);  // filled again after the hand-over
  }
  EXPECT_EQ(image.pixel(5, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
