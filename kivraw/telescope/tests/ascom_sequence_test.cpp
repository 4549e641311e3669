// A device's request sequence against the Alpaca simulator: commands one
// after another while the event loop stays free, a stop sent at once beside
// a slow request and cancelling what the commands before it have not sent,
// stops given together going out together, a unit whose request never
// resumes it given up on, and the coroutine shapes both compilers build.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ascom/Alpaca.h"
#include "settings/StringTable.h"
#include "support/AlpacaSimulator.h"
#include "telescope/AscomSequence.h"
#include "telescope/ThcLink.h"

namespace telescope_test {
namespace {

using Ascom::Task;
using Ascom::Unit;
using platform::ascom::AlpacaDevice;
using platform::ascom::DeviceId;

Task<int16_t> ParkedWithoutLocals(Unit& u, AlpacaDevice device) {
  if (co_await u.GetBool(device, QStringLiteral("atpark"))) co_return 2;
  co_return 1;
}

Task<int16_t> ParkedBoundFirst(Unit& u, AlpacaDevice device) {
  const bool parked = co_await u.GetBool(device, QStringLiteral("atpark"));
  if (parked) co_return 2;
  co_return 1;
}

class AscomSequenceTest : public ::testing::Test {
 protected:
  // Only a hung sequence reaches it: a loaded machine stretches every wait.
  static constexpr int kPatienceMs = 60000;
  void SetUp() override {
    ASSERT_TRUE(sim.Ready());
    saved_ = platform::ascom::CallTimeouts();
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
  }
  void TearDown() override {
    sequence.Drop();
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = saved_;
    Ascom::GiveUpAfterTimeOutMs() = savedGiveUp_;
  }
  AlpacaDevice Scope() const { return AlpacaDevice(*platform::ascom::ParseDeviceId(sim.TelescopeId()), "telescope"); }
  QStringList Carried() { return sim.Requests(); }
  bool Received(const QString& request) {
    return sim.With([&](AlpacaState& s) { return s.received.contains(request); });
  }
  // A move: the park read, then the start of axis 0 at `rate`.
  Ascom::Command Move(double rate) {
    return [this, rate](Unit& u) -> Task<int16_t> {
      const bool parked = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
      if (parked) co_return 0;
      const platform::ascom::FormFields form{{QStringLiteral("Axis"), QStringLiteral("0")},
                                             {QStringLiteral("Rate"), platform::ascom::FormNumber(rate)}};
      co_await u.Put(Scope(), QStringLiteral("moveaxis"), form);
      co_return 1;
    };
  }
  Ascom::Command StopAxis() {
    return [this](Unit& u) -> Task<int16_t> {
      const platform::ascom::FormFields form{{QStringLiteral("Axis"), QStringLiteral("0")},
                                             {QStringLiteral("Rate"), QStringLiteral("0")}};
      co_await u.Put(Scope(), QStringLiteral("moveaxis"), form);
      co_return 1;
    };
  }

  // `shape` on a mount parked and not: it ends with 2 and 1.
  void ExpectParkedShape(Task<int16_t> (*shape)(Unit&, AlpacaDevice)) {
    for (const bool parked : {false, true}) {
      SCOPED_TRACE(parked ? "parked" : "not parked");
      sim.With([parked](AlpacaState& s) { s.scope.atPark = parked; });
      std::optional<int16_t> ended;
      sequence.Add([this, shape](Unit& u) { return shape(u, Scope()); }, [&](int16_t r) { ended = r; });
      ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, kPatienceMs));
      EXPECT_EQ(*ended, parked ? 2 : 1);
    }
  }

  AlpacaSimulator sim;
  Ascom::Sequence sequence;

 private:
  platform::ascom::Timeouts saved_;
  int savedGiveUp_ = Ascom::GiveUpAfterTimeOutMs();
};

