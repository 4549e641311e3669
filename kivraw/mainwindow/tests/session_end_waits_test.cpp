// A logout or a shutdown (SIGTERM, SIGHUP) at any moment ends the program as
// File > Exit does, by itself: during each wait the program has (an
// import's parse, the Internet update's transfer and its import, a sky
// survey download), under the Welcome window and under a box of the
// telescope's driver. The wait ends as its Cancel does, the end runs only
// once control is back in the top-level event loop, no box waits for an
// answer, and the settings are written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include "DssServerSupport.h"
#include "MainWindowTestSupport.h"
#include "asteroids/ImportWait.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACupdate.h"
#include "images/DssDownload.h"
#include "mainwindow/SessionEnd.h"
#include "mainwindow/SmallWindows.h"
#include "platform/ascom/Alpaca.h"
#include "platform/net/tests/LocalServers.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "settings/BackImageList.h"
#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "support/AlpacaSimulator.h"
#include "telescope/AscomSequence.h"
#include "telescope/Telescope.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcLink.h"
#include "telescope/fmThc.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using telescope_test::AlpacaSimulator;
using telescope_test::AlpacaScopeState;
using telescope_test::AlpacaState;

// Limits for a starved machine: each wait ends as soon as what it waits for
// holds. A wait the program never ends is given up on after this, so that
// the test fails instead of hanging.
constexpr int kWaitsDeadlineMs = 60000;

const struct WaitsSignalCase {
  const char* name;
  int signal;
} kWaitsSignalCases[] = {
    {"SIGTERM (a logout or a shutdown)", SIGTERM},
    {"SIGHUP (the terminal or the session gone)", SIGHUP},
};

// Raises `signal` once `ready` holds, from whatever event loop runs then
// (a wait's own loop, a box's, the top-level one).
class SignalWhenReady {
 public:
  SignalWhenReady(int signal, std::function<bool()> ready) : signal_(signal), ready_(std::move(ready)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (raised_ || !ready_()) return;
      raised_ = true;
      timer_.stop();
      ::raise(signal_);
    });
    timer_.start();
  }
  bool Raised() const { return raised_; }

 private:
  int signal_;
  std::function<bool()> ready_;
  bool raised_ = false;
  QTimer timer_;
};

class SessionEndWaitsTest : public mainwindowtest::MainWindowFixture {
 protected:
  // A new run for each row: its own settings and window; the settings' key
  // removed once the start-up has read it, so that only the end writes it.
  fmMainWindow& StartRow() {
    System::ResetProgramEnd();
    window_.reset();
    mainwindowtest::UseFreshSettings(dir_);
    Configure();
    mainwindowtest::StoreSettings();
    fmMainWindow& window = StartWindow();
    EXPECT_EQ(Param::SettingsStore().DeleteKey(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString()),
              reg::Status::Ok);
    return window;
  }
  // The top-level event loop until the program's exit ends it; 99 when it
  // never does.
  static int RunTopLoop(int deadlineMs = kWaitsDeadlineMs) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(deadlineMs);
    return QApplication::exec();
  }
};

// The asteroid import's parse, held by the test, its box over the
// Asteroids and Comets window (which the end deletes): the wait returns
// cancelled before the end runs, and the end follows by itself.
TEST_F(SessionEndWaitsTest, ASignalDuringAnImportsParseCancelsItThenEnds) {
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    ASSERT_TRUE(end.Catching());
    end.StartUpOver();
    QWidget* asteroids = Global::LoadedToolWindow(Global::ToolWindow::ToolAC);
    ASSERT_NE(asteroids, nullptr);
    asteroids->show();
    std::atomic<bool> started{false}, letGo{false};
    // Ends by itself only long after any end by a signal: a wait the
    // program does not end then fails the test instead of hanging it.
    const ToolAC::ParseJob job = [&] {
      started = true;
      QElapsedTimer held;
      held.start();
      while (!letGo && held.elapsed() < kWaitsDeadlineMs) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return ToolAC::ParseOutcome{1, 0};
    };
    bool waitReturned = false, endBeforeTheWaitReturned = false;
    std::optional<ToolAC::ParseOutcome> outcome{ToolAC::ParseOutcome{}};
    QTimer::singleShot(0, [&] {
      outcome = ToolAC::WaitForParse(asteroids, job, [] { return 0; });
      waitReturned = true;
      endBeforeTheWaitReturned = mainwindowtest::SettingsStored();
    });
    SignalWhenReady signal(c.signal, [&] { return started.load(); });
    const int status = RunTopLoop();
    letGo = true;
    ToolAC::FinishCancelledParse();
    EXPECT_TRUE(signal.Raised());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(waitReturned);
    EXPECT_FALSE(outcome.has_value()) << "the parse was not cancelled";
    EXPECT_FALSE(endBeforeTheWaitReturned) << "the end ran inside the import's wait";
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
    EXPECT_TRUE(sink_.texts.isEmpty()) << sink_.texts.join('|').toStdString();
  }
}

