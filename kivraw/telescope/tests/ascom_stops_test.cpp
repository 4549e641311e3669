// The ASCOM driver's stops against the Alpaca simulator on a slow link: a
// stop is never overtaken by the command it stops, a stop the mount did not
// confirm is sent again, the watch over a start of unknown fate stops only
// what may be that start, and no press or change of device is lost while a
// call waits. Each case asserts what the mount did and what the user saw.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <climits>
#include <functional>

#include "support/AlpacaSimulator.h"
#include "support/AscomFixture.h"
#include "telescope/AscomStops.h"
#include "telescope/ThcPad.h"
#include "telescope/fmThc.h"

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

class AscomStopsTest : public AscomTest {
 protected:
  void SetUp() override {
    AscomTest::SetUp();
    // Roomy: every delay below is well inside these, on a loaded machine too.
    platform::ascom::CallTimeouts() = {3000, 6000};
  }
  // Runs `act` once, from inside the wait of the request `received` names
  // ("GET telescope/atpark"), as the user's click would come.
  void During(const QString& received, std::function<void()> act) { During(sim, received, std::move(act)); }
  void During(AlpacaSimulator& on, const QString& received, std::function<void()> act) {
    acted_ = false;
    clock.onEvents = [this, &on, received, act] {
      if (acted_ || !on.With([&](AlpacaState& s) { return s.received.contains(received); })) return;
      acted_ = true;
      act();
    };
  }
  bool Acted() const { return acted_; }
  int Count(const QString& request) { return static_cast<int>(sim.Requests().count(request)); }
  // The requests from the first one `from` names on.
  QStringList RequestsFrom(const QString& from) {
    const QStringList all = sim.Requests();
    const auto at = all.indexOf(QRegularExpression(QRegularExpression::escape(from) + QStringLiteral(".*")));
    return at < 0 ? QStringList{} : all.mid(at);
  }

 private:
  bool acted_ = false;
};

// A stop given while a command reads what it needs cancels the command's
// start: no request that starts a motion goes out after it.
TEST_F(AscomStopsTest, AStopDuringACommandsReadsCancelsItsStart) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Thc_focus_value) = 500;
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Int(Param::Slew_delta_d) = 12;
  Connect();
  struct Case {
    const char* read;  // answered 300 ms late; the stop comes meanwhile
    int16_t code, onOff;
    std::function<void()> stop;
    const char* start;  // the request that must not go out
    const char* last;   // the stop, after which the command asks nothing more
  } cases[] = {
      {"telescope/atpark", 4, 1, [this] { Run(4, 0); }, "PUT telescope/moveaxis axis=0 rate=3",
       "PUT telescope/moveaxis"},
      {"telescope/canslew", 1401, 1, [] { Ascom::Pad().EmergencyStop(); }, "PUT telescope/slewtocoordinatesasync",
       nullptr},
      {"telescope/canslewasync", 1401, 1, [] { Ascom::Pad().EmergencyStop(); },
       "PUT telescope/slewtocoordinatesasync", nullptr},
      {"telescope/atpark", 1401, 1, [] { Ascom::Pad().EmergencyStop(); }, "PUT telescope/slewtocoordinatesasync",
       nullptr},
      {"focuser/ismoving", 12, -1, [this] { Run(13); }, "PUT focuser/move", "PUT focuser/halt"},
      {"focuser/maxincrement", 12, -1, [this] { Run(13); }, "PUT focuser/move", "PUT focuser/halt"},
      {"focuser/position", 12, -1, [this] { Run(13); }, "PUT focuser/move", "PUT focuser/halt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " " + c.start);
    sim.With([](AlpacaState& s) {
      s.faults.clear();
      s.received.clear();
      s.focuser.lastMove = INT_MIN;
    });
    sim.ClearRequests();
    sink.boxes.clear();
    sim.Fail(QString::fromLatin1(c.read), {0, false, false, 300});
    During(QStringLiteral("GET ") + QString::fromLatin1(c.read), c.stop);
    Run(c.code, c.onOff, 8);
    Settle();
    clock.onEvents = {};
    ASSERT_TRUE(Acted());
    EXPECT_TRUE(RequestsFrom(QString::fromLatin1(c.start)).isEmpty()) << sim.Requests().join('|').toStdString();
    if (c.last) {
      // As sent (a read under way when the stop came is carried out after it).
      const QStringList sent = sim.With([](AlpacaState& s) { return s.received; });
      const auto stop = sent.lastIndexOf(QString::fromLatin1(c.last));
      ASSERT_GE(stop, 0) << sent.join('|').toStdString();
      EXPECT_EQ(stop, sent.size() - 1) << sent.join('|').toStdString();
    }
    sim.With([](AlpacaState& s) {
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
      EXPECT_FALSE(s.scope.slewing);
      EXPECT_EQ(s.focuser.lastMove, INT_MIN);
    });
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  }
}

