// A park the user confirmed (Park/Unpark, OK on "... will be sent") and the
// program ended while the mount parks: by File > Exit, by the window's close
// (Alt+F4) or by a logout's SIGTERM. The end carries the park out as it
// carries out a synchronous driver's park: it waits for it within its bound,
// the hand controller saying so, and never aborts it with its own stops.
// Where the park cannot be carried out (its bound passed, a signal's shorter
// one), the user is told that the mount is not parked: a box at an ordinary
// exit, shown from the top-level event loop, the standard error at a
// signal's end; a park the red stop cancelled is told as cancelled, the
// notice standing then and the end's wait included. Checked against the Alpaca
// simulator: the mount's final state, what reached it after the park, and
// what the user was told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MainWindowTestSupport.h"
#include "mainwindow/SessionEnd.h"
#include "platform/ascom/Alpaca.h"
#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "support/AlpacaSimulator.h"
#include "telescope/Ascom.h"
#include "telescope/AscomPark.h"
#include "telescope/AscomSequence.h"
#include "telescope/Telescope.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcLink.h"
#include "telescope/fmThc.h"

namespace {

using telescope_test::AlpacaSimulator;
using telescope_test::AlpacaState;
using telescope_test::kUnreachedTimeouts;

// A wait the program never ends is given up on after this, so that the test
// fails instead of hanging; each wait ends as soon as what it waits for holds.
constexpr int kDeadlineMs = 120000;

enum class End { Exit, WindowClose, Sigterm };
// What the user does with the park before the end.
enum class User {
  Confirms,                // OK on the notice
  StopsUnderTheNotice,     // the red stop while the notice stands, then OK
  StopsWhileItParks,       // OK, then the red stop while the mount parks
  StopsWhileTheEndWaits,   // OK, then the red stop while the end waits for the park
};

struct ParkAtExitCase {
  const char* name;
  End end;
  User user;
  int parkMs;       // an asynchronous park: Park answers at once, the mount parks this long
  int parkDelayMs;  // a synchronous park: Park carried out and answered this late
  bool parkHeld;    // a synchronous park held by the mount until the row is over
  // The time-outs from the park on (the end's bounds follow them): the
  // ordinary ones, or short ones where the row is about a bound passing.
  platform::ascom::Timeouts endTimeouts;
  bool parked;           // the mount's state once the program has ended
  bool waitShown;        // the hand controller said the program waits for the park
  bool toldNotParked;    // a box at an ordinary exit, the standard error at a signal's end
  bool toldCancelled;    // the red stop's cancellation told
};

constexpr int kEndless = 3600000;  // a park the mount does not end while the row runs
const platform::ascom::Timeouts kParkBoundPasses{kUnreachedTimeouts.normalMs, 2000};
const platform::ascom::Timeouts kSignalBoundPasses{1000, kUnreachedTimeouts.longMs};

const ParkAtExitCase kCases[] = {
    {"File > Exit, a synchronous park", End::Exit, User::Confirms, 0, 2000, false, kUnreachedTimeouts,
     true, true, false, false},
    {"File > Exit, an asynchronous park", End::Exit, User::Confirms, 3000, 0, false, kUnreachedTimeouts,
     true, true, false, false},
    {"Alt+F4, a synchronous park", End::WindowClose, User::Confirms, 0, 2000, false, kUnreachedTimeouts,
     true, true, false, false},
    {"Alt+F4, an asynchronous park", End::WindowClose, User::Confirms, 3000, 0, false, kUnreachedTimeouts,
     true, true, false, false},
    {"SIGTERM, a synchronous park", End::Sigterm, User::Confirms, 0, 2000, false, kUnreachedTimeouts,
     true, true, false, false},
    {"SIGTERM, an asynchronous park", End::Sigterm, User::Confirms, 3000, 0, false, kUnreachedTimeouts,
     true, true, false, false},
    {"File > Exit, an asynchronous park that outlasts the exit's bound", End::Exit, User::Confirms, kEndless,
     0, false, kParkBoundPasses, false, true, true, false},
    {"Alt+F4, a synchronous park that outlasts the exit's bound", End::WindowClose, User::Confirms, 0, 0, true,
     kParkBoundPasses, false, true, true, false},
    {"SIGTERM, an asynchronous park that outlasts the signal's bound", End::Sigterm, User::Confirms, kEndless,
     0, false, kSignalBoundPasses, false, true, true, false},
    {"SIGTERM, a synchronous park that outlasts the signal's bound", End::Sigterm, User::Confirms, 0, 0, true,
     kSignalBoundPasses, false, true, true, false},
    {"the red stop while the mount parks, then File > Exit", End::Exit, User::StopsWhileItParks, kEndless, 0,
     false, kUnreachedTimeouts, false, false, false, true},
    {"the red stop under the notice, then File > Exit", End::Exit, User::StopsUnderTheNotice, 3000, 0, false,
     kUnreachedTimeouts, false, false, false, true},
    {"File > Exit, then the red stop while the exit waits for the park", End::Exit, User::StopsWhileTheEndWaits,
     kEndless, 0, false, kUnreachedTimeouts, false, true, false, true},
};

// A row's name as a test's name: its letters and digits, the rest as
// underscores.
std::string RowName(const char* name) {
  std::string id;
  for (const char* c = name; *c; ++c) {
    const bool kept = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (kept) {
      id += *c;
    } else if (!id.empty() && id.back() != '_') {
      id += '_';
    }
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  return id;
}

QString FirstLine(int16_t id) {
  const QString text = Messages::Text(id);
  return text.left(text.indexOf(QLatin1Char('\n')));
}

// Records every box as it reads when answered, and whether it was shown
// from the top-level event loop; runs `onNotice` while the park's notice
// stands.
class ParkSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    if (box.text.startsWith(FirstLine(5773)) && onNotice) onNotice();
    shown.push_back({box.liveText ? box.liveText->Text() : box.text, System::AtTopLevelLoop()});
    return System::Answer::Ok;
  }
  bool Told(int16_t id, bool* atTopLevel = nullptr) const {
    for (const auto& [text, top] : shown) {
      if (!text.startsWith(FirstLine(id))) continue;
      if (atTopLevel) *atTopLevel = top;
      return true;
    }
    return false;
  }
  struct Shown {
    QString text;
    bool atTopLevel;
  };
  std::vector<Shown> shown;
  std::function<void()> onNotice;
};

// Steps run in turn from whatever event loop runs, each once what it waits
// for holds.
class Steps {
 public:
  void Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
  }
  void Start() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (next_ >= steps_.size() || !steps_[next_].ready()) return;
      steps_[next_++].act();
    });
    timer_.start();
  }
  size_t Done() const { return next_; }
  // True from the `n`th time it is asked on: `n` rounds of the steps'
  // timer, each a pass of the event loop, have gone by.
  static std::function<bool()> AfterRounds(int n) {
    auto left = std::make_shared<int>(n);
    return [left] { return --*left <= 0; };
  }
  size_t Size() const { return steps_.size(); }

 private:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer timer_;
};

