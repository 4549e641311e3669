// The program's boxes under a real window manager while the hand controller
// is shown: above it and every other window of the program, its red stop
// still taking clicks, and the focus back where the user was once answered.
#include <gtest/gtest.h>

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRect>
#include <QScopeGuard>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "support/AlpacaSimulator.h"
#include "telescope/Ascom.h"
#include "telescope/TelescopeState.h"
#include "telescope/fmThc.h"

#include "RefusedPort.h"
#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// A box of the program standing while the hand controller is shown: the
// ASCOM telescope's "Unable to connect" box, from a Connect on a port nobody
// listens on, raised from the hand controller (its Connect clicked), or
// given by another command while the user is in the main window or in a
// tool (the box then belongs to that window), the hand controller at its
// own place, over the middle of the screen, or over the tool and its box.
// Whatever the user clicks under it (the red stop, which still takes the
// click, or the chart) the box comes back above the hand controller and
// every other window of the program and stays there, and, unless the user
// put the hand controller over it, nothing covers it meanwhile (it came
// clear of the hand controller), its OK within reach; the hand controller's
// close (Alt+F4, the window manager's) leaves it shown, its red stop the
// only one left; the box answered, at once or after the clicks, the window
// the user was in has the focus. A click on the hand controller leaves the
// keys in the box, and an "s" typed then stops the telescope (a simulated
// mount, connected for the row) without reaching the box: the F9 box, or
// Field Definition's range box.
TEST_F(UnderAWindowManager, ABoxStaysAboveTheHandControllerWhichStaysShownAndTheFocusGoesBackAfterIt) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    // The program's own boxes.
    System::SetMessageSink(nullptr);
    const kivratest::RefusedPort nothingListens;
    const quint16 port = nothingListens.Port();
    ASSERT_NE(port, 0) << "no port to refuse the Connect";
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
    // ClickTheHandControllerThenS: a click on the hand controller away from
    // its red stop (its title bar, or its body where the box leaves it
    // free), then "s" typed; ...ThenCapitalS: Shift+S.
    enum class Under {
      Nothing,
      CloseTheHandController,
      ClickTheRedStopAndTheChart,
      ClickTheRedStop,
      ClickTheHandControllerThenS,
      ClickTheHandControllerThenCapitalS
    };
    // The box: the driver's "Unable to connect", Field Definition's own
    // range box (RA h "x", Apply clicked), or the F9 box (the atlas is not
    // installed: shown as the F9 command shows it, the catalogues left as
    // they are for the charts drawn meanwhile).
    enum class Box { Connect, FieldRange, Atlas };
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
        {"the F9 box, the hand controller at its own place: a click on it, then s, then Return", kMainWindow,
         Place::Own, Under::ClickTheHandControllerThenS, Box::Atlas, Answer::Return},
        {"the F9 box, the hand controller over the middle of the screen: a click on it, then S, then Return",
         kMainWindow, Place::Middle, Under::ClickTheHandControllerThenCapitalS, Box::Atlas, Answer::Return},
        {"Field Definition's range box, the hand controller over it: a click on it, then s, then Return",
         "FieldMenuItem", Place::OverTheBox, Under::ClickTheHandControllerThenS, Box::FieldRange, Answer::Return},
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
    // The mount the rows that type "s" connect to, its goto under way (another
    // client's) when the box comes.
    telescope_test::AlpacaSimulator mount;
    ASSERT_TRUE(mount.Ready());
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
    // A place for the hand controller's frame, on the screen, where its part
    // `part` (a rectangle of its frame, from its top left corner) is clear
    // of every window of the program that may stand above it, and its body
    // (the frame less 8 px on each side) overlaps `target` (where there is
    // one).
    const auto placeWithClear = [&](QRect part, std::optional<QRect> target) -> std::optional<QPoint> {
      const QRect frame = thc->frameGeometry();
      for (int y = within.top(); y + frame.height() <= within.bottom(); y += 8) {
        for (int x = within.left(); x + frame.width() <= within.right(); x += 8) {
          const QRect there(QPoint(x, y), frame.size());
          if (target && !there.adjusted(8, 8, -8, -8).intersects(*target)) continue;
          const QRect stopThere = part.translated(x, y).adjusted(-4, -4, 4, 4);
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
    // A place where its red stop is clear and its body overlaps `target`.
    const auto placeOver = [&](QRect target) {
      const QRect stop(thc->cmdEmergencyStop->mapToGlobal(QPoint(0, 0)) - thc->frameGeometry().topLeft(),
                       thc->cmdEmergencyStop->size());
      return placeWithClear(stop, target);
    };
    // There once the window manager has carried the move out and kept it:
    // the toolkit takes a move as done at once, and a loaded window manager
    // may still report the place it had before.
    const auto moveTheHandController = [&](QPoint place) {
      const auto there = [&] { return (thc->frameGeometry().topLeft() - place).manhattanLength() < 4; };
      for (int attempt = 0; attempt < 3; ++attempt) {
        thc->move(place);
        if (framed::WaitUntil(there, framed::kAnswerMs) && framed::Kept(there)) return true;
      }
      return false;
    };
    for (const Row& r : kRows) {
      if (!rows_.Next()) continue;
      const bool closing = r.under == Under::CloseTheHandController;
      SCOPED_TRACE(r.name);
      framed::Step(QString::fromLatin1(r.name));
      if (!thc->isVisible()) {
        Open(*main_, "TelescopeHandControllerMenuItem");
        ASSERT_TRUE(WaitManaged(thc)) << lost_.toStdString();
      }
      ASSERT_TRUE(framed::WaitUntil([&] { return thc->cmdConnect->isEnabled(); }, framed::kAnswerMs))
          << "Connect stays disabled";
      const bool typesS =
          r.under == Under::ClickTheHandControllerThenS || r.under == Under::ClickTheHandControllerThenCapitalS;
      if (typesS) {
        mount.Restart();
        Param::Txt(Param::Ascom_scope_driver_id) = mount.TelescopeId();
        thc->cmdConnectClick();
        ASSERT_TRUE(framed::WaitUntil([] { return Telescope::TelescopeState().Connected == -1 && Ascom::Idle(); },
                                      framed::kAnswerMs))
            << "the hand controller did not connect to the simulated mount";
      }
      // Connected for this row only; the next one's Connect fails again.
      const auto disconnect = qScopeGuard([&] {
        if (!typesS) return;
        thc->cmdDisconnectClick();
        (void)framed::WaitUntil([&] { return Telescope::TelescopeState().Connected == 0 && thc->cmdConnect->isEnabled(); },
                                framed::kAnswerMs);
        Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("127.0.0.1:%1/0").arg(port);
      });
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
        ASSERT_TRUE(moveTheHandController(place)) << framed::WindowManagerName().toStdString() << " did not move the hand controller";
      } else {
        // Over the tool, as the hand controller's own place lies over Field
        // Definition's.
        const QSize size = thc->frameGeometry().size();
        const QPoint middle = opener->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
        const QPoint place(std::clamp(middle.x(), within.left(), within.right() - size.width()),
                           std::clamp(middle.y(), within.top(), within.bottom() - size.height()));
        ASSERT_TRUE(moveTheHandController(place))
            << framed::WindowManagerName().toStdString() << " did not move the hand controller to " << place.x() << "," << place.y() << "; it stands at "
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
      // The "s" typed under the box: the stop the mount received, the keys
      // that reached the box, the box still standing after it.
      bool aborted = false, standsAfterS = false;
      QStringList keysInTheBox;
      QString sClick;
      QString text, closeAim;
      const QWidget* boxOwner = nullptr;
      // Every window of the program but the box.
      const auto aboveTheBox = [&](QWidget* box) {
        return framed::AtOrAbove(box->winId(), OpenWindows() << main_.get());
      };
      // The windows of the program stacked above the box that cover part of
      // it, as the X server places them.
      const auto coveringTheBox = [&](QWidget* box) {
        const std::vector<WId> order = framed::Stacking();
        const auto at = [&order](WId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        const QRect seen = framed::FrameOnTheServer(box->winId()).value_or(box->frameGeometry());
        QStringList covering;
        const QList<QPointer<QWidget>> windows = OpenWindows() << main_.get();
        for (const QPointer<QWidget>& w : windows) {
          if (!w || w == box || !w->isVisible() || at(w->winId()) <= at(box->winId())) continue;
          if (framed::FrameOnTheServer(w->winId()).value_or(w->frameGeometry()).intersects(seen))
            covering << w->windowTitle();
        }
        return covering;
      };
      // After a click on the red stop or the chart: the window clicked may
      // come over the box (the hand controller is no owner of it), but
      // covers none of it, the box having come clear of it, unless the
      // user put the hand controller over the box; the program then has
      // the box back on top of every window of the program, and it stays
      // there. What stood in the way, else nothing.
      const auto keptInSight = [&](QWidget* box) {
        QStringList covering;
        if (r.place != Place::OverTheBox)
          (void)framed::WaitUntil([&] { return !(covering = coveringTheBox(box)).isEmpty(); }, 1500);
        if (!covering.isEmpty()) return QStringList{QStringLiteral("covering it: ") + covering.join(QStringLiteral(", "))};
        const auto onTop = [&] { return aboveTheBox(box).isEmpty(); };
        if (framed::WaitUntil(onTop, framed::kAnswerMs) && framed::Kept(onTop)) return QStringList();
        return aboveTheBox(box);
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
          // The box comes clear of the hand controller, on its owner: where
          // no place over its OK leaves the red stop clear of the owner (the
          // planner), over a part of the box.
          std::optional<QPoint> over = placeOver(QRect(centreOf(ok), QSize(1, 1)));
          if (!over) over = placeOver(box->frameGeometry());
          placed = over && moveTheHandController(*over);
        }
        if (closing) {
          // The close button on the hand controller's title bar, the
          // rightmost one, where the window manager draws it: the window
          // manager asks the window to close.
          const int closesBefore = seen.closes;
          // The box's owner, which the window manager may raise with the box
          // (openbox raises the window a modal transient belongs to), may
          // cover the button: the user moves the hand controller to where he
          // sees it first.
          const QRect seenFrame = framed::FrameOnTheServer(thc->winId()).value_or(thc->frameGeometry());
          const int seenBar = std::max(thc->geometry().top() - seenFrame.top(), 8);
          if (const std::optional<std::vector<WId>> lands = framed::WindowsAt(CloseButtonOf(thc));
              lands && (lands->empty() || lands->front() != framed::TopLevelOf(thc->winId()))) {
            const std::optional<QPoint> clear =
                placeWithClear(QRect(seenFrame.width() - 4 * seenBar, 0, 4 * seenBar, seenBar), std::nullopt);
            placed = clear && moveTheHandController(*clear);
          }
          const QRect frame = framed::FrameOnTheServer(thc->winId()).value_or(thc->frameGeometry());
          const int bar = std::max(thc->geometry().top() - frame.top(), 0);
          const QPoint at = CloseButtonOf(thc);
          QStringList under;
          if (const std::optional<std::vector<WId>> lands = framed::WindowsAt(at)) {
            for (WId id : *lands) under << QString::number(id, 16);
          }
          closeAim = QStringLiteral("clicked at %1,%2; the frame %3x%4+%5+%6, its title bar %7 px; the hand "
                                    "controller 0x%8; the press lands in %9")
                         .arg(at.x()).arg(at.y()).arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                         .arg(bar).arg(QString::number(thc->winId(), 16), under.join(QStringLiteral(" > ")));
          SingleClick(at);
          closeAsked = framed::WaitUntil([&] { return seen.closes > closesBefore; }, framed::kAnswerMs);
          shownAfterClose = !framed::WaitUntil(
              [&] { return !thc->isVisible() || !framed::ManagedAndShown(thc->winId()); }, 1500);
        } else if (typesS) {
          // Every key that reaches the box or one of its controls.
          struct Keys : QObject {
            bool eventFilter(QObject*, QEvent* event) override {
              // Shift alone, pressed first, types nothing.
              if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
                *seen << static_cast<QKeyEvent*>(event)->text();
              return false;
            }
            QStringList* seen = nullptr;
          } keys;
          keys.seen = &keysInTheBox;
          box->installEventFilter(&keys);
          for (QWidget* c : box->findChildren<QWidget*>()) c->installEventFilter(&keys);
          // A point of the hand controller's frame clear of the box and of
          // its red stop: its title bar first, away from the title bar's
          // buttons on either side.
          const QRect frame = framed::FrameOnTheServer(thc->winId()).value_or(thc->frameGeometry());
          const QRect boxFrame = box->frameGeometry().adjusted(-8, -8, 8, 8);
          const QRect stop = QRect(thc->cmdEmergencyStop->mapToGlobal(QPoint(0, 0)), thc->cmdEmergencyStop->size())
                                 .adjusted(-8, -8, 8, 8);
          std::optional<QPoint> at;
          for (int y = frame.top() + 6; y < frame.bottom() - 6 && !at; y += 10) {
            for (int x = frame.left() + 60; x < frame.right() - 120 && !at; x += 10) {
              if (!boxFrame.contains(QPoint(x, y)) && !stop.contains(QPoint(x, y))) at = QPoint(x, y);
            }
          }
          if (!at) {
            sClick = QStringLiteral("no point of the hand controller clear of the box");
          } else {
            mount.With([](telescope_test::AlpacaState& s) { s.scope.slewing = true; });
            const int abortsBefore = mount.Requests(QStringLiteral("PUT telescope/abortslew")).size();
            SingleClick(*at);
            // The program asks for the box again: the keys are its.
            (void)(framed::WaitUntil([&] { return hasTheFocus(box); }, framed::kAnswerMs) &&
                   framed::Kept([&] { return hasTheFocus(box); }));
            framed::Xdotool({QStringLiteral("key"), r.under == Under::ClickTheHandControllerThenS
                                                        ? QStringLiteral("s")
                                                        : QStringLiteral("shift+s")});
            aborted = framed::WaitUntil(
                [&] {
                  return mount.Requests(QStringLiteral("PUT telescope/abortslew")).size() > abortsBefore &&
                         !mount.Scope().slewing;
                },
                framed::kAnswerMs);
            standsAfterS = !framed::WaitUntil([&] { return !box->isVisible(); }, 1000);
          }
          box->removeEventFilter(&keys);
          for (QWidget* c : box->findChildren<QWidget*>()) c->removeEventFilter(&keys);
        } else if (r.under == Under::ClickTheRedStopAndTheChart || r.under == Under::ClickTheRedStop) {
          // The red stop clicked: it takes the click, and the window
          // manager keeps the box on top.
          const int pressesBefore = seen.stopPresses;
          SingleClick(centreOf(thc->cmdEmergencyStop));
          (void)framed::WaitUntil([&] { return seen.stopPresses > pressesBefore; }, framed::kAnswerMs);
          stopPressesUnder = seen.stopPresses - pressesBefore;
          aboveAfterStop = keptInSight(box);
          if (r.under == Under::ClickTheRedStop) {
            // The window manager gives the box the focus back; the keys
            // typed then are the box's.
            activeAfterStop = framed::WaitUntil([&] { return hasTheFocus(box); }, framed::kAnswerMs);
          } else if (const std::optional<QPoint> chart = FreeChartPoint()) {
            // The chart clicked.
            SingleClick(*chart);
            aboveAfterChart = keptInSight(box);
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
              (void)TypeAsTheUser(raHours, QStringLiteral("x"));
              SingleClick(centreOf(apply));
            } else if (r.box == Box::Atlas) {
              System::ShowMessage(Global::kAtlasNotInstalled, 0);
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
      const QString expected = r.box == Box::Connect      ? noBox
                               : r.box == Box::FieldRange ? fieldRange
                                                          : Messages::Text(Global::kAtlasNotInstalled);
      if (r.box == Box::Atlas) {
        EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
      } else {
        EXPECT_EQ(text.toStdString(), expected.toStdString());
      }
      if (typesS) {
        EXPECT_EQ(sClick.toStdString(), "");
        EXPECT_TRUE(aborted) << "the typed s under the box did not stop the mount; its stops: "
                             << mount.Requests()
                                    .filter(QRegularExpression(QStringLiteral("abortslew|moveaxis")))
                                    .join(QStringLiteral(", "))
                                    .toStdString();
        EXPECT_EQ(keysInTheBox.join(QStringLiteral("|")).toStdString(), "") << "keys that reached the box";
        EXPECT_TRUE(standsAfterS) << "the typed s answered the box";
      }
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
        EXPECT_TRUE(closeAsked) << "the hand controller was not asked to close; " << closeAim.toStdString();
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
  RunUnderTheWindowManager();
}

}  // namespace
