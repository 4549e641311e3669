// The ASCOM driver never waits inside an event handler: a command handed to
// a device's sequence returns at once, its requests go out from a thread of
// the device, and the program's own loop handles events (a timer, the
// user's clicks) while the device is slow. Commands given meanwhile follow
// in order; a stop goes out beside them.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <climits>
#include <functional>

#include "support/AlpacaSimulator.h"
#include "support/AscomFixture.h"

namespace telescope_test {
namespace {

class AscomEventLoopTest : public AscomTest {
 protected:
  bool Carried(const QString& request) { return sim.Requests().contains(request); }
};

// The focuser's Go with its first read answered once the test has seen the
// loop run.
TEST_F(AscomEventLoopTest, ACommandWithASlowReadReturnsAtOnceAndTheLoopStaysFree) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Lng(Param::Thc_focus_value) = 500;
  Connect();
  sim.Hold(QStringLiteral("focuser/ismoving"));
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
  ASSERT_TRUE(Eventually([&] { return fired; }));
  EXPECT_FALSE(firedInside) << "the timer ran inside the command's call";
  EXPECT_FALSE(answeredWhenFired) << "the timer waited for the device";
  sim.LetGo(QStringLiteral("focuser/ismoving"));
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
  // Held until the commands after it have been given, so that the stop goes
  // out before its answer however slow the machine.
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "carried out");
    sim.With([](AlpacaState& s) {
      s.focuser.lastMove = INT_MIN;
      s.focuser.position = 400;
    });
    sim.ClearRequests();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sim.Hold(QStringLiteral("focuser/position"));
    EXPECT_EQ(Ascom::ExecuteCommand(305, {-1, -1}), 1);
    EXPECT_EQ(Ascom::ExecuteCommand(12, {-1, -1}), 1);
    if (stopped) {
      EXPECT_EQ(Ascom::ExecuteCommand(13, {-1, -1}), 1);
      Until([this] { return sim.Requests().contains(QStringLiteral("PUT focuser/halt")); });
    }
    Until([this] {
      return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("GET focuser/position")); });
    });
    sim.LetGo(QStringLiteral("focuser/position"));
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

// The telescope's commands with a slow first read: each returns at once,
// the loop runs meanwhile, and the start goes out once the read answers.
TEST_F(AscomEventLoopTest, TelescopeCommandsWithASlowReadReturnAtOnce) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Int(Param::Slew_delta_d) = 12;
  Connect();
  struct Case {
    const char* name;
    const char* slowRead;  // answered once the loop's timer has fired
    int16_t code, onOff;
    std::function<bool(AlpacaState&)> carriedOut;
  } cases[] = {
      {"a move", "telescope/atpark", 4, 1, [](AlpacaState& s) { return s.scope.axisRate[0] == 3; }},
      {"a goto", "telescope/canslew", 1401, 1, [](AlpacaState& s) { return s.scope.targetRa == 6; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    sim.ClearRequests();
    const QString read = QStringLiteral("GET ") + QString::fromLatin1(c.slowRead);
    sim.Hold(QString::fromLatin1(c.slowRead));
    bool insideTheCall = false, fired = false, firedInside = true, answeredWhenFired = true;
    QTimer::singleShot(20, [&] {
      fired = true;
      firedInside = insideTheCall;
      answeredWhenFired = Carried(read);
    });
    insideTheCall = true;
    EXPECT_EQ(Ascom::ExecuteCommand(c.code, {c.onOff, 8}), 1);
    insideTheCall = false;
    EXPECT_FALSE(Carried(read)) << "returned before the read was answered";
    ASSERT_TRUE(Eventually([&] { return fired; }));
    EXPECT_FALSE(firedInside) << "the timer ran inside the command's call";
    EXPECT_FALSE(answeredWhenFired) << "the timer waited for the device";
    sim.LetGo(QString::fromLatin1(c.slowRead));
    Settle();
    EXPECT_TRUE(sim.With(c.carriedOut)) << sim.Requests().join('|').toStdString();
    Run(4, 0);
    Run(1401, 0);
  }
}

// A modal dialog opened while a read waits (the options, a box) holds
// nothing: the read's answer is taken and the command's start goes out
// while the dialog is still open.
TEST_F(AscomEventLoopTest, ADialogOpenedDuringASlowReadHoldsNothing) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Connect();
  // Answered only once the dialog is open.
  sim.Hold(QStringLiteral("telescope/atpark"));
  bool startWhileOpen = false, closed = false;
  QDialog dialog;
  QTimer::singleShot(10, [&] {
    QTimer::singleShot(0, [&] {
      sim.LetGo(QStringLiteral("telescope/atpark"));
      startWhileOpen = Eventually([&] { return sim.With([](AlpacaState& s) { return s.scope.axisRate[0] == 3; }); });
      closed = true;
      dialog.reject();
    });
    dialog.exec();
  });
  EXPECT_EQ(Ascom::ExecuteCommand(4, {1, 8}), 1);
  ASSERT_TRUE(Eventually([&] { return closed; }));
  EXPECT_TRUE(startWhileOpen) << sim.Requests().join('|').toStdString();
  Settle();
  Run(4, 0);
}

}  // namespace
}  // namespace telescope_test
