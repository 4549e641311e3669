// The program's boxes under several window managers while the telescope's
// hand controller is shown: an X server and a window manager (openbox,
// mutter, xfwm4; kwin, metacity and marco where they are installed, for a
// run by hand) started for the test, the test run again inside them, the
// user's clicks and keys sent through the X server.
//
// What holds under every one of them: a box stays above its owner and above
// the hand controller whatever the user clicks (the owner, the red stop, the
// hand controller's title bar, the chart) and has the keys, so Return
// answers it; the focus then goes back to the window the user was in; a box
// goes down and comes back with the program and is no task-list entry of
// its own; and a box that comes while the user is in another program leaves
// him the keyboard there until he comes back.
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

#include "BoxesFixture.h"

namespace {

using namespace contracttest;

// Each owner's box, each click the user may make while it stands, then
// Return: the box is above every window of the program again with the keys,
// Return answers it, and the focus goes back where the user was.
TEST_P(BoxesUnderAWindowManager, ABoxStaysAboveItsOwnerAndTheHandControllerWhateverIsClicked) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  // Where the user is: a tool opened from its menu item, the main window,
  // or the hand controller, whose Connect he clicks.
  constexpr char kHandController[] = "hand controller";
  constexpr char kMainWindow[] = "main window";
  // The box: Field Definition's range box, or the telescope's "Unable to
  // connect", which belongs to the window the user is in.
  enum class Box { FieldRange, Connect };
  struct Row {
    const char* name;
    const char* from;
    Box box;
    Clicked click;
  };
  const Row kRows[] = {
      {"Field Definition's range box: a click on Field Definition", "FieldMenuItem", Box::FieldRange, Clicked::Owner},
      {"Field Definition's range box: the red stop", "FieldMenuItem", Box::FieldRange, Clicked::RedStop},
      {"Field Definition's range box: the hand controller's title bar", "FieldMenuItem", Box::FieldRange,
       Clicked::HandControllerTitleBar},
      {"Field Definition's range box: the chart", "FieldMenuItem", Box::FieldRange, Clicked::Chart},
      {"Find Object's box: a click on Find Object", "FindMenuItem", Box::Connect, Clicked::Owner},
      {"Find Object's box: the hand controller's title bar", "FindMenuItem", Box::Connect,
       Clicked::HandControllerTitleBar},
      {"the main window's box: the main window's title bar", kMainWindow, Box::Connect, Clicked::Owner},
      {"the main window's box: the red stop", kMainWindow, Box::Connect, Clicked::RedStop},
      {"the main window's box: the hand controller's title bar", kMainWindow, Box::Connect,
       Clicked::HandControllerTitleBar},
      {"the hand controller's Connect failure: its title bar", kHandController, Box::Connect,
       Clicked::HandControllerTitleBar},
      {"the hand controller's Connect failure: the red stop", kHandController, Box::Connect, Clicked::RedStop},
      {"the hand controller's Connect failure: the chart", kHandController, Box::Connect, Clicked::Chart},
  };
  const QString noBox = Messages::Text(5731);
  const QString fieldRange = Messages::Text(7);
  std::map<std::string, QPointer<QWidget>> tools;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    boxstack::Step(QString::fromLatin1(r.name));
    const bool fromHandController = r.from == kHandController;
    QWidget* opener = fromHandController ? static_cast<QWidget*>(thc_.data())
                      : r.from == kMainWindow ? static_cast<QWidget*>(main_.get())
                                              : nullptr;
    if (!opener) {
      QPointer<QWidget>& tool = tools[r.from];
      if (!tool || !tool->isVisible()) tool = Tool(r.from);
      opener = tool;
    }
    ASSERT_NE(opener, nullptr) << "no window came up from " << r.from;
    ASSERT_TRUE(Activate(opener)) << "the user is not in " << opener->windowTitle().toStdString() << "; "
                                  << FocusReport();
    QString text, clicked;
    bool upWithKeys = false, answered = false, stopPressed = false;
    QStringList above;
    QWidget* owner = nullptr;
    ASSERT_TRUE(WithBox(
        [&] {
          if (r.box == Box::FieldRange) {
            FieldRangeBox(opener);
          } else if (fromHandController) {
            Click(CentreOf(thc_->cmdConnect));
          } else {
            // Another command gives the Connect while the user is in the window.
            QTimer::singleShot(0, thc_, [this] { thc_->cmdConnectClick(); });
          }
        },
        [&](QMessageBox* box) {
          text = box->text();
          owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
          (void)boxstack::WaitUntil([&] { return HasTheFocus(box); }, boxstack::kAnswerMs);
          const std::optional<QPoint> at = WhereToClick(r.click, owner, box);
          if (!at) {
            clicked = QStringLiteral("no free point to click; the windows: ") + Geometries();
            return;
          }
          // The red stop takes the click under the box.
          bool pressed = false;
          struct StopPress : QObject {
            bool eventFilter(QObject* watched, QEvent* event) override {
              if (event->type() == QEvent::MouseButtonPress && watched == stop) *pressed = true;
              return false;
            }
            QWidget* stop = nullptr;
            bool* pressed = nullptr;
          } stopPress;
          stopPress.stop = thc_->cmdEmergencyStop;
          stopPress.pressed = &pressed;
          thc_->cmdEmergencyStop->installEventFilter(&stopPress);
          Click(*at);
          (void)boxstack::WaitUntil([&] { return pressed; }, r.click == Clicked::RedStop ? boxstack::kAnswerMs : 300);
          thc_->cmdEmergencyStop->removeEventFilter(&stopPress);
          stopPressed = pressed;
          // Back above every window of the program with the keys, and kept so.
          upWithKeys = boxstack::WaitUntil(
                           [&] { return HasTheFocus(box) && boxstack::Above(box->winId(), ShownWindows()).isEmpty(); },
                           boxstack::kAnswerMs) &&
                       boxstack::Kept([&] { return HasTheFocus(box); });
          above = boxstack::Above(box->winId(), ShownWindows());
          boxstack::Screenshot(QString::fromLatin1(r.name));
          const QPointer<QMessageBox> shown(box);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          answered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
        }))
        << "no box came up; " << opened_.toStdString();
    EXPECT_EQ(text.toStdString(), (r.box == Box::Connect ? noBox : fieldRange).toStdString());
    EXPECT_EQ(clicked.toStdString(), "");
    EXPECT_EQ(owner, fromHandController ? main_.get() : opener) << "the box's owner";
    EXPECT_EQ(stopPressed, r.click == Clicked::RedStop) << "the red stop's press under the box";
    EXPECT_TRUE(upWithKeys) << "the box did not come back above the program's windows with the keys; above it: "
                            << above.join(QStringLiteral(", ")).toStdString() << "; " << FocusReport();
    EXPECT_EQ(above.join(QStringLiteral(", ")).toStdString(), "") << "above the box";
    EXPECT_TRUE(answered) << "Return did not answer the box";
    EXPECT_TRUE(boxstack::WaitUntil([&] { return HasTheFocus(opener); }, boxstack::kAnswerMs) &&
                boxstack::Kept([&] { return HasTheFocus(opener); }))
        << "the focus did not go back to " << opener->windowTitle().toStdString() << "; " << FocusReport();
  }
}