class ParkAtExitTest : public mainwindowtest::MainWindowFixture {
 protected:
  void Configure() override {
    mainwindowtest::UseAscomTelescope(sim.TelescopeId());
    Param::Int(Param::Ascom_manage_parking) = 1;
    if (withFocuser_) {
      Param::Int(Param::Ascom_use_focuser) = 1;
      Param::Txt(Param::Ascom_focuser_driver_id) = focuserServer_ ? focuserServer_->FocuserId() : sim.FocuserId();
    }
  }
  void SetUp() override {
    ASSERT_TRUE(sim.Ready());
    saved_ = platform::ascom::CallTimeouts();
    MainWindowFixture::SetUp();
    System::SetMessageSink(&parkSink_);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    platform::ascom::CallTimeouts() = saved_;
    Ascom::TimeoutsOfRequests() = {};
  }
  bool Received(const QString& request) {
    return sim.With([&](AlpacaState& s) { return s.received.contains(request); });
  }
  // The red stop clicked as the window system delivers it.
  static void ClickTheRedStop(fmThc& thc) {
    QWidget* stop = thc.cmdEmergencyStop;
    QTest::mouseClick(thc.windowHandle(), Qt::LeftButton, {}, stop->mapTo(&thc, stop->rect().center()));
  }
  static bool Listed(int16_t id) { return Telescope::Thc().messages.contains(Messages::Text(id)); }
  static bool ListedAsFirstLine(int16_t id) {
    return !Telescope::Thc()
                .messages.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(FirstLine(id))))
                .isEmpty();
  }
  // No abort or move of the program's reached the mount after its park.
  static bool NoMotionStopAfterThePark(const QStringList& received) {
    const QRegularExpression motionStop(QStringLiteral("^PUT telescope/(abortslew|moveaxis)$"));
    const qsizetype park = received.indexOf(QStringLiteral("PUT telescope/park"));
    if (park < 0) return true;
    for (qsizetype i = park + 1; i < received.size(); ++i) {
      if (motionStop.match(received[i]).hasMatch()) return false;
    }
    return true;
  }

  // A run of the whole program against a new mount, connected through the
  // hand controller, then `plan` given its steps; runs the top-level loop
  // until the program has ended.
  struct Run {
    int status = -1;
    QString stderrText;
    telescope_test::AlpacaScopeState mount;
    QStringList received;
    bool allStepsDone = false;
  };
  Run RunProgram(const std::function<void(AlpacaState&)>& mount,
                 const std::function<void(Steps& steps, Steps& duringTheEnd, fmMainWindow& window, fmThc& thc)>& plan) {
    sim.Restart();
    if (mount) sim.With(mount);
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    parkSink_.shown.clear();
    parkSink_.onNotice = {};
    Telescope::Thc().messages.clear();
    fmMainWindow& window = StartNewRun();
    MainWindow::SessionEnd end(window);
    EXPECT_TRUE(end.Catching());
    end.StartUpOver();
    fmThc& thc = Telescope::HandController();
    thc.show();
    thc.cmdConnectClick();
    Steps steps;
    Steps duringTheEnd;
    steps.Then([] { return Telescope::TelescopeState().Connected == -1 && Ascom::Idle(); }, [] {});
    plan(steps, duringTheEnd, window, thc);
    steps.Start();
    duringTheEnd.Start();
    testing::internal::CaptureStderr();
    Run run;
    run.status = RunTopLoopUntilExit(kDeadlineMs);
    run.stderrText = QString::fromStdString(testing::internal::GetCapturedStderr());
    run.mount = sim.Scope();
    run.received = sim.With([](AlpacaState& s) { return s.received; });
    run.allStepsDone = steps.Done() == steps.Size() && duringTheEnd.Done() == duringTheEnd.Size();
    return run;
  }

  AlpacaSimulator sim;
  ParkSink parkSink_;
  // The runs from now on connect the simulator's focuser too, or that of
  // another server.
  bool withFocuser_ = false;
  AlpacaSimulator* focuserServer_ = nullptr;

 private:
  platform::ascom::Timeouts saved_;
};