// A latched move; the mount freezes (a stopped process) and the stop never
// reaches it. The stop stays owed: once the mount answers again it goes out
// before anything else, and the fault stays shown until then.
TEST_F(AscomStopsTest, AStopTheFrozenMountNeverGotIsSentAgainOnceItAnswers) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Connect();
  ASSERT_EQ(Run(4, 1, 8), 1);
  platform::ascom::CallTimeouts() = {400, 800};
  sim.With([](AlpacaState& s) { s.frozen = true; });
  EXPECT_EQ(Run(4, 0), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5940)});
  // Still frozen: the position ticks find nothing to read, and the stop stays owed.
  Run(301);
  Run(302);
  EXPECT_FALSE(Ascom::State().owedStops.isEmpty());
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), 3.0) << "the mount turns on";
  sim.With([](AlpacaState& s) { s.frozen = false; });
  sim.ClearRequests();
  platform::ascom::CallTimeouts() = {3000, 6000};
  EXPECT_EQ(Run(301), 1);
  const QStringList requests = sim.Requests();
  ASSERT_FALSE(requests.isEmpty());
  EXPECT_EQ(requests.first(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")) << requests.join('|').toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
  EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty()) << "the fault is shown no longer";
  // Confirmed: nothing is sent again.
  sim.ClearRequests();
  Run(301);
  EXPECT_EQ(sim.Requests(), QStringList{"GET telescope/rightascension"});
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5940)});

  // Owed until the user disconnects: then nothing is owed any more.
  ASSERT_EQ(Run(5, 1, 8), 1);
  platform::ascom::CallTimeouts() = {400, 800};
  sim.With([](AlpacaState& s) { s.frozen = true; });
  Run(5, 0);
  EXPECT_FALSE(Ascom::State().owedStops.isEmpty());
  Run(1102);
  EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
  sim.With([](AlpacaState& s) { s.frozen = false; });
}

// A stop the mount answered without taking (a driver error, an HTTP error)
// stays shown as unconfirmed, but is no stop the mount never got: it does
// not stand before every later request.
TEST_F(AscomStopsTest, AStopTheMountAnsweredIsNotOwed) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Connect();
  ASSERT_EQ(Run(4, 1, 8), 1);
  struct Case {
    const char* name;
    AlpacaFault fault;
  } cases[] = {{"HTTP 500", {0, true}}, {"driver error", {0x500}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Fail(QStringLiteral("PUT telescope/moveaxis"), c.fault);
    sink.boxes.clear();
    EXPECT_EQ(Run(4, 0), 0);
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5940)});
    EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
    EXPECT_FALSE(Ascom::State().unconfirmedStops.isEmpty()) << "the fault stays shown";
    sim.ClearRequests();
    EXPECT_EQ(Run(301), 1);
    EXPECT_EQ(sim.Requests(), QStringList{"GET telescope/rightascension"});
    sim.With([](AlpacaState& s) { s.faults.clear(); });
  }
  // The stop that goes through clears the fault.
  EXPECT_EQ(Run(4, 0), 1);
  EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty());
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
}

