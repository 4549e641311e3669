// A logout or a shutdown (SIGTERM, SIGHUP) ends the program as File > Exit
// does: in this process, through the event loop, with the hand controller
// connected to the Alpaca simulator and a latched move running; and the
// program itself run as a child process and sent the signal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "MainWindowTestSupport.h"
#include "mainwindow/SessionEnd.h"
#include "platform/ascom/Alpaca.h"
#include "platform/registry/Registry.h"
#include "support/AlpacaSimulator.h"
#include "telescope/Telescope.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/fmThc.h"

namespace {

namespace reg = platform::registry;
using telescope_test::AlpacaSimulator;
using telescope_test::AlpacaState;

// Limits for a starved two-core machine: each wait ends as soon as what it
// waits for holds.
constexpr int kWaitMs = 120000;

const struct EndSignalCase {
  const char* name;
  int signal;
} kEndSignalCases[] = {
    {"SIGTERM (a logout or a shutdown)", SIGTERM},
    {"SIGHUP (the terminal or the session gone)", SIGHUP},
};

// Runs the event loop until `done`, at most `ms`.
bool SessionEndWaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// What the mount was sent from the signal on: the stops of both axes before
// the program's Connected=False, and nothing after it.
void ExpectStoppedThenReleased(const QStringList& requests) {
  const QString trace = requests.join('|');
  const auto released = requests.indexOf(QStringLiteral("PUT telescope/connected connected=False"));
  ASSERT_GE(released, 0) << trace.toStdString();
  EXPECT_EQ(released, requests.size() - 1) << "nothing after the program let go: " << trace.toStdString();
  for (const char* stop : {"PUT telescope/moveaxis axis=0 rate=0", "PUT telescope/moveaxis axis=1 rate=0"}) {
    const auto at = requests.indexOf(QString::fromLatin1(stop));
    EXPECT_GE(at, 0) << stop << ": " << trace.toStdString();
    EXPECT_LT(at, released) << stop << ": " << trace.toStdString();
  }
}

class SessionEndTest : public mainwindowtest::MainWindowFixture {
 protected:
  void Configure() override { mainwindowtest::UseAscomTelescope(sim.TelescopeId()); }
  void SetUp() override {
    ASSERT_TRUE(sim.Ready());
    saved_ = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = {20000, 20000};
    MainWindowFixture::SetUp();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    platform::ascom::CallTimeouts() = saved_;
  }
  // Starts the program's window, connects, latches Alpha+, then `signal`.
  void EndBySignal(int signal);

  AlpacaSimulator sim;

 private:
  platform::ascom::Timeouts saved_;
};

// The signal while Alpha+ is latched: the stops and Connected=False reach
// the mount before the event loop ends, with the exit's status, and the
// settings are written (their key, removed once the start-up had read it,
// is back).
TEST_F(SessionEndTest, ASignalWhileALatchedMoveRunsEndsAsExitDoes) {
  for (const EndSignalCase& c : kEndSignalCases) {
    SCOPED_TRACE(c.name);
    // Each row a new run: its own settings, window and hand controller, and
    // a program not yet ending.
    System::ResetProgramEnd();
    mainwindowtest::UseFreshSettings(dir_);
    Configure();
    mainwindowtest::StoreSettings();
    ASSERT_NO_FATAL_FAILURE(EndBySignal(c.signal));
  }
}

void SessionEndTest::EndBySignal(int signal) {
  fmMainWindow& window = StartWindow();
  MainWindow::SessionEnd end(window);
  ASSERT_TRUE(end.Catching());
  end.StartUpOver();
  fmThc& thc = Telescope::HandController();
  thc.show();
  thc.cmdConnectClick();
  ASSERT_TRUE(SessionEndWaitFor([] { return Telescope::TelescopeState().Connected == -1; }, kWaitMs));
  Telescope::ClickLock(Telescope::kAlphaPlusLock);
  ASSERT_TRUE(SessionEndWaitFor([this] { return sim.Scope().axisRate[0] != 0; }, kWaitMs))
      << sink_.texts.join('|').toStdString() << " / " << Telescope::Thc().messages.join('|').toStdString() << " / "
      << sim.Requests().join('|').toStdString();
  ASSERT_EQ(Param::SettingsStore().DeleteKey(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString()),
            reg::Status::Ok);
  ASSERT_FALSE(mainwindowtest::SettingsStored());
  sim.ClearRequests();
  bool raisedInTheLoop = false;
  QTimer::singleShot(0, [&] {
    raisedInTheLoop = true;
    ::raise(signal);
  });
  // A loop that never ends would leave the test here: ended with another
  // status, it fails below.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(kWaitMs);
  const int status = QApplication::exec();
  EXPECT_TRUE(raisedInTheLoop);
  EXPECT_EQ(status, 0);
  ExpectStoppedThenReleased(sim.Requests());
  sim.With([](AlpacaState& s) {
    EXPECT_EQ(s.scope.axisRate[0], 0);
    EXPECT_EQ(s.scope.axisRate[1], 0);
    EXPECT_FALSE(s.scope.connected);
  });
  EXPECT_EQ(Telescope::TelescopeState().Connected, 0);
  EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
}

// The setting a run of the program finds missing and writes at its exit.
constexpr char kLeftOutSetting[] = "Mainwin_width";

// Whether the process catches both SIGTERM and SIGHUP (its SigCgt mask).
bool CatchesEndSignals(pid_t pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
    const quint64 both = (quint64{1} << (SIGTERM - 1)) | (quint64{1} << (SIGHUP - 1));
    return (mask & both) == both;
  }
  return false;
}

