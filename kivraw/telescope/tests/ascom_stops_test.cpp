// The ASCOM driver's stops against the Alpaca simulator on a slow link: a
// stop is never overtaken by the command it stops, a stop the mount did not
// confirm is sent again, the watch over a start of unknown fate stops only
// what may be that start, and no press or change of device is lost while a
// call waits. Each case asserts what the mount did and what the user saw.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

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
    const char* read;  // held until the stop has been given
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
    sim.Hold(QString::fromLatin1(c.read));
    During(QStringLiteral("GET ") + QString::fromLatin1(c.read), [this, &c] {
      c.stop();
      sim.LetGo(QString::fromLatin1(c.read));
    });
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
  // Answering again: nothing is held, so no request may time out however
  // loaded the machine.
  platform::ascom::CallTimeouts() = kUnreachedTimeouts;
  // Sent again once it is due (its pace is bounded).
  Until([] { return Ascom::State().owedStops.first().nextTry.hasExpired(); });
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
    TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {1500, 3000});
    Connect();
    // The start held past its time-out, then dropped once the user has
    // been told.
    sim.With([](AlpacaState& s) {
      s.scope.parkMs = 2500;
      s.moveStartHeld = true;
      s.moveStartDropped = true;
    });
    PressAndReleaseOnceSent();
    Settle();
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    // The start's connection closes without a reply: its fate unknown.
    EXPECT_TRUE(Eventually([] { return !Ascom::State().lateMotions.empty() && !Ascom::StartsAwaitingTheirReply(); }));
    sim.ClearRequests();
    sink.boxes.clear();
    if (c.park) {
      EXPECT_EQ(RunAnswered(901), 1);
      EXPECT_TRUE(Eventually([this] { return sim.Scope().atPark; }));
    } else {
      sim.With([](AlpacaState& s) { s.scope.slewing = true; });
    }
    // Once the watch has ended nothing more can come of it.
    EXPECT_TRUE(Eventually(LateWatchEnded)) << sim.Requests().join('|').toStdString();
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

// An ordinary Delta move, under way while an Alpha start's fate becomes
// unknown and stopped after it, and a mount that slows down for 1.5 s after
// that stop: the slowing is the program's own motion, though the watch asks
// the mount meanwhile. The late start, carried out after the slowing, is
// stopped and told then, once.
TEST_F(AscomStopsTest, AMountSlowingDownIsNoLateStart) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Param::Lng(Param::Control_mode_delta) = 8;
  TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {2000, 4000});
  Connect();
  // The Alpha start held until the mount has slowed down after the Delta
  // move (answered at once); the pad holds the Delta move meanwhile, so the
  // watch takes no motion for the late start's until its release.
  sim.With([](AlpacaState& s) {
    s.moveStartHeld = true;
    s.moveStartHeldAxis = 0;
    s.scope.slowDownMs = 1500;
  });
  Telescope::PressDirection(Telescope::kDeltaPlus);
  Until([this] { return sim.Scope().axisRate[1] != 0 && Telescope::MountMoving(); });
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  ASSERT_FALSE(Ascom::State().lateMotions.empty()) << "the start's fate unknown, watched";
  bool toldBeforeCarriedOut = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5948)) return;
    toldBeforeCarriedOut = toldBeforeCarriedOut ||
                           !sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  };
  const int stopsBefore = Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
  // The mount asked again once the slowing after the Alpha stop is over:
  // it slews, for the Delta move the pad holds.
  ASSERT_TRUE(Eventually([] { return Ascom::State().slowingUntil.hasExpired(); }));
  const int readsWhileHeld = Count(QStringLiteral("GET telescope/slewing"));
  ASSERT_TRUE(Eventually([&] { return Count(QStringLiteral("GET telescope/slewing")) > readsWhileHeld; }));
  Settle();
  EXPECT_EQ(Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")), stopsBefore) << sim.Requests().join('|').toStdString();
  const int slewingReadsBefore = Count(QStringLiteral("GET telescope/slewing"));
  Telescope::ReleaseDirection(Telescope::kDeltaPlus);
  // The mount slows down, asked by the watch meanwhile; the late start is
  // carried out once the slowing is over, for the mount and for the program.
  ASSERT_TRUE(Eventually([&] {
    return Ascom::State().slowingUntil.hasExpired() && !sim.Slewing() &&
           Count(QStringLiteral("GET telescope/slewing")) > slewingReadsBefore;
  })) << sim.Requests().join('|').toStdString();
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  EXPECT_TRUE(Eventually([&] { return sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); }));
  EXPECT_TRUE(Eventually([&] { return sink.boxes.size() > 1; })) << sink.Texts().join('|').toStdString();
  EXPECT_TRUE(Eventually(LateWatchEnded));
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
// of the new mount draws nothing from the old connection's watch. The old
// mount's late start has been stopped again, its rest not yet known (its
// Slewing reads fail), when the user picks another device (the Disconnect
// and the Connect given at once, as the chooser gives them) that another
// program slews: the old stop is told without the new mount being asked.
// Nor does a start given up on before a connection made over the old one
// draw anything from the new mount.
TEST_F(AscomStopsTest, TheWatchEndsWithItsConnection) {
  AlpacaSimulator second;
  ASSERT_TRUE(second.Ready());
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"), QStringLiteral("GET telescope/slewing")},
              {1000, 2000});
  Connect();
  // The old mount holds the start past its time-out, then carries it out
  // and answers; whether it slews it never tells.
  sim.Fail(QStringLiteral("telescope/slewing"), {0, true});
  sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  // Its reply heard, the start is stopped again; the stop waits to be told
  // until the mount is seen at rest.
  ASSERT_TRUE(Eventually([this] {
    const QStringList moves = MoveAxisRequests();
    const auto started = moves.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
    return started >= 0 && moves.mid(started).contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")) &&
           !Ascom::State().untoldStops.empty() && Ascom::Idle();
  })) << sim.Requests().join('|').toStdString();
  // Another program slews the new mount, and the user picks it.
  second.With([](AlpacaState& s) { s.scope.slewing = true; });
  Param::Txt(Param::Ascom_scope_driver_id) = second.TelescopeId();
  platform::ascom::CallTimeouts() = {20000, 20000};
  std::optional<int16_t> connected;
  Ascom::Submit(1102, Telescope::TelescopeCommandArgs{}, {});
  Ascom::Submit(1101, Telescope::TelescopeCommandArgs{}, [&connected](int16_t r) { connected = r; });
  ASSERT_TRUE(Eventually([&connected] { return connected.has_value(); }));
  EXPECT_EQ(connected, std::optional<int16_t>(1));
  EXPECT_TRUE(Eventually(LateWatchEnded)) << second.Requests().join('|').toStdString();
  // The new mount is asked its position, and nothing of the old watch's.
  EXPECT_TRUE(second.Requests().filter(QRegularExpression(QStringLiteral("slewing|moveaxis|abortslew"))).isEmpty())
      << second.Requests().join('|').toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})) << "the old mount's late start stopped"; });
  EXPECT_TRUE(second.With([](AlpacaState& s) { return s.scope.slewing; }));
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));

  // A connection to the slewing mount given while a start waits at the old
  // one: the start is given up on at its time-out before the connection is
  // made, on the old connection. Its reply is still followed, and the new
  // mount is asked nothing of it.
  Run(1102);
  Ascom::Reset();
  sim.Restart();
  second.Restart();
  sink.boxes.clear();
  Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
  TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {2000, 4000});
  Connect();
  second.With([](AlpacaState& s) { s.scope.slewing = true; });
  sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
  PressAndReleaseOnceSent();
  // The connection's calls under time-outs a loaded machine keeps (the
  // start's was fixed when it went out).
  platform::ascom::CallTimeouts() = {20000, 20000};
  Param::Txt(Param::Ascom_scope_driver_id) = second.TelescopeId();
  connected.reset();
  Ascom::Submit(1101, Telescope::TelescopeCommandArgs{}, [&connected](int16_t r) { connected = r; });
  ASSERT_TRUE(Eventually([&connected] { return connected.has_value(); }));
  EXPECT_EQ(connected, std::optional<int16_t>(1));
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  EXPECT_TRUE(Ascom::StartsAwaitingTheirReply());
  // A while in which a watch of the old start would have asked the new
  // mount more than once.
  QTest::qWait(2500);
  EXPECT_TRUE(second.Requests().filter(QRegularExpression(QStringLiteral("slewing|moveaxis|abortslew"))).isEmpty())
      << second.Requests().join('|').toStdString();
  // Carried out by the mount the program has let go of: told as such.
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  EXPECT_TRUE(Eventually(LateWatchEnded));
  EXPECT_TRUE(Eventually([this] { return sink.boxes.size() > 1; }));
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5958)}));
  EXPECT_TRUE(second.Requests().filter(QRegularExpression(QStringLiteral("slewing|moveaxis|abortslew"))).isEmpty())
      << second.Requests().join('|').toStdString();
  EXPECT_TRUE(second.With([](AlpacaState& s) { return s.scope.slewing; }));
  Run(1102);
}

