// SIGTERM and SIGHUP heard from the event loop, once, and never inside the
// signal handler, which only sets a flag a busy step can read at once; the
// signals' earlier handling given back at the end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <optional>

#include "platform/session/EndSignals.h"

namespace {

using platform::session::EndSignals;

// Generous for a starved machine: each wait ends as soon as it holds.
constexpr int kHeardMs = 30000;

std::atomic<int> g_endSignalsEarlierHandler{0};
extern "C" void EndSignalsTestEarlierHandler(int signal) { g_endSignalsEarlierHandler.store(signal); }

class EndSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_.emplace(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }
  // Runs the event loop until `done`, at most `ms`.
  static bool RunLoopUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  // Runs the event loop for `ms` (what must not come has had its chance).
  static void RunLoopFor(int ms) {
    bool over = false;
    QTimer::singleShot(ms, [&over] { over = true; });
    RunLoopUntil([&over] { return over; }, kHeardMs);
  }

 private:
  int argc_ = 1;
  char name_[12] = "endsignals";
  char* argv_[2] = {name_, nullptr};
  std::optional<QCoreApplication> app_;
};

// The first signal is told once the event loop runs, with its number; the
// process lives on; the signals that follow (the same or the other one) add
// nothing: the end is under way.
TEST_F(EndSignalsTest, TheFirstSignalIsToldFromTheEventLoopOnce) {
  const struct {
    const char* name;
    int first, second;
  } cases[] = {
      {"a logout's SIGTERM, then SIGHUP", SIGTERM, SIGHUP},
      {"a closed terminal's SIGHUP, then SIGTERM", SIGHUP, SIGTERM},
      {"SIGTERM twice: a user's insistence", SIGTERM, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int told = 0, number = 0;
    {
      EndSignals endSignals([&](int signal) {
        ++told;
        number = signal;
      });
      ASSERT_TRUE(endSignals.Catching());
      EXPECT_FALSE(EndSignals::Requested());
      ASSERT_EQ(::raise(c.first), 0);
      EXPECT_EQ(told, 0) << "told inside the handler, not from the event loop";
      // Known at once to a step that turns no event loop.
      EXPECT_TRUE(EndSignals::Requested());
      EXPECT_TRUE(RunLoopUntil([&] { return told > 0; }, kHeardMs));
      EXPECT_EQ(number, c.first);
      ASSERT_EQ(::raise(c.second), 0);
      ASSERT_EQ(::raise(c.second), 0);
      RunLoopFor(300);
      EXPECT_EQ(told, 1);
      EXPECT_TRUE(EndSignals::Requested());
    }
    EXPECT_FALSE(EndSignals::Requested()) << "still requested once nothing catches";
  }
}

// While one object catches, a second catches nothing; once the first is
// gone, each signal has the handling it had before it.
TEST_F(EndSignalsTest, TheEarlierHandlingComesBack) {
  struct sigaction mine = {};
  mine.sa_handler = EndSignalsTestEarlierHandler;
  sigemptyset(&mine.sa_mask);
  struct sigaction before[2];
  const int kSignals[] = {SIGTERM, SIGHUP};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::sigaction(kSignals[i], &mine, &before[i]), 0);
  {
    int told = 0;
    EndSignals first([&](int) { ++told; });
    EndSignals second([](int) { ADD_FAILURE() << "a second object told a signal"; });
    EXPECT_TRUE(first.Catching());
    EXPECT_FALSE(second.Catching());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(RunLoopUntil([&] { return told > 0; }, kHeardMs));
    EXPECT_EQ(g_endSignalsEarlierHandler.load(), 0);
  }
  for (int signal : kSignals) {
    g_endSignalsEarlierHandler.store(0);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(g_endSignalsEarlierHandler.load(), signal);
    EXPECT_FALSE(EndSignals::Requested()) << "a signal nobody here caught";
  }
  for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &before[i], nullptr);
  // A new object catches again after the first has gone.
  int told = 0;
  EndSignals again([&](int) { ++told; });
  EXPECT_TRUE(again.Catching());
  ASSERT_EQ(::raise(SIGHUP), 0);
  EXPECT_TRUE(RunLoopUntil([&] { return told > 0; }, kHeardMs));
}

// A signal the process was started with ignored (nohup ignores SIGHUP, a
// caller may ignore SIGTERM) stays ignored while an object catches: raised,
// it is neither told nor does it end the process; the other one is caught
// as usual; once the object is gone the ignored one is still ignored.
TEST_F(EndSignalsTest, ASignalTheCallerIgnoredStaysIgnored) {
  const struct {
    const char* name;
    int ignored, caught;
  } cases[] = {
      {"nohup: SIGHUP ignored, SIGTERM caught", SIGHUP, SIGTERM},
      {"SIGTERM ignored by the caller, SIGHUP caught", SIGTERM, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(c.ignored, &ignore, &before), 0);
    {
      int told = 0, number = 0;
      EndSignals endSignals([&](int signal) {
        ++told;
        number = signal;
      });
      ASSERT_TRUE(endSignals.Catching());
      struct sigaction now = {};
      ASSERT_EQ(::sigaction(c.ignored, nullptr, &now), 0);
      EXPECT_EQ(now.sa_handler, SIG_IGN) << "a handler installed over the ignored signal";
      ASSERT_EQ(::raise(c.ignored), 0);
      EXPECT_FALSE(EndSignals::Requested()) << "the ignored signal asked for the end";
      RunLoopFor(300);
      EXPECT_EQ(told, 0);
      EXPECT_FALSE(EndSignals::Requested());
      ASSERT_EQ(::raise(c.caught), 0);
      EXPECT_TRUE(EndSignals::Requested());
      EXPECT_TRUE(RunLoopUntil([&] { return told > 0; }, kHeardMs));
      EXPECT_EQ(number, c.caught);
    }
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(c.ignored, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ASSERT_EQ(::sigaction(c.ignored, &before, nullptr), 0);
  }
}

}  // namespace
