// The menu items, toolbar buttons and legend labels that lead to the shared
// dialogs: each reaches its dialog, and only once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "MainWindowTestSupport.h"
#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "images/Picture.h"
#include "mainwindow/MainInteraction.h"
#include "mainwindow/fmAbout.h"
#include "mainwindow/fmField.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Identify.h"
#include "objectinfo/fmFind.h"
#include "objectinfo/fmInfo.h"
#include "platform/paths/Folders.h"
#include "settings/FileAssociations.h"
#include "settings/SettingLists.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/fmEphemeris.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ModuleCalls.h"

namespace {

using testsupport::ModalDialogsOf;

// The offscreen main window with both toolbars shown.
class WiringTest : public mainwindowtest::MainWindowFixture {
 protected:
  WiringTest() : MainWindowFixture(true) {}
  // ConfigureScene runs last, so a derived test's scene can override the window settings made
  // here.
  void Configure() override {
    Param::Int(Param::Field_displayed_at_launch) = 0;
    Param::Int(Param::Toolbar_display_main) = 1;
    Param::Int(Param::Toolbar_display_secondary) = 1;
    Param::Sng(Param::Mainwin_width) = 1000 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 700 * 15.0f;
    ConfigureScene();
  }
  // A test's own scene on top of the window's settings.
  virtual void ConfigureScene() {}
  void SetUp() override {
    MainWindowFixture::SetUp();
    // An ASSERT failing in the base SetUp only returns from that function. Without this check the
    // next line would go on with a window that may not have been made.
    if (HasFatalFailure()) return;
    // The chart is painted now rather than in the middle of a test, and the calls recorded up to
    // here are then dropped, so that modules_.calls holds only what the test's own presses cause.
    StartWindow().PaintChartIfPending();
    modules_.calls.clear();
  }
  // The field window and the night vision state outlive a single test, so both are put back here.
  // That happens before the base TearDown because the toggle still needs window_.
  void TearDown() override {
    if (fmField::Exists()) fmField::Instance().hide();
    // -1 means on. The toggle flips the state, so without this test it would switch night vision
    // on for the tests that follow.
    if (MainWindow::NightVisionOn() == -1) NightVision::ToggleNightVision(window_.get());
    MainWindowFixture::TearDown();
  }

  // Runs `press` and closes every modal dialog it opens; answers their
  // class names in the order they came.
  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
  // findChild answers nullptr when no button has this object name, so the caller asserts on it
  // before clicking.
  QToolButton* Button(const char* name) { return window_->findChild<QToolButton*>(QString::fromLatin1(name)); }

  testsupport::ModuleCalls modules_;
};

// Comparing with a list of exactly one name checks three things together: that a dialog opened,
// that it was the right one, and that no second one followed.
TEST_F(WiringTest, MenuItemsOpenTheirModalDialogOnce) {
  struct Case {
    const char* item;
    const char* dialog;
  };
  const Case cases[] = {
      {"FieldBordersMenuItem", "fmFieldMarkers"},
      {"MainToolbarMenuItem", "fmToolbar"},
      {"AboutMenuItem", "fmAbout"},
  };
  for (const Case& c : cases) {
    // The trace puts the item's name into a failure message, as the expectations below are the
    // same for each case.
    SCOPED_TRACE(c.item);
    QAction* a = Action(c.item);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ModalDialogsOf([a] { a->trigger(); }), QStringList{QString::fromLatin1(c.dialog)});
  }
}

TEST_F(WiringTest, FieldMarkersButtonOpensTheMarkersDialog) {
  QToolButton* b = Button("fieldMarkers");
  ASSERT_NE(b, nullptr);
  // click() does nothing on a disabled button, so this also fails when the button is shown but not
  // enabled.
  EXPECT_EQ(ModalDialogsOf([b] { b->click(); }), QStringList{QStringLiteral("fmFieldMarkers")});
}