// A start closed without a reply that the mount never carried out, then a
// motion the watch must leave alone: the user's own park (Slewing true for
// 2.5 s), or another program's goto. No stop goes into the park; the other
// program's goto draws a few stops at most, and the user hears of it once.
TEST_F(AscomStopsTest, AfterALostStartTheWatchLeavesOtherMotionsAlone) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  struct Case {
    const char* name;
    bool park;  // the user's park; else another program's goto
  } cases[] = {{"the user's park", true}, {"another program's goto", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    platform::ascom::CallTimeouts() = {1500, 3000};
    Connect();
    sim.With([](AlpacaState& s) {
      s.scope.parkMs = 2500;
      s.moveStartDelayMs = 2500;
      s.moveStartDropped = true;
    });
    PressAndReleaseOnceSent();
    Settle();
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
    // The start's connection closes without a reply: its fate unknown.
    QTest::qWait(1500);
    sim.ClearRequests();
    sink.boxes.clear();
    if (c.park) {
      EXPECT_EQ(RunAnswered(901), 1);
    } else {
      sim.With([](AlpacaState& s) { s.scope.slewing = true; });
    }
    QTest::qWait(5000);
    const int stops = Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
    if (c.park) {
      EXPECT_TRUE(RequestsFrom(QStringLiteral("PUT telescope/park")).filter(QStringLiteral("moveaxis")).isEmpty())
          << sim.Requests().join('|').toStdString();
      EXPECT_TRUE(sim.Scope().atPark) << "the park ran to its end";
      EXPECT_EQ(sink.Texts(), QStringList{Msg(5773)});
    } else {
      EXPECT_LE(stops, 3) << sim.Requests().join('|').toStdString();
      EXPECT_LE(sink.Texts().count(Msg(5948)), 1);
      EXPECT_EQ(Count(QStringLiteral("PUT telescope/abortslew")), 0);
    }
    Run(1102);
  }
}

// An ordinary move answered at once after a start of unknown fate, and a
// mount that slows down for 1.5 s after its stop: the slowing is the
// program's own motion. The late start, carried out later, is stopped and
// told then, once.
TEST_F(AscomStopsTest, AMountSlowingDownIsNoLateStart) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Param::Lng(Param::Control_mode_delta) = 8;
  platform::ascom::CallTimeouts() = {2000, 4000};
  Connect();
  sim.With([](AlpacaState& s) {
    s.moveStartDelayMs = 6000;
    s.scope.slowDownMs = 1500;
  });
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  sim.With([](AlpacaState& s) { s.moveStartDelayMs = 0; });
  bool toldBeforeCarriedOut = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5948)) return;
    toldBeforeCarriedOut = toldBeforeCarriedOut ||
                           !sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  };
  const int stopsBefore = Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
  ASSERT_EQ(Run(2, 1, 8), 1);
  QTest::qWait(300);
  Run(2, 0);
  // The mount slows down; the late start is carried out 6 s after its request.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); },
                              20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return sink.boxes.size() > 1; }, 10000)) << sink.Texts().join('|').toStdString();
  QTest::qWait(1500);
  const QStringList sinceDelta = RequestsFrom(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0"));
  const auto carriedOut = sinceDelta.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  ASSERT_GE(carriedOut, 0);
  EXPECT_EQ(sinceDelta.mid(0, carriedOut).count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")), 0)
      << "no stop into the slowing: " << sim.Requests().join('|').toStdString();
  EXPECT_GT(Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")), stopsBefore);
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));
  EXPECT_FALSE(toldBeforeCarriedOut);
  sink.onShow = {};
}

