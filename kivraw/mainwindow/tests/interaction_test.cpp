/*
 * Drives the main window with synthetic mouse, wheel and key events and checks what they do to the
 * view, the settings, the legend, the menus and the toolbars. The fixture writes a known date,
 * site and field, starts and paints the window, then swaps the interaction object's menu,
 * input-box, recompute and redraw callbacks, so a test can supply answers and count chart work.
 * Settings, view state and the list of drawn objects are process-wide, so tests write them
 * directly, and steps inside one test often build on the state left by the step before.
 */
#include <gtest/gtest.h>

#include <array>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <cstring>
#include <string>

#include "MainWindowTestSupport.h"
#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/FieldHistory.h"
#include "chart/Limits.h"
#include "chart/ViewState.h"
#include "settings/SiteDate.h"
#include "settings/SiteDateUpdate.h"
#include "mainwindow/CommandModel.h"
#include "mainwindow/Help.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainInteraction.h"
#include "mainwindow/SmallWindows.h"
#include "mainwindow/Toolbars.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/TextBuffer.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "testsupport/CommandStandIns.h"
#include "testsupport/ModuleCalls.h"

namespace {

// Radians per degree. The view state holds its centre and field in radians while the settings hold
// degrees and hours, so a 10 degree field reads as about 0.1745.
constexpr double kDeg = 3.14159265359 / 180;

// The offscreen main window on a 10 x 10 degree field at RA 5h35m, Dec 0,
// Paris, 2024-01-15 21:00 UT; context menus and input boxes answered by the
// test.
class InteractionTest : public mainwindowtest::MainWindowFixture {
 protected:
  void Configure() override {
    // With 0 the chart uses the stored date below, not the computer's clock, so the sky is the
    // same on each run.
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 15;
    Param::Int(Param::Date_month) = 1;
    Param::Int(Param::Date_year) = 2024;
    Param::Int(Param::Date_hours) = 21;
    Param::Int(Param::Predef_loc) = 0;
    Param::Int(Param::Latitude_d) = 48;
    Param::Int(Param::Longitude_d) = 2;
    Param::Int(Param::Longitude_east) = 1;
    Param::Int(Param::Ra_h) = 5;
    Param::Int(Param::Ra_m) = 35;
    Param::Int(Param::De_d) = 0;
    Param::Int(Param::Field_x_d) = 10;
    Param::Int(Param::Field_y_d) = 10;
    Param::Int(Param::Field_square) = 0;
    Param::Int(Param::Toolbar_display_main) = 1;
    Param::Int(Param::Toolbar_display_secondary) = 1;
    // Window sizes are stored in twips, 15 to a pixel: 1000 pixels become 15000.
    Param::Sng(Param::Mainwin_width) = 1000 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 700 * 15.0f;
  }
  void SetUp() override {
    MainWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be looked for here before the window is used.
    if (HasFatalFailure()) return;
    // Paints the waiting chart now instead of at some later event, so the tests begin with a drawn
    // chart and Pixel has a current scale to read.
    StartWindow().PaintChartIfPending();
    // The toolbars take the width of the shown window.
    window_->ApplyToolbarLayout(0, 0);
    interaction_ = window_->Interaction();
    ASSERT_NE(interaction_, nullptr);
    // Notes the name of the menu and returns at once, so no test waits for a choice. A test that
    // wants an item triggers its action itself afterwards.
    interaction_->popupMenu = [this](QMenu* menu) { shownMenus_ << menu->objectName(); };
    // Whatever the prompt, the reply is answer_ as it stands at that moment; a null string plays
    // the part of Cancel.
    interaction_->inputBox = [this](const QString&, const QString&, const QString&) { return answer_; };
    // The capture copies the callback in force before the assignment replaces it. Calling
    // interaction_->recomputeChart inside the body instead would call this same lambda again
    // without end.
    interaction_->recomputeChart = [this, run = interaction_->recomputeChart] {
      ++recomputeCount_;
      run();
    };
    // Wrapped in the same way but counted apart, because the tests tell a command that computes
    // the chart anew from one that only draws it again.
    interaction_->redrawChart = [this, run = interaction_->redrawChart] {
      ++redrawCount_;
      run();
    };
    // Starting the window may already have called into the modules; a test should see just the
    // calls it causes.
    modules_.calls.clear();
    // Focus and shortcuts need an active window. The result of the wait is dropped on purpose, so
    // a test that depends on activation asserts it for itself.
    window_->activateWindow();
    (void)QTest::qWaitForWindowActive(window_.get());
  }
  // Gives null for an unknown name, so the tests that walk a table of names check the pointer
  // first.
  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
  // The picture point (pixels) of a chart-plane point.
  QPoint Pixel(double u, double v) {
    // Chart v grows upward and picture y downward, hence the minus sign for y. With CentreX 7500,
    // Scale 6000 and 15 twips a pixel, u = 0.2 gives (7500 + 1200) / 15 = 580. The scale is read
    // at each call, so a point worked out before a zoom no longer marks the same chart position
    // after it.
    const auto& s = Global::ChartScale();
    return {static_cast<int>(std::lround((s.CentreX + u * s.Scale) / Tables::TwipsPerPixel.x)),
            static_cast<int>(std::lround((s.CentreY - v * s.Scale) / Tables::TwipsPerPixel.y))};
  }
  void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton) {
    // The pointer sits at the middle of the picture, and sendEvent returns only after the event is
    // handled, so callers can compare the view straight away. An angle of 120 is one notch of a
    // common wheel.
    const QPointF at(window_->picMap->width() / 2.0, window_->picMap->height() / 2.0);
    QWheelEvent e(at, window_->picMap->mapToGlobal(at), QPoint(), angle, buttons, modifiers, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(window_->picMap, &e);
  }

  // Records calls into other modules as text such as "ShowOptions 0" and can be told how the star
  // catalogue check answers.
  testsupport::ModuleCalls modules_;
  // The chart recomputations and redraws the commands asked for.
  int recomputeCount_ = 0;
  // Counted apart from the recomputations: a recomputation by itself does not raise this number.
  int redrawCount_ = 0;
  // Taken from the window in SetUp and valid only as long as that window lives.
  MainInteraction* interaction_ = nullptr;
  // Object names of the context menus in the order they were asked for.
  QStringList shownMenus_;
  // The next reply of the input box; null, its starting value, means Cancel.
  QString answer_;
};

TEST_F(InteractionTest, CtrlDragZoomsOutIntoTheFrame) {
  // Field and half width are saved first, because releasing the button changes the view they
  // describe.
  const float fw = Global::ViewState().FieldWidth;
  const float halfWidth = Global::ChartScale().HalfWidth;
  const QPoint from = Pixel(-0.2, 0.1);
  const QPoint to = Pixel(0.2, -0.05);
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::ControlModifier, from);
  EXPECT_TRUE(interaction_->ZoomRectVisible());
  QTest::mouseMove(window_->picMap, to);
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::ControlModifier, to);
  EXPECT_FALSE(interaction_->ZoomRectVisible());
  // The frame is wider than high: k = dx / (2 half width), w = fw / k.
  const float dx = (to.x() - from.x()) * Tables::TwipsPerPixel.x;
  // The frame is 0.4 chart units wide. Were the half width one chart unit, k would be 0.4 / 2 =
  // 0.2 and the 10 degree field would grow to 10 / 0.2 = 50 degrees.
  const float k = dx / (2 * halfWidth);
  // The expected width is capped at 200 degrees, the limit for a zoom out. The tolerance of 0.002
  // radian, about 0.11 degree, takes up the rounding of the corners to pixels.
  EXPECT_NEAR(Global::ViewState().FieldWidth, std::min<float>(fw / k, static_cast<float>(200 * kDeg)), 2e-3);
}

TEST_F(InteractionTest, AClickLeavesTheViewAndSaysReady) {
  const float fw = Global::ViewState().FieldWidth;
  const QPoint at = Pixel(0.1, 0.1);
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::NoModifier, at);
  // The release is two pixels off the press in both directions. So small a movement still counts
  // as a click and must not zoom into a tiny frame.
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 2));
  EXPECT_FLOAT_EQ(Global::ViewState().FieldWidth, fw);
  EXPECT_EQ(window_->txtLegend->text(), Messages::Text(5));
}

TEST_F(InteractionTest, CursorLegendFollowsTheMouse) {
  auto* pos = window_->findChild<QLineEdit*>("txtLgdPos");
  ASSERT_NE(pos, nullptr);
  QTest::mouseMove(window_->picMap, Pixel(0, 0));
  EXPECT_TRUE(pos->text().contains(QLatin1Char('h'))) << pos->text().toStdString();
  // Outside the chart's square the box keeps its text.
  const QString kept = pos->text();
  QTest::mouseMove(window_->picMap, QPoint(1, 1));
  // Works out the u of the pixel column just tried. Only if it lies beyond 1 was the pointer
  // outside the chart's square; in a layout where the chart reaches that column there is no kept
  // text to compare.
  if (std::fabs((Global::ChartScale().CentreX - Tables::TwipsPerPixel.x) / Global::ChartScale().Scale) > 1) {
    EXPECT_EQ(pos->text(), kept);
  }
  // A double click switches to azimuth and altitude.
  QTest::mouseDClick(pos, Qt::LeftButton);
  // The setting chooses between the two coordinate systems of the box: 0 is azimuth and altitude,
  // and message 996 stands there until the pointer moves again.
  EXPECT_EQ(Param::Int(Param::Legend_pos_RADE), 0);
  EXPECT_EQ(pos->text(), Messages::Text(996));
}

