// The Alpaca client against a local server on 127.0.0.1
// (platform/net/tests/servers/alpaca_server.py): chunked and plain replies
// over one kept connection, and the bounds a device cannot pass (a reply
// that trickles or floods, a late reply, error numbers, HTTP errors); the
// connections of one thread never used by another; calls carried out by an
// event loop, side by side, and closed with their application; the event
// loop's writes over kept connections, made once, in their order, against a
// server slow to take connections, slow to answer or never answering. Calls
// get time-outs no loaded machine reaches, except where a row is about the
// time-out: there the server holds the reply past it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ascom/Alpaca.h"
#include "platform/net/tests/LocalServers.h"

namespace {

using platform::ascom::AlpacaDevice;
using platform::ascom::AlpacaError;
using platform::ascom::CallTimeouts;

class AlpacaClientTest : public ::testing::Test {
 protected:
  // A time-out no loaded machine comes near for a reply sent at once: the
  // calls' own. A row about a time-out gives a short one (Held) to a call
  // whose reply the server holds past it.
  void SetUp() override {
    saved_ = CallTimeouts();
    CallTimeouts() = {30000, 30000};
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server.Start(QStringLiteral("alpaca_server.py"), dir.path().toStdString()));
    device = std::make_unique<AlpacaDevice>(platform::ascom::DeviceId{QStringLiteral("127.0.0.1"), server.Port(), 0},
                                            QStringLiteral("telescope"));
  }
  void TearDown() override {
    CallTimeouts() = saved_;
  }
  // The server's log lines of one member: "<connection> <method> <member>".
  QStringList Logged(const QString& member) {
    QStringList out;
    for (const QString& line : server.Log()) {
      if (line.endsWith(QLatin1Char(' ') + member)) out << line;
    }
    return out;
  }

  // The time-outs of a call the row holds past its time-out.
  static platform::ascom::Timeouts Held() { return {400, 400}; }
  // Lets the server answer its "held" calls.
  void Release() {
    QFile release(dir.filePath(QStringLiteral("release")));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  }

  QTemporaryDir dir;
  nettest::LocalServer server;
  std::unique_ptr<AlpacaDevice> device;

 private:
  platform::ascom::Timeouts saved_;
};