// A press made while a position read waits goes out beside the read, not
// after it; one released at once is stopped at once, its start carried out
// first.
TEST_F(AscomStopsTest, APressWhileAPositionReadWaitsGoesOutBesideIt) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  ShownHandController shown;
  const QString positionRead = QStringLiteral("telescope/rightascension");
  struct Case {
    const char* name;
    bool release;
    double rate;
  } cases[] = {{"held", false, 3}, {"released before the read ends", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answered once the start has reached the mount.
    sim.Hold(positionRead);
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.ClearRequests();
    During(QStringLiteral("GET telescope/rightascension"), [&] {
      Telescope::PressDirection(Telescope::kAlphaPlus);
      if (c.release) Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    });
    auto read = std::make_shared<std::optional<int16_t>>();
    Ascom::Submit(301, Telescope::TelescopeCommandArgs{-1, -1}, [read](int16_t r) { *read = r; });
    // The start reaches the mount while the read is still under way.
    Until([&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); });
    EXPECT_FALSE(read->has_value());
    EXPECT_FALSE(sim.Requests().contains(QStringLiteral("GET telescope/rightascension")));
    sim.LetGo(positionRead);
    Until([&] { return read->has_value(); });
    Settle();
    clock.onEvents = {};
    ASSERT_TRUE(Acted());
    EXPECT_EQ(read->value_or(-1), 1);
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), c.rate);
    EXPECT_EQ(shown.beeps, 0);
    EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlus), c.release ? 0 : 1);
    EXPECT_EQ(MoveAxisRequests().count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")), 1)
        << MoveAxisRequests().join('|').toStdString();
    if (!c.release) Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    Settle();
    EXPECT_EQ(MoveAxisRequests().last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
    sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 0.0); });
  }
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
}

// Ten presses of 0.3 to 1.3 s, each made and released while a position read
// is under way (answered after the release), on both axes, tracking on (an Alpha move switches it off
// for the move): every press moves the mount and is stopped at its release,
// and tracking comes back after each Alpha move.
TEST_F(AscomStopsTest, EveryPressMovesTheMountOnSlowPositionReads) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Param::Lng(Param::Control_mode_delta) = 8;
  Connect();
  ShownHandController shown;
  Telescope::PressTracking();
  Settle();
  ASSERT_TRUE(sim.Scope().tracking);
  struct Case {
    const char* name;
    int button;
    int heldMs;
    const char* start;  // what the mount must have carried out
    int axis;
  } cases[] = {
      {"Alpha+ 0.3 s", Telescope::kAlphaPlus, 300, "PUT telescope/moveaxis axis=0 rate=3", 0},
      {"Delta+ 0.4 s", Telescope::kDeltaPlus, 400, "PUT telescope/moveaxis axis=1 rate=2", 1},
      {"Alpha- 0.5 s", Telescope::kAlphaMinus, 500, "PUT telescope/moveaxis axis=0 rate=-3", 0},
      {"Delta- 0.6 s", Telescope::kDeltaMinus, 600, "PUT telescope/moveaxis axis=1 rate=-2", 1},
      {"Alpha+ 0.7 s", Telescope::kAlphaPlus, 700, "PUT telescope/moveaxis axis=0 rate=3", 0},
      {"Delta+ 0.8 s", Telescope::kDeltaPlus, 800, "PUT telescope/moveaxis axis=1 rate=2", 1},
      {"Alpha- 0.9 s", Telescope::kAlphaMinus, 900, "PUT telescope/moveaxis axis=0 rate=-3", 0},
      {"Delta- 1.0 s", Telescope::kDeltaMinus, 1000, "PUT telescope/moveaxis axis=1 rate=-2", 1},
      {"Alpha+ 1.33 s", Telescope::kAlphaPlus, 1330, "PUT telescope/moveaxis axis=0 rate=3", 0},
      {"Delta+ 1.3 s", Telescope::kDeltaPlus, 1300, "PUT telescope/moveaxis axis=1 rate=2", 1},
  };
  int moved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.ClearRequests();
    const QString read = c.axis == 0 ? QStringLiteral("rightascension") : QStringLiteral("declination");
    sim.Hold(QStringLiteral("telescope/") + read);
    Ascom::Submit(c.axis == 0 ? 301 : 302, Telescope::TelescopeCommandArgs{-1, -1}, {});
    Until([&] { return sim.With([&](AlpacaState& s) { return s.received.contains(QStringLiteral("GET telescope/") + read); }); });
    Telescope::PressDirection(c.button);
    QElapsedTimer held;
    held.start();
    Until([&] { return held.elapsed() >= c.heldMs; });
    Telescope::ReleaseDirection(c.button);
    sim.LetGo(QStringLiteral("telescope/") + read);
    Settle();
    const QStringList moves = MoveAxisRequests();
    const auto started = moves.indexOf(QString::fromLatin1(c.start));
    EXPECT_GE(started, 0) << moves.join('|').toStdString();
    EXPECT_EQ(moves.count(QString::fromLatin1(c.start)), 1) << moves.join('|').toStdString();
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last(), QStringLiteral("PUT telescope/moveaxis axis=%1 rate=0").arg(c.axis));
    if (started >= 0 && moves.last().endsWith(QStringLiteral("rate=0"))) ++moved;
    const AlpacaScopeState mount = sim.Scope();
    EXPECT_EQ(mount.axisRate, (std::array<double, 2>{0, 0}));
    EXPECT_TRUE(mount.tracking);
    EXPECT_EQ(shown.beeps, 0);
  }
  EXPECT_EQ(moved, 10);
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
}

