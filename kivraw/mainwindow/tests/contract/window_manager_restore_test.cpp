// The program minimised and brought back under a real window manager: the
// focus where the user was, or where he went since.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "chart/ViewState.h"
#include "platform/windowsystem/WindowManagerFocus.h"
#include "settings/DialogBase.h"
#include "settings/System.h"

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// Every tool window open, the program minimised and brought back in each of
// the ways a user or a desktop does it.
TEST_F(UnderAWindowManager, AfterARestoreTheFocusIsWhereTheUserWasOrWentTo) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenEveryToolWindow());
    System::SetMessageSink(nullptr);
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
    // focus, also where the window manager carries out the restore and the
    // activation together and tells the focus of both late (held as it
    // shows the program again, as a loaded machine holds it); a restore
    // that brings no focus (a pager taking the hidden state away) hands
    // nothing over, then or at the user's own move to the main window,
    // however soon once it is there to click: the keys he types then go to
    // the chart.
    enum class UserIn { Field, Chart };
    enum class Restore { Taskbar, TaskbarWindowManagerHeld, NoFocus };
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
        {"in Field Definition, another program activated 0.1 s after the restore, the window manager held from its "
         "showing Field Definition again until 1.5 s later",
         UserIn::Field, Restore::TaskbarWindowManagerHeld, 100, Then::Nothing, 0, 0, "other", false},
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
    QWidget* field = ToolNamed("fmField");
    ASSERT_NE(field, nullptr) << "Field Definition is not open";
    auto* raHours = field->findChild<QLineEdit*>(QStringLiteral("txtRAh"));
    ASSERT_NE(raHours, nullptr);
    auto* fieldDialog = qobject_cast<KivraDialog*>(field);
    ASSERT_NE(fieldDialog, nullptr);
    framed::AnotherProgram other;
    const WId otherId = other.Shown();
    ASSERT_NE(otherId, 0u) << framed::WindowManagerName().toStdString() << " did not show another program";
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
      if (!rows_.Next()) continue;
      SCOPED_TRACE(r.name);
      framed::Step(QString::fromLatin1(r.name));
      if (r.restore == Restore::NoFocus && !haveWmctrl) {
        std::printf("[ note     ] skipped without wmctrl: %s\n", r.name);
        continue;
      }
      // Field Definition typed in.
      ASSERT_TRUE(ActivateAsTheUser(field)) << "active: " << ActiveTitle();
      const QString typed = raHours->text() == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7");
      ASSERT_TRUE(TypeAsTheUser(raHours, typed))
          << "the box shows \"" << raHours->text().toStdString() << "\"; active: " << ActiveTitle();
      if (r.userIn == UserIn::Chart) {
        const std::optional<QPoint> chart = FreeChartPoint();
        ASSERT_TRUE(chart) << "the tool windows cover the whole chart";
        SingleClick(*chart);
        ASSERT_TRUE(framed::WaitUntil([&] { return QGuiApplication::focusWindow() == main_->windowHandle(); },
                                      framed::kAnswerMs))
            << "active: " << ActiveTitle();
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
      if (r.then == Then::ClickOnTitleBar) aim = TitleBarPoint();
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
          << framed::WindowManagerName().toStdString() << " did not minimise the program";
      busy.ms = r.busyMs;
      // Let go of by a timer that ends with the row, and at the row's end.
      std::optional<framed::HeldWindowManager> held;
      QObject heldForTheRow;
      if (r.restore != Restore::NoFocus) {
        framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        if (r.restore == Restore::TaskbarWindowManagerHeld) {
          // Held in the midst of the restore: Field Definition shown again,
          // the focus of the restore not yet told. Looked for without the
          // program turning its events, which would let it read the restore.
          QElapsedTimer waited;
          waited.start();
          while (!framed::ManagedAndShown(field->winId()) && waited.elapsed() < framed::kAnswerMs) {
          }
          held.emplace();
          QTimer::singleShot(1500, &heldForTheRow, [&held] { held->Resume(); });
        }
      } else {
        framed::Run(QStringLiteral("wmctrl"),
            {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(main_->winId()), QStringLiteral("-b"),
             QStringLiteral("remove,hidden")},
            QProcessEnvironment::systemEnvironment());
      }
      // mutter ignores a request to take the hidden state away, as EWMH
      // advises (the state follows from the minimise, which an activation
      // undoes): the pager's restore leaves any program minimised there, a
      // plain Qt window alike. The row then sees the program stay minimised,
      // and the next row starts from the program brought back.
      if (r.restore == Restore::NoFocus && framed::WindowManagerName() == QLatin1String("mutter")) {
        EXPECT_FALSE(framed::WaitUntil(
            [&] { return !main_->isMinimized() || !framed::HiddenByTheWindowManager(main_->winId()); }, 1500))
            << "mutter took the hidden state away";
        busy.ms = 0;
        framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        ASSERT_TRUE(framed::WaitUntil(
            [&] { return !main_->isMinimized() && framed::ManagedAndShown(field->winId()); }, framed::kAnswerMs))
            << "the program did not come back";
        continue;
      }
      if (r.otherProgramMs >= 0) {
        // Without the program turning its events meanwhile: its reading of
        // the restore comes as late as a busy program's.
        if (r.otherProgramMs > 0) QThread::msleep(static_cast<unsigned long>(r.otherProgramMs));
        framed::Xdotool({QStringLiteral("windowactivate"), QString::number(otherId)});
        // The focus is looked at once the window manager has carried out the
        // restore and the activation, and told the focus they gave. It
        // tells a focus as it reads the X server's word on it, after
        // whatever it was asked before: busy with the restore, it still
        // names the other program, its choice as the program went down, and
        // names the main window, the restore's focus, only after (the row
        // took the first for the activation's answer, and the second for
        // the focus taken from the other program). It answers a request made
        // after the activation once it has carried out both, and one made
        // after that answer once it has read the focus they gave.
        for (int round = 0; round < 2; ++round) {
          const auto caughtUp = std::make_shared<bool>(false);
          platform::windowsystem::AfterTheWindowManager([caughtUp] { *caughtUp = true; });
          ASSERT_TRUE(framed::WaitUntil([&] { return *caughtUp; }, framed::kAnswerMs))
              << framed::WindowManagerName().toStdString() << " did not answer after the activation";
        }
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
            << framed::WindowManagerName().toStdString() << " did not show the main window again under the pointer";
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
            << "the focus did not come back to where the user was; active: " << ActiveTitle();
        // Once Field Definition is the window under the point, as the user
        // sees it: openbox focuses the restored windows before it has grown
        // their frames back, and a press before Field Definition's reaches
        // the point lands on the desktop or on a tool below it.
        const QPoint into = CentreOf(raHours);
        ASSERT_TRUE(framed::WaitUntil(
            [&] {
              const std::optional<std::vector<WId>> under = framed::WindowsAt(into);
              return !under || std::find(under->begin(), under->end(), fieldId) != under->end();
            },
            framed::kAnswerMs))
            << framed::WindowManagerName().toStdString() << " did not show Field Definition again under the pointer";
        SingleClick(into);
      }
      EXPECT_TRUE(framed::WaitUntil([&] { return framed::ActiveWindow() == expected; }, framed::kAnswerMs))
          << "the focus is not where it belongs; active: " << ActiveTitle();
      // Nothing takes it away.
      EXPECT_FALSE(framed::WaitUntil([&] { return framed::ActiveWindow() != expected; }, 1500))
          << "the focus was taken; active: " << ActiveTitle();
      if (expected == mainId) {
        // The user's next key moves the chart, towards the equator.
        const float before = Global::ViewState().CentreDec;
        const QString key = before > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
        framed::Xdotool({QStringLiteral("key"), key});
        EXPECT_TRUE(framed::WaitUntil([&] { return Global::ViewState().CentreDec != before; }, framed::kAnswerMs))
            << key.toStdString() << " did not reach the chart; active: " << ActiveTitle();
      }
      EXPECT_EQ(fieldDialog->ActivationCount() - activations, r.refreshed ? 1 : 0);
      if (r.refreshed) {
        EXPECT_NE(raHours->text().toStdString(), typed.toStdString()) << "the typed box was not refilled";
      } else {
        EXPECT_EQ(raHours->text().toStdString(), typed.toStdString());
      }
    }
    main_->removeEventFilter(&busy);
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
