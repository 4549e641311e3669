#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QLabel>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <QSet>
#include <QRegularExpression>
#include <QMenuBar>
#include <QMenu>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <set>
#include <vector>
#include <algorithm>

#include "asteroids/ToolAC.h"
#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/FieldHistory.h"
#include "chart/NightVisionToggle.h"
#include "helvo.h"
#include "images/Picture.h"
#include "images/fmPicture.h"
#include "chart/ViewState.h"
#include "mainwindow/MainLogic.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Info.h"
#include "MainWindowTestSupport.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/FileLock.h"
#include "platform/registry/Registry.h"
#include "platform/tests/support/NfsLockRule.h"
#include "settings/LockWait.h"
#include "TextContrast.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "platform/registry/Registry.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "telescope/Telescope.h"
#include "telescope/fmThc.h"

namespace {

// A fresh registry and data folder per test, and the settings of a fixed
// site (Paris) and date (2024-01-15 21:00 UT) with the chart on Orion.
class MainWindowTest : public mainwindowtest::MainWindowFixture {
 protected:
  void Configure() override {
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 15;
    Param::Int(Param::Date_month) = 1;
    Param::Int(Param::Date_year) = 2024;
    Param::Int(Param::Date_hours) = 21;
    Param::Int(Param::Date_minutes) = 0;
    Param::Int(Param::Predef_loc) = 0;
    Param::Int(Param::Latitude_d) = 48;
    Param::Int(Param::Latitude_m) = 51;
    Param::Int(Param::Latitude_south) = 0;
    Param::Int(Param::Longitude_d) = 2;
    Param::Int(Param::Longitude_m) = 21;
    Param::Int(Param::Longitude_east) = 1;
    Param::Int(Param::Ra_h) = 5;
    Param::Int(Param::Ra_m) = 35;
    Param::Int(Param::De_d) = 0;
    Param::Int(Param::Field_x_d) = 60;
    Param::Int(Param::Field_y_d) = 60;
    Param::Sng(Param::Mainwin_width) = 1000 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 700 * 15.0f;
  }

  // A small grey picture in the test's folder, as a file manager hands one over.
  QString WritePicture() {
    const QString bmp = dir_.filePath(QStringLiteral("M31.bmp"));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    EXPECT_TRUE(picture.save(bmp, "BMP"));
    return bmp;
  }

