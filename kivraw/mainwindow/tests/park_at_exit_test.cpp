// A park the user confirmed (Park/Unpark, OK on "... will be sent") and the
// program ended while the mount parks: by File > Exit, by the window's close
// (Alt+F4) or by a logout's SIGTERM. The end carries the park out as it
// carries out a synchronous driver's park: it waits for it within its bound,
// the hand controller saying so, and never aborts it with its own stops.
// Where the park cannot be carried out (its bound passed, a signal's shorter
// one, the user's red stop), the user is told that the mount is not parked:
// a box at an ordinary exit, shown from the top-level event loop, the
// standard error at a signal's end; a park the red stop cancelled is told as
// cancelled, the notice standing then included. Checked against the Alpaca
// simulator: the mount's final state, what reached it after the park, and
// what the user was told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <utility>
#include <vector>

#include "MainWindowTestSupport.h"
#include "mainwindow/SessionEnd.h"
#include "platform/ascom/Alpaca.h"
#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "support/AlpacaSimulator.h"
#include "telescope/Ascom.h"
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
     kEndless, 0, false, kUnreachedTimeouts, false, true, true, false},
};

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
  }
  bool Received(const QString& request) {
    return sim.With([&](AlpacaState& s) { return s.received.contains(request); });
  }
  AlpacaSimulator sim;
  ParkSink parkSink_;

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

}  // namespace