// Every pointer command reads the sky under the pointer, not the point
// mirrored through the chart centre.
TEST_F(InteractionTest, PointerCommandsReadTheSkyUnderThePointer) {
  const double ra0 = Global::ViewState().CentreRA;
  const double dec0 = Global::ViewState().CentreDec;
  // A chart-plane unit is half the larger field (azimuthal equidistant
  // about the centre, north up, east to the left).
  const double half = Global::ViewState().FieldLarger / 2.0;
  // Splits the text at whatever is neither digit nor sign, which leaves hours, minutes, seconds,
  // degrees, minutes, seconds. The numbers 5, 35, 0 give (5 + 35 / 60) * 15 = 83.75 degrees. The
  // assertion returns from the lambda only, so on a short text ra and dec keep the caller's zeros
  // and the comparisons fail as well.
  const auto legend = [this](double* ra, double* dec) {
    const QString text = window_->findChild<QLineEdit*>("txtLgdPos")->text();
    const QStringList n = text.split(QRegularExpression("[^0-9+-]+"), Qt::SkipEmptyParts);
    ASSERT_GE(n.size(), 6) << text.toStdString();
    *ra = (n[0].toInt() + n[1].toInt() / 60.0 + n[2].toInt() / 3600.0) * 15 * kDeg;
    // The size is built without its sign and the sign is read from the text. For "-0" and 30
    // minutes toInt gives 0, which has lost the minus; the text still has it, so the result is
    // -0.5 degree.
    const double d = std::abs(n[3].toInt()) + n[4].toInt() / 60.0 + n[5].toInt() / 3600.0;
    *dec = (n[3].startsWith('-') ? -d : d) * kDeg;
  };
  struct Case {
    const char* name;
    double u, v;          // chart-plane point under the pointer
    double dRa, dDec;     // its offset from the centre (radians, the centre is on the equator)
  };
  // East is to the left, so a positive u lowers the RA. Half the field is 5 degrees: u = 0.5 means
  // 2.5 degrees less RA, v = 0.4 means 2 degrees more declination. No division by cos(Dec) is
  // made, since at 2 degrees it would change 1.5 degrees by only about 0.001, far inside the
  // tolerance.
  const Case kCases[] = {
      {"north of the centre", 0, 0.5, 0, 0.5 * half},
      {"west of the centre (right)", 0.5, 0, -0.5 * half, 0},
      {"north-east (upper left)", -0.3, 0.4, 0.3 * half, 0.4 * half},
  };
  // Legend rounding (30 s of time, 1') and one pixel.
  const double tol = 0.03 * kDeg;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QTest::mouseMove(window_->picMap, Pixel(c.u, c.v));
    double ra = 0, dec = 0;
    legend(&ra, &dec);
    EXPECT_NEAR(ra, ra0 + c.dRa, tol);
    EXPECT_NEAR(dec, dec0 + c.dDec, tol);
  }
  // Alt and a right press on empty sky centres on that point.
  Global::ChartObjectList().count = 0;
  // The object list was emptied because with an object near the pointer this command centres on
  // the object instead of the point. Here u = -0.5 is east, so the RA grows by 2.5 degrees and the
  // declination by 1.5.
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::AltModifier, Pixel(-0.5, 0.3));
  EXPECT_NEAR(Global::ViewState().CentreRA, ra0 + 0.5 * half, 0.02 * kDeg);
  EXPECT_NEAR(Global::ViewState().CentreDec, dec0 + 0.3 * half, 0.02 * kDeg);
}

TEST_F(InteractionTest, ZoomFrameCentresOnItsMiddle) {
  const double ra0 = Global::ViewState().CentreRA;
  const double dec0 = Global::ViewState().CentreDec;
  // Read before the drag, because the zoom itself makes FieldLarger smaller.
  const double half = Global::ViewState().FieldLarger / 2.0;
  // A frame around the point (0.3, 0.4): north-west of the centre.
  const QPoint from = Pixel(0.2, 0.5);
  const QPoint to = Pixel(0.4, 0.3);
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(window_->picMap, to);
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::NoModifier, to);
  // The middle of the corners is ((0.2 + 0.4) / 2, (0.5 + 0.3) / 2) = (0.3, 0.4), which on a 5
  // degree half field is 1.5 degrees west and 2 degrees north. The tolerance covers rounding both
  // corners to whole pixels.
  EXPECT_NEAR(Global::ViewState().CentreRA, ra0 - 0.3 * half, 0.05 * kDeg);
  EXPECT_NEAR(Global::ViewState().CentreDec, dec0 + 0.4 * half, 0.05 * kDeg);
}

// A press on the picture's edge row or column and a drag out of the picture:
// the release is clamped to the edge, so the frame shrinks to a point or a
// line, which frames nothing (0 x 0 gave the field 0 / 0). It acts as a
// click: the view stays as it was and the status says "Ready".
TEST_F(InteractionTest, DragsOutOfEachEdgeAndCornerChangeNothing) {
  struct EdgeDrag {
    const char* name;
    // Parts are scaled by width - 1 and height - 1, so 1 lands on the last pixel inside the
    // picture and not on the one after it.
    double pressX, pressY;  // in parts of the picture: 0 first pixel, 1 last pixel
    int outX, outY;         // the release, pixels beyond the press
  };
  const EdgeDrag kDrags[] = {
      {"left edge straight out", 0, 0.5, -80, 0},
      {"right edge straight out", 1, 0.5, 80, 0},
      {"top edge straight out", 0.5, 0, 0, -80},
      {"bottom edge straight out", 0.5, 1, 0, 80},
      {"left edge out and down: a line", 0, 0.4, -80, 120},
      {"right edge out and up: a line", 1, 0.6, 80, -120},
      {"top edge out and along: a line", 0.4, 0, 150, -60},
      {"bottom edge out and along: a line", 0.6, 1, -150, 60},
      {"top-left corner", 0, 0, -60, -60},
      {"top-right corner", 1, 0, 60, -60},
      {"bottom-left corner", 0, 1, -60, 60},
      {"bottom-right corner", 1, 1, 60, 60},
  };
  // Each drag runs without and with Ctrl, because the two zooms work out the new field differently
  // and a frame without area has to be harmless in both.
  for (const bool zoomOut : {false, true}) {
    for (const EdgeDrag& d : kDrags) {
      SCOPED_TRACE(std::string(d.name) + (zoomOut ? ", zoom out" : ", zoom in"));
      // Copied anew for each drag, so one that did change the view is reported once and does not
      // make the later ones fail too.
      const Global::ViewStateRecord before = Global::ViewState();
      const int w = window_->picMap->width(), h = window_->picMap->height();
      const QPoint from(static_cast<int>(std::lround(d.pressX * (w - 1))),
                        static_cast<int>(std::lround(d.pressY * (h - 1))));
      const QPoint to = from + QPoint(d.outX, d.outY);
      const Qt::KeyboardModifiers modifiers = zoomOut ? Qt::ControlModifier : Qt::NoModifier;
      // Sent as they come from the window system: QTest takes the point
      // (0, 0) for the widget's centre.
      const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
        QMouseEvent e(type, QPointF(at), window_->picMap->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, keys);
        QApplication::sendEvent(window_->picMap, &e);
      };
      send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
      ASSERT_TRUE(interaction_->ZoomRectVisible());
      send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
      send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
      EXPECT_FALSE(interaction_->ZoomRectVisible());
      // Compared exactly, not within a tolerance: the view must not be worked out again at all. A
      // field that had become NaN would fail here too, since NaN equals nothing.
      EXPECT_EQ(Global::ViewState().CentreRA, before.CentreRA);
      EXPECT_EQ(Global::ViewState().CentreDec, before.CentreDec);
      EXPECT_EQ(Global::ViewState().FieldWidth, before.FieldWidth);
      EXPECT_EQ(Global::ViewState().FieldHeight, before.FieldHeight);
      // The stored settings have to stay as well; 10 and 5 are the values written by Configure.
      EXPECT_EQ(Param::Int(Param::Field_x_d), 10);
      EXPECT_EQ(Param::Int(Param::Ra_h), 5);
      EXPECT_EQ(window_->txtLegend->text(), Messages::Text(5));
    }
  }
}

// F1 anywhere in the main window opens the help on the main screen's page,
// as the welcome window promises.
TEST_F(InteractionTest, F1OpensTheMainScreenHelp) {
  // The help window is one shared instance and may still be open from earlier, so it is hidden
  // before each key press; otherwise its being visible would prove nothing about F1.
  fmHelp::Instance().hide();
  // One target is the chart and the other a text box, because a box with the focus gets its keys
  // first and must still let F1 through.
  for (QWidget* target : {static_cast<QWidget*>(window_->picMap),
                          static_cast<QWidget*>(window_->findChild<QLineEdit*>("txtLgdPos"))}) {
    SCOPED_TRACE(target->objectName().toStdString());
    fmHelp::Instance().hide();
    QTest::keyClick(target, Qt::Key_F1);
    EXPECT_TRUE(fmHelp::Instance().isVisible());
    EXPECT_EQ(fmHelp::Instance().txtHelp->source(), Help::PageOfContext(Help::kMainScreen));
  }
  fmHelp::Instance().hide();
}

