// The ASCOM driver against the Alpaca simulator: connection, queries,
// moves, the focuser, park, synchronisation and slews, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "settings/ProgramEnd.h"
#include "settings/SiteDate.h"
#include "support/AlpacaSimulator.h"
#include "support/AscomFixture.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/Ascom.h"
#include "telescope/AscomPark.h"
#include "telescope/LX200.h"
#include "telescope/ThcPad.h"
#include "telescope/fmAscomChooser.h"
#include "telescope/fmThc.h"
#include "testsupport/ThcStandIn.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

TEST(AlpacaDeviceId, ParsesAndWritesTheTextForm) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port, number;
  } cases[] = {
      {"127.0.0.1:11111/0", true, "127.0.0.1", 11111, 0},
      {" mount.local:80/3 ", true, "mount.local", 80, 3},
      {"[::1]:4000/1", true, "::1", 4000, 1},
      {"127.0.0.1:0/0", false, "", 0, 0},
      {"127.0.0.1:70000/0", false, "", 0, 0},
      {"127.0.0.1/0", false, "", 0, 0},
      {"host:80/1; rm -rf /", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto id = platform::ascom::ParseDeviceId(QString::fromLatin1(c.text));
    ASSERT_EQ(id.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(id->host, QString::fromLatin1(c.host));
    EXPECT_EQ(id->port, c.port);
    EXPECT_EQ(id->number, c.number);
    EXPECT_EQ(platform::ascom::ParseDeviceId(platform::ascom::DeviceIdText(*id))->host, id->host);
  }
}

TEST_F(AscomTest, ConnectionRefusalsAndFocuserOutcomes) {
  // No telescope chosen: refused before any request; the close is silent.
  Param::Txt(Param::Ascom_scope_driver_id).clear();
  EXPECT_EQ(Run(1101), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5732)});
  EXPECT_TRUE(sim.Requests().isEmpty());
  sink.boxes.clear();
  EXPECT_EQ(Run(1102), 0);
  EXPECT_TRUE(sink.boxes.empty());

  // A focuser asked for but not chosen: the telescope connects, then 5802.
  Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Txt(Param::Ascom_focuser_driver_id).clear();
  EXPECT_EQ(Run(1101), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5802)});
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.connected; }));
  EXPECT_EQ(Run(1102), 1);

  // A focuser whose Halt fails still connects, its stop button disabled.
  sink.boxes.clear();
  Param::Txt(Param::Ascom_focuser_driver_id) = sim.FocuserId();
  sim.Fail(QStringLiteral("focuser/halt"), {1025});
  EXPECT_EQ(Run(1101), 1);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_FALSE(Ascom::FocusStopEnabled());
  EXPECT_EQ(TelescopeState().FocusZeroAvailable, 0);
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.focuser.connected; }));

  // An identifier that leads nowhere: 5731.
  Run(1102);
  sink.boxes.clear();
  sim.Fail(QStringLiteral("telescope/connected"), {0, true});
  EXPECT_EQ(Run(1101), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5731)});
}

TEST_F(AscomTest, ParkingAndTrackingAsDecidedAtConnection) {
  struct Case {
    int manage;
    bool canPark, atPark;
    int16_t managed;
    QColor colour;
  } cases[] = {
      {1, false, false, 0, QColor(192, 192, 192)},
      {1, true, true, -1, QColor(255, 0, 0)},
      {1, true, false, -1, QColor(0, 255, 0)},
      {0, true, true, 0, QColor(192, 192, 192)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manage * 100 + c.canPark * 10 + c.atPark);
    Param::Int(Param::Ascom_manage_parking) = static_cast<int16_t>(c.manage);
    sim.With([&](AlpacaState& s) {
      s.scope.canPark = c.canPark;
      s.scope.atPark = c.atPark;
    });
    Connect();
    EXPECT_EQ(Ascom::State().AscomParkManaged, c.managed);
    EXPECT_EQ(Ascom::ParkStatusColour(), c.colour);
    Run(1102);
  }
  // A mount already tracking shows tracking on and gets code 1 on.
  sim.With([](AlpacaState& s) { s.scope.tracking = true; });
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  sim.ClearRequests();
  EXPECT_EQ(RunAnswered(1101), 1);
  EXPECT_EQ(TelescopeState().TrackingControllable, -1);
  EXPECT_EQ(TelescopeState().ButtonRequested[Ascom::kTrackingButton], 1);
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/tracking")), QStringList{"PUT telescope/tracking tracking=True"});
}

TEST_F(AscomTest, PositionAndSetupQueries) {
  Connect();
  // Right ascension: 23 h 59 min 59.6 s carries to 0 h 0 min 0 s.
  sim.With([](AlpacaState& s) { s.scope.rightAscension = 23 + 59 / 60.0 + 59.6 / 3600; });
  EXPECT_EQ(Run(301), 1);
  EXPECT_EQ(TelescopeState().RightAscensionH, 0);
  EXPECT_EQ(TelescopeState().RightAscensionM, 0);
  EXPECT_EQ(TelescopeState().RightAscensionS, 0);
  EXPECT_NEAR(TelescopeState().RightAscensionRad, 0, 1e-9);

  struct Dec {
    double degrees;
    int minus, d, m, s;
  } decs[] = {
      {-0.5, 1, 0, 30, 0},
      {10 + 20 / 60.0 + 59.7 / 3600, 0, 10, 20, 59},  // seconds rounding to 60 show 59
      {-45.25, 1, 45, 15, 0},
      {12.5, 0, 12, 30, 0},
  };
  for (const auto& c : decs) {
    SCOPED_TRACE(c.degrees);
    sim.With([&](AlpacaState& s) { s.scope.declination = c.degrees; });
    EXPECT_EQ(Run(302), 1);
    EXPECT_EQ(TelescopeState().DeclinationNegative, c.minus);
    EXPECT_EQ(TelescopeState().DeclinationD, c.d);
    EXPECT_EQ(TelescopeState().DeclinationM, c.m);
    EXPECT_EQ(TelescopeState().DeclinationS, c.s);
  }

  struct Site {
    double latitude, longitude;
    int latSign, latD, latM, lonSign, lonD, lonM;
  } sites[] = {
      {-0.5, -2.5, -1, 0, 30, 1, 2, 30},
      {48.5, 2.25, 1, 48, 30, -1, 2, 15},
      {-33.75, 0.5, -1, 33, 45, -1, 0, 30},
  };
  for (const auto& c : sites) {
    SCOPED_TRACE(c.latitude);
    sim.With([&](AlpacaState& s) {
      s.scope.siteLatitude = c.latitude;
      s.scope.siteLongitude = c.longitude;
    });
    EXPECT_EQ(Run(504), 1);
    EXPECT_EQ(Run(505), 1);
    const auto& r = TelescopeState().SetupReadings;
    EXPECT_EQ(r.latitude.sign, c.latSign);
    EXPECT_EQ(r.latitude.degrees, c.latD);
    EXPECT_EQ(r.latitude.minutes, c.latM);
    EXPECT_EQ(r.longitude.sign, c.lonSign);
    EXPECT_EQ(r.longitude.degrees, c.lonD);
    EXPECT_EQ(r.longitude.minutes, c.lonM);
  }

  struct Date {
    const char* text;
    int day, month, year, h, m, s;
  } dates[] = {
      {"2004-03-05T10:20:30.000Z", 5, 3, 4, 10, 20, 30},
      {"0999-12-31T23:59:59Z", 31, 12, 999, 23, 59, 59},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    sim.With([&](AlpacaState& s) { s.scope.utcDate = QString::fromLatin1(c.text); });
    EXPECT_EQ(Run(501), 1);
    EXPECT_EQ(Run(502), 1);
    const auto& r = TelescopeState().SetupReadings;
    EXPECT_EQ(r.date.day, c.day);
    EXPECT_EQ(r.date.month, c.month);
    EXPECT_EQ(r.date.year, c.year);
    EXPECT_EQ(r.localTime.hours, c.h);
    EXPECT_EQ(r.localTime.minutes, c.m);
    EXPECT_EQ(r.localTime.seconds, c.s);
  }

  sim.With([](AlpacaState& s) {
    s.scope.siderealTime = 6.515625;
    s.scope.azimuth = 120.515625;
    s.scope.altitude = -0.25;
    s.scope.siteElevation = 1234.5;
  });
  for (int16_t code : {503, 507, 508, 509}) EXPECT_EQ(Run(code), 1) << code;
  const auto& r = TelescopeState().SetupReadings;
  EXPECT_EQ(r.siderealTime.hours, 6);
  EXPECT_EQ(r.siderealTime.minutes, 30);
  EXPECT_EQ(r.siderealTime.seconds, 56);
  EXPECT_EQ(r.azimuth.degrees, 120);
  EXPECT_EQ(r.azimuth.minutes, 30);
  EXPECT_EQ(r.azimuth.seconds, 56);
  EXPECT_EQ(r.altitude.sign, -1);
  EXPECT_EQ(r.altitude.degrees, 0);
  EXPECT_EQ(r.altitude.minutes, 15);
  EXPECT_DOUBLE_EQ(r.elevation, 1234.5);
}

TEST_F(AscomTest, SetupWritesAndCodesWithoutRequests) {
  Connect();
  TelescopeState().SetupValues = {5, 3, 2004, 7, 8, 9};
  EXPECT_EQ(Run(601), 1);
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.utcDate; }), QStringLiteral("2004-03-05T07:08:09.000Z"));
  TelescopeState().SetupValues = {31, 2, 2004, 0, 0, 0};  // no such day: a failure, nothing written
  EXPECT_EQ(Run(602), 0);

  SiteDate::Site().latitude = 0.5 * M_PI / 180;
  SiteDate::Site().longitude = 2.5 * M_PI / 180;  // west
  SiteDate::Site().altitude = 321;
  EXPECT_EQ(Run(603), 1);
  sim.With([](AlpacaState& s) {
    EXPECT_NEAR(s.scope.siteLatitude, 0.5, 1e-9);
    EXPECT_NEAR(s.scope.siteLongitude, -2.5, 1e-9);
    EXPECT_DOUBLE_EQ(s.scope.siteElevation, 321);
  });

  sim.ClearRequests();
  for (int16_t code : {506, 604, 701, 702, 6, 7, 10, 11, 304, 401}) EXPECT_EQ(Run(code, 1, 2), 1) << code;
  EXPECT_EQ(Run(801, 2), 1);
  EXPECT_TRUE(sim.Requests().isEmpty());
}

