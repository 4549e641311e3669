// What the box tables under a window manager share: the run of a test again
// inside an X server whose screen the row's window manager manages, the
// hand controller shown at its own place, the tools opened from their menu
// items, the boxes brought up and the clicks the user makes while they
// stand, each sent through the X server.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include "mainwindow/fmMainWindow.h"
#include "platform/windowsystem/WindowManagerFocus.h"
#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/fmThc.h"

#include "ContractFixture.h"
#include "FramedDisplay.h"
#include "RefusedPort.h"
#include "WindowManagerFixture.h"

namespace contracttest {

namespace boxstack {

constexpr char kChildVariable[] = "KIVRA_BOXES_CHILD";
// The window manager the run inside is under, by name.
constexpr char kWindowManagerVariable[] = "KIVRA_BOXES_WINDOW_MANAGER";
// Set: the tables run under kwin, metacity and marco too (where installed).
constexpr char kByHandVariable[] = "KIVRA_WINDOW_MANAGERS_BY_HAND";

// Limits sized for a loaded two-core machine; every wait ends as soon as
// what it waits for holds.
constexpr int kStartMs = 90000;    // the X server names its display; the window manager manages the screen
constexpr int kManageMs = 60000;   // a window shown is managed and mapped
constexpr int kAnswerMs = 30000;   // the window manager carries out one request
constexpr int kChildMs = 540000;   // the whole run inside the X server
constexpr int kProgramMs = 30000;  // xprop or xdotool
// The X server's and window manager's readings and the waits, as every
// window-manager test has them (WindowManagerFixture.h).
using framed::ActiveWindow;
using framed::KeyboardFocus;
using framed::Kept;
using framed::ManagedAndShown;
using framed::States;
using framed::WaitUntil;
using framed::Xdotool;

inline QByteArray Run(const QString& program, const QStringList& arguments) {
  return framed::Run(program, arguments, QProcessEnvironment::systemEnvironment());
}

// Saves the screen as the user sees it at `what` of the current row, in the
// folder framed::kScreenshotsVariable names (unset: nothing is saved), for a
// look after a run by hand.
inline void Screenshot(const QString& what) {
  const QString dir = qEnvironmentVariable(framed::kScreenshotsVariable);
  if (dir.isEmpty()) return;
  static int taken = 0;
  const QString name = QStringLiteral("%1/%2-%3-%4.png")
                           .arg(dir, qEnvironmentVariable(kWindowManagerVariable))
                           .arg(++taken, 3, 10, QLatin1Char('0'))
                           .arg(QString(what).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                      QStringLiteral("-")));
  Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), name});
}

inline void Step(const QString& what) {
  std::printf("[ step     ] %s\n", qPrintable(what));
  std::fflush(stdout);
}

// The window manager keeps `id` out of sight: minimised (iconic, or hidden)
// or no longer mapped.
inline bool OutOfSight(WId id) { return !framed::NormalState(id) || framed::HiddenByTheWindowManager(id); }

// A box as a failure names it: by the start of its text, since its title is
// the main window's.
inline QString BoxName(const QMessageBox* box) { return QStringLiteral("the box \"%1\"").arg(box->text().left(24)); }

// The shown windows of `windows` the window manager stacks above `id`, by
// title (a box by its text).
inline QStringList Above(WId id, const std::vector<QPointer<QWidget>>& windows) {
  const std::vector<WId> order = framed::Stacking();
  const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  if (place(id) == static_cast<long>(order.size())) return {QStringLiteral("(the box is not stacked)")};
  QStringList above;
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !w->isVisible() || w->winId() == id || place(w->winId()) <= place(id)) continue;
    const auto* box = qobject_cast<const QMessageBox*>(w.data());
    above << (box ? BoxName(box) : w->windowTitle());
  }
  return above;
}

}  // namespace boxstack

