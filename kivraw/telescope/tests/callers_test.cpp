// The callers of the ASCOM driver's commands go on from each command's
// reported end, not from the call's return: the swing's two moves, a slew or
// a calibration asked for while not connected, tracking switched on and off
// while a read waits, the ASCOM options opened while connected, and the
// setup window's refresh cut by a Disconnect. Each runs end to end against
// the Alpaca simulator, through the hand controller window.
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "settings/WindowRegistry.h"
#include "support/AscomFixture.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmAscomOptions.h"
#include "telescope/fmThcOptions.h"
#include "telescope/fmThcSetup.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

// The calls of the options dialog that open other windows.
struct CallersOptionsHost final : Telescope::ThcOptionsHost {
  std::function<void()> showAscomOptions;
  void ShowAscomOptions(QWidget*) override {
    if (showAscomOptions) showAscomOptions();
  }
};

class CallersTest : public AscomTest {
 protected:
  void SetUp() override {
    AscomTest::SetUp();
    Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
    Param::Dbl(Param::Ascom_rate_ra_m) = 3;
    Param::Dbl(Param::Ascom_rate_de_m) = 2;
    Param::Dbl(Param::Ascom_rate_ra_p) = 1;
  }
  void TearDown() override {
    testsupport::SwingStandIn::RemoveAll();
    AscomTest::TearDown();
  }
  // The window the program's own calls reach (Telescope::Connect...).
  void MakeTheProgramsWindow(fmThc& w) { WindowRegistry::Slot<fmThc>() = &w; }
  QStringList Puts(const QString& member) { return sim.Requests(QStringLiteral("PUT telescope/") + member); }
  bool Received(const QString& request) {
    return sim.With([&](AlpacaState& s) { return s.received.contains(request); });
  }
  // A position read under way, held until LetTheReadGo().
  void SlowReadUnderWay() {
    sim.Hold(kPositionRead);
    sim.With([](AlpacaState& s) { s.received.clear(); });
    Telescope::ExecuteCommand(301, 0, 0);
    Until([this] { return Received(QStringLiteral("GET telescope/rightascension")); });
  }
  void LetTheReadGo() { sim.LetGo(kPositionRead); }
  const QString kPositionRead = QStringLiteral("telescope/rightascension");
};

// The swing starts both axes at moving speed (the Delta move once the mount
// has carried out the Alpha one) and ends with its closing slew onto the
// target, not through its watchdog.
TEST_F(CallersTest, ASwingStartsBothAxesAndEndsWithItsSlew) {
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  Settle();
  Param::Int(Param::Thc_swing_on) = 1;
  testsupport::SwingStandIn questions;
  questions.Install();
  questions.askSwingDialog = [] { TelescopeState().SwingCancelled = 0; };
  auto& t = TelescopeState();
  t.PierSideKnown = -1;
  t.PierSide = 1;
  t.SwingDirection = 2;  // to East: Alpha-, then Delta+
  t.RightAscensionRad = 1.0;
  t.DeclinationRad = D2R(20);
  sim.ClearRequests();
  sink.boxes.clear();
  double ra = 1.0, dec = D2R(20);
  Telescope::StartSwing(ra, dec, 0);
  Settle();
  ASSERT_EQ(t.SwingState, 3);
  sim.With([](AlpacaState& s) {
    EXPECT_DOUBLE_EQ(s.scope.axisRate[0], -3) << "Alpha- at moving speed";
    EXPECT_DOUBLE_EQ(s.scope.axisRate[1], 2) << "Delta+ at moving speed";
  });
  // The mount turns over: both axes away from the target, then back near it.
  t.RightAscensionRad = 1.0 + D2R(40);
  t.DeclinationRad = D2R(25);
  Telescope::SwingSupervision(M_PI / 2);
  t.RightAscensionRad = 1.0 + D2R(1);
  t.DeclinationRad = D2R(21);
  Telescope::SwingSupervision(M_PI / 2);
  Settle();
  EXPECT_EQ(t.SwingState, 0);
  EXPECT_EQ(t.PierSide, 2);
  sim.With([](AlpacaState& s) {
    EXPECT_DOUBLE_EQ(s.scope.axisRate[0], 0);
    EXPECT_DOUBLE_EQ(s.scope.axisRate[1], 0);
    EXPECT_NEAR(s.scope.targetRa, 1.0 * 12 / M_PI, 1.0 / 3600) << "the closing slew onto the target";
    EXPECT_NEAR(s.scope.targetDec, 20, 1.0 / 3600);
  });
  EXPECT_EQ(Puts(QStringLiteral("slewtocoordinatesasync")).size(), 1);
  for (int watchdog : {5936, 5937, 5938}) EXPECT_FALSE(sink.Texts().contains(Msg(watchdog)));
  w.cmdDisconnectClick();
  Settle();
}