TEST_F(InteractionTest, WheelTable) {
  struct Case {
    const char* name;
    int16_t mouseWheel;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    // Only the direction is given, so the table does not depend on the zoom factor of one step.
    int widthSign;  // -1 narrower, 0 unchanged, +1 wider
    int raSign;     // change of the centre's RA
  };
  const Case cases[] = {
      {"away zooms out", 1, {0, 120}, Qt::NoModifier, Qt::NoButton, 1, 0},
      {"toward zooms in", 1, {0, -120}, Qt::NoModifier, Qt::NoButton, -1, 0},
      {"Shift away moves right (RA falls)", 1, {0, 120}, Qt::ShiftModifier, Qt::NoButton, 0, -1},
      {"Shift toward moves left (RA grows)", 1, {0, -120}, Qt::ShiftModifier, Qt::NoButton, 0, 1},
      {"Alt wheel arrives on x and still zooms", 1, {-120, 0}, Qt::AltModifier, Qt::NoButton, -1, 0},
      {"middle button held does nothing", 1, {0, 120}, Qt::NoModifier, Qt::MiddleButton, 0, 0},
      {"switched off does nothing", 0, {0, 120}, Qt::NoModifier, Qt::NoButton, 0, 0},
  };
  // The cases run one after another on the same window and each leaves the view where it ended, so
  // every round takes its own starting width and RA.
  for (const Case& c : cases) {
    Param::Int(Param::Mouse_wheel) = c.mouseWheel;
    const float w = Global::ViewState().FieldWidth;
    const float ra = Global::ViewState().CentreRA;
    Wheel(c.angle, c.modifiers, c.buttons);
    const float dw = Global::ViewState().FieldWidth - w;
    const float dra = Global::ViewState().CentreRA - ra;
    // Turns a difference into -1, 0 or +1: for 0.05 it is 1 - 0, for -0.05 it is 0 - 1.
    // Differences within 1e-6 count as no change, which keeps float rounding out of the result.
    EXPECT_EQ((dw > 1e-6f) - (dw < -1e-6f), c.widthSign) << c.name;
    EXPECT_EQ((dra > 1e-6f) - (dra < -1e-6f), c.raSign) << c.name;
  }
  // Three deltas of 40 make one step, at the third.
  Param::Int(Param::Mouse_wheel) = 1;
  // Fine wheels send parts of a step. 40 + 40 = 80 stays below 120 and must only be remembered;
  // the third part reaches 120 and zooms once. This relies on no remainder from before, and the
  // cases above sent whole steps.
  const float w = Global::ViewState().FieldWidth;
  Wheel({0, 40}, Qt::NoModifier);
  Wheel({0, 40}, Qt::NoModifier);
  EXPECT_FLOAT_EQ(Global::ViewState().FieldWidth, w);
  Wheel({0, 40}, Qt::NoModifier);
  EXPECT_GT(Global::ViewState().FieldWidth, w);
  // The sliders never move with the wheel.
  auto* slider = window_->findChild<QSlider*>("sldSizeShift");
  const int value = slider->value();
  // Sent straight to the slider with a full step. A plain QSlider would change its value on such
  // an event.
  QWheelEvent e(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(slider, &e);
  EXPECT_EQ(slider->value(), value);
}

TEST_F(InteractionTest, SlidersSpanTheirLayoutRanges) {
  auto* shift = window_->findChild<QSlider*>("sldSizeShift");
  auto* lut = window_->findChild<QSlider*>("sldLUT");
  ASSERT_NE(shift, nullptr);
  ASSERT_NE(lut, nullptr);
  // The range is even on both sides of 0, the value a right click on the slider goes back to.
  EXPECT_EQ(shift->minimum(), -5);
  EXPECT_EQ(shift->maximum(), 5);
  EXPECT_EQ(lut->minimum(), 0);
  EXPECT_EQ(lut->maximum(), 5);  // the size stretch knows five steps
}

TEST_F(InteractionTest, KeysThatCarryTextOrShortcuts) {
  // Ctrl + keypad "+" turns the CCD rectangle; it is no date step.
  Tables::FieldMarkers().SizeX[0] = 0.01f;
  Tables::FieldMarkers().SizeY[0] = 0.005f;
  // Starts just below the full circle: one degree up gives 359, and with Shift five more give 364,
  // which wraps to 4.
  Param::Sng(Param::Fm_ccd_rot) = 358;
  const int16_t day = Param::Int(Param::Date_day);
  const int16_t hours = Param::Int(Param::Date_hours);
  QTest::keyClick(window_->picMap, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Fm_ccd_rot), 359);
  EXPECT_EQ(Param::Int(Param::Date_day), day);
  EXPECT_EQ(Param::Int(Param::Date_hours), hours);
  QTest::keyClick(window_->picMap, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Fm_ccd_rot), 4);
  // Alt+S is no horizon key.
  QTest::keyClick(window_->picMap, Qt::Key_S, Qt::AltModifier);
  // Map_field 1 is the field view the window starts in and 0 the south horizon, which the plain
  // "s" at the end of this test selects.
  EXPECT_EQ(Param::Int(Param::Map_field), 1);
  // F2 finds; Shift+F2 is the telescope connection's shortcut and runs only it.
  testsupport::CommandStandIns commands{"FindMenuItem", "TelescopeConnectMenuItem"};
  QTest::keyClick(window_->picMap, Qt::Key_F2);
  EXPECT_EQ(commands.Items(), QStringList{"FindMenuItem"});
  commands.seen.clear();
  QSignalSpy connect(Action("TelescopeConnectMenuItem"), &QAction::triggered);
  QTest::keyClick(window_->picMap, Qt::Key_F2, Qt::ShiftModifier);
  // The count must be exactly one: the key is both a menu shortcut and, without Shift, a chart
  // key, and may not be taken by both.
  EXPECT_EQ(connect.count(), 1);
  EXPECT_EQ(commands.Items(), QStringList{"TelescopeConnectMenuItem"});
  commands.seen.clear();
  QTest::keyClick(window_->picMap, Qt::Key_F2, Qt::ControlModifier);
  // Ctrl+F2 is the shortcut of the deep-sky labels, so neither of the two recorded commands may
  // run.
  EXPECT_TRUE(commands.Items().isEmpty());
  // "s" turns to the south horizon.
  QTest::keyClick(window_->picMap, Qt::Key_S);
  EXPECT_EQ(Param::Int(Param::Map_field), 0);
}

TEST_F(InteractionTest, LineEditKeepsItsShortcutKeys) {
  auto* size = window_->findChild<QLineEdit*>("txtFieldVal");
  ASSERT_NE(size, nullptr);
  ASSERT_TRUE(size->isVisible());
  QSignalSpy copy(Action("CopyMenuItem"), &QAction::triggered);
  // In a window that is not active setFocus would not give the box the keyboard focus, and the
  // checks below would fail for a reason that has nothing to do with shortcuts.
  ASSERT_TRUE(window_->isActiveWindow());
  size->setFocus();
  QApplication::processEvents();

  // The focus target is a number kept by the main window: 1 is the chart, 2 the field size box and
  // 3 the rotation box.
  EXPECT_EQ(MainWindow::FocusTarget(), 2);
  QTest::keyClick(size, Qt::Key_C, Qt::ControlModifier);
  // Inside the box Ctrl+C copies the box's own text, so the menu action with the same shortcut
  // must not fire.
  EXPECT_EQ(copy.count(), 0);
  window_->picMap->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(MainWindow::FocusTarget(), 1);
  QTest::keyClick(window_->picMap, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copy.count(), 1);
}

TEST_F(InteractionTest, TypedFieldSizeAndSpace) {
  Info::ClearTextBuffer();  // gives the chart the focus, as its button does
  window_->picMap->setFocus();
  // A digit pressed on the chart starts a field size: the box takes the focus and already holds
  // that digit.
  QTest::keyClick(window_->picMap, Qt::Key_5);
  auto* size = window_->findChild<QLineEdit*>("txtFieldVal");
  EXPECT_EQ(MainWindow::FocusTarget(), 2);
  EXPECT_EQ(size->text(), "5");
  EXPECT_TRUE(size->hasFocus());
  // Space in the box is typed there and nowhere else.
  EXPECT_EQ(MainWindow::FocusTarget(), 2);
  QTest::keyClick(size, Qt::Key_Space);
  EXPECT_EQ(MainWindow::FocusTarget(), 2);
  EXPECT_EQ(size->text(), "5 ");
  EXPECT_TRUE(Info::TextBufferText().isEmpty());
  // Removes the space again. From here the text goes "5", "5s", "5" and at last "50'", which
  // Return reads as 50 minutes of arc.
  QTest::keyClick(size, Qt::Key_Backspace);
  // Letters are typed into the box, not taken as chart keys.
  QTest::keyClick(size, Qt::Key_S);
  EXPECT_EQ(Param::Int(Param::Map_field), 1);
  QTest::keyClick(size, Qt::Key_Backspace);
  QTest::keyClicks(size, "0'");
  QTest::keyClick(size, Qt::Key_Return);
  // 50 / 60 of a degree is about 0.01454 radian. Accepting the value also hands the focus target
  // back to the chart.
  EXPECT_NEAR(Global::ViewState().FieldWidth, 50.0 / 60 * kDeg, 1e-6);
  EXPECT_EQ(MainWindow::FocusTarget(), 1);
  // Space copies the cursor position into the text buffer.
  Info::ClearTextBuffer();
  // The pointer has to move first, since Space copies the text the position box is showing.
  QTest::mouseMove(window_->picMap, Pixel(0, 0));
  QTest::keyClick(window_->picMap, Qt::Key_Space);
  EXPECT_EQ(Info::TextBufferText(), window_->findChild<QLineEdit*>("txtLgdPos")->text());
}

