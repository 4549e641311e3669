// The ASCOM driver's boxes against the Alpaca simulator: no box, question or
// nested event loop runs inside a step of a device's sequence, whatever path
// asks for it; while any box of the driver stands open the sequence goes on
// (the position is read and shown, a late start is stopped, the emergency
// stop goes out), as a modal box's own loop runs the program's events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/AlpacaSimulator.h"
#include "support/AscomFixture.h"
#include "telescope/AscomStops.h"
#include "telescope/ThcPad.h"
#include "telescope/Timing.h"
#include "telescope/fmThc.h"
#include "testsupport/MainWindowStandIn.h"

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

class AscomBoxesTest : public AscomTest {
 protected:
  void SetUp() override {
    AscomTest::SetUp();
    // The starts the rows' mount holds are given up on at 2 s; every other
    // request is answered long before its time-out, however loaded the
    // machine.
    TimeOutOnlyStarts({2000, 4000});
  }
  // Breaches of the box-free steps recorded instead of failing the test
  // (the guard's own cases).
  void RecordBreaches() {
    System::SetBoxFreeBreachReport([this](const QString& what) { breaches.push_back(what); });
  }
  int Received(const QString& request) {
    return sim.With([&](AlpacaState& s) { return static_cast<int>(s.received.count(request)); });
  }
  // The hand controller's position timer, as the program's would tick it
  // while a box's own loop runs: every 250 ms of real time.
  void TickPosition(QElapsedTimer& sinceTick) {
    auto& thc = Telescope::Thc();
    if (sinceTick.elapsed() < 250) return;
    sinceTick.restart();
    if (thc.tmrSystemGetPos.Ticking()) thc.PositionTick();
  }
  // Until the watch over late starts has nothing left to follow and has
  // told what it stopped (its clock runs on the event loop's timers).
  void UntilWatchEnded() {
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return Ascom::State().lateMotions.empty() && Ascom::State().untoldStops.empty() && Ascom::Idle(); },
        60000));
  }

  // Every rate set, so that no move warns of a missing one; Alpha at 3°/s.
  static void SetRates() {
    for (auto rate : {Param::Ascom_rate_ra_c, Param::Ascom_rate_ra_c_m, Param::Ascom_rate_ra_m, Param::Ascom_rate_ra_p}) {
      Param::Dbl(rate) = 3;
    }
    for (auto rate : {Param::Ascom_rate_de_c, Param::Ascom_rate_de_c_m, Param::Ascom_rate_de_m, Param::Ascom_rate_de_p}) {
      Param::Dbl(rate) = 1;
    }
  }

  // A box of the driver and what brings it up: the mount's state, the
  // command given (code, on or off, speed) and the box's text.
  struct DriverBox {
    const char* name;
    std::function<void(AlpacaSimulator&)> arrange;
    int16_t code, onOff, speed;
    QString box;
    // The held start let go of once given up on: the mount carries it out
    // late, and the watch stops it and tells so.
    bool lateStart = false;
    // What the box says once the red stop was clicked under it: empty, what
    // it said before (the stop cancels nothing it tells of).
    QString afterTheStop = QString();
  };
  // The boxes of a refusal, of a thing the mount cannot do, the question and
  // the notices: each test of every box takes these, beside its own rows for
  // a move with no answer.
  static std::vector<DriverBox> RefusalQuestionAndNoticeBoxes() {
    return {
        {"a move refused in the driver's words",
         [](AlpacaSimulator& s) { s.Fail(QStringLiteral("telescope/moveaxis"), {0x40B}); }, 4, 1, 8,
         Msg(5943) + QStringLiteral("\r\nfailure on request")},
        {"the driver not connected",
         [](AlpacaSimulator& s) { s.Fail(QStringLiteral("telescope/moveaxis"), {platform::ascom::kNotConnected}); }, 4,
         1, 8, Msg(5944)},
        {"a goto the mount cannot make",
         [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.scope.canSlew = false; }); }, 1401, 1, -1,
         Msg(5768)},
        {"a calibration the mount cannot synchronise",
         [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.scope.canSync = false; }); }, 1001, -1, -1,
         Msg(5738)},
        {"the question of a calibration without tracking",
         [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.scope.tracking = false; }); }, 1001, -1, -1,
         Msg(5740)},
        {"a mount that cannot park",
         [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.scope.canPark = false; }); }, 901, -1, -1,
         Msg(5771)},
        {"the park's notice", [](AlpacaSimulator&) {}, 901, -1, -1, Msg(5773), false, Msg(5957)},
        {"the unpark's notice",
         [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.scope.atPark = true; }); }, 901, -1, -1,
         Msg(5772)},
    };
  }

  std::vector<QString> breaches;
};

