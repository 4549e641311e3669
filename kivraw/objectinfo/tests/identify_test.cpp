/*
 * Checks how a picture point or an exact position is turned into an identified chart object, and
 * how the text buffer joins its entries. Each identify test fills the global chart and
 * solar-system lists, calls a look-up and then reads both its result, -1 for found and 0 for
 * nothing, and the global IdentifiedObject. The text buffer test drives Qt widgets that it owns
 * itself.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <cmath>
#include <cstring>

#include "chart/ChartLists.h"
#include "chart/DeepSkyFilter.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "objectinfo/Identify.h"
#include "objectinfo/TextBuffer.h"
#include "settings/SettingTables.h"

namespace {

// A chart whose plane unit is 1000 twips around (5000, 5000), with objects
// placed by the tests.
class IdentifyTest : public ::testing::Test {
 protected:
  // The lists, settings and last result are globals that outlive a test, so they are all reset
  // here; a leftover satellite or filter would change what the next test picks.
  void SetUp() override {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    Global::ChartScale() = {};
    Global::ChartScale().Scale = 1000;
    Global::ChartScale().CentreX = 5000;
    Global::ChartScale().CentreY = 5000;
    // Ten blank slots with a count of 0: Add writes by index and does not grow the list, so a test
    // can add at most ten objects.
    Global::ChartObjectList().items.assign(10, DrawnObject{});
    Global::ChartObjectList().count = 0;
    Global::DeepSkyKindFilter().fill(1);
    Global::DeepSkyKindFilterActive() = 0;
    Info::Candidates::Clear();
    Solsys::SolarSystemBodies() = {};
    Solsys::SatellitePoints().clear();
    Solsys::PlanetTrajectoryPoints().clear();
    Info::IdentifiedObject() = {};
  }
  void Add(float x, float y, int16_t kind, const char* name) {
    DrawnObject o{};
    o.x = x;
    o.y = y;
    o.kind = kind;
    o.source = kind == 0 ? 1 : 6;
    std::strncpy(o.name, name, sizeof o.name);
    Global::ChartObjectList().items[static_cast<size_t>(Global::ChartObjectList().count++)] = o;
  }
  // The picture point of a chart-plane point.
  static float Px(float u) { return 5000 + u * 1000; }
  // Picture y grows downwards, so v is subtracted: v = 0.5 gives 4500.
  static float Py(float v) { return 5000 - v * 1000; }
};

TEST_F(IdentifyTest, RadiusIsStrict) {
  Add(0.0f, 0.0f, 0, "SAO 1");
  // The limit is 0.03 plane units, 30 twips at this scale; a star exactly there is missed.
  EXPECT_EQ(Info::IdentifyObjectAt(Px(0.03f), Py(0)), 0);
  EXPECT_EQ(Info::IdentifiedObject().flag, -1);
  EXPECT_EQ(Info::IdentifyObjectAt(Px(0.0299f), Py(0)), -1);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "SAO 1");
  EXPECT_EQ(Info::IdentifiedObject().flag, 0);
}

TEST_F(IdentifyTest, PreferredClassAndFilter) {
  Add(0.02f, 0, 8, "NGC 1");  // galaxy, farther
  Add(0.001f, 0, 0, "SAO 2"); // star, nearer
  Param::Int(Param::Display_identify_DSO_first) = 1;
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0), Py(0)), -1);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "NGC 1");
  Param::Int(Param::Display_identify_DSO_first) = 0;
  // With the setting at 0 the star's class goes first: from 0.019 the galaxy is 0.001 away and the
  // star 0.018, yet the star is picked.
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0.019f), Py(0)), -1);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "SAO 2");
  // Galaxies filtered out: never identified, the star next to it is.
  Param::Int(Param::Display_identify_DSO_first) = 1;
  // Slot 0 of the filter governs kind 8.
  Global::DeepSkyKindFilter()[0] = 0;
  Global::DeepSkyKindFilterActive() = 1;
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0.02f), Py(0)), -1);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "SAO 2");
}

TEST_F(IdentifyTest, SolarSystemListsAndTies) {
  Add(0.01f, 0, 0, "SAO 3");
  Solsys::SatellitePoints().push_back({1.0f, 0.2f, -0.01f, 0.0f, QStringLiteral("Io")});
  Param::Int(Param::Solsys_display) = 1;
  // Satellite and star at the same distance: the satellite, the later list, wins.
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0), Py(0)), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.source, 13);
  EXPECT_EQ(Info::IdentifiedObject().object.kind, 7);
  // Solar system off: no satellite.
  Param::Int(Param::Solsys_display) = 0;
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0), Py(0)), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.source, 1);
  // A planet path point is named by its Julian day.
  Param::Int(Param::Solsys_paths) = 1;
  // Solsys_display is still 0, so path points depend on Solsys_paths alone.
  Solsys::PlanetTrajectoryPoints().push_back({4, 2460000.25, 1, 0.1f, 0.005f, 0.0f});
  ASSERT_EQ(Info::IdentifyObjectAt(Px(0.005f), Py(0)), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.source, 10);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "2460000.25");
}

TEST_F(IdentifyTest, ExactSelectionNeedsTheSameSingles) {
  Add(0.5f, 0.5f, 0, "SAO 4");
  Global::ChartObjectList().items[0].ra = 1.25f;
  Global::ChartObjectList().items[0].dec = -0.5f;
  // The next single above 1.25 already fails: the match is plain equality, without a tolerance.
  EXPECT_EQ(Info::SelectObjectAtCoordinates(std::nextafter(1.25f, 2.0f), -0.5f), 0);
  EXPECT_EQ(Info::IdentifiedObject().flag, -1);
  EXPECT_EQ(Info::SelectObjectAtCoordinates(1.25f, -0.5f), -1);
  EXPECT_EQ(Info::ObjectName(Info::IdentifiedObject().object), "SAO 4");
  // A body at exactly the position, with the solar system shown.
  Param::Int(Param::Solsys_display) = 1;
  Solsys::SolarSystemBodies().computed = true;
  // The bodies are held in doubles; 2.0 and 0.25 have exact singles, so equality can hold.
  Solsys::SolarSystemBodies().RA[5] = 2.0;
  Solsys::SolarSystemBodies().Dec[5] = 0.25;
  Solsys::SolarSystemBodies().Magnitude[5] = -2.456;
  EXPECT_EQ(Info::SelectObjectAtCoordinates(2.0f, 0.25f), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.source, 7);
  EXPECT_EQ(Info::IdentifiedObject().object.size1, 5);
  // The magnitude is rounded to two decimals, -2.456 to -2.46.
  EXPECT_FLOAT_EQ(Info::IdentifiedObject().object.magnitude, -2.46f);
}

TEST(TextBufferTest, AppendAndToggle) {
  QPlainTextEdit edit;
  QWidget copy, clear, close, chart;
  // The buffer is given the addresses of local widgets, so the test hands over empty controls
  // before they are destroyed.
  Info::SetTextBufferControls({&edit, &copy, &clear, &close, nullptr, &chart});
  Info::ClearTextBuffer();
  Info::AppendToTextBuffer(QStringLiteral("a"));
  EXPECT_EQ(Info::TextBufferText(), "a");
  Info::AppendToTextBuffer(QStringLiteral("b"));
  // Entries are joined with CR LF in the stored text, while the widget gives back a bare LF.
  EXPECT_EQ(Info::TextBufferText(), "a\r\nb");
  EXPECT_EQ(edit.toPlainText(), "a\nb");
  EXPECT_FALSE(edit.isVisibleTo(nullptr) && edit.isVisible());
  Info::SetTextBufferControls({});
}

}  // namespace
