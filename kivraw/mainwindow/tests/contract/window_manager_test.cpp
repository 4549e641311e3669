// The program's windows under a real window manager: an X server and
// openbox started for the test, the test run again inside them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHostAddress>
#include <QList>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStyleHints>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <signal.h>

#if __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
#define KIVRA_TEST_HAS_XCB 1
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asteroids/ToolAC.h"
#include "chart/ViewState.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "telescope/fmThc.h"

#include "ContractFixture.h"
#include "FramedDisplay.h"

namespace {

using namespace contracttest;

// Under a real window manager: an X server and openbox started for the test,
// the test itself run again inside them. Every tool window is opened from its
// menu item, the chart is clicked through the X server (the window manager
// raises the window clicked), and the stacking order the window manager
// keeps is read from the root window: every tool window must still be above
// the main window, and every modal window above every other window of the
// program. A window owned by no window, or by Qt's hidden leader window,
// falls behind the main window there; a tool owned by the whole program (the
// root window) stands above the program's modal boxes.
namespace framed {

constexpr char kChildVariable[] = "KIVRA_FRAMED_CHILD";
// The process number of the window manager, for the run inside.
constexpr char kWindowManagerVariable[] = "KIVRA_FRAMED_WM_PID";

// Limits sized for a loaded two-core machine, where starting the X server
// and openbox, or mapping a window, can take many seconds; every wait ends
// as soon as what it waits for holds.
constexpr int kStartMs = 90000;    // the X server names its display; openbox manages the screen (each)
constexpr int kManageMs = 60000;   // a window shown is managed and mapped by openbox
constexpr int kAnswerMs = 30000;   // openbox carries out one request (a click, a minimise)
constexpr int kChildMs = 540000;   // the whole run inside the X server
constexpr int kProgramMs = 30000;  // xprop or xdotool

// The output of a program run to its end, or an empty text.
QByteArray Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, arguments);
  if (!p.waitForFinished(kProgramMs) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

QByteArray Xprop(const QStringList& arguments) {
  return Run(QStringLiteral("xprop"), arguments, QProcessEnvironment::systemEnvironment());
}

void Xdotool(const QStringList& arguments) {
  Run(QStringLiteral("xdotool"), arguments, QProcessEnvironment::systemEnvironment());
}

// The windows a window-list property of the root window names, in its order.
std::vector<WId> RootList(const QString& property) {
  const QByteArray text = Xprop({QStringLiteral("-root"), property});
  std::vector<WId> ids;
  const int hash = text.indexOf('#');
  if (hash < 0) return ids;
  for (const QByteArray& id : text.mid(hash + 1).split(',')) ids.push_back(id.trimmed().toULongLong(nullptr, 16));
  return ids;
}

// The X windows bottom to top, as the window manager stacks them.
std::vector<WId> Stacking() { return RootList(QStringLiteral("_NET_CLIENT_LIST_STACKING")); }

// The window the window manager has made active; 0 for none.
WId ActiveWindow() {
  const std::vector<WId> active = RootList(QStringLiteral("_NET_ACTIVE_WINDOW"));
  return active.empty() ? 0 : active.front();
}

// Waits with the events flowing until `done` holds, for at most `ms`
// milliseconds; whether it holds.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

// Says on the run's output what it does now: when the outer limit ends a
// run, its output then shows where it stood.
void Step(const QString& what) {
  std::printf("[ step     ] %s\n", qPrintable(what));
  std::fflush(stdout);
}

// Holds the window manager still, as a loaded machine does: what the
// program and the user do meanwhile waits for it, in the order it was
// done, and its own choices come late. Lets it go on at Resume or at the
// end of the holder's life, whatever happens in between.
class HeldWindowManager {
 public:
  HeldWindowManager() : pid_(qEnvironmentVariableIntValue(kWindowManagerVariable)) {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  ~HeldWindowManager() { Resume(); }
  HeldWindowManager(const HeldWindowManager&) = delete;
  HeldWindowManager& operator=(const HeldWindowManager&) = delete;
  // Whether there was a window manager to hold.
  bool Held() const { return pid_ > 0; }
  void Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  int pid_;
};

// The X windows a press at the global point `at` lands in, as the X server
// places and maps them now: the top-level window holding the point (a
// window manager's frame, or the root window's child it is), then each
// mapped child holding it, down to the deepest, which the press goes to.
// Empty where nothing is there but the root window; std::nullopt where the
// test cannot ask an X server.
std::optional<std::vector<WId>> WindowsAt(QPoint at) {
#ifdef KIVRA_TEST_HAS_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  std::vector<WId> chain;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  for (xcb_window_t in = root;;) {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, root, in, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y())),
        nullptr);
    const xcb_window_t child = reply ? reply->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    if (child == XCB_WINDOW_NONE) break;
    chain.push_back(child);
    in = child;
  }
  return chain;
#else
  (void)at;
  return std::nullopt;
#endif
}

// The top-level window holding the X window `id` (under a window manager,
// its frame); `id` itself for a top-level window, 0 where there is none.
WId TopLevelOf(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return 0;
  for (auto window = static_cast<xcb_window_t>(id);;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return 0;
    const bool top = tree->parent == tree->root;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return window;
    window = parent;
  }
#else
  (void)id;
  return 0;
#endif
}

// Whether the window manager keeps `id` minimised (hidden).
bool HiddenByTheWindowManager(WId id) {
  return Xprop({QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")})
      .contains("_NET_WM_STATE_HIDDEN");
}

// Whether the window manager manages `id` and shows it: listed as one of its
// clients and in the normal (mapped, not minimised) state.
bool ManagedAndShown(WId id) {
  const std::vector<WId> clients = RootList(QStringLiteral("_NET_CLIENT_LIST"));
  if (std::find(clients.begin(), clients.end(), id) == clients.end()) return false;
  const QByteArray state =
      Xprop({QStringLiteral("-id"), QString::number(id), QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")});
  return state.contains("window state: Normal") && !state.contains("_NET_WM_STATE_HIDDEN");
}

// The shown windows of `windows` that the window manager stacks at or above
// `id` (their titles), read once.
QStringList AtOrAbove(WId id, const QList<QPointer<QWidget>>& windows) {
  const std::vector<WId> order = Stacking();
  const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  QStringList above;
  if (place(id) == static_cast<long>(order.size())) return {QStringLiteral("(the window itself is not stacked)")};
  for (const QPointer<QWidget>& w : windows) {
    if (w && w->isVisible() && w->winId() != id && place(w->winId()) >= place(id)) above << w->windowTitle();
  }
  return above;
}

}  // namespace framed

class UnderAWindowManager : public MainWindowFixture {
 protected:
  // The place of the chart that no other window covers, global.
  std::optional<QPoint> FreeChartPoint() const {
    QWidget* chart = main_->picMap;
    for (int y = 10; y < chart->height(); y += 20) {
      for (int x = 10; x < chart->width(); x += 20) {
        const QPoint at = chart->mapToGlobal(QPoint(x, y));
        bool covered = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != main_.get() && w->isVisible() && w->frameGeometry().contains(at)) covered = true;
        }
        if (!covered) return at;
      }
    }
    return std::nullopt;
  }

  // The open windows of the program but the main window, tool tips and
  // popups left out.
  QList<QPointer<QWidget>> OpenWindows() const {
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == main_.get() || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
        continue;
      open << w;
    }
    return open;
  }

  // The open windows the window manager stacks below the main window (their
  // titles), read once.
  QStringList Behind() const {
    const std::vector<WId> order = framed::Stacking();
    const auto place = [&order](WId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    const auto mainPlace = place(main_->winId());
    if (mainPlace == static_cast<long>(order.size())) return {QStringLiteral("the main window is not stacked")};
    QStringList behind;
    for (const QPointer<QWidget>& w : OpenWindows()) {
      if (place(w->winId()) <= mainPlace) behind << w->windowTitle();
    }
    return behind;
  }

  // Clicks the chart through the X server and says which open windows the
  // window manager then stacks below the main window: what it still says
  // once the click has reached the chart and the window manager has had its
  // time to restack.
  QString BehindAfterAClick() {
    if (!presses_.chart) {
      presses_.chart = main_->picMap;
      qApp->installEventFilter(&presses_);
    }
    // A loaded machine may not yet have told the program where openbox put
    // every window, and a point free by the program's reckoning may be under
    // one: the click is tried again at a point reckoned afresh.
    const qsizetype straysBefore = strays_.size();
    bool reached = false;
    for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
      const std::optional<QPoint> at = FreeChartPoint();
      if (!at) return QStringLiteral("the tool windows cover the whole chart");
      const int pressesBefore = presses_.count;
      SingleClick(*at);
      // A modal window takes the click for itself; else the chart has it.
      reached = framed::WaitUntil(
          [&] { return QApplication::activeModalWidget() || presses_.count > pressesBefore; }, framed::kAnswerMs / 3);
    }
    if (!reached) return QStringLiteral("the click did not reach the chart");
    QStringList behind;
    const bool restacked = framed::WaitUntil([&] { return (behind = Behind()).isEmpty(); }, framed::kAnswerMs);
    if (strays_.size() > straysBefore)
      return QStringLiteral("the click opened a modal window: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
    return restacked ? QString() : behind.join(QStringLiteral("; "));
  }

  // One click of the left button at `at`, global. The X server's clock
  // stamps each press; two presses at one place within the double-click
  // time are a double click to the program (at the chart's corner it asks
  // for the rotation in a box of its own), so each click waits out that
  // time after the one before. xdotool ends only once the server has taken
  // its events, so the time counts from its end.
  // With `times` 2, a double click.
  void SingleClick(QPoint at, int times = 1) {
    const qint64 apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
    if (lastClick_.isValid() && lastClick_.elapsed() < apart) QTest::qWait(static_cast<int>(apart - lastClick_.elapsed()));
    framed::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    framed::Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
                     QStringLiteral("80"), QStringLiteral("1")});
    lastClick_.start();
  }

