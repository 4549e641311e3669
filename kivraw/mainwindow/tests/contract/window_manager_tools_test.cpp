// The tool windows under a real window manager: above the main window after
// a click on the chart, down and back with it, each dialog of a tool giving
// the focus back to the tool, the focus after a restore, and the modal
// windows of the main window above every other window of the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asteroids/ToolAC.h"
#include "chart/ViewState.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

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

}  // namespace
