#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>
#include <thread>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/SystemServices.h"

namespace {

struct CommandCase {
  const char* name;
  QStringList arguments;
  System::CommandAction action;
  int16_t kind;
  const char* path;
};

const CommandCase kCommands[] = {
    {"quoted path with spaces", {"\"/home/u/My Images/m31.fits\""}, System::CommandAction::OpenImage,
     System::kImageFits, "/home/u/My Images/m31.fits"},
    {"unquoted path", {"/home/u/m31.fits"}, System::CommandAction::OpenImage, System::kImageFits, "/home/u/m31.fits"},
    {"capitals", {"/data/M31.FITS"}, System::CommandAction::OpenImage, System::kImageFits, "/data/M31.FITS"},
    {"jpeg is not an image here", {"/data/m31.jpeg"}, System::CommandAction::None, 0, ""},
    {"gif", {"/a/b.gif"}, System::CommandAction::OpenImage, System::kImageGif, "/a/b.gif"},
    {"pic alone is too short", {".pic"}, System::CommandAction::None, 0, ""},
    {"ccf alone is a configuration", {".ccf"}, System::CommandAction::LoadConfiguration, 0, ".ccf"},
    {"configuration", {"/home/u/night.CCF"}, System::CommandAction::LoadConfiguration, 0, "/home/u/night.CCF"},
    {"two configurations make one path", {"a.ccf", "b.ccf"}, System::CommandAction::LoadConfiguration, 0,
     "a.ccf b.ccf"},
    {"update switch as its own argument", {"/update_orbel"}, System::CommandAction::UpdateOrbitalElements, 0, ""},
    {"update switch among others", {"-x", "/update_orbel"}, System::CommandAction::UpdateOrbitalElements, 0, ""},
    {"update switch inside a path is a path", {"/tmp/update_orbel/x/update_orbel.ccf"},
     System::CommandAction::LoadConfiguration, 0, "/tmp/update_orbel/x/update_orbel.ccf"},
    {"update switch in capitals", {"/UPDATE_ORBEL"}, System::CommandAction::None, 0, ""},
    {"empty command line", {}, System::CommandAction::None, 0, ""},
};

TEST(CommandLine, ArgumentsChooseTheAction) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.name);
    const System::Command cmd = System::ParseCommandLine(c.arguments);
    EXPECT_EQ(cmd.action, c.action);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.path, QString::fromUtf8(c.path));
  }
}

TEST(Paths, FileAndDirectoryParts) {
  EXPECT_EQ(System::FileNamePart(QStringLiteral("/a/b/file.txt")), QStringLiteral("file.txt"));
  EXPECT_EQ(System::DirectoryPart(QStringLiteral("/a/b/file.txt")), QStringLiteral("/a/b"));
  EXPECT_EQ(System::DirectoryPart(QStringLiteral("/file.txt")), QString());
  // No separator: no folder, and no failure.
  EXPECT_EQ(System::FileNamePart(QStringLiteral("file.txt")), QStringLiteral("file.txt"));
  EXPECT_EQ(System::DirectoryPart(QStringLiteral("file.txt")), QString());
}

TEST(Wait, WaitsOnTheMonotonicClockAndKeepsTimersRunning) {
  int fired = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  timer.start(5);
  // Due before the wait begins, so that the wait's first pass over the
  // events fires it however late this thread runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto start = std::chrono::steady_clock::now();
  System::Wait(60);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(60));
  EXPECT_GT(fired, 0);
  // No wait at all for zero or less: not even the events already waiting
  // are let through, as any wait would.
  bool ran = false;
  QMetaObject::invokeMethod(&timer, [&ran] { ran = true; }, Qt::QueuedConnection);
  System::Wait(0);
  System::Wait(-5);
  EXPECT_FALSE(ran);
  System::Wait(1);
  EXPECT_TRUE(ran);
}

TEST(SystemVersion, LinuxTexts) {
  System::GetWindowsVersion();
  EXPECT_FALSE(System::WindowsVersionText().name.isEmpty());
  EXPECT_FALSE(System::WindowsVersionText().version.isEmpty());
  EXPECT_FALSE(System::WindowsVersionText().build.isEmpty());
  EXPECT_TRUE(System::WindowsVersionText().servicePack.isEmpty());
}

TEST(MouseWheelHook, ForwardsOnlyWhileHooked) {
  Param::Int(Param::Mouse_wheel) = 1;
  QWidget window;
  int delta = 0;
  MouseWheel::HookMainWindow(&window, [&](int, int d, int, int) { delta += d; });
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&window, &wheel);
  EXPECT_EQ(delta, -120);
  Param::Int(Param::Mouse_wheel) = 0;
  MouseWheel::UnhookMainWindow(0);  // without force and with the wheel off: stays
  EXPECT_TRUE(MouseWheel::IsMainWindowHooked());
  MouseWheel::UnhookMainWindow(-1);
  EXPECT_FALSE(MouseWheel::IsMainWindowHooked());
  QApplication::sendEvent(&window, &wheel);
  EXPECT_EQ(delta, -120);
  MouseWheel::UnhookMainWindow(-1);  // unhooking twice does no harm
}