// "Slew to" and "Calibrate on" an object while not connected connect first
// and go on once connected; a connection that fails is told by the driver
// and sends nothing, then or at the next connection.
TEST_F(CallersTest, SlewToAndCalibrateOnWhileNotConnectedGoOnOnceConnected) {
  const double ra = 6.5 * M_PI / 12, dec = D2R(20);
  const struct {
    const char* name;
    std::function<void()> ask;
    QString sent;  // the request that carries the target
  } cases[] = {
      {"slew to", [&] { Telescope::SlewTo(static_cast<float>(ra), static_cast<float>(dec)); },
       QStringLiteral("slewtocoordinatesasync")},
      {"calibrate on", [&] { Telescope::CalibrateOn(static_cast<float>(ra), static_cast<float>(dec)); },
       QStringLiteral("synctocoordinates")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    sim.With([](AlpacaState& s) { s.scope.tracking = true; });
    fmThc w;
    MakeTheProgramsWindow(w);
    w.FormLoad();
    w.show();
    sink.boxes.clear();
    c.ask();
    Settle();
    EXPECT_EQ(TelescopeState().Connected, -1);
    EXPECT_EQ(Puts(c.sent).size(), 1) << sim.Requests().join('|').toStdString();
    sim.With([](AlpacaState& s) {
      EXPECT_NEAR(s.scope.targetRa, 6.5, 1.0 / 3600);
      EXPECT_NEAR(s.scope.targetDec, 20, 1.0 / 3600);
    });
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    w.cmdDisconnectClick();
    Settle();

    // The mount refuses the connection: told, nothing sent; the next
    // connection does not carry out the target asked for before.
    sim.Restart();
    sim.Fail(QStringLiteral("PUT telescope/connected"), {0x500, false, false, 0});
    c.ask();
    Settle();
    EXPECT_EQ(TelescopeState().Connected, 0);
    EXPECT_TRUE(sink.Texts().contains(Msg(5731))) << sink.Texts().join('|').toStdString();
    sim.Fail(QStringLiteral("PUT telescope/connected"), {});
    w.cmdConnectClick();
    Settle();
    EXPECT_EQ(TelescopeState().Connected, -1);
    EXPECT_TRUE(Puts(c.sent).isEmpty()) << sim.Requests().join('|').toStdString();
    w.cmdDisconnectClick();
    Settle();
  }
}

// Tracking switched on, then off while a read waits (the on queued behind
// it, the off at once) or while the on itself is under way: the mount keeps
// the last one, off, and the pad shows what the mount has.
TEST_F(CallersTest, TrackingOnThenOffLeavesTheMountAsTheLastOneSaid) {
  const struct {
    const char* name;
    bool slowRead;  // a position read under way, answered once the off has been given
    int trackingWriteMs;
  } cases[] = {{"on queued behind a slow read", true, 0}, {"on under way, answered late", false, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    Settle();
    ASSERT_EQ(Telescope::Requested(Telescope::kTracking), 0);
    if (c.slowRead) SlowReadUnderWay();
    if (c.trackingWriteMs > 0) {
      sim.Fail(QStringLiteral("telescope/tracking"), {0, false, false, c.trackingWriteMs});
      sim.With([](AlpacaState& s) { s.received.clear(); });
    }
    Telescope::PressTracking();
    if (c.trackingWriteMs > 0) Until([this] { return Received(QStringLiteral("PUT telescope/tracking")); });
    Telescope::PressStop();
    LetTheReadGo();
    Settle();
    sim.With([](AlpacaState& s) { EXPECT_FALSE(s.scope.tracking); });
    const QStringList writes = Puts(QStringLiteral("tracking"));
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.last(), QStringLiteral("PUT telescope/tracking tracking=False")) << writes.join('|').toStdString();
    EXPECT_EQ(Telescope::Requested(Telescope::kTracking), 0);
    EXPECT_EQ(Telescope::Applied(Telescope::kTracking), 0);
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x01, 0);
    sim.Fail(QStringLiteral("telescope/rightascension"), {});
    sim.Fail(QStringLiteral("telescope/tracking"), {});
    w.cmdDisconnectClick();
    Settle();
  }
}