// A stop whose replies stay broken (each connection closed without one) is
// owed, and sent again before what the position reads ask, but at most once
// a second, however often they ask; once the mount answers it, it is
// confirmed and sent no more.
TEST_F(AscomStopsTest, AnOwedStopGoesOutAgainAtMostOnceASecond) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Connect();
  ASSERT_EQ(Run(4, 1, 8), 1);
  AlpacaFault broken;
  broken.cut = true;
  sim.Fail(QStringLiteral("PUT telescope/moveaxis"), broken);
  EXPECT_EQ(Run(4, 0), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5940)});
  ASSERT_FALSE(Ascom::State().owedStops.isEmpty());
  const QString stop = QStringLiteral("PUT telescope/moveaxis");
  const auto sent = [&] { return static_cast<int>(sim.With([&](AlpacaState& s) { return s.received.count(stop); })); };
  const int before = sent();
  QElapsedTimer span;
  span.start();
  // The position reads ask as fast as they can until the stop went out
  // three more times.
  while (sent() - before < 3 && span.elapsed() < 60000) Run(301);
  const int again = sent() - before;
  const qint64 elapsedMs = span.elapsed();
  EXPECT_EQ(again, 3);
  EXPECT_LE(again, elapsedMs / 1000 + 1) << again << " stops in " << elapsedMs << " ms";
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), 3.0) << "the mount turns on";
  // The mount answers again: the stop goes through once due, and no more.
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  while (!Ascom::State().owedStops.isEmpty() && span.elapsed() < 60000) Run(301);
  EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
  EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty());
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), 0.0);
  sim.ClearRequests();
  Run(301);
  EXPECT_EQ(sim.Requests(), QStringList{"GET telescope/rightascension"});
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
  // The read under way answered once the start has reached the mount.
  sim.Hold(QStringLiteral("telescope/rightascension"));
  sim.With([](AlpacaState& s) { s.received.clear(); });
  During(QStringLiteral("GET telescope/rightascension"),
         [&] { Telescope::PressDirection(Telescope::kAlphaPlus); });
  Ascom::Submit(301, Telescope::TelescopeCommandArgs{-1, -1}, {});
  Ascom::Submit(302, Telescope::TelescopeCommandArgs{-1, -1}, {});
  Until([&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); });
  sim.LetGo(QStringLiteral("telescope/rightascension"));
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(Acted());
  const QStringList order = sim.Requests();
  const auto start = order.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
  const auto declination = order.indexOf(QStringLiteral("GET telescope/declination"));
  ASSERT_GE(start, 0) << order.join('|').toStdString();
  ASSERT_GE(declination, 0) << order.join('|').toStdString();
  EXPECT_LT(start, declination) << order.join('|').toStdString();
  // Nor does it wait for the read under way: it goes out beside it.
  EXPECT_LT(start, order.indexOf(QStringLiteral("GET telescope/rightascension"))) << order.join('|').toStdString();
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
      // Answered once the command (and its stop) have been given.
      sim.Hold(QStringLiteral("telescope/rightascension"));
      During(QStringLiteral("GET telescope/rightascension"), [&] {
        c.give();
        if (stopped) c.stop();
        sim.LetGo(QStringLiteral("telescope/rightascension"));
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
  // The read answered once the change of device has been given.
  sim.Hold(QStringLiteral("telescope/rightascension"));
  During(QStringLiteral("GET telescope/rightascension"), [&] {
    // What the chooser does on another device.
    Param::Txt(Param::Ascom_scope_driver_id) = second.TelescopeId();
    w.cmdDisconnectClick();
    w.cmdConnectClick();
    sim.LetGo(QStringLiteral("telescope/rightascension"));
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
  TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {1500, 3000});
  // The start held past its time-out, then dropped.
  second.With([](AlpacaState& s) {
    s.moveStartHeld = true;
    s.moveStartDropped = true;
  });
  bool disconnectedBeforeTheBox = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5179)) return;
    disconnectedBeforeTheBox = second.Requests().contains(QStringLiteral("PUT telescope/connected connected=False"));
  };
  second.With([](AlpacaState& s) { s.received.clear(); });
  During(second, QStringLiteral("PUT telescope/moveaxis"), [&] { w.cmdDisconnectClick(); });
  const auto during = clock.onEvents;
  clock.onEvents = [&] {
    during();
    // Given up on at its time-out: the start's connection is closed now.
    if (Acted() && Ascom::StartsAwaitingTheirReply()) second.With([](AlpacaState& s) { s.moveStartHeld = false; });
  };
  Run(4, 1, 8);
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(Acted());
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  EXPECT_TRUE(disconnectedBeforeTheBox);
  EXPECT_EQ(TelescopeState().Connected, 0);
  sink.onShow = {};
  EXPECT_FALSE(second.With([](AlpacaState& s) { return s.moveStartHeld; }));
  EXPECT_TRUE(Eventually([&] { return second.AnswersDue() == 0; }));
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
    TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {1500, 3000, c.lateReplyMs});
    Connect();
    sim.Fail(QStringLiteral("telescope/slewing"), {0x400});
    // Held by the mount until the program has given up on it, and under a
    // limit until the program has stopped following it too.
    sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
    PressAndReleaseOnceSent();
    Settle();
    ASSERT_TRUE(Eventually([&] { return !sink.boxes.empty(); }));
    if (c.lateReplyMs > 0) {
      ASSERT_TRUE(Eventually([] { return !Ascom::StartsAwaitingTheirReply(); }));
    }
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    EXPECT_TRUE(Eventually([&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); }));
    if (c.finalRate == 0) {
      EXPECT_TRUE(Eventually([&] { return sim.Scope().axisRate[0] == 0 && sink.boxes.size() > 1 && LateWatchEnded(); }))
          << sim.Requests().join('|').toStdString();
    } else {
      // Nothing is left that could tell the program of the motion: no end
      // to wait for, a while in which a stop would have come.
      QTest::qWait(1500);
    }
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), c.finalRate);
    EXPECT_EQ(static_cast<int>(sink.boxes.size()), c.boxes) << sink.Texts().join('|').toStdString();
    Run(4, 0);
    Run(1102);
  }
}

