// The Alpaca simulator the driver's tests run against: a restart stands for
// a new mount, so that nothing a row of a test asked of the mount before
// reaches the next row's.
#include <gtest/gtest.h>

#include <QJsonValue>
#include <QTest>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ascom/Alpaca.h"
#include "support/AlpacaSimulator.h"

namespace telescope_test {
namespace {

// Each answer still to come when the simulator restarts (held, carried out
// late, or carried out at once and answered late) is dropped: the new mount
// carries nothing out, nothing of it is counted as still to come, and the
// client's call ends with its connection closed instead of a reply.
TEST(AlpacaSimulatorTest, ARestartDropsEveryAnswerStillToCome) {
  const QString kStart = QStringLiteral("PUT telescope/moveaxis");
  const QString kRead = QStringLiteral("GET telescope/rightascension");
  struct Case {
    const char* name;
    std::function<void(AlpacaSimulator&)> arrange;
    bool start;  // a MoveAxis at rate 3, else a read of RightAscension
  };
  const Case cases[] = {
      {"a start held", [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.moveStartHeld = true; }); }, true},
      {"a start carried out late",
       [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.moveStartDelayMs = 2000; }); }, true},
      {"a start answered late",
       [](AlpacaSimulator& s) { s.With([](AlpacaState& st) { st.moveStartReplyDelayMs = 2000; }); }, true},
      {"a start whose connection is closed late",
       [](AlpacaSimulator& s) {
         s.With([](AlpacaState& st) {
           st.moveStartHeld = true;
           st.moveStartCloseMs = 2000;
         });
       },
       true},
      {"a read held", [](AlpacaSimulator& s) { s.Hold(QStringLiteral("telescope/rightascension")); }, false},
      {"the next read held", [](AlpacaSimulator& s) { s.HoldNext(QStringLiteral("telescope/rightascension")); }, false},
      {"a read answered late",
       [](AlpacaSimulator& s) { s.Fail(QStringLiteral("telescope/rightascension"), {0, false, false, 2000}); },
       false},
  };
  AlpacaSimulator sim;
  ASSERT_TRUE(sim.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Restart();
    c.arrange(sim);
    const platform::ascom::AlpacaDevice device(*platform::ascom::ParseDeviceId(sim.TelescopeId()),
                                               QStringLiteral("telescope"));
    struct Ended {
      bool failed = false;
      QJsonValue value;
    };
    auto ended = std::make_shared<std::optional<Ended>>();
    const platform::ascom::Timeouts patient{60000, 60000, 0, 250};
    const auto reply = [ended](const QJsonValue& value, std::exception_ptr error) {
      *ended = Ended{error != nullptr, value};
    };
    if (c.start) {
      device.Start("PUT", QStringLiteral("moveaxis"), {{QStringLiteral("Axis"), QStringLiteral("0")}, {QStringLiteral("Rate"), QStringLiteral("3")}},
                   false, patient, reply);
    } else {
      device.Start("GET", QStringLiteral("rightascension"), {}, false, patient, reply);
    }
    const QString request = c.start ? kStart : kRead;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.With([&](AlpacaState& s) { return s.received.contains(request); }); },
                                60000));
    sim.Restart();
    EXPECT_EQ(sim.AnswersDue(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended->has_value(); }, 60000));
    EXPECT_TRUE((*ended)->failed) << "answered after the restart";
    sim.With([&](AlpacaState& s) {
      EXPECT_EQ(s.scope.axisRate, (std::array<double, 2>{0, 0})) << "an old start carried out on the new mount";
      EXPECT_FALSE(s.requests.contains(request)) << s.requests.join('|').toStdString();
    });
  }
}

}  // namespace
}  // namespace telescope_test