TEST_F(AscomTest, FocusPositionQuery) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Connect();
  TelescopeState().FocusPosition = 77;
  sim.With([](AlpacaState& s) {
    s.focuser.absolute = false;
    s.focuser.position = 500;
  });
  EXPECT_EQ(Run(305), 1);
  EXPECT_EQ(TelescopeState().FocusPosition, 0);
  sim.With([](AlpacaState& s) { s.focuser.absolute = true; });
  EXPECT_EQ(Run(305), 1);
  EXPECT_EQ(TelescopeState().FocusPosition, 500);
  Param::Int(Param::Ascom_use_focuser) = 0;
  TelescopeState().FocusPosition = 77;
  EXPECT_EQ(Run(305), 1);
  EXPECT_EQ(TelescopeState().FocusPosition, 77);
}

TEST_F(AscomTest, ManualMovesByRateAndSpeed) {
  Param::Dbl(Param::Ascom_rate_ra_c) = 0.01;
  Param::Dbl(Param::Ascom_rate_ra_c_m) = 0.001;
  Param::Dbl(Param::Ascom_rate_de_c) = 0.02;
  Param::Dbl(Param::Ascom_rate_de_c_m) = 0.002;
  Param::Dbl(Param::Ascom_rate_ra_p) = -1;
  Param::Dbl(Param::Ascom_rate_de_p) = -1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1.5;
  Param::Dbl(Param::Ascom_rate_de_m) = 0.5;
  Connect();
  struct Case {
    int16_t code, onOff;
    int32_t speed;
    int mini;
    int16_t result;
    QStringList moves;
    QStringList messages;
  } cases[] = {
      {3, 1, 8, 0, 1, {"PUT telescope/moveaxis axis=1 rate=-0.5"}, {}},
      {4, 1, 8, 0, 1, {"PUT telescope/moveaxis axis=0 rate=1.5"}, {}},
      {5, 1, 2, 0, 1, {"PUT telescope/moveaxis axis=0 rate=-0.01"}, {}},
      {5, 1, 2, 1, 1, {"PUT telescope/moveaxis axis=0 rate=-0.001"}, {}},
      {2, 1, 2, 1, 1, {"PUT telescope/moveaxis axis=1 rate=0.002"}, {}},
      {4, 1, 16, 0, 1, {}, {}},
      {4, 1, 4, 0, 1, {}, {Msg(5765)}},
      {2, 1, 4, 0, 1, {}, {Msg(5765)}},
      {4, 0, 8, 0, 1, {"PUT telescope/moveaxis axis=0 rate=0"}, {}},
      {3, 0, 2, 0, 1, {"PUT telescope/moveaxis axis=1 rate=0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code * 1000 + c.speed * 10 + c.onOff);
    Param::Int(Param::Control_centering_mini) = static_cast<int16_t>(c.mini);
    sim.ClearRequests();
    sink.boxes.clear();
    EXPECT_EQ(Run(c.code, c.onOff, c.speed), c.result);
    EXPECT_EQ(MoveAxisRequests(), c.moves);
    EXPECT_EQ(sink.Texts(), c.messages);
  }
}

TEST_F(AscomTest, ParkedMountRefusesMovesAndTracking) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  sim.With([](AlpacaState& s) { s.scope.atPark = true; });
  Connect();
  EXPECT_EQ(Run(4, 1, 8), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5774)});
  EXPECT_TRUE(MoveAxisRequests().isEmpty()) << "no start for a parked mount";
  sink.boxes.clear();
  // Stops go out first; the driver's parked refusal (0x408) is no failed
  // stop, so neither stopping nor quitting raises a false alarm.
  EXPECT_EQ(Run(4, 0, 8), 1);
  EXPECT_EQ(Run(1, 0), 1);
  Ascom::Pad().EmergencyStop();
  Settle();
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(MoveAxisRequests().isEmpty());
  sim.With([](AlpacaState& s) {
    EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
    EXPECT_TRUE(s.scope.atPark);
  });
}

TEST_F(AscomTest, TrackingThroughTheDriver) {
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Connect();
  EXPECT_EQ(Run(1, 1), 1);
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
  EXPECT_EQ(Run(1, 0), 1);
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
  sim.With([](AlpacaState& s) { s.scope.canSetTracking = false; });
  EXPECT_EQ(Run(1, 1), 1);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5737)});
  TelescopeState().TrackingControllable = 0;
  sim.ClearRequests();
  EXPECT_EQ(Run(1, 1), 1);
  EXPECT_TRUE(sim.Requests().isEmpty());
}

TEST_F(AscomTest, FocuserGoToChecks) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Connect();
  struct Case {
    bool absolute, moving;
    int position, maxIncrement, maxStep, target;
    QStringList messages;
    int moved;  // INT_MIN: no move
  } cases[] = {
      {true, false, 1000, 500, 5000, 1600, {Msg(5807)}, INT_MIN},
      {true, false, 0, 500, 5000, -10, {Msg(5810)}, INT_MIN},
      {true, false, 4800, 500, 5000, 5100, {Msg(5809)}, INT_MIN},
      {true, false, 0, 500, 5000, 6000, {Msg(5807), Msg(5809)}, INT_MIN},
      {true, false, 1000, 500, 5000, 1500, {}, 1500},
      {false, false, 0, 200, 5000, -300, {Msg(5808)}, INT_MIN},
      {false, false, 0, 200, 5000, -200, {}, -200},
      {true, true, 1000, 500, 5000, 1100, {Msg(5813)}, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    sim.With([&](AlpacaState& s) {
      s.focuser.absolute = c.absolute;
      s.focuser.moving = c.moving;
      s.focuser.position = c.position;
      s.focuser.maxIncrement = c.maxIncrement;
      s.focuser.maxStep = c.maxStep;
      s.focuser.lastMove = INT_MIN;
    });
    Param::Lng(Param::Thc_focus_value) = c.target;
    sink.boxes.clear();
    EXPECT_EQ(Run(12), 1);
    EXPECT_EQ(sink.Texts(), c.messages);
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.focuser.lastMove; }), c.moved);
  }
  // A driver failure is dropped: result 1, no message.
  sink.boxes.clear();
  sim.Fail(QStringLiteral("focuser/ismoving"), {1280});
  EXPECT_EQ(Run(12), 1);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(AscomTest, ParkAndUnpark) {
  // Not managed.
  Connect();
  EXPECT_EQ(Run(901), 1);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5791)});
  Run(1102);

  // Managed, then the driver says it cannot park: 5771 once, then 5791.
  Param::Int(Param::Ascom_manage_parking) = 1;
  Connect();
  sim.With([](AlpacaState& s) { s.scope.canPark = false; });
  EXPECT_EQ(Run(901), 1);
  EXPECT_EQ(Run(901), 1);
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5771), Msg(5791)}));
  EXPECT_EQ(Ascom::ParkStatusColour(), QColor(192, 192, 192));
  Run(1102);

  // Park: the stops go out first, then Park; unpark afterwards.
  sim.With([](AlpacaState& s) { s.scope.canPark = true; });
  Connect();
  std::vector<bool> busy;
  testsupport::ThcStandIn window;
  window.setBusyPointer = [&](bool b) { busy.push_back(b); };
  window.Install();
  EXPECT_EQ(Run(901), 1);
  const QStringList requests = sim.Requests();
  const auto park = requests.indexOf(QStringLiteral("PUT telescope/park"));
  ASSERT_GE(park, 0);
  EXPECT_GE(requests.indexOf(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")), 0);
  EXPECT_LT(requests.indexOf(QStringLiteral("PUT telescope/moveaxis axis=1 rate=0")), park);
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(Ascom::ParkStatusColour(), QColor(255, 0, 0));
  EXPECT_EQ(sink.Texts().last(), Msg(5773));
  EXPECT_EQ(Run(901), 1);
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.atPark; }));
  EXPECT_EQ(Ascom::ParkStatusColour(), QColor(0, 255, 0));

  // A failing Park keeps the shape and gives the pointer back.
  busy.clear();
  sim.Fail(QStringLiteral("telescope/park"), {1035});
  EXPECT_EQ(Run(901), 0);
  EXPECT_EQ(Ascom::ParkStatusColour(), QColor(0, 255, 0));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

// The park light shows the mount parked only once the mount says so: at
// once after a synchronous park, once AtPark reads true after an
// asynchronous one, never for a park another program stopped short (the
// mount at rest, not parked), which then is no longer under way.
TEST_F(AscomTest, TheParkLightShowsParkedOnlyOnceTheMountSaysSo) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  enum class Then { Nothing, MountParks, AbortedByAnotherClient };
  const struct Case {
    const char* name;
    int parkMs;  // 0: a synchronous park, parked when answered
    Then then;
    bool parkedAtLast;
  } cases[] = {
      {"a synchronous park", 0, Then::Nothing, true},
      {"an asynchronous park the mount ends", 3600000, Then::MountParks, true},
      {"an asynchronous park another client aborts", 3600000, Then::AbortedByAnotherClient, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    sim.With([&c](AlpacaState& s) { s.scope.parkMs = c.parkMs; });
    Connect();
    ASSERT_EQ(Ascom::ParkStatusColour(), QColor(0, 255, 0));
    EXPECT_EQ(Run(901), 1);
    ASSERT_FALSE(sim.Requests(QStringLiteral("PUT telescope/park")).isEmpty());
    Settle();
    if (c.parkMs > 0) {
      EXPECT_TRUE(Ascom::ParkUnderWay());
      EXPECT_EQ(Ascom::ParkStatusColour(), QColor(0, 255, 0)) << "shown parked while the mount parks";
    }
    if (c.then == Then::MountParks) sim.With([](AlpacaState& s) { s.scope.atPark = true; });
    if (c.then == Then::AbortedByAnotherClient) sim.AbortSlewFromAnotherClient();
    EXPECT_TRUE(Eventually([] { return !Ascom::ParkUnderWay(); }));
    EXPECT_EQ(Ascom::ParkStatusColour(), c.parkedAtLast ? QColor(255, 0, 0) : QColor(0, 255, 0));
    // Nothing of the program's stopped the park.
    const QStringList requests = sim.Requests();
    const qsizetype park = requests.indexOf(QStringLiteral("PUT telescope/park"));
    EXPECT_EQ(requests.indexOf(QStringLiteral("PUT telescope/abortslew"), park), -1)
        << requests.join('|').toStdString();
    Run(1102);
    sink.boxes.clear();
  }
}

