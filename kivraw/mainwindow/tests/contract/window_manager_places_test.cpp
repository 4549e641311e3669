// Where the tool windows come back, start after start, under a real window
// manager.
#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>
#include <vector>

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// A tool window that keeps its place comes back exactly where it was left,
// start after start: its place is stored as it closes (the program's end
// closes it) and read back by a new window as the next start makes it. A
// window whose X window existed before the stored place was given to it was
// put there by its client area, a frame's height lower than its frame had
// been, and came back that much higher and a border's width more to the
// left at each start. A window left nearer the top of the screen than a
// title bar's height (the main window's menu bar clear of it) had its frame
// reckoned above the screen as it was shown, and came back at the top and a
// border's width more to the left at each start. Under mutter a new window
// was moved down a title bar's height as it was framed, and back a tick
// later; on a loaded machine it could stay down, and was stored there.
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
      // The main window's width, where the user made it narrower so that
      // its menu bar leaves the top of the screen free at the right (0: as
      // it is).
      int mainWidth = 0;
    };
    const PlaceRow kRows[] = {
        {"Find Object", "FindMenuItem", "fmFind", QPoint(809, 590)},
        {"Field Definition", "FieldMenuItem", "fmField", QPoint(499, 380)},
        {"Field Definition at the top edge", "FieldMenuItem", "fmField", QPoint(1250, 10), 1180},
        {"Field Definition at the top of the screen", "FieldMenuItem", "fmField", QPoint(1250, 0), 1180},
        {"Find Object at the top edge", "FindMenuItem", "fmFind", QPoint(1200, 4), 1180},
        {"Find Object at the top of the screen", "FindMenuItem", "fmFind", QPoint(1200, 0), 1180},
    };
    const auto opened = [&](const char* name) -> QWidget* {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
      }
      return nullptr;
    };
    // The frame's corner as the window manager has it, once it stays put;
    // with `expected`, once it is that corner (or, where it never comes
    // there, the last corner it stayed at). Taken as soon as it stood still
    // for a moment, it could be the place before a move a loaded window
    // manager had not yet carried out.
    const auto settledFrame = [&](QWidget* w, std::optional<QPoint> expected = std::nullopt) {
      QPoint last(-1, -1);
      std::optional<QPoint> settled;
      (void)framed::WaitUntil(
          [&] {
            const QPoint now = w->frameGeometry().topLeft();
            const bool still = now == last && w->frameGeometry() != w->geometry();
            last = now;
            if (still) settled = now;
            if (still && (!expected || now == *expected)) return true;
            QTest::qWait(200);
            return false;
          },
          framed::kAnswerMs);
      return settled.value_or(last);
    };
    for (const PlaceRow& row : kRows) {
      SCOPED_TRACE(row.name);
      framed::Step(QStringLiteral("%1 left and brought back %2 times").arg(QLatin1String(row.name)).arg(kStarts));
      if (row.mainWidth && main_->width() != row.mainWidth) {
        main_->resize(row.mainWidth, main_->height());
        // A width that held a moment: the window manager may answer the
        // resize in more than one step.
        ASSERT_TRUE(framed::WaitUntil(
            [&] { return main_->width() == row.mainWidth && framed::Kept([&] { return main_->width() == row.mainWidth; }); },
            framed::kAnswerMs))
            << framed::WindowManagerName().toStdString() << " did not make the main window " << row.mainWidth
            << " px wide: it is " << main_->width() << " px wide";
      }
      Open(*main_, row.item);
      QWidget* w = nullptr;
      ASSERT_TRUE(framed::WaitUntil([&] { return (w = opened(row.window)) != nullptr; }, framed::kManageMs));
      ASSERT_TRUE(WaitManaged(w)) << lost_.toStdString();
      (void)settledFrame(w);
      // The user leaves it there (a move of the framed window puts its
      // frame's corner there).
      w->move(row.left);
      ASSERT_EQ(settledFrame(w, row.left), row.left)
          << framed::WindowManagerName().toStdString() << " did not move it there";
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
        places.push_back(settledFrame(w, row.left));
      }
      QStringList seen;
      for (const QPoint& p : places) seen << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
      framed::Step(QStringLiteral("%1: the frame's corner at each start: %2")
                       .arg(QLatin1String(row.name), seen.join(QStringLiteral(" -> "))));
      for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i], row.left) << "start " << i << "; the frame's corner at each start: "
                                       << seen.join(QStringLiteral(" -> ")).toStdString();
      }
      w->close();
    }
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
