// The main window with the solar system, a configuration load that runs the
// start-up again, and night vision on the real window.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "MainWindowTestSupport.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/ConfigFile.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"

namespace {

// Fixture for tests that need the same sky on every run: with PC time off, the observing moment is
// set by hand to 20 hours on 31 January 2005. The settings are written through Param references in
// Configure.
class SolsysWindowTest : public mainwindowtest::MainWindowFixture {
 protected:
  SolsysWindowTest() : MainWindowFixture(true) {}
  void Configure() override {
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 31;
    Param::Int(Param::Date_month) = 1;
    Param::Int(Param::Date_year) = 2005;
    Param::Int(Param::Date_hours) = 20;
    Param::Int(Param::Predef_loc) = 0;
    Param::Int(Param::Solsys_display) = 1;
    Param::Int(Param::Solsys_planetary_pos) = 1;
    Param::Int(Param::Ra_h) = 13;
    Param::Int(Param::Ra_m) = 20;
    Param::Int(Param::De_d) = -7;
    Param::Int(Param::Field_x_d) = 40;
    Param::Int(Param::Field_y_d) = 40;
    Param::Sng(Param::Mainwin_width) = 900 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 700 * 15.0f;
  }
  void TearDown() override {
    // Night vision is global state, -1 when on, so a test that ends with it on would pass it to
    // the next. The call flips the state, hence the check first; it gets nullptr because the
    // test's local window is already destroyed.
    if (MainWindow::NightVisionOn() == -1) NightVision::ToggleNightVision(nullptr);
    MainWindowFixture::TearDown();
  }
};

TEST_F(SolsysWindowTest, ConfigurationLoadRunsTheStartUpAgain) {
  fmMainWindow window;
  window.FormLoad();
  // The test enters no event loop itself, so it drives the pending paint and the timer handler by
  // hand before checking their results.
  window.PaintChartIfPending();
  window.tmrSecondTimer();
  EXPECT_TRUE(Solsys::SolarSystemBodies().computed);
  auto* moon = window.findChild<QLabel*>(QStringLiteral("picMoonPhase"));
  ASSERT_NE(moon, nullptr);
  EXPECT_TRUE(moon->toolTip().startsWith(QStringLiteral("Phase: ")));

  const QString path = dir_.filePath("stars-off.ccf");
  {
    // The block closes the file, which flushes the write, before LoadConfigFile reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Display_stars 0\r\n$\r\n");
  }
  // Tool windows loaded before the load stay loaded, and their flags say so.
  QWidget ephemeris, toolAc, thc;
  Global::ToolWindowLoaded(Global::ToolWindow::Ephemeris, &ephemeris, [] {});
  Global::ToolWindowLoaded(Global::ToolWindow::ToolAC, &toolAc, [] {});
  Global::ToolWindowLoaded(Global::ToolWindow::Thc, &thc, [] {});
  System::LoadConfigFile(path);
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Ephemeris));
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::ToolAC));
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Thc));
  // The registry is global but the three widgets are locals, so they are unregistered before they
  // go out of scope.
  Global::ToolWindowUnloaded(Global::ToolWindow::Ephemeris);
  Global::ToolWindowUnloaded(Global::ToolWindow::ToolAC);
  Global::ToolWindowUnloaded(Global::ToolWindow::Thc);
  EXPECT_TRUE(window.isVisible());
  window.PaintChartIfPending();
  window.tmrSecondTimer();
  EXPECT_TRUE(window.LastDrawReport().failedLayer.isEmpty()) << window.LastDrawReport().failedLayer.toStdString();
  window.PrepareExit();
}

TEST_F(SolsysWindowTest, NightVisionOnTheWindowAndOffAtExit) {
  fmMainWindow window;
  window.FormLoad();
  auto* starsBw = window.findChild<QToolButton*>(QStringLiteral("starsBw"));
  ASSERT_NE(starsBw, nullptr);
  NightVision::ToggleNightVision(&window);
  EXPECT_EQ(MainWindow::NightVisionOn(), -1);
  EXPECT_FALSE(starsBw->isEnabled());
  // PrepareExit must itself bring the state from -1 back to 0 and enable the button again;
  // TearDown then finds 0 and does not toggle.
  window.PrepareExit();
  EXPECT_EQ(MainWindow::NightVisionOn(), 0);
  EXPECT_TRUE(starsBw->isEnabled());
}

}  // namespace
