// What the tests under a real window manager share: the run of a test again
// inside an X server a window manager manages, the looks at the window
// manager's own view of the windows (its stacking, its active window) and
// the user's clicks and keys sent through the X server.
//
// Every tool window is opened from its menu item, the chart is clicked
// through the X server (the window manager raises the window clicked), and
// the stacking order the window manager keeps is read from the root window.
// A window owned by no window, or by Qt's hidden leader window, falls behind
// the main window there; a tool owned by the whole program (the root window)
// stands above the program's modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContractFixture.h"

namespace contracttest {

namespace framed {

constexpr char kChildVariable[] = "KIVRA_FRAMED_CHILD";
// The window manager the tests run under, by name (openbox when not set).
constexpr char kWindowManagerNameVariable[] = "KIVRA_WINDOW_MANAGER";
// A folder where the run inside saves the screen at each failure, for a
// look at what the user would have seen (unset: none saved).
constexpr char kScreenshotsVariable[] = "KIVRA_FRAMED_SCREENSHOTS";
// The process number of the window manager, for the run inside.
constexpr char kWindowManagerVariable[] = "KIVRA_FRAMED_WM_PID";

// Limits sized for a loaded two-core machine, where starting the X server
// and the window manager, or mapping a window, can take many seconds; every wait ends
// as soon as what it waits for holds.
constexpr int kStartMs = 90000;    // the X server names its display; the window manager manages the screen (each)
constexpr int kManageMs = 60000;   // a window shown is managed and mapped by the window manager
constexpr int kAnswerMs = 30000;   // the window manager carries out one request (a click, a minimise)
constexpr int kChildMs = 540000;   // the whole run inside the X server
constexpr int kProgramMs = 30000;  // xprop or xdotool

// The part of a test's rows one run carries out, FIRST-LAST/COUNT (from
// --kivra-rows=, contract_main.cpp): rows FIRST to LAST of the COUNT rows
// of the test's tables, counted from 1 in the order the test goes through
// them. Unset: every row. A long table is registered as several CTest
// entries (kivraw/CMakeLists.txt), each running a part of its rows in an X
// server and a program of its own, side by side.
constexpr char kRowsVariable[] = "KIVRA_TEST_ROWS";

// The rows of the running test, as kRowsVariable chooses them. Each table's
// loop asks Next() for each row and skips the rows it says no to; a row
// sets up what it needs itself, so that any part of the rows runs alone.
class ChosenRows {
 public:
  ChosenRows();
  // Counts the next row of the test's tables; whether this run carries it out.
  [[nodiscard]] bool Next();
  // Empty once the test has gone through its tables when the rows were
  // chosen right; else why not: a selection that names no rows, or tables
  // with another number of rows than COUNT (a row added or taken away since
  // the entries were registered, which one of them must then take in).
  QString Mismatch() const;

 private:
  QString text_;
  bool chosen_ = false;
  bool valid_ = false;
  int first_ = 0, last_ = 0, count_ = 0;
  int seen_ = 0;
};

// The name of the window manager the tests run under: openbox, unless
// kWindowManagerNameVariable names another.
QString WindowManagerName();

// Saves the screen at each failure of the run inside (through ImageMagick's
// import), when kScreenshotsVariable names a folder; once per run.
void SaveTheScreenAtEachFailure();

// How far outside the frame it tells (_NET_FRAME_EXTENTS) a window may still
// take a press: mutter's frames have an invisible border of their own there
// to resize from.
constexpr int kFrameReach = 24;
// The part of the screen where a press may land in `w`: its frame and that
// border.
QRect Reach(const QWidget* w);

// The output of a program run to its end, or an empty text.
QByteArray Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env);
void Xdotool(const QStringList& arguments);

// What the window manager and the X server say of the windows is read from
// the X server by this process, as xprop would read it: the waits poll it
// many times a second, and a program started for each look made the tests
// under a window manager cost several times the processor time of the
// program they test.
//
// The 32-bit values of the property `name` of the X window `id` (windows,
// atoms, cardinals), in their order; empty where it is not set, or without
// an X server.
std::vector<quint32> Property(WId id, const char* name);
// The windows a window-list property of the root window names, in its order.
std::vector<WId> RootList(const char* property);
// The X windows bottom to top, as the window manager stacks them.
std::vector<WId> Stacking();
// The window the window manager has made active; 0 for none.
WId ActiveWindow();
// The X window holding the keyboard focus, as the X server has it (0 for
// none, 1 for the pointer's root).
WId KeyboardFocus();
// The names of the states in the _NET_WM_STATE of `id`.
QByteArrayList NetStates(WId id);
// Whether the window manager has `id` in ICCCM's normal state (WM_STATE:
// mapped and not iconic).
bool NormalState(WId id);
// The title the window manager shows for the X window `id`, as its
// client set it; empty where it has none.
QString Title(WId id);
// Asks the window manager to close the X window `id`, as a taskbar's Close
// does (it sends the client its WM_DELETE_WINDOW); whether the request went.
bool AskToClose(WId id);
// WM_STATE, _NET_WM_STATE and the input and urgency hints of `id` in one
// line, for a failure's message.
QByteArray States(WId id);

// Waits with the events flowing until `done` holds, for at most `ms`
// milliseconds; whether it holds.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, int ms);
// Whether `done` holds now and keeps holding for a second and a half: the
// window manager has carried out whatever it was asked before.
[[nodiscard]] bool Kept(const std::function<bool()>& done);

// Says on the run's output what it does now, and when (seconds since the
// process started): when the outer limit ends a run, its output then shows
// where it stood, and a whole run's shows what each row took.
void Step(const QString& what);

// Holds the window manager still, as a loaded machine does: what the
// program and the user do meanwhile waits for it, in the order it was
// done, and its own choices come late. Lets it go on at Resume or at the
// end of the holder's life, whatever happens in between.
class HeldWindowManager {
 public:
  HeldWindowManager();
  ~HeldWindowManager() { Resume(); }
  HeldWindowManager(const HeldWindowManager&) = delete;
  HeldWindowManager& operator=(const HeldWindowManager&) = delete;
  // Whether there was a window manager to hold.
  bool Held() const { return pid_ > 0; }
  void Resume();