TEST_F(AlpacaClientTest, ChunkedAndPlainRepliesOverOneKeptConnection) {
  EXPECT_EQ(device->Get(QStringLiteral("chunked")).toString(), QStringLiteral("chunked"));
  EXPECT_EQ(device->Get(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
  device->Put(QStringLiteral("chunked"), {{QStringLiteral("Axis"), QStringLiteral("1")}});
  EXPECT_EQ(device->Get(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
  // The reads share one connection; the write has one of its own.
  EXPECT_EQ(Logged(QStringLiteral("chunked")), (QStringList{"1 GET chunked", "2 PUT chunked"}));
  EXPECT_EQ(Logged(QStringLiteral("plain")), (QStringList{"1 GET plain", "1 GET plain"}));
}

// A keep-alive proxy that closes a request without a reply: a write goes
// out once, whatever connection the reads before it left open; the caller
// is told it failed, and may repeat it itself if it is a stop.
TEST_F(AlpacaClientTest, AWriteIsNeverSentTwiceByTheTransfer) {
  EXPECT_EQ(device->Get(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
  EXPECT_THROW(device->Put(QStringLiteral("dropped"), {{QStringLiteral("Axis"), QStringLiteral("0")}}), AlpacaError);
  EXPECT_EQ(Logged(QStringLiteral("dropped")).size(), 1) << Logged(QStringLiteral("dropped")).join(QLatin1Char('|')).toStdString();
  // A read on a kept connection that closes is libcurl's to send again: it
  // changes nothing.
  EXPECT_EQ(device->Get(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
}

TEST_F(AlpacaClientTest, ADeviceCannotHoldACallPastItsTimeOutOrGrowItsReply) {
  struct Case {
    const char* member;
    const char* why;
  } cases[] = {
      {"trickle", "one byte every 50 ms, never ending"},
      {"flood", "an endless body as fast as the line goes"},
      {"held", "no answer until the test lets it, past the time-out"},
  };
  // Time-outs long enough that a loaded machine still waits several slices
  // before giving up: the hook's calls are counted, not the machine's speed.
  const platform::ascom::Timeouts sliced{2000, 2000};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    int hookCalls = 0;
    try {
      device->Send("GET", QString::fromLatin1(c.member), {}, false, sliced, [&] { ++hookCalls; });
      ADD_FAILURE() << "no failure: " << c.why;
    } catch (const AlpacaError& e) {
      // Given up on at the call's own time-out (the device still holding
      // it), or cut at the size bound; never ended by the device.
      const bool cut = std::string(e.what()) == "reply too large";
      EXPECT_TRUE(e.Late() || (cut && std::string(c.member) == "flood")) << e.what() << ": " << c.why;
    }
    if (std::string(c.member) != "flood") {
      EXPECT_GT(hookCalls, 0) << "the wait calls its hook between slices";
    }
    // The next call gets its own answer, never the late one of the call before.
    EXPECT_EQ(device->Get(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
  }
}

// A failure says whether the device replied at all: a stop without any
// reply is the one the program must send again.
TEST_F(AlpacaClientTest, FailuresCarryTheDevicesErrorNumberAndWhetherItReplied) {
  struct Case {
    const char* member;
    int errorNumber;
    bool answered;
  } cases[] = {
      {"parked", platform::ascom::kInvalidWhileParked, true},  // 0x408, ASCOM's InvalidWhileParked
      {"status", 0, true},                                     // HTTP 500: no error number
      {"dropped", 0, false},                                   // closed without a reply
      {"held", 0, false},                                      // no reply within the time-out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const bool held = std::string(c.member) == "held";
    try {
      device->Send("PUT", QString::fromLatin1(c.member), {}, false, held ? Held() : CallTimeouts());
      ADD_FAILURE() << "no failure";
    } catch (const AlpacaError& e) {
      EXPECT_EQ(e.ErrorNumber(), c.errorNumber);
      EXPECT_EQ(e.Answered(), c.answered);
    }
  }
  // A device that is not there.
  server.Stop();
  try {
    device->Get(QStringLiteral("plain"));
    ADD_FAILURE() << "no failure";
  } catch (const AlpacaError& e) {
    EXPECT_FALSE(e.Answered());
  }
}

// libcurl does not support a connection used by two threads: a connection a
// thread left open is used again by that thread only.
TEST_F(AlpacaClientTest, EachThreadUsesItsOwnConnections) {
  // A thread's failure is the test's, told by the main thread.
  std::vector<std::string> failures;
  const auto twoReads = [this, &failures](QString* first, QString* second) {
    try {
      *first = device->Get(QStringLiteral("plain")).toString();
      *second = device->Get(QStringLiteral("chunked")).toString();
    } catch (const std::exception& e) {
      failures.push_back(e.what());
    }
  };
  QString a1, a2, b1, b2;
  std::thread(twoReads, &a1, &a2).join();
  // The first thread's connection stands open (the server keeps it): the
  // second thread opens its own.
  std::thread(twoReads, &b1, &b2).join();
  for (const std::string& failure : failures) ADD_FAILURE() << "in a thread: " << failure;
  EXPECT_EQ(QStringList({a1, a2, b1, b2}).join(QLatin1Char(' ')), QStringLiteral("plain chunked plain chunked"));
  EXPECT_EQ(Logged(QStringLiteral("plain")), (QStringList{"1 GET plain", "2 GET plain"}));
  EXPECT_EQ(Logged(QStringLiteral("chunked")), (QStringList{"1 GET chunked", "2 GET chunked"}));
}

// The event loop's calls: what Start tells once a call has ended.
struct Told {
  std::optional<QJsonValue> value;
  std::optional<AlpacaError> error;
  bool Ended() const { return value || error; }
  platform::ascom::AlpacaDevice::CallEnded Catch() {
    return [this](const QJsonValue& v, std::exception_ptr e) {
      if (!e) {
        value = v;
        return;
      }
      try {
        std::rethrow_exception(e);
      } catch (const AlpacaError& failure) {
        error = failure;
      }
    };
  }
};

// Runs the calling thread's event loop until `done`, at most `ms`.
bool LoopUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class AlpacaEventLoopTest : public AlpacaClientTest {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_.emplace(argc_, argv_);
    AlpacaClientTest::SetUp();
  }
  void TearDown() override {
    AlpacaClientTest::TearDown();
    app_.reset();
  }
  void Start(const char* member, Told& told, bool put = false) {
    device->Start(put ? "PUT" : "GET", QString::fromLatin1(member), {}, false, CallTimeouts(), told.Catch());
  }
  void EndApplication() { app_.reset(); }
  bool OwnApplication() const { return app_.has_value(); }

 private:
  int argc_ = 1;
  char name_[8] = "alpaca";
  char* argv_[2] = {name_, nullptr};
  std::optional<QCoreApplication> app_;
};

// Calls given together are under way together, each told from the loop as
// it ends: a slow one holds back none of the others, and the loop runs
// meanwhile.
TEST_F(AlpacaEventLoopTest, CallsGivenTogetherEndEachInItsOwnTime) {
  // The slow call is answered only once the quick ones have ended and the
  // loop's timer has run, within its time-out (the fixture's), however
  // starved the loop.
  Told late, plain, refused, put;
  Start("held", late);
  Start("plain", plain);
  Start("parked", refused);
  Start("chunked", put, true);
  EXPECT_FALSE(late.Ended() || plain.Ended() || refused.Ended() || put.Ended()) << "told from inside Start";
  bool timerRan = false;
  bool lateEndedFirst = false;
  QTimer::singleShot(10, [&] {
    timerRan = true;
    lateEndedFirst = late.Ended();
  });
  // The timer waited for, however late a loaded machine runs it: a loop
  // held while a call waits would run it only after the held reply, which
  // comes once it has run.
  ASSERT_TRUE(LoopUntil([&] { return timerRan && plain.Ended() && refused.Ended() && put.Ended(); }, 60000))
      << "the loop was held while a call waited";
  EXPECT_FALSE(lateEndedFirst) << "the loop was held while a call waited";
  EXPECT_FALSE(late.Ended()) << "told before its reply";
  ASSERT_TRUE(plain.value.has_value());
  EXPECT_EQ(plain.value->toString(), QStringLiteral("plain"));
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->ErrorNumber(), platform::ascom::kInvalidWhileParked);
  EXPECT_TRUE(put.value.has_value());
  Release();
  ASSERT_TRUE(LoopUntil([&] { return late.Ended(); }, 60000));
  ASSERT_TRUE(late.value.has_value());
  EXPECT_EQ(late.value->toString(), QStringLiteral("held"));
  // Each under way at once had a connection of its own; the write's was
  // opened for it alone.
  QStringList connections;
  for (const QString& line : server.Log()) connections << line.section(QLatin1Char(' '), 0, 0);
  connections.removeDuplicates();
  EXPECT_EQ(connections.size(), 4) << server.Log().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 0);
}

// A call given up on at its time-out is told so at once, and the loop
// follows it on to its end; the device's bounds hold as for a waited call.
TEST_F(AlpacaEventLoopTest, ACallTimedOutIsFollowedByTheLoop) {
  Told late, trickle;
  // Whether the reply had come when the caller was told: judged then, not
  // by the clock, which a loaded machine stretches.
  std::optional<platform::ascom::LateCall::Outcome> whenTold;
  const auto tell = late.Catch();
  device->Start("GET", QStringLiteral("held"), {}, false, Held(), [&](const QJsonValue& v, std::exception_ptr e) {
    tell(v, e);
    if (late.error && late.error->Late()) whenTold = late.error->Late()->Poll();
  });
  device->Start("GET", QStringLiteral("trickle"), {}, false, Held(), trickle.Catch());
  ASSERT_TRUE(LoopUntil([&] { return late.Ended() && trickle.Ended(); }, 60000));
  ASSERT_TRUE(late.error.has_value()) << "told the reply, not the time-out before it";
  ASSERT_TRUE(late.error->Late());
  EXPECT_FALSE(late.error->Answered());
  EXPECT_EQ(whenTold, platform::ascom::LateCall::Outcome::Waiting);
  // The reply comes once the caller has been told.
  Release();
  ASSERT_TRUE(LoopUntil([&] { return late.error->Late()->Poll() != platform::ascom::LateCall::Outcome::Waiting; },
                        60000));
  EXPECT_EQ(late.error->Late()->Poll(), platform::ascom::LateCall::Outcome::Answered);
  // The trickle, let go of, is closed; nothing else is under way.
  ASSERT_TRUE(trickle.error.has_value());
  trickle.error.reset();
  late.error.reset();
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 0);
}

// A call timed out by MoveCallsOn (the loop's timers not run meanwhile):
// its own timer, still due, must not fire later for the next call, which
// the allocator is apt to make at the freed call's address.
TEST_F(AlpacaEventLoopTest, ATimedOutCallsTimerNeverEndsALaterCall) {
  // The server's connection taken first, under a time-out no loaded machine
  // reaches: the short one below is then the held request's alone, never
  // the connection's.
  Told opened;
  Start("plain", opened);
  ASSERT_TRUE(LoopUntil([&] { return opened.Ended(); }, 60000));
  ASSERT_TRUE(opened.value.has_value());
  Told first;
  device->Start("GET", QStringLiteral("held"), {}, false, platform::ascom::Timeouts{100, 100}, first.Catch());
  while (!first.Ended()) {
    platform::ascom::MoveCallsOn();
    QThread::msleep(5);
  }
  ASSERT_TRUE(first.error.has_value() && first.error->Late());
  // Let go of: the first call's transfer is freed, with no event handled
  // since its time-out.
  first.error.reset();
  ASSERT_EQ(platform::ascom::CallsUnderWay(), 0);
  CallTimeouts() = {60000, 60000};
  Told second;
  Start("late", second);
  ASSERT_TRUE(LoopUntil([&] { return second.Ended(); }, 120000));
  ASSERT_TRUE(second.value.has_value()) << "ended by the first call's timer: "
                                        << (second.error ? second.error->what() : "");
  EXPECT_EQ(second.value->toString(), QStringLiteral("late"));
}

// The application ends while calls are under way, one awaited and one
// followed after its time-out: both are closed without a word to their
// callers, the followed one ends as Lost, and a new application calls anew.
TEST_F(AlpacaEventLoopTest, CallsUnderWayAreClosedWithTheApplication) {
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  Told awaited, followed;
  Start("held", awaited);
  device->Start("GET", QStringLiteral("held"), {}, false, Held(), followed.Catch());
  ASSERT_TRUE(LoopUntil([&] { return followed.Ended(); }, 60000));
  ASSERT_TRUE(followed.error.has_value() && followed.error->Late());
  const std::shared_ptr<platform::ascom::LateCall> late = followed.error->Late();
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 2);
  EndApplication();
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 0);
  EXPECT_FALSE(awaited.Ended());
  EXPECT_EQ(late->Poll(), platform::ascom::LateCall::Outcome::Lost);
  // Without an application nothing goes out, and nothing is told.
  Told none;
  Start("plain", none);
  EXPECT_FALSE(none.Ended());

  int argc = 1;
  char name[] = "again";
  char* argv[] = {name, nullptr};
  QCoreApplication again(argc, argv);
  Told plain;
  Start("plain", plain);
  ASSERT_TRUE(LoopUntil([&] { return plain.Ended(); }, 60000));
  ASSERT_TRUE(plain.value.has_value());
  EXPECT_EQ(plain.value->toString(), QStringLiteral("plain"));
  EXPECT_EQ(Logged(QStringLiteral("plain")).size(), 1);
}

// Writes given together (the stops of an emergency stop) against a server
// whose listening queue holds 5 connections and which takes none for a
// while after the first: never more than 4 of them open their connections
// at the same moment, so none is dropped by the queue and tried again a
// second late; each is carried out once and answered.
TEST_F(AlpacaEventLoopTest, WritesGivenTogetherNeverOverflowASmallListeningQueue) {
  QTemporaryDir heldDir;
  ASSERT_TRUE(heldDir.isValid());
  nettest::LocalServer held;
  ASSERT_TRUE(held.Start(QStringLiteral("alpaca_server.py"), heldDir.path().toStdString(), {QStringLiteral("0.5")}));
  const AlpacaDevice mount(platform::ascom::DeviceId{QStringLiteral("127.0.0.1"), held.Port(), 0},
                           QStringLiteral("telescope"));
  // Roomy time-outs, and requests that count as opening their connection
  // until their reply begins, however slow the machine.
  const platform::ascom::Timeouts limits{30000, 30000, 0, 60000};
  constexpr int kWrites = 10;
  std::vector<Told> told(kWrites);
  for (Told& t : told) mount.Start("PUT", QStringLiteral("plain"), {}, false, limits, t.Catch());
  ASSERT_TRUE(LoopUntil([&] { return std::all_of(told.begin(), told.end(), [](const Told& t) { return t.Ended(); }); },
                        30000));
  for (const Told& t : told) {
    ASSERT_TRUE(t.value.has_value()) << (t.error ? t.error->what() : "");
    EXPECT_EQ(t.value->toString(), QStringLiteral("plain"));
  }
  QStringList waiting, writes;
  for (const QString& line : held.Log()) {
    if (line.startsWith(QStringLiteral("waiting "))) waiting << line;
    if (line.endsWith(QStringLiteral(" PUT plain"))) writes << line;
  }
  ASSERT_EQ(waiting.size(), 1) << held.Log().join(QLatin1Char('|')).toStdString();
  EXPECT_LE(waiting.first().section(QLatin1Char(' '), 1).toInt(), 4) << held.Log().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(writes.size(), kWrites) << held.Log().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 0);
}

// The other side of that bound: requests that get no reply hold back a
// request given after them only for a short while. A write goes out and is
// answered while 4 reads to the same server still wait for theirs.
TEST_F(AlpacaEventLoopTest, AWriteIsNotHeldBehindReadsThatGetNoReply) {
  // The reads left waiting are closed with the application, unheard.
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  const platform::ascom::Timeouts limits{30000, 30000, 0, 250};
  std::vector<Told> hung(4);
  for (Told& t : hung) device->Start("GET", QStringLiteral("silent"), {}, false, limits, t.Catch());
  ASSERT_TRUE(LoopUntil([&] { return Logged(QStringLiteral("silent")).size() == 4; }, 20000))
      << server.Log().join(QLatin1Char('|')).toStdString();
  Told write;
  device->Start("PUT", QStringLiteral("plain"), {}, false, limits, write.Catch());
  ASSERT_TRUE(LoopUntil([&] { return write.Ended(); }, 20000));
  ASSERT_TRUE(write.value.has_value()) << (write.error ? write.error->what() : "");
  EXPECT_EQ(write.value->toString(), QStringLiteral("plain"));
  EXPECT_TRUE(std::none_of(hung.begin(), hung.end(), [](const Told& t) { return t.Ended(); }))
      << "the reads were still waiting for their replies";
}

// A request held back for its turn waits without its clock running: its
// time-out counts from when it goes out, so that one answered within its
// own time-out is never told as unanswered for the requests that went out
// before it (the stops of an emergency stop to a server answering each
// seconds late). The turn comes after `openingMs` (1.5 s) behind requests
// that get no reply; the request is then held by the server past its own
// short time-out (the row is about it): it is told as timed out no sooner
// than its turn, and followed, since the device has it.
// Rows: what holds the request back.
TEST_F(AlpacaEventLoopTest, ARequestsTimeOutCountsFromWhenItGoesOut) {
  // The requests left waiting are closed with the application, unheard.
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  constexpr int kTurnMs = 1500;
  struct Row {
    const char* name;
    const char* method;  // of the requests given before it, which get no reply
    int before;          // how many
  } rows[] = {
      {"four reads opening their connections", "GET", 4},
      {"a write to the same device", "PUT", 1},
  };
  std::vector<std::vector<Told>> hung(std::size(rows));
  std::vector<Told> held(std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t i = static_cast<size_t>(&row - rows);
    QElapsedTimer given;
    given.start();
    const platform::ascom::Timeouts hanging{30000, 30000, 0, kTurnMs};
    hung[i].resize(static_cast<size_t>(row.before));
    for (Told& t : hung[i]) device->Start(row.method, QStringLiteral("silent"), {}, false, hanging, t.Catch());
    device->Start("PUT", QStringLiteral("held"), {}, false, platform::ascom::Timeouts{400, 400, 0, kTurnMs},
                  held[i].Catch());
    ASSERT_TRUE(LoopUntil([&] { return held[i].Ended(); }, 60000));
    EXPECT_GE(given.elapsed(), kTurnMs) << "timed out before its turn";
    ASSERT_TRUE(held[i].error.has_value());
    EXPECT_NE(held[i].error->Late(), nullptr) << held[i].error->what();
    // Read by the server once it gets to it: a loaded machine may run the
    // server after the short time-out has passed.
    EXPECT_TRUE(LoopUntil([&] { return Logged(QStringLiteral("held")).size() >= static_cast<qsizetype>(i + 1); },
                          60000));
    EXPECT_EQ(Logged(QStringLiteral("held")).size(), static_cast<qsizetype>(i + 1))
        << server.Log().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::none_of(hung[i].begin(), hung[i].end(), [](const Told& t) { return t.Ended(); }));
  }
}

// The event loop's writes go over the connection the reads left open,
// which the server has taken already; one that the server closes without
// a reply is made once all the same (libcurl would send it again on a
// fresh connection, and the device may have carried out the first): the
// caller is told it got no reply.
TEST_F(AlpacaEventLoopTest, AWriteOnAKeptConnectionClosedWithoutAReplyIsMadeOnce) {
  const platform::ascom::Timeouts limits{20000, 20000};
  Told read;
  device->Start("GET", QStringLiteral("plain"), {}, false, limits, read.Catch());
  ASSERT_TRUE(LoopUntil([&] { return read.Ended(); }, 30000));
  ASSERT_TRUE(read.value.has_value());
  Told write;
  device->Start("PUT", QStringLiteral("dropped"), {}, false, limits, write.Catch());
  ASSERT_TRUE(LoopUntil([&] { return write.Ended(); }, 30000));
  ASSERT_TRUE(write.error.has_value());
  EXPECT_FALSE(write.error->Answered());
  EXPECT_EQ(Logged(QStringLiteral("dropped")), QStringList{QStringLiteral("1 PUT dropped")})
      << server.Log().join(QLatin1Char('|')).toStdString();
  // The next write is answered over a connection of its own.
  Told next;
  device->Start("PUT", QStringLiteral("plain"), {}, false, limits, next.Catch());
  ASSERT_TRUE(LoopUntil([&] { return next.Ended(); }, 30000));
  ASSERT_TRUE(next.value.has_value()) << (next.error ? next.error->what() : "");
  EXPECT_EQ(platform::ascom::CallsUnderWay(), 0);
}

// Writes to one server go out one after another, but a write that gets no
// reply holds those after it only a short while: they go out, in their
// order, and are answered while it still waits. The order is that of their
// arrival at the server's machine, as the kernel stamped it: a server
// starved of the processor reads its connections in any order.
TEST_F(AlpacaEventLoopTest, WritesAreNotHeldBehindAWriteThatGetsNoReply) {
  // The write left waiting is closed with the application, unheard.
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  QTemporaryDir stampedDir;
  ASSERT_TRUE(stampedDir.isValid());
  nettest::LocalServer stamped;
  ASSERT_TRUE(stamped.Start(QStringLiteral("alpaca_server.py"), stampedDir.path().toStdString(),
                            {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("stamped")}));
  const AlpacaDevice mount(platform::ascom::DeviceId{QStringLiteral("127.0.0.1"), stamped.Port(), 0},
                           QStringLiteral("telescope"));
  const platform::ascom::Timeouts limits{30000, 30000};
  Told hung;
  mount.Start("PUT", QStringLiteral("silent"), {}, false, limits, hung.Catch());
  std::vector<Told> after(3);
  const char* members[] = {"plain", "chunked", "plain"};
  for (size_t i = 0; i < after.size(); ++i) {
    mount.Start("PUT", QString::fromLatin1(members[i]), {}, false, limits, after[i].Catch());
  }
  ASSERT_TRUE(LoopUntil([&] { return std::all_of(after.begin(), after.end(), [](const Told& t) { return t.Ended(); }); },
                        30000));
  for (const Told& t : after) ASSERT_TRUE(t.value.has_value()) << (t.error ? t.error->what() : "");
  EXPECT_FALSE(hung.Ended()) << "the first write was still waiting for its reply";
  // "<connection> PUT telescope/<member> <transaction> <arrival>".
  const auto loggedWrites = [&stamped] {
    std::vector<std::pair<double, QString>> writes;
    for (const QString& line : stamped.Log()) {
      const QStringList f = line.split(QLatin1Char(' '));
      if (f.size() == 5 && f[1] == QStringLiteral("PUT"))
        writes.emplace_back(f[4].toDouble(), f[2].section(QLatin1Char('/'), 1));
    }
    return writes;
  };
  // Each logged once the server has read it: a starved server may read the
  // write that gets no reply after it has answered the others.
  (void)LoopUntil([&] { return loggedWrites().size() >= 4; }, 30000);
  std::vector<std::pair<double, QString>> writes = loggedWrites();
  std::stable_sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList order;
  for (const auto& w : writes) order << w.second;
  EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "silent plain chunked plain")
      << stamped.Log().join(QLatin1Char('|')).toStdString();
}