// The ASCOM options opened while connected: the hand controller's
// Disconnect, waiting its turn behind a slow read, is carried out before the
// dialog's own connection, the window answering meanwhile; the dialog's RA
// rates read from the mount it holds.
TEST_F(CallersTest, TheAscomOptionsOpenOnceTheDisconnectIsCarriedOut) {
  sim.With([](AlpacaState& s) { s.scope.axisRates[0] = {{0, 3}}; });
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  Settle();
  CallersOptionsHost host;
  Telescope::ThcOptionsHost* previous = Telescope::SetOptionsHost(&host);
  struct Shown {
    int times = 0;
    QStringList connectedWrites;
    int clients = -1;
    QStringList boxes;
  } shown;
  host.showAscomOptions = [&] {
    ++shown.times;
    shown.connectedWrites = Puts(QStringLiteral("connected"));
    shown.clients = sim.With([](AlpacaState& s) { return s.scope.connectedClients; });
    const auto before = sink.boxes.size();
    Telescope::fmAscomOptions options;
    options.UpdateRates(0);
    Until([&] { return !options.UpdateUnderWay(); });
    for (auto i = before; i < sink.boxes.size(); ++i) shown.boxes << sink.boxes[i].text;
  };
  Telescope::fmThcOptions dlg;
  TelescopeState().OptionsInitialised = 0;
  dlg.ActivateNow();
  SlowReadUnderWay();
  sim.ClearRequests();
  sink.answer = System::Answer::Yes;
  dlg.AscomOptionsClick();
  // Returned at once: the Disconnect still waits, the dialog is not open.
  EXPECT_TRUE(Ascom::DisconnectPending());
  EXPECT_EQ(shown.times, 0);
  EXPECT_TRUE(dlg.AscomOptionsUnderWay());
  LetTheReadGo();
  Until([&] { return !dlg.AscomOptionsUnderWay(); });
  sink.answer = System::Answer::Ok;
  EXPECT_EQ(shown.times, 1);
  EXPECT_EQ(shown.connectedWrites,
            (QStringList{QStringLiteral("PUT telescope/connected connected=False"),
                         QStringLiteral("PUT telescope/connected connected=True")}));
  EXPECT_EQ(shown.clients, 1);
  EXPECT_TRUE(shown.boxes.isEmpty()) << shown.boxes.join('|').toStdString();
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_EQ(Ascom::State().AscomOptionsTelescope, nullptr);
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.connectedClients, 0); });
  Telescope::SetOptionsHost(previous);
}