 private:
  int pid_;
};

// The X windows a press at the global point `at` lands in, as the X server
// places and maps them now: the top-level window holding the point (a
// window manager's frame, or the root window's child it is), then each
// mapped child holding it, down to the deepest, which the press goes to.
// Empty where nothing is there but the root window; std::nullopt where the
// test cannot ask an X server.
std::optional<std::vector<WId>> WindowsAt(QPoint at);

// The top-level window holding the X window `id` (under a window manager,
// its frame); `id` itself for a top-level window, 0 where there is none.
WId TopLevelOf(WId id);

// The frame the window manager draws around the X window `id`, as the X
// server has it now (the window's place on the screen, widened by the
// _NET_FRAME_EXTENTS the window manager gives it), global: where its title
// bar and buttons are to the user. The toolkit keeps the frame's margins it
// read once until the window manager's next word on them, and may miss a
// change (under mutter, on a loaded machine, a window came to have none).
// std::nullopt without an X server or before the window manager framed it.
std::optional<QRect> FrameOnTheServer(WId id);

// Where the X server has the top left corner of the X window `id` (inside
// the frame), global: where a press lands, which a window manager still
// placing or moving the window may not have told the toolkit yet.
// std::nullopt without an X server.
std::optional<QPoint> OriginOnTheServer(WId id);

// The middles of the buttons of the title bar the window manager draws
// around `id`, from its right end leftwards, global, as the X server has the
// frame now: the windows of the frame, about as wide and as high as the
// title bar, that a press half-way down the title bar lands in, on its
// right half. Empty where the window manager draws its buttons into the
// frame window itself (mutter), or without an X server. A title bar that
// ends in minimise, maximise and close (openbox's and xfwm4's defaults) has
// its minimise button third.
std::vector<QPoint> TitleBarButtons(WId id);

// What a task list built on libwnck (the panels of GNOME Flashback, MATE
// and Xfce) does as the user clicks the button of the program whose main
// window is `main`, to bring it forward or back: it activates the last
// window in the window manager's stacking that is transient for `main` (a
// utility window left out), else `main`, and then, down the chain, the last
// one transient for that one (_NET_ACTIVE_WINDOW from a pager or task list,
// source 2, with no time). The window it asked for; 0 without an X server.
WId ActivateAsATaskList(WId main);

// Whether the window manager keeps `id` minimised (hidden).
bool HiddenByTheWindowManager(WId id);

// Whether the window manager manages `id` and shows it: listed as one of its
// clients and in the normal (mapped, not minimised) state.
bool ManagedAndShown(WId id);

// The shown windows of `windows` that the window manager stacks at or above
// `id` (their titles), read once.
QStringList AtOrAbove(WId id, const QList<QPointer<QWidget>>& windows);

// Another X client on a connection of its own, that moves the keyboard focus
// as a window manager does and holds a window such as every window manager
// keeps for itself, to focus when it focuses nothing: 1x1, off the screen,
// override-redirect, mapped, marked as no client's (no WM_STATE).
class FocusingClient {
 public:
  FocusingClient();
  ~FocusingClient();
  FocusingClient(const FocusingClient&) = delete;
  FocusingClient& operator=(const FocusingClient&) = delete;
  // Its window; 0 where none could be made.
  WId OwnWindow() const { return window_; }
  // Gives the keyboard focus to `id` (0: the root window); whether the X
  // server has it there then.
  bool Focus(WId id);

 private:
  void* connection_ = nullptr;
  WId window_ = 0;
  WId root_ = 0;
};

// Another program's window: this test program run again, showing one
// plain window (contract_main.cpp), until this is gone.
class AnotherProgram {
 public:
  AnotherProgram();
  ~AnotherProgram();
  // Its X window once it is shown, managed and mapped; 0 if it did not
  // come up within kManageMs.
  WId Shown();

 private:
  QProcess process_;
};

}  // namespace framed