// The program itself sent each signal: it ends normally, with the exit's
// status, and writes its settings.
class SessionEndProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(QStringLiteral(KIVRA_BUILD_DIR "/bin/Kivraw"))) GTEST_SKIP() << "the program is not built";
    ASSERT_TRUE(dir.isValid());
  }
  QTemporaryDir dir;
};

TEST_F(SessionEndProgramTest, TheProgramEndsAsExitDoes) {
  for (const EndSignalCase& c : kEndSignalCases) {
    SCOPED_TRACE(c.name);
    const QString run = dir.filePath(QString::number(c.signal));
    const QString registry = run + QStringLiteral("/registry");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIVRA_REGISTRY_ROOT"), registry);
    env.insert(QStringLiteral("KIVRA_DATA_HOME"), run + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The settings of a user who has seen the welcome window.
    {
      mainwindowtest::UseFreshSettings(dir);
      reg::Store store(registry.toStdString());
      ASSERT_TRUE(Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath()));
    }
    // One value left out of what is stored: the start-up does not write the
    // settings, the exit writes them all.
    const std::string key = Param::SettingsKeyPath().toStdString();
    {
      reg::Store store(registry.toStdString());
      std::vector<reg::Value> values = store.Values(reg::Hive::LocalMachine, key);
      const auto left = std::remove_if(values.begin(), values.end(),
                                       [](const reg::Value& v) { return v.name == kLeftOutSetting; });
      ASSERT_NE(left, values.end());
      values.erase(left, values.end());
      ASSERT_EQ(store.DeleteKey(reg::Hive::LocalMachine, key), reg::Status::Ok);
      ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key, values), reg::Status::Ok);
      ASSERT_FALSE(store.QueryValue(reg::Hive::LocalMachine, key, kLeftOutSetting).has_value());
    }
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(KIVRA_BUILD_DIR "/bin/Kivraw"));
    program.start();
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    // Sent as soon as the program catches both signals, the start-up perhaps
    // still under way: the end then waits for it.
    const pid_t pid = static_cast<pid_t>(program.processId());
    const bool catching = SessionEndWaitFor([pid] { return CatchesEndSignals(pid); }, kWaitMs);
    if (!catching) program.kill();
    ASSERT_TRUE(catching) << program.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    const bool ended = program.waitForFinished(kWaitMs);
    if (!ended) {
      program.kill();
      program.waitForFinished(kWaitMs);
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    reg::Store store(registry.toStdString());
    EXPECT_TRUE(store.QueryValue(reg::Hive::LocalMachine, key, kLeftOutSetting).has_value())
        << "the settings were not saved";
  }
}

}  // namespace