// A write waits for the end of the write before it to its own device only:
// with a write to the telescope that gets no reply, and a bound roomier than
// the test, the telescope's next write stays unsent while the focuser's, on
// the same server, goes out and is answered.
TEST_F(AlpacaEventLoopTest, AWriteWaitsOnlyForTheWritesOfItsOwnDevice) {
  // The writes left waiting are closed with the application, unheard.
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  const platform::ascom::Timeouts limits{30000, 30000, 0, 60000};
  const AlpacaDevice focuser(device->Id(), QStringLiteral("focuser"));
  Told hung, next, halt;
  device->Start("PUT", QStringLiteral("silent"), {}, false, limits, hung.Catch());
  device->Start("PUT", QStringLiteral("plain"), {}, false, limits, next.Catch());
  focuser.Start("PUT", QStringLiteral("halt"), {}, false, limits, halt.Catch());
  ASSERT_TRUE(LoopUntil([&] { return halt.Ended() && Logged(QStringLiteral("silent")).size() == 1; }, 30000))
      << server.Log().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(halt.value.has_value()) << (halt.error ? halt.error->what() : "");
  EXPECT_EQ(halt.value->toString(), QStringLiteral("halt"));
  EXPECT_FALSE(hung.Ended() || next.Ended());
  EXPECT_TRUE(Logged(QStringLiteral("plain")).isEmpty()) << server.Log().join(QLatin1Char('|')).toStdString();
}