  // Waits until openbox manages and shows `w`; false, with the reason
  // recorded for the failure message, when it does not in time.
  [[nodiscard]] bool WaitManaged(QWidget* w) {
    if (framed::WaitUntil([w] { return w->isVisible() && framed::ManagedAndShown(w->winId()); }, framed::kManageMs))
      return true;
    lost_ = QStringLiteral("openbox did not manage and show \"%1\" within %2 s")
                .arg(w->windowTitle())
                .arg(framed::kManageMs / 1000);
    return false;
  }

  // Closes a modal window as its user would, with the button that answers
  // No (or Cancel) where it has one.
  static void Dismiss(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        if (QAbstractButton* button = box->button(b)) {
          button->click();
          return;
        }
      }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
      return;
    }
    modal->close();
  }

  // Runs `open` and, from inside the loop of the modal window it opens, once
  // openbox shows it, `check` on it; then closes it. False, with the reason
  // recorded, when no modal window comes up or openbox does not show it.
  [[nodiscard]] bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check) {
    bool seen = false;
    bool shown = false;
    const qsizetype straysBefore = strays_.size();
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || seen) return;
      seen = true;
      awaiting_ = false;
      awaited_ = modal;
      shown = WaitManaged(modal);
      if (shown) check(modal);
      // The check may have closed it as a user would.
      if (modal->isVisible()) Dismiss(modal);
    });
    awaiting_ = true;
    watcher.start();
    open();
    watcher.stop();
    awaiting_ = false;
    awaited_ = nullptr;
    if (strays_.size() > straysBefore) {
      lost_ = QStringLiteral("another modal window came up: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
      return false;
    }
    if (!seen) lost_ = QStringLiteral("no modal window came up");
    return seen && shown;
  }

  // From here on, any modal window the run did not open on purpose (one a
  // stray click opened, a second box inside a first one's loop) is told and
  // closed: a modal loop nobody answers would hold the run, idle, until the
  // outer limit kills it without a word of where it stood.
  void GuardAgainstStrayModals() {
    strayGuard_.setInterval(50);
    QObject::connect(&strayGuard_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // While WithModal waits for the window it opens, the first one is its own.
      if (!modal || awaiting_ || modal == awaited_) return;
      const auto* box = qobject_cast<QMessageBox*>(modal);
      strays_ << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : modal->objectName());
      Dismiss(modal);
    });
    strayGuard_.start();
  }

  // Runs the test again inside an X server whose screen openbox manages,
  // and fails with that run's output (and how the X server and openbox
  // stood) when it fails.
  void RunUnderOpenbox() {
    // The X server has a resolution of its own: one run is enough.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->logicalDotsPerInch() != 96 || screen->devicePixelRatio() != 1.0)
      GTEST_SKIP() << "run at the ordinary resolution only";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
      GTEST_SKIP() << "needs Xvfb, openbox, xdotool and xprop";
    WindowManagedDisplay display;
    if (!display.Start(framed::kStartMs))
      FAIL() << "the X server and openbox did not come up, in two starts:\n" << display.Failures().toStdString();
    // A start that failed once is told, though the second one came up.
    if (!display.Failures().isEmpty())
      std::printf("[ note     ] started again after:\n%s\n", qPrintable(display.Failures()));
    QProcessEnvironment env = display.Environment();
    QProcess child;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(framed::kChildVariable), QStringLiteral("1"));
    env.insert(QString::fromLatin1(framed::kWindowManagerVariable), QString::number(display.WindowManagerPid()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(me->test_suite_name()), QLatin1String(me->name()))});
    const bool started = child.waitForStarted(framed::kStartMs);
    const bool finished = started && (child.waitForFinished(framed::kChildMs) || child.state() == QProcess::NotRunning);
    const QString failure = child.errorString();
    if (!finished) {
      child.terminate();
      if (!child.waitForFinished(10000)) child.kill();
      child.waitForFinished(10000);
    }
    const QByteArray output = child.readAll();
    // How the X server and openbox stood at the run's end, and what they printed.
    const std::string programs = display.Report().toStdString();
    ASSERT_TRUE(started) << "the test did not start again inside the X server: " << failure.toStdString();
    ASSERT_TRUE(finished) << "the run under openbox did not end within " << framed::kChildMs / 1000 << " s ("
                          << failure.toStdString() << ")\n"
                          << output.toStdString() << "\n" << programs;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString() << "\n" << programs;
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << "\n" << programs;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString() << "\n" << programs;
  }

  void TearDown() override {
    MainWindowFixture::TearDown();
    strayGuard_.stop();
    EXPECT_EQ(strays_.join(QStringLiteral("; ")).toStdString(), "") << "modal windows came up that the run did not open";
  }

  // The mouse presses the chart (or a control on it) has had.
  struct Presses : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::MouseButtonPress || !chart || !watched->isWidgetType()) return false;
      auto* w = static_cast<QWidget*>(watched);
      if (w == chart || chart->isAncestorOf(w)) ++count;
      return false;
    }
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
};

