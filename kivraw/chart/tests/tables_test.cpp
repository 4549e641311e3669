/*
 * Checks the chart's lookup tables, their conversion to and from text settings, and the small
 * calculations behind window placement, chart height and the date label. The table accessors hand
 * out references to shared state, so the fixture tests write straight into them and then run the
 * conversions in both directions. Those tests rely on setup that loads defaults before each one.
 * The remaining tests pass their input as arguments and need no fixture.
 */
#include <gtest/gtest.h>

#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "helvo.h"
#include "mainwindow/MainLogic.h"
#include "settings/SettingLists.h"
#include "settings/SettingTables.h"

namespace {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    // 96 dots per inch on a 1024 x 768 screen. With 1440 twips to the inch a pixel is 15 twips, so
    // the screen measures 15360 x 11520 twips.
    Tables::InitConstantTables(96, 96, 1024, 768);
  }
};

TEST_F(TablesTest, ScreenMetricsAt96Dpi) {
  EXPECT_FLOAT_EQ(Tables::TwipsPerPixel.x, 15.0f);
  // 8064 is 70 % of the 11520-twip screen height.
  EXPECT_FLOAT_EQ(Tables::PictureWindowMaxHeight(), 8064.0f);
  EXPECT_FLOAT_EQ(Tables::PictureWindowMinWidth(), 4608.0f);
  EXPECT_FLOAT_EQ(Tables::AtlasWindowMinWidth(), 4608.0f);
  EXPECT_FLOAT_EQ(Tables::PictureWindowMaxWidth(), 11520.0f);
}

TEST_F(TablesTest, DefaultTables) {
  // One pixel is 15 twips here, so entries 1 and 13 are one pixel in radius and entry 14 is two.
  EXPECT_EQ(Tables::StarDiscRadius()[1], 15.0f);
  EXPECT_EQ(Tables::StarDiscRadius()[13], 15.0f);
  EXPECT_EQ(Tables::StarDiscRadius()[14], 30.0f);
  EXPECT_EQ(Tables::StarDiscRadius()[24], 155.0f);
  EXPECT_EQ(Tables::StarDiscRadius()[25], 155.0f);
  EXPECT_EQ(Tables::NamedColors()[26], Tables::Rgb(255, 255, 102));
  EXPECT_EQ(Tables::NamedColors()[18], Tables::Rgb(255, 128, 0));
  // Colours are packed with red in the lowest byte: 255 + 128 * 256 = 33023.
  EXPECT_EQ(Tables::DefaultChartColors()[5], 33023);  // (255, 128, 0)
  EXPECT_EQ(Tables::DefaultChartColors()[39], Tables::Rgb(0, 0, 32));
  EXPECT_EQ(Tables::NightChartColors()[15], Tables::Rgb(0, 255, 0));
  EXPECT_EQ(Tables::DefaultPlanetChartColors()[13], Tables::Rgb(128, 0, 0));
  EXPECT_EQ(Tables::DeepSkySymbolStyles().ExtendedFillColor[12], Tables::Rgb(64, 64, 64));
  EXPECT_EQ(Tables::DeepSkySymbolStyles().SymbolDrawStyle[10], 2);
  EXPECT_EQ(Tables::StarColorTable()[0], 0);
  EXPECT_EQ(Tables::StarColorTable()[6], Tables::Rgb(255, 128, 0));
  EXPECT_EQ(Tables::SyntheticListGaussian(), -1);
  EXPECT_EQ(Tables::CompassPointNames()[4], "S");
}

TEST(VersionCode, Examples) {
  EXPECT_EQ(Tables::VersionCode(2019), 2019);
  EXPECT_EQ(Tables::VersionCode(150), 1500);
  EXPECT_EQ(Tables::VersionCode(1990), 1990);
  // The result is an optional, and a number with no matching version leaves it empty.
  EXPECT_FALSE(Tables::VersionCode(42).has_value());
}

TEST(ListSetting, ParseAndFormat) {
  const int32_t colours[2] = {33023, 0};
  EXPECT_EQ(Param::FormatList(colours, 2), "33023,0");
  // The second argument is the number of entries the list must have. 33023 passes here although it
  // exceeds 32767, the limit that makes ParseIntegerList refuse 70000.
  EXPECT_EQ(Param::ParseLongList("33023,0", 2)->at(0), 33023);
  EXPECT_FALSE(Param::ParseLongList("33023,0,", 2).has_value()) << "trailing comma";
  EXPECT_FALSE(Param::ParseLongList("", 2).has_value()) << "empty";
  EXPECT_FALSE(Param::ParseLongList("33023,x", 2).has_value()) << "not an integer";
  EXPECT_FALSE(Param::ParseLongList("33023, 5", 2).has_value()) << "blank inside";
  EXPECT_FALSE(Param::ParseIntegerList("1,70000", 2).has_value()) << "out of 16-bit range";
}

