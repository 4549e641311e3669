// Where the program's windows come up and who owns them: inside the screen
// and off the menu bar once framed, where the user put them, a box centred
// over its window, a window opened from a tool centred on it, and a
// minimised tool back on its command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QExposeEvent>
#include <QMargins>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "asteroids/ToolAC.h"
#include "mainwindow/Help.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/fmMainWindow.h"
#include "planner/PlannerRecords.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/Twips.h"

#include "ContractFixture.h"

namespace {

using namespace contracttest;

// Under a window manager a window gets its frame only after it is shown,
// while the main window's frame is known by then. The offscreen platform has
// no window manager: the frames come through the placement's seam, with the
// margins of a frame with a title bar.
constexpr QMargins kTitledFrame(4, 30, 4, 4);

// The windows the window manager has framed so far (with kTitledFrame), the
// main window from the start, the others as a test frames them; told through
// the placement's seam while this lives.
class FramedSoFar {
 public:
  explicit FramedSoFar(const QWidget* main) : windows{main} {
    WindowPlacement::SetFrameMarginsSource(
        [this](const QWidget* w) { return windows.count(w) ? kTitledFrame : QMargins(); });
  }
  ~FramedSoFar() { WindowPlacement::SetFrameMarginsSource(nullptr); }
  FramedSoFar(const FramedSoFar&) = delete;
  FramedSoFar& operator=(const FramedSoFar&) = delete;

  std::set<const QWidget*> windows;
};

class FramedPlacement : public MainWindowFixture, public ::testing::WithParamInterface<WindowRow> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The main window's menu bar where the tool windows open (a tenth of the
    // screen down), as a user's main window may well be.
    main_->move(0, 60);
    QApplication::processEvents();
    WindowPlacement::SetFrameMarginsSource(
        [this](const QWidget* w) { return framed_.count(w) ? kTitledFrame : QMargins(); });
  }
  void TearDown() override {
    WindowPlacement::SetFrameMarginsSource(nullptr);
    MainWindowFixture::TearDown();
  }

  // Opens the row's window, still without a frame of its own.
  QWidget* OpenRow(const WindowRow& row) {
    const std::set<QWidget*> before = VisibleWindows();
    row.open(*main_);
    QApplication::processEvents();
    return OpenedWindow(before);
  }
  // The window manager frames `w` and exposes it.
  void Frame(QWidget* w) {
    framed_.insert(w);
    QExposeEvent expose(QRegion(QRect(QPoint(), w->size())));
    QApplication::sendEvent(w->windowHandle(), &expose);
    QApplication::processEvents();
  }
  // What is wrong with the place of `w` in its frame; with `corner`, in the
  // frame that has its corner there.
  QStringList Misplaced(const QWidget* w, std::optional<QPoint> corner = std::nullopt) const {
    QStringList wrong;
    QRect frame = w->geometry().marginsAdded(kTitledFrame);
    if (corner) frame.moveTopLeft(*corner);
    const QString at = QStringLiteral(" (frame %1,%2 %3x%4)")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
    if (!w->screen()->availableGeometry().contains(frame)) wrong << QStringLiteral("outside the screen") + at;
    if (frame.intersects(MenuBar())) wrong << QStringLiteral("title bar over the menu bar") + at;
    return wrong;
  }
  QRect MenuBar() const { return QRect(main_->menuBar()->mapToGlobal(QPoint(0, 0)), main_->menuBar()->size()); }

  std::set<const QWidget*> framed_;
};

// The main window is framed: a window shown takes the same frame into
// account before it has its own. A tool window comes up at the place it
// keeps, its stored place, which is its frame's corner (Qt's pos()): the
// window manager frames it with its corner there.
TEST_P(FramedPlacement, OpensInsideTheScreenAndOffTheMenuBarWithItsFrame) {
  framed_.insert(main_.get());
  QWidget* w = OpenRow(GetParam());
  ASSERT_NE(w, nullptr) << "the window did not open";
  EXPECT_EQ(Misplaced(w, w->pos()).join(QStringLiteral("; ")).toStdString(), "") << "as shown";
  Frame(w);
  EXPECT_EQ(Misplaced(w).join(QStringLiteral("; ")).toStdString(), "") << "once framed";
  w->close();
}