TEST_F(AscomTest, CalibrationBySynchronisation) {
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Connect();
  Param::Int(Param::Thc_calibr_alpha_h) = 5;
  Param::Int(Param::Thc_calibr_alpha_m) = 30;
  Param::Int(Param::Thc_calibr_delta_d) = 0;
  Param::Int(Param::Thc_calibr_delta_m) = 15;
  Param::Int(Param::Thc_calibr_delta_neg_zero) = 1;
  // Tracking off and No: nothing synchronised.
  EXPECT_EQ(Run(1001), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5740)});
  EXPECT_TRUE(sim.Requests(QStringLiteral("PUT telescope/synctocoordinates")).isEmpty());

  // Tracking off and Yes: switched on first, then synchronised (a mount may
  // refuse to synchronise while it does not track).
  sim.ClearRequests();
  sink.boxes.clear();
  sink.answer = System::Answer::Yes;
  EXPECT_EQ(Run(1001), 1);
  Settle();
  sink.answer = System::Answer::Ok;
  {
    const QStringList puts = sim.Requests(QStringLiteral("PUT"));
    const auto on = puts.indexOf(QRegularExpression(QStringLiteral("PUT telescope/tracking .*")));
    const auto sync = puts.indexOf(QRegularExpression(QStringLiteral("PUT telescope/synctocoordinates.*")));
    ASSERT_GE(on, 0) << puts.join('|').toStdString();
    ASSERT_GE(sync, 0) << puts.join('|').toStdString();
    EXPECT_LT(on, sync) << puts.join('|').toStdString();
    EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
  }

  // Tracking on: synchronised on 5.5 h, -0.25 degrees.
  sim.With([](AlpacaState& s) { s.scope.tracking = true; });
  EXPECT_EQ(Run(1001), 1);
  sim.With([](AlpacaState& s) {
    EXPECT_DOUBLE_EQ(s.scope.targetRa, 5.5);
    EXPECT_DOUBLE_EQ(s.scope.targetDec, -0.25);
  });
  sim.With([](AlpacaState& s) { s.scope.canSync = false; });
  sink.boxes.clear();
  EXPECT_EQ(Run(1001), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5738)});
}

// A goto from the hand controller with tracking to switch on: tracking goes
// on first and the goto follows it, never refused behind the tracking-on
// the program gave itself.
TEST_F(AscomTest, AGotoThatSwitchesTrackingOnFirstIsCarriedOut) {
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  ASSERT_EQ(TelescopeState().TrackingControllable, -1);
  sim.With([](AlpacaState& s) { s.scope.tracking = false; });
  sim.ClearRequests();
  sink.boxes.clear();
  Telescope::SlewTo(static_cast<float>(6.5 * M_PI / 12.0), static_cast<float>(20.0 * M_PI / 180.0));
  Settle();
  const QStringList puts = sim.Requests(QStringLiteral("PUT"));
  const auto on = puts.indexOf(QStringLiteral("PUT telescope/tracking tracking=True"));
  const auto slew = puts.indexOf(QRegularExpression(QStringLiteral("PUT telescope/slewtocoordinatesasync.*")));
  ASSERT_GE(on, 0) << puts.join('|').toStdString();
  ASSERT_GE(slew, 0) << puts.join('|').toStdString();
  EXPECT_LT(on, slew);
  sim.With([](AlpacaState& s) {
    EXPECT_TRUE(s.scope.tracking);
    EXPECT_NEAR(s.scope.targetRa, 6.5, 1.0 / 3600);
    EXPECT_NEAR(s.scope.targetDec, 20.0, 1.0 / 3600);
  });
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  w.cmdDisconnectClick();
  Settle();
}

TEST_F(AscomTest, SlewAndAbort) {
  Connect();
  Param::Int(Param::Slew_alpha_h) = 12;
  Param::Int(Param::Slew_delta_d) = 0;
  Param::Int(Param::Slew_delta_m) = 30;
  Param::Int(Param::Slew_delta_neg_zero) = 1;
  EXPECT_EQ(Run(1401, 1), 1);
  sim.With([](AlpacaState& s) {
    EXPECT_DOUBLE_EQ(s.scope.targetRa, 12);
    EXPECT_DOUBLE_EQ(s.scope.targetDec, -0.5);
    EXPECT_TRUE(s.scope.slewing);
  });
  EXPECT_EQ(Run(1401, 0), 1);
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.slewing; }));

  // Synchronous slew when the mount has no asynchronous one.
  sim.With([](AlpacaState& s) { s.scope.canSlewAsync = false; });
  sim.ClearRequests();
  EXPECT_EQ(Run(1401, 1), 1);
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/slewtocoordinates")).size(), 1);
  EXPECT_EQ(Run(1401, 0), 1);
  EXPECT_TRUE(sim.Requests(QStringLiteral("PUT telescope/abortslew")).isEmpty());

  // No slew capability: 5768, yet the abort still goes out. (Another mount:
  // capabilities hold for a connection.)
  Run(1102);
  sim.With([](AlpacaState& s) {
    s.scope.canSlew = false;
    s.scope.canSlewAsync = true;
  });
  Connect();
  sink.boxes.clear();
  EXPECT_EQ(Run(1401, 1), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5768)});
  EXPECT_EQ(Run(1401, 0), 1);
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/abortslew")).size(), 1);
}

TEST_F(AscomTest, EveryKindOfFailureEndsTheCommandWithZero) {
  Connect();
  struct Case {
    const char* name;
    AlpacaFault fault;
  } cases[] = {{"error number", {1025}}, {"HTTP 500", {0, true}}, {"silence", {0, false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TelescopeState().RightAscensionH = 7;
    sim.Fail(QStringLiteral("telescope/rightascension"), c.fault);
    // The read never answered ends at a time-out of the row's own.
    platform::ascom::CallTimeouts() =
        c.fault.silent ? platform::ascom::Timeouts{400, 800} : kUnreachedTimeouts;
    EXPECT_EQ(Run(301), 0);
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    EXPECT_EQ(TelescopeState().RightAscensionH, 7);
    EXPECT_TRUE(sink.boxes.empty());
  }
}

TEST_F(AscomTest, ConnectionsNeverLeaveAMountBehind) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  auto clients = [&] {
    return sim.With([](AlpacaState& s) { return std::make_pair(s.scope.connectedClients, s.focuser.connectedClients); });
  };
  EXPECT_EQ(RunAnswered(1101), 1);
  EXPECT_EQ(RunAnswered(1101), 1);
  EXPECT_EQ(clients(), std::make_pair(1, 1));
  // A configuration file empties the identifier while connected.
  Param::Txt(Param::Ascom_scope_driver_id).clear();
  EXPECT_EQ(Run(1102), 1);
  EXPECT_EQ(clients(), std::make_pair(0, 0));
  EXPECT_EQ(Ascom::State().AscomTelescope, nullptr);
  EXPECT_EQ(Ascom::State().AscomFocuser, nullptr);
}

TEST_F(AscomTest, AFailedStopIsReportedAndTheOtherStopsStillGoOut) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Connect();
  sim.With([](AlpacaState& s) { s.scope.axisRate = {1, 1}; });
  sim.Fail(QStringLiteral("telescope/abortslew"), {1035});
  sim.Fail(QStringLiteral("focuser/halt"), {0, true});
  sim.ClearRequests();
  // The emergency stop through the command interface: the abort and the
  // focuser's halt fail, each told, the halt as the focuser's (in the order
  // their devices answered).
  Ascom::Pad().EmergencyStop();
  Settle();
  QStringList told = sink.Texts();
  QStringList expected{Msg(5940), Msg(5961)};
  told.sort();
  expected.sort();
  EXPECT_EQ(told, expected);
  EXPECT_EQ(MoveAxisRequests(), (QStringList{"PUT telescope/moveaxis axis=0 rate=0", "PUT telescope/moveaxis axis=0 rate=0",
                                             "PUT telescope/moveaxis axis=1 rate=0", "PUT telescope/moveaxis axis=1 rate=0"}));
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });

  // Each failed stop has its message and result 0.
  sim.Fail(QStringLiteral("telescope/moveaxis"), {1025});
  sink.boxes.clear();
  EXPECT_EQ(Run(4, 0, 8), 0);
  EXPECT_EQ(Run(2, 0, 8), 0);
  EXPECT_EQ(Run(13), 0);
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5940), Msg(5940), Msg(5961)}));
}

// With the hand controller shown and the mount moving, the driver's boxes go
// to the message list with a beep: a modal box would stand between the user
// and the stop. A stop that was not confirmed is told so in any case, since
// the mount may still move.
TEST_F(AscomTest, WhileTheMountMovesRefusalsAndFailedStopsLeaveTheStopReachable) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Param::Dbl(Param::Ascom_rate_de_m) = 1;
  Connect();
  ShownHandController shown;
  const QString refused = Msg(5943) + QStringLiteral(" failure on request");
  Telescope::ExecuteCommand(4, 1, 8);
  Settle();
  ASSERT_TRUE(Telescope::LastCommandTaken());
  ASSERT_NE(TelescopeState().AlphaMoveMask & 0x30, 0);
  // The other axis refused while the first runs.
  sim.Fail(QStringLiteral("telescope/moveaxis"), {0x40B});
  Telescope::Thc().messages.clear();
  Telescope::ExecuteCommand(2, 1, 8);
  Settle();
  EXPECT_FALSE(Telescope::LastCommandTaken());
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Telescope::Thc().messages.contains(refused))
      << Telescope::Thc().messages.join(QLatin1Char('|')).toStdString();
  EXPECT_GE(shown.beeps, 1);
  sim.With([](AlpacaState& s) { EXPECT_NE(s.scope.axisRate[0], 0) << "the user's move goes on"; });
  // The emergency stop: the abort fails, the axes stop; told in the list.
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  sim.Fail(QStringLiteral("telescope/abortslew"), {1035});
  Telescope::Thc().messages.clear();
  Ascom::Pad().EmergencyStop();
  Settle();
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Telescope::Thc().messages.contains(Msg(5940).replace(QLatin1Char('\n'), QLatin1Char(' '))))
      << Telescope::Thc().messages.join(QLatin1Char('|')).toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  // At rest, a refusal is a box again.
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  sim.Fail(QStringLiteral("telescope/moveaxis"), {0x40B});
  Telescope::ExecuteCommand(2, 1, 8);
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5943) + QStringLiteral("\r\nfailure on request")});
}