// The emergency stop during a goto, the program's own or another client's,
// while CanSlewAsync would be answered late or never: the abort asks the
// mount nothing first, and reaches it with the axes and tracking. The
// capability a goto of this connection read decides; not known, the abort
// goes out all the same, and a mount that cannot abort refusing it is no
// stop left unconfirmed.
TEST_F(AscomStopsTest, TheEmergencyStopsAbortGoesOutWithTheOtherStops) {
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Int(Param::Slew_delta_d) = 12;
  struct Case {
    const char* name;
    bool programsGoto;         // false: another client's goto
    AlpacaFault canSlewAsync;  // from the moment of the stop
    int abortRefusal;          // the ErrorNumber AbortSlew is refused with, 0: taken
    bool slewsOn;              // the mount's goto goes on after the stop
  } cases[] = {
      {"the program's goto, CanSlewAsync answered in 3 s", true, {0, false, false, 3000}, 0, false},
      {"the program's goto, CanSlewAsync never answered", true, {0, false, true, 0}, 0, false},
      {"another client's goto, CanSlewAsync answered in 3 s", false, {0, false, false, 3000}, 0, false},
      {"another client's goto, CanSlewAsync never answered", false, {0, false, true, 0}, 0, false},
      {"another client's goto, a mount that cannot abort", false, {0, false, false, 3000}, 0x400, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    sink.boxes.clear();
    Connect();
    if (c.programsGoto) {
      ASSERT_EQ(Run(1401, 1), 1);
      ASSERT_TRUE(sim.Scope().slewing);
    }
    sim.With([&c](AlpacaState& s) {
      s.scope.axisRate = {2, 1};
      s.scope.slewing = true;
      s.scope.tracking = true;
      s.received.clear();
      s.requests.clear();
      s.faults.insert(QStringLiteral("telescope/canslewasync"), c.canSlewAsync);
      if (c.abortRefusal != 0) s.faults.insert(QStringLiteral("PUT telescope/abortslew"), {c.abortRefusal});
    });
    const uint32_t failuresBefore = Ascom::State().stopFailures;
    Ascom::Pad().EmergencyStop();
    const auto carriedOut = [this](const QString& r) { return sim.Requests().contains(r); };
    Until([&] {
      return carriedOut(QStringLiteral("PUT telescope/abortslew")) &&
             carriedOut(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")) &&
             carriedOut(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")) &&
             carriedOut(QStringLiteral("PUT telescope/tracking tracking=False"));
    });
    Settle();
    // Nothing was asked before the abort: the mount was never kept slewing
    // behind a read.
    EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("GET telescope/canslewasync")); }))
        << sim.Requests().join('|').toStdString();
    EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/abortslew")).size(), 1);
    const AlpacaScopeState mount = sim.Scope();
    EXPECT_EQ(mount.slewing, c.slewsOn);
    EXPECT_EQ(mount.axisRate, (std::array<double, 2>{0, 0}));
    EXPECT_FALSE(mount.tracking);
    EXPECT_EQ(Ascom::State().stopFailures, failuresBefore);
    EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty());
    EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    Run(1102);
  }
}

// The stops of an emergency stop go out one after another; each one's
// time-out counts from when it went out, not from when the user gave it. The
// mount takes the first stop late, when the test lets it, after the
// time-out the stops behind it would have had from the moment they were
// given: all seven are confirmed all the same (no 5940, nothing owed), and
// the latch the user clicked after the red stop, held back until the stops
// have ended, is carried out and stands: the mount moves on at its rate,
// never stopped again. The first stop waits under a time-out of its own
// past the hold; the others, answered at once when their turn comes, under
// one no loaded machine reaches.
TEST_F(AscomStopsTest, StopsTakenLateOneAfterAnotherAreConfirmedAndTheLatchAfterThemStands) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  constexpr int kStopsTimeOutMs = 10000;
  Connect();
  sim.With([](AlpacaState& s) {
    s.scope.axisRate = {2, 1};
    s.scope.slewing = true;
    s.scope.tracking = true;
    s.received.clear();
    s.requests.clear();
  });
  // Each write waits for the end of the one before it to its device,
  // however long (the pace's bound out of reach): the first stop's late
  // answer holds the others back.
  platform::ascom::CallTimeouts() = {kStopsTimeOutMs, 2 * kStopsTimeOutMs, 0, 600000};
  Ascom::TimeoutsOfRequests() = [](const QString& request) -> std::optional<platform::ascom::Timeouts> {
    if (request.startsWith(QStringLiteral("PUT telescope/abortslew"))) return platform::ascom::Timeouts{600000, 600000, 0, 600000};
    return std::nullopt;
  };
  sim.HoldNext(QStringLiteral("PUT telescope/abortslew"));
  const uint32_t failuresBefore = Ascom::State().stopFailures;
  QElapsedTimer given;
  given.start();
  Ascom::Pad().EmergencyStop();
  Telescope::ClickLock(Telescope::kAlphaPlusLock);
  ASSERT_TRUE(Eventually([this] {
    return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/abortslew")); });
  }));
  // Past the time-out the stops held back would have had from the moment
  // they were given.
  ASSERT_TRUE(Eventually([&] { return given.elapsed() > kStopsTimeOutMs + 1000; }, 2 * kPatienceMs));
  sim.LetGo(QStringLiteral("PUT telescope/abortslew"));
  const QString latch = QStringLiteral("PUT telescope/moveaxis axis=0 rate=3");
  ASSERT_TRUE(Eventually([&] { return sim.Requests().contains(latch); })) << sim.Requests().join('|').toStdString();
  Settle();
  EXPECT_TRUE(Eventually([] { return Ascom::Idle(); }));
  const QStringList requests = sim.Requests();
  const QStringList stops = requests.mid(0, requests.indexOf(latch));
  for (const char* stop : {"PUT telescope/abortslew", "PUT telescope/moveaxis axis=0 rate=0",
                           "PUT telescope/moveaxis axis=1 rate=0", "PUT telescope/tracking tracking=False",
                           "PUT focuser/halt"}) {
    EXPECT_TRUE(stops.contains(QString::fromLatin1(stop))) << stop << ": " << requests.join('|').toStdString();
  }
  EXPECT_EQ(stops.filter(QRegularExpression(QStringLiteral("^PUT "))).size(), 7) << requests.join('|').toStdString();
  EXPECT_EQ(Ascom::State().stopFailures, failuresBefore);
  EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty());
  EXPECT_TRUE(Ascom::State().owedStops.isEmpty());
  EXPECT_FALSE(sink.Texts().contains(Msg(5940))) << sink.Texts().join('|').toStdString();
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  // The latch stands: the last word to the Alpha axis is its start.
  EXPECT_EQ(requests.filter(QStringLiteral("PUT telescope/moveaxis axis=0")).last(), latch)
      << requests.join('|').toStdString();
  EXPECT_EQ(sim.Scope().axisRate[0], 3);
  Ascom::TimeoutsOfRequests() = {};
  platform::ascom::CallTimeouts() = kUnreachedTimeouts;
  Run(1102);
}

