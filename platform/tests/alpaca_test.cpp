// The Alpaca client against a local server on 127.0.0.1
// (platform/net/tests/servers/alpaca_server.py): chunked and plain replies
// over one kept connection, and the bounds a device cannot pass (a reply
// that trickles or floods, a late reply, error numbers, HTTP errors).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "platform/ascom/Alpaca.h"
#include "platform/net/tests/LocalServers.h"

namespace {

using platform::ascom::AlpacaDevice;
using platform::ascom::AlpacaError;
using platform::ascom::CallTimeouts;

class AlpacaClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CallTimeouts();
    CallTimeouts() = {400, 800};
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
      {"late", "the answer 1 s after a 400 ms time-out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    int hookCalls = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(device->Send("GET", QString::fromLatin1(c.member), {}, false, CallTimeouts(), [&] { ++hookCalls; }),
                 AlpacaError)
        << c.why;
    // Bounded by the 400 ms time-out; the margin is for a loaded machine,
    // far below what the device would hold the call for (30 s).
    EXPECT_LT(timer.elapsed(), 5000) << c.why;
    if (std::string(c.member) != "flood") EXPECT_GT(hookCalls, 0) << "the wait calls its hook between slices";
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
      {"late", 0, false},                                      // no reply within the time-out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    try {
      device->Put(QString::fromLatin1(c.member));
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

}  // namespace