// A slow read waits on the device's thread: the command is given and the
// call returns at once, and events (a timer, the user's clicks) are handled
// by the program's own loop while the read is under way.
TEST_F(AscomSequenceTest, ASlowReadNeverHoldsTheEventLoop) {
  // Answered once the test has seen the timer fire.
  sim.Hold(QStringLiteral("telescope/atpark"));
  std::optional<int16_t> ended;
  sequence.Add(Move(3), [&](int16_t r) { ended = r; });
  // Given, not carried out: the read has not even been answered.
  EXPECT_FALSE(ended.has_value());
  EXPECT_FALSE(sequence.Idle());
  bool timerFired = false, readAnsweredThen = true, endedThen = true;
  QTimer::singleShot(20, [&] {
    timerFired = true;
    readAnsweredThen = Carried().contains(QStringLiteral("GET telescope/atpark"));
    endedThen = ended.has_value();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, kPatienceMs));
  EXPECT_FALSE(readAnsweredThen);
  EXPECT_FALSE(endedThen);
  sim.LetGo(QStringLiteral("telescope/atpark"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, kPatienceMs));
  EXPECT_EQ(*ended, 1);
  EXPECT_TRUE(sequence.Idle());
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).size(), 1);
}

// Commands given while one waits are carried out after it, in the order
// given, each with its requests in its own order.
TEST_F(AscomSequenceTest, CommandsGivenDuringASlowOneFollowItInOrder) {
  // The first read held until the other commands have been given.
  sim.HoldNext(QStringLiteral("telescope/atpark"));
  QList<int> order;
  sequence.Add(Move(3), [&](int16_t) { order << 1; });
  sequence.Add(Move(-2), [&](int16_t) { order << 2; });
  sequence.Add(StopAxis(), [&](int16_t) { order << 3; });
  EXPECT_EQ(sequence.Pending(), 3);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return sim.With([](AlpacaState& s) { return s.received.contains(QStringLiteral("GET telescope/atpark")); }); },
      kPatienceMs));
  sim.LetGo(QStringLiteral("telescope/atpark"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, kPatienceMs));
  EXPECT_EQ(order, (QList<int>{1, 2, 3}));
  const QStringList carried = Carried();
  ASSERT_EQ(carried.size(), 5) << carried.join('|').toStdString();
  EXPECT_TRUE(carried[0].startsWith(QLatin1String("GET telescope/atpark")));
  EXPECT_TRUE(carried[1].contains(QLatin1String("rate=3"), Qt::CaseInsensitive));
  EXPECT_TRUE(carried[2].startsWith(QLatin1String("GET telescope/atpark")));
  EXPECT_TRUE(carried[3].contains(QLatin1String("rate=-2"), Qt::CaseInsensitive));
  EXPECT_TRUE(carried[4].contains(QLatin1String("rate=0"), Qt::CaseInsensitive));
}

// The stop goes out while the read of the command before it is still under
// way, and the command's start never follows it; a command given after the
// stop is carried out as usual.
TEST_F(AscomSequenceTest, AStopGoesOutAtOnceAndCancelsWhatTheCommandsBeforeItHaveNotSent) {
  // Answered once the stop has been carried out.
  sim.Hold(QStringLiteral("telescope/atpark"));
  std::optional<int16_t> moveEnded, queuedEnded, stopEnded, afterEnded;
  sequence.Add(Move(3), [&](int16_t r) { moveEnded = r; });
  sequence.Add(Move(5), [&](int16_t r) { queuedEnded = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Received(QStringLiteral("GET telescope/atpark")); }, kPatienceMs));
  sequence.Stop(StopAxis(), [&](int16_t r) { stopEnded = r; });
  EXPECT_EQ(sequence.StopsRunning(), 1);
  sequence.Add(Move(7), [&](int16_t r) { afterEnded = r; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return stopEnded.has_value(); }, kPatienceMs));
  sim.LetGo(QStringLiteral("telescope/atpark"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return afterEnded.has_value(); }, kPatienceMs));
  EXPECT_EQ(stopEnded, std::optional<int16_t>(1));
  EXPECT_EQ(moveEnded, std::optional<int16_t>(0));
  EXPECT_EQ(queuedEnded, std::optional<int16_t>(0));
  EXPECT_EQ(afterEnded, std::optional<int16_t>(1));
  const QStringList moves = sim.Requests(QStringLiteral("PUT telescope/moveaxis"));
  ASSERT_EQ(moves.size(), 2) << Carried().join('|').toStdString();
  EXPECT_TRUE(moves[0].contains(QLatin1String("rate=0"), Qt::CaseInsensitive));
  EXPECT_TRUE(moves[1].contains(QLatin1String("rate=7"), Qt::CaseInsensitive));
  // The stop was carried out before the slow read answered.
  const QStringList carried = Carried();
  EXPECT_LT(carried.indexOf(QRegularExpression(QStringLiteral("PUT telescope/moveaxis.*"))),
            carried.indexOf(QRegularExpression(QStringLiteral("GET telescope/atpark.*"))))
      << carried.join('|').toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 7); });
}