TEST_F(AscomTest, CommandsReachTheDriverThroughTheCommandInterface) {
  Param::Dbl(Param::Ascom_rate_ra_m) = 2;
  Param::Int(Param::Thc_reverse_alp) = 1;
  Connect();
  Telescope::ExecuteCommand(4, 1, 8);
  Settle();
  EXPECT_EQ(MoveAxisRequests(), QStringList{"PUT telescope/moveaxis axis=0 rate=-2"});
  EXPECT_EQ(Telescope::LastDriverResult(), 1);
}

TEST_F(AscomTest, ChoosersStoreAnAnswerAndKeepTheSettingOnCancel) {
  QStringList asked;
  QString answer = QStringLiteral("10.0.0.5:11111/1");
  Ascom::SetChooser([&](const QString& type, const QString& current) {
    asked << type + QLatin1Char(' ') + current;
    return answer;
  });
  Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("a:1/0");
  Ascom::ChooseTelescopeDriver();
  EXPECT_EQ(Param::Txt(Param::Ascom_scope_driver_id), answer);
  answer.clear();
  Param::Txt(Param::Ascom_focuser_driver_id) = QStringLiteral("b:2/0");
  Ascom::ChooseFocuserDriver();
  EXPECT_EQ(Param::Txt(Param::Ascom_focuser_driver_id), QStringLiteral("b:2/0"));
  EXPECT_EQ(asked, (QStringList{"Telescope a:1/0", "Focuser b:2/0"}));
  EXPECT_EQ(Ascom::IsAscomAvailable(), -1);
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(AscomTest, ChooserDialogAcceptsOnlyAlpacaDevices) {
  Telescope::fmAscomChooser dialog(QStringLiteral("Telescope"), sim.TelescopeId());
  EXPECT_EQ(dialog.cmbDevice->currentText(), sim.TelescopeId());
  struct Case {
    const char* typed;
    const char* chosen;  // nullptr: refused with 5941
  } cases[] = {{"mount.local:11111/2", "mount.local:11111/2"}, {"mount.local", nullptr}, {" 10.0.0.7:80/0 ", "10.0.0.7:80/0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    sink.boxes.clear();
    dialog.cmbDevice->setCurrentText(QString::fromLatin1(c.typed));
    dialog.OkClick();
    if (c.chosen) {
      EXPECT_EQ(dialog.Chosen(), QString::fromLatin1(c.chosen));
      EXPECT_TRUE(sink.boxes.empty());
    } else {
      EXPECT_EQ(sink.Texts(), QStringList{Msg(5941)});
    }
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(AscomTest, WhileACallWaitsOnlyTheStopsGetThrough) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Connect();
  sim.Fail(QStringLiteral("telescope/park"), {0, false, true});  // a park that never ends
  // Only the park's own wait (a long call) ends at a time-out it is sure to
  // reach; the other requests get one no loaded machine comes near.
  platform::ascom::CallTimeouts() = {kUnreachedTimeouts.normalMs, 800};
  QList<int16_t> results;
  int rounds = 0;
  bool done = false;
  clock.onEvents = [&] {
    ++rounds;
    // Once the park has reached the mount.
    if (done || sim.Requests(QStringLiteral("PUT telescope/park")).isEmpty()) return;
    done = true;
    Telescope::ExecuteCommand(4, 0, 8);
    results << Telescope::LastDriverResult();
    Telescope::ExecuteCommand(4, 1, 8);
    results << Telescope::LastDriverResult();
    results << Run(301);
  };
  sim.ClearRequests();
  EXPECT_EQ(Run(901), 0) << "the park timed out";
  clock.onEvents = {};
  EXPECT_GT(rounds, 1) << "the wait let events through";
  EXPECT_EQ(results, (QList<int16_t>{1, 0, 0}));
  const QStringList requests = sim.Requests();
  const auto park = requests.indexOf(QStringLiteral("PUT telescope/park"));
  ASSERT_GE(park, 0);
  // The stop goes out first; nothing is asked before it.
  EXPECT_EQ(requests.mid(park + 1), (QStringList{"PUT telescope/moveaxis axis=0 rate=0"}));
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// A stop whose AtPark read fails is still sent: stop first, ask later.
TEST_F(AscomTest, AFailingAtParkReadNeverHoldsAStop) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_use_focuser) = 1;
  // Only the read that gets no answer ends at a time-out; the stops and
  // every other request get one no loaded machine comes near, so that only
  // the read's fault can fail.
  TimeOutOnly({QStringLiteral("GET telescope/atpark")}, {3000, 6000});
  Connect();
  struct Case {
    const char* name;
    AlpacaFault fault;
  } cases[] = {{"driver error", {0x500}}, {"HTTP 500", {0, true}}, {"no answer", {0, false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) {
      s.scope.axisRate = {1, -1};
      s.scope.slewing = true;
      s.focuser.moving = true;
    });
    sim.Fail(QStringLiteral("telescope/atpark"), c.fault);
    sink.boxes.clear();
    Ascom::Pad().EmergencyStop();
    Settle();
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join(QLatin1Char('|')).toStdString();
    sim.With([](AlpacaState& s) {
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
      EXPECT_FALSE(s.scope.slewing);
      EXPECT_FALSE(s.focuser.moving);
    });
  }
}

TEST_F(AscomTest, RefusalsAreToldAndNotLoggedAsRunning) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Param::Int(Param::Thc_msg_gui) = 1;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 0;
  Connect();
  const QString refused = Msg(5943) + QStringLiteral("\r\nfailure on request");
  struct Case {
    const char* name;
    const char* member;
    AlpacaFault fault;
    int16_t code, onOff;
    QString shown;
  } cases[] = {
      {"move start refused", "telescope/moveaxis", {0x40B}, 4, 1, refused},
      {"move start, not connected", "telescope/moveaxis", {0x407}, 4, 1, Msg(5944)},
      // No answer leaves the mount's state unknown: the stop sent after it
      // fails too, and says so.
      {"move start, HTTP 500", "telescope/moveaxis", {0, true}, 4, 1, Msg(5940) + QStringLiteral("|") + Msg(5179)},
      {"slew refused", "telescope/slewtocoordinatesasync", {0x401}, 1401, 1, refused},
      {"synchronisation refused", "telescope/synctocoordinates", {0x40B}, 1001, -1, refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    sim.Fail(QString::fromLatin1(c.member), c.fault);
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    Telescope::ExecuteCommand(c.code, c.onOff, 8);
    Settle();
    EXPECT_FALSE(Telescope::LastCommandTaken());
    EXPECT_EQ(sink.Texts().join(QLatin1Char('|')), c.shown);
    if (c.code == 4) {
      EXPECT_TRUE(Telescope::Thc().messages.isEmpty()) << Telescope::Thc().messages.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0) << "no move kept as running";
    }
  }
  // The park, asked from the hand controller's park button.
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  sim.Fail(QStringLiteral("telescope/park"), {0x40B});
  sink.boxes.clear();
  EXPECT_EQ(Run(901), 0);
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5773), refused}));
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.atPark; }));
}

TEST_F(AscomTest, AStartAnsweredAfterItsStopIsStoppedAgain) {
  TimeOutOnlyStarts({3000, 6000});
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Connect();
  // A slow driver carries a start out only once the user has let go of the
  // button and the release's stop has been carried out.
  sim.With([](AlpacaState& s) {
    s.received.clear();
    s.moveStartHeld = true;
  });
  bool released = false;
  clock.onEvents = [&] {
    if (!released) {
      if (!sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/moveaxis")); })) return;
      released = true;
      Telescope::ExecuteCommand(4, 0, 8);
      return;
    }
    if (MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"))) {
      sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    }
  };
  Telescope::ExecuteCommand(4, 1, 8);
  Settle();
  clock.onEvents = {};
  EXPECT_TRUE(released);
  EXPECT_FALSE(Telescope::LastCommandTaken());
  EXPECT_EQ(MoveAxisRequests(), (QStringList{"PUT telescope/moveaxis axis=0 rate=0", "PUT telescope/moveaxis axis=0 rate=1",
                                             "PUT telescope/moveaxis axis=0 rate=0"}));
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  EXPECT_TRUE(sink.boxes.empty());
}

// A start the driver carries out only after the program gave up on it (its
// time-out), and after both stops (the release's and the time-out's): the
// mount must not be left moving, and the user is told.
TEST_F(AscomTest, AStartCarriedOutAfterItsTimeOutIsStoppedAgain) {
  struct Case {
    const char* name;
    bool unanswered;  // carried out, then the connection closed without a reply
    bool refused;     // the late reply refuses the start: nothing to stop, nothing to tell
  } cases[] = {
      {"answered late", false, false},
      {"carried out without a reply: seen by Slewing", true, false},
      {"refused late", false, true},
  };
  // Time-outs the stops' prompt answers keep on a loaded machine; the start
  // outlasts its own in any case, since the mount holds it until then.
  TimeOutOnlyStarts({3000, 6000});
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  auto carriedOut = [&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); };
  auto atRest = [&] { return sim.With([](AlpacaState& s) { return s.scope.axisRate[0] == 0; }); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearRequests();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    sink.boxes.clear();
    sim.With([&](AlpacaState& s) {
      s.moveStartHeld = true;
      s.moveStartUnanswered = c.unanswered;
      s.moveStartErrorNumber = c.refused ? 0x40B : 0;
    });
    bool released = false;
    clock.onEvents = [&] {
      if (released) return;
      released = true;
      Telescope::ReleaseDirection(Telescope::kAlphaPlus);
    };
    Telescope::PressDirection(Telescope::kAlphaPlus);
    Settle();
    clock.onEvents = {};
    ASSERT_TRUE(released);
    ASSERT_TRUE(Eventually([&] { return !sink.boxes.empty(); }));
    EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
    ASSERT_TRUE(sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/moveaxis")); }));
    EXPECT_FALSE(carriedOut()) << "the mount still holds the start";
    // The program has given up on the start: the mount carries it out now,
    // and the program takes it back.
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    if (c.refused) {
      // Past the late reply: the two stops (the release's and the time-out's) and nothing more.
      ASSERT_TRUE(Eventually([&] { return MoveAxisRequests().size() >= 3 && LateWatchEnded(); }))
          << MoveAxisRequests().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(MoveAxisRequests().size(), 3) << MoveAxisRequests().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
      continue;
    }
    ASSERT_TRUE(Eventually([&] { return carriedOut() && atRest() && sink.boxes.size() > 1; }))
        << MoveAxisRequests().join(QLatin1Char('|')).toStdString() << " / " << sink.Texts().join('|').toStdString();
    // The next row only once this one's watch has ended.
    ASSERT_TRUE(Eventually(LateWatchEnded));
    const QStringList moves = MoveAxisRequests();
    EXPECT_EQ(moves.last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")) << moves.join(QLatin1Char('|')).toStdString();
    sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
    EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));
    EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlus), 0);
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0) << "the pad shows no move";
  }
  sim.With([](AlpacaState& s) {
    s.moveStartHeld = false;
    s.moveStartErrorNumber = 0;
  });
}

