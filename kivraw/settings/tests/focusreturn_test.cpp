// The focus given back to the window a dialog was opened from when the
// dialog closes, and to the window the user was in when the program comes
// back from being minimised; never taken back from wherever the user, or
// the window manager, puts it afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/WindowOwner.h"
#include "testsupport/MainWindowStandIn.h"

namespace {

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

// Lets every event already due be delivered, the requests they make
// included.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

std::string TitleOf(const QWindow* w) { return w ? w->title().toStdString() : std::string("no window"); }

// What happens after the dialog closed, in order.
enum class Step {
  // The focus goes to the main window, and the program sees no key and no
  // click for it: a click on its title bar, a taskbar's activation, Alt+Tab,
  // the window manager's own choice however late.
  MoveToMain,
  MoveToOther,           // the same to another window of the program
  ClickOnMain,           // the user clicks the main window, which the window manager focuses
  FocusThenClickOnMain,  // the window manager focuses the main window clicked, the click follows
  KeyInMain,             // the user presses a key in the main window
  KeyInTool,             // the user presses a key in the tool
  NoWindowOfOurs,        // the window system says no window of the program has the focus
};

struct FocusCase {
  const char* name;
  std::vector<Step> moves;
  const char* expected;  // the title of the window with the focus at the end
};

class FocusReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOwner::ManageFocus();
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
  }
  void TearDown() override {
    WindowOwner::CalledToFront();
  }

  void Activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }))
        << TitleOf(w->windowHandle()) << " did not get the focus; it is on " << TitleOf(QGuiApplication::focusWindow());
  }

  // The tool active, a modal dialog of its own opened and closed by the
  // program (its Cancel).
  void OpenAndCloseADialog() {
    Activate(&tool_);
    QDialog dialog(&tool_);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    dialog.setModal(true);
    dialog.show();
    Activate(&dialog);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    dialog.reject();
  }

  void Carry(Step step) {
    switch (step) {
      case Step::MoveToMain: main_.activateWindow(); break;
      case Step::MoveToOther: other_.activateWindow(); break;
      case Step::ClickOnMain:
        QTest::mousePress(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseRelease(&main_, Qt::LeftButton, {}, QPoint(400, 300));
        main_.activateWindow();
        break;
      case Step::FocusThenClickOnMain:
        // Openbox tells the program of the focus a few milliseconds before
        // the click that made it.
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

  // The focus goes to another program: a window that takes it and goes
  // leaves none of the program's windows with it.
  static void FocusToAnotherProgram() {
    QWidget another;
    another.setWindowTitle(QStringLiteral("another program"));
    another.setGeometry(900, 40, 200, 100);
    another.show();
    another.activateWindow();
    (void)WaitFor([&] { return QGuiApplication::focusWindow() == another.windowHandle(); });
    another.hide();
    Settle();
  }

  void ExpectFocusOn(const char* title) {
    QWidget* expected = nullptr;
    for (QWidget* w : {&main_, &tool_, &other_}) {
      if (w->windowTitle() == QLatin1String(title)) expected = w;
    }
    ASSERT_NE(expected, nullptr) << title;
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == expected->windowHandle(); }))
        << "the focus is on " << TitleOf(QGuiApplication::focusWindow());
    // Nothing is still pending that would move it later.
    Settle();
    EXPECT_EQ(TitleOf(QGuiApplication::focusWindow()), title);
  }

  QWidget main_, tool_, other_;
  // The main window of the program's services (the owner of its windows)
  // while the test lives.
  testsupport::MainWindowStandIn mainServices_{main_};
};

TEST_F(FocusReturnTest, TheToolGetsTheFocusAsTheDialogClosesAndEveryLaterMoveStands) {
  using S = Step;
  const FocusCase kCases[] = {
      {"nothing more", {}, "tool"},
      // Each undone for seconds once: the main window active for a moment,
      // the tool again, and a key typed after went to the tool.
      {"the main window's title bar or a taskbar", {S::MoveToMain}, "main"},
      {"another tool's title bar", {S::MoveToOther}, "other"},
      {"the main window, then another tool", {S::MoveToMain, S::MoveToOther}, "other"},
      {"no window while the window manager is slow, then the main window",
       {S::NoWindowOfOurs, S::MoveToMain},
       "main"},
      {"a click on the main window", {S::ClickOnMain}, "main"},
      {"a click on the main window, its focus told first", {S::FocusThenClickOnMain}, "main"},
      {"a key in the main window", {S::KeyInMain}, "main"},
      {"a key in the tool, then the main window", {S::KeyInTool, S::MoveToMain}, "main"},
      {"another program, then the main window", {S::NoWindowOfOurs, S::MoveToMain}, "main"},
  };
  for (const FocusCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenAndCloseADialog();
    if (HasFatalFailure()) return;
    for (Step s : c.moves) Carry(s);
    ExpectFocusOn(c.expected);
  }
}