TEST_F(UnderAWindowManager, EveryToolWindowStaysAboveTheMainWindowAfterAClickOnTheChart) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    // Two objects in the asteroid list, so that Down has somewhere to go.
    const double elements[ToolAC::kElementCount] = {10, 2.7, 2.2, 0.08, 73, 80, 10.6, 2451545, 2451545};
    ToolAC::Repository().Add(true, QStringLiteral("Ceres"), 1, elements, 3.3f, 0.12f, 0, 0, 0, 3);
    ToolAC::Repository().Add(true, QStringLiteral("Pallas"), 2, elements, 4.1f, 0.11f, 0, 0, 0, 3);
    ToolAC::Repository().HasChanged = false;
    // Inside the X server: open every tool window, then click the chart.
    const char* items[] = {"FindMenuItem", "FieldMenuItem", "EphemerisMenuItem", "ToolACMenuItem", "PposMenuItem",
                           "MoonPhasesMenuItem", "TelescopeHandControllerMenuItem", "TrackingDriftAnalysisMenuItem",
                           "BackgroundImagesMenuItem", "ObservationPlannerMenuItem", "SnaphotMenuItem",
                           "FieldBordersMenuItem", "SsTrajMenuItem"};
    for (const char* item : items) {
      SCOPED_TRACE(item);
      framed::Step(QStringLiteral("open %1").arg(QLatin1String(item)));
      const std::set<QWidget*> before = VisibleWindows();
      QAction* action = main_->findChild<QAction*>(QString::fromLatin1(item));
      ASSERT_NE(action, nullptr);
      // A modal window is checked from inside its own loop, then closed.
      bool modal = false;
      const bool managed = WithModal([&] { action->trigger(); },
                                     [&](QWidget*) {
                                       modal = true;
                                       EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";
                                     });
      if (modal) {
        ASSERT_TRUE(managed) << lost_.toStdString();
        continue;
      }
      QWidget* opened = OpenedWindow(before);
      ASSERT_NE(opened, nullptr) << "no window came up";
      ASSERT_TRUE(WaitManaged(opened)) << lost_.toStdString();
    }
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";

    QWidget* ephemeris = nullptr;
    for (const QPointer<QWidget>& w : OpenWindows()) {
      if (w->objectName() == QLatin1String("fmEphemeris")) ephemeris = w;
    }
    ASSERT_NE(ephemeris, nullptr) << "the Ephemeris window is not open";
    const QList<QPointer<QWidget>> tools = OpenWindows();

    // The main window minimised takes every tool window down with it, and
    // brings them back when it comes back.
    const auto missing = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && !framed::ManagedAndShown(w->winId())) titles << w->windowTitle();
      }
      if (!framed::ManagedAndShown(main_->winId())) titles << main_->windowTitle();
      return titles.join(QStringLiteral("; "));
    };
    framed::Step(QStringLiteral("the main window minimised and back"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return main_->isMinimized(); }, framed::kAnswerMs))
        << "openbox did not minimise the main window within " << framed::kAnswerMs / 1000 << " s";
    const auto shown = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && w->isVisible() && !framed::HiddenByTheWindowManager(w->winId())) titles << w->windowTitle();
      }
      return titles.join(QStringLiteral("; "));
    };
    ASSERT_TRUE(framed::WaitUntil([&] { return shown().isEmpty(); }, framed::kAnswerMs))
        << "still shown with the main window minimised: " << shown().toStdString();
    framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return !main_->isMinimized() && main_->isVisible(); }, framed::kAnswerMs))
        << "the main window did not come back within " << framed::kAnswerMs / 1000 << " s";
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the main window: " << missing().toStdString();

    // A minimised tool window comes back on its own command: shown, active
    // and in front of the main window. Minimising it is the window manager's
    // own affair (openbox takes the main window and the other tools with it).
    framed::Step(QStringLiteral("the Ephemeris window minimised and back on its command"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(ephemeris->winId())});
    ASSERT_TRUE(framed::WaitUntil(
        [&] { return framed::HiddenByTheWindowManager(ephemeris->winId()) && ephemeris->isMinimized(); },
        framed::kAnswerMs))
        << "openbox did not minimise the Ephemeris window within " << framed::kAnswerMs / 1000 << " s";
    Open(*main_, "EphemerisMenuItem");
    const auto ephemerisState = [&] {
      QStringList wrong;
      if (!ephemeris->isVisible() || ephemeris->isMinimized() || !framed::ManagedAndShown(ephemeris->winId()))
        wrong << QStringLiteral("not shown");
      if (framed::ActiveWindow() != ephemeris->winId()) wrong << QStringLiteral("not active");
      if (!framed::AtOrAbove(ephemeris->winId(), {main_.get()}).isEmpty()) wrong << QStringLiteral("under the main window");
      return wrong.join(QStringLiteral(", "));
    };
    QString wrong;
    ASSERT_TRUE(framed::WaitUntil([&] { return (wrong = ephemerisState()).isEmpty(); }, framed::kAnswerMs))
        << "the Ephemeris window after its command: " << wrong.toStdString();
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the Ephemeris window: " << missing().toStdString();

    // A dialog or box a tool opens gives the focus back to the tool when it
    // closes, closed by its Cancel or by Esc through the X server: the
    // window manager alone once gave it to the main window, where a Down
    // meant for the tool's list panned the chart.
    {
      System::SetMessageSink(nullptr);
      // The title of the window openbox has made active, for the messages.
      const auto activeTitle = [&] {
        const WId active = framed::ActiveWindow();
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->isVisible() && w->winId() == active) return w->windowTitle().toStdString();
        }
        return std::string(active ? "a window not of the program" : "none");
      };
      const auto toolNamed = [&](const char* name) -> QWidget* {
        for (const QPointer<QWidget>& w : OpenWindows()) {
          if (w && w->objectName() == QLatin1String(name)) return w;
        }
        return nullptr;
      };
      struct Row {
        const char* name;
        const char* tool;
        const char* button;
        bool escape;  // closed by Esc through the X server, else by its Cancel
        // 0: openbox at its own pace; else held from before the close until
        // this long after it, as on a loaded machine.
        int lateMs;
      };
      const Row kRows[] = {
          {"Asteroids and Comets > Filter", "fmToolAC", "cmdACfilter", true, 0},
          {"Asteroids and Comets > Delete's question", "fmToolAC", "cmdACdelete", true, 0},
          {"Ephemeris' calendar", "fmEphemeris", "imgEphRange(0)", true, 0},
          {"Planet Positions > Options", "fmPpos", "cmdOptions", false, 0},
          {"Asteroids and Comets > Filter, openbox late", "fmToolAC", "cmdACfilter", true, 1500},
          {"Ephemeris' calendar, openbox late", "fmEphemeris", "imgEphRange(0)", true, 1500},
          {"Planet Positions > Options, openbox late", "fmPpos", "cmdOptions", false, 1000},
      };
      // The user's own steps, through the X server: the tool made active,
      // the dialog opened by a click and closed, a Down pressed.
      // A window brought back by its command just before (Ephemeris, once
      // minimised) may take its own activation late, once: the user's
      // activation is tried again then.
      const auto activate = [&](QWidget* tool) {
        for (int attempt = 0; attempt < 3; ++attempt) {
          framed::Xdotool({QStringLiteral("windowactivate"), QString::number(tool->winId())});
          if (framed::WaitUntil([&] { return framed::ActiveWindow() == tool->winId(); }, framed::kAnswerMs / 3) &&
              !framed::WaitUntil([&] { return framed::ActiveWindow() != tool->winId(); }, 500))
            return true;
        }
        return false;
      };
      // Opens the dialog by `press` and closes it by Esc or its Cancel; the
      // owner the dialog had. `beforeClose` runs once the dialog is up and
      // active.
      const auto openAndClose = [&](const std::function<void()>& press, bool escape, const QWindow** owner,
                                    const std::function<void()>& beforeClose = {}) {
        bool checked = false;
        return WithModal(
            [&] {
              press();
              (void)framed::WaitUntil([&] { return checked; }, framed::kManageMs);
            },
            [&](QWidget* modal) {
              checked = true;
              *owner = modal->windowHandle()->transientParent();
              // The user answers a dialog that has come up active.
              (void)framed::WaitUntil([&] { return framed::ActiveWindow() == modal->winId(); }, framed::kAnswerMs);
              if (beforeClose) beforeClose();
              if (!escape) return;
              framed::Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
              (void)framed::WaitUntil([&] { return !modal->isVisible(); }, framed::kAnswerMs);
            });
      };
      const auto centreOf = [](const QWidget* w) { return w->mapToGlobal(w->rect().center()); };
      for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        framed::Step(QStringLiteral("%1, then the focus").arg(QLatin1String(row.name)));
        QWidget* tool = toolNamed(row.tool);
        ASSERT_NE(tool, nullptr) << row.tool << " is not open";
        ASSERT_TRUE(activate(tool)) << "the tool did not become active; active: " << activeTitle();
        auto* button = tool->findChild<QAbstractButton*>(QLatin1String(row.button));
        ASSERT_NE(button, nullptr) << row.button;
        const QWindow* owner = nullptr;
        std::optional<framed::HeldWindowManager> held;
        ASSERT_TRUE(openAndClose([&] { SingleClick(centreOf(button)); }, row.escape, &owner, [&] {
          if (row.lateMs > 0) held.emplace();
        })) << lost_.toStdString();
        if (held) {
          ASSERT_TRUE(held->Held()) << "no window manager to hold";
          QTest::qWait(row.lateMs);
          held->Resume();
        }
        EXPECT_EQ(owner, tool->windowHandle()) << "not owned by the tool";
        EXPECT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == tool->winId(); }, framed::kAnswerMs))
            << "the focus did not come back to the tool; active: " << activeTitle();
        // A Down goes to the tool, never to the chart.
        const float dec = Global::ViewState().CentreDec;
        framed::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        QTest::qWait(300);
        EXPECT_EQ(Global::ViewState().CentreDec, dec) << "Down moved the chart";
      }
      // From the list: a double click names the object in its dialog, Esc
      // closes it, and Down moves to the next object.
      framed::Step(QStringLiteral("the asteroid list's name dialog, then Down"));
      QWidget* asteroids = toolNamed("fmToolAC");
      auto* list = asteroids ? asteroids->findChild<QListWidget*>(QStringLiteral("lstAC")) : nullptr;
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(activate(asteroids)) << "active: " << activeTitle();
      ASSERT_GE(list->count(), 2);
      const QPoint first = list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
      const QWindow* owner = nullptr;
      // A starved xdotool may send the two clicks further apart than a
      // double click: the user's double click is tried again then.
      bool named = false;
      for (int attempt = 0; attempt < 3 && !named; ++attempt) {
        named = openAndClose([&] { SingleClick(first, 2); }, true, &owner);
        if (!named && lost_ != QLatin1String("no modal window came up")) break;
      }
      ASSERT_TRUE(named) << lost_.toStdString();
      EXPECT_EQ(owner, asteroids->windowHandle()) << "not owned by the tool";
      ASSERT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == asteroids->winId(); }, framed::kAnswerMs))
          << "the focus did not come back to the tool; active: " << activeTitle();
      const float dec = Global::ViewState().CentreDec;
      const int row = list->currentRow();
      framed::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
      EXPECT_TRUE(framed::WaitUntil([&] { return list->currentRow() == row + 1; }, framed::kAnswerMs))
          << "Down did not move in the list (row " << list->currentRow() << ")";
      QTest::qWait(300);
      EXPECT_EQ(Global::ViewState().CentreDec, dec) << "Down moved the chart";

      // Once the dialog has closed, the user goes to the main window himself,
      // soon or late, while openbox makes its own choice at its own pace or
      // late: the move stands, and a key typed then goes where the user
      // looked. A click on the title bar and a taskbar's activation reach
      // openbox alone; the program sees only the focus moving.
      enum class Move { TitleBar, Taskbar, ChartClick };
      struct MoveRow {
        const char* name;
        const char* tool;
        const char* button;  // opens the dialog, closed by Esc
        Move move;
        int afterMs;         // the user's move this long after the dialog closed
        bool late;           // openbox held from before the close until after the move
      };
      const MoveRow kMoves[] = {
          {"the calendar, the main window's title bar 0.05 s after", "fmEphemeris", "imgEphRange(0)", Move::TitleBar,
           50, false},
          {"Filter, the main window's title bar 2 s after", "fmToolAC", "cmdACfilter", Move::TitleBar, 2000, false},
          {"Filter, the main window's title bar 0.3 s after, openbox late", "fmToolAC", "cmdACfilter",
           Move::TitleBar, 300, true},
          {"the calendar, the main window's title bar 1.5 s after, openbox late", "fmEphemeris", "imgEphRange(0)",
           Move::TitleBar, 1500, true},
          {"Filter, a taskbar activates the main window 0.05 s after", "fmToolAC", "cmdACfilter", Move::Taskbar, 50,
           false},
          {"the calendar, a taskbar activates the main window 1 s after", "fmEphemeris", "imgEphRange(0)",
           Move::Taskbar, 1000, false},
          {"the calendar, a taskbar activates the main window 0.3 s after, openbox late", "fmEphemeris",
           "imgEphRange(0)", Move::Taskbar, 300, true},
          {"Filter, a taskbar activates the main window 2 s after, openbox late", "fmToolAC", "cmdACfilter",
           Move::Taskbar, 2000, true},
          {"Filter, a click on the chart 0.3 s after", "fmToolAC", "cmdACfilter", Move::ChartClick, 300, false},
          {"the calendar, a click on the chart 2 s after", "fmEphemeris", "imgEphRange(0)", Move::ChartClick, 2000,
           false},
          {"the calendar, a click on the chart 0.05 s after, openbox late", "fmEphemeris", "imgEphRange(0)",
           Move::ChartClick, 50, true},
          {"Filter, a click on the chart 1 s after, openbox late", "fmToolAC", "cmdACfilter", Move::ChartClick, 1000,
           true},
      };
      // A point of the main window's title bar no other window covers, clear
      // of its menu button and of its buttons at the right.
      const auto titleBarPoint = [&]() -> std::optional<QPoint> {
        const QRect frame = main_->frameGeometry();
        const int y = frame.top() + (main_->geometry().top() - frame.top()) / 2;
        for (int x = frame.left() + 40; x < frame.right() - 120; x += 20) {
          const QPoint at(x, y);
          bool covered = false;
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != main_.get() && w->isVisible() && w->frameGeometry().contains(at)) covered = true;
          }
          if (!covered) return at;
        }
        return std::nullopt;
      };
      const auto clickAt = [&](QPoint at) {
        framed::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        framed::Xdotool({QStringLiteral("click"), QStringLiteral("1")});
        lastClick_.start();
      };
      const auto mainHasTheFocus = [&] {
        return framed::ActiveWindow() == main_->winId() && QGuiApplication::focusWindow() == main_->windowHandle();
      };
      for (const MoveRow& m : kMoves) {
        SCOPED_TRACE(m.name);
        framed::Step(QString::fromLatin1(m.name));
        QWidget* tool = toolNamed(m.tool);
        ASSERT_NE(tool, nullptr) << m.tool << " is not open";
        ASSERT_TRUE(activate(tool)) << "the tool did not become active; active: " << activeTitle();
        auto* button = tool->findChild<QAbstractButton*>(QLatin1String(m.button));
        ASSERT_NE(button, nullptr) << m.button;
        // Found before the close: the points the user aims at.
        const std::optional<QPoint> titleBar = titleBarPoint();
        ASSERT_TRUE(titleBar) << "the tool windows cover the main window's title bar";
        std::optional<framed::HeldWindowManager> held;
        const QWindow* owner = nullptr;
        ASSERT_TRUE(openAndClose([&] { SingleClick(centreOf(button)); }, true, &owner, [&] {
          if (m.late) held.emplace();
        })) << lost_.toStdString();
        if (m.late) {
          ASSERT_TRUE(held && held->Held()) << "no window manager to hold";
        }
        QTest::qWait(m.afterMs);
        switch (m.move) {
          case Move::TitleBar: clickAt(*titleBar); break;
          case Move::Taskbar:
            framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
            break;
          case Move::ChartClick: {
            const std::optional<QPoint> chart = FreeChartPoint();
            ASSERT_TRUE(chart) << "the tool windows cover the whole chart";
            clickAt(*chart);
            break;
          }
        }
        if (held) held->Resume();
        EXPECT_TRUE(framed::WaitUntil(mainHasTheFocus, framed::kAnswerMs))
            << "the main window did not get the focus; active: " << activeTitle();
        // Nothing takes it back.
        EXPECT_FALSE(framed::WaitUntil([&] { return !mainHasTheFocus(); }, 1500))
            << "the focus was taken back; active: " << activeTitle();
        // Towards the equator, away from a pole where the chart stops.
        const float before = Global::ViewState().CentreDec;
        const QString key = before > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
        framed::Xdotool({QStringLiteral("key"), key});
        EXPECT_TRUE(framed::WaitUntil([&] { return Global::ViewState().CentreDec != before; }, framed::kAnswerMs))
            << key.toStdString() << " did not reach the chart; active: " << activeTitle();
      }

      // The program minimised and brought back, the user then going on as
      // he does, in openbox's order (the window manager tells the focus
      // before the click that made it, and lets the press through only once
      // it has focused and raised the window). A taskbar restores the
      // program through the main window, which openbox focuses as it brings
      // it back: the window the user was in gets the focus back and keeps
      // what was typed, and a click back into it is no return from another
      // window; however late the program reads the restore (a busy program
      // on a loaded machine). The user in the main window (a zoom changed
      // the field there): a click into Field Definition refreshes it, as
      // without the minimise. Another program activated at once keeps the
      // focus; a restore that brings no focus (a pager taking the hidden
      // state away) hands nothing over, then or at the user's own move to
      // the main window, however soon once it is there to click: the keys
      // he types then go to the chart.
      enum class UserIn { Field, Chart };
      enum class Restore { Taskbar, NoFocus };
      enum class Then { ClickIntoField, ClickOnChart, ClickOnTitleBar, TaskbarLater, Nothing };
      struct RestoreRow {
        const char* name;
        UserIn userIn;
        Restore restore;
        int otherProgramMs;  // another program activated this long after the restore; -1: none
        Then then;
        int thenMs;          // the user's move this long after the program is back
        int busyMs;          // the program busy this long as it reads the restore, before it turns its events
        const char* focus;   // "field", "main" or "other": where the focus is at the end, and stays
        bool refreshed;      // Field Definition ran its activation (the typed box refilled)
      };
      const RestoreRow kRestores[] = {
          {"in Field Definition, the taskbar restores, a click back into it", UserIn::Field, Restore::Taskbar, -1,
           Then::ClickIntoField, 0, 0, "field", false},
          {"in Field Definition, the taskbar restores while the program is busy for 1.5 s, a click back into it",
           UserIn::Field, Restore::Taskbar, -1, Then::ClickIntoField, 0, 1500, "field", false},
          {"in the main window after F3, the taskbar restores, a click into Field Definition", UserIn::Chart,
           Restore::Taskbar, -1, Then::ClickIntoField, 0, 0, "field", true},
          {"in Field Definition, another program activated at once after the restore", UserIn::Field,
           Restore::Taskbar, 0, Then::Nothing, 0, 0, "other", false},
          {"in Field Definition, another program activated 0.05 s after the restore", UserIn::Field,
           Restore::Taskbar, 50, Then::Nothing, 0, 0, "other", false},
          {"in Field Definition, another program activated 0.1 s after the restore", UserIn::Field, Restore::Taskbar,
           100, Then::Nothing, 0, 0, "other", false},
          {"in Field Definition, another program activated 0.15 s after the restore", UserIn::Field,
           Restore::Taskbar, 150, Then::Nothing, 0, 0, "other", false},
          {"in Field Definition, another program activated 0.3 s after the restore", UserIn::Field, Restore::Taskbar,
           300, Then::Nothing, 0, 0, "other", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart at once", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 0, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 0.05 s after", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 50, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 0.2 s after", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 200, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 0.5 s after", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 500, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 0.8 s after", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 800, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 1 s after", UserIn::Field,
           Restore::NoFocus, -1, Then::ClickOnChart, 1000, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the chart 0.2 s after, the program busy "
           "for 1.5 s",
           UserIn::Field, Restore::NoFocus, -1, Then::ClickOnChart, 200, 1500, "main", false},
          {"in Field Definition, a restore that brings no focus, a click on the main window's title bar 0.2 s after",
           UserIn::Field, Restore::NoFocus, -1, Then::ClickOnTitleBar, 200, 0, "main", false},
          {"in Field Definition, a restore that brings no focus, the taskbar activates the main window 2 s after",
           UserIn::Field, Restore::NoFocus, -1, Then::TaskbarLater, 2000, 0, "main", false},
      };
      QWidget* field = toolNamed("fmField");
      ASSERT_NE(field, nullptr) << "Field Definition is not open";
      auto* raHours = field->findChild<QLineEdit*>(QStringLiteral("txtRAh"));
      ASSERT_NE(raHours, nullptr);
      auto* fieldDialog = qobject_cast<KivraDialog*>(field);
      ASSERT_NE(fieldDialog, nullptr);
      // Another program's window: this test program run again, showing
      // one plain window.
      QProcess other;
      QProcessEnvironment otherEnv = QProcessEnvironment::systemEnvironment();
      otherEnv.insert(QStringLiteral("KIVRA_FRAMED_OTHER_PROGRAM"), QStringLiteral("1"));
      other.setProcessEnvironment(otherEnv);
      other.start(QCoreApplication::applicationFilePath(), {});
      const auto endOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished(framed::kProgramMs);
      });
      ASSERT_TRUE(framed::WaitUntil([&] { return other.canReadLine(); }, framed::kManageMs)) << "no other program";
      const WId otherId = other.readLine().trimmed().toULongLong();
      ASSERT_NE(otherId, 0u);
      ASSERT_TRUE(framed::WaitUntil([&] { return framed::ManagedAndShown(otherId); }, framed::kManageMs))
          << "openbox did not show the other program";
      const bool haveWmctrl = !QStandardPaths::findExecutable(QStringLiteral("wmctrl")).isEmpty();
      // Busy as a loaded machine makes it: the program reads the main
      // window's restore, then does nothing else for a while.
      struct BusyAfterRestore : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
          if (ms > 0 && event->type() == QEvent::WindowStateChange && !window->isMinimized()) {
            QThread::msleep(static_cast<unsigned long>(std::exchange(ms, 0)));
          }
          return false;
        }
        QWidget* window = nullptr;
        int ms = 0;
      } busy;
      busy.window = main_.get();
      main_->installEventFilter(&busy);
      for (const RestoreRow& r : kRestores) {
        SCOPED_TRACE(r.name);
        framed::Step(QString::fromLatin1(r.name));
        if (r.restore == Restore::NoFocus && !haveWmctrl) {
          std::printf("[ note     ] skipped without wmctrl: %s\n", r.name);
          continue;
        }
        // Field Definition typed in.
        ASSERT_TRUE(activate(field)) << "active: " << activeTitle();
        const QString typed = raHours->text() == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7");
        SingleClick(centreOf(raHours));
        ASSERT_TRUE(framed::WaitUntil([&] { return raHours->hasFocus(); }, framed::kAnswerMs));
        framed::Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        framed::Xdotool({QStringLiteral("type"), typed});
        ASSERT_TRUE(framed::WaitUntil([&] { return raHours->text() == typed; }, framed::kAnswerMs))
            << "the box shows \"" << raHours->text().toStdString() << "\"";
        if (r.userIn == UserIn::Chart) {
          const std::optional<QPoint> chart = FreeChartPoint();
          ASSERT_TRUE(chart) << "the tool windows cover the whole chart";
          SingleClick(*chart);
          ASSERT_TRUE(framed::WaitUntil([&] { return QGuiApplication::focusWindow() == main_->windowHandle(); },
                                        framed::kAnswerMs))
              << "active: " << activeTitle();
          const float width = Global::ViewState().FieldWidth;
          framed::Xdotool({QStringLiteral("key"), QStringLiteral("F3")});
          ASSERT_TRUE(framed::WaitUntil([&] { return Global::ViewState().FieldWidth != width; }, framed::kAnswerMs))
              << "F3 did not zoom";
        }
        // Where the user's click lands, found while the windows stand still;
        // the pointer waits there, so that the click is one press when it
        // comes.
        std::optional<QPoint> aim;
        if (r.then == Then::ClickOnChart) aim = FreeChartPoint();
        if (r.then == Then::ClickOnTitleBar) aim = titleBarPoint();
        if (r.then == Then::ClickOnChart || r.then == Then::ClickOnTitleBar) {
          ASSERT_TRUE(aim) << "the tool windows cover where the user clicks";
          // Past the double-click time of the click before.
          QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
          framed::Xdotool({QStringLiteral("mousemove"), QString::number(aim->x()), QString::number(aim->y())});
        }
        const int activations = fieldDialog->ActivationCount();
        framed::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
        ASSERT_TRUE(framed::WaitUntil(
            [&] { return main_->isMinimized() && framed::HiddenByTheWindowManager(field->winId()); },
            framed::kAnswerMs))
            << "openbox did not minimise the program";
        busy.ms = r.busyMs;
        if (r.restore == Restore::Taskbar) {
          framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        } else {
          framed::Run(QStringLiteral("wmctrl"),
              {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(main_->winId()), QStringLiteral("-b"),
               QStringLiteral("remove,hidden")},
              QProcessEnvironment::systemEnvironment());
        }
        if (r.otherProgramMs >= 0) {
          // Without the program turning its events meanwhile: its reading of
          // the restore comes as late as a busy program's.
          if (r.otherProgramMs > 0) QThread::msleep(static_cast<unsigned long>(r.otherProgramMs));
          framed::Xdotool({QStringLiteral("windowactivate"), QString::number(otherId)});
        }
        if (r.then == Then::ClickOnChart || r.then == Then::ClickOnTitleBar) {
          // Once openbox shows the main window again, as the user sees it:
          // in the normal state, and there under the pointer. openbox marks
          // the window shown at once, then grows its frame back from where
          // it went over a few steps of its own (fewer and later on a loaded
          // machine); a press before the frame reaches the pointer lands on
          // the root window, and nothing gets the focus. The program turns
          // its events all the while, as an idle one does: it reads the
          // window manager's focus as soon as it comes, before the press
          // openbox lets through after it.
          const WId shownMain = main_->winId();
          const auto there = [&] {
            const std::optional<std::vector<WId>> asked = framed::WindowsAt(*aim);
            if (!asked) return true;
            const std::vector<WId>& under = *asked;
            const bool inMain = std::find(under.begin(), under.end(), shownMain) != under.end();
            if (r.then == Then::ClickOnChart) return inMain;
            return !under.empty() && under.front() == framed::TopLevelOf(shownMain) && !inMain;
          };
          ASSERT_TRUE(framed::WaitUntil([&] { return framed::ManagedAndShown(shownMain) && there(); },
                                        framed::kAnswerMs))
              << "openbox did not show the main window again under the pointer";
          QEventLoop live;
          QTimer::singleShot(r.thenMs, &live, &QEventLoop::quit);
          live.exec();
          QProcess click;
          QObject::connect(&click, &QProcess::finished, &live, &QEventLoop::quit);
          QTimer::singleShot(framed::kProgramMs, &live, &QEventLoop::quit);
          click.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
          live.exec();
          ASSERT_EQ(click.state(), QProcess::NotRunning) << "xdotool did not click";
          lastClick_.start();
        }
        ASSERT_TRUE(framed::WaitUntil([&] { return !main_->isMinimized() && framed::ManagedAndShown(field->winId()); },
                                      framed::kAnswerMs))
            << "the program did not come back";
        busy.ms = 0;
        const WId fieldId = field->winId();
        const WId mainId = main_->winId();
        if (r.then == Then::TaskbarLater) {
          QTest::qWait(r.thenMs);
          framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        }
        const WId expected = QLatin1String(r.focus) == QLatin1String("field")  ? fieldId
                             : QLatin1String(r.focus) == QLatin1String("main") ? mainId
                                                                                : otherId;
        if (r.then == Then::ClickIntoField) {
          // Where the focus goes first: the window the user was in, or the
          // main window.
          const WId first = r.userIn == UserIn::Field ? fieldId : mainId;
          EXPECT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == first; }, framed::kAnswerMs))
              << "the focus did not come back to where the user was; active: " << activeTitle();
          SingleClick(centreOf(raHours));
        }
        EXPECT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == expected; }, framed::kAnswerMs))
            << "the focus is not where it belongs; active: " << activeTitle();
        // Nothing takes it away.
        EXPECT_FALSE(framed::WaitUntil([&] { return framed::ActiveWindow() != expected; }, 1500))
            << "the focus was taken; active: " << activeTitle();
        if (expected == mainId) {
          // The user's next key moves the chart, towards the equator.
          const float before = Global::ViewState().CentreDec;
          const QString key = before > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
          framed::Xdotool({QStringLiteral("key"), key});
          EXPECT_TRUE(framed::WaitUntil([&] { return Global::ViewState().CentreDec != before; }, framed::kAnswerMs))
              << key.toStdString() << " did not reach the chart; active: " << activeTitle();
        }
        EXPECT_EQ(fieldDialog->ActivationCount() - activations, r.refreshed ? 1 : 0);
        if (r.refreshed) {
          EXPECT_NE(raHours->text().toStdString(), typed.toStdString()) << "the typed box was not refilled";
        } else {
          EXPECT_EQ(raHours->text().toStdString(), typed.toStdString());
        }
      }
      main_->removeEventFilter(&busy);
    }

    // A tool over the middle of the main window, the main window in use: each
    // modal window comes up above the tool and every other window of the
    // program (the program's own boxes and file dialog, not the test's).
    framed::Step(QStringLiteral("the Ephemeris window over the middle of the main window"));
    const QPoint middle = main_->frameGeometry().center();
    ephemeris->move(middle - QPoint(ephemeris->width() / 2, ephemeris->height() / 2));
    ASSERT_TRUE(framed::WaitUntil([&] { return ephemeris->frameGeometry().contains(middle); }, framed::kAnswerMs))
        << "openbox did not move the Ephemeris window over the middle of the main window";
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";
    System::SetMessageSink(nullptr);
    CommonDialogs::SetFileChooser(nullptr);
    QTemporaryDir noAtlas;
    const QString catalogues = Param::Txt(Param::Catalog_path);
    struct Modal {
      const char* name;
      const char* item;  // the menu item that opens it
      std::function<void()> before;
    };
    const Modal kModals[] = {
        // The catalogue folder without the atlas for this row only: the
        // charts drawn meanwhile keep their catalogues.
        {"the F9 box: the atlas is missing", "BrowseTavloMenuItem",
         [&] { Param::Txt(Param::Catalog_path) = noAtlas.path(); }},
        {"Ctrl+S: the file dialog", "SaveConfigMenuItem", {}},
        {"F7: Options", "OptionsMenuItem", {}},
        // Last: the exit goes on once the question is answered.
        {"File > Exit: the unsaved asteroid database", "ExitMenuItem",
         [] { ToolAC::Repository().HasChanged = true; }},
    };
    for (const Modal& m : kModals) {
      SCOPED_TRACE(m.name);
      framed::Step(QString::fromLatin1(m.name));
      if (m.before) m.before();
      const auto restore = qScopeGuard([&] { Param::Txt(Param::Catalog_path) = catalogues; });
      QStringList above;
      QString title;
      const QList<QPointer<QWidget>> others = OpenWindows() << main_.get();
      ASSERT_TRUE(WithModal([&] { Open(*main_, m.item); },
                            [&](QWidget* modal) {
                              title = modal->windowTitle();
                              const auto over = [&] { return (above = framed::AtOrAbove(modal->winId(), others)).isEmpty(); };
                              (void)framed::WaitUntil(over, framed::kAnswerMs);
                            }))
          << lost_.toStdString();
      EXPECT_EQ(above.join(QStringLiteral("; ")).toStdString(), "")
          << "above the modal window \"" << title.toStdString() << "\"";
    }
    return;
  }
  RunUnderOpenbox();
}

