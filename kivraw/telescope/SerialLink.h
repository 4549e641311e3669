// The telescope's serial line as the serial driver sees it: the port of the
// hand controller, polled. The program's link is platform/serial on the
// device that the port table gives for the port index; tests put a fake or a
// pseudo-terminal behind it.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::registry {
class Store;
}

namespace Telescope {

enum class SerialOpenResult { Opened, Missing, NotATerminal, Denied, Failed };

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // Opens port `index` (0 is "COM1:") at 9600 8N1; an open port is reopened.
  virtual SerialOpenResult Open(int index) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int BytesWaiting() = 0;
  // Everything waiting (possibly nothing).
  virtual QByteArray ReadAll() = 0;
  virtual void Write(const QByteArray& text) = 0;
  // The device behind the last opening, for the debug lines.
  virtual QString DeviceName() const { return {}; }
};

// The program's link: platform::serial over the port table of `store` (the
// settings' store when null).
std::unique_ptr<SerialLink> MakeSystemSerialLink(const platform::registry::Store* store = nullptr);

}  // namespace Telescope