TEST_F(ParkAtExitTest, AParkUnderWayIsCarriedOutOrToldNotParked) {
  const QString park = QStringLiteral("PUT telescope/park");
  const QString abort = QStringLiteral("PUT telescope/abortslew");
  const QRegularExpression motionStop(QStringLiteral("^PUT telescope/(abortslew|moveaxis)$"));
  for (const ParkAtExitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    sim.With([&c](AlpacaState& s) { s.scope.parkMs = c.parkMs; });
    if (c.parkDelayMs > 0) sim.Fail(QStringLiteral("telescope/park"), {0, false, false, c.parkDelayMs});
    if (c.parkHeld) sim.Hold(park);
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    parkSink_.shown.clear();
    parkSink_.onNotice = {};
    Telescope::Thc().messages.clear();
    fmMainWindow& window = StartNewRun();
    MainWindow::SessionEnd end(window);
    ASSERT_TRUE(end.Catching());
    end.StartUpOver();
    fmThc& thc = Telescope::HandController();
    thc.show();
    thc.cmdConnectClick();
    Steps steps;
    steps.Then([] { return Telescope::TelescopeState().Connected == -1 && Ascom::Idle(); },
               [&] { thc.cmdParkUnpark->click(); });
    if (c.user == User::StopsUnderTheNotice) {
      parkSink_.onNotice = [&thc] { thc.cmdEmergencyStop->click(); };
      // The notice answered, its stops carried out.
      steps.Then([&] { return parkSink_.Told(5773) || parkSink_.Told(5957); }, [] {});
      steps.Then([] { return Ascom::Idle(); }, [] {});
    } else {
      steps.Then([&] { return Received(park); }, [] {});
    }
    if (c.user == User::StopsWhileItParks) {
      // The park answered, the mount parking on its own.
      steps.Then([] { return Ascom::Idle(); }, [&thc] { thc.cmdEmergencyStop->click(); });
      steps.Then([&] { return Received(abort) && Ascom::Idle(); }, [] {});
    }
    // Whatever reaches the mount from now on is the end's.
    steps.Then([] { return true; }, [&] {
      sim.With([](AlpacaState& s) { s.received.clear(); });
      platform::ascom::CallTimeouts() = c.endTimeouts;
      switch (c.end) {
        case End::Exit: window.ExitMenuItemClick(); break;
        case End::WindowClose: window.close(); break;
        case End::Sigterm: ::raise(SIGTERM); break;
      }
    });
    // The user's click on the red stop, as the window system delivers it,
    // from the end's own wait (a timer of its own: the one above is busy
    // with the end).
    Steps duringTheEnd;
    if (c.user == User::StopsWhileTheEndWaits) {
      duringTheEnd.Then([] { return Telescope::Thc().messages.contains(Messages::Text(5955)); }, [&thc] {
        QWidget* stop = thc.cmdEmergencyStop;
        QTest::mouseClick(thc.windowHandle(), Qt::LeftButton, {}, stop->mapTo(&thc, stop->rect().center()));
      });
    }
    steps.Start();
    duringTheEnd.Start();
    testing::internal::CaptureStderr();
    const int status = RunTopLoopUntilExit(kDeadlineMs);
    const QString stderrText = QString::fromStdString(testing::internal::GetCapturedStderr());
    const telescope_test::AlpacaScopeState mount = sim.Scope();
    const QStringList received = sim.With([](AlpacaState& s) { return s.received; });
    if (c.parkHeld) sim.LetGo(park);
    const QString trace = received.join('|');
    EXPECT_EQ(status, 0);
    EXPECT_EQ(steps.Done(), steps.Size()) << "the row did not reach its end";
    EXPECT_EQ(duringTheEnd.Done(), duringTheEnd.Size()) << "the end never said that it waits for the park";

    EXPECT_EQ(mount.atPark, c.parked);
    EXPECT_FALSE(mount.connected);
    // The end never aborts a park under way: it sends no stop of a motion
    // at all after a park, but the Disconnect.
    if (c.user == User::Confirms) { EXPECT_TRUE(received.filter(motionStop).isEmpty()) << trace.toStdString(); }
    EXPECT_TRUE(received.contains(QStringLiteral("PUT telescope/connected"))) << trace.toStdString();
    if (c.user == User::StopsUnderTheNotice) { EXPECT_FALSE(Received(park)); }

    const bool waitShown = Telescope::Thc().messages.contains(Messages::Text(5955));
    EXPECT_EQ(waitShown, c.waitShown);
    bool atTopLevel = false;
    const bool notParkedBox = parkSink_.Told(5956, &atTopLevel);
    const bool notParkedLine = stderrText.contains(FirstLine(5956));
    if (c.end == End::Sigterm) {
      EXPECT_EQ(notParkedLine, c.toldNotParked) << stderrText.toStdString();
      EXPECT_FALSE(notParkedBox);
    } else {
      EXPECT_EQ(notParkedBox, c.toldNotParked);
      if (notParkedBox) { EXPECT_TRUE(atTopLevel) << "the box stood inside the end's wait"; }
      EXPECT_FALSE(notParkedLine) << stderrText.toStdString();
    }
    // A box, or a line of the hand controller's list while the mount may
    // still move.
    const bool cancelListed =
        !Telescope::Thc().messages.filter(QRegularExpression(QStringLiteral("^") +
                                                             QRegularExpression::escape(FirstLine(5957))))
             .isEmpty();
    EXPECT_EQ(parkSink_.Told(5957) || cancelListed, c.toldCancelled);
    // The notice that a stop cancelled never says that the park will be sent.
    if (c.user == User::StopsUnderTheNotice) { EXPECT_FALSE(parkSink_.Told(5773)); }
    // No stop failed: a park waited for is no stop the mount left unconfirmed.
    EXPECT_FALSE(parkSink_.Told(5940));
    EXPECT_FALSE(stderrText.contains(FirstLine(5940))) << stderrText.toStdString();
    EXPECT_EQ(Telescope::TelescopeState().Connected, 0);
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

// The park is under way from the user's OK on its notice, its request
// still waiting behind the park's own stops (on a slow server, or the
// stops held by the mount). The program's end then waits for the request
// to go out and for the park, as for a park already sent, and never aborts
// it; a Disconnect or the red stop in that window cancels it and says so.
// A park the mount still carries out when the user connects again is
// under way once more: the exit waits for it instead of aborting it.
enum class AfterOk { Exit, WindowClose, Sigterm, Disconnect, RedStop, ReconnectThenExit };
struct UnderWayCase {
  const char* name;
  int serverDelayMs;  // every reply this late from the click on Park/Unpark on
  bool stopsHeld;     // the park's stops held by the mount until the row lets them go
  AfterOk action;
  int afterOkMs;      // the action this long after the OK
  bool parkSent;      // the Park reached the mount
  bool parked;        // the mount's state once the program has ended
  bool waitShown;     // the end said that it waits for the park
  bool toldCancelled;
};

const UnderWayCase kUnderWayCases[] = {
    {"0.2-s server, File > Exit 0.3 s after OK", 200, false, AfterOk::Exit, 300, true, true, true, false},
    {"0.2-s server, SIGTERM 0.5 s after OK", 200, false, AfterOk::Sigterm, 500, true, true, true, false},
    {"2-s server, Alt+F4 0.6 s after OK", 2000, false, AfterOk::WindowClose, 600, true, true, true, false},
    {"2-s server, File > Exit 1 s after OK", 2000, false, AfterOk::Exit, 1000, true, true, true, false},
    {"4-s server, SIGTERM 2.5 s after OK", 4000, false, AfterOk::Sigterm, 2500, true, true, true, false},
    {"4-s server, Alt+F4 3 s after OK", 4000, false, AfterOk::WindowClose, 3000, true, true, true, false},
    {"the stops held, File > Exit", 0, true, AfterOk::Exit, 0, true, true, true, false},
    {"the stops held, Alt+F4", 0, true, AfterOk::WindowClose, 0, true, true, true, false},
    {"the stops held, SIGTERM", 0, true, AfterOk::Sigterm, 0, true, true, true, false},
    {"2-s server, the stops held, Disconnect 0.3 s after OK", 2000, true, AfterOk::Disconnect, 300, false, false,
     false, true},
    {"the stops held, Disconnect", 0, true, AfterOk::Disconnect, 0, false, false, false, true},
    {"4-s server, the stops held, the red stop 0.3 s after OK", 4000, true, AfterOk::RedStop, 300, false, false,
     false, true},
    {"the stops held, the red stop", 0, true, AfterOk::RedStop, 0, false, false, false, true},
    {"connected again while the mount parks, then File > Exit", 0, false, AfterOk::ReconnectThenExit, 0, true,
     true, true, false},
};

// A row prints as its name.
void PrintTo(const UnderWayCase& c, std::ostream* os) { *os << c.name; }

// Each row a test of its own, so that CTest runs the rows side by side.
class ParkUnderWayTest : public ParkAtExitTest, public testing::WithParamInterface<UnderWayCase> {};

TEST_P(ParkUnderWayTest, AParkIsUnderWayFromTheUsersOk) {
  const QString held = QStringLiteral("PUT telescope/abortslew");
  {
    const UnderWayCase& c = GetParam();
    const bool reconnect = c.action == AfterOk::ReconnectThenExit;
    QElapsedTimer sinceOk;
    bool colourParkedWhileParking = false;
    const Run run = RunProgram(
        [reconnect](AlpacaState& s) { s.scope.parkMs = reconnect ? kEndless : 1500; },
        [&](Steps& steps, Steps& duringTheEnd, fmMainWindow& window, fmThc& thc) {
          steps.Then([] { return true; }, [&] {
            if (c.stopsHeld) sim.HoldNext(held);
            if (c.serverDelayMs > 0) sim.With([&c](AlpacaState& s) { s.everyReplyDelayMs = c.serverDelayMs; });
            parkSink_.onNotice = [&sinceOk] { sinceOk.start(); };
            thc.cmdParkUnpark->click();
          });
          if (reconnect) {
            steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")) && Ascom::Idle(); },
                       [&thc] { thc.cmdDisconnectClick(); });
            steps.Then([] { return Telescope::TelescopeState().Connected == 0 && Ascom::Idle(); },
                       [&thc] { thc.cmdConnectClick(); });
            steps.Then([] { return Telescope::TelescopeState().Connected == -1 && Ascom::Idle(); }, [&] {
              colourParkedWhileParking =
                  Ascom::ParkUnderWay() && Ascom::ParkStatusColour() == Ascom::kParkedColour;
              window.ExitMenuItemClick();
            });
            // The mount ends its park while the exit waits.
            duringTheEnd.Then([] { return Listed(5955); },
                              [this] { sim.With([](AlpacaState& s) { s.scope.atPark = true; }); });
            return;
          }
          steps.Then([&] { return sinceOk.isValid() && sinceOk.elapsed() >= c.afterOkMs; }, [&] {
            switch (c.action) {
              case AfterOk::Exit: window.ExitMenuItemClick(); break;
              case AfterOk::WindowClose: window.close(); break;
              case AfterOk::Sigterm: ::raise(SIGTERM); break;
              case AfterOk::Disconnect: thc.cmdDisconnectClick(); break;
              case AfterOk::RedStop: ClickTheRedStop(thc); break;
              case AfterOk::ReconnectThenExit: break;
            }
          });
          const bool cancels = c.action == AfterOk::Disconnect || c.action == AfterOk::RedStop;
          if (cancels) {
            // The cancellation told, the stops let go, then an ordinary exit.
            steps.Then([this] { return parkSink_.Told(5957) || ListedAsFirstLine(5957); }, [this, &c, held] {
              if (c.stopsHeld) sim.LetGo(held);
            });
            steps.Then([] { return Ascom::Idle() && !Ascom::DisconnectPending(); },
                       [&window] { window.ExitMenuItemClick(); });
          } else if (c.stopsHeld) {
            // The end waits for the park with its request still behind the
            // stops: the mount answers them now.
            duringTheEnd.Then([] { return Listed(5955); }, [this, held] {
              EXPECT_FALSE(Received(QStringLiteral("PUT telescope/park")));
              sim.LetGo(held);
            });
          }
          if (!cancels) {
            duringTheEnd.Then([] { return Listed(5955) && Ascom::State().parkSent; },
                              [&] {
                                colourParkedWhileParking =
                                    Ascom::ParkUnderWay() && Ascom::ParkStatusColour() == Ascom::kParkedColour;
                              });
          }
        });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
    const QString trace = run.received.join('|');
    EXPECT_EQ(run.received.contains(QStringLiteral("PUT telescope/park")), c.parkSent) << trace.toStdString();
    EXPECT_EQ(run.mount.atPark, c.parked);
    EXPECT_FALSE(run.mount.connected);
    EXPECT_TRUE(NoMotionStopAfterThePark(run.received)) << trace.toStdString();
    EXPECT_EQ(Listed(5955), c.waitShown);
    // The light shows the mount parked only once it says so.
    EXPECT_FALSE(colourParkedWhileParking);
    if (c.parked) { EXPECT_EQ(Ascom::ParkStatusColour(), Ascom::kParkedColour); }
    EXPECT_EQ(parkSink_.Told(5957) || ListedAsFirstLine(5957), c.toldCancelled);
    EXPECT_FALSE(parkSink_.Told(5956));
    EXPECT_FALSE(run.stderrText.contains(FirstLine(5956))) << run.stderrText.toStdString();
    EXPECT_FALSE(run.stderrText.contains(Messages::Text(5954).left(20))) << run.stderrText.toStdString();
    EXPECT_FALSE(parkSink_.Told(5940));
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ParkUnderWayTest, testing::ValuesIn(kUnderWayCases),
                         [](const testing::TestParamInfo<UnderWayCase>& info) { return RowName(info.param.name); });

// The end waits for a park only while it goes on: a park another program
// stopped, a mount whose AtPark reads fail, a driver that never reports its
// park. The end's own bound is one no row reaches (an hour): the program
// ends once the park has ended short, with 5956, and aborts nothing.
enum class ParkEndsShort { AbortedByAnotherClient, AtParkReadsFail, AtParkNeverTrue, AbortedPlaceUnreadable };
struct StoppedParkCase {
  const char* name;
  ParkEndsShort how;
  End end;
};

const StoppedParkCase kStoppedParkCases[] = {
    {"another client aborts the park, File > Exit", ParkEndsShort::AbortedByAnotherClient, End::Exit},
    {"another client aborts the park, Alt+F4", ParkEndsShort::AbortedByAnotherClient, End::WindowClose},
    {"AtPark read errors, File > Exit", ParkEndsShort::AtParkReadsFail, End::Exit},
    {"AtPark read errors, Alt+F4", ParkEndsShort::AtParkReadsFail, End::WindowClose},
    {"AtPark never true, File > Exit", ParkEndsShort::AtParkNeverTrue, End::Exit},
    {"AtPark never true, Alt+F4", ParkEndsShort::AtParkNeverTrue, End::WindowClose},
    // Slewing false, the place unreadable: nothing tells the park at rest
    // but the contact with the mount, told lost.
    {"another client aborts the park, its place unreadable, File > Exit", ParkEndsShort::AbortedPlaceUnreadable,
     End::Exit},
};

TEST_F(ParkAtExitTest, TheEndNeverWaitsOnAParkThatHasStopped) {
  const platform::ascom::Timeouts anHour{kUnreachedTimeouts.normalMs, 3600000};
  for (const StoppedParkCase& c : kStoppedParkCases) {
    SCOPED_TRACE(c.name);
    bool colourParkedWhileParking = true;
    const Run run = RunProgram(
        [&c](AlpacaState& s) {
          s.scope.parkMs = c.how == ParkEndsShort::AtParkNeverTrue ? 1000 : kEndless;
          s.scope.parkNeverReported = c.how == ParkEndsShort::AtParkNeverTrue;
        },
        [&](Steps& steps, Steps& duringTheEnd, fmMainWindow& window, fmThc& thc) {
          steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
          steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")) && Ascom::Idle(); }, [&] {
            platform::ascom::CallTimeouts() = anHour;
            if (c.end == End::Exit) {
              window.ExitMenuItemClick();
            } else {
              window.close();
            }
          });
          duringTheEnd.Then([] { return Listed(5955); }, [&] {
            colourParkedWhileParking = Ascom::ParkUnderWay() && Ascom::ParkStatusColour() == Ascom::kParkedColour;
            if (c.how == ParkEndsShort::AbortedByAnotherClient || c.how == ParkEndsShort::AbortedPlaceUnreadable) {
              sim.AbortSlewFromAnotherClient();
            }
            if (c.how == ParkEndsShort::AbortedPlaceUnreadable) {
              sim.Fail(QStringLiteral("telescope/rightascension"), {0x500, false, false, 0});
              sim.Fail(QStringLiteral("telescope/declination"), {0x500, false, false, 0});
            }
            if (c.how == ParkEndsShort::AtParkReadsFail) {
              sim.Fail(QStringLiteral("telescope/atpark"), {0x500, false, false, 0});
            }
          });
        });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
    EXPECT_FALSE(run.mount.atPark);
    EXPECT_FALSE(run.mount.connected);
    EXPECT_TRUE(NoMotionStopAfterThePark(run.received)) << run.received.join('|').toStdString();
    EXPECT_FALSE(colourParkedWhileParking);
    EXPECT_NE(Ascom::ParkStatusColour(), Ascom::kParkedColour);
    bool atTopLevel = false;
    EXPECT_TRUE(parkSink_.Told(5956, &atTopLevel));
    EXPECT_TRUE(atTopLevel) << "the box stood inside the end's wait";
    EXPECT_FALSE(parkSink_.Told(5957));
    EXPECT_FALSE(parkSink_.Told(5940));
    EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
  }
}

