// Where the tool windows come back, start after start, under a real window
// manager.
#include <gtest/gtest.h>

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "WindowManagerFixture.h"
#include "settings/SettingTables.h"
#include "settings/ToolWindows.h"

namespace {

using namespace contracttest;

// The shown top-level window whose object name is `name`; nullptr for none.
QWidget* Opened(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
  }
  return nullptr;
}

// The frame's corner as the X server and the window manager have it (where
// the user sees it), once it stays put; with
// `expected`, once it is that corner (or, where it never comes there, the
// last corner it stayed at within the window manager's time). Taken as soon
// as it stood still for a moment, it could be the place before a move a
// loaded window manager had not yet carried out.
QPoint SettledFrame(QWidget* w, std::optional<QPoint> expected = std::nullopt) {
  QPoint last(-1, -1);
  std::optional<QPoint> settled;
  (void)framed::WaitUntil(
      [&] {
        const std::optional<QRect> frame = framed::FrameOnTheServer(w->winId());
        const QPoint now = frame ? frame->topLeft() : QPoint(-1, -1);
        const bool still = frame && now == last;
        last = now;
        if (still) settled = now;
        if (still && (!expected || now == *expected)) return true;
        QTest::qWait(200);
        return false;
      },
      framed::kAnswerMs);
  return settled.value_or(last);
}

// The place nearest `wanted` for the frame's corner of `w` where its whole
// frame is on its screen's available part: a window laid out in a wider
// font than the one the rows' places were chosen for is larger, and a
// window manager keeps it on the screen, away from the place asked.
// The user leaves `w` with its frame's corner at `at`: whether it is there.
// Moved again where the window manager, still framing a window just shown,
// took the move for the place it had before (mutter, a title bar higher).
[[nodiscard]] bool LeaveAt(QWidget* w, QPoint at) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    w->move(at);
    if (SettledFrame(w, at) == at) return true;
  }
  return false;
}

// The main window `main` made `width` wide, as the user makes it narrower:
// empty once the width has held a moment (the window manager may answer
// the resize in more than one step), else what the window manager did.
std::string MadeWidth(QWidget* main, int width) {
  if (main->width() == width) return {};
  main->resize(width, main->height());
  if (framed::WaitUntil([&] { return main->width() == width && framed::Kept([&] { return main->width() == width; }); },
                        framed::kAnswerMs))
    return {};
  return framed::WindowManagerName().toStdString() + " did not make the main window " + std::to_string(width) +
         " px wide: it is " + std::to_string(main->width()) + " px wide";
}

QPoint OnTheScreen(const QWidget* w, QPoint wanted) {
  const std::optional<QRect> frame = framed::FrameOnTheServer(w->winId());
  const QSize size = frame ? frame->size() : w->frameGeometry().size();
  const QRect screen = w->screen()->availableGeometry();
  return {std::max(screen.left(), std::min(wanted.x(), screen.right() + 1 - size.width())),
          std::max(screen.top(), std::min(wanted.y(), screen.bottom() + 1 - size.height()))};
}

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
        {"the Ephemeris window at the top edge", "EphemerisMenuItem", "fmEphemeris", QPoint(560, 6), 540},
    };
    for (const PlaceRow& row : kRows) {
      SCOPED_TRACE(row.name);
      framed::Step(QStringLiteral("%1 left and brought back %2 times").arg(QLatin1String(row.name)).arg(kStarts));
      Open(*main_, row.item);
      QWidget* w = nullptr;
      ASSERT_TRUE(framed::WaitUntil([&] { return (w = Opened(row.window)) != nullptr; }, framed::kManageMs));
      ASSERT_TRUE(WaitManaged(w)) << lost_.toStdString();
      (void)SettledFrame(w);
      const QPoint left = OnTheScreen(w, row.left);
      // Its menu bar as far left of the window as with the row's own place.
      const int width = row.mainWidth ? row.mainWidth - (row.left.x() - left.x()) : 0;
      if (width) {
        ASSERT_EQ(MadeWidth(main_.get(), width), "");
      }
      // The user leaves it there (a move of the framed window puts its
      // frame's corner there).
      ASSERT_TRUE(LeaveAt(w, left)) << framed::WindowManagerName().toStdString() << " did not move it there";
      std::vector<QPoint> places{left};
      for (int start = 1; start <= kStarts; ++start) {
        // The end closes it, and its place is stored; the next start makes
        // it anew from the stored place.
        w->close();
        delete w;
        QApplication::processEvents();
        Open(*main_, row.item);
        ASSERT_TRUE(framed::WaitUntil([&] { return (w = Opened(row.window)) != nullptr; }, framed::kManageMs));
        ASSERT_TRUE(WaitManaged(w)) << lost_.toStdString();
        places.push_back(SettledFrame(w, left));
      }
      QStringList seen;
      for (const QPoint& p : places) seen << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
      framed::Step(QStringLiteral("%1: the frame's corner at each start: %2")
                       .arg(QLatin1String(row.name), seen.join(QStringLiteral(" -> "))));
      for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i], left) << "start " << i << "; the frame's corner at each start: "
                                       << seen.join(QStringLiteral(" -> ")).toStdString();
      }
      w->close();
    }
    return;
  }
  RunUnderTheWindowManager();
}