// The watch belongs to its connection: after a change of device, a motion
// of the new mount draws nothing from the old connection's watch.
TEST_F(AscomStopsTest, TheWatchEndsWithItsConnection) {
  AlpacaSimulator second;
  ASSERT_TRUE(second.Ready());
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  platform::ascom::CallTimeouts() = {1000, 2000};
  Connect();
  sim.With([](AlpacaState& s) { s.moveStartDelayMs = 5000; });
  PressAndReleaseOnceSent();
  Settle();
  Run(1102);
  Param::Txt(Param::Ascom_scope_driver_id) = second.TelescopeId();
  ASSERT_EQ(RunAnswered(1101), 1);
  second.ClearRequests();
  // Another program slews the new mount.
  second.With([](AlpacaState& s) { s.scope.slewing = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); },
                              20000));
  QTest::qWait(2500);
  // The new mount is asked its position, and nothing of the old watch's.
  EXPECT_TRUE(second.Requests().filter(QRegularExpression(QStringLiteral("slewing|moveaxis|abortslew"))).isEmpty())
      << second.Requests().join('|').toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})) << "the old mount's late start stopped"; });
  EXPECT_TRUE(second.With([](AlpacaState& s) { return s.scope.slewing; }));
}

// A press made while a position read waits is carried out after the read;
// one released meanwhile sends nothing at all.
TEST_F(AscomStopsTest, APressWhileAPositionReadWaitsIsCarriedOutAfterIt) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  ShownHandController shown;
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, false, false, 600});
  struct Case {
    const char* name;
    bool release;
    double rate;
  } cases[] = {{"held", false, 3}, {"released before the read ends", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.ClearRequests();
    During(QStringLiteral("GET telescope/rightascension"), [&] {
      Telescope::PressDirection(Telescope::kAlphaPlus);
      if (c.release) Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    });
    Run(301);
    Settle();
    clock.onEvents = {};
    ASSERT_TRUE(Acted());
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), c.rate);
    EXPECT_EQ(shown.beeps, 0);
    EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlus), c.release ? 0 : 1);
    EXPECT_EQ(MoveAxisRequests().count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")), c.release ? 0 : 1)
        << MoveAxisRequests().join('|').toStdString();
    if (!c.release) Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    Settle();
    sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 0.0); });
  }
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
}

// A press given while one position read waits and another is queued goes
// out after the read under way and ahead of the queued one: on a slow link
// a row of reads must not hold a short press back until its release, which
// would cancel its start.
TEST_F(AscomStopsTest, APressGoesAheadOfPositionReadsNotYetStarted) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  ShownHandController shown;
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, false, false, 600});
  sim.Fail(QStringLiteral("telescope/declination"), {0, false, false, 600});
  sim.With([](AlpacaState& s) { s.received.clear(); });
  During(QStringLiteral("GET telescope/rightascension"),
         [&] { Telescope::PressDirection(Telescope::kAlphaPlus); });
  Ascom::Submit(301, Telescope::TelescopeCommandArgs{-1, -1}, {});
  Run(302);
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(Acted());
  const QStringList order = sim.Requests();
  const auto start = order.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  const auto declination = order.indexOf(QStringLiteral("GET telescope/declination"));
  ASSERT_GE(start, 0) << order.join('|').toStdString();
  ASSERT_GE(declination, 0) << order.join('|').toStdString();
  EXPECT_LT(start, declination) << order.join('|').toStdString();
  EXPECT_LT(order.indexOf(QStringLiteral("GET telescope/rightascension")), start);
  EXPECT_EQ(shown.beeps, 0);
  Telescope::ReleaseDirection(Telescope::kAlphaPlus);
  Settle();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 0.0); });
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
}