// A start given `besideRead` goes out beside a read that gives way while
// that read waits for its reply; any other command, and a start given
// behind one, waits for the read; a read waits for the start.
TEST_F(AscomSequenceTest, OnlyAStartGoesOutBesideAReadUnderWay) {
  const auto read = [this](Unit& u) -> Task<int16_t> {
    co_await u.Get(Scope(), QStringLiteral("rightascension"));
    co_return 1;
  };
  const auto tracking = [this](Unit& u) -> Task<int16_t> {
    co_await u.PutBool(Scope(), QStringLiteral("tracking"), QStringLiteral("Tracking"), true);
    co_return 1;
  };
  struct Case {
    const char* name;
    bool commandFirst;  // a command not given beside reads comes before the start
    bool startBeside;   // the start is given besideRead
    bool startBeforeReadEnds;
  } cases[] = {
      {"a start given beside reads", false, true, true},
      {"a start given as any command", false, false, false},
      {"a start beside reads behind another command", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) {
      s.received.clear();
      s.requests.clear();
    });
    // The first read answered once a start beside it has been carried out.
    sim.Hold(QStringLiteral("telescope/rightascension"));
    std::optional<int16_t> readEnded, secondReadEnded, commandEnded, startEnded;
    bool readEndedAtStart = false;
    sequence.Add(read, [&](int16_t r) { readEnded = r; }, false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Received(QStringLiteral("GET telescope/rightascension")); }, 10000));
    if (c.commandFirst) sequence.Add(tracking, [&](int16_t r) { commandEnded = r; });
    sequence.Add(
        [&, move = Move(3)](Unit& u) {
          readEndedAtStart = readEnded.has_value();
          return move(u);
        },
        [&](int16_t r) { startEnded = r; }, true, false, c.startBeside);
    sequence.Add(read, [&](int16_t r) { secondReadEnded = r; }, false, true);
    if (c.startBeforeReadEnds) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return startEnded.has_value(); }, kPatienceMs));
    }
    sim.LetGo(QStringLiteral("telescope/rightascension"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondReadEnded.has_value(); }, kPatienceMs));
    EXPECT_TRUE(sequence.Idle());
    EXPECT_EQ(readEnded, std::optional<int16_t>(1));
    EXPECT_EQ(startEnded, std::optional<int16_t>(1));
    EXPECT_EQ(readEndedAtStart, !c.startBeforeReadEnds);
    const QStringList carried = Carried();
    const auto at = [&](const QString& r) {
      return carried.indexOf(QRegularExpression(QRegularExpression::escape(r) + QStringLiteral(".*")));
    };
    const auto firstRead = at(QStringLiteral("GET telescope/rightascension"));
    const auto start = at(QStringLiteral("PUT telescope/moveaxis"));
    const auto secondRead = carried.lastIndexOf(QStringLiteral("GET telescope/rightascension"));
    ASSERT_GE(start, 0) << carried.join('|').toStdString();
    EXPECT_EQ(start < firstRead, c.startBeforeReadEnds) << carried.join('|').toStdString();
    EXPECT_LT(start, secondRead) << carried.join('|').toStdString();
    EXPECT_NE(firstRead, secondRead);
    if (c.commandFirst) {
      EXPECT_EQ(commandEnded, std::optional<int16_t>(1));
      EXPECT_LT(firstRead, at(QStringLiteral("PUT telescope/tracking")));
      EXPECT_LT(at(QStringLiteral("PUT telescope/tracking")), start) << carried.join('|').toStdString();
    }
  }
}

