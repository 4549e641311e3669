// A port on 127.0.0.1 that refuses every connection for as long as the
// object lives. A port found free and let go of again (a server listened on
// port 0 and closed) is free for any other process to take: with the tests
// run side by side, another test's simulated mount or server came to listen
// on it, and a connection meant to fail reached that server instead (a
// Connect without its box; a mount connected again after its Disconnect).
// Here the port stays bound, without a listen: the system refuses the
// connections and gives the port to no one else. Plain C++ and POSIX, so
// that the libraries' tests share it with the program's.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace kivratest {

class RefusedPort {
 public:
  RefusedPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return;
    // No SO_REUSEADDR: a socket of another process that sets it still may
    // not bind the port while this one holds it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusedPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  // 0 when no port could be bound.
  std::uint16_t Port() const { return port_; }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace kivratest
