// The options dialog while the user edits: the rules between controls, the
// predefined sites, the field editors, the tab stops, the tabs and the tool tips.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "chart/Limits.h"
#include "options/Options.h"
#include "options/SSTabOptions.h"
#include "options/tests/OptionsTestSupport.h"
#include "settings/StringTable.h"

namespace {

using optionstest::OptionsFixture;

// The full field box drives the square box, which in turn drives the circle box. With the square
// off, the circle starts disabled even though Field_circle is stored as 1.
TEST(OptionsInterplay, FieldChainAndOppositeBoxes) {
  OptionsFixture f;
  Param::Int(Param::FullFieldVisible) = 1;
  Param::Int(Param::Field_square) = 0;
  Param::Int(Param::Field_circle) = 1;
  f.Open(4);
  auto* full = f.Find<QCheckBox>("chkOptionsFFV");
  auto* square = f.Find<QCheckBox>("chkOptionsSquareField");
  auto* circle = f.Find<QCheckBox>("chkOptionsDisplayCircle");
  EXPECT_FALSE(square->isChecked());
  EXPECT_FALSE(circle->isEnabled());
  // Without the full field the square is forced on and locked, which frees the circle box and
  // brings back its stored tick.
  full->setChecked(false);
  EXPECT_TRUE(square->isChecked());
  EXPECT_FALSE(square->isEnabled());
  EXPECT_TRUE(circle->isChecked());
  EXPECT_TRUE(circle->isEnabled());
  full->setChecked(true);  // back to the stored Field_square
  EXPECT_FALSE(square->isChecked());
  EXPECT_FALSE(circle->isChecked());
  EXPECT_FALSE(circle->isEnabled());

  auto* dsoFirst = f.Find<QCheckBox>("chkOptionsIdentifyDSOfirst");
  auto* starFirst = f.Find<QCheckBox>("chkOptionsIdentifyStarFirst");
  // Clicking a ticked box clears it, so the other one has to take the tick over; after each of the
  // three clicks exactly one of them is set.
  for (QCheckBox* b : {dsoFirst, starFirst, dsoFirst}) {
    b->click();
    EXPECT_NE(dsoFirst->isChecked(), starFirst->isChecked());
  }

  // A limit of 1000 must leave the box empty, not show the number.
  Global::ChartLimitingMagnitudes().DeepSkyLimit = 1000;
  auto* automatic = f.Find<QCheckBox>("chkAutoDSFilter");
  // Qt signals a toggle when the state really changes, so the box is cleared first to make the
  // next line count even if it was already ticked.
  automatic->setChecked(false);
  automatic->setChecked(true);
  EXPECT_TRUE(f.Find<QLineEdit>("txtOptionsDeepSkyMagFilter")->text().isEmpty());
  EXPECT_FALSE(f.Find<QLineEdit>("txtOptionsDeepSkyMagFilter")->isEnabled());
}

TEST(OptionsInterplay, PredefinedSites) {
  OptionsFixture f;
  SiteDate::PredefinedSite paris;
  paris.name = "Paris";
  paris.region = "France";
  paris.latitudeDegrees = 48;
  paris.latitudeMinutes = 50;
  paris.latitudeSeconds = 11;
  paris.northFlag = -1;
  paris.longitudeDegrees = 2;
  paris.longitudeMinutes = 20;
  paris.longitudeSeconds = 14;
  paris.eastFlag = -1;
  paris.altitude = 35;
  paris.timeZone = 1;
  SiteDate::PredefinedSites() = {paris};
  // The list has one entry ahead of the sites, so site 0 sits at index 1. List and site table have
  // to be filled to match.
  Options::Dialog().FillSiteList({Messages::Text(422), "Paris (France)"});
  Param::Int(Param::Predef_loc) = 0;
  f.Open(6);
  auto* list = f.Find<QComboBox>("cmbPredefLoc");
  // Going through entry 0 makes the step to Paris a real index change, as setting the current
  // index again emits no signal. The boxes are thus refilled with the site's values and each edit
  // below starts from them, not from the previous edit's text.
  const auto choose = [&] {
    list->setCurrentIndex(0);
    list->setCurrentIndex(1);
  };
  choose();
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(f.Find<QLineEdit>("txtLatD")->text(), "48");
  EXPECT_EQ(f.Find<QLineEdit>("txtLonM")->text(), "20");
  EXPECT_EQ(f.Find<QLineEdit>("txtDeltaGMT")->text(), "1");
  EXPECT_TRUE(f.Find<QRadioButton>("OptLatSouthNorth(1)")->isChecked());
  // Texts that change nothing, then texts that let go of the site.
  struct Edit {
    const char* box;
    const char* text;
    // The expected list position after the edit: 1 keeps Paris, 0 falls back to the entry ahead of
    // the sites.
    int index;
  };
  // What counts as a readable number depends on the box. "12.5" in the latitude seconds keeps the
  // site although Paris has 11, while "1.5" in the time zone lets it go. "4a" keeps it too, so the
  // leading 4 is not compared with 48.
  const Edit edits[] = {
      {"txtLatD", "-", 1},     {"txtLatD", "4a", 1},     {"txtLatS", "12.5", 1}, {"txtDeltaGMT", "abc", 1},
      {"txtLatD", "49", 0},    {"txtLonM", "21", 0},     {"txtDeltaGMT", "1.5", 0},
      {"txtAltitude", "99999", 0},  // beyond 16 bits: differs from every site
  };
  for (const Edit& e : edits) {
    choose();
    f.Find<QLineEdit>(e.box)->setText(e.text);
    EXPECT_EQ(list->currentIndex(), e.index) << e.box << " " << e.text;
  }
  choose();
  // The hemisphere is part of the match as well: Paris is stored as north, so switching to the
  // other button drops it.
  f.Find<QRadioButton>("OptLatSouthNorth(0)")->setChecked(true);
  EXPECT_EQ(list->currentIndex(), 0);
  // The site table and the dialog's list outlive the fixture, so both go back to having no sites
  // before other tests run.
  SiteDate::PredefinedSites().clear();
  Options::Dialog().FillSiteList({Messages::Text(422)});
}

// Map_field 0 enables the horizon controls. Text set by the program must not select the azimuth
// option, since filling the box would otherwise override the stored direction; the same change
// with the focus in the box must.
TEST(OptionsInterplay, AzimuthBoxSelectsOnlyOnceEntered) {
  OptionsFixture f;
  Param::Int(Param::Map_field) = 0;
  f.Open(3);
  auto* azimuth = f.Find<QLineEdit>("txtMapHorizonAzimut");
  auto* option = f.Find<QRadioButton>("optMapHorizon(4)");
  EXPECT_FALSE(option->isChecked());
  azimuth->setText("120");  // not entered yet
  EXPECT_FALSE(option->isChecked());
  azimuth->setFocus(Qt::MouseFocusReason);
  // Lets the focus change arrive before the text does. The next text also has to differ from
  // "120", because setting equal text emits no change signal.
  QApplication::processEvents();
  azimuth->setText("121");
  EXPECT_TRUE(option->isChecked());
}

// Return moves from one path box to the next, passing over the browse buttons that the Tab key
// stops at.
TEST(OptionsEditors, EnterWalksThePathsToOkAndClickSelectsAll) {
  OptionsFixture f;
  fmOptions& d = f.Open(7);
  const char* order[] = {"txtOptionsCatalogPath", "txtOptionsTavloImagesPath", "txtOptionsUserImagesPath",
                         "txtOptionsGuideStarPath", "txtOptionsTycho2Path",      "txtOptionsUsnoPath",
                         "txtOptionsUsnoPathAlt",   "txtOptionsUcac1Path",       "txtOptionsUcac2Path"};
  f.Find<QLineEdit>(order[0])->setFocus(Qt::TabFocusReason);
  for (size_t i = 1; i < std::size(order); ++i) {
    // The key goes to whatever has the focus, not to a named box, so the chain is really followed.
    // A wrong stop ends the test at once, as later keys would land in the wrong control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), order[i]);
  }
  // Return in the last path box just moves to OK and leaves the dialog open; it takes a second
  // Return, on the button, to confirm.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdOptionsOk");
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());