// While the end waits on the telescope (for a park, for its stops), the
// hand controller stays in sight: the window system's close (its title
// bar's, Alt+F4's, wmctrl -c's) is refused and a minimised window comes
// back. The red stop then cancels the park, and the end says so (5957),
// not that the park had not ended.
enum class WaitOn { Park, Stops };
enum class WindowAct { CloseBox, AltF4, Minimise };
struct StaysCase {
  const char* name;
  WaitOn wait;
  WindowAct act;
};

const StaysCase kStaysCases[] = {
    {"the park's wait, the close box", WaitOn::Park, WindowAct::CloseBox},
    {"the park's wait, Alt+F4", WaitOn::Park, WindowAct::AltF4},
    {"the park's wait, minimised", WaitOn::Park, WindowAct::Minimise},
    {"the stops' wait, the close box", WaitOn::Stops, WindowAct::CloseBox},
    {"the stops' wait, Alt+F4", WaitOn::Stops, WindowAct::AltF4},
    {"the stops' wait, minimised", WaitOn::Stops, WindowAct::Minimise},
};

TEST_F(ParkAtExitTest, TheHandControllerStaysWhileTheEndWaits) {
  const QString held = QStringLiteral("PUT telescope/abortslew");
  for (const StaysCase& c : kStaysCases) {
    SCOPED_TRACE(c.name);
    bool shownAfterwards = false;
    bool minimisedAfterwards = true;
    const int16_t waitMessage = c.wait == WaitOn::Park ? 5955 : 5949;
    const Run run = RunProgram(
        [](AlpacaState& s) { s.scope.parkMs = kEndless; },
        [&](Steps& steps, Steps& duringTheEnd, fmMainWindow& window, fmThc& thc) {
          if (c.wait == WaitOn::Park) {
            steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
            steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")) && Ascom::Idle(); }, [] {});
          } else {
            steps.Then([] { return true; }, [this, held] { sim.HoldNext(held); });
          }
          steps.Then([] { return true; }, [&window] { window.ExitMenuItemClick(); });
          duringTheEnd.Then([waitMessage] { return Listed(waitMessage); }, [&] {
            QWindow* handle = thc.windowHandle();
            switch (c.act) {
              case WindowAct::CloseBox: handle->close(); break;
              case WindowAct::AltF4:
                // The keys reach the window; the window manager closes it.
                QTest::keyClick(handle, Qt::Key_F4, Qt::AltModifier);
                handle->close();
                break;
              case WindowAct::Minimise: thc.setWindowState(thc.windowState() | Qt::WindowMinimized); break;
            }
          });
          duringTheEnd.Then(Steps::AfterRounds(5), [&] {
            shownAfterwards = thc.isVisible();
            minimisedAfterwards = thc.isMinimized();
            if (c.wait == WaitOn::Park) {
              ClickTheRedStop(thc);
            } else {
              sim.LetGo(held);
            }
          });
        });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
    EXPECT_TRUE(shownAfterwards);
    EXPECT_FALSE(minimisedAfterwards);
    EXPECT_FALSE(run.mount.connected);
    EXPECT_FALSE(parkSink_.Told(5956));
    bool atTopLevel = false;
    EXPECT_EQ(parkSink_.Told(5957, &atTopLevel), c.wait == WaitOn::Park);
    if (c.wait == WaitOn::Park) { EXPECT_TRUE(atTopLevel) << "the box stood inside the end's wait"; }
    EXPECT_FALSE(parkSink_.Told(5940));
  }
}