// ---------------------------------------------------------------- the guard

// Any box asked for inside a step of the sequence is a breach the tests see;
// the program shows an Ok box later, from the event loop, after the
// sequence has gone on, and never answers a question for the user: asked
// there as a call that waits for its answer, it is shown at once.
TEST_F(AscomBoxesTest, ABoxAskedForInsideASequenceStepIsABreachAndHoldsNothing) {
  Connect();
  RecordBreaches();
  const System::MessageBox okBox = System::ComposeMessage(5179, 0);
  System::MessageBox question = okBox;
  question.buttons = System::Buttons::YesNo;
  using Ascom::Task;
  using Ascom::Unit;
  struct Case {
    const char* name;
    // Gives the unit whose step asks for the box, then a read behind it.
    std::function<void(std::function<void()> ask)> give;
    bool okBox;  // an Ok box (shown later); else a question (shown at once)
  };
  const std::vector<Case> cases = {
      {"a unit's end",
       [](std::function<void()> ask) {
         Ascom::TelescopeSequence().Add(
             [](Unit& u) -> Task<int16_t> {
               co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
               co_return 1;
             },
             [ask](int16_t) { ask(); });
       },
       true},
      {"a command resumed by its reply",
       [](std::function<void()> ask) {
         Ascom::TelescopeSequence().Add(
             [ask](Unit& u) -> Task<int16_t> {
               co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
               ask();
               co_return 1;
             },
             {});
       },
       true},
      {"a command before its first request",
       [](std::function<void()> ask) {
         Ascom::TelescopeSequence().Add(
             [ask](Unit& u) -> Task<int16_t> {
               ask();
               co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
               co_return 1;
             },
             {});
       },
       true},
      {"a stop's end",
       [](std::function<void()> ask) {
         Ascom::TelescopeSequence().Stop(
             [](Unit& u) -> Task<int16_t> {
               co_await u.PutStop(Ascom::Scope(), QStringLiteral("moveaxis"), Ascom::MoveAxisForm(1, 0));
               co_return 1;
             },
             [ask](int16_t) { ask(); });
       },
       true},
      {"a question in a unit's end",
       [](std::function<void()> ask) {
         Ascom::TelescopeSequence().Add(
             [](Unit& u) -> Task<int16_t> {
               co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
               co_return 1;
             },
             [ask](int16_t) { ask(); });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    breaches.clear();
    sink.boxes.clear();
    sim.ClearRequests();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sink.answer = System::Answer::Yes;
    bool asked = false;
    bool shownWithin = false;
    System::Answer answer = System::Answer::Ok;
    const System::MessageBox box = c.okBox ? okBox : question;
    c.give([&, box] {
      asked = true;
      answer = System::Show(box);
      shownWithin = !sink.boxes.empty();
    });
    // A read given behind it: carried out whatever the box does.
    Ascom::ExecuteCommand(302, {});
    Until([&] { return asked && Received(QStringLiteral("GET telescope/declination")) > 0; });
    Settle();
    Until([&] { return !c.okBox || !sink.boxes.empty(); });
    ASSERT_FALSE(breaches.empty());
    EXPECT_EQ(breaches.front(), box.text);
    EXPECT_EQ(sink.Texts(), QStringList{box.text}) << "shown once";
    if (c.okBox) {
      EXPECT_FALSE(shownWithin) << "shown inside the step";
      EXPECT_EQ(answer, System::Answer::Ok);
    } else {
      EXPECT_TRUE(shownWithin) << "a question there is never answered unshown";
      EXPECT_EQ(answer, System::Answer::Yes) << "the user's answer";
    }
  }
  sink.answer = System::Answer::Ok;
}

// A nested event loop run inside a unit's end is a breach too, whoever runs
// it (a dialog's exec, a wait): caught where the loop waits for events.
TEST_F(AscomBoxesTest, ANestedEventLoopInsideASequenceStepIsABreach) {
  Connect();
  RecordBreaches();
  bool looped = false;
  Ascom::TelescopeSequence().Add(
      [](Ascom::Unit& u) -> Ascom::Task<int16_t> {
        co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
        co_return 1;
      },
      [&looped](int16_t) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        looped = true;
      });
  Until([&] { return looped; });
  Settle();
  EXPECT_NE(std::find(breaches.begin(), breaches.end(), QStringLiteral("an event loop waiting inside a box-free step")),
            breaches.end());
}

// A pause or a round of events of telescope control inside a step is a
// breach whichever host answers it: the program's own (a wait that runs what
// was posted meanwhile) as well as the tests' fake time, which runs nothing
// and so would hide the fault.
TEST_F(AscomBoxesTest, APauseOrARoundOfEventsInsideASequenceStepIsABreachWhicheverHostAnswers) {
  Connect();
  RecordBreaches();
  struct Case {
    const char* name;
    bool programsOwn;  // else the fixture's fake time
    bool pause;        // else a round of events
    QString breach;
  };
  const Case cases[] = {
      {"the fixture's fake pause", false, true, QStringLiteral("a pause of telescope control")},
      {"the program's own pause", true, true, QStringLiteral("a pause of telescope control")},
      {"the fixture's fake round of events", false, false, QStringLiteral("a round of events of telescope control")},
      {"the program's own round of events", true, false, QStringLiteral("a round of events of telescope control")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.programsOwn) {
      clock.Withdraw();
    } else {
      clock.Install();
    }
    breaches.clear();
    bool ran = false;
    const bool pause = c.pause;
    Ascom::TelescopeSequence().Add(
        [&ran, pause](Ascom::Unit& u) -> Ascom::Task<int16_t> {
          co_await u.Get(Ascom::Scope(), QStringLiteral("tracking"));
          if (pause) {
            Telescope::Timing::Pause(5);
          } else {
            Telescope::Timing::ProcessEvents();
          }
          ran = true;
          co_return 1;
        },
        {});
    Until([&] { return ran; });
    Settle();
    EXPECT_EQ(breaches.empty() ? QString() : breaches.front(), c.breach);
  }
}

// ---------------------------------------------------------------- under the program's own pause

// The program's own pause restored (the fixture's fake time hides every
// event a wait would run). The end of the unit given just before a
// Disconnect is told from the event loop once the Disconnect's step has
// returned: a warning left open by the user holds nothing of the
// Disconnect (the program lets go of the mount meanwhile), and a question
// is shown and answered by the user, never answered for them unshown.
TEST_F(AscomBoxesTest, TheUnitBeforeADisconnectIsToldOutsideItsStepsUnderTheProgramsOwnPause) {
  // The unpark's warning is posted as its unit ends, at once: the
  // Disconnect given next starts before it is told.
  const auto unparkThenDisconnect = [] {
    Ascom::ExecuteCommand(901, {});
    Ascom::ExecuteCommand(1102, {});
  };
  // A Disconnect given while the calibration's reads wait would cancel
  // them: it is given as they end, from the unit behind them, so that it
  // starts before the question is asked.
  const auto calibrateThenDisconnect = [] {
    Ascom::ExecuteCommand(1001, {});
    Ascom::TelescopeSequence().Add(
        [](Ascom::Unit&) -> Ascom::Task<int16_t> {
          Ascom::ExecuteCommand(1102, {});
          co_return 1;
        },
        {});
  };
  struct Case {
    const char* name;
    std::function<void(AlpacaState&)> arrange;
    std::function<void()> give;
    QString box;
    System::Answer user;
    bool heldUntilLetGo;  // the user leaves the box open until then
  };
  const std::vector<Case> cases = {
      {"the unpark's warning, parking unmanaged, held open", [](AlpacaState&) {}, unparkThenDisconnect, Msg(5791),
       System::Answer::Ok, true},
      {"the calibration's question, tracking off, answered Yes", [](AlpacaState& s) { s.scope.tracking = false; },
       calibrateThenDisconnect, Msg(5740), System::Answer::Yes, false},
      {"the calibration's question, tracking off, answered No", [](AlpacaState& s) { s.scope.tracking = false; },
       calibrateThenDisconnect, Msg(5740), System::Answer::No, false},
  };
  Param::Int(Param::Ascom_manage_parking) = 0;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  const auto letGo = [this] { return sim.With([](AlpacaState& s) { return !s.scope.connected; }); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Install();
    Ascom::Reset();
    sim.Restart();
    Connect();
    sim.With(c.arrange);
    clock.Withdraw();
    struct Seen {
      int times = 0;
      bool insideAStep = false;
      bool letGoWhileOpen = false;
    } seen;
    sink.answer = c.user;
    sink.onShow = [&](const System::MessageBox& box) {
      if (box.text != c.box) return;
      ++seen.times;
      seen.insideAStep = System::InBoxFreeStep();
      // The box's own loop runs while the user leaves it open.
      if (c.heldUntilLetGo) seen.letGoWhileOpen = Eventually(letGo);
    };
    c.give();
    Until([&] { return seen.times > 0 && letGo() && !Ascom::DisconnectPending(); });
    Settle();
    sink.onShow = {};
    EXPECT_EQ(seen.times, 1) << sink.Texts().join('|').toStdString();
    EXPECT_FALSE(seen.insideAStep) << "shown inside a step of the sequence";
    if (c.heldUntilLetGo) { EXPECT_TRUE(seen.letGoWhileOpen) << "the Disconnect held by the box"; }
    // Whatever the answer, nothing more went to the mount once let go of,
    // and nothing else was told.
    const QStringList toTheMount = sim.Requests().filter(QStringLiteral("telescope/"));
    ASSERT_FALSE(toTheMount.isEmpty());
    EXPECT_TRUE(toTheMount.last().startsWith(QStringLiteral("PUT telescope/connected")))
        << toTheMount.join('|').toStdString();
    EXPECT_EQ(sink.Texts(), QStringList{c.box});
  }
  sink.answer = System::Answer::Ok;
}

// The same through the hand controller's Disconnect button: the end of a
// unit posted and not yet told when it is clicked is told only after the
// Disconnect has been given, and its box still comes; while it stands open
// the mount is let go of.
TEST_F(AscomBoxesTest, TheHandControllersDisconnectGoesOutBeforeABoxPostedBeforeItsClick) {
  struct Case {
    const char* name;
    std::function<void(AlpacaState&)> arrange;
    // Gives the command whose box is posted, then clicks Disconnect.
    std::function<void(fmThc&)> give;
    QString box;
    System::Answer user;
    bool heldUntilLetGo;  // the user leaves the box open until then
  };
  const auto unparkThenClick = [](fmThc& w) {
    Ascom::ExecuteCommand(901, {});
    w.cmdDisconnectClick();
  };
  // Clicked as the calibration's reads end, before its question is asked.
  const auto calibrateThenClick = [](fmThc& w) {
    Ascom::ExecuteCommand(1001, {});
    Ascom::TelescopeSequence().Add(
        [&w](Ascom::Unit&) -> Ascom::Task<int16_t> {
          w.cmdDisconnectClick();
          co_return 1;
        },
        {});
  };
  const std::vector<Case> cases = {
      {"the unpark's warning, parking unmanaged, held open", [](AlpacaState&) {}, unparkThenClick, Msg(5791),
       System::Answer::Ok, true},
      {"the calibration's question, tracking off, answered Yes", [](AlpacaState& s) { s.scope.tracking = false; },
       calibrateThenClick, Msg(5740), System::Answer::Yes, false},
  };
  Param::Int(Param::Ascom_manage_parking) = 0;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  const auto letGo = [this] { return sim.With([](AlpacaState& s) { return !s.scope.connected; }); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Install();
    Ascom::Reset();
    sim.Restart();
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    sim.With(c.arrange);
    sim.ClearRequests();
    sink.boxes.clear();
    // The program's own waits and rounds of events from here on.
    clock.Withdraw();
    struct Seen {
      int times = 0;
      bool disconnectGiven = false;  // when the box came up
      bool letGoWhileOpen = false;
    } seen;
    sink.answer = c.user;
    sink.onShow = [&](const System::MessageBox& box) {
      if (box.text != c.box) return;
      ++seen.times;
      seen.disconnectGiven = Ascom::DisconnectPending() || letGo();
      // The box's own loop runs while the user leaves it open.
      if (c.heldUntilLetGo && seen.disconnectGiven) seen.letGoWhileOpen = Eventually(letGo);
    };
    c.give(w);
    Until([&] { return seen.times > 0 && letGo() && !Ascom::DisconnectPending(); });
    Settle();
    sink.onShow = {};
    EXPECT_EQ(seen.times, 1) << sink.Texts().join('|').toStdString();
    EXPECT_TRUE(seen.disconnectGiven) << "the box came up before the Disconnect was given";
    if (c.heldUntilLetGo) { EXPECT_TRUE(seen.letGoWhileOpen) << "the Disconnect held by the box"; }
    EXPECT_EQ(TelescopeState().Connected, 0);
    EXPECT_TRUE(w.cmdConnect->isEnabled());
    const QStringList toTheMount = sim.Requests().filter(QStringLiteral("telescope/"));
    ASSERT_FALSE(toTheMount.isEmpty());
    EXPECT_TRUE(toTheMount.last().startsWith(QStringLiteral("PUT telescope/connected")))
        << toTheMount.join('|').toStdString();
    EXPECT_EQ(sink.Texts(), QStringList{c.box});
  }
  sink.answer = System::Answer::Ok;
}

// The emergency stop, pressed while the end of a unit is posted and not yet
// told, under the program's own pause: its stops go out before that unit's
// box is shown, and reach the mount while the box stands open.
TEST_F(AscomBoxesTest, TheEmergencyStopsStopsGoOutBeforeABoxPostedBeforeItUnderTheProgramsOwnPause) {
  Param::Int(Param::Ascom_manage_parking) = 0;
  Connect();
  clock.Withdraw();
  const auto stopReached = [this] {
    return sim.Requests(QStringLiteral("PUT telescope/moveaxis")).contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0"));
  };
  struct Seen {
    int times = 0;
    uint32_t stopsGiven = 0;
    bool stopReachedWhileOpen = false;
  } seen;
  const uint32_t stopsBefore = Ascom::TelescopeSequence().StopsGiven();
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5791)) return;
    ++seen.times;
    seen.stopsGiven = Ascom::TelescopeSequence().StopsGiven() - stopsBefore;
    seen.stopReachedWhileOpen = Eventually(stopReached);
  };
  // The unpark's warning is posted as its unit ends, at once.
  Ascom::ExecuteCommand(901, {});
  Telescope::EmergencyStop();
  Until([&] { return seen.times > 0; });
  Settle();
  sink.onShow = {};
  EXPECT_EQ(seen.times, 1);
  EXPECT_GE(seen.stopsGiven, 1u) << "the box came before the stops were given";
  EXPECT_TRUE(seen.stopReachedWhileOpen);
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
}