  // A stored 48 gives the box something to replace: if the click did not select it all, typing 5
  // would leave some of the old digits beside it.
  Param::Int(Param::Latitude_d) = 48;
  f.Open(6);
  auto* lat = f.Find<QLineEdit>("txtLatD");
  QTest::mouseClick(lat, Qt::LeftButton);
  // Pending events run before the key, so a selection made after the click itself is in place by
  // then.
  QApplication::processEvents();
  QTest::keyClick(lat, Qt::Key_5);
  EXPECT_EQ(lat->text(), "5");

  // The editable lists neither complete nor insert what is typed.
  auto* type = f.Find<QComboBox>("cmbConstellNameType");
  // An editable QComboBox has a completer and inserts typed text by default, so both have to be
  // switched off explicitly.
  EXPECT_EQ(type->completer(), nullptr);
  EXPECT_EQ(type->insertPolicy(), QComboBox::NoInsert);
}

// The controls the Tab key visits from OK, in order, until it comes back.
QStringList TabWalk(fmOptions& d) {
  auto* ok = d.findChild<QWidget*>("cmdOptionsOk");
  ok->setFocus(Qt::TabFocusReason);
  QStringList visited;
  // The limit ends the walk if Tab never gets back to OK; the overlong list then fails the
  // comparison. OK itself is not part of the result.
  for (int i = 0; i < 60; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* w = QApplication::focusWidget();
    if (w == ok) break;
    visited << (w ? w->objectName() : QStringLiteral("?"));
  }
  return visited;
}