// The main window of the tests that run under a window manager. A test
// runs twice: first outside, where RunUnderTheWindowManager starts the X server and
// the window manager and runs the same test again inside them; that inner
// run (framed::kChildVariable set) does the work.
class UnderAWindowManager : public MainWindowFixture {
 protected:
  // The place of the chart that no other window covers, global, where a
  // press lands in the main window as the X server has the windows now.
  std::optional<QPoint> FreeChartPoint() const;
  // Whether a window of the program other than the main window, or the
  // reach of its frame, holds the global point `at`, as the program or the
  // X server has it.
  bool CoveredByAnotherWindow(QPoint at) const;
  // The title of the program's window a press at `at` lands in, for the
  // messages ("the desktop", "a window not of the program").
  std::string TitleAt(QPoint at) const;

  // The open windows of the program but the main window, tool tips and
  // popups left out.
  QList<QPointer<QWidget>> OpenWindows() const;

  // Opens every tool window from its menu item, each once the window manager
  // shows the one before, with two objects in the asteroid list (so that
  // Down has somewhere to go). `inModal` runs from inside the loop of each
  // modal window one opens, once the window manager shows it.
  void OpenEveryToolWindow(const std::function<void()>& inModal = {});

  // The open window of the program named `name`; nullptr when none is.
  QWidget* ToolNamed(const char* name) const;

  // The title of the window the window manager has made active, for the
  // messages.
  std::string ActiveTitle() const;

  // Activates `tool` as a taskbar does, through the X server; whether it is
  // then active and stays so. A window brought back by its command just
  // before (a tool once minimised) may take its own activation late, once:
  // the user's activation is tried again then.
  [[nodiscard]] bool ActivateAsTheUser(QWidget* tool);

  // A point of the main window's title bar no other window covers, clear of
  // its menu button and of its buttons at the right.
  std::optional<QPoint> TitleBarPoint() const;

  static QPoint CentreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

  // The close button of the title bar the window manager draws around `w`,
  // global: its rightmost button, in the middle of the title bar's height,
  // as the X server has the frame now.
  static QPoint CloseButtonOf(const QWidget* w);

  // The open windows the window manager stacks below the main window (their
  // titles), read once.
  QStringList Behind() const;

  // Clicks the chart through the X server and says which open windows the
  // window manager then stacks below the main window: what it still says
  // once the click has reached the chart and the window manager has had its
  // time to restack.
  QString BehindAfterAClick();

  // One click of the left button at `at`, global. The X server's clock
  // stamps each press; two presses at one place within the double-click
  // time are a double click to the program (at the chart's corner it asks
  // for the rotation in a box of its own), so each click waits out that
  // time after the one before. xdotool ends only once the server has taken
  // its events, so the time counts from its end.
  // With `times` 2, a double click.
  void SingleClick(QPoint at, int times = 1);

  // Types `text` into `box` as the user does: a click into it, Ctrl+A, the
  // keys. Each step waits until the program has it: a window manager that
  // takes the press first (to focus or raise the window) lets it through
  // only once it has acted, while the keys sent meanwhile go straight to
  // the window that has the focus, so that on a loaded machine the late
  // press would land between Ctrl+A and the keys and undo the selection
  // (a box that had the focus before the click holds it all along, and
  // its focus says nothing of the press). Whether the box then shows
  // `text`.
  [[nodiscard]] bool TypeAsTheUser(QLineEdit* box, const QString& text);

  // Waits until the window manager manages and shows `w`; false, with the reason
  // recorded for the failure message, when it does not in time.
  [[nodiscard]] bool WaitManaged(QWidget* w);

  // Closes a modal window as its user would, with the button that answers
  // No (or Cancel) where it has one.
  static void Dismiss(QWidget* modal);

  // Runs `open` and, from inside the loop of the modal window it opens, once
  // the window manager shows it, `check` on it; then closes it. False, with the reason
  // recorded, when no modal window comes up or the window manager does not show it.
  [[nodiscard]] bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check);

  // From here on, any modal window the run did not open on purpose (one a
  // stray click opened, a second box inside a first one's loop) is told and
  // closed: a modal loop nobody answers would hold the run, idle, until the
  // outer limit kills it without a word of where it stood.
  void GuardAgainstStrayModals();

  // Runs the test again inside an X server whose screen the window manager
  // WindowManagerName() names manages, and fails with that run's output (and
  // how the X server and the window manager stood) when it fails.
  void RunUnderTheWindowManager();

  void SetUp() override;
  void TearDown() override;

  // The mouse presses the chart (or a control on it) has had.
  struct Presses : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override;
    int count = 0;
    QPointer<QWidget> chart;
  } presses_;
  // What the last wait that ran out waited for.
  QString lost_;
  // The modal windows the guard closed, each "title: text".
  QStringList strays_;
  QTimer strayGuard_;
  // WithModal waits for the modal window it opens; the window once up.
  bool awaiting_ = false;
  QPointer<QWidget> awaited_;
  // When the last click was sent.
  QElapsedTimer lastClick_;
  // The rows of the test's tables this run carries out.
  framed::ChosenRows rows_;
};

}  // namespace contracttest