  // `window`'s start as the first of a run started with `arguments`.
  static void StartWith(fmMainWindow& window, const QStringList& arguments) {
    System::SetCommandArguments(&arguments);
    const int16_t commandLineDone = std::exchange(MainWindow::CommandLineDone(), int16_t{0});
    window.FormLoad();
    System::SetCommandArguments(nullptr);
    MainWindow::CommandLineDone() = commandLineDone;
  }
};

constexpr double kDeg = 3.14159265359 / 180;

// Pixels of the picture within `r` pixels of where (ra, dec) (degrees,
// J2000) lies on the current chart that pass `test`.
int PixelsNear(const QImage& chart, double ra, double dec, int r, const std::function<bool(QColor)>& test) {
  const auto& vs = Global::ViewState();
  double x = 0, y = 0;
  Equa2XY(ra * kDeg, dec * kDeg, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
  const int px = static_cast<int>(std::lround(Global::PictureX(x) / 15));
  const int py = static_cast<int>(std::lround(Global::PictureY(y) / 15));
  int n = 0;
  for (int j = py - r; j <= py + r; ++j)
    for (int i = px - r; i <= px + r; ++i)
      if (chart.rect().contains(i, j) && test(chart.pixelColor(i, j))) ++n;
  return n;
}

// Orion high in the south of a winter evening: the red disc of Betelgeuse,
// a bluish-white Rigel, the three belt stars, Sirius brighter than all.
// Positions: Yale Bright Star Catalogue, 5th ed. (J2000).
void ExpectOrion(const QImage& chart) {
  const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  const auto lit = [](QColor c) { return c.value() > 150; };
  const auto bluish = [](QColor c) { return c.blue() > 200 && c.red() < c.blue(); };
  EXPECT_GE(PixelsNear(chart, 88.7929, 7.4071, 8, red), 20) << "Betelgeuse";
  EXPECT_GE(PixelsNear(chart, 78.6345, -8.2017, 8, bluish), 20) << "Rigel";
  for (const auto& belt : {std::pair{83.0017, -0.2992}, std::pair{84.0534, -1.2019}, std::pair{85.1897, -1.9426}})
    EXPECT_GE(PixelsNear(chart, belt.first, belt.second, 8, lit), 5) << "belt star at RA " << belt.first;
  const int sirius = PixelsNear(chart, 101.2875, -16.7161, 12, lit);
  EXPECT_GT(sirius, PixelsNear(chart, 88.7929, 7.4071, 12, lit)) << "Sirius is the largest disc";
  // A dark sky between the stars: the Sun is far below the horizon.
  const QColor sky = chart.pixelColor(chart.width() / 2 + 3, 5);
  EXPECT_LT(sky.red() + sky.green(), 10);
}

TEST_F(MainWindowTest, StartsDrawsAndSavesPlacementOnExit) {
  {
    fmMainWindow window;
    window.FormLoad();
    EXPECT_EQ(window.windowTitle(), Messages::Text(3));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Param::Int(Param::Version_product), 2019);
    window.PaintChartIfPending();
    EXPECT_TRUE(window.LastDrawReport().failedLayer.isEmpty()) << window.LastDrawReport().failedLayer.toStdString();
    const QImage& chart = window.picMap->image();
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(chart.format(), QImage::Format_RGB32);

    if (QFileInfo::exists(Param::Txt(Param::Catalog_path) + QStringLiteral("/helvo.s00"))) ExpectOrion(chart);

    const QString out = QStringLiteral(KIVRA_BUILD_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(out);
    EXPECT_TRUE(window.grab().save(out + QStringLiteral("/mainwindow.png")));
    EXPECT_TRUE(chart.save(out + QStringLiteral("/chart.png")));

    // Minimised at exit: the normal placement is what is stored.
    window.showMinimized();
    window.PrepareExit();
  }
  Param::ApplyDefaults();
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  EXPECT_GE(Param::Sng(Param::Mainwin_width), 200 * 15.0f);
  EXPECT_EQ(Param::Txt(Param::Color_preferences).split(',').size(), 40);
  for (const QString& t : sink_.texts) {
    // The splash picture is in the program folder: no box 290. Only a
    // missing star or outline file may be reported while the default data
    // lack them.
    EXPECT_FALSE(t.contains(Messages::Text(290))) << t.toStdString();
    EXPECT_TRUE(t.contains(Messages::Text(43)) || t.contains(Messages::Text(5846))) << t.toStdString();
  }
}

// A session that ended on a centre the field dialog rejected stores it; the
// next start says so and falls back to a 1 degree field at 0 h, 0 degrees.
// Mended: that view lacked its projection field, and the first chart drew
// deep-sky ellipses of no finite size or angle for minutes.
TEST_F(MainWindowTest, StoredViewThatIsNotValidFallsBackToADrawableView) {
  Param::Int(Param::Map_field) = 1;
  Param::Int(Param::Ra_h) = 12;
  Param::Int(Param::De_d) = 99;
  mainwindowtest::StoreSettings();
  fmMainWindow window;
  window.FormLoad();
  EXPECT_EQ(sink_.texts.filter(System::ComposeMessage(10, 0).text).size(), 1) << sink_.texts.join('|').toStdString();
  const Global::ViewStateRecord& v = Global::ViewState();
  const float degree = static_cast<float>(kDeg);
  EXPECT_EQ(v.CentreRA, 0.0f);
  EXPECT_EQ(v.CentreDec, 0.0f);
  EXPECT_EQ(v.FieldWidth, degree);
  EXPECT_EQ(v.FieldHeight, degree);
  // Checked before the drawing, which without a projection field never ends.
  ASSERT_EQ(v.FieldLarger, degree);
  ASSERT_TRUE(std::isfinite(v.HalfWidth) && std::isfinite(v.HalfHeight) && std::isfinite(v.Rotation));
  EXPECT_EQ(v.HalfWidth, 1.0f);
  EXPECT_EQ(v.HalfHeight, 1.0f);

  window.PaintChartIfPending();
  EXPECT_TRUE(window.LastDrawReport().failedLayer.isEmpty()) << window.LastDrawReport().failedLayer.toStdString();
  for (const float value : {v.CentreRA, v.CentreDec, v.FieldWidth, v.FieldHeight, v.FieldLarger, v.HalfWidth,
                            v.HalfHeight, v.Rotation})
    EXPECT_TRUE(std::isfinite(value));
  EXPECT_FALSE(window.picMap->image().isNull());
  window.PrepareExit();
}

TEST_F(MainWindowTest, OlderVersionWarnsOnce) {
  Param::Int(Param::Version_product) = 1990;
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  fmMainWindow window;
  window.FormLoad();
  const auto versionBoxes = [&] {
    return sink_.texts.filter(QStringLiteral("892")).size() + sink_.texts.filter(QStringLiteral("previous version")).size();
  };
  EXPECT_EQ(versionBoxes(), 1);
  sink_.texts.clear();
  // A configuration load writes every setting to the key, then runs the start-up again.
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  window.FormLoad();
  EXPECT_EQ(versionBoxes(), 0);
  window.PrepareExit();
}

// A picture opened from the file manager while a session runs: a second
// run with only the picture window. The session ends first and stores a
// change of every setting (the grid turned off, its window's place and
// state among them); closing the picture then ends the second run, which
// writes the picture window's place, moved by the user, and leaves every
// other setting as the session stored it.
TEST_F(MainWindowTest, APictureOnlyRunKeepsWhatTheSessionBesideItStored) {
  namespace reg = platform::registry;
  const QString bmp = WritePicture();
  ASSERT_FALSE(HasFailure());
  fmMainWindow window;
  StartWith(window, {bmp});
  ASSERT_EQ(MainWindow::ImageOnlyStart(), -1);
  ASSERT_TRUE(Picture::PictureShown()) << sink_.texts.join('|').toStdString();
  ASSERT_FALSE(window.isVisible());

  // The session's end: every value other than the one this run read.
  reg::Store& store = Param::SettingsStore();
  const std::string key = Param::SettingsKeyPath().toStdString();
  std::vector<reg::Value> session = store.Values(reg::Hive::LocalMachine, key);
  ASSERT_EQ(session.size(), 567u);
  for (reg::Value& v : session) v.data += v.data.empty() ? "5" : "7";
  const auto sessionValue = [&session](const char* name) {
    for (const reg::Value& v : session)
      if (v.name == name) return v.data;
    return std::string("(none)");
  };
  ASSERT_EQ(sessionValue("Grid_displayed"), "17");
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key, session), reg::Status::Ok);