// The program minimised while the user was in a window and brought back.
// The window system stands in: each focus the window manager gives, then
// its word on it (with the window's showing, or later: a click's, a key's,
// a taskbar's), as X sends them, in the orders openbox sends them (the
// focus of a click told before its press), and where it has the focus when
// the program looks. Only the window
// manager's own focus of the restore is handed on to the window the user
// was in, however late it is read; nothing after it.
TEST_F(FocusReturnTest, ARestoreGivesTheFocusBackToTheWindowTheUserWasIn) {
  // Where the window system has the focus when the program looks: the main
  // window, another program's window, or where the toolkit's events say.
  enum class At { Main, None, Toolkit };
  enum class Told {
    State,            // the main window's new state: back from minimised
    FocusAsShown,     // the window manager focuses the main window as it shows it
    FocusOnMain,      // the window manager focuses the main window later: a click, a key, a taskbar
    PressOnMain,      // the press of the click on the main window
    FocusOnOther,     // the window manager focuses another tool: Alt+Tab, a click on it
    CommandToFront,   // a command of the program brings a window to the front
  };
  struct Event {
    Told told;
    int afterMs = 0;  // told this long after the one before, the events flowing
  };
  struct RestoreCase {
    const char* name;
    const char* userIn;  // the window the user was in when the program went down
    At at;
    std::vector<Event> events;
    const char* expected;
  };
  using T = Told;
  const RestoreCase kCases[] = {
      {"the taskbar: the focus told after the state", "tool", At::Main, {{T::State}, {T::FocusAsShown}}, "tool"},
      {"the taskbar: the focus told before the state", "tool", At::Main, {{T::FocusAsShown}, {T::State}}, "tool"},
      // A loaded machine: the program reads the window manager's focus
      // long after the state.
      {"the taskbar: the focus read 1.2 s after the state", "tool", At::Main,
       {{T::State}, {T::FocusAsShown, 1200}}, "tool"},
      {"the user was in the main window", "main", At::Main, {{T::State}, {T::FocusAsShown}}, "main"},
      {"the user was in another tool", "other", At::Main, {{T::State}, {T::FocusAsShown}}, "other"},
      {"Alt+Tab to another tool", "tool", At::Toolkit, {{T::State}, {T::FocusOnOther}}, "other"},
      // The command's own window has the focus; the main window stands for it.
      {"a command brings a window to the front", "tool", At::Main,
       {{T::CommandToFront}, {T::State}, {T::FocusAsShown}}, "main"},
      // The toolkit still tells the focus on the main window it had for a
      // moment: the other program has it already, and keeps it.
      {"another program activated at once", "tool", At::None, {{T::State}, {T::FocusAsShown}}, "main"},
      {"another program activated at once, the focus told before the state", "tool", At::None,
       {{T::FocusAsShown}, {T::State}}, "main"},
      // The user clicks the main window as the program comes back: the
      // click's focus, told with the restore's, is the last word.
      {"the taskbar, a click on the main window read with the restore", "tool", At::Main,
       {{T::FocusAsShown}, {T::FocusOnMain}, {T::PressOnMain}, {T::State}}, "main"},
      // A pager's restore, or a window manager that does not focus what it
      // brings back: the user's own move to the main window, however soon
      // or late, stands.
      {"a restore that brings no focus, a click on the main window at once, its focus told before the press", "tool",
       At::Toolkit, {{T::State}, {T::FocusOnMain}, {T::PressOnMain}}, "main"},
      {"a restore that brings no focus, a click on the main window 0.05 s after, its focus told before the press",
       "tool", At::Toolkit, {{T::State}, {T::FocusOnMain, 50}, {T::PressOnMain}}, "main"},
      {"a restore that brings no focus, a click on the main window 0.2 s after, its focus told before the press",
       "tool", At::Toolkit, {{T::State}, {T::FocusOnMain, 200}, {T::PressOnMain}}, "main"},
      {"a restore that brings no focus, a click on the main window 0.5 s after, its focus told before the press",
       "tool", At::Toolkit, {{T::State}, {T::FocusOnMain, 500}, {T::PressOnMain}}, "main"},
      {"a restore that brings no focus, a click on the main window 0.8 s after, its focus told before the press",
       "tool", At::Toolkit, {{T::State}, {T::FocusOnMain, 800}, {T::PressOnMain}}, "main"},
      {"a restore that brings no focus, a click on the main window, its press told first", "tool", At::Toolkit,
       {{T::State}, {T::PressOnMain}, {T::FocusOnMain}}, "main"},
      {"a restore that brings no focus, then the taskbar activates the main window later", "tool", At::Toolkit,
       {{T::State}, {T::FocusOnMain, 1200}}, "main"},
      {"a restore that brings no focus, then Alt+Tab to another tool", "tool", At::Toolkit,
       {{T::State}, {T::FocusOnOther}}, "other"},
  };
  // The window manager's own times: each word later than the one before.
  unsigned long wmTime = 1000;
  for (const RestoreCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QWidget* userIn = QString::fromLatin1(c.userIn) == QLatin1String("main")    ? &main_
                      : QString::fromLatin1(c.userIn) == QLatin1String("other") ? &other_
                                                                                : &tool_;
    Activate(userIn);
    if (HasFatalFailure()) return;
    // The window manager takes the program down together.
    for (QWidget* w : {&main_, &tool_, &other_}) w->setWindowState(Qt::WindowMinimized);
    Settle();
    FocusToAnotherProgram();
    if (c.at == At::Toolkit) {
      WindowOwner::SetFocusSource([] { return QGuiApplication::focusWindow(); });
    } else {
      QWindow* atTheWindowSystem = c.at == At::Main ? main_.windowHandle() : nullptr;
      WindowOwner::SetFocusSource([atTheWindowSystem] { return atTheWindowSystem; });
    }
    const auto giveBack = qScopeGuard([] { WindowOwner::SetFocusSource(nullptr); });
    for (const Event& e : c.events) {
      if (e.afterMs > 0) QTest::qWait(e.afterMs);
      wmTime += 10;
      switch (e.told) {
        case T::State:
          for (QWidget* w : {&main_, &tool_, &other_}) w->setWindowState(Qt::WindowNoState);
          break;
        case T::FocusAsShown:
          main_.activateWindow();
          WindowOwner::WindowManagerFocused(main_.windowHandle(), wmTime, true);
          break;
        case T::FocusOnMain:
          main_.activateWindow();
          WindowOwner::WindowManagerFocused(main_.windowHandle(), wmTime, false);
          break;
        case T::PressOnMain:
          QTest::mousePress(&main_, Qt::LeftButton, {}, QPoint(400, 300));
          QTest::mouseRelease(&main_, Qt::LeftButton, {}, QPoint(400, 300));
          break;
        case T::FocusOnOther:
          other_.activateWindow();
          WindowOwner::WindowManagerFocused(other_.windowHandle(), wmTime, false);
          break;
        case T::CommandToFront: WindowOwner::CalledToFront(); break;
      }
      Settle();
    }
    ExpectFocusOn(c.expected);
  }
}