// A driver whose Slewing does not cover the park: written to the interface
// before its version 4 (Slewing never true for a park), or refreshing the
// mount's status on a timer (true 1.5 s late). The mount moves all the same
// and parks. The program follows the park by what the mount shows (AtPark,
// and its place from read to read), so neither the end during the park nor
// the end after it aborts it or sends the parked mount any stop of a motion;
// the park light turns red once the mount reports it parked.
enum class EndWhen { DuringThePark, AfterIt };
struct SlewingCase {
  const char* name;
  int slewingFromMs;  // AlpacaScopeState::parkSlewingFromMs
  End end;
  EndWhen when;
};

constexpr int kNotSlewing = telescope_test::kParkNotSlewing;
const SlewingCase kSlewingCases[] = {
    {"Slewing never, File > Exit during the park", kNotSlewing, End::Exit, EndWhen::DuringThePark},
    {"Slewing never, Alt+F4 during the park", kNotSlewing, End::WindowClose, EndWhen::DuringThePark},
    {"Slewing never, SIGTERM during the park", kNotSlewing, End::Sigterm, EndWhen::DuringThePark},
    {"Slewing 1.5 s late, File > Exit during the park", 1500, End::Exit, EndWhen::DuringThePark},
    {"Slewing 1.5 s late, Alt+F4 during the park", 1500, End::WindowClose, EndWhen::DuringThePark},
    {"Slewing 1.5 s late, SIGTERM during the park", 1500, End::Sigterm, EndWhen::DuringThePark},
    {"Slewing never, File > Exit after the park", kNotSlewing, End::Exit, EndWhen::AfterIt},
    {"Slewing never, Alt+F4 after the park", kNotSlewing, End::WindowClose, EndWhen::AfterIt},
    {"Slewing never, SIGTERM after the park", kNotSlewing, End::Sigterm, EndWhen::AfterIt},
    {"Slewing 1.5 s late, File > Exit after the park", 1500, End::Exit, EndWhen::AfterIt},
    {"Slewing 1.5 s late, Alt+F4 after the park", 1500, End::WindowClose, EndWhen::AfterIt},
    {"Slewing 1.5 s late, SIGTERM after the park", 1500, End::Sigterm, EndWhen::AfterIt},
};

void PrintTo(const SlewingCase& c, std::ostream* os) { *os << c.name; }

class ParkSlewingTest : public ParkAtExitTest, public testing::WithParamInterface<SlewingCase> {};