// The emergency stop on a mount whose goto this connection made without
// SlewToCoordinatesAsync (CanSlewAsync read False): no AbortSlew, as the
// capability read says, and no read of it at the stop either.
TEST_F(AscomStopsTest, TheEmergencyStopKeepsTheCapabilityTheGotoRead) {
  Param::Int(Param::Slew_alpha_h) = 6;
  Connect();
  sim.With([](AlpacaState& s) { s.scope.canSlewAsync = false; });
  ASSERT_EQ(Run(1401, 1), 1);
  ASSERT_EQ(sim.Requests(QStringLiteral("PUT telescope/slewtocoordinates")).size(), 1);
  sim.With([](AlpacaState& s) {
    s.received.clear();
    s.requests.clear();
  });
  Ascom::Pad().EmergencyStop();
  Settle();
  EXPECT_TRUE(sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")))
      << sim.Requests().join('|').toStdString();
  EXPECT_TRUE(sim.Requests(QStringLiteral("PUT telescope/abortslew")).isEmpty()) << sim.Requests().join('|').toStdString();
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("GET telescope/canslewasync")); }));
  // A new connection knows nothing of it: the abort goes out again.
  Run(1102);
  Connect();
  Ascom::Pad().EmergencyStop();
  Settle();
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/abortslew")).size(), 1) << sim.Requests().join('|').toStdString();
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  Run(1102);
}

