// The options dialog stores what the user typed, with each box's checks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/Limits.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/fmObjfilter.h"
#include "options/tests/OptionsTestSupport.h"
#include "settings/Constellations.h"
#include "settings/StringTable.h"
#include "testsupport/ModalDialogs.h"

namespace {

using optionstest::OptionsFixture;

// One box typed, OK pressed: the stored value and the messages shown.
struct BoxCase {
  // Serves as the trace label, so a failure names its row.
  const char* name;
  const char* box;
  const char* text;
  // A function rather than a value, because the setting is read twice: before the edit if it is to
  // be kept, and again after OK.
  std::function<double()> stored;
  // What OK should leave in the setting; NaN asks for the value from before the edit.
  double expected;
  // Message numbers in the order shown. An empty list means that OK has to stay silent, even where
  // it refuses the text.
  std::vector<int> messages;
};

void RunBoxCases(const std::vector<BoxCase>& cases) {
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case gives every box its own opening and OK, so messages do not pile
    // up from one case to the next.
    OptionsFixture f;
    Param::Int(Param::Solsys_traj_date_steps) = 5;  // neither the default nor a value typed
    fmOptions& d = f.Open();
    auto* box = f.Find<QLineEdit>(c.box);
    ASSERT_NE(box, nullptr);
    // NaN: the stored value is kept.
    const double want = std::isnan(c.expected) ? c.stored() : c.expected;
    // A "kept" case proves something just when the typed text differs from what the box already
    // shows.
    ASSERT_TRUE(!std::isnan(c.expected) || box->text() != QString::fromUtf8(c.text));
    box->setText(QString::fromUtf8(c.text));
    d.OkClick();
    // Both sides are narrowed to float because some settings are stored in single precision, where
    // 0.999 is not the same number as the double.
    EXPECT_FLOAT_EQ(static_cast<float>(c.stored()), static_cast<float>(want));
    QStringList expected;
    for (int m : c.messages) expected << Messages::Text(m);
    EXPECT_EQ(f.Texts(), expected);
  }
}

TEST(OptionsStore, NumberBoxes) {
  using namespace Param;
  // These build readers for the three number tables. Each one captures its setting by value, so it
  // can still be called after this statement.
  const auto sng = [](SingleSetting s) { return [s] { return double(Sng(s)); }; };
  const auto num = [](IntegerSetting s) { return [s] { return double(Int(s)); }; };
  const auto dbl = [](DoubleSetting s) { return [s] { return Dbl(s); }; };
  // Clears an automatic star limit that another test may have left; with one set, the star limit
  // box is ignored and its rows would fail.
  Global::ChartLimitingMagnitudes() = {};
  const double kept = NAN;
  // The boxes react to bad input in different ways. Star limits outside -2 to 20 become 1000, and
  // zoom and translation fall back to 0.5 and 0.3. Trajectory steps and time zones keep the old
  // value, each with a message. An altitude of 32000 is kept out without one, and empty longitude
  // seconds count as 0.
  RunBoxCases({
      {"star limit 20", "txtOptionsStarMagFilter", "20", sng(Star_mag_filter), 20, {}},
      {"star limit -2", "txtOptionsStarMagFilter", "-2", sng(Star_mag_filter), -2, {}},
      {"star limit 20.5", "txtOptionsStarMagFilter", "20.5", sng(Star_mag_filter), 1000, {44}},
      {"star limit letters", "txtOptionsStarMagFilter", "abc", sng(Star_mag_filter), 1000, {53}},
      {"trajectory steps 101", "txtSolsysTrajSteps", "101", num(Solsys_traj_date_steps), kept, {5027}},
      {"trajectory steps empty", "txtSolsysTrajSteps", "", num(Solsys_traj_date_steps), kept, {5025}},
      {"trajectory steps 3.5", "txtSolsysTrajSteps", "3.5", num(Solsys_traj_date_steps), kept, {5026}},
      {"trajectory steps 0", "txtSolsysTrajSteps", "0", num(Solsys_traj_date_steps), 0, {}},
      {"zoom 1", "txtOptionsZoomFactor", "1", sng(Zoom_factor), 0.5, {52}},
      {"zoom 0.999", "txtOptionsZoomFactor", "0.999", sng(Zoom_factor), 0.999, {}},
      {"translation 3", "txtOptionsTransFactor", "3", sng(Translation_factor), 3, {}},
      {"translation 3.01", "txtOptionsTransFactor", "3.01", sng(Translation_factor), 0.3, {878}},
      {"translation 0", "txtOptionsTransFactor", "0", sng(Translation_factor), 0.3, {877}},
      {"time zone 12", "txtDeltaGMT", "12", dbl(Delta_gmt), 12, {}},
      {"time zone -12", "txtDeltaGMT", "-12", dbl(Delta_gmt), -12, {}},
      {"time zone 12.5", "txtDeltaGMT", "12.5", dbl(Delta_gmt), kept, {5190}},
      {"time zone -13", "txtDeltaGMT", "-13", dbl(Delta_gmt), kept, {5190}},
      {"time zone text", "txtDeltaGMT", "abc", dbl(Delta_gmt), kept, {5190}},
      {"altitude 31999", "txtAltitude", "31999", num(Altitude), 31999, {}},
      {"altitude 32000 kept", "txtAltitude", "32000", num(Altitude), kept, {}},
      {"altitude with a unit", "txtAltitude", "1200 m", num(Altitude), 1200, {}},
      {"longitude seconds", "txtLonS", "12.75", dbl(Longitude_s), 12.75, {}},
      {"empty longitude seconds", "txtLonS", "", dbl(Longitude_s), 0, {}},
  });
}

