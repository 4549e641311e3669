// The options dialog over the real main window: created by the start-up,
// and keeping the menus, toolbars, tool tips and the wheel in step at OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "mainwindow/tests/MainWindowTestSupport.h"
#include "options/fmOptions.h"
#include "settings/StringTable.h"
#include "settings/SystemServices.h"
#include "testsupport/ModuleCalls.h"

namespace {

// Drives the options dialog through its child controls, found by object name, and checks what
// OkClick leaves in the main window and in the dialog itself. Configure sets the parameters the
// checks start from, SetUp then starts the window, and Open prepares and shows the dialog before a
// test changes its boxes.
class OptionsHostTest : public mainwindowtest::MainWindowFixture {
 protected:
  void Configure() override {
    Param::Int(Param::Toolbar_display_main) = 1;
    // The grid starts on and the wheel off, the opposite of what the OK test first sets, so its
    // checks cannot pass on the starting values alone.
    Param::Int(Param::Grid_displayed) = 1;
    Param::Int(Param::Mouse_wheel) = 0;
  }
  void SetUp() override {
    MainWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function; without this check the
    // window would start on a half-built fixture.
    if (HasFatalFailure()) return;
    StartWindow();
  }
  void TearDown() override {
    Options::Dialog().hide();
    MainWindowFixture::TearDown();
  }
  fmOptions& Open() {
    fmOptions& d = Options::Dialog();
    d.Prepare(-1);
    d.show();
    return d;
  }
  template <typename T>
  T* Control(const char* name) {
    // Gives null when no child has both this name and type T, so a renamed control crashes a
    // caller that does not assert first.
    return Options::Dialog().findChild<T*>(QLatin1String(name));
  }

  testsupport::ModuleCalls modules_;
};

TEST_F(OptionsHostTest, StartUpFillsTheSiteListAndTheToolTips) {
  auto* sites = Control<QComboBox>("cmbPredefLoc");
  ASSERT_NE(sites, nullptr);
  ASSERT_GE(sites->count(), 1);
  EXPECT_EQ(sites->itemText(0), Messages::Text(422));
  EXPECT_EQ(Control<QWidget>("chkOptionsDisplayStars")->toolTip(), Messages::Text(1045));
}

TEST_F(OptionsHostTest, OkKeepsTheMainWindowInStep) {
  fmOptions& d = Open();
  Control<QCheckBox>("chkOptionsFieldGrid")->setChecked(false);
  Control<QCheckBox>("chkMouseWheel")->setChecked(true);
  Control<QCheckBox>("chkOptionsMiscToolTips")->setChecked(false);
  d.OkClick();
  auto* grid = window_->findChild<QAction*>("GridMenuItem");
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->isChecked());
  EXPECT_FALSE(window_->tbMain->findChild<QToolButton*>("grid")->isChecked());
  EXPECT_FALSE(window_->tbMain->findChild<QToolButton*>("gridType")->isEnabled());
  EXPECT_TRUE(MouseWheel::IsMainWindowHooked());
  EXPECT_TRUE(window_->findChild<QWidget*>("picStarMagFilter")->toolTip().isEmpty());
  EXPECT_TRUE(Control<QWidget>("chkOptionsDisplayStars")->toolTip().isEmpty());

  // The second round turns the wheel and tool tips back, showing that OK works in both directions.
  Open();
  Control<QCheckBox>("chkMouseWheel")->setChecked(false);
  Control<QCheckBox>("chkOptionsMiscToolTips")->setChecked(true);
  d.OkClick();
  EXPECT_FALSE(MouseWheel::IsMainWindowHooked());
  EXPECT_EQ(window_->findChild<QWidget*>("picStarMagFilter")->toolTip(), Messages::Text(1417));
}

}  // namespace