// No frame known when the window is shown: it is placed again once the
// window manager has framed it.
TEST_P(FramedPlacement, IsPlacedAgainOnceFramed) {
  QWidget* w = OpenRow(GetParam());
  ASSERT_NE(w, nullptr) << "the window did not open";
  Frame(w);
  EXPECT_EQ(Misplaced(w).join(QStringLiteral("; ")).toStdString(), "");
  w->close();
}

// A place the program gives a window as soon as it is framed (a test's or
// a command's move) is where it stays: placed once more from where it was
// shown, the hand controller went back over the tools it had been moved
// away from.
TEST_P(FramedPlacement, AMoveJustAfterTheFrameComesStands) {
  QWidget* w = OpenRow(GetParam());
  ASSERT_NE(w, nullptr) << "the window did not open";
  framed_.insert(w);
  QExposeEvent expose(QRegion(QRect(QPoint(), w->size())));
  QApplication::sendEvent(w->windowHandle(), &expose);
  // Below the menu bar, the whole window inside the screen at any
  // resolution the tests run at.
  const QPoint place = MenuBar().bottomLeft() + QPoint(40, 40);
  w->move(place);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(w->pos(), place);
  w->close();
}

std::vector<WindowRow> RowsNamed(const std::set<std::string>& names) {
  std::vector<WindowRow> rows;
  for (const WindowRow& row : Rows()) {
    if (names.count(row.name)) rows.push_back(row);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, FramedPlacement,
                         ::testing::ValuesIn(RowsNamed({"fmFind", "fmField", "fmToolAC", "fmEphemeris", "fmPpos",
                                                        "fmThc", "fmPlanner"})),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// A window the user moves stays where the user puts it, over the menu bar or
// partly off the screen.
// A stored place is turned into pixels by one rule for every window: the
// twips divided by the screen's ratio and rounded to the nearest pixel. A
// place stored at another resolution (or by hand) is no whole number of
// pixels here; truncated, 498.93 px came back as 498.
TEST_F(MainWindowFixture, AStoredPlaceComesBackRoundedToTheNearestPixelInEveryWindow) {
  struct PlaceRow {
    const char* window;
    Param::SingleSetting left, top;
  };
  const PlaceRow kRows[] = {
      {"fmFind", Param::Find_left, Param::Find_top},
      {"fmField", Param::Field_left, Param::Field_top},
      {"fmPpos", Param::Ppos_left, Param::Ppos_top},
  };
  // 7484 twips: 498.93 px; 5393 twips: 359.53 px (15 twips to the pixel).
  const QPoint expected(499, 360);
  for (const PlaceRow& row : kRows) {
    SCOPED_TRACE(row.window);
    Param::Sng(row.left) = 7484;
    Param::Sng(row.top) = 5393;
    const std::vector<WindowRow> found = RowsNamed({row.window});
    ASSERT_EQ(found.size(), 1u);
    const std::set<QWidget*> before = VisibleWindows();
    found.front().open(*main_);
    QApplication::processEvents();
    QWidget* w = OpenedWindow(before);
    ASSERT_NE(w, nullptr) << "the window did not open";
    EXPECT_EQ(w->pos().x(), expected.x());
    EXPECT_EQ(w->pos().y(), expected.y());
    w->close();
  }
}

// A stored place is the corner of the window's frame, where the window
// manager puts the frame: a window shown before it is framed stands there
// by that corner. Reckoned as its client area's, a place nearer the top of
// the screen than a title bar's height had its frame put above the screen,
// and the window came back a title bar lower and a border's width to the
// left (under a window manager: at the top, a border further left at each
// start).
TEST_F(MainWindowFixture, AStoredPlaceNearTheTopComesBackAtTheCornerOfItsFrame) {
  // The main window's menu bar clear of the places, at the left.
  main_->setGeometry(0, 300, 600, 600);
  QApplication::processEvents();
  FramedSoFar framed(main_.get());
  struct PlaceRow {
    const char* name;
    const char* window;
    Param::SingleSetting left, top;
    QPoint corner;  // where its frame's corner was left
  };
  const PlaceRow kRows[] = {
      {"Field Definition 10 px from the top", "fmField", Param::Field_left, Param::Field_top, {700, 10}},
      {"Field Definition at the top", "fmField", Param::Field_left, Param::Field_top, {700, 0}},
      {"Field Definition a title bar's height from the top", "fmField", Param::Field_left, Param::Field_top,
       {700, kTitledFrame.top()}},
      {"Field Definition lower down", "fmField", Param::Field_left, Param::Field_top, {700, 150}},
  };
  for (const PlaceRow& row : kRows) {
    SCOPED_TRACE(row.name);
    Param::Sng(row.left) = Twips::FromPixelsX(row.corner.x());
    Param::Sng(row.top) = Twips::FromPixelsY(row.corner.y());
    const std::vector<WindowRow> found = RowsNamed({row.window});
    ASSERT_EQ(found.size(), 1u);
    const std::set<QWidget*> before = VisibleWindows();
    found.front().open(*main_);
    QApplication::processEvents();
    QWidget* w = OpenedWindow(before);
    ASSERT_NE(w, nullptr) << "the window did not open";
    // The window manager frames it where its frame's corner was asked for.
    framed.windows.insert(w);
    QExposeEvent expose(QRegion(QRect(QPoint(), w->size())));
    QApplication::sendEvent(w->windowHandle(), &expose);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QPoint corner = w->geometry().topLeft() - QPoint(kTitledFrame.left(), kTitledFrame.top());
    EXPECT_EQ(corner, row.corner) << "its frame's corner at " << corner.x() << "," << corner.y();
    framed.windows.erase(w);
    w->close();
    delete w;
    QApplication::processEvents();
  }
}

TEST_F(MainWindowFixture, AWindowTheUserMovesStaysWhereTheUserPutsIt) {
  const std::set<QWidget*> before = VisibleWindows();
  Open(*main_, "EphemerisMenuItem");
  QApplication::processEvents();
  QWidget* w = OpenedWindow(before);
  ASSERT_NE(w, nullptr);
  const int menuTop = main_->menuBar()->mapToGlobal(QPoint(0, 0)).y();
  const QPoint places[] = {{300, menuTop}, {1500, 900}};
  for (const QPoint& place : places) {
    SCOPED_TRACE(::testing::Message() << place.x() << "," << place.y());
    // The window system reports the user's move.
    w->windowHandle()->setPosition(place);
    QApplication::processEvents();
    EXPECT_EQ(w->geometry().topLeft(), place);
  }
  w->close();
}

// A box or question the program does not place itself stands centred over
// the window it belongs to, whatever window manager frames it: the
// placement rule once pinned every such dialog to the screen's top-left
// corner, far from the window it spoke of.
TEST_F(MainWindowFixture, ABoxStandsCentredOverItsWindow) {
  main_->setGeometry(300, 200, 1000, 700);
  QApplication::processEvents();
  struct Case {
    const char* name;
    QMargins frame;
  };
  const Case kCases[] = {{"no frame known", QMargins()}, {"framed", kTitledFrame}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowPlacement::SetFrameMarginsSource([&c](const QWidget*) { return c.frame; });
    QPoint centre;
    QTimer::singleShot(50, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      centre = box->geometry().center();
      box->close();
    });
    System::MessageBox note{QStringLiteral("Kivra"), QStringLiteral("A message."), System::Icon::Warning,
                            System::Buttons::Ok};
    System::MessageSink* installed = System::SetMessageSink(nullptr);
    System::Show(note);
    System::SetMessageSink(installed);
    EXPECT_LE((centre - main_->geometry().center()).manhattanLength(), 40)
        << "box centred at " << centre.x() << "," << centre.y();
  }
  WindowPlacement::SetFrameMarginsSource(nullptr);
}

// While it frames a window the window manager may report it elsewhere for
// a moment, before its real place (openbox reports it at the screen's corner
// as it reparents it). A dialog centred on its owner was placed again from
// that passing report once framed: Options' sub-dialogs, the deep-sky
// filter among them, now and then opened at the screen's left edge under
// the menu bar. Framed, a dialog keeps the place the program gave it.
TEST_F(MainWindowFixture, ADialogFramedAfterAPassingReportKeepsItsPlace) {
  main_->setGeometry(300, 200, 1000, 700);
  QApplication::processEvents();
  FramedSoFar framed(main_.get());
  struct Case {
    const char* name;
    QPoint passing;  // where the window system says the window is as it frames it
  };
  const Case kCases[] = {
      {"the screen's corner", {0, 0}},
      {"the frame's offset", {4, 30}},
      {"the screen's far corner", {1500, 900}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QDialog dialog(main_.get());
    dialog.setWindowTitle(QStringLiteral("Deep Sky Object Filter"));
    dialog.setFixedSize(335, 322);
    dialog.show();
    QApplication::processEvents();
    const QPoint centred = dialog.geometry().center();
    ASSERT_LE((centred - main_->geometry().center()).manhattanLength(), 40)
        << "shown at " << centred.x() << "," << centred.y();
    framed.windows.insert(&dialog);
    dialog.windowHandle()->setPosition(c.passing);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(dialog.geometry().center(), centred)
        << "framed at " << dialog.geometry().center().x() << "," << dialog.geometry().center().y();
    framed.windows.erase(&dialog);
  }
}

// The box that says the atlas is missing, asked for from the Images menu,
// stands over the main window, not in the screen's corner.
TEST_F(MainWindowFixture, TheAtlasMissingBoxStandsOverTheMainWindow) {
  main_->setGeometry(300, 200, 1000, 700);
  QApplication::processEvents();
  QTemporaryDir noAtlas;
  Param::Txt(Param::Catalog_path) = noAtlas.path();
  QRect shown;
  QString text;
  QTimer::singleShot(50, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    shown = box->geometry();
    if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
    box->close();
  });
  System::MessageSink* installed = System::SetMessageSink(nullptr);
  Open(*main_, "BrowseTavloMenuItem");
  System::SetMessageSink(installed);
  EXPECT_TRUE(text.startsWith(QLatin1String("The Tavlo-Atlas is not installed"))) << text.toStdString();
  EXPECT_LE((shown.center() - main_->geometry().center()).manhattanLength(), 40)
      << "box at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// A tool window the user minimised comes back on its own command (menu item,
// shortcut or toolbar button): shown, out of the minimised state, and the
// active window. The Ephemeris, Moon Phases, Find and Asteroids and Comets
// windows once stayed minimised, their commands looking dead.
TEST_F(MainWindowFixture, AMinimisedToolWindowComesBackOnItsCommand) {
  struct Case {
    const char* item;
    bool onTop;  // kept above every window by its setting
  };
  const Case kCases[] = {
      {"EphemerisMenuItem", false},
      {"MoonPhasesMenuItem", false},
      {"FindMenuItem", false},
      {"FindMenuItem", true},
      {"FieldMenuItem", false},
      {"PposMenuItem", false},
      {"SnaphotMenuItem", false},
      {"DSSMenuItem", false},
      {"BackgroundImagesMenuItem", false},
      {"TelescopeHandControllerMenuItem", false},
      {"TelescopeHandControllerMenuItem", true},
      {"ObservationPlannerMenuItem", false},
      {"TrackingDriftAnalysisMenuItem", false},
      {"HelpMainScreenMenuItem", false},
      {"ToolACMenuItem", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.item) + (c.onTop ? " (on top)" : ""));
    Param::Int(Param::Find_on_top) = c.onTop ? 1 : 0;
    Param::Int(Param::Thc_on_top) = c.onTop ? 1 : 0;
    const std::set<QWidget*> before = VisibleWindows();
    Open(*main_, c.item);
    QApplication::processEvents();
    QPointer<QWidget> window = OpenedWindow(before);
    ASSERT_NE(window, nullptr) << "not opened";
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    main_->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());
    Open(*main_, c.item);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), window.data())
        << window->windowTitle().toStdString() << "; active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    window->close();
    QApplication::processEvents();
  }
}

