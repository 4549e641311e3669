/*
 * Adapts the platform's serial port to the SerialLink interface, so callers see Qt types and
 * SerialOpenResult only. Open turns an index into a device path through the port table, and the
 * other calls pass straight to the one port object held.
 */
#include "telescope/SerialLink.h"

#include "platform/serial/SerialPort.h"
#include "settings/SettingTables.h"

namespace Telescope {
namespace {

class SystemSerialLink final : public SerialLink {
 public:
  explicit SystemSerialLink(const platform::registry::Store* store) : store_(store) {}
  SerialOpenResult Open(int index) override {
    // Looked up at each opening, so a changed table counts from the next Open. The path is stored
    // before the attempt, so DeviceName also names a device that failed to open.
    device_ = platform::serial::DevicePath(store_ ? *store_ : static_cast<const platform::registry::Store&>(Param::SettingsStore()), index);
    switch (port_.Open(device_)) {
      case platform::serial::OpenError::None: return SerialOpenResult::Opened;
      case platform::serial::OpenError::Missing: return SerialOpenResult::Missing;
      case platform::serial::OpenError::NotATerminal: return SerialOpenResult::NotATerminal;
      case platform::serial::OpenError::Denied: return SerialOpenResult::Denied;
      case platform::serial::OpenError::Other: break;
    }
    return SerialOpenResult::Failed;
  }
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  int BytesWaiting() override { return static_cast<int>(port_.BytesWaiting()); }
  QByteArray ReadAll() override {
    const std::string text = port_.ReadAll();
    // The explicit length keeps zero bytes inside the reply.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  }
  void Write(const QByteArray& text) override { port_.Write(std::string_view(text.constData(), text.size())); }
  QString DeviceName() const override { return QString::fromStdString(device_); }

 private:
  // Not owned: a store given here must outlive the last Open.
  const platform::registry::Store* store_;
  platform::serial::Port port_;
  std::string device_;
};

}  // namespace

std::unique_ptr<SerialLink> MakeSystemSerialLink(const platform::registry::Store* store) {
  return std::make_unique<SystemSerialLink>(store);
}

}  // namespace Telescope