// A write that goes out beside an earlier write of its device which has no
// reply yet, while that one's connection may still stand in the server's
// queue, opens a connection of its own: the server takes it after the
// earlier one, whereas a connection it has taken already (left idle by a
// read) would carry the later write to the device first. The server takes
// a connection every 2 s; the earlier write waits in its queue while the
// read on the kept connection ends and the later write's wait (1.5 s) runs
// out.
TEST_F(AlpacaEventLoopTest, AWriteNeverOvertakesAnEarlierWriteStandingInTheServersQueue) {
  QTemporaryDir slowDir;
  ASSERT_TRUE(slowDir.isValid());
  nettest::LocalServer slow;
  ASSERT_TRUE(slow.Start(QStringLiteral("alpaca_server.py"), slowDir.path().toStdString(),
                         {QStringLiteral("0"), QStringLiteral("2")}));
  const AlpacaDevice mount(platform::ascom::DeviceId{QStringLiteral("127.0.0.1"), slow.Port(), 0},
                           QStringLiteral("telescope"));
  const platform::ascom::Timeouts limits{30000, 30000, 0, 1500};
  Told first, late;
  mount.Start("GET", QStringLiteral("plain"), {}, false, limits, first.Catch());
  ASSERT_TRUE(LoopUntil([&] { return first.Ended(); }, 30000));
  // The kept connection busy for a second: the first write opens another.
  mount.Start("GET", QStringLiteral("late"), {}, false, limits, late.Catch());
  ASSERT_TRUE(LoopUntil([&] { return slow.Log().join(QLatin1Char('|')).contains(QStringLiteral(" GET telescope/late ")); },
                        30000));
  std::vector<Told> writes(2);
  mount.Start("PUT", QStringLiteral("plain"), {}, false, limits, writes[0].Catch());
  mount.Start("PUT", QStringLiteral("chunked"), {}, false, limits, writes[1].Catch());
  ASSERT_TRUE(LoopUntil([&] { return late.Ended() && writes[0].Ended() && writes[1].Ended(); }, 60000));
  for (const Told& t : writes) ASSERT_TRUE(t.value.has_value()) << (t.error ? t.error->what() : "");
  QStringList order;
  for (const QString& line : slow.Log()) {
    if (line.section(QLatin1Char(' '), 1, 1) == QStringLiteral("PUT")) order << line.section(QLatin1Char(' '), 2, 2);
  }
  EXPECT_EQ(order, (QStringList{"telescope/plain", "telescope/chunked"}))
      << slow.Log().join(QLatin1Char('|')).toStdString();
}