  fmPicture& shown = fmPicture::Instance();
  shown.move(shown.x() + 40, shown.y() + 30);
  shown.close();
  // The picture window's own: its place and the picture it showed.
  const std::map<std::string, QString> own = {
      {"Image_path", Param::ValueText(Param::Table::Text, Param::Image_path)},
      {"Picture_left", Param::ValueText(Param::Table::Single, Param::Picture_left)},
      {"Picture_top", Param::ValueText(Param::Table::Single, Param::Picture_top)},
  };
  std::map<std::string, QString> written;
  for (const reg::Value& v : store.Values(reg::Hive::LocalMachine, key)) {
    if (v.data != sessionValue(v.name.c_str())) written[v.name] = QString::fromStdString(v.data);
  }
  EXPECT_EQ(written, own);
}

// A picture opened from the file manager after a session that left a tool
// window open: the run shows the picture window alone (the tool stood over
// it for a chart never shown), and its end keeps the setting that opens the
// tool at the next session's start.
TEST_F(MainWindowTest, APictureOnlyRunOpensNoneOfTheToolsTheLastSessionLeftOpen) {
  struct ToolCase {
    const char* name;
    Param::IntegerSetting openAtStart;
  };
  const ToolCase kCases[] = {
      {"the hand controller", Param::Thc_display_at_startup},
      {"Find Object", Param::Find_displayed_at_launch},
      {"Field Definition", Param::Field_displayed_at_launch},
      {"Object Information, not placed by itself", Param::Info_displayed_at_launch},
  };
  const QString bmp = WritePicture();
  ASSERT_FALSE(HasFailure());
  for (const ToolCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Info_auto_place) = 0;
    Param::Int(c.openAtStart) = 1;
    mainwindowtest::StoreSettings();
    {
      fmMainWindow window;
      StartWith(window, {bmp});
      ASSERT_TRUE(Picture::PictureShown()) << sink_.texts.join('|').toStdString();
      QStringList shown;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &fmPicture::Instance()) shown << w->windowTitle();
      EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), "");
      fmPicture::Instance().close();
    }
    // A tool shown all the same is not left for the next row.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
    EXPECT_EQ(Param::Int(c.openAtStart), 1);
    Param::Int(c.openAtStart) = 0;
  }
}

// Changes an earlier end of the program kept beside the element database
// (another copy had written it) are told at the next start, naming the
// file, and only once: not at a configuration load's start-up, nor when the
// tool window opens then.
TEST_F(MainWindowTest, TheStartTellsOfChangesAnEarlierEndKept) {
  const std::filesystem::path database = ToolAC::DatabasePath();
  std::filesystem::create_directories(database.parent_path());
  const std::filesystem::path kept = ToolAC::KeptCopyName(database, 1);
  { std::ofstream(kept, std::ios::binary).write(std::string(179, '\0').data(), 179); }
  const QString told = System::ComposeMessageWithText(6037, QString::fromStdString(kept.string()), 0).text;
  const QStringList noArguments;
  System::SetCommandArguments(&noArguments);
  const int16_t commandLineDone = std::exchange(MainWindow::CommandLineDone(), int16_t{0});
  fmMainWindow window;
  window.FormLoad();
  EXPECT_EQ(sink_.texts.count(told), 1) << sink_.texts.join('|').toStdString();
  sink_.texts.clear();
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  window.FormLoad();
  ToolAC::ShowToolAC();
  EXPECT_FALSE(sink_.texts.contains(told));
  System::SetCommandArguments(nullptr);
  MainWindow::CommandLineDone() = commandLineDone;
  window.PrepareExit();
}