// The driver's own steps ask for no box: a refusal, a warning, a question
// and a notice all come from the event loop, after the step (the fixture
// fails any breach; here the breaches are counted over the same paths).
TEST_F(AscomBoxesTest, TheDriversBoxesComeFromTheEventLoop) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  SetRates();
  Connect();
  RecordBreaches();
  sim.Fail(QStringLiteral("telescope/moveaxis"), {0x40B});
  EXPECT_EQ(Run(4, 1, 8), 0);
  sim.Fail(QStringLiteral("telescope/moveaxis"), {});
  sim.With([](AlpacaState& s) { s.scope.canSlew = false; });
  EXPECT_EQ(Run(1401, 1), 0);
  EXPECT_EQ(Run(901), 1);
  Settle();
  EXPECT_TRUE(breaches.empty()) << breaches.front().toStdString();
  EXPECT_EQ(sink.Texts().join('|').toStdString(),
            (QStringList{Msg(5943) + QStringLiteral("\r\nfailure on request"), Msg(5768), Msg(5773)}).join('|').toStdString());
}

// ---------------------------------------------------------------- a late start under its box

// Alpha+ latched while the hand controller reads the position; the mount
// carries the start out long after its time-out. The user leaves "Telescope
// does not answer." open: meanwhile the position is read and shown, and the
// late start is stopped; the mount ends at rest and the user is told.
TEST_F(AscomBoxesTest, ALateStartIsStoppedWhileItsBoxStandsOpenAndThePositionGoesOn) {
  struct Case {
    const char* name;
    int afterTimeOutMs;  // the start carried out once its box has stood open this long
    bool unanswered;     // carried out, its connection closed without a reply
  };
  const Case cases[] = {
      {"carried out 8 s after its time-out", 8000, false},
      {"carried out 20 s after its time-out", 20000, false},
      {"carried out 8 s after its time-out, without a reply", 8000, true},
  };
  SetRates();
  Param::Lng(Param::Control_mode_alpha) = 8;
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  ASSERT_TRUE(Telescope::Thc().tmrSystemGetPos.Ticking()) << "the position timer runs";
  const auto carriedOut = [this] {
    return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  };
  const auto atRest = [this] { return sim.With([](AlpacaState& s) { return s.scope.axisRate[0] == 0; }); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settle();
    sim.ClearRequests();
    sim.With([](AlpacaState& s) {
      s.received.clear();
      s.scope.rightAscension = 1.0;
    });
    sink.boxes.clear();
    sim.With([&](AlpacaState& s) {
      s.moveStartHeld = true;
      s.moveStartUnanswered = c.unanswered;
    });
    // The start's time-out is the row's point; what follows it must not time
    // out on a loaded machine (a read answered late would tell a second 5179).
    platform::ascom::CallTimeouts() = {2000, 4000};
    struct WhileOpen {
      bool opened = false;
      bool padAtRest = false;  // the pad shows no motion under the box
      bool stopped = false;     // carried out, then stopped, the box still open
      bool shownMoving = false;  // the position shown follows the mount's
      int readsAfterStop = 0;
    } open;
    sink.onShow = [&](const System::MessageBox& box) {
      if (box.text != Msg(5179) || open.opened) return;
      open.opened = true;
      platform::ascom::CallTimeouts() = {20000, 40000};
      open.padAtRest = (TelescopeState().AlphaMoveMask & 0x30) == 0 && !Telescope::MountMoving();
      // The box's own loop, until the user would close it.
      QElapsedTimer sinceTick;
      sinceTick.start();
      QElapsedTimer waited;
      waited.start();
      int readsAtStop = -1;
      while (waited.elapsed() < c.afterTimeOutMs + 60000) {
        QTest::qWait(20);
        if (waited.elapsed() >= c.afterTimeOutMs) sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
        TickPosition(sinceTick);
        // The mount turns under the user's eyes (another program, the sky).
        sim.With([](AlpacaState& s) { s.scope.rightAscension = 2.5; });
        open.shownMoving = open.shownMoving ||
                           std::abs(TelescopeState().RightAscensionRad - 2.5 * M_PI / 12) < 1e-6;
        const int reads = Received(QStringLiteral("GET telescope/rightascension"));
        if (readsAtStop < 0 && carriedOut() && atRest()) readsAtStop = reads;
        if (readsAtStop >= 0 && reads >= readsAtStop + 2 && open.shownMoving) {
          open.stopped = true;
          open.readsAfterStop = reads - readsAtStop;
          break;
        }
      }
    };
    // Latched while a position read is under way: the read behind it waits
    // in the sequence when the start's time-out is told.
    Telescope::Thc().PositionTick();
    Until([this] { return Received(QStringLiteral("GET telescope/rightascension")) > 0; });
    Telescope::ClickLock(Telescope::kAlphaPlusLock);
    Until([&] { return open.opened; });
    ASSERT_TRUE(open.opened) << sink.Texts().join('|').toStdString() << " / " << sim.Requests().join('|').toStdString();
    UntilWatchEnded();
    sink.onShow = {};
    EXPECT_TRUE(open.padAtRest) << "the start that failed still lit under its box";
    EXPECT_TRUE(open.stopped) << MoveAxisRequests().join('|').toStdString();
    EXPECT_GE(open.readsAfterStop, 2);
    EXPECT_TRUE(open.shownMoving) << "the position shown while the box stands";
    ASSERT_TRUE(carriedOut());
    sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
    EXPECT_EQ(MoveAxisRequests().last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
    EXPECT_EQ(sink.Texts().join('|').toStdString(), (QStringList{Msg(5179), Msg(5948)}).join('|').toStdString());
    EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlusLock), 0) << "the latch let go";
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0) << "the pad shows no move";
  }
  sim.With([](AlpacaState& s) {
    s.moveStartHeld = false;
    s.moveStartUnanswered = false;
  });
}