// A window opened from a tool belongs to that tool, not to the main window:
// it stands over the tool and is centred on it (the colour table and the
// fonts once came up over the main window, owned by it, behind Options).
TEST_F(MainWindowFixture, AWindowOpenedFromAToolIsOwnedByItAndCentredOnIt) {
  main_->setGeometry(0, 40, 1600, 940);
  QApplication::processEvents();
  struct Case {
    const char* name;
    const char* menuItem;  // opens the tool
    const char* tool;      // the tool's class
    const char* button;    // the tool's button, by object name or text
    QPoint toolAt{60, 120};  // where the tool is moved first
  };
  // Each of Options' own dialogs twice, Options moved in between: a dialog
  // that kept the place of its first showing once came up away from it.
  const Case kCases[] = {
      {"Color Setup from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsMiscColors"},
      {"Map Fonts from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsMiscFonts"},
      {"the magnitude table from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsStarMagAuto"},
      {"the magnitude table from Options moved", "OptionsMenuItem", "fmOptions", "cmdOptionsStarMagAuto", {700, 300}},
      {"Star Databases Advanced Options", "OptionsMenuItem", "fmOptions", "cmdOptionsStarAdvancedOptions"},
      {"Star Databases Advanced Options, Options moved", "OptionsMenuItem", "fmOptions",
       "cmdOptionsStarAdvancedOptions", {700, 300}},
      {"Telescope Options from the hand controller", "TelescopeHandControllerMenuItem", "fmThc", "Options..."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The tool may be modal itself (Options): everything is done from a
    // timer that runs inside whichever window's loop is running.
    QPointer<QWidget> tool;
    QPointer<QWidget> opened;
    QWidget* parent = nullptr;
    const QWindow* owner = nullptr;
    QPoint centre, toolCentre;
    bool clicked = false, done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done) return;
      if (!tool) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->isVisible() && w->inherits(c.tool)) tool = w;
        }
        if (!tool) return;
        // Away from the main window's centre, so that centred on the tool
        // and centred on the main window differ.
        tool->move(c.toolAt);
        for (QPushButton* b : tool->findChildren<QPushButton*>()) {
          if (b->objectName() == QLatin1String(c.button) || b->text() == QLatin1String(c.button)) {
            clicked = true;
            QTimer::singleShot(0, b, &QPushButton::click);
          }
        }
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (!clicked || !modal || modal == tool) return;
      opened = modal;
      parent = modal->parentWidget();
      owner = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
      centre = modal->geometry().center();
      toolCentre = tool->geometry().center();
      done = true;
      modal->close();
      tool->close();
    });
    poll.start();
    Open(*main_, c.menuItem);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    poll.stop();
    if (!done) {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      if (tool) tool->close();
    }
    ASSERT_TRUE(clicked) << "the tool or its button was not found";
    ASSERT_TRUE(done) << "no window opened";
    EXPECT_EQ(parent, tool.data());
    EXPECT_EQ(owner, tool ? tool->windowHandle() : nullptr);
    EXPECT_LE((centre - toolCentre).manhattanLength(), 40)
        << "centred at " << centre.x() << "," << centre.y() << ", the tool's centre " << toolCentre.x() << ","
        << toolCentre.y();
    QApplication::processEvents();
  }
}

