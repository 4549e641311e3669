// The serial port of the telescope controller: POSIX termios, polled.
//
// The port is opened raw at 9600 baud, 8 data bits, no parity, 1 stop bit,
// without flow control and without touching the modem lines, non-blocking.
// Reads never wait: ReadAll returns everything that has arrived, which may be
// nothing. Writes go out whole or report failure.
//
// Port numbers: the program knows the ports "COM1:" to "COM4:" (index 0 to 3).
// Each maps to a device path through the registry store, key
// HKEY_LOCAL_MACHINE "SOFTWARE\Kivra\Serial ports", a string value per port
// named "COM1:" .. "COM4:" holding the device path (for example
// "/dev/ttyUSB0"). A port without a value takes the serial devices found on
// the machine in order: USB adapters by their stable names
// (/dev/serial/by-id/*, sorted) first, then /dev/ttyS0 onwards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {
class Store;
}

namespace platform::serial {

// Why an opening failed.
enum class OpenError { None, Missing, NotATerminal, Denied, Other };

class Port {
 public:
  Port() = default;
  ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Opens `device` and sets its line; an open port is closed first.
  // Missing: no such file; NotATerminal: not a serial line; Denied: the user
  // may not use it (not in the group "dialout").
  OpenError Open(const std::string& device);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Characters waiting in the input buffer (0 when closed).
  size_t BytesWaiting() const;
  // Everything waiting, possibly empty; "" when closed.
  std::string ReadAll();
  // Writes the whole text; false when closed or the line failed.
  bool Write(std::string_view text);

 private:
  int fd_ = -1;
};

// The registry key and the value names of the port table.
inline constexpr const char* kPortTableKey = "SOFTWARE\\Kivra\\Serial ports";
std::string PortValueName(int index);  // "COM1:" for index 0

// The serial devices of this machine in the default order (see above).
// `devRoot` is "/dev" except in tests.
std::vector<std::string> DetectDevices(const std::string& devRoot = "/dev");

// The device path of port `index` (0 to 3): the registry's value, else the
// index-th device found; "" when there is none.
std::string DevicePath(const platform::registry::Store& store, int index,
                       const std::string& devRoot = "/dev");

}  // namespace platform::serial