// A full or read-only disc at exit: the user is told before the program
// ends, and the settings file keeps what it held; a sound exit says nothing.
// The settings file's lock works wherever the file system offers one (on
// NFS, an exclusive lock only on a file open for writing); a lock that
// cannot be taken, or another copy that keeps it while the user gives up
// the wait, is told with its cause, never as a full disc.
TEST_F(MainWindowTest, SettingsThatCannotBeSavedAtExitAreSaid) {
  namespace reg = platform::registry;
  const std::filesystem::path hive = Param::SettingsStore().Root() / "HKEY_LOCAL_MACHINE.hive";
  const std::filesystem::path lockFile = hive.string() + ".lock";
  const auto read = [&hive] {
    QFile f(QString::fromStdString(hive.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QString folder = QString::fromStdString(Param::SettingsStore().Root().string());
  const QString hiveText = QString::fromStdString(hive.string());
  const QString lockText = QString::fromStdString(lockFile.string());
  const QString brk = QStringLiteral("\r\n");
  struct Case {
    const char* name;
    bool diskFull;
    bool nfs;             // the NFS client's rule on flock
    bool othersLockFile;  // this user may only read the settings file's lock file
    bool heldByAnother;   // another process holds it; the user cancels the wait
    QString told;         // the box's text; empty: none
  };
  const Case kCases[] = {
      {"disk full: the settings file and the system's reason", true, false, false, false,
       Messages::Text(6025) + brk + folder + brk + hiveText + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(ENOSPC))},
      {"written", false, false, false, false, QString()},
      {"NFS: written", false, true, false, false, QString()},
      {"NFS, another user's lock file: the lock's cause", false, true, true, false,
       Messages::Text(6024) + brk + folder + brk + Messages::Text(6026) + brk + hiveText + brk +
           Messages::Text(6029) + brk + lockText},
      {"another copy holds it, the wait cancelled: another copy holds it", false, false, false, true,
       Messages::Text(6024) + brk + folder + brk + Messages::Text(6027) + brk + hiveText},
  };
  const System::LockWaitBox waitBox;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
    const QByteArray before = read();
    ASSERT_FALSE(before.isEmpty());
    fmMainWindow window;
    window.FormLoad();
    Param::Txt(Param::Tracking_test_file) = QString::fromLatin1(c.name);  // a change of this session
    sink_.texts.clear();
    if (c.diskFull) platform::SetWriteFault([](const std::filesystem::path&) { return true; });
    std::optional<testsupport::NfsLockRule> nfs;
    if (c.nfs) nfs.emplace();
    if (c.othersLockFile) reg::SetLockFileWriteRefusal([&](const std::filesystem::path& p) { return p == lockFile; });
    QProcess holder;
    QTimer cancel;
    if (c.heldByAnother) {
      holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), lockText, QStringLiteral("sh"), QStringLiteral("-c"),
                                             QStringLiteral("echo held; exec cat")});
      ASSERT_TRUE(holder.waitForStarted(-1) && holder.waitForReadyRead(-1));
      // The user gives the wait up once it is shown.
      cancel.setInterval(10);
      QObject::connect(&cancel, &QTimer::timeout, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && box->objectName() == QLatin1String(System::LockWaitBox::kObjectName)) {
          box->findChild<QPushButton*>()->click();
        }
      });
      cancel.start();
    }
    window.PrepareExit();
    cancel.stop();
    holder.closeWriteChannel();
    holder.waitForFinished(-1);
    reg::SetLockFileWriteRefusal({});
    nfs.reset();
    platform::SetWriteFault({});
    const bool saved = c.told.isEmpty();
    if (saved) {
      EXPECT_TRUE(sink_.texts.isEmpty()) << sink_.texts.join('|').toStdString();
    } else {
      ASSERT_EQ(sink_.texts.size(), 1) << sink_.texts.join('|').toStdString();
      EXPECT_EQ(sink_.texts[0].toStdString(), c.told.toStdString());
    }
    EXPECT_EQ(read() == before, !saved);
  }
}

// Tool windows that only record what is done to them.
TEST_F(MainWindowTest, ExitWhileMinimisedStoresTheNormalPlacement) {
  QPoint normal;
  {
    fmMainWindow window;
    window.FormLoad();
    window.setGeometry(40, 30, 900, 650);
    // The frame's corner: what the next start moves the window to.
    normal = window.normalGeometry().topLeft() - (window.geometry().topLeft() - window.pos());
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    window.PrepareExit();
  }
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  EXPECT_EQ(Param::Int(Param::Main_window_maximized), 0);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Mainwin_left), normal.x() * 15.0f);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Mainwin_top), normal.y() * 15.0f);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Mainwin_width), 900 * 15.0f);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Mainwin_height), 650 * 15.0f);
}

