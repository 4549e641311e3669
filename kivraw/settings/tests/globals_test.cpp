/*
 * Exercises state that lives in globals: the constellation names and the list built from them, the
 * toolbar button flags, and the register of loaded tool windows. The constellation tests load the
 * names in their fixture, then choose a name form and rebuild the list before reading it. The
 * toolbar tests go from flags to visibility, first as a pure calculation and then on a real
 * QToolBar. The tool window tests register widgets, run the unloading done at exit, and look at
 * what is still registered. Since the globals outlive a test, each one sets up or clears the
 * entries it depends on.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QWidget>
#include <memory>

#include "settings/Constellations.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"
#include "settings/ToolbarFlags.h"

namespace {

// SetUp loads the names but builds no list, so a test calls Build before it reads the list or the
// positions.
class ConstellationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 5, 10);
    env.programData = "/nonexistent";
    env.firstCdrom = env.programData;
    env.writableData = env.programData;
    // The tables come first, since the defaults are written into them; Build later overrides one
    // of those settings.
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Global::LoadConstellationNames();
  }
  static void Build(int16_t type) {
    // The list is built from the setting, so the setting is written first. The tests below use 0
    // for the Latin names, 1 for abbreviations and 2 for English; 7 is a form the builder does not
    // know.
    Param::Int(Param::Constellation_name_type) = type;
    Global::BuildConstellationList();
  }
};

}  // namespace

TEST_F(ConstellationsTest, NamesComeFromTheStringTable) {
  const auto& n = Global::ConstellationNames();
  EXPECT_EQ(n.latin[0], "Andromeda");
  EXPECT_EQ(n.abbreviation[0], "And");
  EXPECT_EQ(n.genitive[0], "Andromedae");
  EXPECT_EQ(n.english[1], "Air Pump");
  EXPECT_EQ(n.genitive[1], "Antilae");  // the table's own spelling
  EXPECT_EQ(n.abbreviation[19], "Cma");
  EXPECT_EQ(n.english[87], "Fox");
  for (int k = 0; k < Global::kConstellationCount; ++k)
    EXPECT_FALSE(n.latin[static_cast<size_t>(k)].isEmpty()) << k;
}

TEST_F(ConstellationsTest, EnglishListIsSortedAndPositionsFollowTheNames) {
  Build(2);
  const auto& list = Global::ConstellationList();
  EXPECT_TRUE(list[0].isEmpty());
  EXPECT_EQ(list[1], "Air Pump");
  EXPECT_EQ(list[2], "Altar");
  // A position is one more than the index in the list: "Air Pump" is list[1], so constellation 1
  // has position 2. Entry 0 of the list is blank.
  EXPECT_EQ(Global::ConstellationPosition()[1], 2) << "Antlia is entry 1";
  // Starts at 2 so that the blank entry 0 takes no part in the order check.
  for (size_t j = 2; j < list.size(); ++j)
    EXPECT_LE(QString::compare(list[j - 1], list[j], Qt::CaseInsensitive), 0) << list[j].toStdString();
  // Looks each name up through its position, which shows that sorting moved names and positions
  // together.
  for (int k = 0; k < Global::kConstellationCount; ++k)
    EXPECT_EQ(Global::ConstellationListName(k), Global::ConstellationNames().english[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(Global::ConstellationListChanged(), -1);
}

TEST_F(ConstellationsTest, AbbreviationsKeepTheMessageOrder) {
  Build(1);
  for (int k = 0; k < Global::kConstellationCount; ++k) {
    EXPECT_EQ(Global::ConstellationList()[static_cast<size_t>(k + 1)],
              Global::ConstellationNames().abbreviation[static_cast<size_t>(k)]);
    // Unsorted, constellation k sits at list index k + 1, hence position k + 2.
    EXPECT_EQ(Global::ConstellationPosition()[static_cast<size_t>(k)], k + 2);
  }
  Build(0);
  EXPECT_EQ(Global::ConstellationList()[1], "Andromeda");
  EXPECT_EQ(Global::ConstellationListName(19), "Canis Major");
}

// An unknown name form keeps the list and the positions together, so each
// constellation still finds its own name.
TEST_F(ConstellationsTest, UnknownNameFormKeepsListAndPositions) {
  Build(2);
  // These are copies, not references: a reference would follow the rebuild and the comparison
  // would prove nothing.
  const auto list = Global::ConstellationList();
  const auto positions = Global::ConstellationPosition();
  // Moved off -1 so that the last check can only pass if Build(7) sets it again, even though the
  // list stays the same.
  Global::ConstellationListChanged() = 0;
  Build(7);
  EXPECT_EQ(Global::ConstellationList(), list);
  EXPECT_EQ(Global::ConstellationPosition(), positions);
  EXPECT_EQ(Global::ConstellationListName(1), "Air Pump");
  EXPECT_EQ(Global::ConstellationListChanged(), -1);
}

// Flags are counted by button, separators skipped. In the second case flags 0, 0 hide both buttons
// of the first group and its separator, while flag 1 shows the third button and the separator
// after it.
TEST(ToolbarFlags, SeparatorsFollowTheGroupBeforeThem) {
  struct Case {
    const char* name;
    std::vector<bool> separators;
    std::vector<int16_t> flags;
    std::vector<bool> visible;
  };
  // b = button, | = separator.
  const Case cases[] = {
      {"b b | b |: all shown", {false, false, true, false, true}, {1, 1, 1}, {true, true, true, true, true}},
      {"hidden group loses its separator", {false, false, true, false, true}, {0, 0, 1}, {false, false, false, true, true}},
      {"group after the last separator affects nothing", {false, true, false}, {1, 0}, {true, true, false}},
      {"flag 2 shows its button but keeps no separator", {false, true, false}, {2, 1}, {true, false, true}},
      {"leading separator has no group", {true, false}, {1}, {false, true}},
  };
  for (const auto& c : cases) {
    std::array<int16_t, Global::kToolbarFlagCount> flags{};
    std::copy(c.flags.begin(), c.flags.end(), flags.begin());
    EXPECT_EQ(Global::ToolbarVisibility(c.separators, flags), c.visible) << c.name;
  }
}

TEST(ToolbarFlags, DefaultsAndTheirApplicationToAToolbar) {
  const Global::ToolbarEntries entries = {"open", "save", "", "zoomIn", "find", "", "DSS", "Tavlo", "", "telescope"};
  // A marker value, so that a write past the seven buttons would show.
  Global::ToolbarButtonFlags().fill(9);
  Global::SetDefaultToolbarButtons(entries);
  // Buttons 2 and 6, zoomIn and telescope, are the ones on by default.
  const std::array<int16_t, 7> expected = {0, 0, 1, 0, 0, 0, 1};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Global::ToolbarButtonFlags()[i], expected[i]) << i;
  EXPECT_EQ(Global::ToolbarButtonFlags()[7], 9) << "flags past the last button are left alone";

  QToolBar bar;
  std::vector<QAction*> actions;
  for (auto key : entries)
    actions.push_back(key.empty() ? bar.addSeparator() : bar.addAction(QString::fromLatin1(key.data(), key.size())));
  Global::ApplyToolbarButtonFlags(&bar);
  const std::vector<bool> visible = {false, false, false, true, false, true, false, false, false, true};
  // An action's own visibility does not depend on the toolbar being shown, so the bar is never
  // opened.
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i]->isVisible(), visible[i]) << i;
}

TEST(ToolWindows, ExitUnloadsVisibleWindowsAndAlwaysTheOthers) {
  QWidget find, field, ephemeris;
  int ephemerisUnloads = 0;
  field.show();
  Global::ToolWindowLoaded(Global::ToolWindow::Find, &find);  // loaded, hidden
  Global::ToolWindowLoaded(Global::ToolWindow::Field, &field);
  // The function captures a local by reference, so it has to be run and dropped before the test
  // returns.
  Global::ToolWindowLoaded(Global::ToolWindow::Ephemeris, &ephemeris, [&] { ++ephemerisUnloads; });
  Global::UnloadToolWindows();
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Find)) << "a hidden find dialog stays loaded";
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Field));
  EXPECT_FALSE(field.isVisible());
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Ephemeris));
  EXPECT_EQ(ephemerisUnloads, 1) << "hidden, but unloaded all the same";
  // Takes out the one window left registered, so that the next test starts from an empty register.
  Global::ToolWindowUnloaded(Global::ToolWindow::Find);
  EXPECT_EQ(Global::ToolWindowLoadedFlags(), (std::array<int16_t, Global::kToolWindowCount>{}));
}

// A window whose unloading records itself unloaded (as the information
// window does) clears its own entry, the running unload function included:
// the function must outlive that. It once read its captures after they were
// freed, at every exit with the information window open.
std::weak_ptr<int>& UnloadCapture() {
  // A weak pointer observes the capture without keeping it alive, and being static it can be read
  // even if the lambda's captures are gone.
  static std::weak_ptr<int> capture;
  return capture;
}
bool& CaptureAliveAfterUnloaded() {
  // Starts false, so the test also fails if the unload function never runs.
  static bool alive = false;
  return alive;
}

TEST(ToolWindows, AnUnloadThatRecordsItselfUnloadedRunsToItsEnd) {
  QWidget info;
  info.show();
  auto capture = std::make_shared<int>(7);
  UnloadCapture() = capture;
  Global::ToolWindowLoaded(Global::ToolWindow::Info, &info, [capture] {
    Global::ToolWindowUnloaded(Global::ToolWindow::Info);
    CaptureAliveAfterUnloaded() = !UnloadCapture().expired();
  });
  // Leaves the registered function as the only owner; with this reference kept, the capture could
  // never expire and both checks on its lifetime would mean nothing.
  capture.reset();
  Global::UnloadToolWindows();
  EXPECT_TRUE(CaptureAliveAfterUnloaded()) << "the unload function was destroyed while it ran";
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Info));
  EXPECT_TRUE(UnloadCapture().expired()) << "released once it has run";
}
