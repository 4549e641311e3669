// The focus given back to the window a dialog was opened from, against a
// window manager that moves it elsewhere, late or more than once, and never
// against the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "settings/WindowOwner.h"

namespace {

// The clock the claim is measured on, moved by the test.
long long g_now = 0;
long long TestNow() { return g_now; }

// Waits with the events flowing until `done` holds; whether it holds. The
// limit is generous: a loaded machine is slow to deliver, never wrong.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

// Lets every event already due be delivered, the corrections they schedule
// included.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

std::string TitleOf(const QWindow* w) { return w ? w->title().toStdString() : std::string("no window"); }

// What happens after the dialog closed, in order.
enum class Step {
  WindowManagerFocusesMain,  // the window manager gives the focus to the main window
  WindowManagerFocusesOther, // ... to another tool
  ClickOnMain,               // the user presses the mouse button on the main window
  FocusThenClickOnMain,      // the window manager focuses the main window clicked, the click follows
  KeyInMain,                 // the user presses a key in the main window
  KeyInTool,                 // the user presses a key in the tool
  NoWindowOfOurs,            // the window system says no window of the program has the focus
};

struct Move {
  long long atMs;  // after the dialog closed
  Step step;
};

struct FocusCase {
  const char* name;
  std::vector<Move> moves;
  // Whether the window system reports the tool's focus before the first move.
  bool toolFocusedFirst;
  const char* expected;  // the title of the window with the focus at the end
};

class FocusReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = WindowOwner::SetClock(&TestNow);
    g_now = 100000;
    WindowOwner::ReturnFocusOnClose();
    main_.setWindowTitle(QStringLiteral("main"));
    tool_.setWindowTitle(QStringLiteral("tool"));
    other_.setWindowTitle(QStringLiteral("other"));
    main_.setGeometry(0, 0, 800, 600);
    tool_.setGeometry(40, 40, 300, 200);
    other_.setGeometry(400, 40, 300, 200);
    for (QWidget* w : {&main_, &other_, &tool_}) {
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // No claim left from before.
    WindowOwner::CalledToFront();
  }
  void TearDown() override {
    WindowOwner::CalledToFront();
    WindowOwner::SetClock(previous_);
  }

  // The tool active, a modal dialog of its own opened and closed by the
  // program (its Cancel).
  void OpenAndCloseADialog(bool toolFocusedFirst) {
    // The clock only goes forward: each row starts well after the last.
    g_now += 100000;
    closedAt_ = g_now;
    tool_.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == tool_.windowHandle(); }));
    QDialog dialog(&tool_);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    dialog.reject();
    // A loaded window manager has not yet given the focus to any window.
    if (!toolFocusedFirst) WindowOwner::FocusMoved(nullptr);
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == tool_.windowHandle(); }))
        << "the focus is on " << TitleOf(QGuiApplication::focusWindow());
  }

  void Carry(const Move& m) {
    g_now = closedAt_ + m.atMs;
    switch (m.step) {
      case Step::WindowManagerFocusesMain: main_.activateWindow(); break;
      case Step::WindowManagerFocusesOther: other_.activateWindow(); break;
      case Step::ClickOnMain:
        QTest::mousePress(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseRelease(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        // The window manager focuses the window clicked.
        main_.activateWindow();
        break;
      case Step::FocusThenClickOnMain:
        // Openbox tells the program of the focus a few milliseconds before
        // the click that made it: the move is undone in between.
        main_.activateWindow();
        Settle();
        QTest::mousePress(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseRelease(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        break;
      case Step::KeyInMain:
        QTest::keyClick(&main_, Qt::Key_Down);
        main_.activateWindow();
        break;
      case Step::KeyInTool: QTest::keyClick(&tool_, Qt::Key_Down); break;
      case Step::NoWindowOfOurs: WindowOwner::FocusMoved(nullptr); break;
    }
    Settle();
  }

  QWidget main_, tool_, other_;
  WindowOwner::Clock previous_ = nullptr;
  long long closedAt_ = 0;
};

TEST_F(FocusReturnTest, TheToolGetsTheFocusBackFromTheWindowManagerButNeverFromTheUser) {
  using S = Step;
  const FocusCase kCases[] = {
      // Openbox on two busy cores chose the focus 0.5 s and more after the
      // window went; the focus stayed with the main window.
      {"the window manager's choice at 1.5 s", {{1500, S::WindowManagerFocusesMain}}, true, "tool"},
      {"the window manager's choice at 3 s", {{3000, S::WindowManagerFocusesOther}}, true, "tool"},
      {"two choices, the second after the first was undone",
       {{200, S::WindowManagerFocusesMain}, {2500, S::WindowManagerFocusesOther}},
       true,
       "tool"},
      {"no window while the window manager is slow, then its choice at 2 s",
       {{2000, S::WindowManagerFocusesMain}},
       false,
       "tool"},
      // The user's own changes within the first second.
      {"a click on the main window at 0.3 s", {{300, S::ClickOnMain}}, true, "main"},
      {"a click on the main window at 0.45 s, its focus told first",
       {{450, S::FocusThenClickOnMain}},
       true,
       "main"},
      {"a key in the main window at 0.3 s", {{300, S::KeyInMain}}, true, "main"},
      {"a key in the tool, then a move to the main window",
       {{100, S::KeyInTool}, {400, S::WindowManagerFocusesMain}},
       true,
       "main"},
      // Another program activated takes the focus from the program; the
      // user's later return (the main window's title bar) stays.
      {"another program at 0.07 s, the main window at 0.3 s",
       {{70, S::NoWindowOfOurs}, {300, S::WindowManagerFocusesMain}},
       true,
       "main"},
      // Long after, a move can only be the user's.
      {"a move at 9 s", {{9000, S::WindowManagerFocusesMain}}, true, "main"},
  };
  for (const FocusCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowOwner::CalledToFront();
    OpenAndCloseADialog(c.toolFocusedFirst);
    if (HasFatalFailure()) return;
    for (const Move& m : c.moves) Carry(m);
    QWindow* expected = QString::fromLatin1(c.expected) == QLatin1String("tool") ? tool_.windowHandle()
                                                                                  : main_.windowHandle();
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == expected; }))
        << "the focus is on " << TitleOf(QGuiApplication::focusWindow());
    // Nothing is still pending that would move it later.
    Settle();
    EXPECT_EQ(TitleOf(QGuiApplication::focusWindow()), c.expected);
  }
}

}  // namespace