TEST(OptionsTabOrder, VisitsOkCancelAndTheTabsControls) {
  OptionsFixture f;
  // These three settings decide which radio buttons are selected and which controls are enabled,
  // and so which names the walks may contain. With Star_database at 1, for instance, the SAO
  // button is the one database button visited.
  Param::Int(Param::Date_PC_time) = 1;
  Param::Int(Param::Map_field) = 1;
  Param::Int(Param::Star_database) = 1;
  // The row for tab 5 reads Date_local_time while the table is built, so the setting must not
  // change between here and the walk.
  const std::vector<std::pair<int16_t, QStringList>> tabs = {
      {0,
       {"cmdOptionsCancel", "chkOptionsDisplayStars", "chkStarsLabelNames", "chkOptionsColoredSAOstars",
        "chkOptionsStarDatabaseName", "txtOptionsStarMagFilter", "cmdOptionsStarMagFilterClear",
        "cmdOptionsStarMagAuto", "cmdOptionsStarSynth", "opOptionsStarsDatabasesSAO",
        "cmdOptionsStarAdvancedOptions", "chkOptionsIdentifyStarFirst"}},
      {3,
       {"cmdOptionsCancel", "optMapType(0)", "txtMapFieldRotation", "cmdMapSetRot0", "chkSymmetryH",
        "chkSymmetryV", "cmbMaxObjectLabels", "cmbRefresh"}},
      {5,
       {"cmdOptionsCancel", "optDate(0)", Param::Int(Param::Date_local_time) == 1 ? "optDateLocalTUTime(0)"
                                                                                  : "optDateLocalTUTime(1)",
        "cmbTimeIncrement", "chkDisplayLocalTime"}},
      {7,
       {"cmdOptionsCancel", "txtOptionsCatalogPath", "cmdDirCatalogues", "txtOptionsTavloImagesPath", "cmdDirTavlo",
        "txtOptionsUserImagesPath", "cmdDirUserImages", "txtOptionsGuideStarPath", "cmdDirGuideStar",
        "txtOptionsTycho2Path", "cmdFileTycho2", "txtOptionsUsnoPath", "cmdDirUSNO", "txtOptionsUsnoPathAlt",
        "cmdDirUSNOa", "txtOptionsUcac1Path", "cmdFileUCAC1", "txtOptionsUcac2Path", "cmdFileUCAC2"}},
      {10,
       {"cmdOptionsCancel", "chkOptionsMiscInfoOnTop", "chkOptionsMiscInfoAutoPlace", "cmdOptionsMiscColors",
        "cmdOptionsMiscFonts", "chkOptionsMiscFindOnTop", "chkOptionsMiscToolTips", "chkProxy", "txtProxyAddress",
        "txtProxyPort", "chkMouseWheel"}},
  };
  for (const auto& [tab, expected] : tabs) {
    fmOptions& d = f.Open(tab);
    const QStringList walk = TabWalk(d);
    EXPECT_EQ(walk, expected) << tab << ": " << walk.join(' ').toStdString();
  }
  // Choosing the fixed date adds its controls and takes the focus.
  fmOptions& d = f.Open(5);
  // A real click is needed, as setChecked would select the button without giving it the focus.
  QTest::mouseClick(f.Find<QRadioButton>("optDate(1)"), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "optDate(1)");
  // The fixed date swaps controls: the day, month, year and time boxes join the walk, and the
  // local or UT choice drops out of it.
  const QStringList walk = TabWalk(d);
  EXPECT_EQ(walk, (QStringList{"cmdOptionsCancel", "optDate(1)", "optTime(0)", "optTime(1)",
                                     "txtFixedDateDay", "txtFixedDateMonth", "txtFixedDateYear", "cmdCurrentDate",
                                     "txtFixedDateHours", "txtFixedDateMinutes", "txtFixedDateSeconds",
                                     "cmdCurrentTime", "cmdCurrentTimeZero", "cmbTimeIncrement",
                                     "chkDisplayLocalTime"}))
      << walk.join(' ').toStdString();
  // Tab 8 leaves the focus where it was.
  f.Find<QWidget>("cmdOptionsCancel")->setFocus(Qt::TabFocusReason);
  d.Tabs()->SetTab(8);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdOptionsCancel");
}