// A start the mount carries out long after the program gave up on it (here
// 44 s after its time-out was told: past the farthest a late reply was once
// followed): its call is followed to its end and the motion stopped again;
// the user is told once the mount is at rest.
TEST_F(AscomTest, AStartCarriedOutLongAfterItsTimeOutIsStoppedAndTold) {
  TimeOutOnlyStarts({2000, 4000});
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  // Held by the mount until well after the program gave up on it.
  sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
  bool toldWhileMoving = false;
  sink.onShow = [&](const System::MessageBox&) {
    toldWhileMoving = toldWhileMoving || sim.With([](AlpacaState& s) { return s.scope.axisRate[0] != 0; });
  };
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5179)});
  // The program's events run meanwhile, the call still followed.
  QTest::qWait(44000);
  ASSERT_TRUE(Ascom::StartsAwaitingTheirReply());
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  auto carriedOut = [&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); };
  EXPECT_TRUE(Eventually(carriedOut));
  EXPECT_TRUE(Eventually([&] { return sink.boxes.size() > 1; }));
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  EXPECT_EQ(MoveAxisRequests().last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));
  EXPECT_FALSE(toldWhileMoving);
  sink.onShow = {};
}

// The user leaves "Telescope does not answer." open while the start given
// up on is carried out late: the watch stops it all the same, the box does
// not hold the device's sequence.
TEST_F(AscomTest, ALateStartIsStoppedWhileTheBoxOfItsTimeOutStandsOpen) {
  TimeOutOnlyStarts({3000, 6000});
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  Connect();
  // The mount holds the start past its time-out and carries it out once
  // the box has opened.
  sim.With([](AlpacaState& s) { s.moveStartHeld = true; });
  auto carriedOut = [&] { return MoveAxisRequests().contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")); };
  auto atRest = [&] { return sim.With([](AlpacaState& s) { return s.scope.axisRate[0] == 0; }); };
  bool stoppedWhileOpen = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5179)) return;
    sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
    // The box's own loop, as a modal box runs one until the user answers.
    stoppedWhileOpen = Eventually([&] { return carriedOut() && atRest(); });
  };
  PressAndReleaseOnceSent();
  Settle();
  EXPECT_TRUE(Eventually([&] { return carriedOut() && atRest(); }));
  EXPECT_TRUE(stoppedWhileOpen) << MoveAxisRequests().join('|').toStdString();
  EXPECT_EQ(MoveAxisRequests().last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
  sink.onShow = {};
  Settle();
}

// A keep-alive proxy in front of a slow mount closes the start without a
// reply after the mount carried it out: the start went out once (libcurl
// does not send it again on a fresh connection), the watch sees the mount
// slew while the pad holds nothing and stops it, and the box comes only
// once the mount reports the axis at rest.
TEST_F(AscomTest, AStartClosedWithoutAReplyIsSentOnceAndStopped) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Control_mode_alpha) = 8;
  TimeOutOnlyStarts({3000, 6000});
  sim.With([](AlpacaState& s) { s.keepAlive = true; });
  Connect();
  // Held by the mount until the program has given up on it.
  sim.With([](AlpacaState& s) {
    s.moveStartHeld = true;
    s.moveStartUnanswered = true;
  });
  bool toldWhileMoving = false;
  sink.onShow = [&](const System::MessageBox& box) {
    if (box.text != Msg(5948)) return;
    toldWhileMoving = toldWhileMoving || sim.With([](AlpacaState& s) { return s.scope.axisRate[0] != 0; });
  };
  PressAndReleaseOnceSent();
  Settle();
  ASSERT_TRUE(Eventually([&] { return !sink.boxes.empty(); }));
  sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
  EXPECT_TRUE(Eventually([&] { return sink.boxes.size() > 1 && LateWatchEnded(); }))
      << sink.Texts().join('|').toStdString();
  // A start sent again goes out as its connection closes, before the program
  // hears that the call ended: carried out at once (nothing holds it now)
  // long before the watch of the first one has ended.
  EXPECT_EQ(MoveAxisRequests().count(QStringLiteral("PUT telescope/moveaxis axis=0 rate=3")), 1)
      << MoveAxisRequests().join('|').toStdString();
  EXPECT_EQ(MoveAxisRequests().last(), QStringLiteral("PUT telescope/moveaxis axis=0 rate=0"));
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
  EXPECT_EQ(sink.Texts(), (QStringList{Msg(5179), Msg(5948)}));
  EXPECT_FALSE(toldWhileMoving);
  sink.onShow = {};
}

// A Disconnect while a start's fate is unknown (a goto given up on at its
// time-out): its stop goes out while the mount still listens, before
// Connected is written False; the goto carried out later is aborted too.
TEST_F(AscomTest, ADisconnectStopsAStartOfUnknownFateFirst) {
  TimeOutOnlyStarts({1000, 2000});
  Connect();
  Param::Int(Param::Slew_alpha_h) = 6;
  Param::Int(Param::Slew_delta_d) = 12;
  // Held past its time-out; carried out once the Disconnect has stopped it
  // blind, while the Disconnect still waits for its reply.
  const QString goto_ = QStringLiteral("telescope/slewtocoordinatesasync");
  sim.Hold(goto_);
  EXPECT_EQ(Run(1401, 1), 0);
  // The wait for late replies: long enough for a loaded machine to let the
  // goto go and see it carried out.
  platform::ascom::CallTimeouts() = {10000, 20000};
  clock.onEvents = [this, goto_] {
    if (sim.Requests().contains(QStringLiteral("PUT telescope/abortslew"))) sim.LetGo(goto_);
  };
  EXPECT_EQ(Run(1102), 1);
  clock.onEvents = {};
  const QStringList requests = sim.Requests();
  const auto disconnected = requests.indexOf(QStringLiteral("PUT telescope/connected connected=False"));
  ASSERT_GE(disconnected, 0) << requests.join('|').toStdString();
  EXPECT_TRUE(requests.mid(0, disconnected).contains(QStringLiteral("PUT telescope/abortslew")))
      << requests.join('|').toStdString();
  auto carriedOutAndAborted = [&] {
    const QStringList r = sim.Requests();
    const auto slew = r.indexOf(QRegularExpression(QStringLiteral("PUT telescope/slewtocoordinatesasync .*")));
    return slew >= 0 && r.mid(slew).contains(QStringLiteral("PUT telescope/abortslew"));
  };
  EXPECT_TRUE(QTest::qWaitFor(carriedOutAndAborted, 30000)) << sim.Requests().join('|').toStdString();
  sim.With([](AlpacaState& s) {
    EXPECT_FALSE(s.scope.slewing);
    EXPECT_EQ(s.scope.connectedClients, 0);
  });
}

// The tracking button shows what the mount does: a tracking-on held back
// while a slow start waits goes out after the wait, and one the mount did
// not take leaves the button up.
TEST_F(AscomTest, TheTrackingButtonShowsTheMountsTracking) {
  struct Case {
    const char* name;
    std::function<void(AlpacaSimulator&)> before;
    std::function<void(FakeClock&, AlpacaSimulator&)> act;
    bool tracking;  // the mount's and the pad's at the end
    QStringList shown;
  } cases[] = {
      {"a move released while its start waits: tracking again after the wait",
       [](AlpacaSimulator& sim) { sim.With([](AlpacaState& s) { s.moveStartHeld = true; }); },
       [](FakeClock& clock, AlpacaSimulator& sim) {
         bool released = false;
         // Let go of once the mount has the start, which it carries out
         // and answers after the release.
         clock.onEvents = [&] {
           if (released) {
             sim.With([](AlpacaState& s) { s.moveStartHeld = false; });
             return;
           }
           if (!sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/moveaxis")); })) {
             return;
           }
           released = true;
           Telescope::ReleaseDirection(Telescope::kAlphaPlus);
         };
         Telescope::PressDirection(Telescope::kAlphaPlus);
         Settle();
         clock.onEvents = {};
         EXPECT_TRUE(released);
       },
       true, {}},
      {"the park state unreadable: tracking not shown on",
       [](AlpacaSimulator& sim) {
         sim.With([](AlpacaState& s) { s.scope.tracking = false; });
         Telescope::Requested(Telescope::kTracking) = 0;
         Telescope::ApplyButtonStates();
         sim.Fail(QStringLiteral("telescope/atpark"), {0, true});
       },
       [](FakeClock&, AlpacaSimulator&) { Telescope::PressTracking(); }, false, {Msg(5179)}},
  };
  // No row waits for a time-out (the held start is let go of by the test,
  // the unreadable park state is an HTTP error): the fixture's time-outs,
  // which no loaded machine comes near, stand.
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Param::Lng(Param::Control_mode_alpha) = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) {
      s.faults.clear();
      s.moveStartDelayMs = 0;
      s.scope.tracking = true;
    });
    Connect();
    Telescope::Requested(Telescope::kTracking) = 1;
    Telescope::ApplyButtonStates();
    Settle();
    ASSERT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
    sim.ClearRequests();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    c.before(sim);
    sink.boxes.clear();
    c.act(clock, sim);
    Settle();
    sim.With([&](AlpacaState& s) {
      EXPECT_EQ(s.scope.tracking, c.tracking);
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
    });
    EXPECT_EQ(Telescope::Requested(Telescope::kTracking), c.tracking ? 1 : 0);
    EXPECT_EQ(Telescope::Applied(Telescope::kTracking), c.tracking ? 1 : 0);
    EXPECT_EQ(sink.Texts(), c.shown);
    Run(1102);
  }
}