// A tool window that keeps its place comes back exactly where it was left,
// start after start: its place is stored as it closes (the program's end
// closes it) and read back by a new window as the next start makes it. A
// window whose X window existed before the stored place was given to it was
// put there by its client area, a frame's height lower than its frame had
// been, and came back that much higher and a border's width more to the
// left at each start.
TEST_F(UnderAWindowManager, ToolWindowsComeBackWhereTheyWereLeftStartAfterStart) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    constexpr int kStarts = 5;
    struct PlaceRow {
      const char* name;
      const char* item;    // the menu item that opens it
      const char* window;  // its object name
      QPoint left;         // where the user leaves its frame's corner
    };
    const PlaceRow kRows[] = {
        {"Find Object", "FindMenuItem", "fmFind", QPoint(809, 590)},
        {"Field Definition", "FieldMenuItem", "fmField", QPoint(499, 380)},
    };
    const auto opened = [&](const char* name) -> QWidget* {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
      }
      return nullptr;
    };
    // The frame's corner as the window manager has it, once it stays put.
    const auto settledFrame = [&](QWidget* w) {
      QPoint last(-1, -1);
      (void)framed::WaitUntil(
          [&] {
            const QPoint now = w->frameGeometry().topLeft();
            const bool same = now == last && w->frameGeometry() != w->geometry();
            last = now;
            if (!same) QTest::qWait(200);
            return same;
          },
          framed::kAnswerMs);
      return last;
    };
    for (const PlaceRow& row : kRows) {
      SCOPED_TRACE(row.name);
      framed::Step(QStringLiteral("%1 left and brought back %2 times").arg(QLatin1String(row.name)).arg(kStarts));
      Open(*main_, row.item);
      QWidget* w = nullptr;
      ASSERT_TRUE(framed::WaitUntil([&] { return (w = opened(row.window)) != nullptr; }, framed::kManageMs));
      ASSERT_TRUE(WaitManaged(w)) << lost_.toStdString();
      (void)settledFrame(w);
      // The user leaves it there (a move of the framed window puts its
      // frame's corner there).
      w->move(row.left);
      ASSERT_EQ(settledFrame(w), row.left) << "openbox did not move it there";
      std::vector<QPoint> places{row.left};
      for (int start = 1; start <= kStarts; ++start) {
        // The end closes it, and its place is stored; the next start makes
        // it anew from the stored place.
        w->close();
        delete w;
        QApplication::processEvents();
        Open(*main_, row.item);
        ASSERT_TRUE(framed::WaitUntil([&] { return (w = opened(row.window)) != nullptr; }, framed::kManageMs));
        ASSERT_TRUE(WaitManaged(w)) << lost_.toStdString();
        places.push_back(settledFrame(w));
      }
      QStringList seen;
      for (const QPoint& p : places) seen << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
      for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i], row.left) << "start " << i << "; the frame's corner at each start: "
                                       << seen.join(QStringLiteral(" -> ")).toStdString();
      }
      w->close();
    }
    return;
  }
  RunUnderOpenbox();
}

