// The tool windows at the end of the main window's start-up: those loaded
// hidden, and those the last exit left open.
#include <QCoreApplication>
#include <QTimer>

#include "mainwindow/Dialogs.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Info.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/SettingTables.h"
#include "solarsystem/Ephemeris.h"

using Param::Int;

void fmMainWindow::OpenToolWindowsOfLastExit() {
  // A run for a picture alone shows nothing of the chart: these would stand
  // around the picture for a chart nobody sees, the hand controller offering
  // a second connection to the mount that a session beside it drives. Their
  // settings stay as read, and the next session opens them.
  if (MainWindow::ImageOnlyStart() == -1) return;
  bool opened = false;
  if (Int(Param::Thc_display_at_startup) == 1) { Commands::Enter(Entries::ShowHandController); opened = true; }
  if (Int(Param::Find_displayed_at_launch) == 1) { Commands::Enter(Entries::ShowFind); opened = true; }
  if (Int(Param::Field_displayed_at_launch) == 1) { Dialogs::OpenFieldWindow(); opened = true; }
  if (Int(Param::Info_displayed_at_launch) == 1 && Int(Param::Info_auto_place) == 0) {
    Commands::Enter(Entries::OpenInfoWindow, Int(Param::Info_on_top) == 1);
    opened = true;
  }
  if (opened) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    activateWindow();
  }
}

// The hidden tool windows (ephemeris, find, information) are made right
// after the first chart has been painted rather than before it: none shows
// until it is opened, and opening one makes it then if it is not there
// yet. Once the chart has been shown (a second start-up after a
// configuration load), or when the main window is not shown at all, they
// are made at once.
void fmMainWindow::LoadHiddenWindows() {
  const auto load = [] {
    Ephemeris::LoadHidden();
    Info::LoadHiddenWindows();
  };
  if (firstChartPainted_ || MainWindow::ImageOnlyStart() == -1) {
    load();
    return;
  }
  if (hiddenWindowsQueued_) return;
  hiddenWindowsQueued_ = true;
  connect(
      picMap, &ChartPicture::painted, this,
      [this, load] {
        firstChartPainted_ = true;
        QTimer::singleShot(0, this, load);
      },
      Qt::SingleShotConnection);
}