// A goto or a focuser move given while a position read waits goes out after
// the read; a stop given meanwhile cancels it.
TEST_F(AscomStopsTest, ACommandGivenWhileAPositionReadWaitsIsCarriedOutAfterIt) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Lng(Param::Thc_focus_value) = 500;
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Int(Param::Slew_delta_d) = 12;
  Connect();
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, false, false, 600});
  struct Case {
    const char* name;
    std::function<void()> give, stop;
    std::function<bool(AlpacaState&)> carriedOut;
  } cases[] = {
      {"goto", [] { Telescope::ExecuteCommand(1401, 1, 0); }, [] { Ascom::Pad().EmergencyStop(); },
       [](AlpacaState& s) { return s.scope.slewing && s.scope.targetRa == 6; }},
      {"focuser move", [] { Telescope::ExecuteCommand(12, -1, -1); }, [this] { Run(13); },
       [](AlpacaState& s) { return s.focuser.lastMove == 500; }},
  };
  for (const auto& c : cases) {
    for (const bool stopped : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stopped ? ", stopped" : ""));
      sim.With([](AlpacaState& s) {
        s.received.clear();
        s.scope.slewing = false;
        s.scope.targetRa = -1;
        s.focuser.lastMove = INT_MIN;
      });
      sink.boxes.clear();
      During(QStringLiteral("GET telescope/rightascension"), [&] {
        c.give();
        if (stopped) c.stop();
      });
      Run(301);
      Settle();
      clock.onEvents = {};
      ASSERT_TRUE(Acted());
      EXPECT_EQ(sim.With(c.carriedOut), !stopped) << sim.Requests().join('|').toStdString();
      EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    }
  }
}

// Another device chosen while a call waits: the old one is let go of, the
// new one connected once the wait ends; a Disconnect queued behind a slow
// start goes out before the start's refusal box.
TEST_F(AscomStopsTest, AChangeOfDeviceOrADisconnectIsNeverLostBehindAWait) {
  AlpacaSimulator second;
  ASSERT_TRUE(second.Ready());
  Param::Int(Param::Ascom_manage_parking) = 1;
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, false, false, 800});
  During(QStringLiteral("GET telescope/rightascension"), [&] {
    // What the chooser does on another device.
    Param::Txt(Param::Ascom_scope_driver_id) = second.TelescopeId();
    w.cmdDisconnectClick();
    w.cmdConnectClick();
  });
  Run(301);
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(Acted());
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.connectedClients; }), 0);
  EXPECT_EQ(second.With([](AlpacaState& s) { return s.scope.connectedClients; }), 1)
      << second.Requests().join('|').toStdString();
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();

  // A Disconnect clicked while a start waits with no answer: carried out
  // when the wait ends, before the box that says the start got none.
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  platform::ascom::CallTimeouts() = {1500, 3000};
  second.With([](AlpacaState& s) {
    s.moveStartDelayMs = 5000;
    s.moveStartDropped = true;
  });
  bool disconnectedBeforeTheBox = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5179)) return;
    disconnectedBeforeTheBox = second.Requests().contains(QStringLiteral("PUT telescope/connected connected=False"));
  };
  second.With([](AlpacaState& s) { s.received.clear(); });
  During(second, QStringLiteral("PUT telescope/moveaxis"), [&] { w.cmdDisconnectClick(); });
  Run(4, 1, 8);
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(Acted());
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  EXPECT_TRUE(disconnectedBeforeTheBox);
  EXPECT_EQ(TelescopeState().Connected, 0);
  sink.onShow = {};
}

// A start the mount carries out 3 s after its request, on a mount without
// Slewing: only its call, followed to its end, can tell. With no limit on
// how long a call is followed (the program's), the start is stopped and
// told; under a limit shorter than that, nothing would stop it.
TEST_F(AscomStopsTest, AStartIsFollowedToItsEnd) {
  EXPECT_EQ(platform::ascom::Timeouts{}.lateReplyMs, 0) << "no limit on a followed call";
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  struct Case {
    int lateReplyMs;
    double finalRate;
    int boxes;
  } cases[] = {{0, 0, 2}, {2000, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lateReplyMs);
    Ascom::Reset();
    sim.Restart();
    platform::ascom::CallTimeouts() = {1500, 3000, c.lateReplyMs};
    Connect();
    sim.Fail(QStringLiteral("telescope/slewing"), {0x400});
    sim.With([](AlpacaState& s) { s.moveStartDelayMs = 3000; });
    PressAndReleaseOnceSent();
    Settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); },
                                20000));
    QTest::qWait(1500);
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), c.finalRate);
    EXPECT_EQ(static_cast<int>(sink.boxes.size()), c.boxes) << sink.Texts().join('|').toStdString();
    Run(4, 0);
    Run(1102);
  }
}

}  // namespace
}  // namespace telescope_test