// A modal window closing while another modal window stays open gives the
// keys to the one left, which blocks the window the closing one goes back
// to; it is asked for as the closing one goes, while the toolkit still
// counts that one among its modal windows. Each row: the windows shown in
// order (the last one closes), and the one whose keys they are afterwards.
TEST_F(FocusReturnTest, AModalWindowClosingOverAnotherGivesItTheKeys) {
  struct Shown {
    const char* title;
    int owner;  // -1: the main window; else the index of an earlier row
    Qt::WindowModality modality;
  };
  struct Case {
    const char* name;
    std::vector<Shown> shown;
    const char* heir;
  };
  const Case kCases[] = {
      {"a box over a box, both the main window's (a late box over the F9 box)",
       {{"first box", -1, Qt::WindowModal}, {"second box", -1, Qt::WindowModal}},
       "first box"},
      {"a box over a box of the program's own, the first blocking every window",
       {{"first box", -1, Qt::ApplicationModal}, {"second box", -1, Qt::WindowModal}},
       "first box"},
      {"a box over the box it belongs to", {{"first box", -1, Qt::WindowModal}, {"second box", 0, Qt::WindowModal}},
       "first box"},
      {"three boxes of the main window's, the last one closing",
       {{"first box", -1, Qt::WindowModal},
        {"second box", -1, Qt::WindowModal},
        {"third box", -1, Qt::WindowModal}},
       "second box"},
      {"a box alone", {{"box", -1, Qt::WindowModal}}, "main"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Activate(&main_);
    if (HasFatalFailure()) return;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (const Shown& s : c.shown) {
      QWidget* owner = s.owner < 0 ? static_cast<QWidget*>(&main_) : dialogs[s.owner].get();
      auto dialog = std::make_unique<QDialog>(owner);
      dialog->setWindowTitle(QString::fromLatin1(s.title));
      dialog->setWindowModality(s.modality);
      dialog->setGeometry(100 + 40 * static_cast<int>(dialogs.size()), 100, 200, 100);
      dialog->show();
      Activate(dialog.get());
      if (HasFatalFailure()) return;
      dialogs.push_back(std::move(dialog));
    }
    QDialog* closing = dialogs.back().get();
    // Asked as the closing one goes, the toolkit still naming it its modal
    // window.
    std::string heir = "not asked";
    struct Going : QObject {
      std::function<void()> then;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowDeactivate && then) std::exchange(then, nullptr)();
        return false;
      }
    } going;
    going.then = [&] {
      const QWidget* w = WindowOwner::FocusHeir(closing);
      heir = w ? w->windowTitle().toStdString() : std::string("none");
    };
    closing->installEventFilter(&going);
    closing->reject();
    EXPECT_EQ(heir, c.heir);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() &&
                                     QApplication::activeWindow()->windowTitle() == QLatin1String(c.heir); }))
        << "the keys are in " << TitleOf(QGuiApplication::focusWindow());
    closing->removeEventFilter(&going);
    while (!dialogs.empty()) dialogs.pop_back();
    Settle();
  }
}

}  // namespace