TEST(NightVisionToggle, ChangesTheProgramsPaletteOnlyAndGivesEverythingBack) {
  QMainWindow main;
  auto* starsBw = new QToolButton(&main);
  starsBw->setObjectName(QStringLiteral("starsBw"));
  starsBw->setCheckable(true);
  auto* ra = new QLineEdit(&main);
  ra->setObjectName(QStringLiteral("txtLgdRAh"));
  Param::Int(Param::Colored_SAO_stars) = 1;
  Tables::ChartColors().fill(Tables::Rgb(10, 20, 30));
  Tables::NightChartColors().fill(Tables::Rgb(128, 0, 0));
  const QPalette day = QApplication::palette();
  const QColor raDay = ra->palette().color(QPalette::Text);

  NightVision::ToggleNightVision(&main);
  EXPECT_EQ(MainWindow::NightVisionOn(), -1);
  // Text stands on black; buttons have a red face darker than the night
  // table's dark red (128, 0, 0), on which the style's lighter painting of
  // it could not be read; their text is light red.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0, 0, 0));
  EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(192, 48, 48));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor(32, 0, 0));
  EXPECT_EQ(QApplication::palette().color(QPalette::ButtonText), QColor(255, 64, 64));
  EXPECT_EQ(Tables::ChartColors()[0], Tables::Rgb(128, 0, 0));
  EXPECT_EQ(Param::Int(Param::Colored_SAO_stars), 0);
  EXPECT_FALSE(starsBw->isEnabled());
  // A save meanwhile stores the day values.
  std::array<int32_t, 40> colours{};
  int16_t sao = 0;
  ASSERT_TRUE(NightVision::DayValues(colours, sao));
  EXPECT_EQ(colours[5], Tables::Rgb(10, 20, 30));
  EXPECT_EQ(sao, 1);

  NightVision::ToggleNightVision(&main);
  EXPECT_EQ(MainWindow::NightVisionOn(), 0);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), day.color(QPalette::Window));
  EXPECT_EQ(Tables::ChartColors()[0], Tables::Rgb(10, 20, 30));
  EXPECT_EQ(Param::Int(Param::Colored_SAO_stars), 1);
  EXPECT_TRUE(starsBw->isEnabled());
  EXPECT_FALSE(starsBw->isChecked());  // released: coloured stars
  // The legend values come back in their own day colour.
  EXPECT_EQ(ra->palette().color(QPalette::Text), raDay);
  EXPECT_FALSE(NightVision::DayValues(colours, sao));
}

// A label's picture at night is the night form of the picture last set,
// whether it was set by day or while it was night (a window redrawing it on
// its own clock), and by day the picture last set, never an older one.
TEST(NightVisionToggle, ALabelShowsTheNightFormOfItsLastPictureAndTheDayOneAfter) {
  QMainWindow main;
  QLabel label(&main);
  const auto filled = [](QRgb colour) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(colour);
    return QPixmap::fromImage(picture);
  };
  const auto shown = [&label] { return label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1); };
  // The night forms, worked out by hand from the night rule: a colour with
  // more green or blue than 64 or than its red becomes the red of its
  // strongest part; a dark red stays.
  struct Step {
    const char* what;
    bool toggle;      // switch night vision first
    QRgb set;         // then the window sets this picture (0: none)
    QRgb expected;    // what the label shows
  };
  const Step steps[] = {
      {"a green lamp by day", false, qRgb(0, 170, 0), qRgb(0, 170, 0)},
      {"night: its red form", true, 0, qRgb(170, 0, 0)},
      {"redrawn at night in yellow", false, qRgb(230, 200, 0), qRgb(230, 0, 0)},
      {"a dark red is already night", false, qRgb(100, 0, 0), qRgb(100, 0, 0)},
      {"grey at night", false, qRgb(200, 200, 210), qRgb(210, 0, 0)},
      {"day: the grey last set, not the lamp", true, 0, qRgb(200, 200, 210)},
      {"night again", true, 0, qRgb(210, 0, 0)},
      {"day again", true, 0, qRgb(200, 200, 210)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.toggle) NightVision::ToggleNightVision(&main);
    if (s.set != 0) NightVision::ShowLabelPicture(&label, filled(s.set));
    EXPECT_EQ(shown(), s.expected);
  }
  // A picture taken away at night stays away by day.
  NightVision::ToggleNightVision(&main);
  NightVision::ShowLabelPicture(&label, QPixmap());
  NightVision::ToggleNightVision(&main);
  EXPECT_TRUE(label.pixmap().isNull());
  EXPECT_EQ(MainWindow::NightVisionOn(), 0);
}

}  // namespace