// The program ends (the hand controller's unload) while the mount moves or
// a start waits at the mount: the stops and the Disconnect have been carried
// out when the unload returns, the window said it was stopping the
// telescope, and a mount that confirmed nothing is told in a box.
TEST_F(AscomStopsTest, TheProgramsEndCarriesOutTheStopsAndTheDisconnectFirst) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Param::Lng(Param::Control_mode_delta) = 8;
  enum class Motion { LatchedDelta, Goto, PendingStart, FrozenMount, StartGivenUpOn };
  struct Case {
    const char* name;
    Motion motion;
    bool confirmed;  // every stop confirmed: no box
  } cases[] = {{"a latched Delta move", Motion::LatchedDelta, true},
               {"a goto", Motion::Goto, true},
               {"a start waiting at the mount", Motion::PendingStart, true},
               {"a frozen mount with a latched move", Motion::FrozenMount, false},
               {"a start given up on at its time-out, carried out later", Motion::StartGivenUpOn, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    // Short only where a time-out is the row's point (the frozen mount's
    // stops, once it is frozen; the start given up on, below); elsewhere no
    // loaded machine comes near it, so a request answered late never turns
    // into a stop not confirmed.
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = platform::ascom::Timeouts{20000, 40000};
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    sim.ClearRequests();
    switch (c.motion) {
      case Motion::LatchedDelta:
      case Motion::FrozenMount:
        Telescope::ClickLock(Telescope::kDeltaPlusLock);
        Until([this] { return sim.Scope().axisRate[1] != 0; });
        Settle();
        break;
      case Motion::Goto:
        Param::Int(Param::Slew_alpha_h) = 6;
        ASSERT_EQ(Run(1401, 1), 1);
        ASSERT_TRUE(sim.Scope().slewing);
        break;
      case Motion::PendingStart:
        // Held within its time-out, carried out once the end's stops came.
        sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
        Telescope::PressDirection(Telescope::kAlphaPlus);
        Until([this] {
          return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/moveaxis")); });
        });
        break;
      case Motion::StartGivenUpOn:
        // Held past its time-out: the program has given up on it and sent
        // its stop. Carried out once the end's stops came.
        sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
        TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=1 rate=2")}, {3000, 6000});
        Telescope::ClickLock(Telescope::kDeltaPlusLock);
        Until([this] {
          return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")) &&
                 sink.Texts().contains(Msg(5179));
        });
        ASSERT_FALSE(MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2")));
        sink.boxes.clear();
        // Given up on: the end's own requests get the long time-out.
        Ascom::TimeoutsOfRequests() = {};
        platform::ascom::CallTimeouts() = platform::ascom::Timeouts{20000, 40000};
        break;
    }
    if (c.motion == Motion::FrozenMount) {
      // Every request from here on is held by the frozen mount.
      platform::ascom::CallTimeouts() = platform::ascom::Timeouts{500, 1000};
      sim.With([](AlpacaState& s) { s.frozen = true; });
    }
    // The end runs no event of the test's: the held start is let go of from
    // beside it, once the end's stop of Alpha has reached the mount.
    std::thread letGo;
    if (c.motion == Motion::PendingStart || c.motion == Motion::StartGivenUpOn) {
      letGo = std::thread([this] {
        const QDeadlineTimer limit(kPatienceMs);
        while (!sim.Requests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")) && !limit.hasExpired()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
      });
    }
    w.FormUnload();
    if (letGo.joinable()) letGo.join();
    if (c.motion == Motion::StartGivenUpOn) {
      // The program has ended: no event of it runs any more, while the
      // mount carries out the start all the same.
      const QDeadlineTimer limit(kPatienceMs);
      while (!MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2")) && !limit.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_TRUE(MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2")));
    }
    // Nothing more is delivered: what the mount did is what it did before
    // the program ended.
    const QStringList log = sim.Requests();
    const AlpacaScopeState scope = sim.Scope();
    if (c.motion == Motion::FrozenMount) {
      EXPECT_EQ(sink.Texts(), QStringList{Msg(5940)});
      EXPECT_NE(scope.axisRate[1], 0) << "the frozen mount carried out nothing";
    } else {
      EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
      EXPECT_EQ(scope.axisRate, (std::array<double, 2>{0, 0})) << log.join('|').toStdString();
      EXPECT_FALSE(scope.slewing);
      EXPECT_FALSE(scope.connected) << log.join('|').toStdString();
      const auto disconnected = log.indexOf(QRegularExpression(QStringLiteral("^PUT telescope/connected connected=false$"),
                                                               QRegularExpression::CaseInsensitiveOption));
      ASSERT_GE(disconnected, 0) << log.join('|').toStdString();
      const QStringList before = log.mid(0, disconnected);
      EXPECT_TRUE(before.contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")));
      EXPECT_TRUE(before.contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")));
      if (c.motion == Motion::Goto) {
        EXPECT_TRUE(before.contains(QStringLiteral("PUT telescope/abortslew")));
      }
      if (c.motion == Motion::PendingStart) {
        // The start, carried out after the stops, stopped again before the end.
        const auto started = before.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3"));
        ASSERT_GE(started, 0) << log.join('|').toStdString();
        EXPECT_TRUE(before.mid(started).contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")));
      }
      if (c.motion == Motion::StartGivenUpOn) {
        // Carried out while the Disconnect waited for its reply, and stopped
        // again before the program let go of the mount.
        const auto started = before.indexOf(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2"));
        ASSERT_GE(started, 0) << log.join('|').toStdString();
        EXPECT_TRUE(before.mid(started).contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")))
            << log.join('|').toStdString();
      }
    }
    EXPECT_TRUE(Telescope::Thc().messages.contains(Msg(5949))) << Telescope::Thc().messages.join('|').toStdString();
    sim.With([](AlpacaState& s) { s.frozen = false; });
  }
}

// The end's bound passes while a request is still held at the mount: the
// user is told of a stop not confirmed only when a stop is among what is
// still unanswered, never for the Disconnect's Connected=False, which
// stops nothing (a mount answering slowly, but within each time-out, had
// every stop confirmed and was told otherwise), nor for a read of the
// focuser's position under way (a slow focuser read by the position tick as
// the end came). A halt of the focuser is told as the focuser's.
TEST_F(AscomStopsTest, TheEndTellsAStopNotConfirmedOnlyWhileAStopIsUnanswered) {
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_delta) = 8;
  Param::Int(Param::Ascom_use_focuser) = 1;
  struct Case {
    const char* name;
    const char* held;  // held at the mount from the end on, past the end's bound
    bool readFirst;    // a focus position read (305) given, and its held request reached the focuser, before the end
    int16_t told;      // the box of a stop not confirmed shown (0: none)
  } cases[] = {{"the telescope's Connected=False", "PUT telescope/connected", false, 0},
               {"the focuser's Connected=False", "PUT focuser/connected", false, 0},
               {"the stops of the moving axis", "PUT telescope/moveaxis", false, 5940},
               {"the focuser's halts", "PUT focuser/halt", false, 5961},
               {"the focuser's Absolute read under way", "GET focuser/absolute", true, 0},
               {"the focuser's Position read under way", "GET focuser/position", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    // No request times out (the held one neither): the end's bound, 10 s
    // here, passes with the held request still under way.
    TimeOutOnly({}, {3000, 6000});
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    Telescope::ClickLock(Telescope::kDeltaPlusLock);
    Until([this] { return sim.Scope().axisRate[1] != 0; });
    Settle();
    sim.ClearRequests();
    sim.Hold(QString::fromLatin1(c.held));
    if (c.readFirst) {
      Ascom::Submit(305, Telescope::TelescopeCommandArgs{}, {});
      Until([this, &c] {
        return sim.With([&c](AlpacaState& s) { return s.received.contains(QString::fromLatin1(c.held)); });
      });
    }
    w.FormUnload();
    const QStringList received = sim.With([](AlpacaState& s) { return s.received; });
    EXPECT_TRUE(received.contains(QString::fromLatin1(c.held))) << received.join('|').toStdString();
    EXPECT_TRUE(Telescope::Thc().messages.contains(Msg(5949))) << Telescope::Thc().messages.join('|').toStdString();
    for (const int16_t id : {5940, 5961}) {
      EXPECT_EQ(sink.Texts().contains(Msg(id)), c.told == id) << id << ": " << sink.Texts().join('|').toStdString();
    }
    if (c.told == 0) {
      // Every stop reached the mount, and it stands still.
      EXPECT_EQ(sim.Scope().axisRate, (std::array<double, 2>{0, 0})) << sim.Requests().join('|').toStdString();
      EXPECT_TRUE(sim.Requests().contains(QStringLiteral("PUT focuser/halt"))) << sim.Requests().join('|').toStdString();
    }
    sim.LetGo(QString::fromLatin1(c.held));
  }
}

// The program lets go of each device only once every stop sent to it has
// been answered, and sends it nothing afterwards, so that a driver that
// refuses what comes after the Disconnect ("not connected") never makes the
// end tell of a stop not confirmed. Each row ends a latched Delta move, by
// File > Exit (the hand controller's unload) or by the Disconnect button.
TEST_F(AscomStopsTest, EachDeviceIsLetGoOfOnlyAfterTheStopsSentToIt) {
  Param::Dbl(Param::Ascom_rate_de_m) = 2;
  Param::Lng(Param::Control_mode_delta) = 8;
  Param::Int(Param::Ascom_use_focuser) = 1;
  enum class Delay {
    LateStart,   // the start carried out after its time-out, answered later still
    FirstHalt,   // the emergency stop's halt held by the focuser until the Disconnect's has been carried out
  };
  struct Case {
    const char* name;
    Delay delay;
    bool exit;  // File > Exit; otherwise the Disconnect button
  } cases[] = {{"the end with a late start", Delay::LateStart, true},
               {"the end with the focuser's halt delayed", Delay::FirstHalt, true},
               {"a Disconnect with a late start", Delay::LateStart, false},
               {"a Disconnect with the focuser's halt delayed", Delay::FirstHalt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    sink.boxes.clear();
    // Time-outs no hold and no loaded machine comes near, but for the late
    // start's own (below).
    platform::ascom::CallTimeouts() = platform::ascom::Timeouts{20000, 40000};
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    sim.ClearRequests();
    const int haltsBefore = sim.With([](AlpacaState& s) {
      s.received.clear();
      s.refuseWhenDisconnected = true;
      return s.focuser.halts;
    });
    if (c.delay == Delay::LateStart) {
      sim.With([](AlpacaState& s) {
        s.moveStartHeld = true;
        s.moveStartReplyHeld = true;
      });
      // A start carried out once its 2-s time-out has been told (and the
      // stop sent then), and answered only once the end's own stop has come.
      TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=1 rate=2")}, {2000, 4000});
      Telescope::ClickLock(Telescope::kDeltaPlusLock);
      // Given up on and stopped at its time-out, then carried out: the mount
      // moves, and its reply is still to come.
      Until([this] { return sink.Texts().contains(Msg(5179)); });
      sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
      Until([this] { return sim.Scope().axisRate[1] != 0; });
      sink.boxes.clear();
      // The end's wait for the late start under a bound the held reply
      // passes, as before.
      platform::ascom::CallTimeouts() = platform::ascom::Timeouts{20000, 40000};
    } else {
      Telescope::ClickLock(Telescope::kDeltaPlusLock);
      Until([this] { return sim.Scope().axisRate[1] != 0; });
      Settle();
      sim.HoldNext(QStringLiteral("PUT focuser/halt"));
    }
    // The late start's reply let go of from beside the end (which runs no
    // event of the test's) once the end has stopped the moving axis again.
    std::thread letGo;
    if (c.delay == Delay::LateStart) {
      letGo = std::thread([this] {
        const QDeadlineTimer limit(kPatienceMs);
        const auto stoppedAgain = [this] {
          const QStringList log = sim.Requests();
          const auto started = log.indexOf(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2"));
          return started >= 0 && log.mid(started).contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0"));
        };
        while (!stoppedAgain() && !limit.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sim.With([](AlpacaState& s) { s.moveStartReplyHeld = false; });
      });
    } else {
      // The first halt (the emergency stop's) let go of once the second
      // (the Disconnect's) has reached the focuser and been carried out: the
      // late one comes last, and the program must still be holding the
      // focuser then.
      letGo = std::thread([this] {
        const QDeadlineTimer limit(kPatienceMs);
        const auto secondCarriedOut = [this] {
          return sim.With([](AlpacaState& s) {
            return s.received.count(QStringLiteral("PUT focuser/halt")) >= 2 &&
                   s.requests.contains(QStringLiteral("PUT focuser/halt"));
          });
        };
        while (!secondCarriedOut() && !limit.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sim.LetGo(QStringLiteral("PUT focuser/halt"));
      });
    }
    if (c.exit) {
      w.FormUnload();
      if (letGo.joinable()) letGo.join();
    } else {
      Telescope::EmergencyStop();
      w.cmdDisconnectClick();
      Until([] { return !Ascom::DisconnectPending() && Ascom::Idle(); });
      if (letGo.joinable()) letGo.join();
      // The late reply has come, and the watch has had its ticks since.
      EXPECT_TRUE(Eventually([] { return !Ascom::StartsAwaitingTheirReply() && Ascom::Idle(); }));
      QTest::qWait(1000);
      Settle();
    }
    const QStringList log = sim.Requests();
    const QStringList received = sim.With([](AlpacaState& s) { return s.received; });
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString() << " / " << log.join('|').toStdString();
    const AlpacaScopeState scope = sim.Scope();
    EXPECT_EQ(scope.axisRate, (std::array<double, 2>{0, 0})) << log.join('|').toStdString();
    // The whole exchange, in the order the mount carried it out and in the
    // order it read it: a connection made again after the Disconnect shows
    // in neither check alone.
    const std::string exchange = "carried out: " + log.join('|').toStdString() + " / read: " +
                                 received.join('|').toStdString() + " / window: " +
                                 Telescope::Thc().messages.join('|').toStdString();
    EXPECT_FALSE(scope.connected) << exchange;
    EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.focuser.connected; })) << exchange;
    for (const QString& device : {QStringLiteral("telescope"), QStringLiteral("focuser")}) {
      SCOPED_TRACE(device.toStdString());
      // Nothing reached the device after the program's Connected=False.
      const auto letGo = received.lastIndexOf(QStringLiteral("PUT ") + device + QStringLiteral("/connected"));
      ASSERT_GE(letGo, 0) << received.join('|').toStdString();
      EXPECT_TRUE(received.mid(letGo + 1).filter(QLatin1Char(' ') + device + QLatin1Char('/')).isEmpty())
          << received.join('|').toStdString();
      // Everything the program sent the device before it was carried out
      // while the device was still connected.
      EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^PUT ") + device + QStringLiteral("/(?!connected)"))).size() > 0);
    }
    if (c.delay == Delay::LateStart) {
      // The start, carried out after its stop, stopped again before the
      // program let go of the mount.
      const auto started = log.indexOf(QStringLiteral("PUT telescope/moveaxis axis=1 rate=2"));
      const auto letGo = log.indexOf(QRegularExpression(QStringLiteral("^PUT telescope/connected connected=false$"),
                                                        QRegularExpression::CaseInsensitiveOption));
      ASSERT_GE(started, 0) << log.join('|').toStdString();
      ASSERT_GT(letGo, started) << log.join('|').toStdString();
      EXPECT_TRUE(log.mid(started, letGo - started).contains(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")))
          << log.join('|').toStdString();
    } else {
      // Both halts carried out by a connected focuser, the held one last.
      EXPECT_EQ(sim.With([](AlpacaState& s) { return s.focuser.halts; }) - haltsBefore, 2) << log.join('|').toStdString();
    }
    sim.With([](AlpacaState& s) { s.refuseWhenDisconnected = false; });
  }
}

// A stop given while the Disconnect's Connected=False is on its way is not
// sent (the driver would refuse it as not connected), and is no stop the
// mount failed to confirm.
TEST_F(AscomStopsTest, AStopGivenAsTheDisconnectLetsGoIsNeitherSentNorToldAsUnconfirmed) {
  Connect();
  sim.With([](AlpacaState& s) {
    s.received.clear();
    s.refuseWhenDisconnected = true;
  });
  During(QStringLiteral("PUT telescope/connected"), [] {
    for (int16_t code : {4, 2}) Ascom::Submit(code, Telescope::TelescopeCommandArgs{0, 8}, {});
  });
  EXPECT_EQ(Run(1102), 1);
  Settle();
  ASSERT_TRUE(Acted());
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  const QStringList received = sim.With([](AlpacaState& s) { return s.received; });
  const auto letGo = received.lastIndexOf(QStringLiteral("PUT telescope/connected"));
  ASSERT_GE(letGo, 0);
  EXPECT_TRUE(received.mid(letGo + 1).isEmpty()) << received.join('|').toStdString();
  EXPECT_TRUE(Ascom::State().unconfirmedStops.isEmpty());
  EXPECT_EQ(Ascom::State().stopFailures, 0u);
}

// A start whose reply comes only after the Disconnect has waited its while
// and let go of the mount: nothing more is sent to the mount (its driver
// would refuse it), and the user is told the mount may be moving, not that
// a stop was not confirmed.
TEST_F(AscomStopsTest, AStartAnsweredOnlyAfterTheMountWasLetGoOfIsToldNotStopped) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {1000, 2000});
  Connect();
  sim.With([](AlpacaState& s) {
    s.received.clear();
    s.refuseWhenDisconnected = true;
    // Carried out once its time-out has been told, answered only after the
    // Disconnect has ended.
    s.moveStartHeld = true;
    s.moveStartReplyHeld = true;
  });
  Telescope::ClickLock(Telescope::kAlphaPlusLock);
  Until([this] { return sink.Texts().contains(Msg(5179)); });
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  Until([this] { return sim.Scope().axisRate[0] != 0; });
  sink.boxes.clear();
  // Through the event loop with its timers, as the program runs: the
  // Disconnect's wait ends with its time.
  std::optional<int16_t> disconnected;
  Ascom::Submit(1102, Telescope::TelescopeCommandArgs{}, [&disconnected](int16_t r) { disconnected = r; });
  ASSERT_TRUE(Eventually([&disconnected] { return disconnected.has_value(); }));
  EXPECT_EQ(disconnected, std::optional<int16_t>(1));
  sim.With([](AlpacaState& s) { s.moveStartReplyHeld = false; });
  EXPECT_TRUE(Eventually([] { return !Ascom::StartsAwaitingTheirReply() && Ascom::Idle(); }));
  EXPECT_TRUE(Eventually([this] { return !sink.boxes.empty(); }));
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5958)});
  const QStringList received = sim.With([](AlpacaState& s) { return s.received; });
  const auto letGo = received.lastIndexOf(QStringLiteral("PUT telescope/connected"));
  ASSERT_GE(letGo, 0) << received.join('|').toStdString();
  EXPECT_TRUE(received.mid(letGo + 1).isEmpty()) << received.join('|').toStdString();
  EXPECT_EQ(Ascom::State().stopFailures, 0u);
}

// A late start lands while a box shown by a command stands open (the box's
// own loop runs until the start has been stopped, or 15 s): the box waits
// for its command's unit to end, so the sequence, and the watch in it, go on
// and stop the start while the box stands open.
TEST_F(AscomStopsTest, ALateStartIsStoppedWhateverBoxStandsOpen) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Param::Int(Param::Ascom_manage_parking) = 1;
  struct Case {
    const char* name;
    int message;  // the box that stands open
    std::function<void(AlpacaSimulator&)> arrange;
    int16_t code, onOff;
  } cases[] = {
      {"the calibration's question", 5740, [](AlpacaSimulator& m) { m.With([](AlpacaState& s) { s.scope.tracking = false; }); },
       1001, -1},
      {"the park's notice", 5773, [](AlpacaSimulator&) {}, 901, -1},
      {"tracking that cannot be switched", 5737,
       [](AlpacaSimulator& m) { m.With([](AlpacaState& s) { s.scope.canSetTracking = false; }); }, 1, 1},
      {"a rate not set", 5765, [](AlpacaSimulator&) { Param::Dbl(Param::Ascom_rate_de_m) = -1; }, 2, 1},
      {"a refused goto", 5768, [](AlpacaSimulator& m) { m.With([](AlpacaState& s) { s.scope.canSlew = false; }); }, 1401,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    TimeOutOnly({QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")}, {1000, 2000});
    Connect();
    c.arrange(sim);
    // The mount holds the start past its time-out and carries it out once
    // the box has opened.
    sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
    const auto carriedOut = [this] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); };
    const auto atRest = [this] { return sim.Scope().axisRate[0] == 0; };
    bool opened = false, stoppedWhileOpen = false;
    sink.onShow = [&](const System::MessageBox& box) {
      if (box.text != Msg(c.message) || opened) return;
      opened = true;
      sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
      stoppedWhileOpen = Eventually([&] { return carriedOut() && atRest(); });
    };
    PressAndReleaseOnceSent();
    Settle();
    ASSERT_FALSE(carriedOut()) << "the box opens before the start lands";
    Ascom::Submit(c.code, Telescope::TelescopeCommandArgs{c.onOff, 8}, {});
    EXPECT_TRUE(Eventually([&] { return opened; })) << sink.Texts().join('|').toStdString();
    EXPECT_TRUE(stoppedWhileOpen) << MoveAxisRequests().join('|').toStdString();
    Settle();
    EXPECT_TRUE(Eventually([&] { return carriedOut() && atRest(); }));
    sink.onShow = {};
    Param::Dbl(Param::Ascom_rate_de_m) = -1;
    Run(1102);
  }
}

// A goto or a focuser move already at the mount when the user stops: the
// mount takes the stop first and carries out the start after it (it answers
// several connections at once). The start, answered after the stop, is
// stopped again at once, and the goto is not told as slewing.
TEST_F(AscomStopsTest, AStartAnsweredAfterALaterStopIsStoppedAgain) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Lng(Param::Thc_focus_value) = 700;
  struct Case {
    const char* name;
    QString start;  // the start's request
    int16_t code, onOff;
    QString stop;  // what stops it again
  } cases[] = {
      {"a goto and the emergency stop", QStringLiteral("PUT telescope/slewtocoordinatesasync"), 1401, 1,
       QStringLiteral("PUT telescope/abortslew")},
      {"the focuser's move and its halt", QStringLiteral("PUT focuser/move"), 12, -1,
       QStringLiteral("PUT focuser/halt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    // A time-out the held start never comes near.
    platform::ascom::CallTimeouts() = {20000, 40000};
    Connect();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    // The start held at the mount until its stop has been carried out.
    sim.Hold(c.start);
    auto result = std::make_shared<std::optional<int16_t>>();
    Ascom::Submit(c.code, Telescope::TelescopeCommandArgs{c.onOff, 8}, [result](int16_t r) { *result = r; });
    Until([&] { return sim.With([&](AlpacaState& s) { return s.received.contains(c.start); }); });
    if (c.code == 1401) {
      Ascom::Pad().EmergencyStop();
    } else {
      Ascom::Submit(13, {}, {});
    }
    Until([&] { return sim.Requests().contains(c.stop); });
    sim.LetGo(c.start);
    Until([&] { return result->has_value(); });
    Settle();
    const QStringList log = sim.Requests();
    const auto started = log.indexOf(QRegularExpression(QRegularExpression::escape(c.start) + QStringLiteral(".*")));
    ASSERT_GE(started, 0) << log.join('|').toStdString();
    EXPECT_TRUE(log.mid(started).contains(c.stop)) << log.join('|').toStdString();
    if (c.code == 1401) {
      EXPECT_EQ(result->value_or(-1), 0) << "not told as a goto under way";
      EXPECT_FALSE(sim.Scope().slewing);
      EXPECT_FALSE(Telescope::MountMoving());
    }
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    Run(1102);
  }
}

// A start whose connection closed without a reply before its time-out, and
// which the mount carries out later: watched as a start of unknown fate, it
// is stopped once the mount moves, and told once seen at rest.
TEST_F(AscomStopsTest, AStartClosedBeforeItsTimeOutAndCarriedOutLaterIsStopped) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  // A time-out no closing comes near; the start held until the closing has
  // been told.
  platform::ascom::CallTimeouts() = {20000, 40000};
  Connect();
  sim.With([](AlpacaState& s) {
    s.moveStartCloseMs = 300;
    s.moveStartHeld = true;
  });
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  const auto carriedOut = [this] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); };
  EXPECT_TRUE(Eventually(carriedOut));
  EXPECT_TRUE(Eventually([&] { return sim.Scope().axisRate[0] == 0; }))
      << "the late start was never stopped: " << MoveAxisRequests().join('|').toStdString();
  EXPECT_TRUE(Eventually([&] { return sink.boxes.size() > 1; })) << sink.Texts().join('|').toStdString();
  EXPECT_EQ(MoveAxisRequests().count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")), 1);
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));
  Run(1102);
}