// A box that comes over another box (the telescope's "Unable to connect",
// given by another command while the first box stands and has the keys,
// belongs to that box), the hand controller shown. The first box is
// Field Definition's range box, or the main window's F9 box; whatever the
// user clicks while the second stands (the red stop, the hand controller's
// title bar, the first box's title bar, the first box's owner, the chart),
// the second box is above the first, the hand controller and every other
// window of the program with the keys, and Return answers it; then the
// first is on top of every window of the program with the keys again (its
// owner included: a window manager that raises a transient's root ancestor
// as it raises the transient lifted Field Definition over it), and Return
// answers it; the focus then goes back to the first box's owner.
TEST_P(BoxesUnderAWindowManager, ABoxOverABoxStaysAboveItWhateverIsClicked) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  // The first box: Field Definition's range box (RA h "x", Apply), or the
  // F9 box (the atlas is not installed), shown as the F9 command shows it
  // while the user is in the main window.
  enum class First { FieldRange, Atlas };
  struct Row {
    const char* name;
    First first;
    Clicked click;
  };
  const Row kRows[] = {
      {"Field Definition's range box: the red stop", First::FieldRange, Clicked::RedStop},
      {"Field Definition's range box: the hand controller's title bar", First::FieldRange,
       Clicked::HandControllerTitleBar},
      {"Field Definition's range box: the first box's title bar", First::FieldRange, Clicked::BoxTitleBar},
      {"Field Definition's range box: Field Definition", First::FieldRange, Clicked::Owner},
      {"Field Definition's range box: the chart", First::FieldRange, Clicked::Chart},
      {"the F9 box: the red stop", First::Atlas, Clicked::RedStop},
      {"the F9 box: the hand controller's title bar", First::Atlas, Clicked::HandControllerTitleBar},
      {"the F9 box: the first box's title bar", First::Atlas, Clicked::BoxTitleBar},
      {"the F9 box: the main window's title bar", First::Atlas, Clicked::Owner},
  };
  QPointer<QWidget> field;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    boxstack::Step(QString::fromLatin1(r.name));
    QWidget* opener = main_.get();
    if (r.first == First::FieldRange) {
      if (!field || !field->isVisible()) field = Tool("FieldMenuItem");
      ASSERT_NE(field, nullptr) << "Field Definition did not come up";
      opener = field;
    }
    ASSERT_TRUE(Activate(opener)) << "the user is not in " << opener->windowTitle().toStdString() << "; "
                                  << FocusReport();
    bool firstUp = false, secondShown = false, secondUp = false, secondAnswered = false, firstBack = false,
         firstAnswered = false;
    // Each box's owner, as the toolkit has it.
    std::string firstOwner = "none", secondOwner = "none";
    QStringList aboveSecond, aboveFirst;
    QString where, clicked;
    ASSERT_TRUE(WithBox(
        [&] {
          if (r.first == First::FieldRange) {
            FieldRangeBox(opener);
          } else {
            QTimer::singleShot(0, main_.get(), [] { System::ShowMessage(Global::kAtlasNotInstalled, 0); });
          }
        },
        [&](QMessageBox* first) {
          const QWidget* owner = first->parentWidget() ? first->parentWidget()->window() : nullptr;
          firstOwner = owner ? owner->windowTitle().toStdString() : "none";
          firstUp = boxstack::WaitUntil([&] { return HasTheFocus(first); }, boxstack::kAnswerMs);
          secondShown = WithBox(
              [&] { QTimer::singleShot(0, thc_, [this] { thc_->cmdConnectClick(); }); },
              [&](QMessageBox* second) {
                const QWidget* over = second->parentWidget() ? second->parentWidget()->window() : nullptr;
                secondOwner = over == first ? "the first box" : over ? over->windowTitle().toStdString() : "none";
                (void)boxstack::WaitUntil([&] { return HasTheFocus(second); }, boxstack::kAnswerMs);
                // A box's title bar: the first box's.
                const std::optional<QPoint> at = WhereToClick(r.click, opener, first);
                if (!at) {
                  clicked = QStringLiteral("no free point to click; the windows: ") + Geometries();
                  return;
                }
                Click(*at);
                const auto up = [&] {
                  return HasTheFocus(second) && boxstack::Above(second->winId(), ShownWindows()).isEmpty();
                };
                secondUp = boxstack::WaitUntil(up, boxstack::kAnswerMs) && boxstack::Kept(up);
                aboveSecond = boxstack::Above(second->winId(), ShownWindows());
                if (!secondUp) where = QString::fromStdString(FocusReport());
                boxstack::Screenshot(QStringLiteral("a box over a box, %1").arg(QLatin1String(r.name)));
                const QPointer<QMessageBox> shown(second);
                boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                secondAnswered =
                    boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
              },
              first);
          const auto back = [&] {
            return HasTheFocus(first) && boxstack::Above(first->winId(), ShownWindows()).isEmpty();
          };
          firstBack = boxstack::WaitUntil(back, boxstack::kAnswerMs) && boxstack::Kept(back);
          aboveFirst = boxstack::Above(first->winId(), ShownWindows());
          if (!firstBack) where += QString::fromStdString("; " + FocusReport());
          boxstack::Screenshot(QStringLiteral("the first box back, %1").arg(QLatin1String(r.name)));
          const QPointer<QMessageBox> shown(first);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          firstAnswered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
        }))
        << "no box came up; " << opened_.toStdString();
    EXPECT_EQ(firstOwner, opener->windowTitle().toStdString()) << "the first box's owner";
    EXPECT_TRUE(firstUp) << "the first box did not come up with the keys; " << FocusReport();
    EXPECT_TRUE(secondShown) << "no box came over the first";
    EXPECT_EQ(secondOwner, "the first box") << "the second box's owner";
    EXPECT_EQ(clicked.toStdString(), "");
    EXPECT_TRUE(secondUp) << "the second box is not on top with the keys; above it: "
                          << aboveSecond.join(QStringLiteral(", ")).toStdString() << "; " << where.toStdString();
    EXPECT_TRUE(secondAnswered) << "Return did not answer the second box";
    EXPECT_TRUE(firstBack) << "the first box is not on top with the keys again; above it: "
                           << aboveFirst.join(QStringLiteral(", ")).toStdString() << "; " << where.toStdString();
    EXPECT_TRUE(firstAnswered) << "Return did not answer the first box";
    EXPECT_TRUE(boxstack::WaitUntil([&] { return HasTheFocus(opener); }, boxstack::kAnswerMs))
        << "the focus did not go back to " << opener->windowTitle().toStdString() << "; " << FocusReport();
  }
}