TEST_P(ParkSlewingTest, TheParkIsFollowedByWhatTheMountShows) {
  const SlewingCase& c = GetParam();
  QElapsedTimer sincePark;
  bool redOnceParked = false;
  const auto endNow = [](End end, fmMainWindow& window) {
    switch (end) {
      case End::Exit: window.ExitMenuItemClick(); break;
      case End::WindowClose: window.close(); break;
      case End::Sigterm: ::raise(SIGTERM); break;
    }
  };
  const Run run = RunProgram(
      [&c](AlpacaState& s) {
        s.scope.parkMs = 4500;
        s.scope.parkSlewingFromMs = c.slewingFromMs;
      },
      [&](Steps& steps, Steps&, fmMainWindow& window, fmThc& thc) {
        steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
        steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")); }, [&] { sincePark.start(); });
        if (c.when == EndWhen::DuringThePark) {
          // 2 s into the park: before the fix the program had taken the
          // driver's "at rest" for a park stopped short.
          steps.Then([&] { return sincePark.elapsed() >= 2000; }, [&] {
            EXPECT_FALSE(sim.Scope().atPark) << "the park ended before the end came";
            endNow(c.end, window);
          });
          return;
        }
        // The mount parked, and the program no longer follows a park.
        steps.Then([this] { return sim.Scope().atPark && !Ascom::ParkUnderWay(); }, [&] {
          redOnceParked = Ascom::ParkStatusColour() == Ascom::kParkedColour;
          sim.With([](AlpacaState& s) { s.received.clear(); });
          endNow(c.end, window);
        });
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  const QString trace = run.received.join('|');
  EXPECT_TRUE(run.mount.atPark) << trace.toStdString();
  EXPECT_FALSE(run.mount.connected);
  // No stop of a motion reaches the mount after its park, whether the end
  // came during the park or after it.
  const QRegularExpression motionStop(QStringLiteral("^PUT telescope/(abortslew|moveaxis|tracking)$"));
  const qsizetype park = run.received.indexOf(QStringLiteral("PUT telescope/park"));
  for (qsizetype i = std::max<qsizetype>(0, park + 1); i < run.received.size(); ++i) {
    EXPECT_FALSE(motionStop.match(run.received[i]).hasMatch()) << trace.toStdString();
  }
  if (c.when == EndWhen::AfterIt) { EXPECT_TRUE(redOnceParked) << "the park light did not show the mount parked"; }
  EXPECT_EQ(Ascom::ParkStatusColour(), Ascom::kParkedColour);
  EXPECT_EQ(Listed(5955), c.when == EndWhen::DuringThePark);
  EXPECT_FALSE(parkSink_.Told(5956));
  EXPECT_FALSE(run.stderrText.contains(FirstLine(5956))) << run.stderrText.toStdString();
  EXPECT_FALSE(parkSink_.Told(5940));
  EXPECT_FALSE(parkSink_.Told(5960));
  EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
}

INSTANTIATE_TEST_SUITE_P(Rows, ParkSlewingTest, testing::ValuesIn(kSlewingCases),
                         [](const testing::TestParamInfo<SlewingCase>& info) { return RowName(info.param.name); });

// The park's stops held by the mount past their time-out: the park the user
// confirmed cannot go out behind them. The user is told so once (5960), in
// the session or by the end that comes while the park waits; the end's
// words say that the park was not sent (never 5956, which speaks of a park
// under way), and the end still sends its Disconnect within its bound.
enum class HeldThen { Nothing, Exit, WindowClose, Sigterm };
struct StopsHeldCase {
  const char* name;
  HeldThen then;  // what comes while the park waits behind its stops
};

const StopsHeldCase kStopsHeldCases[] = {
    {"no end: the user told, then File > Exit", HeldThen::Nothing},
    {"File > Exit while the park waits", HeldThen::Exit},
    {"Alt+F4 while the park waits", HeldThen::WindowClose},
    {"SIGTERM while the park waits", HeldThen::Sigterm},
};

void PrintTo(const StopsHeldCase& c, std::ostream* os) { *os << c.name; }

class ParkStopsHeldTest : public ParkAtExitTest, public testing::WithParamInterface<StopsHeldCase> {};

TEST_P(ParkStopsHeldTest, AParkThatCannotGoOutIsToldOnce) {
  const StopsHeldCase& c = GetParam();
  const QStringList stops{QStringLiteral("PUT telescope/abortslew"), QStringLiteral("PUT telescope/moveaxis"),
                          QStringLiteral("PUT telescope/tracking")};
  // Short time-outs: the stops' replies are held past them.
  const platform::ascom::Timeouts shortTimeouts{1000, kUnreachedTimeouts.longMs};
  bool okAnswered = false;
  const Run run = RunProgram(
      [](AlpacaState& s) { s.scope.parkMs = 3000; },
      [&](Steps& steps, Steps&, fmMainWindow& window, fmThc& thc) {
        steps.Then([] { return true; }, [&] {
          for (const QString& stop : stops) sim.Hold(stop);
          platform::ascom::CallTimeouts() = shortTimeouts;
          parkSink_.onNotice = [&okAnswered] { okAnswered = true; };
          thc.cmdParkUnpark->click();
        });
        switch (c.then) {
          case HeldThen::Nothing:
            steps.Then([this] { return (parkSink_.Told(5960) || ListedAsFirstLine(5960)) && Ascom::Idle(); },
                       [&window] { window.ExitMenuItemClick(); });
            break;
          case HeldThen::Exit:
            steps.Then([&] { return okAnswered; }, [&window] { window.ExitMenuItemClick(); });
            break;
          case HeldThen::WindowClose:
            steps.Then([&] { return okAnswered; }, [&window] { window.close(); });
            break;
          case HeldThen::Sigterm:
            steps.Then([&] { return okAnswered; }, [] { ::raise(SIGTERM); });
            break;
        }
      });
  for (const QString& stop : stops) sim.LetGo(stop);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  const QString trace = run.received.join('|');
  EXPECT_FALSE(run.received.contains(QStringLiteral("PUT telescope/park"))) << trace.toStdString();
  EXPECT_FALSE(run.mount.atPark);
  // The Disconnect went out (after the connection's own Connected=True),
  // within the end's bound.
  EXPECT_EQ(run.received.count(QStringLiteral("PUT telescope/connected")), 2) << trace.toStdString();
  EXPECT_FALSE(run.mount.connected) << trace.toStdString();
  // Told once that the park was not sent: in the session a line of the
  // hand controller's list (the mount may still move), at the end a box, or
  // the standard error at a signal's end.
  const QString notSent = FirstLine(5960);
  const auto boxes = std::count_if(parkSink_.shown.begin(), parkSink_.shown.end(),
                                   [&notSent](const ParkSink::Shown& b) { return b.text.startsWith(notSent); });
  const auto listed = std::count_if(Telescope::Thc().messages.begin(), Telescope::Thc().messages.end(),
                                    [&notSent](const QString& m) { return m.startsWith(notSent); });
  const auto lines = run.stderrText.count(notSent);
  EXPECT_EQ(boxes + listed + lines, 1) << run.stderrText.toStdString();
  EXPECT_EQ(lines, c.then == HeldThen::Sigterm ? 1 : 0);
  EXPECT_FALSE(parkSink_.Told(5956));
  EXPECT_FALSE(run.stderrText.contains(FirstLine(5956))) << run.stderrText.toStdString();
  // The stops were not confirmed, and the end said so.
  if (c.then != HeldThen::Sigterm) { EXPECT_TRUE(parkSink_.Told(5940)); }
}

INSTANTIATE_TEST_SUITE_P(Rows, ParkStopsHeldTest, testing::ValuesIn(kStopsHeldCases),
                         [](const testing::TestParamInfo<StopsHeldCase>& info) { return RowName(info.param.name); });

// A mount that rests inside its park longer than the watch follows a mount
// at rest (kParkAtRestMs): between its axes, its driver setting AtPark only
// seconds after the mount stopped, or reporting the park place from the
// Park on. Slewing never covers the park (an older driver). The watch lets
// the park go at rest unparked; the light still follows AtPark and turns
// red once the mount has parked, so that the user's next press unparks a
// mount the light showed parked. The rest of 2 s, within the watch's
// patience, is the control.
struct RestCase {
  const char* name;
  int parkMs;           // the mount's motion (AlpacaScopeState::parkMs)
  int restMs;           // AlpacaScopeState::parkRestMs
  int reportedLateMs;   // AlpacaScopeState::parkReportedLateMs
  bool placeAtOnce;     // AlpacaScopeState::parkPlaceAtOnce
};

const RestCase kRestCases[] = {
    {"rests 5 s between its axes", 3000, 5000, 0, false},
    {"AtPark set 4 s after the mount stops", 2000, 0, 4000, false},
    {"the park place reported from the Park on", 5000, 0, 0, true},
    {"rests 2 s between its axes", 3000, 2000, 0, false},
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class ParkRestTest : public ParkAtExitTest, public testing::WithParamInterface<RestCase> {};

TEST_P(ParkRestTest, TheLightTurnsRedOnceTheMountHasParked) {
  const RestCase& c = GetParam();
  // Only a light that never turns is waited for this long: it turns within
  // a read of the mount once the mount has parked.
  constexpr int kLightTurnsWithinMs = 30000;
  QElapsedTimer sinceParked;
  bool redOnceParked = false;
  bool greenWhileParking = true;
  std::size_t toldBeforePress = 0;
  const Run run = RunProgram(
      [&c](AlpacaState& s) {
        s.scope.parkMs = c.parkMs;
        s.scope.parkRestMs = c.restMs;
        s.scope.parkReportedLateMs = c.reportedLateMs;
        s.scope.parkPlaceAtOnce = c.placeAtOnce;
        s.scope.parkSlewingFromMs = telescope_test::kParkNotSlewing;
      },
      [&](Steps& steps, Steps&, fmMainWindow& window, fmThc& thc) {
        steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
        steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")); }, [] {});
        // Watched at each look until the mount says it has parked: the light
        // read first, so that a light turned by the mount's own word is never
        // taken for one that came before it (a loaded machine may look only
        // once the program has read that word).
        steps.Then(
            [&] {
              const bool red = Ascom::ParkStatusColour() == Ascom::kParkedColour;
              const bool parked = sim.Scope().atPark;
              if (red && !parked) greenWhileParking = false;
              return parked;
            },
            [&] { sinceParked.start(); });
        steps.Then(
            [&] {
              return Ascom::ParkStatusColour() == Ascom::kParkedColour || sinceParked.elapsed() > kLightTurnsWithinMs;
            },
            [&] { redOnceParked = Ascom::ParkStatusColour() == Ascom::kParkedColour; });
        // The user reads the light and presses Park/Unpark; the program ends
        // once the press has told what it did (the first press's notice
        // already stands among the boxes told).
        steps.Then([] { return Ascom::Idle(); }, [&] {
          toldBeforePress = parkSink_.shown.size();
          thc.cmdParkUnpark->click();
        });
        steps.Then([&] { return parkSink_.shown.size() > toldBeforePress && Ascom::Idle(); },
                   [&window] { window.ExitMenuItemClick(); });
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  const QString trace = run.received.join('|');
  EXPECT_TRUE(greenWhileParking) << "the light showed the mount parked before it said so";
  EXPECT_TRUE(redOnceParked) << "the light still showed the mount unparked once it had parked";
  // The press on the red light unparked the mount, once, and said so; it
  // never asked to park it again.
  EXPECT_EQ(run.received.count(QStringLiteral("PUT telescope/unpark")), 1) << trace.toStdString();
  EXPECT_EQ(run.received.count(QStringLiteral("PUT telescope/park")), 1) << trace.toStdString();
  EXPECT_FALSE(run.mount.atPark);
  EXPECT_TRUE(parkSink_.Told(5772));
  const QString parkNotice = FirstLine(5773);
  EXPECT_EQ(std::count_if(parkSink_.shown.begin(), parkSink_.shown.end(),
                          [&parkNotice](const ParkSink::Shown& b) { return b.text.startsWith(parkNotice); }),
            1)
      << "the second press asked to park a parked mount";
  EXPECT_EQ(Ascom::ParkStatusColour(), Ascom::kUnparkedColour);
  EXPECT_FALSE(run.mount.connected);
  EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
}

INSTANTIATE_TEST_SUITE_P(Rows, ParkRestTest, testing::ValuesIn(kRestCases),
                         [](const testing::TestParamInfo<RestCase>& info) { return RowName(info.param.name); });

// A logout on a slow mount, every reply of the telescope and the focuser
// late but within its time-out, while the park the user confirmed goes on:
// at the end of the park's share the read under way is let go of, and the
// Disconnect of the telescope and of the focuser reaches the mount within
// the end's one bound. The end tells that the mount is not parked (the park
// goes on) and no stop not confirmed: it sent none but the focuser's halt,
// which the focuser answered. The driver's Slewing never covers the park, so
// that the watch reads the mount's place too (four reads in a row, 16 s on
// a 4-s server). Where the row holds the watch's AtPark from the signal on,
// that read given a time-out past the end's bound, a read is under way when
// the park's share ends, whatever the machine's speed. Where it holds a read
// of the focuser's position (the position tick's), the signal comes once
// that read has reached the focuser, and the read is still under way when
// the end's bound passes: a read, which stops nothing, is no stop not
// confirmed.
struct SlowLogoutCase {
  const char* name;
  int replyDelayMs;   // every reply this late from the press on Park/Unpark on
  int timeoutMs;      // an ordinary request's time-out from the signal on
  int signal;         // SIGTERM or SIGHUP
  int afterOkMs;      // the signal this long after the OK on the park's notice
  bool focuser;
  bool atParkHeld;    // the mount holds every AtPark read from the signal on
  const char* focuserReadHeld = nullptr;  // held from afterOkMs on; the signal once it has come
};

const SlowLogoutCase kSlowLogoutCases[] = {
    {"4-s server, SIGTERM 1 s after OK", 4000, 5000, SIGTERM, 1000, false, false},
    {"4-s server, SIGHUP 2 s after OK", 4000, 5000, SIGHUP, 2000, false, false},
    {"4-s server, the watch's read held, SIGTERM 1 s after OK", 4000, 5000, SIGTERM, 1000, false, true},
    {"4-s server with a focuser, SIGTERM 1 s after OK", 4000, 5000, SIGTERM, 1000, true, false},
    {"4-s server with a focuser, SIGHUP 2 s after OK", 4000, 5000, SIGHUP, 2000, true, false},
    {"4-s server with a focuser, the watch's read held, SIGHUP 2 s after OK", 4000, 5000, SIGHUP, 2000, true,
     true},
    {"1.5-s server, 2-s time-outs, with a focuser, SIGTERM 1 s after OK", 1500, 2000, SIGTERM, 1000, true, false},
    {"3.75-s server with a focuser, its Position read under way at the bound, SIGTERM 8 s after OK", 3750, 5000,
     SIGTERM, 8000, true, false, "GET focuser/position"},
    {"3.75-s server with a focuser, its Absolute read under way at the bound, SIGTERM 8 s after OK", 3750, 5000,
     SIGTERM, 8000, true, false, "GET focuser/absolute"},
    {"1.5-s server, 2-s time-outs, with a focuser, its Position read under way at the bound, SIGTERM 3.5 s after OK",
     1500, 2000, SIGTERM, 3500, true, false, "GET focuser/position"},
};

void PrintTo(const SlowLogoutCase& c, std::ostream* os) { *os << c.name; }

class SlowLogoutTest : public ParkAtExitTest, public testing::WithParamInterface<SlowLogoutCase> {};

TEST_P(SlowLogoutTest, TheDisconnectReachesTheMountWithinTheBound) {
  const SlowLogoutCase& c = GetParam();
  withFocuser_ = c.focuser;
  QElapsedTimer sinceOk;
  QElapsedTimer sinceSignal;
  int oneBoundMs = 0;
  const Run run = RunProgram(
      [](AlpacaState& s) {
        s.scope.parkMs = kEndless;
        s.scope.parkSlewingFromMs = telescope_test::kParkNotSlewing;
      },
      [&](Steps& steps, Steps&, fmMainWindow&, fmThc& thc) {
        steps.Then([] { return true; }, [&] {
          sim.With([&c](AlpacaState& s) { s.everyReplyDelayMs = c.replyDelayMs; });
          parkSink_.onNotice = [&sinceOk] { sinceOk.start(); };
          thc.cmdParkUnpark->click();
        });
        // The held requests answer past the end's bound, and so never time
        // out before it.
        QStringList held;
        if (c.atParkHeld) held << QStringLiteral("GET telescope/atpark");
        if (c.focuserReadHeld) held << QString::fromLatin1(c.focuserReadHeld);
        Ascom::TimeoutsOfRequests() = [held](const QString& request) -> std::optional<platform::ascom::Timeouts> {
          if (!held.contains(request)) return std::nullopt;
          return platform::ascom::Timeouts{kUnreachedTimeouts.normalMs, kUnreachedTimeouts.longMs};
        };
        // The focuser's next read of that member is held: the signal comes
        // once it is held, so that it is under way whatever the machine's
        // speed.
        if (c.focuserReadHeld) {
          steps.Then([&] { return sinceOk.isValid() && sinceOk.elapsed() >= c.afterOkMs; },
                     [&] { sim.HoldNext(QString::fromLatin1(c.focuserReadHeld)); });
        }
        steps.Then([&] {
          if (c.focuserReadHeld) {
            const QString read = QString::fromLatin1(c.focuserReadHeld);
            return sim.With([&read](AlpacaState& s) { return s.heldOnce.contains(read); });
          }
          return sinceOk.isValid() && sinceOk.elapsed() >= c.afterOkMs;
        }, [&] {
          if (c.atParkHeld) sim.Hold(QStringLiteral("GET telescope/atpark"));
          // The row's time-outs from the signal on: the end's bound follows
          // them, and the press and the park went out unhurried.
          platform::ascom::CallTimeouts() = {c.timeoutMs, kUnreachedTimeouts.longMs};
          oneBoundMs = Ascom::SignalEndBoundMs();
          sinceSignal.start();
          ::raise(c.signal);
        });
      });
  const qint64 endTookMs = sinceSignal.elapsed();
  // What the program wrote before it ended reaches the mount: waited for
  // without running the program's event loop, which sends nothing more.
  const auto disconnects = [this](const QString& device) {
    return sim.With([&device](AlpacaState& s) {
      return static_cast<int>(s.received.count(QStringLiteral("PUT %1/connected").arg(device)));
    });
  };
  for (int i = 0; i < 200 && (disconnects(QStringLiteral("telescope")) < 2 ||
                              (c.focuser && disconnects(QStringLiteral("focuser")) < 2));
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  const QString trace = sim.With([](AlpacaState& s) { return s.received.join('|'); });
  // The connection's Connected=True, then the end's Connected=False.
  EXPECT_EQ(disconnects(QStringLiteral("telescope")), 2) << trace.toStdString();
  EXPECT_EQ(disconnects(QStringLiteral("focuser")), c.focuser ? 2 : 0) << trace.toStdString();
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.received.count(QStringLiteral("PUT telescope/park")); }), 1)
      << trace.toStdString();
  EXPECT_TRUE(NoMotionStopAfterThePark(run.received)) << trace.toStdString();
  // The program's own bound, with room for the rounds of a busy machine.
  EXPECT_LT(endTookMs, oneBoundMs + 1500) << "the end took " << endTookMs << " ms";
  EXPECT_TRUE(run.stderrText.contains(FirstLine(5956))) << run.stderrText.toStdString();
  EXPECT_FALSE(run.stderrText.contains(FirstLine(5940))) << run.stderrText.toStdString();
  EXPECT_FALSE(run.stderrText.contains(FirstLine(5961))) << run.stderrText.toStdString();
  if (c.focuserReadHeld) {
    // The focuser's halt went out and was answered, the read still held.
    EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.requests.contains(QStringLiteral("PUT focuser/halt")); }))
        << trace.toStdString();
    sim.LetGo(QString::fromLatin1(c.focuserReadHeld));
  }
  EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
}

