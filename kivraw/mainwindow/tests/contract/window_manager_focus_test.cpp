// Where the focus goes when a tool's dialog closes under a real window
// manager: back to the tool, or where the user went meanwhile.
#include <gtest/gtest.h>

#include <cstdio>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QListWidget>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

#include "asteroids/ToolAC.h"
#include "chart/ViewState.h"
#include "settings/System.h"

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// A dialog or box a tool opens gives the focus back to the tool when it
// closes, closed by a click on its Close or by Esc through the X server:
// the window manager alone once gave it to the main window, where a Down
// meant for the tool's list panned the chart.
TEST_F(UnderAWindowManager, ADialogOfAToolGivesTheFocusBackToTheTool) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenEveryToolWindow());
    System::SetMessageSink(nullptr);
    struct Row {
      const char* name;
      const char* tool;
      const char* button;
      bool escape;  // closed by Esc through the X server, else by a click on its Close
      // 0: openbox at its own pace; else held from before the close until
      // this long after it, as on a loaded machine. openbox holds every
      // press in a window until it has looked at it: a click on Close
      // reaches the dialog only as openbox runs again, this long after.
      int lateMs;
    };
    const Row kRows[] = {
        {"Asteroids and Comets > Filter", "fmToolAC", "cmdACfilter", true, 0},
        {"Asteroids and Comets > Delete's question", "fmToolAC", "cmdACdelete", true, 0},
        {"Ephemeris' calendar", "fmEphemeris", "imgEphRange(0)", true, 0},
        {"Planet Positions > Options", "fmPpos", "cmdOptions", false, 0},
        {"Asteroids and Comets > Filter, the window manager late", "fmToolAC", "cmdACfilter", true, 1500},
        {"Ephemeris' calendar, the window manager late", "fmEphemeris", "imgEphRange(0)", true, 1500},
        {"Planet Positions > Options, the window manager late", "fmPpos", "cmdOptions", false, 1000},
    };
    // The user's own steps, through the X server: the tool made active,
    // the dialog opened by a click and closed, a Down pressed.
    // Opens the dialog by `press` and closes it by Esc or its Cancel; the
    // owner the dialog had. `beforeClose` runs once the dialog is up and
    // active.
    // Whether the last dialog closed at the user's Esc or click, not at the
    // test's own close after the wait.
    bool closedByTheUser = false;
    const auto openAndClose = [&](const std::function<void()>& press, bool escape, const QWindow** owner,
                                  const std::function<void()>& beforeClose = {}) {
      bool checked = false;
      closedByTheUser = false;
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
            // As the user closes it: a key or a click, whose time the
            // program hands the focus on at (a close without one, the
            // program's own, would have only the time of the click that
            // opened the dialog, older than the window manager's focus on it).
            if (escape) {
              framed::Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            } else if (auto* close = modal->findChild<QAbstractButton*>(QStringLiteral("cmdClose"))) {
              SingleClick(CentreOf(close));
            }
            closedByTheUser = framed::WaitUntil([&] { return !modal->isVisible(); }, framed::kAnswerMs);
          });
    };
    for (const Row& row : kRows) {
      if (!rows_.Next()) continue;
      SCOPED_TRACE(row.name);
      framed::Step(QStringLiteral("%1, then the focus").arg(QLatin1String(row.name)));
      QWidget* tool = ToolNamed(row.tool);
      ASSERT_NE(tool, nullptr) << row.tool << " is not open";
      ASSERT_TRUE(ActivateAsTheUser(tool)) << "the tool did not become active; active: " << ActiveTitle();
      auto* button = tool->findChild<QAbstractButton*>(QLatin1String(row.button));
      ASSERT_NE(button, nullptr) << row.button;
      const QWindow* owner = nullptr;
      std::optional<framed::HeldWindowManager> held;
      bool wasHeld = false;
      QTimer resume;
      resume.setSingleShot(true);
      QObject::connect(&resume, &QTimer::timeout, [&] { held->Resume(); });
      ASSERT_TRUE(openAndClose([&] { SingleClick(CentreOf(button)); }, row.escape, &owner, [&] {
        if (row.lateMs <= 0) return;
        held.emplace();
        wasHeld = held->Held();
        if (!row.escape) resume.start(row.lateMs);
      })) << lost_.toStdString();
      if (held) {
        ASSERT_TRUE(wasHeld) << "no window manager to hold";
        if (row.escape) QTest::qWait(row.lateMs);
        held->Resume();
      }
      EXPECT_TRUE(closedByTheUser) << "the dialog did not close at the user's " << (row.escape ? "Esc" : "click");
      EXPECT_EQ(owner, tool->windowHandle()) << "not owned by the tool";
      EXPECT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == tool->winId(); }, framed::kAnswerMs))
          << "the focus did not come back to the tool; active: " << ActiveTitle();
      // A Down goes to the tool, never to the chart.
      const float dec = Global::ViewState().CentreDec;
      framed::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
      QTest::qWait(300);
      EXPECT_EQ(Global::ViewState().CentreDec, dec) << "Down moved the chart";
    }
    // From the list, a row of its own between the two tables: a double
    // click names the object in its dialog, Esc closes it, and Down moves to
    // the next object.
    if (rows_.Next()) {
      framed::Step(QStringLiteral("the asteroid list's name dialog, then Down"));
      QWidget* asteroids = ToolNamed("fmToolAC");
      auto* list = asteroids ? asteroids->findChild<QListWidget*>(QStringLiteral("lstAC")) : nullptr;
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(ActivateAsTheUser(asteroids)) << "active: " << ActiveTitle();
      ASSERT_GE(list->count(), 2);
      const QPoint first = list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
      const QWindow* owner = nullptr;
      // A starved xdotool may send the two clicks further apart than a
      // double click: the user's double click is tried again then.
      bool named = false;
      for (int attempt = 0; attempt < 3 && !named; ++attempt) {
        named = openAndClose([&] { SingleClick(first, 2); }, true, &owner);
        if (!named && !lost_.startsWith(QLatin1String("no modal window came up"))) break;
      }
      ASSERT_TRUE(named) << lost_.toStdString();
      EXPECT_EQ(owner, asteroids->windowHandle()) << "not owned by the tool";
      ASSERT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == asteroids->winId(); }, framed::kAnswerMs))
          << "the focus did not come back to the tool; active: " << ActiveTitle();
      const float dec = Global::ViewState().CentreDec;
      const int row = list->currentRow();
      framed::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
      EXPECT_TRUE(framed::WaitUntil([&] { return list->currentRow() == row + 1; }, framed::kAnswerMs))
          << "Down did not move in the list (row " << list->currentRow() << ")";
      QTest::qWait(300);
      EXPECT_EQ(Global::ViewState().CentreDec, dec) << "Down moved the chart";
    }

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
        {"Filter, the main window's title bar 0.3 s after, the window manager late", "fmToolAC", "cmdACfilter",
         Move::TitleBar, 300, true},
        {"the calendar, the main window's title bar 1.5 s after, the window manager late", "fmEphemeris", "imgEphRange(0)",
         Move::TitleBar, 1500, true},
        {"Filter, a taskbar activates the main window 0.05 s after", "fmToolAC", "cmdACfilter", Move::Taskbar, 50,
         false},
        {"the calendar, a taskbar activates the main window 1 s after", "fmEphemeris", "imgEphRange(0)",
         Move::Taskbar, 1000, false},
        {"the calendar, a taskbar activates the main window 0.3 s after, the window manager late", "fmEphemeris",
         "imgEphRange(0)", Move::Taskbar, 300, true},
        {"Filter, a taskbar activates the main window 2 s after, the window manager late", "fmToolAC", "cmdACfilter",
         Move::Taskbar, 2000, true},
        {"Filter, a click on the chart 0.3 s after", "fmToolAC", "cmdACfilter", Move::ChartClick, 300, false},
        {"the calendar, a click on the chart 2 s after", "fmEphemeris", "imgEphRange(0)", Move::ChartClick, 2000,
         false},
        {"the calendar, a click on the chart 0.05 s after, the window manager late", "fmEphemeris", "imgEphRange(0)",
         Move::ChartClick, 50, true},
        {"Filter, a click on the chart 1 s after, the window manager late", "fmToolAC", "cmdACfilter", Move::ChartClick, 1000,
         true},
    };
    const auto clickAt = [&](QPoint at) {
      framed::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
      framed::Xdotool({QStringLiteral("click"), QStringLiteral("1")});
      lastClick_.start();
    };
    std::optional<QPoint> clicked;  // the user's last click on the chart
    const auto mainHasTheFocus = [&] {
      return framed::ActiveWindow() == main_->winId() && QGuiApplication::focusWindow() == main_->windowHandle();
    };
    for (const MoveRow& m : kMoves) {
      if (!rows_.Next()) continue;
      SCOPED_TRACE(m.name);
      framed::Step(QString::fromLatin1(m.name));
      clicked.reset();
      QWidget* tool = ToolNamed(m.tool);
      ASSERT_NE(tool, nullptr) << m.tool << " is not open";
      ASSERT_TRUE(ActivateAsTheUser(tool)) << "the tool did not become active; active: " << ActiveTitle();
      auto* button = tool->findChild<QAbstractButton*>(QLatin1String(m.button));
      ASSERT_NE(button, nullptr) << m.button;
      // Found before the close: the points the user aims at.
      const std::optional<QPoint> titleBar = TitleBarPoint();
      ASSERT_TRUE(titleBar) << "the tool windows cover the main window's title bar";
      std::optional<framed::HeldWindowManager> held;
      const QWindow* owner = nullptr;
      ASSERT_TRUE(openAndClose([&] { SingleClick(CentreOf(button)); }, true, &owner, [&] {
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
          clicked = chart;
          clickAt(*chart);
          break;
        }
      }
      if (held) held->Resume();
      EXPECT_TRUE(framed::WaitUntil(mainHasTheFocus, framed::kAnswerMs))
          << "the main window did not get the focus; active: " << ActiveTitle()
          << (clicked ? "; a press on the chart lands in: " + TitleAt(*clicked) : std::string());
      // Nothing takes it back.
      EXPECT_FALSE(framed::WaitUntil([&] { return !mainHasTheFocus(); }, 1500))
          << "the focus was taken back; active: " << ActiveTitle();
      // Towards the equator, away from a pole where the chart stops.
      const float before = Global::ViewState().CentreDec;
      const QString key = before > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
      framed::Xdotool({QStringLiteral("key"), key});
      EXPECT_TRUE(framed::WaitUntil([&] { return Global::ViewState().CentreDec != before; }, framed::kAnswerMs))
          << key.toStdString() << " did not reach the chart; active: " << ActiveTitle();
    }
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