TEST_F(InteractionTest, KeysTypedIntoABoxActOnThatBoxOnly) {
  // Every key the chart takes, typed into every box of the main window: the
  // box gets it, the chart's date, clock mode, view, CCD angle and text
  // buffer stay as they were.
  Tables::FieldMarkers().SizeX[0] = 0.01f;
  Tables::FieldMarkers().SizeY[0] = 0.005f;
  Param::Int(Param::Date_PC_time) = 0;
  // The boxes differ in purpose, and some may be hidden or disabled at the start, but the rule is
  // the same for all of them: a key belongs to the box that has the focus.
  const char* const kBoxes[] = {"txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd", "txtLgdDEm", "txtLgdDEs",
                                "txtLgdFDd", "txtLgdFDm", "txtLgdFDs", "txtLgdField", "txtLgdPos", "txtLegend",
                                "txtFieldVal", "txtRot"};
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key kKeys[] = {
      {"+ date step forward", Qt::Key_Plus, Qt::NoModifier},
      {"- date step back", Qt::Key_Minus, Qt::NoModifier},
      {"= clock mode", Qt::Key_Equal, Qt::NoModifier},
      {"s south horizon", Qt::Key_S, Qt::NoModifier},
      {"e east horizon", Qt::Key_E, Qt::NoModifier},
      {"n north horizon", Qt::Key_N, Qt::NoModifier},
      {"w west horizon", Qt::Key_W, Qt::NoModifier},
      {"a azimuth horizon", Qt::Key_A, Qt::NoModifier},
      {"h horizon view", Qt::Key_H, Qt::NoModifier},
      {"g global view", Qt::Key_G, Qt::NoModifier},
      {"z zenith view", Qt::Key_Z, Qt::NoModifier},
      {"digit starts a field size", Qt::Key_1, Qt::NoModifier},
      {"Right moves the chart", Qt::Key_Right, Qt::NoModifier},
      {"Left moves the chart", Qt::Key_Left, Qt::NoModifier},
      {"Up moves the chart", Qt::Key_Up, Qt::NoModifier},
      {"Down moves the chart", Qt::Key_Down, Qt::NoModifier},
      {"Space copies the cursor position", Qt::Key_Space, Qt::NoModifier},
      {"Ctrl+PageUp turns the CCD frame", Qt::Key_PageUp, Qt::ControlModifier},
      {"Ctrl+PageDown turns the CCD frame", Qt::Key_PageDown, Qt::ControlModifier},
      {"Ctrl+keypad + turns the CCD frame", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier},
      {"keypad + date step", Qt::Key_Plus, Qt::KeypadModifier},
  };
  for (const char* name : kBoxes) {
    auto* box = window_->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    if (!box->isEnabled()) box->setEnabled(true);  // the rotation box of the horizon view
    // A hidden or disabled widget cannot take the keyboard focus, so each box is shown and enabled
    // whatever the present view makes of it.
    box->setVisible(true);
    for (const Key& k : kKeys) {
      SCOPED_TRACE(std::string(name) + ": " + k.name);
      // Buffer and CCD angle are set afresh for each pair of box and key, and the rest is saved
      // just below, so a failure names the one key that caused it.
      Info::ClearTextBuffer();
      Param::Sng(Param::Fm_ccd_rot) = 10;
      const int16_t day = Param::Int(Param::Date_day), hours = Param::Int(Param::Date_hours);
      const int16_t field = Param::Int(Param::Map_field);
      const float ra = Global::ViewState().CentreRA, dec = Global::ViewState().CentreDec, fw = Global::ViewState().FieldWidth;
      box->setFocus();
      QApplication::processEvents();
      QTest::keyClick(box, k.key, k.modifiers);
      EXPECT_EQ(Param::Int(Param::Date_day), day);
      EXPECT_EQ(Param::Int(Param::Date_hours), hours);
      EXPECT_EQ(Param::Int(Param::Date_PC_time), 0);
      EXPECT_EQ(Param::Int(Param::Map_field), field);
      EXPECT_FLOAT_EQ(Global::ViewState().CentreRA, ra);
      EXPECT_FLOAT_EQ(Global::ViewState().CentreDec, dec);
      EXPECT_FLOAT_EQ(Global::ViewState().FieldWidth, fw);
      EXPECT_FLOAT_EQ(Param::Sng(Param::Fm_ccd_rot), 10);
      EXPECT_TRUE(Info::TextBufferText().isEmpty());
      // The focus must stay too: a digit typed here may not jump to the field size box as it does
      // from the chart.
      EXPECT_TRUE(box->hasFocus());
    }
  }
  // "+12" typed into the declination box is that box's text.
  auto* degrees = window_->findChild<QLineEdit*>("txtLgdDEd");
  // The box still holds what the keys of the loop typed into it, so it is emptied before its text
  // is compared.
  degrees->clear();
  degrees->setFocus();
  QTest::keyClicks(degrees, "+12");
  EXPECT_EQ(degrees->text(), "+12");
  // The same keys on the chart still act.
  window_->picMap->setFocus();
  QApplication::processEvents();
  // All five parts are compared because a step may carry over: one minute after 21:59 changes both
  // the hour and the minute.
  const auto when = [] {
    return std::array<int, 5>{Param::Int(Param::Date_year), Param::Int(Param::Date_month), Param::Int(Param::Date_day),
                              Param::Int(Param::Date_hours), Param::Int(Param::Date_minutes)};
  };
  const auto before = when();
  QTest::keyClick(window_->picMap, Qt::Key_Plus);
  // Counterpart to the loop: it shows the date stayed the same because of where the key went and
  // not because "+" had stopped working.
  EXPECT_NE(when(), before);
}

TEST_F(InteractionTest, CcdRotationKeysWrapAndKeepTheFraction) {
  // The first field marker gets a size, so there is a CCD rectangle for the keys to turn.
  Tables::FieldMarkers().SizeX[0] = 0.01f;
  Tables::FieldMarkers().SizeY[0] = 0.005f;
  struct Case {
    const char* name;
    float from;
    Qt::Key key;
    Qt::KeyboardModifiers extra;
    float to;
  };
  // The angle stays from 0 up to but not including 360. So 358.5 + 5 = 363.5 becomes 3.5, 359 + 1
  // becomes 0 and not 360, and 0.25 - 1 = -0.75 becomes 359.25. The parts of a degree are in the
  // table to show that the angle is not rounded on the way.
  const Case cases[] = {
      {"five up over 360", 358.5f, Qt::Key_Plus, Qt::ShiftModifier, 3.5f},
      {"one up to exactly 360", 359.0f, Qt::Key_Plus, Qt::NoModifier, 0.0f},
      {"one down under 0", 0.25f, Qt::Key_Minus, Qt::NoModifier, 359.25f},
      {"five down under 0", 2.0f, Qt::Key_Minus, Qt::ShiftModifier, 357.0f},
      {"page up inside the circle", 10.5f, Qt::Key_PageUp, Qt::NoModifier, 11.5f},
  };
  for (const Case& c : cases) {
    Param::Sng(Param::Fm_ccd_rot) = c.from;
    // Plus and minus turn the rectangle as keypad keys, while PageUp is sent without that flag.
    // Ctrl is added to all of them.
    const Qt::KeyboardModifiers keypad = c.key == Qt::Key_PageUp ? Qt::NoModifier : Qt::KeypadModifier;
    QTest::keyClick(window_->picMap, c.key, Qt::ControlModifier | keypad | c.extra);
    EXPECT_NEAR(Param::Sng(Param::Fm_ccd_rot), c.to, 1e-4) << c.name;
  }
}

TEST_F(InteractionTest, FieldAndMagnitudeBoxesReadBothSeparatorsInAnyLocale) {
  // Keeps the default locale, which holds for the whole process and is put back at the end so that
  // later tests read numbers as before.
  const QLocale before;
  // German writes the decimal separator as a comma, so "1.5" is the form a plain locale conversion
  // would be likely to misread.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* size = window_->findChild<QLineEdit*>("txtFieldVal");
  ASSERT_NE(size, nullptr);
  for (const char* typed : {"1.5", "1,5"}) {
    size->setText(QString::fromLatin1(typed));
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_NEAR(Global::ViewState().FieldWidth, 1.5 * kDeg, 1e-6) << typed;
  }
  for (const char* typed : {"7.5", "7,5"}) {
    // 1000 means no filter. From there the plus button asks for a magnitude, which is how the
    // typed text gets to be read; it is set again for each spelling so the second one is asked for
    // as well.
    Param::Sng(Param::Star_mag_filter) = 1000;
    answer_ = QString::fromLatin1(typed);
    interaction_->MagButtonDown(true, 1);
    EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 7.5f) << typed;
  }
  QLocale::setDefault(before);
}

TEST_F(InteractionTest, KeysOfOtherWindowsAreNotPreviewed) {
  // A top-level window of its own, not a child of the main window. The digit would start a field
  // size on the chart but here has to stay in this box.
  QLineEdit other;
  other.show();
  auto* size = window_->findChild<QLineEdit*>("txtFieldVal");
  size->clear();
  QTest::keyClick(&other, Qt::Key_5);
  EXPECT_EQ(other.text(), "5");
  EXPECT_TRUE(size->text().isEmpty());
  EXPECT_EQ(MainWindow::FocusTarget(), 1);
}

TEST_F(InteractionTest, SlidersActOnReleaseOnly) {
  auto* slider = window_->findChild<QSlider*>("sldSizeShift");
  ASSERT_NE(slider, nullptr);
  slider->setValue(3);  // a programmatic change does nothing
  EXPECT_EQ(Param::Int(Param::SizeShift), 0);
  const int redraws = redrawCount_;
  // A release alone is enough to act. The setting is compared with the slider's value after the
  // event, not with 3, so the test does not depend on whether the release moves the handle.
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  // Lets work that the release put in the event queue run before the setting and the count are
  // read.
  QApplication::processEvents();
  EXPECT_EQ(Param::Int(Param::SizeShift), slider->value());
  EXPECT_EQ(redrawCount_, redraws + 1);
  // The right button does not take a value but puts the slider and its setting back to 0.
  QTest::mouseRelease(slider, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  QApplication::processEvents();
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(Param::Int(Param::SizeShift), 0);
}

TEST_F(InteractionTest, DoubleClickAfterShiftRightPressDoesNothing) {
  const QPoint at = Pixel(0, 0);
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::ShiftModifier, at);
  EXPECT_EQ(shownMenus_, QStringList{"DatabaseContextMenu"});
  QTest::mouseRelease(window_->picMap, Qt::RightButton, Qt::ShiftModifier, at);
  // Emptied so that any message the double click might write would show.
  window_->txtLegend->clear();
  // Built by hand to carry the right button and Shift together, as the second press of a quick
  // Shift and right click would arrive.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), window_->picMap->mapToGlobal(QPointF(at)),
                  Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  QApplication::sendEvent(window_->picMap, &dbl);
  EXPECT_TRUE(window_->txtLegend->text().isEmpty());
  EXPECT_TRUE(modules_.calls.isEmpty());
  // A left press on empty sky, away from any compass label, then a double
  // click: "No object found".
  for (auto& point : Draw::CardinalPointPositions()) point.shown = 0;
  // With no drawn objects and no compass labels, nothing under the pointer can answer the double
  // click.
  Global::ChartObjectList().count = 0;
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::NoModifier, Pixel(0.5, 0.3));
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::NoModifier, Pixel(0.5, 0.3));
  QMouseEvent left(QEvent::MouseButtonDblClick, QPointF(Pixel(0.5, 0.3)), QPointF(), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_->picMap, &left);
  // The message is expected only if no object information was asked for; a hit would have been
  // recorded as ShowObjectInfo and writes another text.
  if (!modules_.calls.contains("ShowObjectInfo")) {
    EXPECT_EQ(window_->txtLegend->text(), Messages::Text(50));
  }
}