TEST_F(TablesTest, SettingsRoundTrip) {
  // Empty colour text is not a valid list, so loading falls back to the default colours and gives
  // the test a known start.
  Param::Txt(Param::Color_preferences).clear();
  MainLogic::SettingsToTables("/media/cd");
  EXPECT_EQ(Tables::ChartColors(), Tables::DefaultChartColors());
  Tables::ChartColors()[3] = Tables::Rgb(255, 128, 0);
  Global::DeepSkyKindFilter()[1] = 0;
  Tables::FieldMarkers().SizeX[1] = 0.01f;
  Tables::FieldMarkers().Label[2] = "Guide";
  MainLogic::TablesToSettings();
  EXPECT_EQ(Param::Txt(Param::Color_preferences).split(',').size(), 40);
  EXPECT_EQ(Param::Txt(Param::Color_preferences).split(',')[3], "33023");
  // Plain auto drops the reference and copies the table, so wiping the live one below leaves this
  // copy intact.
  const auto colours = Tables::ChartColors();
  const auto flags = Tables::ToolbarButtonFlags();
  // Wiped so that the colours and markers checked afterwards can only have come from the settings
  // text.
  Tables::ChartColors().fill(0);
  Tables::FieldMarkers() = {};
  MainLogic::SettingsToTables("/media/cd");
  EXPECT_EQ(Tables::ChartColors(), colours);
  EXPECT_EQ(Tables::ToolbarButtonFlags(), flags);
  // The single 0 stored for kind 1 is enough to make the filter count as active after loading.
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 1);
  EXPECT_FLOAT_EQ(Tables::FieldMarkers().SizeX[1], 0.01f);
  EXPECT_EQ(Tables::FieldMarkers().Label[2], "Guide");
  // The filter is global and outlives this test, so all kinds are switched back on.
  Global::DeepSkyKindFilter().fill(1);
}

TEST_F(TablesTest, BadListsFallBack) {
  Param::Txt(Param::Color_preferences) = QString("1,").repeated(40);  // 41 pieces
  // The last piece is no integer, so the whole list is refused. The 0 in second place is dropped
  // with it, which is why the filter ends up inactive.
  Param::Txt(Param::Deepsky_object_filter) = "1,0,1,1,1,1,1,1,z";
  Param::Txt(Param::Icons_displayed) = "";
  Param::Sng(Param::Zoom_factor) = 1.5f;
  Param::Txt(Param::Tavlo_images_path).clear();
  MainLogic::SettingsToTables("/media/cd");
  EXPECT_EQ(Tables::ChartColors(), Tables::DefaultChartColors());
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 0);
  EXPECT_EQ(Tables::ToolbarButtonFlags()[0], 0) << "open is hidden by default";
  EXPECT_EQ(Tables::ToolbarButtonFlags()[2], 1) << "zoomIn is shown by default";
  // An unsupported zoom of 1.5 is replaced by 0.5, and the empty image path below is built from
  // the folder passed in.
  EXPECT_FLOAT_EQ(Param::Sng(Param::Zoom_factor), 0.5f);
  EXPECT_EQ(Param::Txt(Param::Tavlo_images_path), "/media/cd/Tavlo");
}

TEST(Startup, PlacementClampsTo200Pixels) {
  // A stored 150-pixel window becomes 200 pixels (not 100).
  auto p = MainLogic::StartupPlacement({-5, 99999, 150 * 15.0f, 200 * 15.0f}, 15360, 11520, 15, 15);
  EXPECT_FLOAT_EQ(p.width, 200 * 15.0f);
  EXPECT_FLOAT_EQ(p.height, 200 * 15.0f);
  // Positions off the screen, -5 on the left and 99999 against a height of 11520, go back to 0
  // rather than to the nearest edge.
  EXPECT_FLOAT_EQ(p.left, 0);
  EXPECT_FLOAT_EQ(p.top, 0);
}