// Exit and start again: the window opens where it was closed, with its size.
TEST_F(MainWindowTest, PlacementSurvivesARestart) {
  QRect closed;
  {
    fmMainWindow window;
    window.FormLoad();
    // Inside the 800 x 600 test screen: a placement past its edges comes
    // back fitted into it.
    window.move(60, 40);
    window.resize(700, 500);
    closed = window.frameGeometry();
    window.PrepareExit();
  }
  Param::ApplyDefaults();
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  fmMainWindow window;
  window.FormLoad();
  EXPECT_EQ(window.frameGeometry(), closed);
}

// The site caption shows in the one-line legend row at the window sizes
// people use: inside the window, below the chart, clear of every other
// control of the row, with the caption of the site or its start.
TEST_F(MainWindowTest, SiteCaptionIsVisibleInTheLegendRow) {
  struct SizeCase { const char* name; int width, height; };
  const SizeCase kCases[] = {
      {"smallest window tried", 1100, 800},
      {"middle size", 1280, 900},
      {"largest window tried", 1590, 960},
  };
  fmMainWindow window;
  window.FormLoad();
  const QString caption = SiteDate::UserSiteCaption(
      Param::Int(Param::Longitude_east), Param::Int(Param::Longitude_d), Param::Int(Param::Longitude_m),
      Param::Dbl(Param::Longitude_s), Param::Int(Param::Latitude_south), Param::Int(Param::Latitude_d),
      Param::Int(Param::Latitude_m), Param::Dbl(Param::Latitude_s));
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_EQ(window.SiteCaption(), caption);
  const QStringList others = {"txtLegend", "lblLgdRA", "txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "lblLgdDE",
                              "txtLgdDEd", "txtLgdDEm", "txtLgdDEs", "lblLgdFD", "txtLgdFDd", "txtLgdFDm",
                              "txtLgdFDs", "txtLgdField", "txtLgdPos", "picStarMagFilter", "picDeepSkyMagFilter",
                              "lblDate", "picMoonPhase", "sldSizeShift", "sldLUT", "cmdMagPlus", "cmdMagMinus"};
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    window.resize(c.width, c.height);
    QCoreApplication::processEvents();
    const QRect area = window.centralWidget()->rect();
    const QRect loc = window.lblLoc->geometry();
    EXPECT_TRUE(window.lblLoc->isVisible());
    EXPECT_TRUE(area.contains(loc)) << loc.x() << "," << loc.y() << " " << loc.width() << "x" << loc.height();
    EXPECT_GE(loc.top(), window.picMap->geometry().bottom());
    EXPECT_GE(loc.width(), 40);
    for (const QString& name : others) {
      auto* w = window.findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name.toStdString();
      if (w->isVisible()) {
        EXPECT_FALSE(w->geometry().intersects(loc)) << name.toStdString();
      }
    }
    const QString shown = window.lblLoc->text();
    ASSERT_FALSE(shown.isEmpty());
    if (shown != caption) {
      EXPECT_TRUE(caption.startsWith(shown.chopped(1))) << shown.toStdString();
    }
  }
  // Wide enough for the whole caption.
  window.resize(1590, 960);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.lblLoc->text(), caption);
}

// A resize keeps the view and changes the chart picture's shape. The lists
// the chart is drawn from must cover the picture it becomes (made relatively
// taller, the Milky Way's outline kept for the wider picture is cut open and
// its fill runs over the sky), and the field history gains no entry.
TEST_F(MainWindowTest, AResizedChartIsDrawnFromListsThatCoverIt) {
  struct SizeCase {
    const char* name;
    int width, height;
  };
  const SizeCase kCases[] = {
      {"wide", 1500, 560},
      {"taller", 1000, 900},
      {"wide again", 1500, 600},
      {"taller again", 1100, 960},
  };
  Param::Int(Param::FullFieldVisible) = 0;  // the field fills the width: the picture's shape matters
  fmMainWindow window;
  window.FormLoad();
  window.show();
  const Global::FieldHistoryRecord history = Global::FieldHistory();
  float previousAspect = 0;
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    window.resize(c.width, c.height);
    QCoreApplication::processEvents();
    EXPECT_NE(Global::ChartScale().Aspect, previousAspect);
    previousAspect = Global::ChartScale().Aspect;
    EXPECT_TRUE(Global::ListsCoverChartScale());
    EXPECT_EQ(Global::FieldHistory().Position, history.Position);
    EXPECT_EQ(Global::FieldHistory().EntryRA, history.EntryRA);
  }
}