TEST_F(InteractionTest, CornerDoubleClickAsksForTheRotation) {
  for (auto& point : Draw::CardinalPointPositions()) point.shown = 0;
  const QPoint corner(5, 5);
  // A real double click arrives as a press and a release followed by the double-click event, so
  // the same order is sent here.
  const auto doubleClick = [&] {
    QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::NoModifier, corner);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(corner), QPointF(), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(window_->picMap, &dbl);
  };
  Param::Sng(Param::Map_field_rotation) = 0;
  answer_ = QString();  // Cancel
  doubleClick();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Map_field_rotation), 0);
  // Emptied before each wrong entry, so that the count of one proves that exactly one message came
  // from that entry.
  sink_.texts.clear();
  // Not a number: message 944 is shown and the rotation stays at 0, unlike Cancel, which is simply
  // dropped.
  answer_ = QStringLiteral("abc");
  doubleClick();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Map_field_rotation), 0);
  ASSERT_EQ(sink_.texts.size(), 1);
  EXPECT_TRUE(sink_.texts[0].contains(Messages::Text(944)));
  answer_ = QStringLiteral("12.5");
  doubleClick();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Map_field_rotation), 12.5f);
  // The rotation box: out of range keeps the value and the box's focus.
  auto* rot = window_->findChild<QLineEdit*>("txtRot");
  rot->setFocus();
  // 400 lies outside the range the box accepts. The rotation keeps 12.5, the value from the double
  // click, and the focus target stays 3 so the entry can be corrected.
  rot->setText(QStringLiteral("400"));
  sink_.texts.clear();
  QTest::keyClick(rot, Qt::Key_Return);
  ASSERT_EQ(sink_.texts.size(), 1);
  // Only the first line of message 5239 is looked for, so the check does not depend on what
  // follows its line break.
  EXPECT_TRUE(sink_.texts[0].contains(Messages::Text(5239).section(QLatin1Char('\n'), 0, 0)));
  EXPECT_FLOAT_EQ(Param::Sng(Param::Map_field_rotation), 12.5f);
  EXPECT_EQ(MainWindow::FocusTarget(), 3);
  // Esc gives up the entry: the box is emptied and the chart is the focus target again.
  QTest::keyClick(rot, Qt::Key_Escape);
  EXPECT_TRUE(rot->text().isEmpty());
  EXPECT_EQ(MainWindow::FocusTarget(), 1);
}

TEST_F(InteractionTest, ChartMenuOnEmptySkyDisablesObjectItems) {
  // With nothing drawn the press cannot find an object, whatever the sky at that point holds.
  Global::ChartObjectList().count = 0;
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::NoModifier, Pixel(0.5, 0.5));
  EXPECT_EQ(shownMenus_, QStringList{"MapContextMenu"});
  for (const char* n : {"InfosMenuItem", "VisibilityMenuItem", "ImageMenuItem", "PopupSlewMenuItem",
                        "PopupCalibrateMenuItem", "PopupTelescopeCopyMenuItem", "PopupConnectMenuItem"}) {
    // These items act on the object under the pointer; centring needs only a point and stays
    // enabled.
    EXPECT_FALSE(Action(n)->isEnabled()) << n;
  }
  EXPECT_TRUE(Action("CenterMenuItem")->isEnabled());
  EXPECT_FALSE(Action("PopupBoundariesMenuItem")->isVisible());
  // Alt and a right press centres on the point itself.
  const float ra = Global::ViewState().CentreRA;
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::AltModifier, Pixel(0.5, 0));
  EXPECT_NE(Global::ViewState().CentreRA, ra);
  // The count is still one from the press before, so with Alt the right button centres without
  // also opening the menu.
  EXPECT_EQ(shownMenus_.size(), 1);
}

TEST_F(InteractionTest, BoundariesCommandOutlinesTheConstellationUnderTheMenu) {
  // Rows 0..87 of the library's constellation table: first, two inside, last.
  for (int16_t row : {int16_t{0}, int16_t{43}, int16_t{60}, int16_t{87}}) {
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(row, Tables::EnglishTexts(), latin, genitive, common, abbreviation);
    // -1 cannot be a valid index, so a command that left the setting alone is caught by the check
    // for zero or more.
    Param::Int(Param::Constellation_boundaries_name_index) = -1;
    // Takes the place of opening the menu over that constellation; the command reads the row from
    // here.
    interaction_->contextConstellation = row;
    Action("PopupBoundariesMenuItem")->trigger();
    const int16_t index = Param::Int(Param::Constellation_boundaries_name_index);
    ASSERT_GE(index, 0) << latin;
    // The stored index counts in the message list and need not equal the table row, so the Latin
    // names are compared instead of the numbers. The message holds more than the name, and the
    // part before its first comma is used.
    EXPECT_EQ(Messages::Text(2001 + index).section(QLatin1Char(','), 0, 0), QString::fromLatin1(latin)) << latin;
  }
}

TEST_F(InteractionTest, NamePopupAndChartActionsOnAnObject) {
  // Writes one object straight into the list of drawn objects. It is called again before later
  // steps, so each of them starts with exactly this object whatever the command before it did to
  // the list.
  const auto place = [] {
    DrawnObject o{};
    o.x = 0.2f;
    o.y = 0.1f;
    o.kind = 8;
    o.source = 6;
    o.ra = 1.5f;
    o.dec = 0.2f;
    std::strncpy(o.name, "NGC 1976", sizeof o.name);
    Global::ChartObjectList().items[0] = o;
    Global::ChartObjectList().count = 1;
  };
  place();
  // Shift and a left press: the name popup, hidden again by the release.
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::ShiftModifier, Pixel(0.2, 0.1));
  EXPECT_TRUE(interaction_->Popup()->isVisible());
  EXPECT_EQ(interaction_->Popup()->lblInfo->text(), "NGC 1976");
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::ShiftModifier, Pixel(0.2, 0.1));
  EXPECT_FALSE(interaction_->Popup()->isVisible());
  // Shift on empty sky shows nothing.
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::ShiftModifier, Pixel(-0.3, -0.2));
  EXPECT_FALSE(interaction_->Popup()->isVisible());
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::ShiftModifier, Pixel(-0.3, -0.2));
  // The chart menu on the object enables Info; Slew acts, then "Ready".
  place();
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::NoModifier, Pixel(0.2, 0.1));
  EXPECT_TRUE(Action("InfosMenuItem")->isEnabled());
  EXPECT_FALSE(Action("ImageMenuItem")->isEnabled());
  Action("PopupSlewMenuItem")->trigger();
  EXPECT_TRUE(modules_.calls.contains("TelescopeSlewTo"));
  EXPECT_EQ(window_->txtLegend->text(), Messages::Text(5));
  // The image action without an image (its item is disabled, the action
  // still answers): "No image for this object".
  place();
  // Called directly because triggering a disabled QAction does nothing, and the answer of the
  // command itself is wanted here.
  interaction_->Command(QStringLiteral("ImageMenuItem"), false);
  EXPECT_EQ(window_->txtLegend->text(), Messages::Text(108));
  // Alt and a right press centres on the object, keeping the field.
  place();
  const float fw = Global::ViewState().FieldWidth;
  // The press is 0.01 units beside the object. The centre has to become the object's own 1.5 and
  // 0.2 radians and not the place under the pointer.
  QTest::mousePress(window_->picMap, Qt::RightButton, Qt::AltModifier, Pixel(0.21, 0.1));
  EXPECT_NEAR(Global::ViewState().CentreRA, 1.5, 1e-4);
  EXPECT_NEAR(Global::ViewState().CentreDec, 0.2, 1e-4);
  EXPECT_FLOAT_EQ(Global::ViewState().FieldWidth, fw);
}

TEST_F(InteractionTest, ViewMenuMarksAndGridType) {
  Param::Int(Param::Display_stars) = 1;
  Param::Int(Param::Star_database) = 15;
  Param::Int(Param::Display_deepsky) = 0;
  // The marks are set from the settings when the menu opens, so changes written directly to the
  // settings show only after this call. Database 15 is the one marked as UCAC2.
  interaction_->ViewMenuClick();
  EXPECT_TRUE(Action("Ucac2MenuItem")->isChecked());
  EXPECT_FALSE(Action("SAOMenuItem")->isChecked());
  EXPECT_FALSE(Action("DeepSkyMenuItem")->isChecked());
  Param::Int(Param::Display_stars) = 0;
  // The catalogue is still number 15, but with the stars switched off no catalogue is in use and
  // its mark goes.
  interaction_->ViewMenuClick();
  EXPECT_FALSE(Action("Ucac2MenuItem")->isChecked());
  // Choosing the azimuthal grid while the grid is hidden stores it without a computation.
  Param::Int(Param::Grid_displayed) = 0;
  Param::Int(Param::Grid_type) = 0;
  const int r = recomputeCount_;
  interaction_->GridTypeMenuClick(QStringLiteral("gridTypeA"));
  EXPECT_EQ(Param::Int(Param::Grid_type), 1);
  EXPECT_EQ(recomputeCount_, r);
  Param::Int(Param::Grid_displayed) = 1;
  // The type is already 1, so even with the grid shown there is nothing to compute; the next call
  // changes it to 0 and costs one recomputation.
  interaction_->GridTypeMenuClick(QStringLiteral("gridTypeA"));  // already in force
  EXPECT_EQ(recomputeCount_, r);
  interaction_->GridTypeMenuClick(QStringLiteral("gridTypeE"));
  EXPECT_EQ(Param::Int(Param::Grid_type), 0);
  EXPECT_EQ(recomputeCount_, r + 1);
  // Mirroring empties the field history.
  QAction* h = window_->tbSecondary->findChild<QAction*>("hSym");
  ASSERT_NE(h, nullptr);
  h->trigger();
  EXPECT_EQ(Param::Int(Param::Map_symmetry_H), 1);
  // Stepping back to a field from before the mirroring must no longer be possible.
  EXPECT_FALSE(Global::CanStepPrevious());
  h->trigger();
  EXPECT_EQ(Param::Int(Param::Map_symmetry_H), 0);
}