// The stops of an emergency stop (six writes to the telescope and the
// focuser's halt, on one server) given together to a server that is slow in
// one way or another: slow to take connections (one every 300 ms, or every
// second, with a listening queue of 5), or taking them at once but slow to
// answer (each request 4 s after it came in, side by side, or never). The
// client cannot tell these servers apart, and each row holds for all of
// them: the stops reach each device in the order given, none of their
// connection requests is dropped by the listening queue of a server that
// takes one every 300 ms (the system would try it again a second late), as
// the server's listening socket counts them, and each stop reaches the
// server's machine (the kernel's stamp of its arrival) soon after the one
// given before it, never a reply-time later (the program's pace is 250 ms;
// the bound is one no loaded machine comes near, and far below the 4 s of a
// reply). A
// server taking one connection a second is slower than that pace: the
// stops stand in its queue, which may fill, and still reach each device in
// their order.
// Rows: the server, and what stands open to it when the stops are given.
TEST_F(AlpacaEventLoopTest, StopsGivenTogetherReachASlowServerPromptlyInOrderAndNoneIsDropped) {
  // The read left waiting, and the stops never answered, are closed with
  // the application, unheard.
  if (!OwnApplication()) GTEST_SKIP() << "an application of another test stands";
  struct Row {
    const char* name;
    const char* readBefore;    // a read given before the stops, if any
    const char* takesEvery;    // seconds between two connections the server takes; "0": at once
    const char* answersAfter;  // seconds from a request to its reply; "0": at once
    bool answered;             // the stops' replies come within the test
    bool queueHolds;           // the server takes connections about as fast as the stops come
  } rows[] = {
      {"slow to take: nothing open", nullptr, "0.3", "0", true, true},
      {"slow to take: the reads' connection, idle", "plain", "0.3", "0", true, true},
      {"slow to take: the reads' connection, held by a read that gets no reply", "silent", "0.3", "0", true, true},
      {"slow to take, one a second: nothing open", nullptr, "1", "0", true, false},
      {"slow to answer, side by side: nothing open", nullptr, "0", "4", true, true},
      {"slow to answer, side by side: a read held on the only connection", "plain", "0", "4", true, true},
      {"never answering: nothing open", nullptr, "0", "60", false, true},
  };
  struct Stop {
    const char* type;
    const char* member;
    platform::ascom::FormFields form;
  };
  const std::vector<Stop> stops = {
      {"telescope", "abortslew", {}},
      {"telescope", "moveaxis", {{"Axis", "1"}, {"Rate", "0"}}},
      {"telescope", "moveaxis", {{"Axis", "1"}, {"Rate", "0"}}},
      {"telescope", "tracking", {{"Tracking", "False"}}},
      {"telescope", "moveaxis", {{"Axis", "0"}, {"Rate", "0"}}},
      {"telescope", "moveaxis", {{"Axis", "0"}, {"Rate", "0"}}},
      {"focuser", "halt", {}},
  };
  // The program's own bound on a request opening its connection; roomy
  // time-outs.
  const platform::ascom::Timeouts limits{30000, 30000, 0, platform::ascom::Timeouts{}.openingMs};
  // Kept past each row: a call that gets no reply ends with its server.
  struct Calls {
    Told read;
    std::vector<Told> told;
  };
  std::vector<Calls> calls(std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir slowDir;
    ASSERT_TRUE(slowDir.isValid());
    nettest::LocalServer slow;
    ASSERT_TRUE(slow.Start(QStringLiteral("alpaca_server.py"), slowDir.path().toStdString(),
                           {QStringLiteral("0"), QString::fromLatin1(row.takesEvery),
                            QString::fromLatin1(row.answersAfter)}));
    const auto log = [&slow] { return slow.Log().join(QLatin1Char('|')).toStdString(); };
    const platform::ascom::DeviceId id{QStringLiteral("127.0.0.1"), slow.Port(), 0};
    Calls& c = calls[static_cast<size_t>(&row - rows)];
    const bool replies = QString::fromLatin1(row.answersAfter) == QStringLiteral("0");
    if (row.readBefore) {
      AlpacaDevice(id, QStringLiteral("telescope"))
          .Start("GET", QString::fromLatin1(row.readBefore), {}, false, limits, c.read.Catch());
      const QString line = QStringLiteral(" GET telescope/") + QString::fromLatin1(row.readBefore) + QLatin1Char(' ');
      const bool waitForReply = replies && QString::fromLatin1(row.readBefore) != QStringLiteral("silent");
      ASSERT_TRUE(LoopUntil(
          [&] {
            const QStringList lines = slow.Log();
            return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(line); }) &&
                   (c.read.Ended() || !waitForReply);
          },
          30000));
    }
    c.told.resize(stops.size());
    for (size_t i = 0; i < stops.size(); ++i) {
      AlpacaDevice(id, QString::fromLatin1(stops[i].type))
          .Start("PUT", QString::fromLatin1(stops[i].member), stops[i].form, false, limits, c.told[i].Catch());
    }
    // The stops as the server read them: "<type>/<member>", the client's
    // transaction number and when the request reached the server.
    struct Reached {
      QString member;
      long transaction = 0;
      double at = 0;
    };
    const auto reachedAll = [&] {
      std::vector<Reached> reached;
      for (const QString& line : slow.Log()) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() != 5 || f[1] != QStringLiteral("PUT")) continue;
        reached.push_back({f[2], f[3].toLong(), f[4].toDouble()});
      }
      return reached;
    };
    if (row.answered) {
      ASSERT_TRUE(LoopUntil([&] { return std::all_of(c.told.begin(), c.told.end(), [](const Told& t) { return t.Ended(); }); },
                            60000))
          << log();
      for (const Told& t : c.told) ASSERT_TRUE(t.value.has_value()) << (t.error ? t.error->what() : "");
    } else {
      ASSERT_TRUE(LoopUntil([&] { return reachedAll().size() == stops.size(); }, 30000)) << log();
      EXPECT_TRUE(std::none_of(c.told.begin(), c.told.end(), [](const Told& t) { return t.Ended(); })) << log();
    }
    std::vector<Reached> reached = reachedAll();
    ASSERT_EQ(reached.size(), stops.size()) << log();
    // The order is that of their arrival, as the kernel stamped it: a
    // server starved of the processor reads the connections it has taken in
    // any order, those it takes at once as well as two it takes in a row
    // once it has fallen behind its pace.
    std::stable_sort(reached.begin(), reached.end(), [](const Reached& a, const Reached& b) { return a.at < b.at; });

    // Each device's stops in the order given: its members as given, with the
    // client's transaction numbers rising.
    QStringList expected;
    for (const Stop& s : stops) expected << QString::fromLatin1(s.type) + QLatin1Char('/') + QString::fromLatin1(s.member);
    for (const char* type : {"telescope", "focuser"}) {
      SCOPED_TRACE(type);
      const QString prefix = QString::fromLatin1(type) + QLatin1Char('/');
      QStringList members;
      std::vector<long> transactions;
      for (const Reached& r : reached) {
        if (!r.member.startsWith(prefix)) continue;
        members << r.member;
        transactions.push_back(r.transaction);
      }
      EXPECT_EQ(members, expected.filter(prefix)) << log();
      EXPECT_TRUE(std::is_sorted(transactions.begin(), transactions.end())) << log();
    }

    // Each stop reaches the server's machine soon after the stop given
    // before it, whatever became of that one. The transaction numbers follow
    // the order the stops were given in.
    std::vector<Reached> given = reached;
    std::sort(given.begin(), given.end(), [](const Reached& a, const Reached& b) { return a.transaction < b.transaction; });
    QStringList times;
    for (size_t i = 0; i < given.size(); ++i) {
      const double after = i == 0 ? 0 : given[i].at - given[i - 1].at;
      times << QStringLiteral("%1 +%2 s").arg(given[i].member).arg(after, 0, 'f', 2);
      if (i > 0) {
        EXPECT_LT(after, 2.0) << given[i].member.toStdString() << " reached the server " << after
                              << " s after the stop given before it: " << log();
      }
    }

    // Asked once the stops have all reached the server: the drops counted
    // at the server's own listening socket (a drop retried later has its
    // count by then too).
    AlpacaDevice asking(id, QStringLiteral("telescope"));
    const QJsonValue drops = asking.Send("GET", QStringLiteral("listendrops"), {}, false, limits);
    if (row.queueHolds) {
      EXPECT_EQ(drops.toInt(-1), 0) << log();
    }

    // How many stood in the server's queue (sampled just before each
    // connection taken) is the server's own speed, which a loaded machine
    // stretches past the 300 ms it is meant to take one in: told, not judged.
    // Whether one was dropped is judged above, by the listening socket's own
    // count.
    int taken = 0, queued = 0;
    for (const QString& line : slow.Log()) {
      if (!line.startsWith(QStringLiteral("taken "))) continue;
      taken = line.section(QLatin1Char(' '), 1, 1).toInt();
      queued = std::max(queued, line.section(QLatin1Char(' '), 3, 3).toInt());
    }

    // Told, not judged: when each stop reached the server, after the one
    // given before it.
    std::printf("[ %s ] %s; connections taken %d, most queued %d, drops %d\n", row.name,
                times.join(QStringLiteral(", ")).toUtf8().constData(), taken, queued, drops.toInt(-1));
  }
}

}  // namespace