// The tables that also run under mutter as GNOME Shell sets it (modal
// dialogs attached to the window they are transient for) in every run; the
// rest run under it by hand: what that setting changes most is how a box
// goes down and comes back.
class BoxesGoDownUnderAWindowManager : public BoxesUnderAWindowManager {};

// The program minimised with a box standing, the hand controller shown: the
// box goes down with it and has no task-list entry; a taskbar's activation of
// the main window brings the program back with the box on top with the keys,
// whether the program reads its going down and its coming back together or
// one after the other; so too when the program is busy while the user
// minimises it and brings it back at once (it learns of both only
// afterwards, in their order), and when the window manager is held still
// while the user minimises the program and the taskbar asks for it again
// (the window manager then carries out both at once, while the program
// reads the first). A box over a box: both go down and come back, the
// second on top with the keys, then the first once the second is answered.
TEST_P(BoxesGoDownUnderAWindowManager, ABoxGoesDownAndComesBackWithTheProgram) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  // When the taskbar asks for the main window again.
  enum class Back {
    // As soon as the window manager shows the program down: the program may
    // read both moves at once.
    RightAway,
    // Once the program has read that it went down, as a user who comes back
    // a while later, or a loaded machine whose test reads late: under
    // mutter, Field Definition came back over the hand controller's box.
    OnceTheProgramSawItGoDown,
    // The program takes no event from the minimise until the window
    // manager has shown it again.
    TheProgramBusy,
    // The window manager held still, as a loaded desktop holds it, from
    // before the minimise until the taskbar has asked for the main window
    // again, 0.3 s later: it carries both out as it goes on, one right
    // after the other, while the program reads the first.
    TheWindowManagerHeld,
    // The user minimises the program as the box comes, while the program is
    // busy: it reads the box's showing only after the window manager has
    // taken it down again. The program stays down (the toolkit once carried
    // out then an activation it had put off until the showing, and mutter
    // brought the program back), and the taskbar brings it back later.
    TheShowingReadLate,
  };
  struct Row {
    const char* name;
    const char* from;  // a tool's menu item; nullptr: the main window
    Back back;
    // The telescope's "Unable to connect" over the first box (the main
    // window's first box then the F9 box) as the program goes down.
    bool overABox = false;
  };
  const Row kRows[] = {
      {"the main window's box", nullptr, Back::RightAway},
      {"Field Definition's range box", "FieldMenuItem", Back::RightAway},
      {"the main window's box, back once the program saw it go down", nullptr, Back::OnceTheProgramSawItGoDown},
      {"Field Definition's range box, back once the program saw it go down", "FieldMenuItem",
       Back::OnceTheProgramSawItGoDown},
      {"the main window's box, the program busy", nullptr, Back::TheProgramBusy},
      {"Field Definition's range box, the program busy", "FieldMenuItem", Back::TheProgramBusy},
      {"the main window's box, the window manager held", nullptr, Back::TheWindowManagerHeld},
      {"Field Definition's range box, the window manager held", "FieldMenuItem", Back::TheWindowManagerHeld},
      {"the F9 box with a box over it", nullptr, Back::RightAway, true},
      {"Field Definition's range box with a box over it", "FieldMenuItem", Back::RightAway, true},
      {"Field Definition's range box with a box over it, back once the program saw it go down", "FieldMenuItem",
       Back::OnceTheProgramSawItGoDown, true},
      {"the main window's box, its showing read after the minimise", nullptr, Back::TheShowingReadLate},
      {"the F9 box with a box over it, the second box's showing read after the minimise", nullptr,
       Back::TheShowingReadLate, true},
  };
  // Tells `mapped` of each window the X server maps, as the program reads
  // it, before the toolkit acts on it.
  struct MapsRead : QAbstractNativeEventFilter {
    std::function<void(quint32)> mapped;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      constexpr unsigned char kMapNotify = 19;
      if (type != "xcb_generic_event_t" || !mapped) return false;
      const auto* bytes = static_cast<const unsigned char*>(message);
      if ((bytes[0] & 0x7f) != kMapNotify) return false;
      // The window told, then the window mapped (xcb_map_notify_event_t).
      quint32 told = 0, window = 0;
      std::memcpy(&told, bytes + 4, sizeof told);
      std::memcpy(&window, bytes + 8, sizeof window);
      if (told == window) mapped(window);
      return false;
    }
  };
  // Waits as WaitUntil does, but with no event of the program's taken.
  const auto busyUntil = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > boxstack::kAnswerMs) return false;
      QThread::msleep(10);
    }
    return true;
  };
  QPointer<QWidget> tool;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    boxstack::Step(QString::fromLatin1(r.name));
    // A tool opened once, and again only if it went.
    if (r.from && (!tool || !tool->isVisible())) tool = Tool(r.from);
    QWidget* opener = r.from ? tool.data() : main_.get();
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(Activate(opener)) << "the user is not in " << opener->windowTitle().toStdString() << "; "
                                  << FocusReport();
    bool skipsTaskbar = false, down = false, sawDown = r.back != Back::OnceTheProgramSawItGoDown, back = false,
         answered = false, mainShown = false, secondShown = !r.overABox, firstBack = true, firstAnswered = true;
    QStringList above, aboveFirst;
    QString downStates, backStates;
    // Back::TheShowingReadLate: the program minimised as it reads the
    // showing of the box over `lateOver` (nullptr: the first box), kept
    // from its events until the window manager has the main window down;
    // then watched for two seconds with its events flowing, and brought
    // back.
    MapsRead mapsRead;
    const QMessageBox* lateOver = nullptr;
    bool minimisedAtShowing = false, downAtShowing = false, stayedDown = true;
    QTimer lateWatch;
    QElapsedTimer lateSince;
    const auto everythingDown = [&] {
      if (!boxstack::OutOfSight(main_->winId())) return false;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible() && !boxstack::OutOfSight(w->winId())) return false;
      }
      return true;
    };
    const auto whatIsUp = [&] {
      QString states =
          QStringLiteral("the main window: %1").arg(QString::fromLatin1(boxstack::States(main_->winId()).simplified()));
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
          states += QStringLiteral("; a box: ") + QString::fromLatin1(boxstack::States(w->winId()).simplified());
      }
      return states;
    };
    lateWatch.setInterval(50);
    QObject::connect(&lateWatch, &QTimer::timeout, [&] {
      if (!lateSince.isValid()) lateSince.start();
      // The main window never back meanwhile, and the boxes down by the
      // end: a box goes down with the main window where the window manager
      // takes it down, else as the program reads the minimise (kwin).
      const auto keptDown = [&](bool down) {
        if (!stayedDown || down) return;
        stayedDown = false;
        downStates = whatIsUp();
      };
      keptDown(boxstack::OutOfSight(main_->winId()));
      if (lateSince.elapsed() < 2000) return;
      keptDown(everythingDown());
      lateWatch.stop();
      boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
    });
    const auto readTheShowingLate = [&](const QMessageBox* over) {
      lateOver = over;
      mapsRead.mapped = [&](quint32 window) {
        QMessageBox* box = ShownBox(lateOver);
        if (minimisedAtShowing || !box || box->winId() != window) return;
        minimisedAtShowing = true;
        boxstack::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
        // kwin leaves the boxes to the program; the others take them down
        // with the main window, not always in one step.
        downAtShowing = std::strcmp(GetParam().name, "kwin_x11") == 0
                            ? busyUntil([&] { return boxstack::OutOfSight(main_->winId()); })
                            : busyUntil(everythingDown);
        if (!downAtShowing) downStates = whatIsUp();
        lateWatch.start();
      };
      qApp->installNativeEventFilter(&mapsRead);
    };
    const auto readOnTime = qScopeGuard([&] { qApp->removeNativeEventFilter(&mapsRead); });
    // The program minimised and brought back with `boxes` standing, `top`
    // the last of them, which is answered then.
    const auto downAndBack = [&](QMessageBox* top, const std::vector<QPointer<QMessageBox>>& boxes) {
      (void)boxstack::WaitUntil([&] { return HasTheFocus(top); }, boxstack::kAnswerMs);
      skipsTaskbar = std::all_of(boxes.begin(), boxes.end(), [](const QPointer<QMessageBox>& b) {
        return b && framed::NetStates(b->winId()).contains("_NET_WM_STATE_SKIP_TASKBAR");
      });
      const auto all = [&](const std::function<bool(WId)>& holds) {
        return std::all_of(boxes.begin(), boxes.end(),
                           [&](const QPointer<QMessageBox>& b) { return b && holds(b->winId()); });
      };
      const auto allDown = [&] { return boxstack::OutOfSight(main_->winId()) && all(boxstack::OutOfSight); };
      if (r.back == Back::TheShowingReadLate) {
        // Minimised as the program read the showing, and back by the
        // taskbar two seconds later (lateWatch); a box brought back before
        // is looked at once those two seconds are over.
        (void)boxstack::WaitUntil([&] { return lateSince.isValid() && !lateWatch.isActive(); }, boxstack::kAnswerMs);
        down = downAtShowing && stayedDown;
      } else if (r.back == Back::TheWindowManagerHeld) {
        // Whether the program was down between the two is the window
        // manager's affair; what counts is that it comes back. The windows
        // are looked at once the window manager has carried out both
        // requests (until then they stand as before the minimise): it
        // answers a request made after them only then.
        framed::HeldWindowManager held;
        down = held.Held();
        if (!down) downStates = QStringLiteral("no window manager to hold");
        boxstack::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
        QTest::qWait(300);
        boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        const auto caughtUp = std::make_shared<bool>(false);
        platform::windowsystem::AfterTheWindowManager([caughtUp] { *caughtUp = true; });
        held.Resume();
        if (!boxstack::WaitUntil([&] { return *caughtUp; }, boxstack::kAnswerMs)) {
          down = false;
          downStates = QStringLiteral("the window manager did not answer after the restore");
        }
      } else {
        // The user minimises the program once the window manager has
        // carried out what the program asked of it as the box came (the
        // box's activation): a person sees the box come only then. On a
        // loaded machine the test saw the box focused sooner, its minimise
        // met that activation under way in mutter, and mutter brought the
        // whole program back (a box over a box more often: two boxes, two
        // activations).
        const auto caughtUp = std::make_shared<bool>(false);
        platform::windowsystem::AfterTheWindowManager([caughtUp] { *caughtUp = true; });
        (void)boxstack::WaitUntil([&] { return *caughtUp; }, boxstack::kAnswerMs);
        boxstack::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
        // A busy program's box goes down with the main window only where
        // the window manager takes it down (kwin leaves that to the
        // program).
        down = r.back == Back::TheProgramBusy ? busyUntil([&] { return boxstack::OutOfSight(main_->winId()); })
                                              : boxstack::WaitUntil(allDown, boxstack::kAnswerMs) &&
                                                    boxstack::Kept(allDown);
        if (r.back == Back::OnceTheProgramSawItGoDown) {
          const auto seen = [&] {
            return main_->isMinimized() &&
                   std::all_of(boxes.begin(), boxes.end(),
                               [](const QPointer<QMessageBox>& b) { return b && b->isMinimized(); });
          };
          sawDown = boxstack::WaitUntil(seen, boxstack::kAnswerMs) && boxstack::Kept(seen);
        }
        if (!down) downStates = whatIsUp();
        boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
        if (r.back == Back::TheProgramBusy) (void)busyUntil([&] { return !boxstack::OutOfSight(main_->winId()); });
      }
      back = boxstack::WaitUntil(
                 [&] {
                   return boxstack::ManagedAndShown(main_->winId()) && all(boxstack::ManagedAndShown) &&
                          HasTheFocus(top) && boxstack::Above(top->winId(), ShownWindows()).isEmpty();
                 },
                 boxstack::kAnswerMs) &&
             boxstack::Kept([&] { return HasTheFocus(top); });
      above = boxstack::Above(top->winId(), ShownWindows());
      if (!back)
        backStates = QStringLiteral("%1; the box: %2; the hand controller: %3")
                         .arg(QString::fromStdString(FocusReport()),
                              QString::fromLatin1(boxstack::States(top->winId()).simplified()),
                              QString::fromLatin1(boxstack::States(thc_->winId()).simplified()));
      boxstack::Screenshot(QStringLiteral("back, %1").arg(QLatin1String(r.name)));
      const QPointer<QMessageBox> shown(top);
      boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
      answered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
    };
    ASSERT_TRUE(WithBox(
        [&] {
          if (r.back == Back::TheShowingReadLate && !r.overABox) readTheShowingLate(nullptr);
          if (r.from) {
            FieldRangeBox(opener);
          } else if (r.overABox) {
            QTimer::singleShot(0, main_.get(), [] { System::ShowMessage(Global::kAtlasNotInstalled, 0); });
          } else {
            QTimer::singleShot(0, thc_, [this] { thc_->cmdConnectClick(); });
          }
        },
        [&](QMessageBox* box) {
          if (!r.overABox) return downAndBack(box, {box});
          (void)boxstack::WaitUntil([&] { return HasTheFocus(box); }, boxstack::kAnswerMs);
          if (r.back == Back::TheShowingReadLate) readTheShowingLate(box);
          secondShown = WithBox([&] { QTimer::singleShot(0, thc_, [this] { thc_->cmdConnectClick(); }); },
                                [&](QMessageBox* second) { downAndBack(second, {box, second}); }, box);
          const auto up = [&] { return HasTheFocus(box) && boxstack::Above(box->winId(), ShownWindows()).isEmpty(); };
          firstBack = boxstack::WaitUntil(up, boxstack::kAnswerMs) && boxstack::Kept(up);
          aboveFirst = boxstack::Above(box->winId(), ShownWindows());
          const QPointer<QMessageBox> shown(box);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          firstAnswered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
        }))
        << "no box came up; " << opened_.toStdString();
    mainShown = boxstack::ManagedAndShown(main_->winId()) && !main_->isMinimized();
    EXPECT_TRUE(secondShown) << "no box came over the first";
    EXPECT_TRUE(skipsTaskbar) << "a box has a task-list entry of its own";
    EXPECT_TRUE(down) << "the boxes did not go down with the program; " << downStates.toStdString();
    EXPECT_TRUE(sawDown) << "the program did not see itself and the boxes go down";
    EXPECT_TRUE(back) << "the box did not come back on top with the keys; above it: "
                      << above.join(QStringLiteral(", ")).toStdString() << "; " << backStates.toStdString();
    EXPECT_TRUE(answered) << "Return did not answer the box";
    EXPECT_TRUE(firstBack) << "the first box is not on top with the keys again; above it: "
                           << aboveFirst.join(QStringLiteral(", ")).toStdString() << "; " << FocusReport();
    EXPECT_TRUE(firstAnswered) << "Return did not answer the first box";
    EXPECT_TRUE(mainShown) << "the program stayed down";
    EXPECT_TRUE(boxstack::WaitUntil([&] { return HasTheFocus(opener); }, boxstack::kAnswerMs))
        << "the focus did not go back to " << opener->windowTitle().toStdString() << "; " << FocusReport();
  }
}