// ---------------------------------------------------------------- every box

// Each box the driver shows, left open by the user: meanwhile the hand
// controller's position ticks read the mount, and the emergency stop reaches
// it. Each command is given while a position read is under way, so that a
// read waits behind it in the sequence when its box comes.
TEST_F(AscomBoxesTest, WhileAnyBoxOfTheDriverStandsOpenTheSequenceAndTheStopGoOn) {
  std::vector<DriverBox> cases = {
      {"no answer to a move",
       [](AlpacaSimulator& s) {
         // Never carried out: held past its time-out, and its connection
         // closed without a reply once its box has been seen through.
         s.With([](AlpacaState& st) {
           st.moveStartHeld = true;
           st.moveStartDropped = true;
         });
       },
       4, 1, 8, Msg(5179)},
  };
  for (DriverBox& box : RefusalQuestionAndNoticeBoxes()) cases.push_back(std::move(box));
  SetRates();
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Param::Int(Param::Slew_alpha_h) = 6;
  for (const DriverBox& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    Connect();
    c.arrange(sim);
    sink.boxes.clear();
    struct WhileOpen {
      bool opened = false;
      bool readCarriedOut = false;
      bool stopReached = false;
    } open;
    sink.answer = System::Answer::No;
    sink.onShow = [&](const System::MessageBox& box) {
      if (box.text != c.box || open.opened) return;
      open.opened = true;
      const int readsBefore = Received(QStringLiteral("GET telescope/declination"));
      QElapsedTimer sinceTick;
      sinceTick.start();
      // First the position alone (any stop's end would also start what
      // waits in the sequence), then the emergency stop.
      const auto boxLoop = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && !done()) {
          QTest::qWait(20);
          // The hand controller's position timer asks only while the
          // telescope's sequence has nothing queued.
          if (sinceTick.elapsed() >= 250) {
            sinceTick.restart();
            Telescope::Thc().PositionTick();
          }
        }
      };
      boxLoop([&] { return Received(QStringLiteral("GET telescope/declination")) > readsBefore + 1; });
      open.readCarriedOut = Received(QStringLiteral("GET telescope/declination")) > readsBefore + 1;
      Telescope::EmergencyStop();
      const auto stopReached = [&] {
        return sim.Requests(QStringLiteral("PUT telescope/moveaxis"))
            .contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0"));
      };
      boxLoop(stopReached);
      open.stopReached = stopReached();
      sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    };
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.ClearRequests();
    // A position read under way, a second one queued behind the command.
    Ascom::ExecuteCommand(301, {});
    Ascom::ExecuteCommand(302, {});
    Ascom::ExecuteCommand(c.code, Telescope::TelescopeCommandArgs{c.onOff, c.speed});
    Until([&] { return open.opened; });
    sink.onShow = {};
    sim.Fail(QStringLiteral("telescope/moveaxis"), {});
    Settle();
    EXPECT_TRUE(open.readCarriedOut) << "the position read while the box stands";
    EXPECT_TRUE(open.stopReached) << "the emergency stop while the box stands";
    EXPECT_EQ(sink.Texts().count(c.box), 1) << sink.Texts().join('|').toStdString();
    sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
    // The next row's mount hears nothing of this one's.
    Until([this] { return sim.AnswersDue() == 0; });
  }
  sink.answer = System::Answer::Ok;
}