TEST_F(AscomTest, PressesWhileACallWaitsAreRefusedVisibly) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Connect();
  int beeps = 0;
  testsupport::ThcStandIn pad;
  pad.beep = [&] { ++beeps; };
  pad.Install();
  sim.Fail(QStringLiteral("telescope/park"), {0, false, true});
  // The park, never answered, ends at its own time-out; the other requests
  // get one no loaded machine comes near.
  platform::ascom::CallTimeouts() = {kUnreachedTimeouts.normalMs, 800};
  bool pressed = false;
  clock.onEvents = [&] {
    if (pressed) return;
    pressed = true;
    Telescope::PressDirection(Telescope::kAlphaPlus);
  };
  Run(901);
  clock.onEvents = {};
  testsupport::ThcStandIn::RemoveAll();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlus), 0) << "the pad does not show it running";
  EXPECT_EQ(beeps, 1);
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})); });
}

TEST_F(AscomTest, DisconnectingHaltsTheFocuser) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Connect();
  sim.With([](AlpacaState& s) {
    s.focuser.moving = true;
    s.focuser.halts = 0;
  });
  EXPECT_EQ(Run(1102), 1);
  sim.With([](AlpacaState& s) {
    EXPECT_FALSE(s.focuser.moving);
    EXPECT_EQ(s.focuser.halts, 1);
    EXPECT_EQ(s.focuser.connectedClients, 0);
  });
}

TEST_F(AscomTest, ChunkedRepliesAreRead) {
  sim.With([](AlpacaState& s) {
    s.chunked = true;
    s.scope.rightAscension = 6.5;
  });
  Connect();
  EXPECT_EQ(Run(301), 1);
  EXPECT_EQ(TelescopeState().RightAscensionH, 6);
  EXPECT_EQ(TelescopeState().RightAscensionM, 30);
}

TEST_F(AscomTest, FailingPositionReadsAreNoticedOnceAndRecovered) {
  Connect();
  auto& thc = Telescope::Thc();
  thc.messages.clear();
  QList<bool> changes;
  testsupport::ThcStandIn window;
  window.showContact = [&](bool lost) { changes << lost; };
  window.Install();
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, true});
  for (int i = 0; i < 12; ++i) {
    thc.PositionTick();
    Settle();
    clock.Pass(600);
  }
  EXPECT_TRUE(thc.ContactLost());
  EXPECT_EQ(thc.messages.count(Msg(5945)), 1);
  EXPECT_TRUE(sink.boxes.empty()) << "no box per tick";
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  thc.PositionTick();
  Settle();
  EXPECT_FALSE(thc.ContactLost());
  EXPECT_EQ(changes, (QList<bool>{true, false}));
  testsupport::ThcStandIn::RemoveAll();
}

// A mount that takes the position reads and never answers keeps one always
// under way, and each ends only at its time-out: the contact is lost within
// a few time-outs, told once, the light turned and the latched move
// stopped, as for a mount that answers errors. A slow mount that answers
// each read within its time-out keeps it, although its positions come
// seconds apart. The program's clock passes as the reads wait, its
// position timer ticking every 500 ms; a read that is never answered runs
// into a time-out of its own, short in the machine's time, once that clock
// has passed the program's 5 s; every other request has one no loaded
// machine reaches, so that the answers let go of come before it.
// Rows: how the mount answers each position read.
TEST_F(AscomTest, AMountWhosePositionReadsTimeOutIsToldLost) {
  constexpr int kTimeOutMs = platform::ascom::Timeouts{}.normalMs;  // the program's own
  constexpr int kTickMs = 500;
  // How the mount answers one read: let go of that long after it came in on
  // the program's clock; kNever: never, the read running into its time-out;
  // kError: at once, with an HTTP error.
  constexpr int kNever = -1, kError = -2;
  struct Row {
    const char* name;
    int rightAscension, declination;
    bool lost;
  } rows[] = {
      {"never answers the position", kNever, kNever, true},
      {"never answers the right ascension, the declination at once", kNever, 0, true},
      {"answers each read with an error", kError, kError, true},
      {"answers each read in 4 s", 4000, 4000, false},
      {"answers each read in 4.9 s, within its 5-s time-out", 4900, 4900, false},
  };
  static_assert(4900 < kTimeOutMs, "the slow mount answers within the program's time-out");
  // Alpha at 3°/s whatever speed the window chooses.
  for (auto rate : {Param::Ascom_rate_ra_c, Param::Ascom_rate_ra_c_m, Param::Ascom_rate_ra_m, Param::Ascom_rate_ra_p}) {
    Param::Dbl(rate) = 3;
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ascom::Reset();
    sim.Restart();
    const QString members[] = {QStringLiteral("GET telescope/rightascension"),
                               QStringLiteral("GET telescope/declination")};
    const int answers[] = {row.rightAscension, row.declination};
    QStringList timingOut;
    for (int i = 0; i < 2; ++i) {
      if (answers[i] == kNever) timingOut << members[i];
    }
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    Ascom::TimeoutsOfRequests() = [timingOut](const QString& request) -> std::optional<platform::ascom::Timeouts> {
      for (const QString& t : timingOut) {
        if (request.startsWith(t)) return platform::ascom::Timeouts{300, 300};
      }
      return kUnreachedTimeouts;
    };
    fmThc w;
    ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
    auto& thc = Telescope::Thc();
    // The position timer ticks on the program's clock below, not the machine's.
    thc.tmrSystemGetPos.SetInterval(0);
    ASSERT_TRUE(thc.tmrSystemGetPos.Enabled());
    thc.messages.clear();
    Telescope::ClickLock(Telescope::kAlphaPlusLock);
    ASSERT_TRUE(Eventually([&] { return sim.Scope().axisRate[0] == 3 && Ascom::Idle(); }))
        << sim.Requests().join('|').toStdString() << " / " << sink.Texts().join('|').toStdString() << " / "
        << thc.messages.join('|').toStdString();
    ASSERT_FALSE(thc.ContactLost());
    for (int i = 0; i < 2; ++i) {
      if (answers[i] == kNever) sim.Hold(members[i]);
      if (answers[i] == kError) sim.Fail(members[i].mid(4), {0, true});
    }
    int64_t nextTick = clock.now;
    const auto advance = [&](int64_t ms) {
      const int64_t until = clock.now + ms;
      while (nextTick <= until) {
        clock.Pass(nextTick - clock.now);
        thc.PositionTick();
        nextTick += kTickMs;
      }
      clock.Pass(until - clock.now);
    };
    const auto receivedOf = [this](const QString& request) {
      return sim.With([&](AlpacaState& s) { return static_cast<int>(s.received.count(request)); });
    };
    const int64_t firstAsked = clock.now;
    std::optional<int64_t> lostAt;
    // Rounds of both reads for four time-outs of the program's clock, and
    // at least three: time enough to be told, and to be told again.
    for (int round = 0; round < 3 || clock.now - firstAsked < 4 * kTimeOutMs; ++round) {
      for (int i = 0; i < 2; ++i) {
        if (answers[i] >= 0) sim.HoldNext(members[i]);
      }
      const int received[] = {receivedOf(members[0]), receivedOf(members[1])};
      advance(nextTick - clock.now);
      for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Eventually([&] { return receivedOf(members[i]) > received[i]; })) << members[i].toStdString();
        if (answers[i] >= 0) {
          advance(answers[i]);
          sim.LetGo(members[i]);
        } else if (answers[i] == kNever) {
          advance(kTimeOutMs);
        }
        // The declination's end, told from the loop (the right ascension's
        // is waited for as the declination goes out after it).
        if (i == 1) {
          ASSERT_TRUE(Eventually([] { return Ascom::Idle(); }));
        }
        if (thc.ContactLost() && !lostAt) lostAt = clock.now;
      }
    }
    EXPECT_EQ(thc.ContactLost(), row.lost);
    EXPECT_EQ(thc.messages.count(Msg(5945)), row.lost ? 1 : 0) << thc.messages.join('|').toStdString();
    EXPECT_EQ(w.shpTelescopeStatus->palette().color(QPalette::Window) == QColor(0, 255, 0), !row.lost);
    ASSERT_TRUE(Eventually([] { return Ascom::Idle(); }));
    if (row.lost) {
      EXPECT_LE(lostAt.value_or(INT64_MAX) - firstAsked, 3 * kTimeOutMs) << "within a few time-outs";
      EXPECT_EQ(sim.Scope().axisRate[0], 0) << "the latched move stopped";
      EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlusLock), 0) << "the latch let go";
    } else {
      EXPECT_EQ(sim.Scope().axisRate[0], 3) << "the latched move goes on";
      EXPECT_EQ(Telescope::Requested(Telescope::kAlphaPlusLock), 1);
    }
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    for (const QString& m : members) sim.LetGo(m);
    w.cmdDisconnectClick();
    ASSERT_TRUE(Eventually([] { return !Ascom::DisconnectPending() && Ascom::Idle(); }));
    sink.boxes.clear();
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(AscomTest, TheFocuserPositionBoxFillsFromThePositionTicks) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  Connect();
  sim.With([](AlpacaState& s) { s.focuser.position = 4321; });
  fmThc w;
  w.FormLoad();
  w.ApplyInterfaceLayout(2, false);
  Telescope::Thc().PositionTick();
  Settle();
  EXPECT_EQ(TelescopeState().FocusPosition, 4321);
  EXPECT_EQ(w.txtFocusGet->text(), QStringLiteral("4321"));
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// Disconnect clicked while a call waits (a slow park): the window shows it
// under way and a second click adds nothing; once the park has its answer
// the driver disconnects, the stops first, then Connected written False.
TEST_F(AscomTest, ADisconnectWhileACallWaitsIsCarriedOutWhenTheWaitEnds) {
  // The park is held until the test lets it go: nothing here waits for a
  // time-out, and the fixture's ones no loaded machine comes near stand.
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  // Held within the park's long time-out until both clicks have been made.
  sim.Hold(QStringLiteral("PUT telescope/park"));
  sim.ClearRequests();
  struct During {
    bool clicked = false;
    int requestsAfterFirst = 0, requestsAfterSecond = 0;
    bool connectEnabled = true, disconnectEnabled = true;
    int16_t connected = 0;
  } during;
  clock.onEvents = [&] {
    if (during.clicked || sim.With([](AlpacaState& s) { return !s.received.contains(QStringLiteral("PUT telescope/park")); })) {
      return;
    }
    during.clicked = true;
    QTest::mouseClick(w.cmdDisconnect, Qt::LeftButton);
    during.requestsAfterFirst = static_cast<int>(sim.Requests().size());
    w.cmdDisconnectClick();
    during.requestsAfterSecond = static_cast<int>(sim.Requests().size());
    during.connectEnabled = w.cmdConnect->isEnabled();
    during.disconnectEnabled = w.cmdDisconnect->isEnabled();
    during.connected = TelescopeState().Connected;
    sim.LetGo(QStringLiteral("PUT telescope/park"));
  };
  EXPECT_EQ(Run(901), 1);
  Settle();
  clock.onEvents = {};
  ASSERT_TRUE(during.clicked);
  EXPECT_EQ(during.requestsAfterSecond, during.requestsAfterFirst) << "the second click sent nothing";
  EXPECT_FALSE(during.connectEnabled);
  EXPECT_FALSE(during.disconnectEnabled);
  EXPECT_EQ(during.connected, -1) << "shown as under way, not as done";
  // Carried out once the park's wait ended.
  const QStringList requests = sim.Requests();
  const auto park = requests.indexOf(QStringLiteral("PUT telescope/park"));
  const auto disconnected = requests.indexOf(QStringLiteral("PUT telescope/connected connected=False"));
  ASSERT_GE(park, 0) << requests.join('|').toStdString();
  EXPECT_GT(disconnected, park) << requests.join('|').toStdString();
  EXPECT_EQ(requests.count(QStringLiteral("PUT telescope/connected connected=False")), 1);
  sim.With([](AlpacaState& s) {
    EXPECT_EQ(s.scope.connectedClients, 0);
    EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
  });
  EXPECT_EQ(Ascom::State().AscomTelescope, nullptr);
  EXPECT_FALSE(Ascom::DisconnectPending());
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_TRUE(w.cmdConnect->isEnabled());
  EXPECT_FALSE(w.cmdDisconnect->isEnabled());
}