// A box of the program standing while the hand controller is shown: the
// ASCOM telescope's "Unable to connect" box, from a Connect on a port nobody
// listens on, raised from the hand controller (its Connect clicked), or
// given by another command while the user is in the main window or in a
// tool (the box then belongs to that window), the hand controller at its
// own place, over the middle of the screen, or over the tool and its box.
// Whatever the user clicks under it (the red stop, which still takes the
// click, or the chart) the box stays above the hand controller and every
// other window of the program, its OK within reach; the hand controller's
// close (Alt+F4, the window manager's) leaves it shown, its red stop the
// only one left; the box answered, at once or after the clicks, the window
// the user was in has the focus.
TEST_F(UnderAWindowManager, ABoxStaysAboveTheHandControllerWhichStaysShownAndTheFocusGoesBackAfterIt) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    // The program's own boxes.
    System::SetMessageSink(nullptr);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Param::Int(Param::Telescope_type) = 2;
    Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("127.0.0.1:%1/0").arg(port);
    Open(*main_, "TelescopeHandControllerMenuItem");
    fmThc* thc = &Telescope::HandController();
    ASSERT_TRUE(WaitManaged(thc)) << lost_.toStdString();
    const QString noBox = Messages::Text(5731);
    // RA hours that are no number.
    const QString fieldRange = Messages::Text(7);

    // The presses on the red stop its window has taken (without a
    // connection the stop is disabled, but a window the box blocks takes no
    // press at all), and the closes the hand controller was asked for.
    struct Seen : QObject {
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && stop && watched == stop->window()->windowHandle() &&
            stop->rect().contains(stop->mapFrom(stop->window(), static_cast<QMouseEvent*>(event)->position().toPoint())))
          ++stopPresses;
        if (event->type() == QEvent::Close && watched == window) ++closes;
        return false;
      }
      QPointer<QWidget> stop, window;
      int stopPresses = 0, closes = 0;
    } seen;
    seen.stop = thc->cmdEmergencyStop;
    seen.window = thc;
    qApp->installEventFilter(&seen);
    const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&seen); });

    const auto centreOf = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    const auto title = [&](WId id) -> QString {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->winId() == id) return w->windowTitle();
      }
      return id ? QStringLiteral("a window not of the program") : QStringLiteral("none");
    };
    const auto hasTheFocus = [](QWidget* w) {
      return framed::ActiveWindow() == w->winId() && QGuiApplication::focusWindow() == w->windowHandle();
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Where the user is when the box comes: the hand controller, whose
    // Connect he clicks; the main window; or a tool, opened from its menu
    // item.
    constexpr char kHandController[] = "hand controller";
    constexpr char kMainWindow[] = "main window";
    // Where the hand controller stands: a tenth of the screen from its top
    // left corner (its own place), over the middle of the screen, or over
    // the tool, its red stop clear of every other window and its body over
    // the box's OK.
    enum class Place { Own, Middle, OverTheBox };
    // What the user does under the box before he answers it.
    enum class Under { Nothing, CloseTheHandController, ClickTheRedStopAndTheChart, ClickTheRedStop };
    // The box: the driver's "Unable to connect", or Field Definition's own
    // range box (RA h "x", Apply clicked).
    enum class Box { Connect, FieldRange };
    // How the user answers the box: its OK clicked, or a key typed, which
    // goes to the window that has the keyboard focus.
    enum class Answer { ClickOk, Return, Escape };
    struct Row {
      const char* name;
      const char* from;  // kHandController, kMainWindow or a tool's menu item
      Place place;
      Under under;
      Box box = Box::Connect;
      Answer answer = Answer::ClickOk;
    };
    const Row kRows[] = {
        {"from the hand controller, at its own place: its close", kHandController, Place::Own,
         Under::CloseTheHandController},
        {"from the hand controller, at its own place: the red stop and the chart", kHandController, Place::Own,
         Under::ClickTheRedStopAndTheChart},
        {"from the main window, the hand controller at its own place: its close", kMainWindow, Place::Own,
         Under::CloseTheHandController},
        {"from the main window, the hand controller at its own place: the red stop and the chart", kMainWindow,
         Place::Own, Under::ClickTheRedStopAndTheChart},
        {"from the hand controller, over the middle of the screen: its close", kHandController, Place::Middle,
         Under::CloseTheHandController},
        {"from the hand controller, over the middle of the screen: the red stop and the chart", kHandController,
         Place::Middle, Under::ClickTheRedStopAndTheChart},
        {"from the main window, the hand controller over the middle of the screen: its close", kMainWindow,
         Place::Middle, Under::CloseTheHandController},
        {"from the main window, the hand controller over the middle of the screen: the red stop and the chart",
         kMainWindow, Place::Middle, Under::ClickTheRedStopAndTheChart},
        {"from the hand controller, at its own place: answered at once", kHandController, Place::Own, Under::Nothing},
        {"from the main window, the hand controller at its own place: answered at once", kMainWindow, Place::Own,
         Under::Nothing},
        {"from the main window, the hand controller over the middle of the screen: answered at once", kMainWindow,
         Place::Middle, Under::Nothing},
        {"from Field Definition, the hand controller over it: the red stop and the chart", "FieldMenuItem",
         Place::OverTheBox, Under::ClickTheRedStopAndTheChart},
        {"from Find Object, the hand controller over it: the red stop and the chart", "FindMenuItem",
         Place::OverTheBox, Under::ClickTheRedStopAndTheChart},
        {"from the Ephemeris window, the hand controller over it: the red stop and the chart", "EphemerisMenuItem",
         Place::OverTheBox, Under::ClickTheRedStopAndTheChart},
        {"from the planner, the hand controller over it: the red stop and the chart", "ObservationPlannerMenuItem",
         Place::OverTheBox, Under::ClickTheRedStopAndTheChart},
        {"from Field Definition, the hand controller over it: answered at once", "FieldMenuItem", Place::OverTheBox,
         Under::Nothing},
        {"from Find Object, the hand controller over it: its close", "FindMenuItem", Place::OverTheBox,
         Under::CloseTheHandController},
        {"Field Definition's range box, the hand controller over it: the red stop and the chart", "FieldMenuItem",
         Place::OverTheBox, Under::ClickTheRedStopAndTheChart, Box::FieldRange},
        {"Field Definition's range box, the hand controller over it: answered at once", "FieldMenuItem",
         Place::OverTheBox, Under::Nothing, Box::FieldRange},
        // A click on the red stop alone leaves the box the window the keys go
        // to: the user answers it from the keyboard.
        {"from the hand controller, at its own place: the red stop, then Return", kHandController, Place::Own,
         Under::ClickTheRedStop, Box::Connect, Answer::Return},
        {"from the main window, the hand controller at its own place: the red stop, then Return", kMainWindow,
         Place::Own, Under::ClickTheRedStop, Box::Connect, Answer::Return},
        {"from the main window, the hand controller over the middle of the screen: the red stop, then Esc",
         kMainWindow, Place::Middle, Under::ClickTheRedStop, Box::Connect, Answer::Escape},
        {"from Field Definition, the hand controller over it: the red stop, then Return", "FieldMenuItem",
         Place::OverTheBox, Under::ClickTheRedStop, Box::Connect, Answer::Return},
        {"from Find Object, the hand controller over it: the red stop, then Return", "FindMenuItem",
         Place::OverTheBox, Under::ClickTheRedStop, Box::Connect, Answer::Return},
        {"from the Ephemeris window, the hand controller over it: the red stop, then Return", "EphemerisMenuItem",
         Place::OverTheBox, Under::ClickTheRedStop, Box::Connect, Answer::Return},
        {"from the planner, the hand controller over it: the red stop, then Esc", "ObservationPlannerMenuItem",
         Place::OverTheBox, Under::ClickTheRedStop, Box::Connect, Answer::Escape},
        {"Field Definition's range box, the hand controller over it: the red stop, then Return", "FieldMenuItem",
         Place::OverTheBox, Under::ClickTheRedStop, Box::FieldRange, Answer::Return},
        {"Field Definition's range box, the hand controller over it: the red stop and the chart, then Return",
         "FieldMenuItem", Place::OverTheBox, Under::ClickTheRedStopAndTheChart, Box::FieldRange, Answer::Return},
        {"from the main window, the hand controller at its own place: answered at once with Return", kMainWindow,
         Place::Own, Under::Nothing, Box::Connect, Answer::Return},
    };
    // Where the hand controller is moved to: clear of the screen's edges,
    // where openbox may put a window elsewhere than asked.
    const QRect within = screen.adjusted(20, 60, -20, -20);
    // The tools opened so far, by menu item.
    std::map<std::string, QPointer<QWidget>> tools;
    const auto toolOf = [&](const char* item) -> QWidget* {
      QPointer<QWidget>& tool = tools[item];
      if (tool && tool->isVisible()) return tool;
      const std::set<QWidget*> before = VisibleWindows();
      Open(*main_, item);
      (void)framed::WaitUntil([&] { return (tool = OpenedWindow(before)) != nullptr; }, framed::kManageMs);
      return tool;
    };
    // A place for the hand controller's frame where its red stop is clear of
    // every window of the program that may stand above it and its body
    // covers `target`, on the screen.
    const auto placeOver = [&](QPoint target) -> std::optional<QPoint> {
      const QRect frame = thc->frameGeometry();
      const QRect stop(thc->cmdEmergencyStop->mapToGlobal(QPoint(0, 0)) - frame.topLeft(),
                       thc->cmdEmergencyStop->size());
      for (int y = within.top(); y + frame.height() <= within.bottom(); y += 8) {
        for (int x = within.left(); x + frame.width() <= within.right(); x += 8) {
          const QRect there(QPoint(x, y), frame.size());
          if (!there.adjusted(8, 8, -8, -8).contains(target)) continue;
          const QRect stopThere = stop.translated(x, y).adjusted(-4, -4, 4, 4);
          bool clear = true;
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != thc && w != main_.get() && w->isVisible() && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Popup && w->frameGeometry().intersects(stopThere))
              clear = false;
          }
          if (clear) return QPoint(x, y);
        }
      }
      return std::nullopt;
    };
    const auto moveTheHandController = [&](QPoint place) {
      thc->move(place);
      return framed::WaitUntil([&] { return (thc->frameGeometry().topLeft() - place).manhattanLength() < 4; },
                               framed::kAnswerMs);
    };
    for (const Row& r : kRows) {
      const bool closing = r.under == Under::CloseTheHandController;
      SCOPED_TRACE(r.name);
      framed::Step(QString::fromLatin1(r.name));
      if (!thc->isVisible()) {
        Open(*main_, "TelescopeHandControllerMenuItem");
        ASSERT_TRUE(WaitManaged(thc)) << lost_.toStdString();
      }
      ASSERT_TRUE(framed::WaitUntil([&] { return thc->cmdConnect->isEnabled(); }, framed::kAnswerMs))
          << "Connect stays disabled";
      const bool fromHandController = r.from == kHandController;
      QWidget* opener = fromHandController      ? static_cast<QWidget*>(thc)
                        : r.from == kMainWindow ? static_cast<QWidget*>(main_.get())
                                                : toolOf(r.from);
      ASSERT_NE(opener, nullptr) << "no window came up from " << r.from;
      ASSERT_TRUE(WaitManaged(opener)) << lost_.toStdString();
      if (r.place != Place::OverTheBox) {
        const QPoint place = r.place == Place::Middle ? screen.center() - QPoint(thc->frameGeometry().width() / 2,
                                                                                 thc->frameGeometry().height() / 2)
                                                      : QPoint(screen.width() / 10, screen.height() / 10);
        ASSERT_TRUE(moveTheHandController(place)) << "openbox did not move the hand controller";
      } else {
        // Over the tool, as the hand controller's own place lies over Field
        // Definition's.
        const QSize size = thc->frameGeometry().size();
        const QPoint middle = opener->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
        const QPoint place(std::clamp(middle.x(), within.left(), within.right() - size.width()),
                           std::clamp(middle.y(), within.top(), within.bottom() - size.height()));
        ASSERT_TRUE(moveTheHandController(place))
            << "openbox did not move the hand controller to " << place.x() << "," << place.y() << "; it stands at "
            << thc->frameGeometry().x() << "," << thc->frameGeometry().y();
      }
      // Activated as a taskbar does, again if a late activation (the
      // hand controller's own, as it came up) takes it away.
      bool active = false;
      for (int attempt = 0; attempt < 3 && !active; ++attempt) {
        framed::Xdotool({QStringLiteral("windowactivate"), QString::number(opener->winId())});
        active = framed::WaitUntil([&] { return hasTheFocus(opener); }, framed::kAnswerMs / 3) &&
                 !framed::WaitUntil([&] { return !hasTheFocus(opener); }, 500);
      }
      ASSERT_TRUE(active) << "the opener did not become active; active: "
                          << title(framed::ActiveWindow()).toStdString();

      QStringList aboveAfterStop, aboveAfterChart;
      int stopPressesUnder = 0;
      bool cameUp = false, closeAsked = false, shownAfterClose = false, answered = false, placed = true;
      bool activeAfterStop = true;
      QString text;
      const QWidget* boxOwner = nullptr;
      // Every window of the program but the box.
      const auto aboveTheBox = [&](QWidget* box) {
        return framed::AtOrAbove(box->winId(), OpenWindows() << main_.get());
      };
      const auto check = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->windowTitle().toStdString();
        text = box->text();
        boxOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        // The user acts once the box has come up: active to the window
        // manager and to the program.
        cameUp = framed::WaitUntil([&] { return hasTheFocus(box); }, framed::kAnswerMs);
        if (r.place == Place::OverTheBox) {
          const std::optional<QPoint> over = placeOver(centreOf(ok));
          placed = over && moveTheHandController(*over);
        }
        if (closing) {
          // The close button on the hand controller's title bar, the
          // rightmost one: the window manager asks the window to close.
          const int closesBefore = seen.closes;
          const QRect frame = thc->frameGeometry();
          const int bar = thc->geometry().top() - frame.top();
          SingleClick(QPoint(frame.right() - bar / 2, frame.top() + bar / 2));
          closeAsked = framed::WaitUntil([&] { return seen.closes > closesBefore; }, framed::kAnswerMs);
          shownAfterClose = !framed::WaitUntil(
              [&] { return !thc->isVisible() || !framed::ManagedAndShown(thc->winId()); }, 1500);
        } else if (r.under == Under::ClickTheRedStopAndTheChart || r.under == Under::ClickTheRedStop) {
          // The red stop clicked: it takes the click, and the window
          // manager keeps the box on top.
          const int pressesBefore = seen.stopPresses;
          SingleClick(centreOf(thc->cmdEmergencyStop));
          (void)framed::WaitUntil([&] { return seen.stopPresses > pressesBefore; }, framed::kAnswerMs);
          stopPressesUnder = seen.stopPresses - pressesBefore;
          (void)framed::WaitUntil([&] { return !(aboveAfterStop = aboveTheBox(box)).isEmpty(); }, 1500);
          if (r.under == Under::ClickTheRedStop) {
            // The window manager gives the box the focus back; the keys
            // typed then are the box's.
            activeAfterStop = framed::WaitUntil([&] { return hasTheFocus(box); }, framed::kAnswerMs);
          } else if (const std::optional<QPoint> chart = FreeChartPoint()) {
            // The chart clicked.
            SingleClick(*chart);
            (void)framed::WaitUntil([&] { return !(aboveAfterChart = aboveTheBox(box)).isEmpty(); }, 1500);
          } else {
            aboveAfterChart << QStringLiteral("(no free point of the chart)");
          }
        }
        // Answered as the user answers it.
        const QPointer<QWidget> shown(box);
        if (r.answer == Answer::ClickOk) {
          SingleClick(centreOf(ok));
        } else {
          framed::Xdotool({QStringLiteral("key"), r.answer == Answer::Return ? QStringLiteral("Return")
                                                                             : QStringLiteral("Escape")});
        }
        answered = framed::WaitUntil([&] { return !shown || !shown->isVisible(); }, framed::kAnswerMs);
      };
      bool done = false;
      ASSERT_TRUE(WithModal(
          [&] {
            if (r.box == Box::FieldRange) {
              // Typed and applied through the X server, as the user does.
              auto* raHours = opener->findChild<QLineEdit*>(QStringLiteral("txtRAh"));
              auto* apply = opener->findChild<QAbstractButton*>(QStringLiteral("cmdFieldDefApply"));
              if (!raHours || !apply) return;
              SingleClick(centreOf(raHours));
              (void)framed::WaitUntil([&] { return raHours->hasFocus(); }, framed::kAnswerMs);
              framed::Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
              framed::Xdotool({QStringLiteral("type"), QStringLiteral("x")});
              (void)framed::WaitUntil([&] { return raHours->text() == QLatin1String("x"); }, framed::kAnswerMs);
              SingleClick(centreOf(apply));
            } else if (fromHandController) {
              SingleClick(centreOf(thc->cmdConnect));
            } else {
              // Another command of the program's gives the Connect while
              // the user is in the window.
              QTimer::singleShot(0, thc, [thc] { thc->cmdConnectClick(); });
            }
            (void)framed::WaitUntil([&] { return done; }, framed::kManageMs);
          },
          [&](QWidget* modal) {
            check(modal);
            done = true;
          }))
          << lost_.toStdString();
      EXPECT_EQ(text.toStdString(), r.box == Box::Connect ? noBox.toStdString() : fieldRange.toStdString());
      // The box belongs to the window the user was in; the hand
      // controller's to the main window.
      EXPECT_EQ(boxOwner, fromHandController ? main_.get() : opener) << "the box's owner";
      EXPECT_TRUE(cameUp) << "the box did not come up active; active: " << title(framed::ActiveWindow()).toStdString();
      EXPECT_TRUE(placed) << "no place for the hand controller over the box with its red stop clear";
      EXPECT_TRUE(answered) << (r.answer == Answer::ClickOk ? "its OK did not answer the box"
                                : r.answer == Answer::Return  ? "Return did not answer the box"
                                                              : "Esc did not answer the box")
                            << "; the program's active window: "
                            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                             : std::string("none"));
      EXPECT_TRUE(activeAfterStop) << "the box did not become active again after the red stop; active: "
                                   << title(framed::ActiveWindow()).toStdString() << "; the program's: "
                                   << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString()
                                                                      : std::string("none"));
      if (closing) {
        EXPECT_TRUE(closeAsked) << "the hand controller was not asked to close";
        EXPECT_TRUE(shownAfterClose) << "the hand controller's close under the box hid it";
        continue;
      }
      if (r.under == Under::ClickTheRedStopAndTheChart || r.under == Under::ClickTheRedStop) {
        EXPECT_EQ(stopPressesUnder, 1) << "the red stop did not take the click under the box";
        EXPECT_EQ(aboveAfterStop.join(QStringLiteral("; ")).toStdString(), "")
            << "above the box after a click on the red stop";
        EXPECT_EQ(aboveAfterChart.join(QStringLiteral("; ")).toStdString(), "")
            << "above the box after a click on the chart";
      }
      EXPECT_TRUE(framed::WaitUntil([&] { return hasTheFocus(opener); }, framed::kAnswerMs))
          << "the focus did not go back to " << opener->windowTitle().toStdString()
          << "; active: " << title(framed::ActiveWindow()).toStdString();
      // Nothing takes it away.
      EXPECT_FALSE(framed::WaitUntil([&] { return !hasTheFocus(opener); }, 1500))
          << "the focus was taken from " << opener->windowTitle().toStdString()
          << "; active: " << title(framed::ActiveWindow()).toStdString();
    }
    return;
  }
  RunUnderOpenbox();
}

