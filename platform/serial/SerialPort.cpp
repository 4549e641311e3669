/*
 * Opens a serial line, exchanges text with it without blocking, and works out which device path a
 * port index stands for. DevicePath yields a path from the registry store or from DetectDevices,
 * in the form Open takes. Open publishes a descriptor in fd_ once the line is fully set, and the
 * reading and writing methods test fd_ first, so on a closed port they return zero, empty text or
 * false.
 */
#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/registry/Registry.h"

namespace platform::serial {

Port::~Port() { Close(); }

OpenError Port::Open(const std::string& device) {
  Close();
  if (device.empty()) return OpenError::Missing;
  // O_NOCTTY keeps the line from becoming the process's controlling terminal, and O_NONBLOCK keeps
  // the open itself from waiting for a carrier.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENXIO || errno == ENODEV) return OpenError::Missing;
    if (errno == EACCES || errno == EPERM) return OpenError::Denied;
    return OpenError::Other;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    return OpenError::NotATerminal;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return OpenError::NotATerminal;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at zero a read returns at once, even with nothing waiting; ReadAll relies on this to
  // end its loop.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::close(fd);
    return OpenError::Other;
  }
  // Stored last: every failure above closes the local fd, so a failed Open leaves the port closed.
  fd_ = fd;
  return OpenError::None;
}

void Port::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

size_t Port::BytesWaiting() const {
  if (fd_ < 0) return 0;
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<size_t>(n);
}

std::string Port::ReadAll() {
  std::string text;
  if (fd_ < 0) return text;
  char buffer[512];
  while (true) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // nothing more waiting (EAGAIN), end of line or an error
  }
  return text;
}

bool Port::Write(std::string_view text) {
  if (fd_ < 0) return false;
  size_t done = 0;
  int stalls = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The count covers the whole call and is not reset by progress: 99 sleeps of at least 1 ms,
    // then the 100th EAGAIN returns false. Part of the text may have gone out by then.
    if (n < 0 && errno == EAGAIN && ++stalls < 100) {
      // The output buffer is full: let the line drain a little (a few
      // characters at 9600 baud take milliseconds).
      ::usleep(1000);
      continue;
    }
    return false;
  }
  return true;
}

std::string PortValueName(int index) { return "COM" + std::to_string(index + 1) + ":"; }

std::vector<std::string> DetectDevices(const std::string& devRoot) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  std::vector<std::string> usb;
  // A missing by-id folder only sets ec, which skips the loop without an exception.
  for (fs::directory_iterator it(fs::path(devRoot) / "serial" / "by-id", ec), end; !ec && it != end;
       it.increment(ec)) {
    usb.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting keeps an index on the same adapter while the set of
  // adapters is unchanged.
  std::sort(usb.begin(), usb.end());
  found.insert(found.end(), usb.begin(), usb.end());
  for (int i = 0; i < 32; ++i) {
    const fs::path p = fs::path(devRoot) / ("ttyS" + std::to_string(i));
    if (fs::exists(p, ec)) found.push_back(p.string());
  }
  return found;
}

std::string DevicePath(const platform::registry::Store& store, int index, const std::string& devRoot) {
  if (index < 0) return {};
  if (auto v = store.QueryValue(registry::Hive::LocalMachine, kPortTableKey, PortValueName(index))) {
    std::string path = v->data;
    while (!path.empty() && path.back() == '\0') path.pop_back();
    if (!path.empty()) return path;
  }
  const auto devices = DetectDevices(devRoot);
  // With one USB adapter and ttyS0 present, index 0 gives the adapter, 1 gives ttyS0 and 2 gives
  // "".
  if (index < static_cast<int>(devices.size())) return devices[static_cast<size_t>(index)];
  return {};
}

}  // namespace platform::serial