// Esc or the title-bar close of the options during the ASCOM exchange end
// it: the ASCOM options never open, and the user, back at the hand
// controller, connects again to a mount nothing lets go of afterwards. While
// the hand controller's Disconnect still waits, nothing of the exchange has
// gone out and the options close at once; once the options' own
// Connected=True is on its way, they stay until it has been answered and
// let go of, so that no Connected=False of theirs can follow the user's
// connection.
TEST_F(CallersTest, ClosingTheOptionsDuringTheAscomExchangeEndsIt) {
  const QString kFalse = QStringLiteral("PUT telescope/connected connected=False");
  const QString kTrue = QStringLiteral("PUT telescope/connected connected=True");
  const struct {
    const char* name;
    bool connectedBefore;  // the hand controller connected: its Disconnect comes first, behind a slow read
    bool titleBar;         // the title bar's close, else Esc
    bool closesAtOnce;
    QStringList connectedWrites;  // from the click to the end, the user's connection's last
  } cases[] = {
      {"Esc while the Disconnect waits", true, false, true, {kFalse, kTrue}},
      {"title-bar close while the Disconnect waits", true, true, true, {kFalse, kTrue}},
      {"Esc while the options' connection is under way", false, false, false, {kTrue, kFalse, kTrue}},
      {"title-bar close while the options' connection is under way", false, true, false, {kTrue, kFalse, kTrue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallersOptionsHost host;
    Telescope::ThcOptionsHost* previous = Telescope::SetOptionsHost(&host);
    int shown = 0;
    host.showAscomOptions = [&] { ++shown; };
    {
      fmThc w;
      if (c.connectedBefore) {
        ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
        Settle();
      } else {
        w.FormLoad();
        w.show();
      }
      Telescope::fmThcOptions dlg;
      TelescopeState().OptionsInitialised = 0;
      dlg.ActivateNow();
      dlg.show();
      if (c.connectedBefore) {
        SlowReadUnderWay();
      } else {
        // Answered once the close has come, within its time-out.
        platform::ascom::CallTimeouts() = {20000, 20000};
        sim.Hold(QStringLiteral("PUT telescope/connected"));
        sim.With([](AlpacaState& s) { s.received.clear(); });
      }
      sim.ClearRequests();
      sink.boxes.clear();
      sink.answer = System::Answer::Yes;
      dlg.AscomOptionsClick();
      sink.answer = System::Answer::Ok;
      sink.boxes.clear();  // the question to disconnect first, answered Yes
      ASSERT_TRUE(dlg.AscomOptionsUnderWay());
      if (c.connectedBefore) {
        ASSERT_TRUE(Ascom::DisconnectPending());
      } else {
        Until([this] { return Received(QStringLiteral("PUT telescope/connected")); });
      }
      if (c.titleBar) {
        dlg.close();
      } else {
        QTest::keyClick(&dlg, Qt::Key_Escape);
      }
      EXPECT_EQ(dlg.isVisible(), !c.closesAtOnce);
      LetTheReadGo();
      sim.LetGo(QStringLiteral("PUT telescope/connected"));
      // The user connects again at the hand controller as soon as the
      // options have gone (modal, they hold the hand controller till then).
      Until([&] { return !dlg.isVisible(); });
      sim.With([](AlpacaState& s) { s.faults.clear(); });
      w.cmdConnectClick();
      Until([&] { return !dlg.AscomOptionsUnderWay() && !Ascom::DisconnectPending(); });
      Settle();
      EXPECT_EQ(shown, 0);
      EXPECT_EQ(Puts(QStringLiteral("connected")).join('|').toStdString(), c.connectedWrites.join('|').toStdString());
      EXPECT_EQ(TelescopeState().Connected, -1);
      sim.With([](AlpacaState& s) {
        EXPECT_TRUE(s.scope.connected);
        EXPECT_EQ(s.scope.connectedClients, 1);
      });
      EXPECT_EQ(Ascom::State().AscomOptionsTelescope, nullptr);
      EXPECT_TRUE(sink.Texts().isEmpty()) << sink.Texts().join('|').toStdString();
      w.cmdDisconnectClick();
      Settle();
    }
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    Telescope::SetOptionsHost(previous);
  }
}

// Refresh in the setup window, then Disconnect while its readings wait: the
// position is never asked of the mount let go of, and no loss of contact is
// told.
TEST_F(CallersTest, ARefreshCutByADisconnectLeavesNothingPolling) {
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  Settle();
  // Answered once the Disconnect has been clicked.
  sim.Hold(QStringLiteral("telescope/utcdate"));
  sim.With([](AlpacaState& s) { s.received.clear(); });
  fmThcSetup setup;
  setup.cmdRefreshClick();
  Until([this] { return Received(QStringLiteral("GET telescope/utcdate")); });
  w.cmdDisconnectClick();
  sim.LetGo(QStringLiteral("telescope/utcdate"));
  Settle();
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_FALSE(Telescope::Thc().tmrSystemGetPos.Enabled());
  // The position timer's ticks, had it gone on, past the contact's limit.
  sim.ClearRequests();
  for (int i = 0; i < 3; ++i) {
    clock.now += Telescope::ThcLink::kContactLostMs;
    if (Telescope::Thc().tmrSystemGetPos.Enabled()) Telescope::Thc().PositionTick();
    Settle();
  }
  EXPECT_TRUE(sim.Requests().isEmpty()) << sim.Requests().join('|').toStdString();
  EXPECT_FALSE(Telescope::Thc().messages.contains(Msg(5945)));
}


// "Go to Telescope Position" while not connected connects, then centres the
// chart on the first position that connection reads; asked for twice while
// the mount is slow to connect, one connection is made. A connection the
// mount refuses leaves the chart where it was, also at the next connection.
TEST_F(CallersTest, GoToTelescopePositionWhileNotConnectedCentresOnTheFirstPositionRead) {
  Param::Int(Param::Thc_auto_tracking) = 0;  // the chart follows only the command
  // 6h30m +20d: well away from the chart's centre at the start.
  sim.With([](AlpacaState& s) {
    s.scope.rightAscension = 6.5;
    s.scope.declination = 20;
  });
  auto& v = Global::ViewState();
  const float startRa = v.CentreRA, startDec = v.CentreDec;
  ASSERT_GT(std::fabs(startRa - 6.5 * M_PI / 12), 0.1);
  const auto centred = [&v] {
    return std::fabs(v.CentreRA - 6.5 * M_PI / 12) < D2R(8.0 / 3600) && std::fabs(v.CentreDec - D2R(20)) < D2R(8.0 / 3600);
  };
  // The position timer's ticks while connected, until `done` or a few.
  const auto ticks = [](const std::function<bool()>& done) {
    for (int i = 0; i < 4 && !done(); ++i) {
      if (!Telescope::Thc().tmrSystemGetPos.Enabled()) return;
      Telescope::Thc().PositionTick();
      Settle();
    }
  };
  fmThc w;
  MakeTheProgramsWindow(w);
  w.FormLoad();
  w.show();

  // Refused: told by the driver, the chart stays, then and at the next
  // connection made by the user.
  sim.Fail(QStringLiteral("PUT telescope/connected"), {0x500, false, false, 0});
  Telescope::GoToTelescopePosition();
  Settle();
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_TRUE(sink.Texts().contains(Msg(5731))) << sink.Texts().join('|').toStdString();
  sim.Fail(QStringLiteral("PUT telescope/connected"), {});
  w.cmdConnectClick();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1);
  ticks([] { return TelescopeState().DeclinationRad > -1000 && TelescopeState().RightAscensionRad > -1000; });
  ASSERT_GT(TelescopeState().DeclinationRad, -1000);
  Telescope::Thc().PositionTick();
  Settle();
  EXPECT_FLOAT_EQ(v.CentreRA, startRa);
  EXPECT_FLOAT_EQ(v.CentreDec, startDec);
  w.cmdDisconnectClick();
  Settle();

  // A slow connection, the command given twice meanwhile: its Connected
  // held until both have been given, within a time-out no hold comes near.
  sim.ClearRequests();
  sink.boxes.clear();
  platform::ascom::CallTimeouts() = {20000, 20000};
  sim.Hold(QStringLiteral("PUT telescope/connected"));
  Telescope::GoToTelescopePosition();
  Until([this] { return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/connected")); }); });
  Telescope::GoToTelescopePosition();
  sim.LetGo(QStringLiteral("PUT telescope/connected"));
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1);
  EXPECT_EQ(Puts(QStringLiteral("connected")).join('|').toStdString(), "PUT telescope/connected connected=True");
  ticks(centred);
  EXPECT_TRUE(centred()) << v.CentreRA << " " << v.CentreDec;
  // (The chart drawn without its data files tells of those.)
  EXPECT_FALSE(sink.Texts().contains(Msg(5731))) << sink.Texts().join('|').toStdString();
  // Centred once: the chart moved elsewhere stays there.
  v.CentreRA = startRa;
  Telescope::Thc().PositionTick();
  Settle();
  EXPECT_FLOAT_EQ(v.CentreRA, startRa);
  sim.Fail(QStringLiteral("PUT telescope/connected"), {});
  w.cmdDisconnectClick();
  Settle();
}

// An Alpha press suspends tracking and is told started and stopped, whether
// a slow position read is under way or not: the press goes out beside the
// read rather than after it, so a release before the read ends no longer
// cancels it unsent.
TEST_F(CallersTest, AnAlphaPressSuspendsTrackingAndIsToldWhateverReadIsUnderWay) {
  const struct {
    const char* name;
    bool slowRead;
  } cases[] = {{"released while a slow read is under way", true}, {"released once its start was carried out", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    sim.With([](AlpacaState& s) { s.scope.tracking = true; });
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    Settle();
    ASSERT_EQ(Telescope::Requested(Telescope::kTracking), 1);
    sim.ClearRequests();
    auto& log = Telescope::Thc().messages;
    const auto logged = log.size();
    if (c.slowRead) {
      SlowReadUnderWay();
      Telescope::PressDirection(Telescope::kAlphaPlus);
      // Held until the mount has answered the start.
      Until([] { return (TelescopeState().AlphaMoveMask & 0x10) != 0; });
      // The read has not ended yet.
      EXPECT_FALSE(sim.Requests().contains(QStringLiteral("GET telescope/rightascension")));
      Telescope::ReleaseDirection(Telescope::kAlphaPlus);
      LetTheReadGo();
    } else {
      Telescope::PressDirection(Telescope::kAlphaPlus);
      Settle();
      Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    }
    Settle();
    const QStringList after = log.mid(logged);
    const QStringList trackingWrites = Puts(QStringLiteral("tracking"));
    const bool started = sim.With([](AlpacaState& s) {
      return std::any_of(s.requests.begin(), s.requests.end(), [](const QString& r) {
        return r.startsWith(QStringLiteral("PUT telescope/moveaxis")) && !r.endsWith(QStringLiteral("rate=0"));
      });
    });
    EXPECT_TRUE(started) << sim.Requests().join('|').toStdString();
    sim.With([](AlpacaState& s) {
      EXPECT_TRUE(s.scope.tracking);
      EXPECT_EQ(s.scope.axisRate[0], 0);
    });
    EXPECT_EQ(trackingWrites, (QStringList{QStringLiteral("PUT telescope/tracking tracking=False"),
                                           QStringLiteral("PUT telescope/tracking tracking=True")}));
    const QString caption = Telescope::Thc().lblControlAlphaP;
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const QString& l) {
      return l.endsWith(caption) && !l.startsWith(Msg(5293));
    })) << after.join('|').toStdString();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QString& l) { return l.startsWith(Msg(5293)); }))
        << after.join('|').toStdString();
    EXPECT_EQ(Telescope::Requested(Telescope::kTracking), 1);
    EXPECT_EQ(Telescope::Applied(Telescope::kTracking), 1);
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x31, 0x01);
    sim.Fail(QStringLiteral("telescope/rightascension"), {});
    w.cmdDisconnectClick();
    Settle();
  }
}

}  // namespace
}  // namespace telescope_test
