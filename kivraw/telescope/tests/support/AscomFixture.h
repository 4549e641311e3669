// The ASCOM driver's tests against the Alpaca simulator: a connected
// simulated mount under time-outs no loaded machine reaches (a row about a
// time-out sets its own), the commands run directly.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "AlpacaSimulator.h"
#include "TelescopeTestSupport.h"
#include "platform/ascom/Alpaca.h"
#include "telescope/Ascom.h"
#include "telescope/AscomSequence.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/Timing.h"
#include "telescope/fmThc.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {

class AscomTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    ASSERT_TRUE(sim.Ready());
    Ascom::Reset();
    saved_ = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    Ascom::TimeoutsOfRequests() = {};
    Param::Int(Param::Telescope_type) = 2;
    Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
    Param::Txt(Param::Ascom_focuser_driver_id) = sim.FocuserId();
  }
  void TearDown() override {
    Ascom::Reset();
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = saved_;
    TelescopeTest::TearDown();
  }
  // A row about a time-out: the requests beginning with one of `held` (a
  // start, a read the simulator holds past it) take `limits`, as does the
  // driver's own bound built on a call's time-out (the wait for late starts
  // at a disconnect); every other request one no loaded machine reaches.
  static void TimeOutOnly(const QStringList& held, platform::ascom::Timeouts limits) {
    platform::ascom::CallTimeouts() = limits;
    Ascom::TimeoutsOfRequests() = [held](const QString& request) -> std::optional<platform::ascom::Timeouts> {
      for (const QString& h : held) {
        if (request.startsWith(h)) return std::nullopt;
      }
      return kUnreachedTimeouts;
    };
  }
  // The same for every start (a move, a goto, a focuser's move): the
  // requests a row's mount holds as it comes in.
  static void TimeOutOnlyStarts(platform::ascom::Timeouts limits) {
    platform::ascom::CallTimeouts() = limits;
    Ascom::TimeoutsOfRequests() = [](const QString& request) -> std::optional<platform::ascom::Timeouts> {
      const bool move = request.startsWith(QStringLiteral("PUT telescope/moveaxis ")) &&
                        !request.endsWith(QStringLiteral(" rate=0"));
      const bool start = move || request.startsWith(QStringLiteral("PUT telescope/slewtocoordinates")) ||
                         request.startsWith(QStringLiteral("PUT focuser/move"));
      if (start) return std::nullopt;
      return kUnreachedTimeouts;
    };
  }
  // Gives the command and returns its result once the driver has carried
  // it out: a command handed to a device's sequence is waited for through
  // the program's event loop (and the test clock's rounds of events).
  int16_t Run(int16_t code, int16_t onOff = -1, int32_t speed = -1) {
    auto result = std::make_shared<std::optional<int16_t>>();
    Ascom::Submit(code, Telescope::TelescopeCommandArgs{onOff, speed}, [result](int16_t r) { *result = r; });
    Until([&] { return result->has_value(); });
    return result->value_or(-1);
  }
  // A command whose calls all answer at once, under time-outs that a loaded
  // machine keeps: the fixture's short ones are for the calls a test makes
  // late, and a busy machine can answer an ordinary call past them.
  int16_t RunAnswered(int16_t code) {
    const platform::ascom::Timeouts shortOnes = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = {20000, 20000};
    const int16_t result = Run(code);
    // What the command gave in its turn (a connection's tracking-on).
    Settle();
    platform::ascom::CallTimeouts() = shortOnes;
    return result;
  }
  // Connected, with the requests and boxes of the connection forgotten.
  void Connect() {
    ASSERT_EQ(RunAnswered(1101), 1) << sink.Texts().join(QLatin1Char('|')).toStdString();
    sim.ClearRequests();
    sink.boxes.clear();
  }
  // The hand controller loaded, shown and connected through its Connect
  // button (callers wrap it in ASSERT_NO_FATAL_FAILURE).
  void ConnectThroughTheWindow(fmThc& w) {
    w.FormLoad();
    w.show();
    // The connection's calls all answer at once: time-outs a loaded machine
    // keeps, as for RunAnswered.
    const platform::ascom::Timeouts shortOnes = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = {20000, 20000};
    w.cmdConnectClick();
    Settle();
    platform::ascom::CallTimeouts() = shortOnes;
    ASSERT_EQ(Telescope::TelescopeState().Connected, -1) << sink.Texts().join('|').toStdString();
  }
  // Alpha+ pressed, and let go of once its start has reached the mount (a
  // release before that cancels the start, which never goes out).
  void PressAndReleaseOnceSent() {
    sim.With([](AlpacaState& s) { s.received.clear(); });
    Telescope::PressDirection(Telescope::kAlphaPlus);
    Until([this] {
      return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("PUT telescope/moveaxis")); });
    });
    Telescope::ReleaseDirection(Telescope::kAlphaPlus);
  }
  QStringList MoveAxisRequests() { return sim.Requests(QStringLiteral("PUT telescope/moveaxis")); }
  // The program's event loop (its timers, the watch's ticks) run until
  // `done`. The deadline is one only a hung driver reaches: a loaded machine
  // stretches every wait, so a test waits for what it counts, not for a time.
  static constexpr int kPatienceMs = 60000;
  static bool Eventually(const std::function<bool()>& done, int ms = kPatienceMs) { return QTest::qWaitFor(done, ms); }
  // The watch of the starts given up on has ended: each one's fate known,
  // each motion it stopped told, nothing left in the mount's sequence.
  static bool LateWatchEnded() {
    return Ascom::State().lateMotions.empty() && Ascom::State().untoldStops.empty() && Ascom::Idle();
  }
  // The hand controller counted as shown (its boxes give way to the stop
  // while the mount moves), its beeps counted; undone at the end.
  struct ShownHandController {
    int beeps = 0;
    testsupport::ThcStandIn pad;
    ShownHandController() {
      pad.beep = [this] { ++beeps; };
      pad.Install();
      Telescope::Thc().visible = true;
    }
    ~ShownHandController() {
      Telescope::Thc().visible = false;
      testsupport::ThcStandIn::RemoveAll();
    }
    ShownHandController(const ShownHandController&) = delete;
    ShownHandController& operator=(const ShownHandController&) = delete;
  };
  static QString Msg(int id) { return Messages::Text(static_cast<int16_t>(id)); }

  AlpacaSimulator sim;

 private:
  platform::ascom::Timeouts saved_;
};

}  // namespace telescope_test