// Every "Menu > Item" a help page names is a menu item of the window, with
// the caption the menu shows (without its access-key mark).
TEST_F(MainWindowTest, HelpPagesNameTheMenuItemsAsTheyAre) {
  fmMainWindow window;
  window.FormLoad();
  QSet<QString> captions;
  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
    const QString title = menu->title().remove(QLatin1Char('&'));
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) captions.insert(title + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&')));
  }
  ASSERT_FALSE(captions.isEmpty());
  const QRegularExpression named(QStringLiteral("<b>([^<&]+) &gt; ([^<]+)</b>"));
  const QDir source(QStringLiteral(KIVRA_SOURCE_DATA_DIR "/../kivraw/resources/help"));
  const QStringList pages = source.entryList({QStringLiteral("*.html")});
  ASSERT_FALSE(pages.isEmpty());
  int checked = 0;
  for (const QString& page : pages) {
    QFile file(source.filePath(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (auto it = named.globalMatch(html); it.hasNext();) {
      const auto m = it.next();
      const QString item = m.captured(1) + QStringLiteral(" > ") + m.captured(2);
      EXPECT_TRUE(captions.contains(item)) << page.toStdString() << ": " << item.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

}  // namespace

namespace {

// The telescope marker (the hand controller's position refresh, code 304)
// on the main window's chart: drawn where the telescope points, taken off
// when it moves.
TEST_F(MainWindowTest, TheTelescopeMarkerIsDrawnAtTheTelescopesPlace) {
  fmMainWindow window;
  window.FormLoad();
  window.PaintChartIfPending();
  Telescope::HandController();
  const QImage before = window.picMap->image().copy();
  const auto& vs = Global::ViewState();
  // The telescope points at the chart's centre.
  auto& t = Telescope::TelescopeState();
  t.RightAscensionRad = vs.CentreRA;
  t.DeclinationRad = vs.CentreDec;
  t.RightAscensionH = 5;
  t.DeclinationD = 1;
  Telescope::ExecuteCommand(304, 0, 0);
  const QImage& after = window.picMap->image();
  double x = 0, y = 0;
  Equa2XY(vs.CentreRA, vs.CentreDec, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
  const QPoint centre(static_cast<int>(std::lround(Global::PictureX(x) / Global::Host().TwipsPerPixelX())),
                      static_cast<int>(std::lround(Global::PictureY(y) / Global::Host().TwipsPerPixelY())));
  auto changed = [&](const QRect& area) {
    int n = 0;
    for (int j = area.top(); j <= area.bottom(); ++j)
      for (int i = area.left(); i <= area.right(); ++i)
        if (after.rect().contains(i, j) && after.pixel(i, j) != before.pixel(i, j)) ++n;
    return n;
  };
  EXPECT_GE(changed(QRect(centre - QPoint(13, 13), QSize(27, 27))), 40) << "the ring and its ticks";
  EXPECT_EQ(changed(after.rect()), changed(QRect(centre - QPoint(13, 13), QSize(27, 27)))) << "nothing elsewhere";
  // The telescope leaves the chart's centre: the marker there goes.
  t.RightAscensionH = 6;
  t.RightAscensionRad = vs.CentreRA + 0.05;
  Telescope::ExecuteCommand(304, 0, 0);
  EXPECT_EQ(changed(QRect(centre - QPoint(13, 13), QSize(27, 27))), 0) << "taken off the old place";
  EXPECT_GE(changed(after.rect()), 40) << "drawn at the new one";
  delete &Telescope::HandController();
}

}  // namespace

namespace {

using mainwindowtest::Contrast;

// Night vision shows black and red only: no pixel's green or blue above 64
// (the night colours' brightest, light red (255, 64, 64) and the dark grey
// (64, 64, 64)) nor above its red. Returns the pixels that break it.
int PixelsOffTheNightRule(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 0) continue;
      const int other = std::max(c.green(), c.blue());
      if (other > 64 || other > c.red()) ++n;
    }
  }
  return n;
}

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

int LitPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
  return n;
}

using mainwindowtest::TextContrast;

// The night form of the chart's colours keeps every colour of the night
// palette as it is (the zoom rectangle's green, entry 15, is drawn over the
// chart, not in it) and turns every day colour into black and red without
// dimming it: as bright as the colour's strongest component.
TEST(NightColourTest, KeepsTheNightPaletteAndTurnsTheDayRed) {
  Tables::InitConstantTables(96, 96, 1024, 768);
  const auto qrgb = [](int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  for (int i = 0; i < Tables::kChartColorCount; ++i) {
    if (i == 15) continue;
    const QRgb night = qrgb(Tables::NightChartColors()[static_cast<size_t>(i)]);
    EXPECT_EQ(NightVision::NightColour(night), night) << "night entry " << i;
  }
  std::vector<int32_t> day(Tables::DefaultChartColors().begin(), Tables::DefaultChartColors().end());
  day.insert(day.end(), Tables::NamedColors().begin(), Tables::NamedColors().end());
  for (int32_t c : day) {
    const QImage one = [&] {
      QImage image(1, 1, QImage::Format_RGB32);
      image.setPixel(0, 0, qrgb(c));
      return NightVision::NightPicture(image, image.rect());
    }();
    EXPECT_EQ(PixelsOffTheNightRule(one), 0) << std::hex << c;
    const QRgb shown = one.pixel(0, 0);
    EXPECT_EQ(std::max({qRed(shown), qGreen(shown), qBlue(shown)}),
              std::max({qRed(qrgb(c)), qGreen(qrgb(c)), qBlue(qrgb(c))})) << std::hex << c;
  }
}

// Night vision on the real window: the chart (stars, deep-sky objects,
// planets, labels, grid, ground, Milky Way and the chart's legends), the
// lamps, the Moon's icon and the legend row turn black and red, the texts of
// the legend row stay readable, and switching it off gives back exactly
// what the day showed.
TEST_F(MainWindowTest, NightVisionShowsOnlyBlackAndRedReadablyAndGivesTheDayBack) {
  for (auto s : {Param::Grid_displayed, Param::Constellation_displayed, Param::Constellation_names_displayed,
                 Param::Milkyway_displayed, Param::Milkyway_filled, Param::Display_horizon, Param::Meridian_displayed,
                 Param::Solsys_display, Param::Solsys_ecliptic, Param::Solsys_label_names, Param::Stars_label_names,
                 Param::Deepsky_label_names, Param::Colored_SAO_stars, Param::Dso_database_name,
                 Param::Star_database_name}) {
    Param::Int(s) = 1;
  }
  Param::Int(Param::Field_x_d) = 100;
  Param::Int(Param::Field_y_d) = 100;
  mainwindowtest::StoreSettings();
  fmMainWindow window;
  window.FormLoad();
  // Wide enough for the site's caption: wider than the 800 x 600 test screen,
  // to which a restored placement is fitted.
  window.resize(1400, window.height());
  QCoreApplication::processEvents();
  window.PaintChartIfPending();
  window.tmrSecondTimer();
  const QStringList legend = {"txtLegend", "txtLgdRAh", "txtLgdDEd", "txtLgdPos", "lblDate", "lblLoc",
                              "picStarMagFilter", "picDeepSkyMagFilter", "picMoonPhase", "tbMain", "tbSecondary"};
  const auto grab = [&] {
    QCoreApplication::processEvents();  // the palette reaches the widgets through events
    window.PaintChartIfPending();
    window.tmrSecondTimer();
    std::map<QString, QImage> shown;
    shown[QStringLiteral("picMap")] = window.picMap->grab().toImage();
    for (const QString& name : legend) {
      auto* w = window.findChild<QWidget*>(name);
      if (w && w->isVisible()) shown[name] = w->grab().toImage();
    }
    return shown;
  };
  // The grid's labels of a first drawing sit where the chart before them
  // left them; the day to compare with is a redrawing, as the one after
  // night vision is.
  Global::InvalidateChart();
  window.show();
  const QPoint cursor = window.picMap->rect().center();
  QTest::mouseMove(window.picMap, cursor - QPoint(20, 20));
  QTest::mouseMove(window.picMap, cursor);
  ASSERT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("txtLgdPos"))->text().isEmpty());
  const auto day = grab();
  for (const char* name : {"txtLegend", "lblDate", "lblLoc", "picStarMagFilter", "picMoonPhase", "tbMain"}) {
    ASSERT_TRUE(day.count(QString::fromLatin1(name))) << name << " is not shown";
  }
  const QImage& dayChart = day.at(QStringLiteral("picMap"));
  ASSERT_GT(PixelsOffTheNightRule(dayChart), 1000) << "the day chart has colours for night vision to change";
  ASSERT_GT(PixelsOffTheNightRule(day.at(QStringLiteral("tbMain"))), 100) << "the toolbar's pictures have colours";

  NightVision::ToggleNightVision(&window);
  ASSERT_EQ(MainWindow::NightVisionOn(), -1);
  // The cursor's place is written into its legend box as the mouse moves.
  QTest::mouseMove(window.picMap, window.picMap->rect().center() + QPoint(20, 20));
  const auto night = grab();
  for (const auto& [name, image] : night) {
    EXPECT_EQ(PixelsOffTheNightRule(image), 0) << name.toStdString();
  }
  const QImage& nightChart = night.at(QStringLiteral("picMap"));
  // Nothing drawn disappears: what was lit by day is lit at night.
  EXPECT_GE(LitPixels(nightChart), LitPixels(dayChart) * 9 / 10);
  // 3:1 is the least contrast the guidelines allow for large text; the
  // night's own colours allow no more than 3.7:1 for red on black.
  for (const char* name : {"txtLegend", "lblDate", "lblLoc", "txtLgdRAh", "txtLgdPos"}) {
    const auto it = night.find(QString::fromLatin1(name));
    ASSERT_NE(it, night.end()) << name;
    EXPECT_GE(TextContrast(it->second, 3), 3.0) << name;
  }
  // A message shown at night is as readable.
  System::ShowStatus(2);
  EXPECT_GE(TextContrast(window.findChild<QWidget*>(QStringLiteral("txtLegend"))->grab().toImage(), 3), 3.0);

  // The chart leaves the window at night as it is shown: the snapshot window
  // and the copy on the clipboard carry its night form.
  window.findChild<QAction*>(QStringLiteral("SnaphotMenuItem"))->trigger();
  QWidget* snapshot = TopLevel("fmPhoto");
  ASSERT_NE(snapshot, nullptr);
  QCoreApplication::processEvents();
  // The picture alone, without the button lying over its corner.
  QWidget* photo = snapshot->findChild<QWidget*>(QStringLiteral("picPhoto"));
  ASSERT_NE(photo, nullptr);
  QImage snapshotShown(photo->size(), QImage::Format_RGB32);
  photo->render(&snapshotShown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  EXPECT_GT(LitPixels(snapshotShown), 1000);
  EXPECT_EQ(PixelsOffTheNightRule(snapshotShown), 0) << "snapshot";
  snapshot->close();
  window.findChild<QAction*>(QStringLiteral("CopyMenuItem"))->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(PixelsOffTheNightRule(copied), 0) << "copy";
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), nightChart.convertToFormat(QImage::Format_RGB32));

  // The information window's boxes: black and red, and the object's name
  // (black by day's rule) readable on them.
  Info::ShowObjectInfo(-1);
  QWidget* info = TopLevel("fmInfo");
  ASSERT_NE(info, nullptr);
  auto* object = info->findChild<QLineEdit*>(QStringLiteral("txtInfoObject"));
  ASSERT_NE(object, nullptr);
  // The other-lines box by its text area: the style shades its scroll bar
  // from the night's reds a shade beyond them.
  auto* misc = info->findChild<QPlainTextEdit*>(QStringLiteral("txtInfoMisc"));
  ASSERT_NE(misc, nullptr);
  misc->setPlainText(QStringLiteral("Visual Magnitude: 13.7"));
  std::map<const char*, QWidget*> boxes = {{"txtInfoMisc", misc->viewport()}};
  for (const auto& [name, text] : {std::pair{"txtInfoObject", "Galaxy"}, std::pair{"txtInfoName", "NGC 3024"},
                                    std::pair{"txtInfoRA", "09h 50m 27s"}, std::pair{"txtInfoH", "+02h 54m 38s"}}) {
    auto* box = info->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (box) box->setText(QString::fromLatin1(text));
    boxes[name] = box;
  }
  for (const auto& [name, box] : boxes) {
    ASSERT_NE(box, nullptr) << name;
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(PixelsOffTheNightRule(shown), 0) << name;
    EXPECT_GT(LitPixels(shown), 0) << name;
  }
  EXPECT_GE(TextContrast(object->grab().toImage(), 3), 3.0);
  // The labels beside the boxes, on the tab page as the window shows it.
  for (const char* name : {"lblInfoObject", "lblInfoRA"}) {
    auto* label = info->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    const QImage shown = info->grab(QRect(label->mapTo(info, QPoint()), label->size())).toImage();
    EXPECT_EQ(PixelsOffTheNightRule(shown), 0) << name;
    EXPECT_GE(TextContrast(shown, 0), 3.0) << name;
  }
  // The large coordinates of its second tab: blue, red and black by day.
  info->findChild<QTabWidget*>(QStringLiteral("SSTabInfo"))->setCurrentIndex(1);
  for (const auto& [name, text] : {std::pair{"txtInfoLargeLST", "09h 56m 40s"},
                                    std::pair{"txtInfoRALarge", "09h 50m 27s"},
                                    std::pair{"txtInfoDELarge", "+12\u00B0 45' 56\""}}) {
    auto* box = info->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    box->setText(QString::fromUtf8(text));
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(PixelsOffTheNightRule(shown), 0) << name;
    EXPECT_GE(TextContrast(shown, 0), 3.0) << name;
  }
  info->close();

  NightVision::ToggleNightVision(&window);
  ASSERT_EQ(MainWindow::NightVisionOn(), 0);
  QTest::mouseMove(window.picMap, cursor);
  const auto after = grab();
  for (const auto& [name, image] : day) {
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name.toStdString();
    EXPECT_EQ(it->second, image) << name.toStdString() << " is not as by day";
  }
  window.PrepareExit();
}

}  // namespace