TEST(OptionsStore, DeepSkyLimitWhenManual) {
  Global::ChartLimitingMagnitudes() = {};
  // Straddles the upper limit: 30 is stored, 30.1 turns into 1000 with message 75. A 0 in the last
  // place means that no message is expected.
  for (const auto& [text, value, message] : {std::tuple{"30", 30.0f, 0}, std::tuple{"30.1", 1000.0f, 75}}) {
    OptionsFixture f;
    // With the automatic filter on, the box would be disabled, so the manual mode has to be set
    // before opening.
    Param::Int(Param::Auto_DS_filter) = 0;
    fmOptions& d = f.Open();
    f.Find<QLineEdit>("txtOptionsDeepSkyMagFilter")->setText(QLatin1String(text));
    d.OkClick();
    EXPECT_FLOAT_EQ(Param::Sng(Param::Deepsky_mag_filter), value) << text;
    EXPECT_EQ(f.Texts(), message ? QStringList{Messages::Text(message)} : QStringList{}) << text;
  }
}

// With the automatic limit on, OK neither reads the box nor copies the table's 11 into the
// setting.
TEST(OptionsStore, AutomaticStarTableLeavesTheLimit) {
  OptionsFixture f;
  Global::ChartLimitingMagnitudes().StarLimitAutomatic = -1;
  Global::ChartLimitingMagnitudes().StarLimit = 11;
  Param::Sng(Param::Star_mag_filter) = 8;
  fmOptions& d = f.Open();
  auto* box = f.Find<QLineEdit>("txtOptionsStarMagFilter");
  EXPECT_FALSE(box->isEnabled());
  // Setting text works on a disabled box too. Since 30 is above the accepted 20, reading it would
  // show up as a stored 1000 and a message.
  box->setText("30");
  d.OkClick();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 8);
  // The limits are global, so the automatic mode would otherwise reach later tests.
  Global::ChartLimitingMagnitudes() = {};
}

