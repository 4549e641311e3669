// What the window contract tests share: the table of the program's windows
// with how each is opened, the main window offscreen on a 1600 x 1000 screen
// with every box and common dialog answered, and the finding of the window a
// command opened.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "../MainWindowTestSupport.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace contracttest {

// One window: how the user opens it, its help context (0: none given), and
// what its title-bar close stores because it acts as the window's Close or
// unload, which store (setting names or name prefixes, file names).
struct WindowRow {
  const char* name;
  std::function<void(fmMainWindow&)> open;
  int helpContext;
  std::vector<const char*> closeStores = {};
};

// Test names and messages show the window's name.
inline void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

inline void Open(fmMainWindow& main, const char* item) {
  QAction* a = main.findChild<QAction*>(QString::fromLatin1(item));
  ASSERT_NE(a, nullptr) << item;
  a->trigger();
}

// Every window of the program, each opened as the program opens it.
std::vector<WindowRow> Rows();

// The boxes shown and the pointer each was shown under.
class PointerRecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    if (QCursor* c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) underBusyPointer << box.text;
    return box.buttons == System::Buttons::Ok ? System::Answer::Ok : System::Answer::No;
  }
  QStringList texts;
  QStringList underBusyPointer;
};

// File, colour and font dialogs: cancelled, with the pointer they came under.
class PointerRecordingChooser : public CommonDialogs::FileChooser {
 public:
  QString Choose(const CommonDialogs::FileRequest&) override {
    Record(QStringLiteral("file"));
    return {};
  }
  int32_t ChooseColor(int32_t start) override {
    Record(QStringLiteral("colour"));
    return start;
  }
  bool ChooseFont(CommonDialogs::FontChoice&) override {
    Record(QStringLiteral("font"));
    return false;
  }
  QStringList underBusyPointer;

 private:
  void Record(const QString& what) {
    if (QCursor* c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) underBusyPointer << what;
  }
};

// The window a row opened: the modal one, else the newest visible top level.
inline QWidget* OpenedWindow(const std::set<QWidget*>& before) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && !before.count(modal)) return modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !before.count(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
        w->windowType() != Qt::Desktop)
      return w;
  }
  return nullptr;
}

inline std::set<QWidget*> VisibleWindows() {
  std::set<QWidget*> visible;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) visible.insert(w);
  }
  return visible;
}

// The offscreen main window on the 1600 x 1000 screen, with tool tips on,
// every box and common dialog answered and the pointer under each recorded.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousSink_ = System::SetMessageSink(&sink_);
    previousChooser_ = CommonDialogs::SetFileChooser(&chooser_);
    KivraDialog::SetHelpHandler([this](int context, QWidget*) { helpAsked_ << context; });
    mainwindowtest::UseFreshSettings(dir_);
    Param::Int(Param::Display_tooltips_help) = 1;
    Param::Int(Param::Field_displayed_at_launch) = 0;
    Param::Sng(Param::Mainwin_left) = 0;
    Param::Sng(Param::Mainwin_top) = 0;
    Param::Sng(Param::Mainwin_width) = 1600 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 960 * 15.0f;
    StartMainWindow();
  }
  // Starts the main window (again) with the settings as they are now.
  void StartMainWindow() {
    main_.reset();
    mainwindowtest::StoreSettings();
    main_ = std::make_unique<fmMainWindow>();
    main_->FormLoad();
    main_->show();
    main_->PaintChartIfPending();
    QApplication::processEvents();
  }
  // The inspection leaves a redraw of the chart pending (night vision on and
  // off): it is drawn before the state is taken, or it would land during
  // the close and show as a change the close made.
  // The main window's clocks are stopped from then on: a tick that comes
  // during the close on a busy machine draws the chart for a new moment.
  void FinishChartDrawing() {
    for (QTimer* clock : {main_->tmrSecond, main_->tmrMinute, main_->tmrFastPlanet}) {
      if (clock) clock->stop();
    }
    QApplication::processEvents();
    main_->PaintChartIfPending();
  }
  void TearDown() override {
    main_.reset();
    KivraDialog::SetHelpHandler(nullptr);
    CommonDialogs::SetFileChooser(previousChooser_);
    System::SetMessageSink(previousSink_);
  }

  QTemporaryDir dir_;
  PointerRecordingSink sink_;
  PointerRecordingChooser chooser_;
  System::MessageSink* previousSink_ = nullptr;
  CommonDialogs::FileChooser* previousChooser_ = nullptr;
  std::unique_ptr<fmMainWindow> main_;
  QList<int> helpAsked_;
};

}  // namespace contracttest