// ---------------------------------------------------------------- the red stop under every box

// A press and release of the left button on `control`, delivered to its
// window as the window system delivers it: a window a modal box blocks
// never sees it.
void ClickAsTheUserDoes(QWidget* control) {
  QWindow* window = control->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window, Qt::LeftButton, {}, control->mapTo(control->window(), control->rect().center()));
}

// Each box the driver shows, left open by the user while another client's
// goto runs: a click on the hand controller's red stop reaches the mount
// under the box (the goto aborted, the axes at rest), the box stays open
// and is answered as before, and the main window takes no click under it.
TEST_F(AscomBoxesTest, TheRedStopClickedUnderAnyBoxOfTheDriverStopsAnotherClientsGoto) {
  // A start held at the mount until the test lets it go: given up on at
  // its time-out ("Telescope does not answer.").
  const auto heldStart = [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.moveStartHeld = true; }); };
  std::vector<DriverBox> cases = {
      {"no answer to a move", heldStart, 4, 1, 8, Msg(5179)},
      {"a late start stopped", heldStart, 4, 1, 8, Msg(5948), true},
  };
  for (DriverBox& box : RefusalQuestionAndNoticeBoxes()) cases.push_back(std::move(box));
  SetRates();
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Param::Int(Param::Slew_alpha_h) = 6;
  // The main window, with a control of its own, owns the hand controller
  // as in the program.
  QWidget mainWindow;
  mainWindow.resize(800, 600);
  auto* mainControl = new QPushButton(QStringLiteral("Find"), &mainWindow);
  mainControl->setGeometry(10, 10, 120, 30);
  int mainClicks = 0;
  QObject::connect(mainControl, &QPushButton::clicked, [&mainClicks] { ++mainClicks; });
  const testsupport::MainWindowStandIn standIn(mainWindow);
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_EQ(w.windowHandle()->transientParent(), mainWindow.windowHandle()) << "owned by the main window";
  // The program's own boxes, each waiting in its own event loop.
  System::MessageSink* fixtureSink = System::SetMessageSink(nullptr);
  for (const DriverBox& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    Connect();
    ASSERT_TRUE(w.cmdEmergencyStop->isEnabled());
    c.arrange(sim);
    struct UnderTheBox {
      bool opened = false, done = false;
      bool aborted = false;      // the other client's goto aborted, the axes at rest
      bool stillOpen = false;    // the box neither closed nor answered by the stop
      bool mainBlocked = false;  // the main window's control took no click
      bool padBlocked = false;   // nor did the hand controller's latch
      bool closedByItsButton = false;
      QStringList others;        // the boxes before it, answered at once
      QPointer<QMessageBox> box;  // the case's own, once opened
      QString textAfterTheStop;
    } under;
    const auto answerOf = [](QMessageBox* box) {
      return box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok);
    };
    // Any other box, before the case's own or over it, answered at once
    // (a timer of its own: the case's is busy while its box stands).
    QTimer others;
    others.setInterval(10);
    QObject::connect(&others, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || ((box == under.box || box->text() == c.box) && !under.done)) return;
      under.others << box->text();
      ClickAsTheUserDoes(answerOf(box));
    });
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->text() != c.box || under.opened) return;
      QAbstractButton* answer = answerOf(box);
      under.opened = true;
      under.box = box;
      const int abortsBefore = sim.Requests(QStringLiteral("PUT telescope/abortslew")).size();
      // Another client's goto, under way while the box stands.
      sim.With([](AlpacaState& s) {
        s.scope.slewing = true;
        s.scope.tracking = true;
      });
      ClickAsTheUserDoes(w.cmdEmergencyStop);
      const auto stopped = [&] {
        const AlpacaScopeState mount = sim.Scope();
        return sim.Requests(QStringLiteral("PUT telescope/abortslew")).size() > abortsBefore && !mount.slewing &&
               mount.axisRate == std::array<double, 2>{0, 0};
      };
      under.aborted = QTest::qWaitFor(stopped, 20000);
      under.stillOpen = box->isVisible() && QApplication::activeModalWidget() == box;
      under.textAfterTheStop = box->text();
      const int clicksBefore = mainClicks;
      ClickAsTheUserDoes(mainControl);
      under.mainBlocked = mainClicks == clicksBefore;
      // Nor the hand controller's other controls: Alpha+ latched would
      // start a move.
      const int startsBefore = sim.Requests(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")).size();
      ClickAsTheUserDoes(w.pad[Telescope::kAlphaPlusLock]);
      under.padBlocked = Telescope::Requested(Telescope::kAlphaPlusLock) == 0 &&
                         sim.Requests(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")).size() == startsBefore;
      const QPointer<QMessageBox> shown(box);
      ClickAsTheUserDoes(answer);
      under.closedByItsButton = !shown || !shown->isVisible();
      if (!under.closedByItsButton) box->done(QMessageBox::Ok);
      under.done = true;
    });
    user.start();
    others.start();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.ClearRequests();
    Ascom::ExecuteCommand(c.code, Telescope::TelescopeCommandArgs{c.onOff, c.speed});
    if (c.lateStart) {
      // Given up on at its time-out, whose box is answered at once; only
      // then does the mount carry the start out. The watch that stops it
      // and tells so ticks on the event loop's timers, which the program's
      // own loop runs (the fixture's rounds of events run none).
      EXPECT_TRUE(Eventually([&] { return under.others.contains(Msg(5179)); }))
          << under.others.join('|').toStdString();
      EXPECT_FALSE(Ascom::State().lateMotions.empty()) << "the start given up on is not watched";
      sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
      EXPECT_TRUE(Eventually([&] { return under.done; }))
          << under.others.join('|').toStdString() << " / " << MoveAxisRequests().join('|').toStdString();
    }
    Until([&] { return under.done; });
    user.stop();
    // A start still held goes nowhere: its connection closes at once.
    sim.With([](AlpacaState& s) {
      s.moveStartDropped = true;
      s.moveStartHeld = false;
    });
    sim.Fail(QStringLiteral("telescope/moveaxis"), {});
    // Every move that came in dealt with: none is carried out on the next
    // case's mount.
    Until([this] {
      return Received(QStringLiteral("PUT telescope/moveaxis")) == MoveAxisRequests().size();
    });
    Settle();
    others.stop();
    EXPECT_TRUE(under.opened) << "before it: " << under.others.join('|').toStdString();
    EXPECT_TRUE(under.aborted) << "the red stop under the box: "
                               << sim.Requests(QStringLiteral("PUT telescope/abortslew")).size() << " AbortSlew, "
                               << MoveAxisRequests().join('|').toStdString();
    EXPECT_TRUE(under.stillOpen) << "the stop closed or answered the box";
    EXPECT_EQ(under.textAfterTheStop, c.afterTheStop.isEmpty() ? c.box : c.afterTheStop);
    EXPECT_TRUE(under.mainBlocked) << "the main window took a click under the box";
    EXPECT_TRUE(under.padBlocked) << "the hand controller's latch took a click under the box";
    EXPECT_TRUE(under.closedByItsButton) << "the box's own button answers it";
    const AlpacaScopeState mount = sim.Scope();
    EXPECT_FALSE(mount.slewing);
    EXPECT_EQ(mount.axisRate, (std::array<double, 2>{0, 0}));
  }
  System::SetMessageSink(fixtureSink);
}

}  // namespace
}  // namespace telescope_test