INSTANTIATE_TEST_SUITE_P(Rows, SlowLogoutTest, testing::ValuesIn(kSlowLogoutCases),
                         [](const testing::TestParamInfo<SlowLogoutCase>& info) { return RowName(info.param.name); });

// The mount's server goes silent while File > Exit (or the window's close)
// waits for the park: the contact with the mount is told lost, or the
// park's reads fail in a row (whichever comes first), the wait ends and the
// end tells that the mount is not parked (5956). Its
// Disconnect sends no stop to the mount after the park, only the focuser's
// halt, which the silent server leaves unanswered: that is the loss already
// told, and no second box repeats it. A focuser reached through a server of
// its own that went silent too is told as the focuser's (5961), never as a
// stop the telescope did not confirm. The row is about requests the
// servers never answer: from the silence on, a request times out after 1 s.
struct ContactLostCase {
  const char* name;
  End end;
  bool focuser;
  bool focuserOwnServer;  // the focuser served apart, silent from the same moment
  bool haltTold;          // 5961 shown
};

const ContactLostCase kContactLostCases[] = {
    {"silent during File > Exit's wait, with a focuser", End::Exit, true, false, false},
    {"silent during Alt+F4's wait, with a focuser", End::WindowClose, true, false, false},
    {"silent during File > Exit's wait, without a focuser", End::Exit, false, false, false},
    {"silent during File > Exit's wait, the focuser's own server silent too", End::Exit, true, true, true},
};

