// The serial port layer on a pseudo-terminal, and the port table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/serial/SerialPort.h"

namespace {

namespace fs = std::filesystem;
using platform::serial::OpenError;
using platform::serial::Port;

// The slave path stays empty when any step of the setup fails, so a test checks that one string
// before it uses the pair. The master stays open for the object's whole life and is closed with
// it.
struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can be opened only after grantpt and unlockpt, hence this order. ptsname returns a
    // static buffer, so the name is copied at once.
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

// The process id keeps test programs running at the same time apart. Leftovers under the same name
// are cleared first, and the caller removes the folder.
fs::path TempDir(const char* name) {
  fs::path p = fs::temp_directory_path() / (std::string("kivra-serial-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Bytes written on one side show up on the other within a bounded wait.
std::string ReadWithin(Port& port, size_t expected) {
  std::string text;
  // Up to 200 tries with 1 ms sleeps, so at least 0.2 s before giving up. Text that falls short is
  // returned as it is, and the caller's comparison then shows what did arrive.
  for (int i = 0; i < 200 && text.size() < expected; ++i) {
    text += port.ReadAll();
    if (text.size() < expected) ::usleep(1000);
  }
  return text;
}

TEST(SerialPort, ExchangesRawBytesWithoutWaiting) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  Port port;
  ASSERT_EQ(port.Open(pty.slave), OpenError::None);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ReadAll(), "") << "nothing waiting: the read returns at once";
  EXPECT_EQ(port.BytesWaiting(), 0u);
  // Raw: carriage returns and control characters pass unchanged both ways.
  const std::string reply = "12:34:56#\r\x06";
  // These 11 bytes hold no newline: a terminal in its usual line mode would turn the carriage
  // return into one on input.
  ASSERT_EQ(::write(pty.master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  EXPECT_EQ(ReadWithin(port, reply.size()), reply);
  ASSERT_TRUE(port.Write(std::string("#:GR#\r")));
  char buffer[16] = {};
  ssize_t n = 0;
  for (int i = 0; i < 200 && n <= 0; ++i) {
    n = ::read(pty.master, buffer, sizeof buffer);
    if (n <= 0) ::usleep(1000);
  }
  // A failed read leaves n at -1, which as a size would be huge; it counts as no bytes instead.
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "#:GR#\r");
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.ReadAll(), "");
  EXPECT_FALSE(port.Write("x"));
}

TEST(SerialPort, OpeningFailuresSayWhy) {
  const fs::path dir = TempDir("open");
  // The temporary stream closes at the end of the statement, so the byte is in the file before the
  // port tries it.
  std::ofstream(dir / "plain") << "x";
  const struct {
    const char* name;
    std::string device;
    OpenError error;
  } rows[] = {
      {"missing device", (dir / "ttyUSB9").string(), OpenError::Missing},
      {"no device named", "", OpenError::Missing},
      {"a plain file", (dir / "plain").string(), OpenError::NotATerminal},
  };
  for (const auto& r : rows) {
    Port port;
    EXPECT_EQ(port.Open(r.device), r.error) << r.name;
    EXPECT_FALSE(port.IsOpen()) << r.name;
  }
  fs::remove_all(dir);
}

TEST(SerialPort, ThePortTableAndTheDevicesFound) {
  const fs::path dev = TempDir("dev");
  fs::create_directories(dev / "serial" / "by-id");
  // Made out of order, b before a, so that the expected list shows sorting. Plain files are enough
  // to be found here.
  for (const char* f : {"ttyS0", "ttyS1", "serial/by-id/usb-FTDI_b", "serial/by-id/usb-FTDI_a"}) {
    std::ofstream(dev / f) << "";
  }
  const auto found = platform::serial::DetectDevices(dev.string());
  const std::vector<std::string> expected{(dev / "serial/by-id/usb-FTDI_a").string(),
                                          (dev / "serial/by-id/usb-FTDI_b").string(), (dev / "ttyS0").string(),
                                          (dev / "ttyS1").string()};
  EXPECT_EQ(found, expected) << "USB adapters by their stable names first";

  platform::registry::Store store(dev / "registry");
  EXPECT_EQ(platform::serial::PortValueName(0), "COM1:");
  // With no table entry the index picks from the devices found: 0 gives usb-FTDI_a, 3 gives ttyS1,
  // and 4 is past the end and gives an empty path.
  EXPECT_EQ(platform::serial::DevicePath(store, 0, dev.string()), expected[0]);
  EXPECT_EQ(platform::serial::DevicePath(store, 3, dev.string()), expected[3]);
  EXPECT_EQ(platform::serial::DevicePath(store, 4, dev.string()), "");
  // COM2: belongs to index 1, which would otherwise give usb-FTDI_b. The other ports keep their
  // found devices.
  store.SetValue(platform::registry::Hive::LocalMachine, platform::serial::kPortTableKey,
                 {"COM2:", platform::registry::kTypeString, "/dev/ttyACM0"});
  EXPECT_EQ(platform::serial::DevicePath(store, 1, dev.string()), "/dev/ttyACM0") << "the table wins";
  EXPECT_EQ(platform::serial::DevicePath(store, 0, dev.string()), expected[0]);
  fs::remove_all(dev);
}

}  // namespace