TEST(OptionsStore, StarCatalogues) {
  {
    // Chosen anew and unreachable: its message, and SAO.
    OptionsFixture f;
    Param::Int(Param::Star_database) = 1;
    // A name inside the fixture's own folder that nothing here creates, so the catalogue cannot be
    // found there.
    Param::Txt(Param::GuideStar_path) = f.dir.filePath("missing");
    fmOptions& d = f.Open();
    // The setting starts as SAO, so this is a new choice, and it is the choice that gets checked
    // and turned down.
    f.Find<QRadioButton>("opOptionsStarsDatabasesGSC")->setChecked(true);
    d.OkClick();
    EXPECT_EQ(Param::Int(Param::Star_database), 1);
    EXPECT_EQ(f.Texts(), QStringList{Messages::Text(164)});
  }
  {
    // A code of no catalogue shows UCAC2 and stores it as 15.
    OptionsFixture f;
    Param::Int(Param::Star_database) = 7;
    // An existing folder, unlike the one in the block above, so that UCAC2 can stay selected
    // through OK.
    Param::Txt(Param::Ucac2_path) = f.dir.path();
    fmOptions& d = f.Open();
    EXPECT_TRUE(f.Find<QRadioButton>("opOptionsStarsDatabasesUcac2")->isChecked());
    d.OkClick();
    EXPECT_EQ(Param::Int(Param::Star_database), 15);
  }
}

TEST(OptionsStore, FieldSettings) {
  {
    OptionsFixture f;
    Param::Int(Param::FullFieldVisible) = 1;
    Param::Int(Param::Field_square) = 0;
    fmOptions& d = f.Open();
    // The user touches one box, but the stored value of another changes: the square box follows
    // and is saved with it.
    f.Find<QCheckBox>("chkOptionsFFV")->setChecked(false);
    d.OkClick();
    EXPECT_EQ(Param::Int(Param::Field_square), 1);
  }
  {
    OptionsFixture f;
    Param::Int(Param::FullFieldVisible) = 1;
    Param::Int(Param::Field_square) = 0;
    // Unequal sides show which one wins: a 7 by 3 field becomes 7 by 7, so the height takes the
    // width's value. The window is told to go square, and the view is updated ahead of the
    // recompute.
    Param::Int(Param::Field_x_d) = 7;
    Param::Int(Param::Field_y_d) = 3;
    fmOptions& d = f.Open();
    f.Find<QCheckBox>("chkOptionsSquareField")->setChecked(true);
    d.OkClick();
    EXPECT_EQ(Param::Int(Param::Field_y_d), 7);
    EXPECT_TRUE(f.host.calls.contains("square 1"));
    EXPECT_EQ(f.chart, (QStringList{"view", "scale", "objects", "legend", "redraw"}));
  }
  {
    OptionsFixture f;
    fmOptions& d = f.Open();
    f.Find<QComboBox>("cmbOptionsGlobalFieldValue")->setCurrentIndex(4);
    f.Find<QComboBox>("cmbRefresh")->setCurrentIndex(4);
    d.OkClick();
    EXPECT_EQ(Param::Int(Param::Global_field_index), 4);
    // The list entry stands for 60 degrees but the setting holds radians, about 1.0472. The list
    // position is stored next to it, so the two have to change together.
    EXPECT_FLOAT_EQ(Param::Sng(Param::Global_field_value), static_cast<float>(60 * 3.14159265359 / 180));
    EXPECT_EQ(Param::Int(Param::Refresh_value), 900);
  }
}

// One index lies above the range and one below. Clamping would give the last and the first entry;
// instead each list shows its own default, 2 and 4.
TEST(OptionsStore, ListsOutsideTheirRangeShowTheDefaultEntry) {
  OptionsFixture f;
  Param::Int(Param::Refresh_index) = 9;
  Param::Int(Param::Max_labels_index) = -3;
  f.Open();
  EXPECT_EQ(f.Find<QComboBox>("cmbRefresh")->currentIndex(), 2);
  EXPECT_EQ(f.Find<QComboBox>("cmbMaxObjectLabels")->currentIndex(), 4);
}

// The tick holds just on or off, so a stored 5 shows as ticked and comes back as 1 even though
// nobody touched the box.
TEST(OptionsStore, BoxValueOtherThanZeroOrOneIsStoredAsOne) {
  OptionsFixture f;
  Param::Int(Param::Field_border) = 5;
  fmOptions& d = f.Open();
  EXPECT_TRUE(f.Find<QCheckBox>("chkOptionsDisplayBorder")->isChecked());
  d.OkClick();
  EXPECT_EQ(Param::Int(Param::Field_border), 1);
}