// Every dialog and box a tool window opens belongs to that tool, stands
// centred on it, and gives the keyboard focus back to it when it closes,
// whichever way the user closes it: a Down pressed then moves in the tool's
// list, not the chart behind. The asteroid tool's dialogs, Ephemeris'
// calendar and Planet Positions' Options once handed the focus to the main
// window; the calendar and Options also stood over the main window.
TEST_F(MainWindowFixture, ADialogOfAToolIsOwnedByItAndGivesItTheFocusBackWhenItCloses) {
  main_->setGeometry(0, 40, 1600, 940);
  QApplication::processEvents();
  // One object in the database, so that its element boxes and their date
  // pictures are open to the user.
  double elements[ToolAC::kElementCount] = {10, 2.7, 2.2, 0.08, 73, 80, 10.6, 2451545, 2451545};
  ToolAC::Repository().Add(true, QStringLiteral("Ceres"), 1, elements, 3.3f, 0.12f, 0, 0, 0, 3);
  ToolAC::Repository().HasChanged = false;
  struct Row {
    const char* name;
    const char* menuItem;  // opens the tool
    const char* tool;      // the tool's class
    const char* button;    // the tool's button that opens the dialog, by object name
    const char* cancel;    // the dialog's Cancel, by object name; nullptr: a box's Cancel
    // What the tool needs before its button opens the dialog (none: nothing).
    std::function<void()> prepare = {};
  };
  const Row kRows[] = {
      {"Add Object", "ToolACMenuItem", "fmToolAC", "cmdACadd", "cmdCancel"},
      {"Import", "ToolACMenuItem", "fmToolAC", "cmdACimport", "cmdCancel"},
      {"Filter", "ToolACMenuItem", "fmToolAC", "cmdACfilter", "cmdCancel"},
      {"Sort", "ToolACMenuItem", "fmToolAC", "cmdACsort", "cmdCancel"},
      {"Search", "ToolACMenuItem", "fmToolAC", "cmdACsearch", "cmdCancel"},
      {"Clear's scope", "ToolACMenuItem", "fmToolAC", "cmdACclear", "cmdSelectCancel"},
      {"Export", "ToolACMenuItem", "fmToolAC", "cmdACexport", "cmdCancel"},
      {"the epoch's date picker", "ToolACMenuItem", "fmToolAC", "imgACOEEpoch", "cmdCancel"},
      {"Delete's question", "ToolACMenuItem", "fmToolAC", "cmdACdelete", nullptr},
      {"Ephemeris' calendar", "EphemerisMenuItem", "fmEphemeris", "imgEphRange(0)", "cmdCancel"},
      {"Planet Positions' Options", "PposMenuItem", "fmPpos", "cmdOptions", "cmdClose"},
      {"Planet Positions' Colors", "PposMenuItem", "fmPpos", "cmdColors", "cmdColorsClose"},
      // The list printed needs an object in it.
      {"the Planner's Printing dialog", "ObservationPlannerMenuItem", "Planner::fmPlanner", "cmdPlnrPrint",
       "cmdPaperSizeCancel", [] { Planner::PlannerResults().count = 1; }},
  };
  const auto emptyList = qScopeGuard([] { Planner::PlannerResults().count = 0; });
  enum class Way { Cancel, Esc, TitleBar };
  const struct {
    Way way;
    const char* name;
  } kWays[] = {{Way::Cancel, "Cancel"}, {Way::Esc, "Esc"}, {Way::TitleBar, "the title bar"}};
  // The boxes are the program's own.
  System::MessageSink* sink = System::SetMessageSink(nullptr);
  const auto restoreSink = qScopeGuard([sink] { System::SetMessageSink(sink); });
  const auto waitFor = [](const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return done();
  };
  for (const Row& row : kRows) {
    for (const auto& w : kWays) {
      SCOPED_TRACE(std::string(row.name) + ", closed by " + w.name);
      Open(*main_, row.menuItem);
      QPointer<QWidget> tool;
      for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t->isVisible() && t->inherits(row.tool)) tool = t;
      }
      ASSERT_NE(tool, nullptr) << "the tool did not open";
      // Away from the main window's centre, so that centred on the tool
      // and centred on the main window differ.
      tool->move(80, 120);
      ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == tool; }, 5000)) << "the tool is not active";
      if (row.prepare) row.prepare();
      QAbstractButton* button = tool->findChild<QAbstractButton*>(QLatin1String(row.button));
      ASSERT_NE(button, nullptr) << row.button;
      ASSERT_TRUE(button->isEnabled()) << row.button;
      QPointer<QWidget> opened;
      QWidget* owner = nullptr;
      const QWindow* transientOwner = nullptr;
      QPoint centre, toolCentre;
      bool closing = false;
      QTimer poll;
      poll.setInterval(20);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The user closes a dialog that has come up active.
        if (closing || !modal || modal == tool || !modal->isVisible() || QApplication::activeWindow() != modal) return;
        closing = true;
        opened = modal;
        owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        transientOwner = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        centre = modal->geometry().center();
        toolCentre = tool->geometry().center();
        switch (w.way) {
          case Way::Cancel:
            if (!row.cancel) {
              if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Cancel))
                box->button(QMessageBox::Cancel)->click();
            } else if (auto* cancel = modal->findChild<QAbstractButton*>(QLatin1String(row.cancel))) {
              cancel->click();
            }
            break;
          case Way::Esc: {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == modal ? focus : modal, Qt::Key_Escape);
            break;
          }
          case Way::TitleBar:
            // The window manager's close request reaches the window this way.
            modal->windowHandle()->close();
            break;
        }
      });
      poll.start();
      QTimer::singleShot(0, button, &QAbstractButton::click);
      const bool closed =
          waitFor([&] { return closing && (!opened || !opened->isVisible()) && !QApplication::activeModalWidget(); },
                  30000);
      poll.stop();
      if (!closed) {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        QApplication::processEvents();
      }
      ASSERT_TRUE(closing) << "no dialog opened";
      EXPECT_TRUE(closed) << "the dialog did not close";
      EXPECT_EQ(owner, tool.data()) << "owned by " << (owner ? owner->objectName().toStdString() : "nothing");
      EXPECT_EQ(transientOwner, tool ? tool->windowHandle() : nullptr);
      EXPECT_LE((centre - toolCentre).manhattanLength(), 40)
          << "centred at " << centre.x() << "," << centre.y() << ", the tool's centre " << toolCentre.x() << ","
          << toolCentre.y();
      (void)waitFor([&] { return QApplication::activeWindow() == tool; }, 2000);
      QWidget* active = QApplication::activeWindow();
      EXPECT_EQ(active, tool.data()) << "the focus went to " << (active ? active->objectName().toStdString() : "no window");
      if (tool) tool->hide();
      QApplication::processEvents();
    }
  }
}