TEST_F(InteractionTest, PopupIsAToolWindowThatTakesNoFocus) {
  QWidget* popup = interaction_->Popup();
  EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(popup->windowType(), Qt::Tool);
  EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
  // Ctrl and Shift together make the popup show the azimuth of the point, where Shift alone shows
  // an object's name. It needs no object under the pointer.
  QTest::mousePress(window_->picMap, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, Pixel(0, 0));
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(interaction_->Popup()->lblInfo->text().startsWith("Az = "));
  // The popup must not take activation from the main window, which would otherwise lose the
  // keyboard.
  EXPECT_TRUE(window_->isActiveWindow());
  // Within the main window's screen.
  const QRect screen = window_->screen()->geometry();
  EXPECT_TRUE(screen.contains(popup->geometry())) << popup->geometry().x() << "," << popup->geometry().y();
  QTest::mouseRelease(window_->picMap, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, Pixel(0, 0));
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(InteractionTest, ArrowKeysStepAndStopAtThePole) {
  // The part of the field width that one key press moves. With a part of 0.25 on 10 degrees, Left
  // adds 2.5 degrees and Alt with Right takes off 5, leaving the centre 2.5 degrees below its
  // start.
  const float tf = Param::Sng(Param::Translation_factor);
  const float fw = Global::ViewState().FieldWidth;
  const float ra = Global::ViewState().CentreRA;
  // Left grows the RA by fw x Translation_factor; with Alt twice as far.
  QTest::keyClick(window_->picMap, Qt::Key_Left);
  EXPECT_NEAR(Global::ViewState().CentreRA, ra + fw * tf, 1e-4);
  QTest::keyClick(window_->picMap, Qt::Key_Right, Qt::AltModifier);
  EXPECT_NEAR(Global::ViewState().CentreRA, ra + fw * tf - 2 * fw * tf, 1e-4);
  // Up stops at +90 degrees.
  for (int i = 0; i < 40 && Global::ViewState().CentreDec < 1.5707f; ++i) {
    // The loop ends just short of the pole or after 40 presses, so steps that never got there
    // would fail the check below instead of running forever.
    QTest::keyClick(window_->picMap, Qt::Key_Up, Qt::AltModifier);
  }
  // The last step is cut short at the pole and does not pass over it to the other side.
  EXPECT_NEAR(Global::ViewState().CentreDec, 3.14159265359 / 2, 1e-4);
}

TEST_F(InteractionTest, EveryModuleEntryIsRegisteredByItsModule) {
  // Callers reach the modules only through their entries: one that no module
  // registered would leave its menu item or button doing nothing.
  int entries = 0;
  // The lambda takes its argument as auto because the entries need not share one type; only their
  // name is used.
  Entries::ForEach([&entries](const auto& entry) {
    ++entries;
    EXPECT_TRUE(Commands::IsEntryRegistered(QString::fromLatin1(entry.name))) << entry.name;
  });
  // An empty list would pass the loop without checking anything.
  EXPECT_GT(entries, 0);
}

TEST_F(InteractionTest, LegendControlsOpenTheOptionsOnTheirTab) {
  struct Case {
    const char* control;
    Qt::MouseButton button;
    const char* call;
  };
  // The number after ShowOptions is the tab. The moon phase picture is listed twice because its
  // two buttons lead to different places.
  const Case cases[] = {{"picStarMagFilter", Qt::LeftButton, "ShowOptions 0"},
                        {"picDeepSkyMagFilter", Qt::LeftButton, "ShowOptions 1"},
                        {"picMoonPhase", Qt::LeftButton, "ShowOptions 2"},
                        {"picMoonPhase", Qt::RightButton, "MoonPhasesMenuItem"},
                        {"lblLgdRA", Qt::LeftButton, "ShowOptions 3"},
                        {"lblLgdDE", Qt::LeftButton, "ShowOptions 4"},
                        {"lblDate", Qt::LeftButton, "ShowOptions 5"},
                        {"lblLoc", Qt::LeftButton, "ShowOptions 6"}};
  // The moon phases are the solar-system tools' own command.
  testsupport::CommandStandIns commands{"MoonPhasesMenuItem"};
  for (const Case& c : cases) {
    modules_.calls.clear();
    commands.seen.clear();
    auto* control = window_->findChild<QWidget*>(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr) << c.control;
    QTest::mouseClick(control, c.button);
    // Calls into modules and commands run are joined into one list, so a control that did both, or
    // did its work twice, fails.
    EXPECT_EQ(modules_.calls + commands.Items(), QStringList{QString::fromLatin1(c.call)}) << c.control;
  }
  // The options command afterwards opens on its last tab again.
  modules_.calls.clear();
  Action("OptionsMenuItem")->trigger();
  // -1 asks for no special tab. A number here would mean that the tab chosen by a legend control
  // had stuck.
  EXPECT_EQ(modules_.calls, QStringList{"ShowOptions -1"});
}

TEST_F(InteractionTest, DateKeysAndClockMode) {
  Param::Int(Param::Date_PC_time) = 1;
  QTest::keyClick(window_->picMap, Qt::Key_Equal);  // already the clock: nothing
  EXPECT_EQ(Param::Int(Param::Date_PC_time), 1);
  QTest::keyClick(window_->picMap, Qt::Key_Plus);
  // Stepping leaves the clock mode, as a stepped date could not stand while the clock kept setting
  // it.
  EXPECT_EQ(Param::Int(Param::Date_PC_time), 0);
  QTest::keyClick(window_->picMap, Qt::Key_Equal);
  EXPECT_EQ(Param::Int(Param::Date_PC_time), 1);
}

// "+" with the computer's clock read as universal time and the site at +2 h:
// the chart goes from 20:00 UT to 20:01 UT, not to the site's 22:01.
TEST_F(InteractionTest, PlusFromTheClockStepsFromTheChartsInstant) {
  Param::Dbl(Param::Delta_gmt) = 2;
  Param::Int(Param::Summer_time) = 0;
  // The site's record is worked out from the settings, so it has to be brought up to date after
  // the time zone changes.
  SiteDate::UpdateObservingSite();
  // Replaces the computer's clock by one that stands still at 20:00 UT, which makes the expected
  // minute certain.
  SiteDate::SetClockInstant([] { return QDateTime(QDate(2026, 12, 12), QTime(20, 0, 0), Qt::UTC); });
  Param::Int(Param::Date_local_time) = 0;
  // The unit here is one minute, as the step from 20:00 to 20:01 shows.
  Param::Int(Param::Time_increment) = 1;
  Param::Int(Param::Date_PC_time) = 1;
  QTest::keyClick(window_->picMap, Qt::Key_Plus);
  // Removed before the checks, so later tests do not read the stopped clock.
  SiteDate::SetClockInstant({});
  EXPECT_EQ(Param::Int(Param::Date_PC_time), 0);
  EXPECT_EQ(SiteDate::Date().day, 12);
  EXPECT_EQ(SiteDate::Date().hour, 20);
  EXPECT_EQ(SiteDate::Date().minute, 1);
  EXPECT_EQ(double{SiteDate::Date().seconds}, 0.0);  // a copy: the record is packed
}

TEST_F(InteractionTest, MagnitudeButtonsActOnAnyButton) {
  auto* plus = window_->findChild<QPushButton*>("cmdMagPlus");
  ASSERT_NE(plus, nullptr);
  Param::Sng(Param::Star_mag_filter) = 9;
  sink_.texts.clear();
  // The right button takes the filter away, which is stored as 1000, and message 961 appears in
  // the popup.
  QTest::mousePress(plus, Qt::RightButton);
  // Whether the automatic limit is in force depends on the chart as it was drawn, so both outcomes
  // are accepted, and the steps after this block apply only without it.
  if (Global::ChartLimitingMagnitudes().StarLimitAutomatic == -1) {
    // The automatic limit is in force: message 960 and no change.
    ASSERT_EQ(sink_.texts.size(), 1);
    EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 9);
    return;
  }
  EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 1000);
  EXPECT_EQ(interaction_->Popup()->lblInfo->text(), Messages::Text(961));
  EXPECT_TRUE(interaction_->Popup()->isVisible());
  // No filter, "+" and 7.5 typed.
  answer_ = QStringLiteral("7.5");
  QTest::mousePress(plus, Qt::LeftButton);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 7.5f);
  // 25 is too large for the filter: message 44 is shown and the filter stays off. The next press
  // starts from an existing filter, so it adds 0.5 to 20 and does not use this answer.
  answer_ = QStringLiteral("25");
  Param::Sng(Param::Star_mag_filter) = 1000;
  QTest::mousePress(plus, Qt::LeftButton);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 1000);
  EXPECT_TRUE(sink_.texts.last().contains(Messages::Text(44)));
  Param::Sng(Param::Star_mag_filter) = 20;
  QTest::mousePress(plus, Qt::LeftButton);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Star_mag_filter), 20.5f);
  // The popup goes one second after the last press, without a nested loop.
  EXPECT_TRUE(interaction_->Popup()->isVisible());
  // Runs the event loop while it waits, so the popup's timer can fire; three seconds leave room
  // around the expected one.
  QTRY_VERIFY_WITH_TIMEOUT(!interaction_->Popup()->isVisible(), 3000);
}