// After a start that the mount never carried out (its connection closed
// without a reply), another client moves the mount: a goto, or a move of the
// other axis. The watch stops the lost start's axis once; the motion goes on
// and is told as such, never as a move the program stopped.
TEST_F(AscomStopsTest, AnotherClientsMotionAfterALostStartIsToldAsGoingOn) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  struct Case {
    const char* name;
    std::function<void(AlpacaState&)> move;
    std::function<bool(const AlpacaScopeState&)> moving;
  } cases[] = {
      {"a goto", [](AlpacaState& s) { s.scope.slewing = true; }, [](const AlpacaScopeState& s) { return s.slewing; }},
      {"a Delta move", [](AlpacaState& s) { s.scope.axisRate[1] = 2; },
       [](const AlpacaScopeState& s) { return s.axisRate[1] == 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ascom::Reset();
    sim.Restart();
    // A time-out the dropped start never comes near: held until the press
    // has been let go of, then its connection closed.
    platform::ascom::CallTimeouts() = {20000, 40000};
    Connect();
    sim.With([](AlpacaState& s) {
      s.moveStartHeld = true;
      s.moveStartDropped = true;
    });
    PressAndReleaseOnceSent();
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    Settle();
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
    sim.ClearRequests();
    sink.boxes.clear();
    sim.With(c.move);
    EXPECT_TRUE(Eventually([&] { return sink.Texts().contains(Msg(5952)); }))
        << sink.Texts().join('|').toStdString() << " / " << sim.Requests().join('|').toStdString();
    // Once the watch has ended nothing more can come of it.
    EXPECT_TRUE(Eventually(LateWatchEnded));
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5952)});
    EXPECT_LE(Count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")), 1) << sim.Requests().join('|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("PUT telescope/abortslew")), 0);
    EXPECT_TRUE(c.moving(sim.Scope())) << "another client's motion is left alone";
    Run(1102);
  }
}

}  // namespace
}  // namespace telescope_test