// A command that is not to give way to stops (a connection) goes on.
TEST_F(AscomSequenceTest, ACommandNotCancellableGoesOnAfterAStop) {
  // Answered once the stop has been carried out.
  sim.Hold(QStringLiteral("telescope/atpark"));
  std::optional<int16_t> ended, stopEnded;
  sequence.Add(Move(3), [&](int16_t r) { ended = r; }, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Received(QStringLiteral("GET telescope/atpark")); }, kPatienceMs));
  sequence.Stop(StopAxis(), [&](int16_t r) { stopEnded = r; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return stopEnded.has_value(); }, kPatienceMs));
  sim.LetGo(QStringLiteral("telescope/atpark"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, kPatienceMs));
  EXPECT_EQ(*ended, 1);
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 3); });
}

// A failure ends the command with 0 and the sequence goes on.
TEST_F(AscomSequenceTest, AFailedRequestEndsItsCommandOnly) {
  sim.Fail(QStringLiteral("telescope/atpark"), {0, true, false, 0});
  std::optional<int16_t> first, second;
  sequence.Add(Move(3), [&](int16_t r) { first = r; });
  sequence.Add(StopAxis(), [&](int16_t r) { second = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, kPatienceMs));
  EXPECT_EQ(first, std::optional<int16_t>(0));
  EXPECT_EQ(second, std::optional<int16_t>(1));
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).size(), 1);
}

// Dropped (a new start of the driver): what waits is told nothing, and
// nothing more goes out.
TEST_F(AscomSequenceTest, ADroppedSequenceSendsNothingMore) {
  // Answered once the sequence has been dropped.
  sim.Hold(QStringLiteral("telescope/atpark"));
  bool told = false;
  sequence.Add(Move(3), [&](int16_t) { told = true; });
  sequence.Add(Move(4), [&](int16_t) { told = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Received(QStringLiteral("GET telescope/atpark")); }, kPatienceMs));
  sequence.Drop();
  EXPECT_TRUE(sequence.Idle());
  sim.LetGo(QStringLiteral("telescope/atpark"));
  // The read answered and its reply taken: a unit still alive would have
  // sent its start from there, and that call would be under way or done.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Carried().contains(QStringLiteral("GET telescope/atpark")) && platform::ascom::CallsUnderWay() == 0; },
      kPatienceMs));
  EXPECT_FALSE(told);
  EXPECT_TRUE(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).isEmpty());
}

// Stops given together go out together: a stop that first reads something
// slow holds back no other stop's request, and a command given meanwhile
// waits for both.
TEST_F(AscomSequenceTest, StopsGivenTogetherGoOutTogether) {
  // Answered once the other stop has been carried out.
  sim.Hold(QStringLiteral("telescope/canslewasync"));
  std::optional<int16_t> abortEnded, axisEnded, afterEnded;
  sequence.Stop(
      [this](Unit& u) -> Task<int16_t> {
        const QJsonValue can = co_await u.GetForStop(Scope(), QStringLiteral("canslewasync"));
        if (can.toBool()) co_await u.PutStop(Scope(), QStringLiteral("abortslew"));
        co_return 1;
      },
      [&](int16_t r) { abortEnded = r; });
  sequence.Stop(StopAxis(), [&](int16_t r) { axisEnded = r; });
  sequence.Add(Move(4), [&](int16_t r) { afterEnded = r; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return axisEnded.has_value(); }, kPatienceMs));
  EXPECT_FALSE(afterEnded.has_value()) << "a command given after the stops went before them";
  sim.LetGo(QStringLiteral("telescope/canslewasync"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return afterEnded.has_value(); }, kPatienceMs));
  EXPECT_EQ(abortEnded, std::optional<int16_t>(1));
  EXPECT_EQ(axisEnded, std::optional<int16_t>(1));
  EXPECT_EQ(afterEnded, std::optional<int16_t>(1));
  const QStringList carried = Carried();
  const auto at = [&carried](const char* request) {
    return carried.indexOf(QRegularExpression(QString::fromLatin1(request) + QStringLiteral(".*")));
  };
  EXPECT_LT(at("PUT telescope/moveaxis.*rate=0"), at("GET telescope/canslewasync")) << carried.join('|').toStdString();
  EXPECT_LT(at("GET telescope/canslewasync"), at("PUT telescope/abortslew")) << carried.join('|').toStdString();
  EXPECT_LT(at("PUT telescope/abortslew"), at("GET telescope/atpark")) << carried.join('|').toStdString();
  sim.With([](AlpacaState& s) { EXPECT_EQ(s.scope.axisRate[0], 4); });
}