TEST_F(InteractionTest, MenusAndShortcuts) {
  struct Case {
    const char* name;
    const char* shortcut;
  };
  // An empty text means that the item must have no shortcut at all, which an empty key sequence
  // checks like any other value.
  const Case cases[] = {
      {"OpenConfigMenuItem", "Ctrl+O"}, {"SaveConfigMenuItem", "Ctrl+S"}, {"RestorePointMenuItem", ""},
      {"UserCatalogueListMenuItem", "Ctrl+U"}, {"PageSetupMenuItem", "Ctrl+M"}, {"PrintMenuItem", "Ctrl+P"},
      {"ExitMenuItem", ""}, {"CopyMenuItem", "Ctrl+C"}, {"ZoomInMenuItem", "F3"}, {"ZoomOutMenuItem", "F4"},
      {"PreviousFieldMenuItem", "F5"}, {"NextFieldMenuItem", "F6"}, {"FieldMenuItem", "Ctrl+H"},
      {"FindMenuItem", "Ctrl+F"}, {"GridMenuItem", "Ctrl+G"}, {"MeridianMenuItem", "Ctrl+I"},
      {"ConstellMenuItem", "Ctrl+K"}, {"ConstellNamesMenuItem", "Ctrl+N"}, {"MilkyWayMenuItem", "Ctrl+J"},
      {"EclipticMenuItem", "Ctrl+L"}, {"SyntheticMenuItem", "Ctrl+Y"}, {"LabelStarsMenuItem", "Ctrl+F1"},
      {"LabelDeepSkyMenuItem", "Ctrl+F2"}, {"LabelSolarSystemMenuItem", "Ctrl+F3"}, {"SAOMenuItem", ""},
      {"GuideStarMenuItem", ""}, {"USNOMenuItem", ""}, {"Tycho2MenuItem", ""}, {"Ucac1MenuItem", ""},
      {"Ucac2MenuItem", ""}, {"TavloAtlasMenuItem", ""}, {"RngcicMenuItem", ""}, {"DeepSkyMenuItem", ""},
      {"UserCataloguesMenuItem", ""}, {"DisplayFieldViewMenuItem", ""}, {"DisplayHorizonViewMenuItem", ""},
      {"HorizonSouthMenuItem", ""}, {"HorizonNorthMenuItem", ""}, {"HorizonEastMenuItem", ""},
      {"HorizonWestMenuItem", ""}, {"HorizonAzimutMenuItem", ""}, {"NightVisionMenuItem", "Ctrl+F12"},
      {"TextBufferMenuItem", "Ctrl+B"}, {"SsTrajMenuItem", "Ctrl+T"}, {"ToolACMenuItem", "Ctrl+A"},
      {"EphemerisMenuItem", "Ctrl+E"}, {"MoonPhasesMenuItem", "Ctrl+Z"}, {"PposMenuItem", "Ctrl+W"},
      {"FieldBordersMenuItem", "Ctrl+R"}, {"SnaphotMenuItem", "Ctrl+V"}, {"OptionsMenuItem", "F7"},
      {"FileAssociationMenuItem", ""}, {"MainToolBarDisplayMenuItem", ""},
      {"SecondaryToolBarDisplayBarMenuItem", ""}, {"MainToolbarMenuItem", ""}, {"DSSMenuItem", "F8"},
      {"DSSonFieldMenuItem", "Ctrl+F8"}, {"BrowseTavloMenuItem", "F9"}, {"ImageProcessingMenuItem", "F11"},
      {"BackgroundImagesMenuItem", "F12"}, {"TelescopeHandControllerMenuItem", "Shift+F1"},
      {"TelescopeConnectMenuItem", "Shift+F2"}, {"TelescopePositionMenuItem", "Shift+F3"},
      {"ManualSwingTelescopeMenuItem", "Shift+F7"}, {"ObservationPlannerMenuItem", "Shift+F4"},
      {"TrackingDriftAnalysisMenuItem", "Shift+F5"}, {"RefPointsMenuItem", "Shift+F6"},
      {"TelescopeOptionsMenuItem", "Shift+F12"}, {"HelpMenuItem", ""}, {"HelpMainScreenMenuItem", ""},
      {"HelpMouseKeyboardMenuItem", ""}, {"HelpSymbolsMenuItem", ""}, {"ProductUpgradesMenuItem", ""},
      {"AboutMenuItem", ""},
  };
  for (const Case& c : cases) {
    QAction* a = Action(c.name);
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.name;
    EXPECT_FALSE(a->text().isEmpty()) << c.name;
  }
  // The ampersand marks the letter underlined in the menu, here the 2.
  EXPECT_EQ(Action("Ucac2MenuItem")->text(), "UCAC&2");
  EXPECT_EQ(Action("LabelSolarSystemMenuItem")->text(), Messages::Text(988));
  EXPECT_EQ(Action("dbUcac2MenuItem")->text(), Messages::Text(5680));
  EXPECT_NE(Action("SeparatorMapContextMenu2"), nullptr);
  EXPECT_EQ(window_->menuBar()->actions().size(), 7);
  // The bar's menus are the only ones; the two context menus stay out of it.
  EXPECT_EQ(window_->findChildren<QMenuBar*>().size(), 1);
}

// Every item of the command model reaches the handler registered under its
// name through the command table, from its menu item and from the toolbar
// button that runs it; only the hidden "Restore Connection" has none.
TEST_F(InteractionTest, EveryModelItemRunsItsRegisteredHandler) {
  // StandIn puts a recorder in place of an item's handler, so triggering everything here opens no
  // windows and changes no settings.
  testsupport::CommandStandIns standIns;
  std::vector<testsupport::CommandStandIns::Seen>& seen = standIns.seen;
  for (const CommandModel::Menu& menu : CommandModel::kMenus) {
    for (const CommandModel::Entry& e : menu.entries) {
      if (e.kind != CommandModel::Kind::Item) continue;
      const QString name = QString::fromLatin1(e.name);
      QAction* a = Action(e.name);
      ASSERT_NE(a, nullptr) << e.name;
      EXPECT_EQ(a->isCheckable(), e.check != CommandModel::Check::None) << e.name;
      // An item without an owner has no handler to reach. It must be the hidden one named here, so
      // another item left without an owner fails.
      if (e.owner == CommandModel::Owner::None) {
        EXPECT_EQ(name, "PopupRestoreMenuItem");
        EXPECT_FALSE(Commands::IsRegistered(name)) << e.name;
        EXPECT_FALSE(a->isVisible()) << e.name;
        continue;
      }
      // Has to be checked before the next line, because StandIn registers a handler of its own
      // under the same name.
      EXPECT_TRUE(Commands::IsRegistered(name)) << e.name;
      standIns.StandIn(name);
      seen.clear();
      // Triggering a disabled action does nothing, and some items are disabled until an object or
      // a connection is there.
      a->setEnabled(true);
      a->trigger();
      ASSERT_EQ(seen.size(), 1u) << e.name;
      EXPECT_EQ(seen[0].item, name);
      // A checkable action flips its mark first and then calls the handler, so the handler has to
      // receive the new state.
      EXPECT_EQ(seen[0].checked, a->isChecked()) << e.name;
    }
  }
  for (const CommandModel::Button& b : CommandModel::kMainToolbar) {
    // An empty key is a place in the table without a button.
    if (*b.key == '\0') continue;
    QToolButton* button = window_->findChild<QToolButton*>(QString::fromLatin1(b.key));
    ASSERT_NE(button, nullptr) << b.key;
    EXPECT_EQ(button->isCheckable(), b.checkable) << b.key;
    const QString command = QString::fromLatin1(b.command);
    if (!command.isEmpty()) {
      EXPECT_TRUE(Commands::IsRegistered(command)) << b.key;
      standIns.StandIn(command);
    }
    seen.clear();
    button->setEnabled(true);
    button->click();
    // A button may have no command of its own. It must still exist, but a click on it runs nothing
    // through the command table.
    if (command.isEmpty()) {
      EXPECT_TRUE(seen.empty()) << b.key;
      continue;
    }
    ASSERT_EQ(seen.size(), 1u) << b.key;
    EXPECT_EQ(seen[0].item, command) << b.key;
    EXPECT_EQ(seen[0].checked, button->isChecked()) << b.key;
  }
}

// The on/off items of the View and Tools menus show their display settings
// as check marks at start-up (the start-up table of the main window).
TEST_F(InteractionTest, OnOffItemsShowTheirSettingsAsCheckMarks) {
  const std::pair<const char*, Param::IntegerSetting> rows[] = {
      {"GridMenuItem", Param::Grid_displayed},
      {"MeridianMenuItem", Param::Meridian_displayed},
      {"ConstellMenuItem", Param::Constellation_displayed},
      {"ConstellNamesMenuItem", Param::Constellation_names_displayed},
      {"MilkyWayMenuItem", Param::Milkyway_displayed},
      {"EclipticMenuItem", Param::Solsys_ecliptic},
      {"SyntheticMenuItem", Param::SynthDisplay},
      {"LabelStarsMenuItem", Param::Stars_label_names},
      {"LabelDeepSkyMenuItem", Param::Deepsky_label_names},
      {"LabelSolarSystemMenuItem", Param::Solsys_label_names},
      {"UserCataloguesMenuItem", Param::Display_user_catalogues},
      {"MainToolBarDisplayMenuItem", Param::Toolbar_display_main},
      {"SecondaryToolBarDisplayBarMenuItem", Param::Toolbar_display_secondary},
  };
  // The order matters: ending with 0 leaves all settings off, and the loop after this one expects
  // its single trigger to switch them on.
  for (const int16_t on : {1, 0}) {
    for (const auto& [item, setting] : rows) Param::Int(setting) = on;
    // The settings were written behind the window's back; this call reads them again and sets the
    // marks.
    window_->InitInterface();
    for (const auto& [item, setting] : rows) {
      QAction* a = Action(item);
      ASSERT_NE(a, nullptr) << item;
      EXPECT_TRUE(a->isCheckable()) << item;
      EXPECT_EQ(a->isChecked(), on == 1) << item;
    }
  }
  // The command turns the mark and the setting together.
  for (const auto& [item, setting] : rows) {
    if (std::strstr(item, "ToolBar")) continue;  // those change the window's layout
    Action(item)->trigger();
    EXPECT_TRUE(Action(item)->isChecked()) << item;
    EXPECT_EQ(Param::Int(setting), 1) << item;
  }
}

TEST_F(InteractionTest, ToolbarsAreFixedWithTheirEntries) {
  int keyed = 0;
  int visible = 0;
  for (QAction* a : window_->tbMain->actions()) {
    // Separators are actions of the toolbar too. The 54 actions counted below are the 45 entries
    // and 9 separators.
    if (a->isSeparator()) continue;
    ++keyed;
    visible += a->isVisible() ? 1 : 0;
  }
  EXPECT_EQ(keyed, 45);
  // Hidden entries stay in the toolbar as invisible actions, so 13 of the 45 are there but not
  // shown.
  EXPECT_EQ(visible, 32);
  EXPECT_EQ(window_->tbMain->actions().size(), 54);
  EXPECT_EQ(window_->tbSecondary->actions().size(), 27);
  for (QToolBar* bar : {window_->tbMain, window_->tbSecondary}) {
    EXPECT_FALSE(bar->isMovable());
    // Without this policy a right click would bring up Qt's own menu, with which the toolbars can
    // be switched off past the program's settings.
    EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
  }
  // Tool tips follow the setting.
  EXPECT_EQ(window_->findChild<QToolButton*>("ecliptic")->toolTip(), Messages::Text(1257));
  Param::Int(Param::Display_tooltips_help) = 0;
  // Changing the setting alone does not touch the tips; this call sets them on the toolbar buttons
  // and on the text buffer's buttons alike.
  interaction_->ApplyTooltips();
  EXPECT_TRUE(window_->findChild<QToolButton*>("ecliptic")->toolTip().isEmpty());
  EXPECT_TRUE(window_->findChild<QWidget*>("cmdBufferClose")->toolTip().isEmpty());
}