// The field window is not modal, so each way in must give an empty list of modal dialogs, and its
// success is read from the window's visibility instead.
TEST_F(WiringTest, FieldItemButtonAndLabelShowTheFieldWindow) {
  const std::pair<const char*, std::function<void()>> presses[] = {
      {"FieldMenuItem", [this] { Action("FieldMenuItem")->trigger(); }},
      // The button is not among the default ones, so hidden (and disabled):
      // its click handler directly.
      {"fieldDef button", [this] { window_->Interaction()->MainToolbarClick(QStringLiteral("fieldDef")); }},
      {"Field: label",
       [this] {
         auto* label = window_->findChild<QWidget*>(QStringLiteral("lblLgdFD"));
         ASSERT_NE(label, nullptr);
         QTest::mouseClick(label, Qt::LeftButton);
       }},
  };
  for (const auto& [name, press] : presses) {
    SCOPED_TRACE(name);
    // The window is hidden before each press. Otherwise the visibility left by the previous press
    // would satisfy the check for this one.
    if (fmField::Exists()) fmField::Instance().hide();
    EXPECT_TRUE(ModalDialogsOf(press).isEmpty());
    ASSERT_TRUE(fmField::Exists());
    EXPECT_TRUE(fmField::Instance().isVisible());
  }
}

// The text colour of one legend box stands for the whole scheme: it must differ while night vision
// is on and return to exactly the colour read before the first press.
TEST_F(WiringTest, NightVisionItemSwitchesBothWays) {
  ASSERT_EQ(MainWindow::NightVisionOn(), 0);
  auto* ra = window_->findChild<QWidget*>(QStringLiteral("txtLgdRAh"));
  ASSERT_NE(ra, nullptr);
  const QColor startUp = ra->palette().color(QPalette::Text);
  Action("NightVisionMenuItem")->trigger();
  EXPECT_EQ(MainWindow::NightVisionOn(), -1);
  EXPECT_NE(ra->palette().color(QPalette::Text), startUp);
  Action("NightVisionMenuItem")->trigger();
  EXPECT_EQ(MainWindow::NightVisionOn(), 0);
  EXPECT_EQ(ra->palette().color(QPalette::Text), startUp);
  // Both presses must do their work without any call that modules_ records.
  EXPECT_TRUE(modules_.calls.isEmpty());
}

TEST_F(WiringTest, FileAssociationItemOpensTheAssociationsDialog) {
  QAction* a = Action("FileAssociationMenuItem");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ModalDialogsOf([a] { a->trigger(); }), QStringList{QStringLiteral("fmFileAssociations")});
  // The press must reach the dialog itself and not end in a recorded module call of this name.
  EXPECT_FALSE(modules_.calls.contains(QStringLiteral("ShowFileAssociations")));
}

TEST_F(WiringTest, RestorePointItemWritesTheRestorePointFile) {
  const std::filesystem::path file = platform::WritableDataFolder() / "kivra.rpf";
  // Asserted before the removal below: if the data folder were not inside the test's temporary
  // folder, the test stops here instead of deleting a file that belongs to the user.
  ASSERT_TRUE(QString::fromStdString(file.string()).startsWith(dir_.path())) << file;
  // Any earlier file is removed, so that its existence afterwards proves that the press wrote it.
  // Removing a file that does not exist is no error.
  std::filesystem::remove(file);
  Action("RestorePointMenuItem")->trigger();
  EXPECT_TRUE(std::filesystem::exists(file));
  // With no text recorded the index is -1, for which value() answers an empty text, so the
  // comparison is made without reading out of range.
  EXPECT_EQ(sink_.texts.value(sink_.texts.size() - 1), Messages::Text(5816));
}