namespace {

// A box asked for while another box stands belongs to that box, wherever the
// keys are as it comes: in the box, in a window standing apart from boxes
// (the hand controller, whose Connect the user clicks), or in another
// program (a box that comes late). Beside the standing box, both the main
// window's, the toolkit relayed the focus the window manager gave the box
// under to the main window (which both block), and the program asked for
// the box over it again: under kwin the two went on in turn. With no box
// standing, a box belongs to the window the user is in, else to the main
// window.
TEST_F(FocusReturnTest, ABoxAskedForWhileABoxStandsBelongsToIt) {
  enum class Keys { InTheBox, InTheTool, InAWindowStandingApart, InAnotherProgram };
  struct Case {
    const char* name;
    bool boxStands;
    Keys keys;
    const char* owner;
  };
  const Case kCases[] = {
      {"a box stands with the keys", true, Keys::InTheBox, "first box"},
      {"a box stands, the keys in the hand controller", true, Keys::InAWindowStandingApart, "first box"},
      {"a box stands, the keys in another program", true, Keys::InAnotherProgram, "first box"},
      {"no box, the keys in the tool", false, Keys::InTheTool, "tool"},
      {"no box, the keys in the hand controller", false, Keys::InAWindowStandingApart, "main"},
      {"no box, the keys in another program", false, Keys::InAnotherProgram, "main"},
  };
  // The hand controller.
  QWidget apart;
  apart.setWindowTitle(QStringLiteral("hand controller"));
  apart.setGeometry(500, 300, 200, 150);
  WindowOwner::StandApartFromBoxes(&apart);
  apart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&apart));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Activate(&tool_);
    if (HasFatalFailure()) return;
    std::unique_ptr<QDialog> first;
    std::optional<WindowOwner::BoxStanding> standing;
    if (c.boxStands) {
      first = std::make_unique<QDialog>(WindowOwner::BoxOwner());
      first->setWindowTitle(QStringLiteral("first box"));
      first->setGeometry(100, 100, 200, 100);
      standing.emplace(first.get());
      first->show();
      Activate(first.get());
      if (HasFatalFailure()) return;
    }
    switch (c.keys) {
      case Keys::InTheBox: break;
      case Keys::InTheTool: Activate(&tool_); break;
      case Keys::InAWindowStandingApart: Activate(&apart); break;
      case Keys::InAnotherProgram: FocusToAnotherProgram(); break;
    }
    if (HasFatalFailure()) return;
    const QWidget* owner = WindowOwner::BoxOwner();
    EXPECT_EQ(owner ? owner->windowTitle().toStdString() : std::string("none"), c.owner);
    standing.reset();
    first.reset();
    Settle();
  }
}

}  // namespace