// One separator is removed, not all: "/data//" keeps its inner one. A lone "/" stays, as stripping
// the root would leave an empty path.
TEST(OptionsStore, PathsLoseOneTrailingSeparator) {
  OptionsFixture f;
  fmOptions& d = f.Open();
  f.Find<QLineEdit>("txtOptionsTavloImagesPath")->setText("/data//");
  f.Find<QLineEdit>("txtOptionsUserImagesPath")->setText("/");
  d.OkClick();
  EXPECT_EQ(Param::Txt(Param::Tavlo_images_path), "/data/");
  EXPECT_EQ(Param::Txt(Param::User_images_path), "/");
}

TEST(OptionsStore, BoundaryConstellationFollowsTheNameType) {
  OptionsFixture f;
  // The names have to be loaded before the list is built from them, and the name type set first
  // decides which form the list shows.
  Global::LoadConstellationNames();
  Param::Int(Param::Constellation_name_type) = 0;
  Global::BuildConstellationList();
  Param::Int(Param::Constellation_boundaries_name_index) = -1;
  fmOptions& d = f.Open();
  auto* list = f.Find<QComboBox>("cmbOptionsFieldDisplayBoundary");
  const QString latin = Global::ConstellationNames().latin[5];
  // Looked up by text because a position in the list need not be the constellation's number; the 5
  // checked below is the index into the name tables.
  list->setCurrentIndex(list->findText(latin));
  // The name type changes after the choice, in the same session. The stored number must still mean
  // the same constellation, which the reopened list then shows by its abbreviation.
  f.Find<QComboBox>("cmbConstellNameType")->setCurrentIndex(1);
  d.OkClick();
  EXPECT_EQ(Param::Int(Param::Constellation_boundaries_name_index), 5);
  EXPECT_EQ(Param::Int(Param::Constellation_name_type), 1);
  f.Open();
  EXPECT_EQ(list->currentText(), Global::ConstellationNames().abbreviation[5]);
  EXPECT_EQ(list->count(), Global::kConstellationCount + 1);
}

TEST(OptionsStore, WorkingColoursAtOkOnlyAndWheelWithoutRestart) {
  {
    OptionsFixture f;
    Param::Int(Param::Date_PC_time) = 0;  // a clock that moves on would recompute the chart
    SiteDate::UpdateChartDate();
    Tables::ChartColors().fill(0x102030);
    fmOptions& d = f.Open();
    // Puts the colour straight into the working copy, which reaches the chart's own table at OK
    // and is dropped by Cancel.
    Options::State().workingColors[3] = 0x0000ff;
    d.CancelClick();
    EXPECT_EQ(Tables::ChartColors()[3], 0x102030);
    f.Open();
    Options::State().workingColors[3] = 0x0000ff;
    // Discards the calls recorded so far, so the comparison below covers this OK alone.
    f.chart.clear();
    d.OkClick();
    EXPECT_EQ(Tables::ChartColors()[3], 0x0000ff);
    EXPECT_EQ(f.chart, (QStringList{"scale", "legend", "redraw"})) << f.chart.join(' ').toStdString();
  }
  {
    OptionsFixture f;
    Param::Int(Param::Mouse_wheel) = 0;
    fmOptions& d = f.Open();
    // Three sessions follow: switched on, confirmed unchanged, switched off. The host hears of the
    // first and the third, so an OK that leaves the setting as it was does not call it.
    f.Find<QCheckBox>("chkMouseWheel")->setChecked(true);
    d.OkClick();
    f.Open();
    d.OkClick();
    f.Open();
    f.Find<QCheckBox>("chkMouseWheel")->setChecked(false);
    d.OkClick();
    EXPECT_EQ(f.host.calls.filter("wheel"), (QStringList{"wheel 1", "wheel 0"}));
  }
}