// A window manager the tables run under, by its name (WindowManagedDisplay::Known);
// `byHand`: only in a run by hand (kByHandVariable), a machine may have it
// installed without its desktop's other parts (kwin without its frames).
// `placesModalBoxes`: the window manager places a modal dialog on the window
// it is transient for itself, wherever the program asked (mutter as GNOME
// Shell sets it, attach-modal-dialogs). `minimiseButton`: its title bars
// carry a minimise button of their own, in a window of the frame's
// (framed::TitleBarButtons): openbox's and xfwm4's; GNOME's carry none, and
// kwin, metacity and marco draw theirs into the frame window.
struct WindowManagerCase {
  const char* name;
  bool byHand = false;
  bool placesModalBoxes = false;
  bool minimiseButton = true;
};

inline void PrintTo(const WindowManagerCase& wm, std::ostream* os) { *os << wm.name; }

class BoxesUnderAWindowManager : public MainWindowFixture, public ::testing::WithParamInterface<WindowManagerCase> {
 protected:
  bool Inside() const { return qEnvironmentVariableIsSet(boxstack::kChildVariable); }
  // Runs the test again inside an X server whose screen the row's window
  // manager manages; fails with that run's output when it fails.
  void RunUnderTheWindowManager() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->logicalDotsPerInch() != 96 || screen->devicePixelRatio() != 1.0)
      GTEST_SKIP() << "run at the ordinary resolution only";
    const WindowManagerCase& row = GetParam();
    for (const char* needed : {"Xvfb", "xdotool", "xprop"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty()) GTEST_SKIP() << "needs " << needed;
    }
    if (row.byHand && !qEnvironmentVariableIsSet(boxstack::kByHandVariable))
      GTEST_SKIP() << "run by hand, with " << boxstack::kByHandVariable << "=1";
    const std::optional<WindowManagedDisplay::WindowManager> wm =
        WindowManagedDisplay::Known(QString::fromLatin1(row.name));
    ASSERT_TRUE(wm.has_value()) << "no window manager named " << row.name;
    if (QStandardPaths::findExecutable(wm->program).isEmpty()) GTEST_SKIP() << "needs " << row.name;
    WindowManagedDisplay display;
    display.SetWindowManager(*wm);
    if (!display.Start(boxstack::kStartMs))
      FAIL() << "the X server and " << row.name << " did not come up:\n" << display.Failures().toStdString();
    QProcessEnvironment env = display.Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(boxstack::kChildVariable), QStringLiteral("1"));
    env.insert(QString::fromLatin1(boxstack::kWindowManagerVariable), QString::fromLatin1(row.name));
    // For a row that holds the window manager still (framed::HeldWindowManager).
    env.insert(QString::fromLatin1(framed::kWindowManagerVariable), QString::number(display.WindowManagerPid()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(me->test_suite_name()), QLatin1String(me->name()))});
    const bool started = child.waitForStarted(boxstack::kStartMs);
    const bool finished =
        started && (child.waitForFinished(boxstack::kChildMs) || child.state() == QProcess::NotRunning);
    if (!finished) {
      child.terminate();
      if (!child.waitForFinished(10000)) child.kill();
      child.waitForFinished(10000);
    }
    const QByteArray output = child.readAll();
    const std::string programs = display.Report().toStdString();
    ASSERT_TRUE(started) << "the test did not start again inside the X server";
    ASSERT_TRUE(finished) << "the run under " << row.name << " did not end in time\n"
                          << output.toStdString() << "\n" << programs;
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << "\n" << programs;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString() << "\n" << programs;
  }

  // The program's own boxes; the hand controller shown, its Connect failing
  // at once (no server on the port).
  void ShowTheHandController() {
    System::SetMessageSink(nullptr);
    ASSERT_NE(nothingListens_.Port(), 0) << "no port to refuse the Connect";
    Param::Int(Param::Telescope_type) = 2;
    Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("127.0.0.1:%1/0").arg(nothingListens_.Port());
    ASSERT_TRUE(WaitManaged(main_.get()));
    Open(*main_, "TelescopeHandControllerMenuItem");
    thc_ = &Telescope::HandController();
    ASSERT_TRUE(WaitManaged(thc_));
    // At its own place, clear of the tools' middle where boxes come.
    // There once the window manager has carried the move out and kept it:
    // the toolkit takes a move as done at once, and a loaded window manager
    // may still report the place it had before.
    const auto there = [&] { return (thc_->frameGeometry().topLeft() - QPoint(1150, 60)).manhattanLength() < 40; };
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
      thc_->move(QPoint(1150, 60));
      moved = boxstack::WaitUntil(there, boxstack::kAnswerMs) && boxstack::Kept(there);
    }
    ASSERT_TRUE(moved) << "the hand controller was not moved";
    ASSERT_TRUE(boxstack::WaitUntil([&] { return thc_->cmdConnect->isEnabled(); }, boxstack::kAnswerMs));
  }

  [[nodiscard]] bool WaitManaged(QWidget* w) {
    return boxstack::WaitUntil([w] { return w->isVisible() && boxstack::ManagedAndShown(w->winId()); },
                               boxstack::kManageMs);
  }

  // A tool opened from its menu item, managed and shown.
  QWidget* Tool(const char* item) {
    const std::set<QWidget*> before = VisibleWindows();
    Open(*main_, item);
    QWidget* tool = nullptr;
    (void)boxstack::WaitUntil([&] { return (tool = OpenedWindow(before)) != nullptr; }, boxstack::kManageMs);
    return tool && WaitManaged(tool) ? tool : nullptr;
  }

  // Whether `w` has the focus, to the window manager and to the program.
  static bool HasTheFocus(const QWidget* w) {
    return boxstack::ActiveWindow() == w->winId() && QGuiApplication::focusWindow() == w->windowHandle();
  }

  // A window of the program as a failure names it: a box by its text, and
  // whether it is the toolkit's modal window yet (a box that came late is
  // not until the user is back).
  static QString Named(const QWidget* w) {
    if (const auto* box = qobject_cast<const QMessageBox*>(w))
      return boxstack::BoxName(box) +
             (QApplication::activeModalWidget() == box ? QString() : QStringLiteral(" (not modal)"));
    return w->windowTitle();
  }

  // Which window has the focus, to the window manager and to the program.
  static std::string FocusReport() {
    const auto name = [](WId id) {
      QString title = id ? QStringLiteral("a window not of the program") : QStringLiteral("none");
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->winId() == id) title = Named(w);
      }
      return title;
    };
    const QWindow* focus = QGuiApplication::focusWindow();
    const QWidget* focused = focus ? WindowOf(focus) : nullptr;
    return QStringLiteral("active: %1; the keyboard: %2; the program's focus: %3")
        .arg(name(boxstack::ActiveWindow()), name(boxstack::KeyboardFocus()),
             !focus ? QStringLiteral("none") : focused ? Named(focused) : focus->title())
        .toStdString();
  }

  static QWidget* WindowOf(const QWindow* handle) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == handle) return w;
    }
    return nullptr;
  }

  // `w` activated as a taskbar does, again if a late activation (the hand
  // controller's own, as it came up) takes it away, else by a click on its
  // title bar, until it keeps the focus.
  [[nodiscard]] bool Activate(QWidget* w) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (attempt != 2) {
        boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(w->winId())});
      } else if (const std::optional<QPoint> at = FreePointOf(w)) {
        Click(*at);
      }
      if (boxstack::WaitUntil([&] { return HasTheFocus(w); }, boxstack::kAnswerMs / 3) &&
          boxstack::Kept([&] { return HasTheFocus(w); }))
        return true;
    }
    return false;
  }

  // One click of the left button at `at`, global, never taken for the
  // second half of a double click.
  void Click(QPoint at) {
    const qint64 apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
    if (lastClick_.isValid() && lastClick_.elapsed() < apart) QTest::qWait(static_cast<int>(apart - lastClick_.elapsed()));
    boxstack::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    boxstack::Xdotool({QStringLiteral("click"), QStringLiteral("1")});
    lastClick_.start();
  }

  // The middle of `w`'s title bar, a little left of its buttons' side,
  // where the window manager draws it.
  static QPoint TitleBar(const QWidget* w) {
    const QRect frame = framed::FrameOnTheServer(w->winId()).value_or(w->frameGeometry());
    const int bar = std::max(w->geometry().top() - frame.top(), 8);
    return QPoint(frame.left() + frame.width() / 3, frame.top() + bar / 2);
  }

  // The middle of `w`, global, where the X server has its window: a loaded
  // window manager may still be placing or moving a window the toolkit has
  // read as shown, and a press aimed by the toolkit's place lands elsewhere.
  static QPoint CentreOf(const QWidget* w) {
    const QWidget* window = w->window();
    const QPoint inside = w->mapTo(window, w->rect().center());
    const std::optional<QPoint> origin = framed::OriginOnTheServer(window->winId());
    return origin ? *origin + inside : w->mapToGlobal(w->rect().center());
  }

  // Whether a press at the middle of `w` reaches its window: nothing stands
  // over that point, and the window manager shows the window there.
  static bool UnderThePointer(const QWidget* w) {
    const std::optional<std::vector<WId>> lands = framed::WindowsAt(CentreOf(w));
    return !lands || std::find(lands->begin(), lands->end(), w->window()->winId()) != lands->end();
  }

  // A point of `w` (of its frame, title bar included, for a window) that no
  // window of the program standing above it covers (the main window stands
  // below every other one), global. Clear of the title bar's buttons on
  // either side: kwin's Breeze puts a window-menu button where the icon is,
  // which a click opens.
  std::optional<QPoint> FreePointOf(const QWidget* w) const {
    const QRect area = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (int y = area.top() + 6; y < area.bottom() - 6; y += 10) {
      for (int x = area.left() + 60; x < area.right() - 120; x += 10) {
        const QPoint at(x, y);
        bool covered = false;
        for (QWidget* other : QApplication::topLevelWidgets()) {
          if (other != w->window() && other != main_.get() && other->isVisible() &&
              other->windowType() != Qt::ToolTip && other->frameGeometry().adjusted(-4, -4, 4, 4).contains(at))
            covered = true;
        }
        if (!covered) return at;
      }
    }
    return std::nullopt;
  }

  // Where each shown window of the program is, frame included, for a
  // failure's message.
  static QString Geometries() {
    QStringList each;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::ToolTip) continue;
      const QRect f = w->frameGeometry();
      each << QStringLiteral("%1 %2x%3+%4+%5").arg(w->windowTitle()).arg(f.width()).arg(f.height()).arg(f.x()).arg(f.y());
    }
    return each.join(QStringLiteral(", "));
  }

  // Every shown window of the program.
  static std::vector<QPointer<QWidget>> ShownWindows() {
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) shown.emplace_back(w);
    }
    return shown;
  }

  // The box the program shows now, modal or not yet (a box that came while
  // the user was in another program, over a modal box too), `but` left
  // out; nullptr for none.
  static QMessageBox* ShownBox(const QMessageBox* but = nullptr) {
    if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); modal && modal != but)
      return modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box != but && box->isVisible()) return box;
    }
    return nullptr;
  }

  // Runs `open`, which brings up a box (another than `over`, a box standing
  // already), and `check` on the box from inside its loop once the window
  // manager shows it; closes it if `check` left it open. Whether a box came
  // up and was shown.
  [[nodiscard]] bool WithBox(const std::function<void()>& open, const std::function<void(QMessageBox*)>& check,
                             const QMessageBox* over = nullptr) {
    bool seen = false, shown = false, done = false;
    opened_.clear();
    QTimer watcher;
    watcher.setInterval(50);
    // Polled from tick to tick, not waited for inside one: a wait here is a
    // loop of its own, and a box whose loop started inside it (a box the
    // program shows before it runs its loop) would stand until that wait
    // gave up, with this check held under it.
    QElapsedTimer boxSeen;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QMessageBox* box = ShownBox(over);
      if (!box || seen) return;
      if (!boxSeen.isValid()) boxSeen.start();
      const bool managed = box->isVisible() && boxstack::ManagedAndShown(box->winId());
      if (!managed && boxSeen.elapsed() < boxstack::kManageMs) return;
      seen = true;
      shown = managed;
      const QPointer<QMessageBox> kept(box);
      if (shown) check(box);
      if (kept && kept->isVisible()) kept->button(QMessageBox::Ok)->click();
      done = true;
    });
    watcher.start();
    open();
    (void)boxstack::WaitUntil([&] { return done; }, boxstack::kManageMs);
    watcher.stop();
    if (seen && !shown) opened_ += QStringLiteral("; a box came, but the window manager did not show it");
    return seen && shown;
  }

  // What the user clicks while a box stands: the window the box belongs
  // to (the main window by its title bar, another by a point no other
  // window covers), the red stop, the hand controller's title bar, the
  // chart, or a standing box's title bar.
  enum class Clicked { Owner, RedStop, HandControllerTitleBar, Chart, BoxTitleBar };

  // Where the user clicks `what`, `owner` being the window the box belongs
  // to and `box` the box whose title bar is meant; std::nullopt when no
  // point of it is free.
  std::optional<QPoint> WhereToClick(Clicked what, const QWidget* owner, const QWidget* box) const {
    switch (what) {
      case Clicked::Owner:
        return owner == main_.get() ? std::optional<QPoint>(TitleBar(owner)) : FreePointOf(owner);
      case Clicked::RedStop:
        return CentreOf(thc_->cmdEmergencyStop);
      case Clicked::HandControllerTitleBar:
        return TitleBar(thc_);
      case Clicked::Chart:
        return FreePointOf(main_->picMap);
      case Clicked::BoxTitleBar:
        return TitleBar(box);
    }
    return std::nullopt;
  }

  // Brings up Field Definition's range box (RA h "x", Apply), typed and
  // clicked through the X server, each step once the one before it is seen
  // done: under load the window manager may still be raising or placing
  // Field Definition as the test reads it shown, and a click or a key sent
  // then is lost elsewhere. Each press waits for its target under the
  // pointer; the click into RA h and the typing are tried again until RA h
  // reads "x". What was seen goes into `opened_`, for the row's failure.
  void FieldRangeBox(QWidget* field) {
    auto* raHours = field->findChild<QLineEdit*>(QStringLiteral("txtRAh"));
    auto* apply = field->findChild<QAbstractButton*>(QStringLiteral("cmdFieldDefApply"));
    ASSERT_TRUE(raHours && apply);
    const auto reachable = [](const QWidget* w) {
      return boxstack::WaitUntil([w] { return UnderThePointer(w); }, boxstack::kAnswerMs) &&
             boxstack::Kept([w] { return UnderThePointer(w); });
    };
    const auto typed = [raHours] { return raHours->hasFocus() && raHours->text() == QLatin1String("x"); };
    QStringList seen;
    for (int attempt = 0; attempt < 3 && !typed(); ++attempt) {
      if (!reachable(raHours)) seen << QStringLiteral("RA h not under the pointer");
      Click(CentreOf(raHours));
      if (!boxstack::WaitUntil([&] { return raHours->hasFocus(); }, boxstack::kAnswerMs / 3)) {
        seen << QStringLiteral("RA h not focused by the click (%1)").arg(QString::fromStdString(FocusReport()));
        continue;
      }
      boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
      boxstack::Xdotool({QStringLiteral("type"), QStringLiteral("x")});
      if (!boxstack::WaitUntil(typed, boxstack::kAnswerMs / 3))
        seen << QStringLiteral("RA h reads \"%1\"").arg(raHours->text());
    }
    if (!reachable(apply)) seen << QStringLiteral("Apply not under the pointer");
    opened_ = seen.join(QStringLiteral("; "));
    Click(CentreOf(apply));
  }

  QPointer<fmThc> thc_;
  // Where the hand controller's Connect fails at once, for the whole run.
  const kivratest::RefusedPort nothingListens_;
  QElapsedTimer lastClick_;
  // What FieldRangeBox saw go wrong on its way, if anything.
  QString opened_;
};

}  // namespace contracttest