// Disconnect pressed while an ASCOM connection is under way ends it: the
// call waiting for a device that does not answer is cut instead of waited
// out, no later step of the connection reaches the devices, what was
// connected is let go of, and the user is told that the attempt ended.
TEST_F(AscomTest, ADisconnectDuringTheConnectionEndsItAtOnce) {
  // Far longer than the attempt may take once ended: a call waited out
  // instead of cut outlasts the driver's wait (Settle fails).
  platform::ascom::CallTimeouts() = {600000, 600000};
  const struct Case {
    const char* name;
    bool parking, focuser;
    const char* hangs;      // the member that never answers
    const char* pressAt;    // Disconnect is pressed once this request came
    QStringList neverAsked; // steps after it, which must not come
  } cases[] = {
      {"the mount's own connection", false, false, "telescope/connected", "PUT telescope/connected",
       {"GET telescope/cansettracking", "PUT focuser/connected"}},
      {"the park capability read", true, true, "telescope/canpark", "GET telescope/canpark",
       {"GET telescope/atpark", "GET telescope/cansettracking", "PUT focuser/connected"}},
      {"the focuser's connection", false, true, "focuser/connected", "PUT focuser/connected",
       {"PUT focuser/halt"}},
  };
  fmThc w;
  w.FormLoad();
  w.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Ascom_manage_parking) = c.parking ? 1 : 0;
    Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
    Param::Int(Param::Ascom_use_focuser) = c.focuser ? 1 : 0;
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    sim.Fail(QString::fromLatin1(c.hangs), {0, false, true});
    sim.ClearRequests();
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    bool pressed = false;
    clock.onEvents = [&] {
      if (pressed || sim.Requests(QString::fromLatin1(c.pressAt)).isEmpty()) return;
      pressed = true;
      QTest::mouseClick(w.cmdDisconnect, Qt::LeftButton);
    };
    w.cmdConnectClick();
    Settle();
    clock.onEvents = {};
    ASSERT_TRUE(pressed);
    EXPECT_EQ(TelescopeState().Connected, 0);
    const QStringList requests = sim.Requests();
    for (const QString& step : c.neverAsked) {
      EXPECT_TRUE(requests.filter(step).isEmpty()) << step.toStdString() << " in " << requests.join('|').toStdString();
    }
    EXPECT_TRUE(Telescope::Thc().messages.contains(Msg(5947)))
        << Telescope::Thc().messages.join('|').toStdString();
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    EXPECT_FALSE(Ascom::State().AscomTelescope) << "the devices let go of";
    EXPECT_FALSE(Ascom::State().AscomFocuser);
    EXPECT_FALSE(Telescope::Thc().tmrSystemGetPos.Enabled()) << "no position requests";
    sim.With([](AlpacaState& s) {
      EXPECT_EQ(s.scope.connectedClients, 0);
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
      EXPECT_FALSE(s.scope.slewing);
      EXPECT_FALSE(s.focuser.moving);
    });
    EXPECT_EQ(w.shpTelescopeStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(w.cmdConnect->isEnabled());
    EXPECT_FALSE(w.cmdDisconnect->isEnabled());
  }
  // The devices answer again: the next attempt connects.
  platform::ascom::CallTimeouts() = {20000, 20000};
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  w.cmdConnectClick();
  Settle();
  EXPECT_EQ(TelescopeState().Connected, -1);
  w.cmdDisconnectClick();
  Settle();
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// An ASCOM goto is a motion too: while the mount slews a refusal goes to the
// message list and the stop ends the goto; once the mount is at its target
// (or stopped) a refusal is a box again.
TEST_F(AscomTest, ARunningGotoIsAMotionTheStopReaches) {
  Param::Dbl(Param::Ascom_rate_de_m) = 1;
  Connect();
  ShownHandController shown;
  const QString refusedLine = Msg(5943) + QStringLiteral(" failure on request");
  const QString refusedBox = Msg(5943) + QStringLiteral("\r\nfailure on request");
  struct Case {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"the emergency stop", [] { Telescope::EmergencyStop(); }},
      {"the mount at its target",
       [this] {
         sim.With([](AlpacaState& s) {
           s.scope.slewing = false;
           s.scope.rightAscension = 6.5;
           s.scope.declination = -12.25;
         });
         clock.Pass(500);
         Telescope::Thc().PositionTick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Slew_alpha_h) = 6;
    Param::Int(Param::Slew_alpha_m) = 30;
    Param::Int(Param::Slew_delta_d) = 12;
    Param::Int(Param::Slew_delta_m) = 15;
    Param::Int(Param::Slew_delta_neg_zero) = 1;
    Telescope::Thc().PositionTick();
    Settle();
    Telescope::ExecuteCommand(1401, 1, 0);
    Settle();
    ASSERT_TRUE(sim.With([](AlpacaState& s) { return s.scope.slewing; }));
    EXPECT_TRUE(Telescope::MountMoving());
    // A move the driver refuses while the mount slews.
    sim.Fail(QStringLiteral("telescope/moveaxis"), {0x40B});
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    Telescope::ExecuteCommand(2, 1, 8);
    Settle();
    EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
    EXPECT_TRUE(Telescope::Thc().messages.contains(refusedLine))
        << Telescope::Thc().messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.slewing; })) << "the goto goes on";
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    c.end();
    Settle();
    sim.With([](AlpacaState& s) {
      EXPECT_FALSE(s.scope.slewing);
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0}));
    });
    EXPECT_FALSE(Telescope::MountMoving());
    // At rest the refusal is a box.
    sim.Fail(QStringLiteral("telescope/moveaxis"), {0x40B});
    sink.boxes.clear();
    Telescope::ExecuteCommand(2, 1, 8);
    Settle();
    EXPECT_EQ(sink.Texts(), QStringList{refusedBox});
    sim.With([](AlpacaState& s) {
      s.faults.clear();
      s.scope.rightAscension = 0;
      s.scope.declination = 0;
    });
  }
  // A mount without the asynchronous goto answers once it is there: a
  // motion while the call lasts, at rest after it.
  // Its answer held until the pad has been seen during the call, within a
  // time-out no hold comes near.
  sim.With([](AlpacaState& s) { s.scope.canSlewAsync = false; });
  platform::ascom::CallTimeouts() = {20000, 20000};
  const QString slew = QStringLiteral("PUT telescope/slewtocoordinates");
  sim.Hold(slew);
  bool movingDuringTheCall = false;
  clock.onEvents = [&] {
    if (!sim.With([&](AlpacaState& s) { return s.received.contains(slew); })) return;
    movingDuringTheCall = movingDuringTheCall || Telescope::MountMoving();
    sim.LetGo(slew);
  };
  Telescope::ExecuteCommand(1401, 1, 0);
  Settle();
  clock.onEvents = {};
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/slewtocoordinates")).size(), 1);
  EXPECT_TRUE(movingDuringTheCall);
  EXPECT_FALSE(Telescope::MountMoving());
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// A driver that refuses to switch tracking while its mount tracks on: after
// every change, taken or refused, the tracking button shows the mount's
// Tracking as read back, and the message list never says tracking was
// switched on by a change the driver refused.
TEST_F(AscomTest, TheTrackingButtonFollowsTheMountAfterRefusedChanges) {
  // Every reply comes at once (or is a refusal): the fixture's time-outs,
  // which no loaded machine comes near, stand.
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  sim.With([](AlpacaState& s) { s.scope.tracking = true; });
  sim.Fail(QStringLiteral("PUT telescope/tracking"), {0x40B});
  fmThc w;
  w.FormLoad();
  w.show();
  auto buttonOn = [&w] { return w.pad[Telescope::kTracking]->property("on").toBool(); };
  const QString refused = System::ComposeMessageWithText(5943, QStringLiteral("failure on request"), 0).text;
  // The stop not confirmed goes to the list: the window is shown and the
  // mount may still move.
  const QString unconfirmed = Msg(5940).replace(QLatin1Char('\n'), QLatin1Char(' '));
  struct Step {
    const char* name;
    std::function<void()> act;
    QStringList boxes;
    QString line;  // a line the list must hold
  };
  const Step steps[] = {
      {"the connection finds the mount tracking", [&w] { w.cmdConnectClick(); }, {refused}, {}},
      {"Stop pressed", [&w] { QTest::mouseClick(w.pad[Telescope::kStop], Qt::LeftButton); }, {}, unconfirmed},
      {"emergency stop", [&w] { QTest::mouseClick(w.cmdEmergencyStop, Qt::LeftButton); }, {}, unconfirmed},
      {"Stop pressed while a position read waits",
       [&] {
         // The position read answers once the user has pressed Stop.
         sim.Hold(QStringLiteral("telescope/rightascension"));
         // The tracking-off refused before is owed: the read goes out once
         // it is due again.
         Until([] {
           return std::all_of(Ascom::State().owedStops.begin(), Ascom::State().owedStops.end(),
                              [](const Ascom::OwedStop& o) { return o.nextTry.hasExpired(); });
         });
         bool pressed = false;
         clock.onEvents = [&] {
           if (pressed) {
             sim.LetGo(QStringLiteral("telescope/rightascension"));
             return;
           }
           if (!sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("GET telescope/rightascension")); })) {
             return;
           }
           pressed = true;
           QTest::mouseClick(w.pad[Telescope::kStop], Qt::LeftButton);
         };
         Telescope::Thc().PositionTick();
         Settle();
         clock.onEvents = {};
         EXPECT_TRUE(pressed);
         sim.LetGo(QStringLiteral("telescope/rightascension"));
       },
       {},
       unconfirmed},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    sink.boxes.clear();
    Telescope::Thc().messages.clear();
    sim.With([](AlpacaState& s) { s.received.clear(); });
    step.act();
    Settle();
    ASSERT_EQ(TelescopeState().Connected, -1);
    EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; })) << "the mount tracks on";
    EXPECT_TRUE(buttonOn()) << "and the button shows it";
    EXPECT_EQ(Telescope::Requested(Telescope::kTracking), 1);
    EXPECT_EQ(Telescope::Applied(Telescope::kTracking), 1);
    EXPECT_EQ(sink.Texts().join('|').toStdString(), step.boxes.join('|').toStdString());
    const QStringList& list = Telescope::Thc().messages;
    EXPECT_FALSE(list.contains(Msg(5291))) << list.join('|').toStdString();
    if (!step.line.isEmpty()) {
      EXPECT_TRUE(list.contains(step.line)) << list.join('|').toStdString();
    }
  }
  // The driver takes the changes again: the button follows them.
  sim.With([](AlpacaState& s) { s.faults.clear(); });
  sink.boxes.clear();
  QTest::mouseClick(w.pad[Telescope::kStop], Qt::LeftButton);
  Settle();
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
  EXPECT_FALSE(buttonOn());
  QTest::mouseClick(w.pad[Telescope::kTracking], Qt::LeftButton);
  Settle();
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));
  EXPECT_TRUE(buttonOn());
  EXPECT_EQ(Telescope::Thc().messages.last(), Msg(5291));
  EXPECT_EQ(sink.Texts(), QStringList{});
  w.cmdDisconnectClick();
  Settle();
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// Contact is lost when the mount stops answering, not when the program did
// not ask: a park the mount takes long to carry out, with its box before it,
// keeps the position unasked well past the contact watch, and the contact
// stays; a mount that then stops answering the position loses it.
TEST_F(AscomTest, ASlowCallIsNoLossOfContact) {
  // The park is held until the test lets it go and the lost position is an
  // HTTP error: no request waits for a time-out, and the fixture's ones,
  // which no loaded machine comes near, stand.
  Param::Int(Param::Ascom_manage_parking) = 1;
  Connect();
  ShownHandController shown;
  auto& thc = Telescope::Thc();
  thc.messages.clear();
  thc.PositionTick();
  Settle();
  ASSERT_FALSE(thc.ContactLost());
  // The mount carries the park out in a second of its own; meanwhile the
  // position ticks come for eight seconds of the program's time.
  // Held until those ticks have come.
  sim.Hold(QStringLiteral("PUT telescope/park"));
  bool ticked = false, lostMeanwhile = false;
  clock.onEvents = [&] {
    if (ticked || !sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/park")); })) return;
    ticked = true;
    for (int i = 0; i < 16; ++i) {
      thc.PositionTick();
      clock.Pass(500);
    }
    lostMeanwhile = thc.ContactLost();
    sim.LetGo(QStringLiteral("PUT telescope/park"));
  };
  EXPECT_EQ(Run(901), 1);
  clock.onEvents = {};
  ASSERT_TRUE(ticked) << "the park waited for its answer";
  thc.PositionTick();
  Settle();
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.atPark; })) << "the mount parked";
  EXPECT_EQ(sink.Texts(), QStringList{Msg(5773)});
  EXPECT_FALSE(lostMeanwhile);
  EXPECT_FALSE(thc.ContactLost());
  EXPECT_FALSE(thc.messages.contains(Msg(5945))) << thc.messages.join('|').toStdString();
  // The mount no longer answers the position: lost, and told once.
  sim.Fail(QStringLiteral("telescope/rightascension"), {0, true});
  for (int i = 0; i < 16; ++i) {
    thc.PositionTick();
    Settle();
    clock.Pass(500);
  }
  EXPECT_TRUE(thc.ContactLost());
  EXPECT_EQ(thc.messages.count(Msg(5945)), 1);
}