// Options' Deep Sky Object Filter, opened again and again as a user does
// while choosing the kinds to show, comes up at the width its layout gives
// it every time: it once came up ever wider, now and then, and stayed so.
TEST_F(UnderAWindowManager, TheDeepSkyFilterComesUpAtItsOwnWidthAtEveryOpening) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    constexpr int kOpenings = 20;
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    struct Opening {
      int width;
      int natural;  // the width its layout asks for
    };
    std::vector<Opening> openings;
    QString lost;
    bool inFilter = false;
    QElapsedTimer waiting;
    waiting.start();
    // Every step waits, from inside the modal loop of the window it acts on,
    // for openbox to show that window. A timer is not fired again while its
    // handler runs: the filter's loop, inside Options' step, has its own.
    const auto act = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      const bool shown = framed::ManagedAndShown(modal->winId());
      if (!shown && waiting.elapsed() < framed::kManageMs) return;
      if (!shown) lost = QStringLiteral("openbox did not show \"%1\"").arg(modal->windowTitle());
      waiting.restart();
      if (modal->objectName() == QLatin1String("fmObjfilter")) {
        openings.push_back({modal->width(), modal->sizeHint().width()});
        Dismiss(modal);
        return;
      }
      if (modal->objectName() != QLatin1String("fmOptions") || inFilter) return;
      auto* button = modal->findChild<QAbstractButton*>(QStringLiteral("cmdOptionsDeepSkyObjectFilter"));
      if (!button || !lost.isEmpty() || static_cast<int>(openings.size()) == kOpenings) {
        if (!button) lost = QStringLiteral("Options has no Deep Sky Object Filter button");
        Dismiss(modal);
        return;
      }
      // The filter's loop runs inside this click; the other timer's step
      // acts on the filter there.
      inFilter = true;
      button->click();
      inFilter = false;
    };
    QTimer optionsStep;
    QTimer filterStep;
    for (QTimer* step : {&optionsStep, &filterStep}) {
      step->setInterval(50);
      QObject::connect(step, &QTimer::timeout, act);
      step->start();
    }
    Open(*main_, "OptionsMenuItem");
    optionsStep.stop();
    filterStep.stop();
    ASSERT_EQ(lost.toStdString(), "");
    ASSERT_EQ(openings.size(), static_cast<size_t>(kOpenings));
    for (size_t i = 0; i < openings.size(); ++i) {
      EXPECT_EQ(openings[i].width, openings[i].natural) << "opening " << i + 1;
      EXPECT_EQ(openings[i].width, openings.front().width) << "opening " << i + 1;
    }
    return;
  }
  RunUnderOpenbox();
}

}  // namespace