// Each of Options' own dialogs stands centred on Options wherever Options
// stands, every time: with Options moved to each corner of the screen in
// turn. Two of them once always opened at the screen's left edge, and once
// a dialog had been pushed back into the screen from Options in a corner,
// it kept that spot wherever Options went later.
TEST_F(MainWindowFixture, EveryOptionsSubDialogStandsCentredOnOptionsWhereverOptionsStands) {
  main_->setGeometry(0, 40, 1600, 940);
  QApplication::processEvents();
  const char* kButtons[] = {"cmdOptionsStarMagAuto",         "cmdOptionsStarAdvancedOptions",
                            "cmdOptionsStarSynth",           "cmdOptionsDeepSkyMagAuto",
                            "cmdOptionsDeepSkyAdvancedOptions", "cmdOptionsDeepSkyObjectFilter",
                            "cmdOptionsMiscColors",          "cmdOptionsMiscFonts"};
  enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
  const char* kCornerNames[] = {"top left", "top right", "bottom left", "bottom right"};
  struct Seen {
    Corner corner;
    const char* button;
    QString dialog;
    QPoint centre, optionsCentre;
  };
  std::vector<Seen> seen;
  std::vector<std::pair<Corner, const char*>> steps;
  for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight}) {
    for (const char* button : kButtons) steps.emplace_back(corner, button);
  }
  // Options is modal: everything runs from a timer inside whichever
  // window's loop is running.
  QPointer<QWidget> options;
  size_t next = 0;
  bool waiting = false, done = false;
  QString lost;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!options) {
      if (modal && modal->inherits("fmOptions")) options = modal;
      return;
    }
    if (waiting) {
      if (!modal || modal == options) return;
      const auto& [corner, button] = steps[next];
      seen.push_back({corner, button, modal->objectName(), modal->geometry().center(), options->geometry().center()});
      modal->close();
      waiting = false;
      ++next;
      return;
    }
    if (modal != options) return;
    if (next == steps.size()) {
      done = true;
      options->close();
      return;
    }
    const auto& [corner, button] = steps[next];
    const QRect screen = options->screen()->availableGeometry();
    const QSize size = options->frameGeometry().size();
    const int x = corner == TopLeft || corner == BottomLeft ? screen.left() : screen.right() + 1 - size.width();
    const int y = corner == TopLeft || corner == TopRight ? screen.top() : screen.bottom() + 1 - size.height();
    options->move(x, y);
    auto* b = options->findChild<QAbstractButton*>(QLatin1String(button));
    if (!b) {
      lost = QString::fromLatin1(button);
      done = true;
      options->close();
      return;
    }
    waiting = true;
    QTimer::singleShot(0, b, &QAbstractButton::click);
  });
  poll.start();
  Open(*main_, "OptionsMenuItem");
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  poll.stop();
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    QApplication::processEvents();
  }
  ASSERT_TRUE(lost.isEmpty()) << "no button " << lost.toStdString();
  ASSERT_TRUE(done) << "stopped at step " << next << " of " << steps.size();
  ASSERT_EQ(seen.size(), steps.size());
  for (const Seen& s : seen) {
    SCOPED_TRACE(std::string(s.button) + " (" + s.dialog.toStdString() + "), Options " + kCornerNames[s.corner]);
    EXPECT_LE((s.centre - s.optionsCentre).manhattanLength(), 40)
        << "centred at " << s.centre.x() << "," << s.centre.y() << ", Options' centre " << s.optionsCentre.x()
        << "," << s.optionsCentre.y();
  }
}

