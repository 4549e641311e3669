// The ASCOM driver never waits inside an event handler: a command handed to
// a device's sequence returns at once, its requests go out from a thread of
// the device, and the program's own loop handles events (a timer, the
// user's clicks) while the device is slow. Commands given meanwhile follow
// in order; a stop goes out beside them.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <climits>

#include "support/AlpacaSimulator.h"
#include "support/AscomFixture.h"

namespace telescope_test {
namespace {

class AscomEventLoopTest : public AscomTest {
 protected:
  void SetUp() override {
    AscomTest::SetUp();
    platform::ascom::CallTimeouts() = {5000, 10000};
  }
  bool Carried(const QString& request) { return sim.Requests().contains(request); }
};

// The focuser's Go with its first read answered a second late.
TEST_F(AscomEventLoopTest, ACommandWithASlowReadReturnsAtOnceAndTheLoopStaysFree) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Lng(Param::Thc_focus_value) = 500;
  Connect();
  sim.Fail(QStringLiteral("focuser/ismoving"), {0, false, false, 1000});
  bool insideTheCall = false, fired = false, firedInside = true, answeredWhenFired = true;
  QTimer::singleShot(20, [&] {
    fired = true;
    firedInside = insideTheCall;
    answeredWhenFired = Carried(QStringLiteral("GET focuser/ismoving"));
  });
  insideTheCall = true;
  EXPECT_EQ(Ascom::ExecuteCommand(12, {-1, -1}), 1);
  insideTheCall = false;
  EXPECT_FALSE(Carried(QStringLiteral("GET focuser/ismoving"))) << "returned before the read was answered";
  EXPECT_FALSE(Ascom::Idle());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
  EXPECT_FALSE(firedInside) << "the timer ran inside the command's call";
  EXPECT_FALSE(answeredWhenFired) << "the timer waited for the device";
  Settle();
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.focuser.lastMove; }), 500);
}

// A Go given while the focuser's position read is slow goes out after it,
// its requests in their own order; the stop given after it goes out at
// once and the Go asks nothing more.
TEST_F(AscomEventLoopTest, AFocuserGoDuringASlowPositionReadFollowsItAndAStopCancelsIt) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Lng(Param::Thc_focus_value) = 500;
  Connect();
  sim.Fail(QStringLiteral("focuser/position"), {0, false, false, 600});
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "carried out");
    sim.With([](AlpacaState& s) {
      s.focuser.lastMove = INT_MIN;
      s.focuser.position = 400;
    });
    sim.ClearRequests();
    EXPECT_EQ(Ascom::ExecuteCommand(305, {-1, -1}), 1);
    EXPECT_EQ(Ascom::ExecuteCommand(12, {-1, -1}), 1);
    if (stopped) EXPECT_EQ(Ascom::ExecuteCommand(13, {-1, -1}), 1);
    Settle();
    QStringList requests = sim.Requests();
    if (stopped) {
      // Out before the slow read's answer, whatever the fast one before it did.
      const auto halt = requests.indexOf(QStringLiteral("PUT focuser/halt"));
      ASSERT_GE(halt, 0) << requests.join('|').toStdString();
      EXPECT_LT(halt, requests.indexOf(QStringLiteral("GET focuser/position"))) << requests.join('|').toStdString();
      requests.removeAt(halt);
    }
    const QStringList expected =
        stopped ? QStringList{"GET focuser/absolute", "GET focuser/position"}
                : QStringList{"GET focuser/absolute", "GET focuser/position", "GET focuser/ismoving",
                              "GET focuser/maxincrement", "GET focuser/absolute", "GET focuser/position",
                              "GET focuser/maxstep", "PUT focuser/move position=500"};
    EXPECT_EQ(requests.join('|').toStdString(), expected.join('|').toStdString());
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.focuser.lastMove; }), stopped ? INT_MIN : 500);
    EXPECT_EQ(Telescope::TelescopeState().FocusPosition, 400);
  }
}

}  // namespace
}  // namespace telescope_test