// The Internet update, its transfer held by the server after the first
// bytes: the update stops as at its time limit, its transfer cancelled and
// nothing written from it, before the end runs.
TEST_F(SessionEndWaitsTest, ASignalDuringTheInternetUpdateStopsItThenEnds) {
  const fs::path served = fs::path(dir_.path().toStdString()) / "served";
  fs::create_directories(served);
  {
    std::ofstream list(served / "brgt.txt", std::ios::binary);
    for (int i = 0; i < 200; ++i) list << "a line of a list the server never sends in full\n";
  }
  nettest::LocalServer http;
  ASSERT_TRUE(http.Start(QStringLiteral("http_server.py"), served));
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    const fs::path out = fs::path(dir_.path().toStdString()) / "out";
    std::array<bool, 8> ticks{};
    ticks[3] = true;  // the bright asteroids' list alone
    Param::Txt(Param::Oe_upd_sel) = ToolAC::FormatUpdateSelection(ticks);
    Param::Txt(Param::Oe_path_astbrgt) = http.Http(QStringLiteral("/stall/brgt.txt"));
    Param::Txt(Param::Oe_out_dir) = QString::fromStdString(out.string());
    fmToolACupdate& update = ToolAC::UpdateWindow();
    update.FormLoad();
    std::optional<bool> updated;
    bool endBeforeTheUpdateReturned = false;
    QTimer::singleShot(0, [&] {
      updated = update.Update();
      endBeforeTheUpdateReturned = mainwindowtest::SettingsStored();
    });
    SignalWhenReady signal(c.signal,
                           [&] { return http.Log().contains(QStringLiteral("/stall/brgt.txt")); });
    const int status = RunTopLoop();
    EXPECT_TRUE(signal.Raised());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(updated, std::optional<bool>(false));
    EXPECT_FALSE(endBeforeTheUpdateReturned) << "the end ran inside the update's wait";
    EXPECT_FALSE(fs::exists(out / "ast_brgt.kivra"));
    // Neither the download nor its temporary file beside it is left.
    for (const auto& e : fs::directory_iterator(platform::WritableDataFolder())) {
      EXPECT_EQ(e.path().filename().string().rfind("helvo.acu", 0), std::string::npos) << e.path();
    }
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

// The update's import parses its list with no event loop turning, so a
// signal that comes once the list is begun ("Creating file: ") cannot be
// heard there: the parse ends at its next record all the same, as the
// import's Cancel would, the update stops as when the end comes during a
// fetch (no list written, the next one not begun), and the end follows. The
// list is large and its last line damaged: a parse that read on to its end
// would tell it in a box.
TEST_F(SessionEndWaitsTest, ASignalDuringTheUpdatesImportEndsItsParseThenEnds) {
  const fs::path sources = fs::path(dir_.path().toStdString()) / "sources";
  fs::create_directories(sources);
  const std::string ceres =
      "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
      "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
      "(1) Ceres              20190915\n";
  {
    std::ofstream list(sources / "brgt.txt", std::ios::binary);
    for (int i = 0; i < 100000; ++i) list << ceres;
    std::string damaged = ceres;
    damaged.replace(72, 1, "x");  // a letter in the eccentricity
    list << damaged;
  }
  {
    std::ofstream list(sources / "crit.txt", std::ios::binary);
    for (int i = 0; i < 3; ++i) list << ceres;
  }
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    sink_.texts.clear();
    const fs::path out = fs::path(dir_.path().toStdString()) / "out";
    fs::remove_all(out);
    std::array<bool, 8> ticks{};
    ticks[3] = ticks[4] = true;  // the bright asteroids' list, then the critical ones'
    Param::Txt(Param::Oe_upd_sel) = ToolAC::FormatUpdateSelection(ticks);
    Param::Txt(Param::Oe_path_astbrgt) = QString::fromStdString((sources / "brgt.txt").string());
    Param::Txt(Param::Oe_path_astcrit) = QString::fromStdString((sources / "crit.txt").string());
    Param::Txt(Param::Oe_out_dir) = QString::fromStdString(out.string());
    fmToolACupdate& update = ToolAC::UpdateWindow();
    update.FormLoad();
    bool raised = false;
    update.echo = [&](const QString& text) {
      if (raised || !text.startsWith(Messages::Text(5020)) || !text.endsWith(QStringLiteral("brgt.txt"))) return;
      raised = true;
      ::raise(c.signal);
    };
    std::optional<bool> updated;
    bool endBeforeTheUpdateReturned = false;
    QTimer::singleShot(0, [&] {
      updated = update.Update();
      update.echo = nullptr;
      endBeforeTheUpdateReturned = mainwindowtest::SettingsStored();
    });
    const int status = RunTopLoop();
    EXPECT_TRUE(raised);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(updated, std::optional<bool>(false));
    EXPECT_FALSE(endBeforeTheUpdateReturned) << "the end ran inside the update";
    EXPECT_TRUE(sink_.texts.isEmpty()) << "the parse read on: " << sink_.texts.join('|').toStdString();
    // No list, whole or part, and nothing of the update's work folder.
    if (fs::exists(out)) {
      for (const auto& e : fs::directory_iterator(out)) ADD_FAILURE() << "left in the output folder: " << e.path();
    }
    for (const auto& e : fs::directory_iterator(platform::WritableDataFolder())) {
      EXPECT_EQ(e.path().filename().string().rfind("helvo-update-", 0), std::string::npos) << e.path();
    }
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

// A sky survey request whose answer the server holds: the end stops it as
// the Stop button does, and no part of the answer is left on disc.
TEST_F(SessionEndWaitsTest, ASignalDuringASkySurveyDownloadStopsItThenEnds) {
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    imagestest::SurveyServer server;
    server.answer.body = imagestest::TinyGif(4096);
    server.answer.delayMs = 10 * kWaitsDeadlineMs;  // held past the test's end
    Dss::SetBaseAddresses(server.Base(), server.Base());
    fs::create_directories(Backimages::ProgramFolder());
    Dss::Download download;
    Dss::RequestValues request;
    request.server = 1;
    request.format = 0;
    ASSERT_TRUE(download.Start(request, 0, {})) << sink_.texts.join('|').toStdString();
    SignalWhenReady signal(c.signal, [&] { return !server.requests.empty(); });
    const int status = RunTopLoop();
    EXPECT_TRUE(signal.Raised());
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(download.Running());
    EXPECT_EQ(download.StopFlag(), -1);
    const QStringList left = QDir(QString::fromStdString(Backimages::ProgramFolder().string()))
                                 .entryList({QStringLiteral("_Kivraw_tmp*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join('|').toStdString();
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

// The Welcome window, shown inside the start-up: the signal closes it, the
// start-up goes on to its end, and the end follows without anyone pressing
// Continue.
TEST_F(SessionEndWaitsTest, ASignalUnderTheWelcomeWindowEndsWithoutContinue) {
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    System::ResetProgramEnd();
    window_.reset();
    mainwindowtest::UseFreshSettings(dir_);
    MainWindow::AllowWelcomeWindow() = true;
    Param::Int(Param::Display_welcome_window) = 1;
    mainwindowtest::StoreSettings();
    // A first start of the program, without a command line.
    const QStringList noArguments;
    System::SetCommandArguments(&noArguments);
    const int16_t commandLineDone = std::exchange(MainWindow::CommandLineDone(), int16_t{0});
    window_ = std::make_unique<fmMainWindow>();
    MainWindow::SessionEnd end(*window_);
    const auto welcome = [] { return qobject_cast<fmWelcome*>(QApplication::activeModalWidget()); };
    SignalWhenReady signal(c.signal, [&] { return welcome() != nullptr && welcome()->isVisible(); });
    // Continue pressed for the user after the deadline, so that a start-up
    // that waits for it fails the test instead of hanging it.
    bool continuePressed = false;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (fmWelcome* w = welcome()) {
        continuePressed = true;
        w->accept();
      }
    });
    user.start(kWaitsDeadlineMs);
    window_->FormLoad();
    user.stop();
    System::SetCommandArguments(nullptr);
    MainWindow::CommandLineDone() = commandLineDone;
    EXPECT_TRUE(signal.Raised());
    EXPECT_FALSE(continuePressed) << "the start-up waited for Continue";
    ASSERT_EQ(Param::SettingsStore().DeleteKey(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString()),
              reg::Status::Ok);
    end.StartUpOver();
    EXPECT_EQ(RunTopLoop(), 0);
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
    MainWindow::AllowWelcomeWindow() = false;
  }
}

// Unsaved changes of the element database at an end by a signal are never
// lost and never asked about: saved in place when the file can be replaced
// safely; kept beside it, the file left as it is, when another copy of the
// program wrote the file since it was read.
TEST_F(SessionEndWaitsTest, UnsavedElementsAreKeptAtAnEndByASignal) {
  const struct {
    const char* name;
    bool writtenByAnother;
  } cases[] = {
      {"the file as it was read: saved in place", false},
      {"the file written by another copy since: kept beside it", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path database = platform::WritableDataFolder() / "helvo.ac";
    const fs::path beside = fs::path(database.string() + ".unsaved");
    fs::create_directories(database.parent_path());
    fs::remove(beside);
    { std::ofstream(database, std::ios::binary | std::ios::trunc); }  // an empty database
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    ToolAC::Repository().HasChanged = true;
    const QByteArray other(179, '\0');
    if (c.writtenByAnother) {
      const fs::path temp = database.string() + ".other";
      std::ofstream(temp, std::ios::binary).write(other.constData(), other.size());
      fs::rename(temp, database);
    }
    const auto before = fs::last_write_time(database);
    sink_.texts.clear();
    SignalWhenReady signal(SIGTERM, [] { return true; });
    EXPECT_EQ(RunTopLoop(), 0);
    EXPECT_TRUE(sink_.texts.isEmpty()) << "a box was shown: " << sink_.texts.join('|').toStdString();
    QFile file(QString::fromStdString(database.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (c.writtenByAnother) {
      EXPECT_EQ(file.readAll(), other) << "the other copy's file was replaced";
      EXPECT_TRUE(fs::exists(beside)) << "the changes were lost";
    } else {
      EXPECT_NE(fs::last_write_time(database), before) << "the changes were not saved";
      EXPECT_FALSE(fs::exists(beside));
    }
    EXPECT_TRUE(mainwindowtest::SettingsStored());
  }
}

// The hand controller's mount with a start the mount holds past its
// time-out: "Telescope does not answer." (5179) stands open as a real box
// when the signal comes (or, the pad showing the axis moving then, stands
// in the hand controller's list). The box is answered for the user, the stops and the
// Disconnect go out, the program ends by itself within the exit's bound;
// the stops were all confirmed, so no 5940: the start still unanswered when
// the mount was let go of is told as such (5958), on the standard error.
class SessionEndUnderABoxTest : public SessionEndWaitsTest {
 protected:
  void Configure() override { mainwindowtest::UseAscomTelescope(sim.TelescopeId()); }
  // The start the mount holds is given up on at a short time-out; every
  // other request (the connection's, the stops', the Disconnect) is
  // answered at once, under a time-out no loaded machine reaches.
  static constexpr platform::ascom::Timeouts kStartGivenUpOn{1000, 2000};
  // Once the start has been given up on, the end's own bounds: it waits
  // for the start's late reply within twice the call time-out, and for the
  // stops and the Disconnect within three times that and a second. The
  // program's own, so that the Disconnect after the wait for the late reply
  // has seconds to spare however loaded the machine; with the short one
  // above it had one second and a half.
  static constexpr platform::ascom::Timeouts kAtTheEnd{5000, 10000};
  void SetUp() override {
    ASSERT_TRUE(sim.Ready());
    saved_ = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = kStartGivenUpOn;
    Ascom::TimeoutsOfRequests() = [](const QString& request) -> std::optional<platform::ascom::Timeouts> {
      const bool start = request.startsWith(QStringLiteral("PUT telescope/moveaxis ")) &&
                         !request.endsWith(QStringLiteral(" rate=0"));
      if (start) return std::nullopt;
      return telescope_test::kUnreachedTimeouts;
    };
    SessionEndWaitsTest::SetUp();
  }
  void TearDown() override {
    SessionEndWaitsTest::TearDown();
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = saved_;
  }
  AlpacaSimulator sim;

 private:
  platform::ascom::Timeouts saved_;
};

TEST_F(SessionEndUnderABoxTest, ASignalUnderTheBoxOfALateStartEndsByItselfWithoutAFalseStopFailure) {
  for (const WaitsSignalCase& c : kWaitsSignalCases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    platform::ascom::CallTimeouts() = kStartGivenUpOn;
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    fmThc& thc = Telescope::HandController();
    thc.show();
    thc.cmdConnectClick();
    QElapsedTimer connecting;
    connecting.start();
    while (Telescope::TelescopeState().Connected != -1 && connecting.elapsed() < kWaitsDeadlineMs) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(Telescope::TelescopeState().Connected, -1);
    // From now on the boxes are the program's own, standing open.
    System::SetMessageSink(nullptr);
    sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
    sim.ClearRequests();
    Telescope::ClickLock(Telescope::kAlphaPlusLock);
    const QString notAnswering = Messages::Text(5179);
    const auto boxStands = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      return box != nullptr && box->isVisible() && box->text() == notAnswering;
    };
    // Told in the hand controller's list instead when the pad showed the
    // axis moving then: the start is pending all the same.
    bool boxStood = false;
    SignalWhenReady signal(c.signal, [&] {
      boxStood = boxStands();
      const bool givenUpOn = boxStood || Telescope::Thc().messages.contains(notAnswering);
      if (givenUpOn) platform::ascom::CallTimeouts() = kAtTheEnd;
      return givenUpOn;
    });
    testing::internal::CaptureStderr();
    const int status = RunTopLoop();
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
    System::SetMessageSink(&sink_);
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    EXPECT_TRUE(signal.Raised());
    EXPECT_EQ(status, 0) << "the end waited for a box";
    const QStringList requests = sim.Requests();
    const auto released = requests.indexOf(QStringLiteral("PUT telescope/connected connected=False"));
    EXPECT_GE(released, 0) << requests.join('|').toStdString();
    const auto stopped = requests.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
    EXPECT_GE(stopped, 0) << requests.join('|').toStdString();
    EXPECT_LT(stopped, released) << requests.join('|').toStdString();
    QString firstLine = Messages::Text(5940);
    firstLine = firstLine.left(firstLine.indexOf(QLatin1Char('\n')));
    EXPECT_FALSE(told.contains(firstLine)) << told.toStdString();
    // The box standing when the signal came was answered for the user, its
    // text kept.
    if (boxStood) { EXPECT_TRUE(told.contains(notAnswering)) << told.toStdString(); }
    QString unanswered = Messages::Text(5958);
    unanswered = unanswered.left(unanswered.indexOf(QLatin1Char('\n')));
    EXPECT_TRUE(told.contains(unanswered)) << told.toStdString();
    EXPECT_EQ(Telescope::TelescopeState().Connected, 0);
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

}  // namespace

// The park's notice (5773, "will be sent") standing as a real box when the
// signal comes: answered for the user, it starts no park. From the signal on
// the mount gets only the stops and the Disconnect, whether its park is
// carried out before its answer (a synchronous driver, slow here) or after it
// (an asynchronous one, which the exit's abort would cut short and leave the
// mount at rest, unparked); the standard error says the park was not sent,
// never that it will be.
class SessionEndUnderTheParkNoticeTest : public SessionEndWaitsTest {
 protected:
  void Configure() override {
    mainwindowtest::UseAscomTelescope(sim.TelescopeId());
    Param::Int(Param::Ascom_manage_parking) = 1;
  }
  void SetUp() override {
    ASSERT_TRUE(sim.Ready());
    saved_ = platform::ascom::CallTimeouts();
    // No request of these rows is about a time-out.
    platform::ascom::CallTimeouts() = {30000, 30000};
    SessionEndWaitsTest::SetUp();
  }
  void TearDown() override {
    SessionEndWaitsTest::TearDown();
    platform::ascom::CallTimeouts() = saved_;
  }
  AlpacaSimulator sim;

 private:
  platform::ascom::Timeouts saved_;
};

TEST_F(SessionEndUnderTheParkNoticeTest, ASignalUnderTheParkNoticeSendsNoPark) {
  const struct ParkNoticeCase {
    const char* name;
    int signal;
    int parkMs;       // an asynchronous park: Park answers at once, the mount parks this long
    int parkDelayMs;  // a synchronous park: Park carried out and answered this late
  } kCases[] = {
      {"SIGTERM, a synchronous park", SIGTERM, 0, 2000},
      {"SIGTERM, an asynchronous park", SIGTERM, 5000, 0},
      {"SIGHUP, a synchronous park", SIGHUP, 0, 2000},
      {"SIGHUP, an asynchronous park", SIGHUP, 5000, 0},
  };
  // What the exit may send: the stops, tracking off, and the Disconnect.
  const QRegularExpression allowed(QStringLiteral(
      "^PUT telescope/(moveaxis axis=[01] rate=0|abortslew|tracking tracking=False|connected connected=False)$"));
  QString notSent = Messages::Text(5954);
  notSent = notSent.left(notSent.indexOf(QLatin1Char('\n')));
  QString willBeSent = Messages::Text(5773);
  willBeSent = willBeSent.left(willBeSent.indexOf(QLatin1Char('\n')));
  for (const ParkNoticeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    sim.With([&c](AlpacaState& s) { s.scope.parkMs = c.parkMs; });
    if (c.parkDelayMs > 0) sim.Fail(QStringLiteral("telescope/park"), {0, false, false, c.parkDelayMs});
    fmMainWindow& window = StartRow();
    MainWindow::SessionEnd end(window);
    end.StartUpOver();
    fmThc& thc = Telescope::HandController();
    thc.show();
    thc.cmdConnectClick();
    QElapsedTimer connecting;
    connecting.start();
    while (Telescope::TelescopeState().Connected != -1 && connecting.elapsed() < kWaitsDeadlineMs) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(Telescope::TelescopeState().Connected, -1);
    ASSERT_TRUE(thc.cmdParkUnpark->isEnabled());
    // From now on the boxes are the program's own, standing open.
    System::SetMessageSink(nullptr);
    thc.cmdParkUnpark->click();
    const auto noticeStands = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      return box != nullptr && box->isVisible() && box->text().startsWith(willBeSent);
    };
    // What the mount was sent before the signal (the park's own stops) is
    // forgotten as the signal goes.
    SignalWhenReady signal(c.signal, [&] {
      if (!noticeStands()) return false;
      sim.ClearRequests();
      return true;
    });
    testing::internal::CaptureStderr();
    const int status = RunTopLoop();
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
    System::SetMessageSink(&sink_);
    EXPECT_TRUE(signal.Raised());
    EXPECT_EQ(status, 0);
    const QStringList requests = sim.Requests();
    const QString trace = requests.join('|');
    QStringList puts = requests.filter(QRegularExpression(QStringLiteral("^PUT ")));
    ASSERT_FALSE(puts.isEmpty()) << trace.toStdString();
    for (const QString& put : puts) {
      EXPECT_TRUE(allowed.match(put).hasMatch()) << put.toStdString() << ": " << trace.toStdString();
    }
    EXPECT_EQ(requests.last(), QStringLiteral("PUT telescope/connected connected=False")) << trace.toStdString();
    for (const char* stop : {"PUT telescope/moveaxis axis=0 rate=0", "PUT telescope/moveaxis axis=1 rate=0"}) {
      EXPECT_TRUE(requests.contains(QString::fromLatin1(stop))) << stop << ": " << trace.toStdString();
    }
    const AlpacaScopeState mount = sim.Scope();
    EXPECT_FALSE(mount.atPark);
    EXPECT_FALSE(mount.connected);
    EXPECT_TRUE(told.contains(notSent)) << told.toStdString();
    EXPECT_FALSE(told.contains(willBeSent)) << told.toStdString();
    EXPECT_EQ(Telescope::TelescopeState().Connected, 0);
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}