// Tab 9 is hidden but keeps its number, so the last tab is still addressed as 10.
TEST(OptionsTabs, StartTabsListsAndTooltips) {
  OptionsFixture f;
  fmOptions& d = f.Open(0);
  SSTabOptions* tabs = d.Tabs();
  int shown = 0;
  for (int i = 0; i < tabs->Count(); ++i) shown += tabs->IsTabVisible(i) ? 1 : 0;
  EXPECT_EQ(shown, 10);
  EXPECT_FALSE(tabs->IsTabVisible(9));
  EXPECT_EQ(tabs->Caption(8), Messages::Text(990));
  // Cancelling drops the edits but not the tab: -1 reopens the dialog on the tab shown last, here
  // 4, while a number from 0 up picks the tab itself.
  d.Tabs()->SetTab(4);
  d.CancelClick();
  EXPECT_EQ(f.Open(-1).Tabs()->Tab(), 4);  // the tab shown last
  EXPECT_EQ(f.Open(1).Tabs()->Tab(), 1);
  f.Open(2);
  EXPECT_EQ(f.Find<QComboBox>("cmbTimeIncrement")->count(), 8);
  EXPECT_EQ(f.Find<QComboBox>("cmbConstellNameType")->count(), 3);

  // The fixed count makes a lost or added entry show up, so it has to be changed together with the
  // table.
  EXPECT_EQ(fmOptions::TooltipTable().size(), 143u);
  for (const auto& [name, message] : fmOptions::TooltipTable()) {
    // The table refers to controls by object name, which the compiler cannot check; a renamed
    // control would be noticed here.
    EXPECT_NE(d.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(Messages::Has(message)) << name;
  }
  // The tick takes effect at OK. The controls still exist once the dialog has closed, so their
  // tool tips can be read without reopening it.
  f.Find<QCheckBox>("chkOptionsMiscToolTips")->setChecked(false);
  d.OkClick();
  for (const auto& [name, message] : fmOptions::TooltipTable()) {
    EXPECT_TRUE(d.findChild<QWidget*>(QLatin1String(name))->toolTip().isEmpty()) << name;
  }
  f.Open();
  f.Find<QCheckBox>("chkOptionsMiscToolTips")->setChecked(true);
  d.OkClick();
  EXPECT_EQ(f.Find<QWidget>("txtOptionsTelescopeIPSocket")->toolTip(), Messages::Text(6321));
  EXPECT_EQ(f.Find<QWidget>("chkOptionsDsoDatabaseName")->toolTip(), Messages::Text(1787));
}

TEST(OptionsKeys, EscCancelsFromAnyBoxAndF1OpensItsHelp) {
  OptionsFixture f;
  int context = 0;
  // The handler is shared by the dialogs and refers to a local variable, so it is cleared below
  // before that variable goes away.
  KivraDialog::SetHelpHandler([&context](int c, QWidget*) { context = c; });
  fmOptions& d = f.Open(6);
  auto* lat = f.Find<QLineEdit>("txtLatD");
  lat->setFocus(Qt::TabFocusReason);
  // F1 is pressed in the edit box, not on the dialog, so this also shows that the key gets through
  // from a child control.
  QTest::keyClick(lat, Qt::Key_F1);
  EXPECT_EQ(context, 4);
  KivraDialog::SetHelpHandler({});
  lat->setText("77");
  QTest::keyClick(lat, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_NE(Param::Int(Param::Latitude_d), 77);
  f.Open(6);
  // Reopening uses the same dialog and the same controls, which keeps the old pointer valid; the
  // box has to be refilled from the setting, or it would still show 77.
  EXPECT_EQ(lat->text(), QString::number(Param::Int(Param::Latitude_d)));
}

// German writes a decimal comma. If a box were filled with one convention and read back with
// another, fractions such as 12.75 or -3.5 would be cut or refused at OK.
TEST(OptionsLocale, OkWithoutChangesKeepsEverySetting) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    // The fixture lives in an inner block so that it is gone before the default locale is put
    // back.
    OptionsFixture f;
    Param::Dbl(Param::Latitude_s) = 12.75;
    Param::Sng(Param::Zoom_factor) = 0.25f;
    Param::Sng(Param::Star_mag_filter) = 9.5f;
    Param::Sng(Param::Map_field_rotation) = -359.999f;
    Param::Dbl(Param::Delta_gmt) = -3.5;
    Global::ChartLimitingMagnitudes() = {};
    // Runs before the values are recorded, so that what it brings up to date is not mistaken for a
    // change made by OK.
    SiteDate::UpdateObservingSite();
    std::vector<QString> values;
    for (Param::Table t : Param::kWalkOrder) {
      // The settings in each table are numbered from 1 to Count inclusive.
      for (int i = 1; i <= Param::Count(t); ++i) values.push_back(Param::ValueText(t, i));
    }
    fmOptions& d = f.Open();
    d.OkClick();
    EXPECT_TRUE(f.Texts().isEmpty()) << f.Texts().join(" | ").toStdString();
    // A single counter runs through all the tables. Both walks must use the same order, or values
    // would be compared with those of another setting.
    size_t k = 0;
    for (Param::Table t : Param::kWalkOrder) {
      for (int i = 1; i <= Param::Count(t); ++i, ++k) {
        EXPECT_EQ(Param::ValueText(t, i), values[k]) << Param::Name(t, i);
      }
    }
  }
  QLocale::setDefault(before);
}

TEST(OptionsScreens, EveryTab) {
  OptionsFixture f;
  fmOptions& d = f.Open(0);
  // Leaves out 9, the hidden tab. The pictures go to the build folder for looking at; the check
  // itself asks just for a plausible width.
  for (int tab : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
    d.Tabs()->SetTab(tab);
    QApplication::processEvents();
    const QImage shot = d.grab().toImage();
    EXPECT_GT(shot.width(), 300);
    shot.save(QStringLiteral(KIVRA_BUILD_DIR "/options_tab%1.png").arg(tab));
  }
}

}  // namespace