// F11 (Images > Image Processing) brings the picture window to the front,
// active, like every tool's command, when other tools cover it or it was
// minimised; it once only reloaded the picture, leaving the window buried.
TEST_F(MainWindowFixture, F11BringsThePictureWindowToTheFrontLikeEveryToolsCommand) {
  const auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return done();
  };
  const std::set<QWidget*> before = VisibleWindows();
  Open(*main_, "ImageProcessingMenuItem");
  QApplication::processEvents();
  QPointer<QWidget> picture = OpenedWindow(before);
  ASSERT_NE(picture, nullptr) << "F11 opened no window";
  ASSERT_TRUE(picture->inherits("fmPicture")) << picture->objectName().toStdString();
  const struct {
    const char* name;
    std::function<void()> bury;
  } kCases[] = {
      {"covered by Ephemeris",
       [&] {
         Open(*main_, "EphemerisMenuItem");
         QApplication::processEvents();
         if (QWidget* active = QApplication::activeWindow()) active->move(picture->pos());
       }},
      {"covered by Asteroids and Comets", [&] { Open(*main_, "ToolACMenuItem"); }},
      {"minimised",
       [&] {
         picture->setWindowState(picture->windowState() | Qt::WindowMinimized);
         main_->activateWindow();
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.bury();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() != picture.data(); })) << "still active";
    Open(*main_, "ImageProcessingMenuItem");
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == picture.data(); }))
        << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(picture->isMinimized());
  }
  picture->close();
}