void PrintTo(const ContactLostCase& c, std::ostream* os) { *os << c.name; }

class ParkContactLostTest : public ParkAtExitTest, public testing::WithParamInterface<ContactLostCase> {
 protected:
  AlpacaSimulator ownServer;
};

TEST_P(ParkContactLostTest, ALostContactIsToldOnce) {
  const ContactLostCase& c = GetParam();
  ASSERT_TRUE(ownServer.Ready());
  withFocuser_ = c.focuser;
  focuserServer_ = c.focuserOwnServer ? &ownServer : nullptr;
  const auto silence = [](AlpacaSimulator& server, bool silent) {
    server.With([silent](AlpacaState& s) { s.frozen = silent; });
  };
  const Run run = RunProgram(
      [](AlpacaState& s) { s.scope.parkMs = kEndless; },
      [&](Steps& steps, Steps& duringTheEnd, fmMainWindow& window, fmThc& thc) {
        steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
        steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")) && Ascom::Idle(); }, [&] {
          if (c.end == End::Exit) {
            window.ExitMenuItemClick();
          } else {
            window.close();
          }
        });
        duringTheEnd.Then([] { return Listed(5955); }, [&] {
          platform::ascom::CallTimeouts() = {1000, 2000};
          silence(sim, true);
          if (c.focuserOwnServer) silence(ownServer, true);
        });
      });
  silence(sim, false);
  silence(ownServer, false);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  EXPECT_TRUE(NoMotionStopAfterThePark(run.received)) << run.received.join('|').toStdString();
  bool atTopLevel = false;
  EXPECT_TRUE(parkSink_.Told(5956, &atTopLevel));
  EXPECT_TRUE(atTopLevel) << "the box stood inside the end's wait";
  EXPECT_FALSE(parkSink_.Told(5940));
  EXPECT_EQ(parkSink_.Told(5961), c.haltTold);
  EXPECT_TRUE(mainwindowtest::SettingsStored()) << "the settings were not saved";
}

INSTANTIATE_TEST_SUITE_P(Rows, ParkContactLostTest, testing::ValuesIn(kContactLostCases),
                         [](const testing::TestParamInfo<ContactLostCase>& info) { return RowName(info.param.name); });

// At a signal the whole end keeps to one bound: the wait for a park the
// mount holds, then the Disconnect, whose Connected=False the mount holds
// too, take no more than SignalEndBoundMs from the signal, not the park's
// bound and then the stops' bound one after the other.
TEST_F(ParkAtExitTest, TheEndAtASignalKeepsToOneBound) {
  const platform::ascom::Timeouts timeouts{2000, kUnreachedTimeouts.longMs};
  QElapsedTimer sinceSignal;
  qint64 endTookMs = -1;
  int oneBoundMs = 0;
  const Run run = RunProgram(
      [](AlpacaState& s) { s.scope.parkMs = kEndless; },
      [&](Steps& steps, Steps& duringTheEnd, fmMainWindow&, fmThc& thc) {
        steps.Then([] { return true; }, [&thc] { thc.cmdParkUnpark->click(); });
        steps.Then([&] { return Received(QStringLiteral("PUT telescope/park")) && Ascom::Idle(); }, [&] {
          sim.Hold(QStringLiteral("PUT telescope/connected"));
          platform::ascom::CallTimeouts() = timeouts;
          oneBoundMs = Ascom::SignalEndBoundMs();
          sinceSignal.start();
          ::raise(SIGTERM);
        });
        duringTheEnd.Then([] { return Listed(5955); }, [] {});
      });
  endTookMs = sinceSignal.elapsed();
  sim.LetGo(QStringLiteral("PUT telescope/connected"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.allStepsDone) << "the row did not reach its end";
  EXPECT_EQ(run.received.count(QStringLiteral("PUT telescope/connected")), 2);
  // The program's own bound, with room for the rounds of a busy machine;
  // the two bounds in a row took twice the stops' bound and more.
  EXPECT_LT(endTookMs, oneBoundMs + 1500) << "the end took " << endTookMs << " ms";
  EXPECT_TRUE(run.stderrText.contains(FirstLine(5956))) << run.stderrText.toStdString();
}

}  // namespace