// Awaits a request and loses its resumption, as a command resumed at a
// wrong place does: the command never goes on by itself. `handle` keeps it,
// so that the test can end it.
struct LostResumption {
  Unit::Request request;
  std::coroutine_handle<>* handle;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    *handle = awaiting;
    return request.await_suspend(std::noop_coroutine());
  }
  void await_resume() {}
};

// A unit whose request was answered but never resumed it is given up on a
// while after the request's time-out: it is written to the message list,
// its command ends with 0, and the commands after it run.
TEST_F(AscomSequenceTest, AUnitNeverResumedIsGivenUpAndTheSequenceGoesOn) {
  // Only the first request, whose resumption is lost, has a short time-out:
  // the unit after it reads the same member under one no loaded machine
  // comes near.
  platform::ascom::CallTimeouts() = {1000, 1000};
  auto first = std::make_shared<bool>(true);
  Ascom::TimeoutsOfRequests() = [first](const QString&) -> std::optional<platform::ascom::Timeouts> {
    if (std::exchange(*first, false)) return std::nullopt;
    return kUnreachedTimeouts;
  };
  Ascom::GiveUpAfterTimeOutMs() = 200;
  Telescope::ResetThc();
  std::coroutine_handle<> lost;
  std::optional<int16_t> stuckEnded, nextEnded;
  sequence.Add(
      [this, &lost](Unit& u) -> Task<int16_t> {
        LostResumption read{u.Get(Scope(), QStringLiteral("atpark")), &lost};
        co_await read;
        co_await u.Put(Scope(), QStringLiteral("abortslew"));
        co_return 1;
      },
      [&](int16_t r) { stuckEnded = r; });
  sequence.Add(Move(2), [&](int16_t r) { nextEnded = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return nextEnded.has_value(); }, kPatienceMs)) << Carried().join('|').toStdString();
  EXPECT_EQ(stuckEnded, std::optional<int16_t>(0));
  EXPECT_EQ(nextEnded, std::optional<int16_t>(1));
  EXPECT_TRUE(sequence.Idle());
  const QStringList& messages = Telescope::Thc().messages;
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.last(), QStringLiteral("ASCOM     ****** ") + Messages::Text(5953) +
                                 QStringLiteral("GET telescope/atpark"));
  // Woken at last, the command given up on sends nothing more, and nothing
  // of it is told again.
  ASSERT_TRUE(lost);
  stuckEnded.reset();
  lost.resume();
  QTest::qWait(100);
  EXPECT_FALSE(stuckEnded.has_value());
  EXPECT_TRUE(sim.Requests(QStringLiteral("PUT telescope/abortslew")).isEmpty());
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).size(), 1);
}

// An awaited value tested in a condition, in a coroutine that declares no
// variable (the shape the rules beside Task forbid), and the same bound to a
// named local first. GCC 12.2 builds the first so that its command never
// ends (a crash at -O0): there it is left out, and can be run by hand with
// --gtest_also_run_disabled_tests to see whether a newer compiler mends it.
#if defined(__clang__) || !defined(__GNUC__) || __GNUC__ >= 13
#define KIVRA_AWAIT_IN_CONDITION AnAwaitInAConditionWithoutLocalsEndsItsCommand
#else
#define KIVRA_AWAIT_IN_CONDITION DISABLED_AnAwaitInAConditionWithoutLocalsEndsItsCommand
#endif

TEST_F(AscomSequenceTest, KIVRA_AWAIT_IN_CONDITION) { ExpectParkedShape(ParkedWithoutLocals); }

TEST_F(AscomSequenceTest, AnAwaitedValueBoundToALocalFirstEndsItsCommand) { ExpectParkedShape(ParkedBoundFirst); }

}  // namespace
}  // namespace telescope_test