// F1 in a modal window opens the help above it, and the help takes the
// user's clicks while the modal window is open; the help once came up
// under it, blocked by it until it closed. Later help from the main window
// is the main window's again.
TEST_F(MainWindowFixture, HelpAskedForInAModalWindowCanBeUsedWhileItIsOpen) {
  KivraDialog::SetHelpHandler(&Help::ShowContext);
  const struct {
    const char* name;
    const char* item;  // the menu item that opens the modal window
    int context;       // its page
  } kCases[] = {{"Options", "OptionsMenuItem", Help::kOptions}, {"Page Setup", "PageSetupMenuItem", Help::kPageSetup}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QPointer<QWidget> modal;
    QUrl asked, afterClick;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget();
      if (!modal) return;
      QTest::keyClick(modal, Qt::Key_F1);
      fmHelp& help = fmHelp::Instance();
      shown = help.isVisible();
      asked = help.txtHelp->source();
      // A click through the window system, where a window a modal one
      // blocks gets none: the help's Contents button.
      auto* contents = help.findChild<QPushButton*>(QStringLiteral("cmdHelpIndex"));
      if (contents && help.windowHandle())
        QTest::mouseClick(help.windowHandle(), Qt::LeftButton, {}, contents->mapTo(&help, contents->rect().center()));
      afterClick = help.txtHelp->source();
      modal->close();
    });
    Open(*main_, c.item);
    ASSERT_NE(modal, nullptr) << "no modal window came up";
    EXPECT_TRUE(shown);
    EXPECT_EQ(asked.toString().toStdString(), Help::PageOfContext(c.context).toString().toStdString());
    EXPECT_EQ(afterClick.toString().toStdString(), Help::IndexPage().toString().toStdString())
        << "the help took no click while the modal window was open";
  }
  // From the main window, the help is the main window's again.
  Help::ShowContext(Help::kMainScreen, main_.get());
  EXPECT_TRUE(fmHelp::Instance().isVisible());
  EXPECT_EQ(fmHelp::Instance().parentWidget(), nullptr);
  fmHelp::Instance().hide();
}

}  // namespace