TEST_F(InteractionTest, TogglesRecomputeOrRedraw) {
  struct Case {
    const char* item;
    int recomputes;
    int redraws;
  };
  // Items that change what the chart has to compute ask for a recomputation, the others only for a
  // redraw. The zeros matter as much as the ones: a recomputation where a redraw is enough would
  // be slow but otherwise unnoticed.
  const Case cases[] = {{"GridMenuItem", 1, 0},          {"MeridianMenuItem", 1, 0},
                        {"ConstellMenuItem", 0, 1},      {"ConstellNamesMenuItem", 0, 1},
                        {"MilkyWayMenuItem", 0, 1},      {"EclipticMenuItem", 0, 1},
                        {"SyntheticMenuItem", 0, 1},     {"LabelStarsMenuItem", 0, 1},
                        {"LabelDeepSkyMenuItem", 0, 1},  {"LabelSolarSystemMenuItem", 0, 1},
                        {"UserCataloguesMenuItem", 1, 0}, {"dbSolsysMenuItem", 1, 0}};
  for (const Case& c : cases) {
    // The counters run on through the whole test, so each case works with differences.
    const int r = recomputeCount_;
    const int d = redrawCount_;
    Action(c.item)->trigger();
    EXPECT_EQ(recomputeCount_ - r, c.recomputes) << c.item;
    EXPECT_EQ(redrawCount_ - d, c.redraws) << c.item;
  }
  // The grid item follows its mark and the toolbar button mirrors it.
  const bool grid = Action("GridMenuItem")->isChecked();
  Action("GridMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Grid_displayed), grid ? 0 : 1);
  EXPECT_EQ(window_->findChild<QToolButton*>("grid")->isChecked(), !grid);
  // Choosing the star catalogue in use hides the stars; again shows them.
  Param::Int(Param::Star_database) = 1;
  Param::Int(Param::Display_stars) = 1;
  // SAO is catalogue 1, the one in use. Choosing the catalogue in use is a switch for the stars
  // and does not change the catalogue.
  Action("SAOMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
  EXPECT_FALSE(window_->findChild<QToolButton*>("stars")->isChecked());
  Action("SAOMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Display_stars), 1);
  // A failed file check falls back to SAO with the stars on.
  modules_.starCatalogueCheck = [](int16_t) { return false; };
  // The check answers no, so the choice of Tycho-2 must not stay in force with nothing to draw
  // from.
  Action("Tycho2MenuItem")->trigger();
  // The hook has to go before the next choice, which would otherwise fall back to SAO as well.
  modules_.starCatalogueCheck = nullptr;
  EXPECT_EQ(Param::Int(Param::Star_database), 1);
  EXPECT_EQ(Param::Int(Param::Display_stars), 1);
  // The catalogue menu's items choose the same way, with the file check.
  modules_.calls.clear();
  Action("dbUsnoMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Star_database), 3);
  EXPECT_EQ(modules_.calls, QStringList{"CheckStarCatalogue 3"});
  Param::Int(Param::Deepsky_database) = 6;
  Param::Int(Param::Display_deepsky) = 1;
  // 11 is not the catalogue in use, so it replaces 6 and the display stays on. The same choice
  // again, from the other menu, finds 11 in use and hides the objects.
  Action("dbRngcicMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Deepsky_database), 11);
  EXPECT_EQ(Param::Int(Param::Display_deepsky), 1);
  Action("RngcicMenuItem")->trigger();  // the catalogue in use: hidden
  EXPECT_EQ(Param::Int(Param::Display_deepsky), 0);
  // Solar system off from the catalogue menu also removes the ecliptic.
  Param::Int(Param::Solsys_display) = 1;
  Action("dbSolsysMenuItem")->trigger();
  EXPECT_EQ(Param::Int(Param::Solsys_display), 0);
  // The ecliptic belongs to the solar system display and may not stay behind without it.
  EXPECT_EQ(Param::Int(Param::Solsys_ecliptic), 0);
}

TEST_F(InteractionTest, TextBufferCommands) {
  QAction* item = Action("TextBufferMenuItem");
  auto* buffer = window_->findChild<QWidget*>("txtBuffer");
  ASSERT_NE(buffer, nullptr);
  Info::ClearTextBuffer();
  // Text is collected whether or not the box is open, and opening it has to show what came before.
  Info::AppendToTextBuffer(QStringLiteral("a"));  // collected while hidden
  item->trigger();
  EXPECT_TRUE(buffer->isVisible());
  EXPECT_TRUE(item->isChecked());
  // The box lies on the chart picture, so its position is measured from the picture's corner and
  // not from the window's.
  EXPECT_EQ(buffer->parentWidget(), window_->picMap);
  EXPECT_EQ(buffer->pos(), QPoint(8, 24));  // (120, 360) twips at 15 twips a pixel
  auto* close = window_->findChild<QPushButton*>("cmdBufferClose");
  ASSERT_TRUE(close->isVisible());
  EXPECT_EQ(close->pos(), QPoint(56, 0));
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(buffer)->toPlainText(), "a");
  // Shown in its fixed-pitch font, however late that font was given.
  EXPECT_EQ(buffer->font().family(), QStringLiteral("Courier New"));
  EXPECT_DOUBLE_EQ(buffer->font().pointSizeF(), 8.25);
  // Copy puts the buffer on the clipboard; clear empties it and leaves it shown.
  QTest::mouseClick(window_->findChild<QPushButton*>("cmdBufferCopy"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a");
  QTest::mouseClick(window_->findChild<QPushButton*>("cmdBufferClear"), Qt::LeftButton);
  EXPECT_TRUE(Info::TextBufferText().isEmpty());
  EXPECT_TRUE(buffer->isVisible());
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(buffer->isVisible());
  // Closing with the button must also take the mark off the menu item, or the item's next use
  // would be the wrong way round.
  EXPECT_FALSE(item->isChecked());
}

TEST_F(InteractionTest, ToolbarsShowTheirPictures) {
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') continue;
    auto* b = window_->findChild<QToolButton*>(key);
    ASSERT_NE(b, nullptr) << key;
    EXPECT_FALSE(b->icon().isNull()) << key;
  }
  // Both bars use one picture size, so they look alike side by side.
  EXPECT_EQ(window_->tbSecondary->iconSize(), window_->tbMain->iconSize());
  for (const char* key : Toolbars::kSecondaryKeys) {
    auto* a = window_->tbSecondary->findChild<QAction*>(key);
    ASSERT_NE(a, nullptr) << key;
    const QString text = Icons::FieldSizeText(key);
    // An entry has either a picture or a text: field sizes are written out and have no icon, the
    // others have one.
    EXPECT_EQ(a->icon().isNull(), !text.isEmpty()) << key;
    if (!text.isEmpty()) {
      EXPECT_EQ(a->text(), text) << key;
    }
  }
  // The picture reaches the screen: the map pin is red, checked or not.
  auto* pin = window_->findChild<QToolButton*>("location");
  auto* grid = window_->findChild<QToolButton*>("grid");
  // Grabs the widget as it is painted and counts the pixels of the wanted colour, so it also
  // notices an icon that is set but never drawn.
  const auto count = [](QWidget* w, auto&& wanted) {
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += wanted(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
  };
  // Wide limits, since edges are blended with the background: (200, 60, 40) counts as red, a grey
  // such as (160, 160, 160) does not.
  const auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 90; };
  const auto blue = [](const QColor& c) { return c.blue() > 120 && c.red() < 90; };
  EXPECT_GT(count(pin, red), 20);
  ASSERT_TRUE(grid->isCheckable());
  for (bool checked : {false, true}) {
    grid->setChecked(checked);
    EXPECT_GT(count(grid, blue), 20) << checked;
  }
  // Disabled, the picture is greyed: no strong colour is left.
  pin->setEnabled(false);
  // Not one pixel may pass the test for red, against more than 20 in the enabled state.
  EXPECT_EQ(count(pin, red), 0);
  pin->setEnabled(true);
}

// Both toolbars with every button shown, one above the other, at the given
// picture size.
QImage ToolbarsPicture(fmMainWindow* window, int size) {
  // Shows all entries and changes the picture size on the window it is given, and does not undo
  // either, so it suits the end of a test.
  std::vector<QImage> rows;
  for (QToolBar* bar : {window->tbMain, window->tbSecondary}) {
    for (QAction* a : bar->actions()) a->setVisible(true);
    bar->setIconSize(QSize(size, size));
    // The main toolbar's buttons are widgets of their own.
    for (QToolButton* b : bar->findChildren<QToolButton*>()) b->setIconSize(QSize(size, size));
    // Takes the full width the buttons ask for, so none of them is moved into the overflow menu of
    // a narrow bar.
    bar->resize(bar->sizeHint());
    // The new size and the shown buttons take effect through queued events, which have to run
    // before the picture is taken.
    QApplication::processEvents();
    rows.push_back(bar->grab().toImage());
  }
  // As wide as the wider bar and as high as both: bars of 1200 x 30 and 600 x 30 give 1200 x 60.
  QImage out(std::max(rows[0].width(), rows[1].width()), rows[0].height() + rows[1].height(),
             QImage::Format_ARGB32);
  // Fills the space beside the narrower bar, which would otherwise hold undefined pixels.
  out.fill(QColor(239, 239, 239));
  QPainter p(&out);
  p.drawImage(0, 0, rows[0]);
  p.drawImage(0, rows[0].height(), rows[1]);
  return out;
}

TEST_F(InteractionTest, Screenshots) {
  window_->resize(1100, 700);
  window_->PaintChartIfPending();
  QApplication::processEvents();
  const QImage shot = window_->grab().toImage();
  // The pictures are written to the build directory to be looked at; the test itself only checks
  // that they could be saved.
  EXPECT_TRUE(shot.save(QStringLiteral(KIVRA_BUILD_DIR "/main_window_toolbars.png")));
  auto* view = window_->menuBar()->findChild<QMenu*>("ViewMenu");
  ASSERT_NE(view, nullptr);
  // popup returns at once while the menu stays open, so the menu can be grabbed; exec would wait
  // for a choice.
  view->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().toImage().save(QStringLiteral(KIVRA_BUILD_DIR "/view_menu.png")));
  view->hide();
  for (int size : {16, 24}) {
    const QImage bars = ToolbarsPicture(window_.get(), size);
    // 45 entries need more than 45 * 16 = 720 pixels at the small size and 45 * 24 = 1080 at the
    // large one.
    EXPECT_GT(bars.width(), 45 * size) << size;  // every main button has room
    EXPECT_TRUE(bars.save(QStringLiteral(KIVRA_BUILD_DIR "/toolbars-%1.png").arg(size)));
  }
}

}  // namespace