// A tool window closed and opened again in the same session comes back
// exactly where the user left it, reopen after reopen, however it was
// closed; and the place the program's end stores is that place too. The
// window stays made while it is hidden (or, closed by its close box, a new
// one is made from the place it stored). As it lets a hidden window go,
// mutter puts its client area where its frame's corner stood, and the
// toolkit took that for the window's place: Find Object came back a title
// bar higher at each opening (590, 553, 516 ...; at the top edge 4, then 0),
// and the Ephemeris window, closed and left closed, had that place stored at
// the end.
TEST_F(UnderAWindowManager, ToolWindowsClosedAndOpenedAgainComeBackWhereTheyWereLeft) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    constexpr int kReopens = 3;
    struct Tool {
      const char* name;
      const char* item;         // the menu item that opens it
      const char* closeButton;  // its Close button's object name
      Param::SingleSetting left, top;
      QPoint middle;  // a place in the middle of the screen
      // A place at the top edge, right of the main window's menu bar, and
      // the main window's width that leaves it free.
      QPoint topEdge;
      int mainWidth;
    };
    const Tool kTools[] = {
        {"Find Object", "FindMenuItem", "cmdFindClose", Param::Find_left, Param::Find_top, QPoint(809, 480),
         QPoint(1200, 4), 1180},
        {"Field Definition", "FieldMenuItem", "cmdFieldDefClose", Param::Field_left, Param::Field_top,
         QPoint(499, 380), QPoint(1250, 10), 1180},
        {"the Ephemeris window", "EphemerisMenuItem", "cmdExit", Param::Ephem_left, Param::Ephem_top,
         QPoint(301, 233), QPoint(560, 6), 540},
        {"the planner", "ObservationPlannerMenuItem", "cmdPlnrClose", Param::Planner_left, Param::Planner_top,
         QPoint(355, 181), QPoint(620, 3), 600},
    };
    enum class Way { CloseButton, Escape, CloseBox };
    const std::pair<Way, const char*> kWays[] = {
        {Way::CloseButton, "its Close button"},
        {Way::Escape, "Esc"},
        {Way::CloseBox, "the close box of its title bar"},
    };
    // The tool's window now shown: the one holding its Close button.
    const auto shown = [](const Tool& tool) -> QWidget* {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* button = w->findChild<QWidget*>(QLatin1String(tool.closeButton));
        if (w->isVisible() && button && button->window() == w) return w;
      }
      return nullptr;
    };
    const auto open = [&](const Tool& tool) -> QWidget* {
      Open(*main_, tool.item);
      QWidget* w = nullptr;
      if (!framed::WaitUntil([&] { return (w = shown(tool)) != nullptr; }, framed::kManageMs)) {
        lost_ = QStringLiteral("%1 did not come up").arg(QLatin1String(tool.name));
        return nullptr;
      }
      return WaitManaged(w) ? w : nullptr;
    };
    // Closes `w` the way `way` and waits until the window manager has let
    // it go, as it has by the time a user opens it again.
    const auto close = [&](const Tool& tool, QPointer<QWidget> w, Way way) {
      const WId id = w->winId();
      switch (way) {
        case Way::CloseButton:
          if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(tool.closeButton))) button->click();
          break;
        case Way::Escape:
          QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
          break;
        case Way::CloseBox:
          SingleClick(CloseButtonOf(w));
          break;
      }
      const bool closed = framed::WaitUntil(
          [&] { return (!w || !w->isVisible()) && !framed::ManagedAndShown(id); }, framed::kAnswerMs);
      // A window its close box deletes is gone before the user's next
      // command, as the program's own event loop deletes it: the waits here
      // run no deletion, and the command would show it again, just before
      // the next wait's own loop deleted it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return closed;
    };
    const auto text = [](const std::vector<QPoint>& places) {
      QStringList seen;
      for (const QPoint& p : places) seen << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
      return seen.join(QStringLiteral(" -> "));
    };
    // Twips per pixel at 96 dpi: 1440 twips to the inch.
    constexpr float kTwipsPerPixel = 1440.0f / 96.0f;
    // Outside any screen: what no store of a place writes.
    constexpr float kUnstored = -99999.0f;
    for (const Tool& tool : kTools) {
      for (const auto& [way, wayName] : kWays) {
        for (const bool atTheTop : {false, true}) {
          if (!rows_.Next()) continue;
          const QPoint target = atTheTop ? tool.topEdge : tool.middle;
          const QString row = QStringLiteral("%1 at %2, closed by %3")
                                  .arg(QLatin1String(tool.name), atTheTop ? QStringLiteral("the top edge")
                                                                          : QStringLiteral("the middle"),
                                       QLatin1String(wayName));
          SCOPED_TRACE(row.toStdString());
          framed::Step(row);
          QPointer<QWidget> w = open(tool);
          ASSERT_TRUE(w) << lost_.toStdString();
          (void)SettledFrame(w);
          const QPoint left = OnTheScreen(w, target);
          // The main window narrower for a place at the top edge, its menu
          // bar as far left of the window as with the row's own place; as it
          // is for one in the middle (a window manager with side borders has
          // it narrower than the screen).
          const int width = tool.mainWidth - (target.x() - left.x());
          if (atTheTop) {
            ASSERT_EQ(MadeWidth(main_.get(), width), "");
          }
          // The user leaves it there.
          ASSERT_TRUE(LeaveAt(w, left)) << framed::WindowManagerName().toStdString() << " did not move it there";
          std::vector<QPoint> places{left};
          for (int reopen = 1; reopen <= kReopens && places.back() == left; ++reopen) {
            ASSERT_TRUE(close(tool, w, way)) << "it did not close";
            w = open(tool);
            ASSERT_TRUE(w) << lost_.toStdString();
            places.push_back(SettledFrame(w, left));
          }
          framed::Step(QStringLiteral("the frame's corner at each opening: ") + text(places));
          EXPECT_EQ(places.back(), left) << "opening " << places.size() - 1
                                         << "; the frame's corner at each opening: " << text(places).toStdString();
          // Closed once more, and the program ends: what it stores, if it
          // stores the place at all, is where the user left the window.
          Param::Sng(tool.left) = kUnstored;
          Param::Sng(tool.top) = kUnstored;
          ASSERT_TRUE(close(tool, w, way)) << "it did not close";
          Global::UnloadToolWindows();
          const QPointF stored(Param::Sng(tool.left), Param::Sng(tool.top));
          if (stored != QPointF(kUnstored, kUnstored)) {
            EXPECT_EQ(stored, QPointF(left) * kTwipsPerPixel) << "stored at the end: " << stored.x() << ", " << stored.y()
                                                              << " twips";
          }
          // The next start makes a new window.
          delete w.data();
          QApplication::processEvents();
        }
      }
    }
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