TEST_F(WiringTest, RestorePointStoresTheDayValuesAsTheyAreNow) {
  // A colour changed since the start and night vision on: the restore
  // point keeps the new day colour and the user's coloured stars.
  Param::Int(Param::Colored_SAO_stars) = 1;
  // One entry is changed so that the stored list can be told from the colours the program started
  // with.
  Tables::ChartColors()[3] = Tables::Rgb(1, 2, 3);
  Action("NightVisionMenuItem")->trigger();
  ASSERT_EQ(MainWindow::NightVisionOn(), -1);
  Action("RestorePointMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Colored_SAO_stars), 0) << "night vision keeps its own value while on";
  // Night vision goes off before the colours are formatted, because the expected text must come
  // from the day table and not from the one in use at night.
  Action("NightVisionMenuItem")->trigger();
  const QString dayColours = Param::FormatList(Tables::ChartColors().data(), Tables::kChartColorCount);
  // Both settings are wiped in memory first. What the checks below find can then only have come
  // from the store: the formatted day colours, and 1 for the stars although the value was 0 while
  // the restore point was written.
  Param::Txt(Param::Color_preferences).clear();
  Param::Int(Param::Colored_SAO_stars) = 0;
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  EXPECT_EQ(Param::Txt(Param::Color_preferences), dayColours);
  EXPECT_EQ(Param::Int(Param::Colored_SAO_stars), 1);
}

TEST_F(WiringTest, ConfigurationLoadRunsTheStartUpWithoutTheWelcomeWindow) {
  // RunStartupAgain is meant to be a second run, so the test first makes sure that the first one
  // is complete.
  ASSERT_EQ(MainWindow::CommandLineDone(), 1) << "the first start-up has run";
  // The welcome window is both allowed and asked for, so its absence below is due to the repeated
  // start-up and not to one of these two switches.
  MainWindow::AllowWelcomeWindow() = true;
  Param::Int(Param::Display_welcome_window) = 1;
  const QStringList shown = ModalDialogsOf([this] { window_->RunStartupAgain(); });
  // The permission is a global value and is taken back before the check, so that later tests do
  // not inherit it.
  MainWindow::AllowWelcomeWindow() = false;
  EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(',')).toStdString();
}

// What the start-up gives the picture window and the hand controller: the
// viewer mode, the field map's controls, and the controller loaded hidden.
TEST_F(WiringTest, StartUpGivesThePictureWindowItsHostAndLoadsTheHandController) {
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Thc));
  // The flag is changed after the start-up and read back through the host in both states, which
  // shows that the host answers the current value and not one copied when it was registered.
  MainWindow::ImageOnlyStart() = -1;
  EXPECT_EQ(Picture::CurrentPictureHost().ImageViewerMode(), -1);
  MainWindow::ImageOnlyStart() = 0;
  EXPECT_EQ(Picture::CurrentPictureHost().ImageViewerMode(), 0);
  QAction* hSym = nullptr;
  for (QAction* a : window_->findChildren<QAction*>()) {
    if (a->objectName() == QLatin1String("hSym")) hSym = a;
  }
  ASSERT_NE(hSym, nullptr);
  // The control is disabled first, so that its being enabled afterwards can only be the work of
  // SwitchToFieldMap.
  window_->Interaction()->FieldViewControls(false);
  EXPECT_FALSE(hSym->isEnabled());
  Picture::CurrentPictureHost().SwitchToFieldMap();
  EXPECT_TRUE(hSym->isEnabled());
  EXPECT_EQ(Param::Int(Param::Map_field), 1);
}

// The hidden tool windows are made once the first chart has been painted,
// without being shown.
TEST_F(WiringTest, HiddenToolWindowsAreMadeOnceTheChartIsPainted) {
  // repaint() paints at once, without waiting for the event loop.
  window_->picMap->repaint();
  // The windows are looked up anew on each call. Exists is asked before Instance because
  // fmFind::Instance makes the window when there is none, and the test would then find what it had
  // made itself.
  const auto windows = [] {
    return std::vector<QWidget*>{Ephemeris::Window(), fmFind::Exists() ? &fmFind::Instance() : nullptr,
                                 fmInfo::Exists() ? &fmInfo::Instance() : nullptr};
  };
  // qWaitFor keeps the event loop running while it polls, which lets work queued by the painting
  // take place. It gives up after its time limit and answers false.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const std::vector<QWidget*> made = windows();
    return std::all_of(made.begin(), made.end(), [](QWidget* w) { return w != nullptr; });
  }));
  for (QWidget* w : windows()) {
    // The wait above is only an EXPECT, so the test goes on after a timeout; this stops it before
    // a null pointer is used.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }
}

TEST_F(WiringTest, ExitUnloadsAShownFieldWindowSoItOpensNextTime) {
  Action("FieldMenuItem")->trigger();
  ASSERT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Field));
  // Set back to 0 after the window was opened, so that the 1 found below must have been written by
  // UnloadToolWindows on seeing the window shown.
  Param::Int(Param::Field_displayed_at_launch) = 0;
  Global::UnloadToolWindows();
  EXPECT_FALSE(fmField::Instance().isVisible());
  EXPECT_EQ(Param::Int(Param::Field_displayed_at_launch), 1);
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Field));
}