// A box that comes while the user is in another program (the Connect given
// by another command, failing then), or stands while he goes to another
// program by a click on its window: the other program's window stays above
// every window of the program (or comes above them all, the click's) and
// keeps the keyboard, and a Return typed there does not answer the box; so
// too when the window manager is slow, held still while the box is mapped;
// once the user comes back to the program (a click on the main window's
// title bar, the taskbar, a click on the box itself) the box is above the
// program's windows with the keys, and Return answers it. A box that comes
// while he is away is marked as wanting his attention (the urgency hint),
// a box already standing or not; one over a standing box is answered first,
// then the box under it is on top with the keys.
TEST_P(BoxesUnderAWindowManager, ALateBoxLeavesTheKeysWhereTheUserIsUntilHeComesBack) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  // How the user is in the other program: he went there before the box
  // came (a taskbar's activation), or clicked its window while the box
  // stood.
  enum class Left { BeforeTheBox, ClickWhileTheBoxStands };
  enum class Back { MainTitleBar, Taskbar, TheBox };
  struct Row {
    const char* name;
    Left left;
    Back back;
    // The window manager held still from before the box is shown until
    // kHeldMs after: its answers to whatever the program asks as it maps
    // the box come seconds late, as on a loaded machine.
    bool held = false;
    // The F9 box stands, with the keys, when the user goes to the other
    // program; the late box comes over it.
    bool overABox = false;
  };
  constexpr int kHeldMs = 3000;
  const Row kRows[] = {
      {"back by a click on the main window's title bar", Left::BeforeTheBox, Back::MainTitleBar},
      {"back by the taskbar", Left::BeforeTheBox, Back::Taskbar},
      {"back by a click on the box's title bar", Left::BeforeTheBox, Back::TheBox},
      {"the window manager slow as the box comes; back by the taskbar", Left::BeforeTheBox, Back::Taskbar, true},
      {"the window manager slow as the box comes; back by a click on the box's title bar", Left::BeforeTheBox,
       Back::TheBox, true},
      {"a click on the other program under the box; back by the taskbar", Left::ClickWhileTheBoxStands,
       Back::Taskbar},
      {"a click on the other program under the box; back by a click on the main window's title bar",
       Left::ClickWhileTheBoxStands, Back::MainTitleBar},
      {"over the F9 box; back by the taskbar", Left::BeforeTheBox, Back::Taskbar, false, true},
      {"over the F9 box; back by a click on the box's title bar", Left::BeforeTheBox, Back::TheBox, false, true},
  };
  // The main window narrowed, so that the other program's window beside it
  // shows (it comes up at 1300,700, clear of the hand controller).
  const QRect narrowed(10, 40, 1150, 850);
  const auto isNarrowed = [&] { return main_->frameGeometry().right() < narrowed.right() + 40; };
  bool narrow = false;
  for (int attempt = 0; attempt < 3 && !narrow; ++attempt) {
    main_->showNormal();
    main_->setGeometry(narrowed);
    narrow = boxstack::WaitUntil(isNarrowed, boxstack::kAnswerMs) && boxstack::Kept(isNarrowed);
  }
  ASSERT_TRUE(narrow) << "the main window was not narrowed; the windows: " << Geometries().toStdString();
  // Another program's window.
  framed::AnotherProgram other;
  const WId otherId = other.Shown();
  ASSERT_NE(otherId, 0u) << "no other program came up";
  const auto inTheOther = [&] {
    return boxstack::ActiveWindow() == otherId && boxstack::KeyboardFocus() == otherId;
  };
  // The shown windows of the program the window manager stacks above the
  // other program's window; `but` left out.
  const auto overTheOther = [&](const QWidget* but = nullptr) {
    const std::vector<WId> order = framed::Stacking();
    const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    QStringList over;
    for (const QPointer<QWidget>& w : ShownWindows()) {
      if (w && w != but && place(w->winId()) != static_cast<long>(order.size()) && place(w->winId()) > place(otherId))
        over << (qobject_cast<const QMessageBox*>(w.data()) ? QStringLiteral("the box") : w->windowTitle());
    }
    return over;
  };
  const auto otherOnTopWithTheKeys = [&](const QWidget* but = nullptr) {
    return inTheOther() && overTheOther(but).isEmpty();
  };
  // A point of the other program's window the user sees: where a press
  // lands in it, as the X server places the windows now.
  const auto seenPointOfTheOther = [&]() -> std::optional<QPoint> {
    const std::optional<QRect> frame = framed::FrameOnTheServer(otherId);
    const WId top = framed::TopLevelOf(otherId);
    if (!frame || top == 0) return std::nullopt;
    for (int y = frame->top() + 30; y < frame->bottom() - 4; y += 8) {
      for (int x = frame->left() + 4; x < frame->right() - 4; x += 8) {
        const std::optional<std::vector<WId>> lands = framed::WindowsAt(QPoint(x, y));
        if (lands && !lands->empty() && lands->front() == top) return QPoint(x, y);
      }
    }
    return std::nullopt;
  };
  const QString wm = qEnvironmentVariable(boxstack::kWindowManagerVariable);
  // Where a window manager's own rule gives another result, one the box
  // owes nothing to: none of the windows the box belongs to comes over the
  // other program, whatever the window manager does with the box itself.
  // openbox and xfwm4 stack a window they map without focusing it above the
  // others, a plain X client's dialog (no user time, no input) too, whether
  // it is transient or not; mutter, kwin, metacity and marco under the
  // focused window.
  const bool newWindowOnTop = wm == QLatin1String("openbox") || wm == QLatin1String("xfwm4");
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    boxstack::Step(QString::fromLatin1(r.name));
    ASSERT_TRUE(Activate(main_.get())) << FocusReport();
    // The user goes to the other program; whatever of the program stands
    // stays under it.
    const auto leave = [&](const QWidget* but) {
      boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(otherId)});
      const auto there = [&] { return otherOnTopWithTheKeys(but); };
      return boxstack::WaitUntil(there, boxstack::kAnswerMs) && boxstack::Kept(there);
    };
    if (r.left == Left::BeforeTheBox && !r.overABox) {
      ASSERT_TRUE(leave(nullptr)) << "the user is not in the other program, on top; over it: "
                                  << overTheOther().join(QStringLiteral(", ")).toStdString() << "; " << FocusReport();
    }
    bool cameUp = true, keptOut = false, returnKept = false, upWithKeys = false, answered = false,
         urgent = r.left != Left::BeforeTheBox, firstShown = true, left = true, firstBack = true,
         firstAnswered = true;
    // Over the F9 box: whether the toolkit gave the main window, which the
    // F9 box blocks, the keys as the box over it went, however briefly.
    bool mainFocusedUnderTheBox = false;
    QMetaObject::Connection goingWatch;
    QStringList over;
    QString where, clicked;
    std::optional<framed::HeldWindowManager> held;
    // Lets the window manager go on kHeldMs after the box is shown.
    QTimer release;
    QElapsedTimer boxShown;
    release.setInterval(20);
    QObject::connect(&release, &QTimer::timeout, [&] {
      if (!boxShown.isValid() && ShownBox()) boxShown.start();
      if (boxShown.isValid() && boxShown.elapsed() >= kHeldMs && held) {
        held->Resume();
        release.stop();
      }
    });
    const auto connectFailing = [&] {
      if (r.held) {
        held.emplace();
        release.start();
      }
      QTimer::singleShot(0, thc_, [this] { thc_->cmdConnectClick(); });
    };
    const auto lateBox = [&](QMessageBox* box) {
          if (r.left == Left::BeforeTheBox) {
            // The program's own word, which no window manager changes.
            const std::vector<quint32> hints = framed::Property(box->winId(), "WM_HINTS");
            urgent = !hints.empty() && (hints.front() & (1u << 8)) != 0;
          }
          if (r.left == Left::ClickWhileTheBoxStands) {
            // Up with the keys first, as a box the user sees come.
            cameUp = boxstack::WaitUntil([&] { return HasTheFocus(box); }, boxstack::kAnswerMs);
            const std::optional<QPoint> at = seenPointOfTheOther();
            if (!at) {
              clicked = QStringLiteral("no point of the other program's window to click; the windows: ") +
                        Geometries();
              return;
            }
            Click(*at);
          }
          const QWidget* but = newWindowOnTop && r.left == Left::BeforeTheBox ? box : nullptr;
          const auto there = [&] { return otherOnTopWithTheKeys(but); };
          keptOut = boxstack::WaitUntil(there, boxstack::kAnswerMs) && boxstack::Kept(there);
          over = overTheOther(but);
          if (!keptOut) where = QString::fromStdString(FocusReport());
          boxstack::Screenshot(QStringLiteral("%1, the user elsewhere").arg(QLatin1String(r.name)));
          // The user's Return, typed in the other program.
          const QPointer<QMessageBox> shown(box);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          returnKept = !boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, 1000);
          if (!shown) return;
          switch (r.back) {
            case Back::MainTitleBar:
              Click(TitleBar(main_.get()));
              break;
            case Back::Taskbar:
              boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
              break;
            case Back::TheBox:
              Click(TitleBar(box));
              break;
          }
          // The box the user answers now: the same one, shown again if the
          // program had to (a box that came while he was away is made modal).
          const auto boxUp = [&] {
            QMessageBox* now = ShownBox();
            return now && HasTheFocus(now) && boxstack::Above(now->winId(), ShownWindows()).isEmpty();
          };
          upWithKeys = boxstack::WaitUntil(boxUp, boxstack::kAnswerMs) && boxstack::Kept(boxUp);
          if (!upWithKeys) {
            QMessageBox* now = ShownBox();
            where = QString::fromStdString(FocusReport()) + QStringLiteral("; the box to answer: ") +
                    (now ? Named(now) + QStringLiteral("; above it: ") +
                               boxstack::Above(now->winId(), ShownWindows()).join(QStringLiteral(", "))
                         : QStringLiteral("none"));
          }
          boxstack::Screenshot(QString::fromLatin1(r.name));
          if (r.overABox) {
            goingWatch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* focus) {
              if (focus && focus == main_->windowHandle()) mainFocusedUnderTheBox = true;
            });
          }
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          answered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
    };
    if (!r.overABox) {
      ASSERT_TRUE(WithBox(connectFailing, lateBox)) << "no box came up; " << opened_.toStdString();
    } else {
      ASSERT_TRUE(WithBox([&] { QTimer::singleShot(0, main_.get(), [] { System::ShowMessage(Global::kAtlasNotInstalled, 0); }); },
                          [&](QMessageBox* first) {
                            (void)boxstack::WaitUntil([&] { return HasTheFocus(first); }, boxstack::kAnswerMs);
                            left = leave(nullptr);
                            if (!left) where = QString::fromStdString(FocusReport());
                            firstShown = WithBox(connectFailing, lateBox, first);
                            const auto up = [&] {
                              return HasTheFocus(first) && boxstack::Above(first->winId(), ShownWindows()).isEmpty();
                            };
                            firstBack = boxstack::WaitUntil(up, boxstack::kAnswerMs) && boxstack::Kept(up);
                            QObject::disconnect(goingWatch);
                            const QPointer<QMessageBox> shown(first);
                            boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                            firstAnswered =
                                boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
                          }))
          << "no box came up; " << opened_.toStdString();
      EXPECT_TRUE(left) << "the user is not in the other program, on top; " << where.toStdString();
      EXPECT_TRUE(firstShown) << "no box came over the F9 box";
    }
    if (held) held->Resume();
    EXPECT_TRUE(urgent) << "the box that came while the user was away is not marked as wanting his attention";
    EXPECT_TRUE(cameUp) << "the box did not come up with the keys; " << FocusReport();
    EXPECT_EQ(clicked.toStdString(), "");
    EXPECT_TRUE(keptOut) << "the other program's window is not on top with the keyboard; over it: "
                         << over.join(QStringLiteral(", ")).toStdString() << "; " << where.toStdString();
    EXPECT_TRUE(returnKept) << "a Return typed in the other program answered the box";
    EXPECT_TRUE(upWithKeys) << "back in the program, the box is not on top with the keys; " << where.toStdString();
    EXPECT_TRUE(answered) << "Return did not answer the box";
    EXPECT_FALSE(mainFocusedUnderTheBox)
        << "as the box over the F9 box went, the main window, which the F9 box blocks, had the keys";
    EXPECT_TRUE(firstBack) << "the F9 box is not on top with the keys again; " << FocusReport();
    EXPECT_TRUE(firstAnswered) << "Return did not answer the F9 box";
  }
}