// The placement saved comes back inside the part of the screen the panels
// leave, frame included (8 x 34 pixels here, 15 twips a pixel).
TEST(Startup, PlacementFitsTheAvailableArea) {
  constexpr float px = 15;
  struct Case {
    const char* name;
    MainLogic::Placement stored, area, expected;
  };
  const Case kCases[] = {
      // 1600 x 960 saved at 100 % on a 1600 x 1000 screen, which is
      // 1280 x 800 at 125 %, less a 30-pixel panel at the top.
      {"saved at 100 %, shown at 125 %", {0, 0, 1600 * px, 960 * px}, {0, 30 * px, 1280 * px, 770 * px},
       {0, 30 * px, 1272 * px, 736 * px}},
      {"fits already", {100 * px, 100 * px, 800 * px, 600 * px}, {0, 0, 1280 * px, 800 * px},
       {100 * px, 100 * px, 800 * px, 600 * px}},
      {"past the right and bottom edges", {1000 * px, 500 * px, 600 * px, 400 * px}, {0, 0, 1280 * px, 800 * px},
       {672 * px, 366 * px, 600 * px, 400 * px}},
      {"left of and above a panel", {0, 0, 600 * px, 400 * px}, {64 * px, 30 * px, 1216 * px, 770 * px},
       {64 * px, 30 * px, 600 * px, 400 * px}},
  };
  for (const Case& c : kCases) {
    // The size is cut first, then the position. In the first case 1280 - 8 leaves a width of 1272
    // and 770 - 34 a height of 736. In the third the size fits, so the window only moves: left
    // 1280 - 600 - 8 = 672, top 800 - 400 - 34 = 366.
    const MainLogic::Placement p = MainLogic::FittedInto(c.stored, c.area, 8 * px, 34 * px);
    EXPECT_FLOAT_EQ(p.left, c.expected.left) << c.name;
    EXPECT_FLOAT_EQ(p.top, c.expected.top) << c.name;
    EXPECT_FLOAT_EQ(p.width, c.expected.width) << c.name;
    EXPECT_FLOAT_EQ(p.height, c.expected.height) << c.name;
  }
}

TEST(Startup, ChartHeight) {
  // Both toolbars, a 40-pixel client: 600 - 315 - 720 < 0, so window height - 200 - 720.
  EXPECT_FLOAT_EQ(MainLogic::StartupChartHeight(40, 15, true, true, 3000), 3000 - 200 - 720);
  // The client height is in pixels, the result in twips: 500 * 15 = 7500, less a fixed 315 and 360
  // for the one toolbar shown.
  EXPECT_FLOAT_EQ(MainLogic::StartupChartHeight(500, 15, true, false, 0), 7500 - 315 - 360);
  // 150 twips cannot hold the toolbars either, but resizing has no window height to fall back on
  // and stops at 0.
  EXPECT_FLOAT_EQ(MainLogic::ResizedChartHeight(10, 15, true, true), 0);
}

TEST(DateLabel, RoundsWithCarries) {
  // 59.6 seconds round to 60, which carries through minute, hour, day and month into the new year.
  ChartDate d{31, 12, 2006, 23, 59, 0, 59.6};
  EXPECT_EQ(MainLogic::DateLabelText(d), "01/01/2007 00:00:00");
  ChartDate e{5, 11, 2006, 21, 7, 0, 3.2};
  EXPECT_EQ(MainLogic::DateLabelText(e), "05/11/2006 21:07:03");
}

TEST(DateLabel, Colours) {
  // With the first two arguments at 1 and 0, the last one chooses between 4 and 32; a second
  // argument of -1 gives 0 instead.
  EXPECT_EQ(MainLogic::NamedColourOfDateLabel(1, 0, 1), 4);
  EXPECT_EQ(MainLogic::NamedColourOfDateLabel(1, 0, 0), 32);
  EXPECT_EQ(MainLogic::NamedColourOfDateLabel(1, -1, 1), 0);
  EXPECT_EQ(MainLogic::NamedColourOfDateLabel(0, 0, 0), 15);
  EXPECT_EQ(MainLogic::NamedColourOfDateLabel(0, 0, 1), 0);
}

TEST(SettingsKey, EndsInTwoPointZero) {
  // The version is appended without a separator, so the path passed in must already end in a
  // backslash.
  EXPECT_EQ(MainLogic::SettingsKey("Software\\Kivra\\"), "Software\\Kivra\\2.0");
}

}  // namespace
