// The tests' port where a connection must fail: refused while it is held,
// and taken by no server of another test meanwhile.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QHostAddress>
#include <QTcpServer>

#include "RefusedPort.h"

namespace {

// The error of a connection to 127.0.0.1:`port`, 0 when it was accepted.
int ConnectError(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return errno;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int error = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? 0 : errno;
  ::close(s);
  return error;
}

TEST(RefusedPort, RefusesAndIsTakenByNoServerWhileHeld) {
  const kivratest::RefusedPort held;
  ASSERT_NE(held.Port(), 0);
  EXPECT_EQ(ConnectError(held.Port()), ECONNREFUSED);
  // A server asking for that very port (the toolkit's sets SO_REUSEADDR):
  // one asking for any port could be given it once it is let go of.
  QTcpServer server;
  EXPECT_FALSE(server.listen(QHostAddress::LocalHost, held.Port()));
  EXPECT_EQ(server.serverError(), QAbstractSocket::AddressInUseError) << server.errorString().toStdString();
}

}  // namespace