TEST(AboutBoxVersion, LinuxTextsWithoutServicePack) {
  // The stored texts are emptied, so SystemVersionTexts has to fill them itself before the
  // comparisons with version and build can hold together with the check that the version is not
  // empty.
  System::WindowsVersionText() = {};
  const QStringList texts = AboutBox::SystemVersionTexts();
  // The size is asserted before the texts are indexed.
  ASSERT_EQ(texts.size(), 4);
  EXPECT_FALSE(texts[0].isEmpty());
  EXPECT_EQ(texts[1], System::WindowsVersionText().version);
  EXPECT_FALSE(texts[1].isEmpty());
  EXPECT_EQ(texts[2], System::WindowsVersionText().build);
  EXPECT_TRUE(texts[3].isEmpty());
}

// Paris, 2005-01-31 20:00 UT, a 40 degree field on Virgo with Jupiter in it,
// the repository's ephemeris.
class PlanetIdentificationTest : public WiringTest {
 protected:
  void ConfigureScene() override {
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 31;
    Param::Int(Param::Date_month) = 1;
    Param::Int(Param::Date_year) = 2005;
    Param::Int(Param::Date_hours) = 20;
    Param::Int(Param::Predef_loc) = 0;
    Param::Int(Param::Solsys_display) = 1;
    Param::Int(Param::Solsys_planetary_pos) = 1;
    // 13 h 20 min is 13 * 15 + 20 / 4 = 200 degrees of right ascension; with the declination of -7
    // degrees this is the centre of the field.
    Param::Int(Param::Ra_h) = 13;
    Param::Int(Param::Ra_m) = 20;
    Param::Int(Param::De_d) = -7;
    Param::Int(Param::Field_x_d) = 40;
    Param::Int(Param::Field_y_d) = 40;
  }
  // The picture pixel of a sky position, or (-1, -1) outside the field.
  QPoint PixelOf(double ra, double dec) {
    const auto& v = Global::ViewState();
    double u = 0, w = 0;
    Equa2XY(ra, dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &u, &w);
    // u and w are measured from the centre of the field, so the same half sizes serve both sides.
    if (std::fabs(u) > v.HalfWidth || std::fabs(w) > v.HalfHeight) return {-1, -1};
    const auto& s = Global::ChartScale();
    // The plane offset is scaled to twips, added to the chart centre and divided by the twips of a
    // pixel. With 15 twips to a pixel, 7500 twips would give pixel 500. For y the offset is
    // subtracted, since picture rows grow downwards while w grows upwards.
    return {static_cast<int>(std::lround((s.CentreX + u * s.Scale) / Tables::TwipsPerPixel.x)),
            static_cast<int>(std::lround((s.CentreY - w * s.Scale) / Tables::TwipsPerPixel.y))};
  }
};

TEST_F(PlanetIdentificationTest, DoubleClickOnJupiterIdentifiesIt) {
  // Checked before the RA and Dec tables are read.
  ASSERT_TRUE(Solsys::SolarSystemBodies().computed);
  const QPoint at =
      PixelOf(Solsys::SolarSystemBodies().RA[Solsys::kJupiter], Solsys::SolarSystemBodies().Dec[Solsys::kJupiter]);
  // PixelOf marks a place outside the field with -1, which must not be used as a click position.
  ASSERT_GE(at.x(), 0) << "Jupiter outside the field";
  // A user's double click reaches a widget as press, release, then the double-click event. The
  // first two are sent here so that the chart sees the same sequence.
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), window_->picMap->mapToGlobal(QPointF(at)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns only after the event has been handled, so the results can be checked at
  // once.
  QApplication::sendEvent(window_->picMap, &dbl);
  EXPECT_TRUE(modules_.calls.contains(QStringLiteral("ShowObjectInfo")));
  const DrawnObject& o = Info::IdentifiedObject().object;
  EXPECT_EQ(o.kind, 22);
  EXPECT_EQ(o.source, 7);
  // For a solar system body size1 carries the index of the body, which is what tells Jupiter from
  // another planet in the field.
  EXPECT_EQ(o.size1, Solsys::kJupiter);
}

}  // namespace