// A box that comes while the keyboard is no program's comes as a box the
// user sees come: modal, not marked as wanting his attention, on top with
// the keys, and Return answers it. The keyboard is in the root window (where
// the X server puts it back as a focused window goes), or in a window such
// as the window manager keeps for itself and focuses when it focuses
// nothing (another client's, here). The window manager is held from before
// the keyboard is put there until the box is shown, so that nothing it does
// moves the keyboard first. Both were taken for another program's keyboard:
// the box came late, modal to no one. A box that comes while another
// program's window has the keyboard is the late-box table's.
TEST_P(BoxesUnderAWindowManager, ABoxThatComesWhileTheKeyboardIsNoOnesComesUpWithTheKeys) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  framed::FocusingClient client;
  ASSERT_NE(client.OwnWindow(), 0u) << "no window of another client was made";
  struct Row {
    const char* name;
    bool rootWindow;  // otherwise the window manager's own kind of window
  };
  const Row kRows[] = {{"the keyboard in the root window", true},
                       {"the keyboard in a window of no client", false}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    boxstack::Step(QString::fromLatin1(r.name));
    ASSERT_TRUE(Activate(main_.get())) << FocusReport();
    bool focused = false, modal = false, urgent = true, upWithKeys = false, answered = false;
    QString where;
    std::optional<framed::HeldWindowManager> held;
    QTimer release;
    release.setInterval(20);
    QObject::connect(&release, &QTimer::timeout, [&] {
      if (!ShownBox() || !held) return;
      held->Resume();
      release.stop();
    });
    ASSERT_TRUE(WithBox(
        [&] {
          held.emplace();
          focused = client.Focus(r.rootWindow ? 0 : client.OwnWindow());
          release.start();
          QTimer::singleShot(0, main_.get(), [] { System::ShowMessage(Global::kAtlasNotInstalled, 0); });
        },
        [&](QMessageBox* box) {
          modal = QApplication::activeModalWidget() == box;
          const std::vector<quint32> hints = framed::Property(box->winId(), "WM_HINTS");
          urgent = !hints.empty() && (hints.front() & (1u << 8)) != 0;
          const auto up = [&] { return HasTheFocus(box) && boxstack::Above(box->winId(), ShownWindows()).isEmpty(); };
          upWithKeys = boxstack::WaitUntil(up, boxstack::kAnswerMs) && boxstack::Kept(up);
          if (!upWithKeys) where = QString::fromStdString(FocusReport());
          const QPointer<QMessageBox> shown(box);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          answered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
        }))
        << "no box came up; " << opened_.toStdString();
    if (held) held->Resume();
    EXPECT_TRUE(focused) << "the keyboard was not put there";
    EXPECT_TRUE(modal) << "the box came as one that came while another program had the keyboard";
    EXPECT_FALSE(urgent) << "the box is marked as wanting the user's attention";
    EXPECT_TRUE(upWithKeys) << "the box is not on top with the keys; " << where.toStdString();
    EXPECT_TRUE(answered) << "Return did not answer the box";
  }
}

const auto kWindowManagerName = [](const ::testing::TestParamInfo<WindowManagerCase>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
};

INSTANTIATE_TEST_SUITE_P(Every, BoxesUnderAWindowManager,
                         ::testing::Values(WindowManagerCase{"openbox"}, WindowManagerCase{"mutter"},
                                           WindowManagerCase{"mutter-gnome", true},
                                           WindowManagerCase{"xfwm4"}, WindowManagerCase{"kwin_x11", true},
                                           WindowManagerCase{"metacity", true}, WindowManagerCase{"marco", true}),
                         kWindowManagerName);

INSTANTIATE_TEST_SUITE_P(Every, BoxesGoDownUnderAWindowManager,
                         ::testing::Values(WindowManagerCase{"openbox"}, WindowManagerCase{"mutter"},
                                           WindowManagerCase{"mutter-gnome"}, WindowManagerCase{"xfwm4"},
                                           WindowManagerCase{"kwin_x11", true}, WindowManagerCase{"metacity", true},
                                           WindowManagerCase{"marco", true}),
                         kWindowManagerName);

}  // namespace