// The user disconnects while a position read waits at the mount. The
// Disconnect goes ahead of the read given with it and not yet sent, and
// outlasts the contact watch (the focuser's halt answered late); that read
// then ends, refused, once the program has let go of the mount. The
// position was no longer asked for and the user asked for the
// disconnection: no loss of contact is told. A read failing while the
// position is asked for still tells it (ASlowCallIsNoLossOfContact).
TEST_F(AscomTest, AReadLeftBehindTheUsersDisconnectTellsNoLossOfContact) {
  Param::Int(Param::Ascom_use_focuser) = 1;
  fmThc w;
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWindow(w));
  auto& thc = Telescope::Thc();
  thc.PositionTick();
  Settle();
  thc.messages.clear();
  ASSERT_FALSE(thc.ContactLost());
  ASSERT_TRUE(thc.tmrSystemGetPos.Enabled());
  const auto arrived = [this](const char* request) {
    return Eventually([this, request] {
      return sim.With([request](AlpacaState& s) { return s.received.contains(QString::fromLatin1(request)); });
    });
  };
  sim.ClearRequests();
  sim.Hold(QStringLiteral("GET telescope/rightascension"));
  sim.Hold(QStringLiteral("PUT focuser/halt"));
  thc.PositionTick();
  ASSERT_TRUE(arrived("GET telescope/rightascension"));
  w.cmdDisconnectClick();
  // The right ascension answered, and taken: the last sign of life.
  const int64_t before = Telescope::TelescopeState().PositionReplyMs;
  sim.LetGo(QStringLiteral("GET telescope/rightascension"));
  ASSERT_TRUE(Eventually([before] { return Telescope::TelescopeState().PositionReplyMs != before; }));
  ASSERT_TRUE(arrived("PUT focuser/halt"));
  clock.Pass(8000);
  sim.LetGo(QStringLiteral("PUT focuser/halt"));
  EXPECT_TRUE(Eventually([] { return !Ascom::DisconnectPending() && Ascom::Idle(); }));
  Settle();
  EXPECT_FALSE(thc.ContactLost());
  EXPECT_FALSE(thc.messages.contains(Msg(5945))) << thc.messages.join('|').toStdString();
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// Once the program is ending (a logout's signal, or its exit giving the
// stops), whatever asks for a motion (a box answered for the user, a timer,
// a command given late) starts none: its start request is never sent, the
// command ends with 0 and the standard error names what was not sent. The
// stops still go out.
TEST_F(AscomTest, OnceTheProgramIsEndingNoRequestStartsAMotion) {
  Param::Int(Param::Ascom_manage_parking) = 1;
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  Param::Int(Param::Ascom_use_focuser) = 1;
  Param::Dbl(Param::Ascom_rate_ra_m) = 3;
  Param::Lng(Param::Thc_focus_value) = 500;
  const struct Case {
    const char* name;
    int16_t code, onOff;
    int32_t speed;
    std::function<void(AlpacaState&)> mount;
    const char* start;    // the request that would start the motion
    const char* notSent;  // what the standard error names
  } cases[] = {
      {"a move", 4, 1, 8, {}, "PUT telescope/moveaxis axis=0 rate=3", "telescope/moveaxis"},
      {"a goto", 1401, 1, 0, {}, "PUT telescope/slewtocoordinatesasync", "telescope/slewtocoordinatesasync"},
      {"a park", 901, -1, -1, {}, "PUT telescope/park", "telescope/park"},
      {"an unpark", 901, -1, -1, [](AlpacaState& s) { s.scope.atPark = true; }, "PUT telescope/unpark",
       "telescope/unpark"},
      {"tracking on", 1, 1, -1, {}, "PUT telescope/tracking tracking=True", "telescope/tracking"},
      {"a synchronisation", 1001, -1, -1, [](AlpacaState& s) { s.scope.tracking = true; },
       "PUT telescope/synctocoordinates", "telescope/synctocoordinates"},
      {"a focuser move", 12, -1, -1, {}, "PUT focuser/move", "focuser/move"},
  };
  const struct Ending {
    const char* name;
    std::function<void()> begin;
  } endings[] = {
      {"a logout's signal", [] { System::EndNestedLoops(); }},
      {"the exit giving its stops", [] { Ascom::State().exiting = true; }},
  };
  for (const Ending& e : endings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.name);
      sim.Restart();
      Connect();
      if (c.mount) sim.With(c.mount);
      sim.ClearRequests();
      e.begin();
      testing::internal::CaptureStderr();
      EXPECT_EQ(Run(c.code, c.onOff, c.speed), 0);
      // A stop given then still goes out.
      Run(4, 0);
      const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
      const QStringList requests = sim.Requests();
      for (const QString& r : requests) {
        EXPECT_FALSE(r.startsWith(QLatin1String(c.start))) << requests.join('|').toStdString();
      }
      EXPECT_TRUE(requests.contains(QStringLiteral("PUT telescope/moveaxis axis=0 rate=0")))
          << requests.join('|').toStdString();
      EXPECT_TRUE(told.contains(Msg(5954))) << told.toStdString();
      EXPECT_TRUE(told.contains(QLatin1String(c.notSent))) << told.toStdString();
      System::ResetProgramEnd();
      Ascom::State().exiting = false;
      Run(1102);
      sink.boxes.clear();
    }
  }
}

}  // namespace
}  // namespace telescope_test