// The flag from the filter dialog outlives a closed options dialog. Cancel has to clear it, or the
// next OK would take over kinds that were given up.
TEST(OptionsStore, CancelDropsConfirmedObjectKinds) {
  OptionsFixture f;
  Global::DeepSkyKindFilter().fill(1);
  fmOptions& d = f.Open();
  Global::DeepSkyFilterConfirmed() = -1;  // the filter dialog's OK
  d.CancelClick();
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), 0);
  f.Open();
  d.OkClick();
  EXPECT_EQ(Global::DeepSkyKindFilter()[0], 1);
}

TEST(OptionsStore, SubDialogKeepsTheEditsAndItsFlagRecomputes) {
  OptionsFixture f;
  Param::Int(Param::Date_PC_time) = 0;
  SiteDate::UpdateChartDate();
  fmOptions& d = f.Open(10);
  // An edit not yet stored, there to show that coming back from a sub-dialog does not refill the
  // boxes from the settings.
  f.Find<QLineEdit>("txtProxyPort")->setText("8080");
  // The fonts dialog opens; turned down, it comes back and activates the dialog again.
  EXPECT_EQ(testsupport::ModalDialogsOf([&f] { f.Find<QPushButton>("cmdOptionsMiscFonts")->click(); }),
            QStringList{QStringLiteral("fmMapFonts")});
  Options::State().recomputeNeeded = -1;                  // as the sub-dialog's OK sets it
  EXPECT_EQ(f.Find<QLineEdit>("txtProxyPort")->text(), "8080");
  d.OkClick();
  EXPECT_EQ(Param::Txt(Param::Proxy_port), "8080");
  // The proxy port has no effect on the chart, so the recompute comes from the flag alone. The
  // fixed date set above keeps the clock from causing one.
  EXPECT_EQ(f.chart, (QStringList{"scale", "objects", "legend", "redraw"}));
}

TEST(OptionsStore, ConfirmedObjectKindsReachTheFilterAtOk) {
  OptionsFixture f;
  Param::Int(Param::Date_PC_time) = 0;
  SiteDate::UpdateChartDate();
  Global::DeepSkyKindFilter().fill(1);
  Global::DeepSkyKindFilterActive() = 0;
  fmOptions& d = f.Open(1);
  QList<QCheckBox*> boxes = d.ObjectFilter()->findChildren<QCheckBox*>(QRegularExpression("^chkDSObjectFilter"));
  // The first box is used below, which needs a list that is not empty.
  ASSERT_FALSE(boxes.isEmpty());
  // Ticking all the boxes and then clearing one gives a known difference from the filter, which
  // has every kind on. One kind switched off is enough to make the filter active.
  for (QCheckBox* b : boxes) b->setChecked(true);
  boxes.first()->setChecked(false);
  Global::DeepSkyFilterConfirmed() = -1;  // the filter dialog's OK
  d.OkClick();
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 1);
  // OK uses the flag up, so a later OK without a new confirmation does not apply the kinds again.
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), 0);
  EXPECT_EQ(f.chart, (QStringList{"scale", "legend", "redraw"}));
  // Kinds and the active mark are global; both go back to everything shown for the tests that
  // follow.
  Global::DeepSkyKindFilter().fill(1);
  Global::DeepSkyKindFilterActive() = 0;
}

TEST(OptionsStore, HorizonDirectionDoubleClickConfirms) {
  OptionsFixture f;
  // The direction buttons can be used with the horizon map, which is 0; the assertion below guards
  // that, as a disabled button would ignore the mouse.
  Param::Int(Param::Map_field) = 0;
  fmOptions& d = f.Open(3);
  auto* south = f.Find<QRadioButton>("optMapHorizon(0)");
  ASSERT_TRUE(south->isEnabled());
  // The double click both selects the direction and acts as OK, and the chart turns by the
  // "horizon" call alone, without a separate recompute.
  QTest::mouseDClick(south, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(View::HorizonDirection(), 0);
  EXPECT_EQ(f.chart, QStringList{"horizon"});
}

}  // namespace
