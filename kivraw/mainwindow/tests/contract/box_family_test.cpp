// A box stays in the family of the window it belongs to, the hand
// controller shown, under several window managers (BoxesFixture.h): each
// way the user moves while it stands (the title bar's own minimise button,
// a click on another tool of the main window, a task list's button while
// the box stands and after a minimise, the user last in a tool) brings the
// box back on top with the keys, and it comes on its owner, clear of the
// hand controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/fmMainWindow.h"
#include "platform/windowsystem/WindowManagerFocus.h"
#include "settings/CatalogChecks.h"
#include "settings/System.h"
#include "telescope/fmThc.h"

#include "BoxesFixture.h"
#include "WindowManagerAnew.h"

namespace {

using namespace contracttest;

class BoxesInTheirFamilyUnderAWindowManager : public BoxesUnderAWindowManager {
 protected:
  // The shown windows of the program stacked above `box` that cover part of
  // it, by title.
  static QStringList Covering(const QWidget* box) {
    const std::vector<WId> order = framed::Stacking();
    const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    const QRect seen = framed::FrameOnTheServer(box->winId()).value_or(box->frameGeometry());
    QStringList covering;
    for (const QPointer<QWidget>& w : ShownWindows()) {
      if (!w || w == box || place(w->winId()) <= place(box->winId())) continue;
      if (framed::FrameOnTheServer(w->winId()).value_or(w->frameGeometry()).intersects(seen))
        covering << w->windowTitle();
    }
    return covering;
  }
};

// The hand controller, Field Definition and Find Object open, the user last
// in Field Definition: either he clicks the chart and the F9 box comes (the
// main window's), or he types a range Field Definition refuses (its box).
// While the box stands he moves:
// - the main window's minimise button on its title bar, clicked (no request
//   of a task list's): the program goes down, the boxes with it, and a task
//   list brings it back;
// - another tool's title bar clicked: Field Definition's, where he was before
//   the F9 box, and Find Object's, for Field Definition's box;
// - a task list's button clicked, as libwnck does it (the last transient of
//   the main window's in the stacking activated, down the chain), while the
//   box stands, or after the program was minimised, also once he clicked the
//   hand controller, which then stands over Field Definition and is the
//   task list's choice (kwin brings back only the window activated);
// - nothing, the hand controller over the right half of Field Definition as
//   the box comes: the box comes on its owner, clear of the hand controller;
// - the window manager started anew as the desktop restarts it (last: the
//   rows after it would run under the new one), then the program minimised
//   and brought back by a request to activate the main window: the new
//   window manager stacks the windows it finds by what they say.
// Each time the box is back on top of every window of the program with the
// keys, and Return answers it; the focus then goes back to the window the
// user was in.
TEST_P(BoxesInTheirFamilyUnderAWindowManager, ABoxComesBackOnTopWithTheKeysWhicheverWayTheUserMoves) {
  if (!Inside()) return RunUnderTheWindowManager();
  ASSERT_NO_FATAL_FAILURE(ShowTheHandController());
  enum class Box { Atlas, FieldRange };
  enum class Move {
    MinimiseButton,
    AnotherTool,
    TaskList,
    TaskListAfterAMinimise,
    HandControllerThenTaskListAfterAMinimise,
    Nothing,
    WindowManagerAnew
  };
  struct Row {
    const char* name;
    Box box;
    Move move;
    // The hand controller moved over the right half of Field Definition,
    // where its box comes, before the box comes, and back to its own place
    // after the row.
    bool handControllerOverTheOwner = false;
  };
  const Row kRows[] = {
      {"the F9 box: the main window's minimise button", Box::Atlas, Move::MinimiseButton},
      {"Field Definition's range box: the main window's minimise button", Box::FieldRange, Move::MinimiseButton},
      {"the F9 box: Field Definition's title bar", Box::Atlas, Move::AnotherTool},
      {"Field Definition's range box: Find Object's title bar", Box::FieldRange, Move::AnotherTool},
      {"the F9 box: the task list", Box::Atlas, Move::TaskList},
      {"Field Definition's range box: the task list", Box::FieldRange, Move::TaskList},
      {"the F9 box: the task list after a minimise", Box::Atlas, Move::TaskListAfterAMinimise},
      {"Field Definition's range box: the task list after a minimise", Box::FieldRange, Move::TaskListAfterAMinimise},
      {"Field Definition's range box: the hand controller's title bar, then the task list after a minimise",
       Box::FieldRange, Move::HandControllerThenTaskListAfterAMinimise},
      {"Field Definition's range box, the hand controller over its right half: where it comes", Box::FieldRange,
       Move::Nothing, true},
      {"Field Definition's range box: the window manager started anew, a minimise and a restore", Box::FieldRange,
       Move::WindowManagerAnew},
  };
  const QPoint ownPlace = thc_->frameGeometry().topLeft();
  QPointer<QWidget> field, find;
  // The window manager that replaces the first one, up to the end.
  framed::WindowManagerAnew anew;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    if (r.move == Move::WindowManagerAnew && !GetParam().byHand) {
      // Under mutter and metacity on a loaded machine the new window manager
      // at times carried out no minimise at all, the request asked twice.
      boxstack::Step(QStringLiteral("%1: by hand only").arg(QLatin1String(r.name)));
      continue;
    }
    if (r.move == Move::MinimiseButton && !GetParam().minimiseButton) {
      boxstack::Step(QStringLiteral("%1: no minimise button on the title bar").arg(QLatin1String(r.name)));
      continue;
    }
    boxstack::Step(QString::fromLatin1(r.name));
    if (!find || !find->isVisible()) find = Tool("FindMenuItem");
    if (!field || !field->isVisible()) field = Tool("FieldMenuItem");
    ASSERT_TRUE(field && find) << "Field Definition or Find Object did not come up";
    const auto moveTheHandController = [&](QPoint to) {
      const auto there = [&] { return (thc_->frameGeometry().topLeft() - to).manhattanLength() < 40; };
      for (int attempt = 0; attempt < 3; ++attempt) {
        thc_->move(to);
        if (boxstack::WaitUntil(there, boxstack::kAnswerMs) && boxstack::Kept(there)) return true;
      }
      return false;
    };
    if (r.handControllerOverTheOwner) {
      const QRect owner = field->frameGeometry();
      ASSERT_TRUE(moveTheHandController(QPoint(owner.center().x(), std::max(owner.top(), 60))))
          << "the hand controller was not moved over Field Definition";
    }
    // The user last in Field Definition.
    ASSERT_TRUE(Activate(field)) << "the user is not in Field Definition; " << FocusReport();
    QWidget* opener = r.box == Box::Atlas ? static_cast<QWidget*>(main_.get()) : field.data();
    bool up = false, down = true, answered = false;
    QString placed, where, clicked;
    QStringList above, covering;
    WId asked = 0;
    ASSERT_TRUE(WithBox(
        [&] {
          if (r.box == Box::FieldRange) {
            FieldRangeBox(field);
            return;
          }
          // A click on the chart, then the F9 box as the F9 command shows it.
          if (const std::optional<QPoint> chart = FreePointOf(main_->picMap)) Click(*chart);
          (void)boxstack::WaitUntil([&] { return HasTheFocus(main_.get()); }, boxstack::kAnswerMs);
          QTimer::singleShot(0, main_.get(), [] { System::ShowMessage(Global::kAtlasNotInstalled, 0); });
        },
        [&](QMessageBox* box) {
          (void)boxstack::WaitUntil([&] { return HasTheFocus(box); }, boxstack::kAnswerMs);
          const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
          if (owner != opener) placed = QStringLiteral("the box belongs to ") + (owner ? owner->windowTitle() : QStringLiteral("none"));
          // Where it came, as the window manager has it.
          const QRect boxFrame = framed::FrameOnTheServer(box->winId()).value_or(box->frameGeometry());
          const QRect ownerFrame = framed::FrameOnTheServer(opener->winId()).value_or(opener->frameGeometry());
          const QRect handFrame = framed::FrameOnTheServer(thc_->winId()).value_or(thc_->frameGeometry());
          if (!boxFrame.intersects(ownerFrame))
            placed += QStringLiteral("; the box is off its owner");
          if (boxFrame.intersects(handFrame) && !GetParam().placesModalBoxes)
            placed += QStringLiteral("; the box is under the hand controller");
          if (!placed.isEmpty()) placed += QStringLiteral(" (the windows: %1)").arg(Geometries());
          const auto programDown = [&] {
            return boxstack::OutOfSight(main_->winId()) && boxstack::OutOfSight(box->winId());
          };
          // Where the program is, as the window manager has it, when it did
          // not go down.
          const auto upReport = [&] {
            return QStringLiteral("the main window: %1; the box: %2; the hand controller: %3; ")
                       .arg(QString::fromLatin1(boxstack::States(main_->winId()).simplified()),
                            QString::fromLatin1(boxstack::States(box->winId()).simplified()),
                            QString::fromLatin1(boxstack::States(thc_->winId()).simplified())) +
                   QString::fromStdString(FocusReport());
          };
          switch (r.move) {
            case Move::MinimiseButton: {
              const std::vector<QPoint> buttons = framed::TitleBarButtons(main_->winId());
              if (buttons.size() < 3) {
                clicked = QStringLiteral("no minimise button found on the main window's title bar");
                return;
              }
              Click(buttons[2]);
              down = boxstack::WaitUntil(programDown, boxstack::kAnswerMs) && boxstack::Kept(programDown);
              if (!down) where = upReport();
              asked = framed::ActivateAsATaskList(main_->winId());
              break;
            }
            case Move::AnotherTool:
              Click(TitleBar(r.box == Box::Atlas ? field : find));
              break;
            case Move::TaskList:
              asked = framed::ActivateAsATaskList(main_->winId());
              break;
            case Move::HandControllerThenTaskListAfterAMinimise:
              // The hand controller over Field Definition from then on: the
              // task list's choice, which kwin brings back alone.
              Click(TitleBar(thc_));
              {
                // He minimises once he has seen the box come back over the
                // hand controller: the window manager has handled the click,
                // then what the program asked after it.
                for (int round = 0; round < 2; ++round) {
                  const auto caughtUp = std::make_shared<bool>(false);
                  platform::windowsystem::AfterTheWindowManager([caughtUp] { *caughtUp = true; });
                  (void)boxstack::WaitUntil([&] { return *caughtUp; }, boxstack::kAnswerMs);
                }
                const auto boxBack = [&] {
                  return HasTheFocus(box) && boxstack::Above(box->winId(), ShownWindows()).isEmpty();
                };
                (void)(boxstack::WaitUntil(boxBack, boxstack::kAnswerMs) && boxstack::Kept(boxBack));
              }
              [[fallthrough]];
            case Move::TaskListAfterAMinimise:
              boxstack::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
              down = boxstack::WaitUntil(programDown, boxstack::kAnswerMs) && boxstack::Kept(programDown);
              if (!down) where = upReport();
              asked = framed::ActivateAsATaskList(main_->winId());
              break;
            case Move::Nothing:
              break;
            case Move::WindowManagerAnew: {
              QString failure;
              if (!anew.Start(boxstack::kStartMs, &failure)) {
                clicked = QStringLiteral("the window manager was not started anew: ") + failure;
                return;
              }
              // Framed anew: the window manager that ended handed them back to
              // the root window.
              const auto allManaged = [&] {
                const std::vector<QPointer<QWidget>> shown = ShownWindows();
                return std::all_of(shown.begin(), shown.end(), [](const QPointer<QWidget>& w) {
                  return !w || (framed::TopLevelOf(w->winId()) != w->winId() && boxstack::ManagedAndShown(w->winId()));
                });
              };
              if (!boxstack::WaitUntil(allManaged, boxstack::kManageMs)) {
                clicked = QStringLiteral("the new window manager did not manage every window of the program");
                return;
              }
              // And done with its start: it answers what it is asked after
              // the windows it found.
              bool answering = false;
              platform::windowsystem::AfterTheWindowManager([&answering] { answering = true; });
              if (!boxstack::WaitUntil([&] { return answering; }, boxstack::kAnswerMs)) {
                clicked = QStringLiteral("the new window manager did not answer");
                return;
              }
              // A new window manager busy with its start may let the first
              // request go (all four did on a loaded machine, the program's
              // windows left up): the user asks again.
              down = false;
              for (int attempt = 0; attempt < 2 && !down; ++attempt) {
                boxstack::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
                down = boxstack::WaitUntil(programDown, attempt == 0 ? boxstack::kAnswerMs / 3 : boxstack::kAnswerMs) &&
                       boxstack::Kept(programDown);
              }
              if (!down) where = upReport();
              boxstack::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
              break;
            }
          }
          // The program back whole: the main window too, not only the box
          // and the window it belongs to (kwin brought back Field Definition
          // and its box from a task list, the main window left down).
          const auto onTop = [&] {
            return boxstack::ManagedAndShown(main_->winId()) && boxstack::ManagedAndShown(box->winId()) &&
                   HasTheFocus(box) && boxstack::Above(box->winId(), ShownWindows()).isEmpty();
          };
          up = boxstack::WaitUntil(onTop, boxstack::kAnswerMs) && boxstack::Kept(onTop);
          above = boxstack::Above(box->winId(), ShownWindows());
          covering = Covering(box);
          if (!up) where += QStringLiteral("; ") + upReport();
          boxstack::Screenshot(QString::fromLatin1(r.name));
          const QPointer<QMessageBox> shown(box);
          boxstack::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
          answered = boxstack::WaitUntil([&] { return !shown || !shown->isVisible(); }, boxstack::kAnswerMs);
        }))
        << "no box came up; " << opened_.toStdString();
    const auto titleOf = [&](WId id) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->winId() == id) return Named(w).toStdString();
      }
      return std::string(id ? "a window not of the program" : "none");
    };
    EXPECT_EQ(clicked.toStdString(), "");
    EXPECT_EQ(placed.toStdString(), "") << "where the box came";
    EXPECT_TRUE(down) << "the program and its box did not go down; " << where.toStdString();
    EXPECT_TRUE(up) << "the program is not back with the box on top with the keys; above it: "
                    << above.join(QStringLiteral(", ")).toStdString() << "; covering it: "
                    << covering.join(QStringLiteral(", ")).toStdString() << "; the task list asked for "
                    << titleOf(asked) << "; " << where.toStdString();
    EXPECT_TRUE(answered) << "Return did not answer the box";
    EXPECT_TRUE(boxstack::WaitUntil([&] { return HasTheFocus(opener); }, boxstack::kAnswerMs))
        << "the focus did not go back to " << opener->windowTitle().toStdString() << "; " << FocusReport();
    if (r.handControllerOverTheOwner) {
      EXPECT_TRUE(moveTheHandController(ownPlace)) << "the hand controller was not moved back to its place";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Every, BoxesInTheirFamilyUnderAWindowManager,
                         ::testing::Values(WindowManagerCase{"openbox"}, WindowManagerCase{"mutter", false, false, false},
                                           WindowManagerCase{"mutter-gnome", false, true, false},
                                           WindowManagerCase{"xfwm4"}, WindowManagerCase{"kwin_x11", true, false, false},
                                           WindowManagerCase{"metacity", true, false, false},
                                           WindowManagerCase{"marco", true, false, false}),
                         [](const ::testing::TestParamInfo<WindowManagerCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
