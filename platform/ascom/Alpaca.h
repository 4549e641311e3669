// ASCOM devices reached through Alpaca, the platform's network form: each
// member of a telescope or a focuser is one HTTP request to
// /api/v1/{device type}/{device number}/{member in lower case}, GET for a
// property, PUT with a form body for a write or a method. Calls are
// synchronous and each has its own time-out.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform::ascom {

// Where an Alpaca device lives. Written as "host:port/number", for example
// "127.0.0.1:11111/0"; the host may be a name or an address (an IPv6
// address in brackets).
struct DeviceId {
  QString host;
  int port = 0;
  int number = 0;
};
std::optional<DeviceId> ParseDeviceId(const QString& text);
QString DeviceIdText(const DeviceId& id);

// A call the device did not carry out: a reply whose ErrorNumber is not 0,
// an HTTP error, a transport failure or a time-out.
class AlpacaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using FormFields = QList<QPair<QString, QString>>;

// The time-outs of one call, in milliseconds. Tests shorten them.
struct Timeouts {
  int normalMs = 5000;
  int longMs = 600000;  // Park and the synchronous slew
};
Timeouts& CallTimeouts();

// Runs between the slices of a call's wait (about every 50 ms); empty: the
// call simply blocks.
std::function<void()>& WaitHook();

class AlpacaDevice {
 public:
  // `deviceType` is "telescope" or "focuser".
  AlpacaDevice(DeviceId id, QString deviceType);

  const DeviceId& Id() const { return id_; }

  // The reply's Value. Throws AlpacaError.
  QJsonValue Get(const QString& member, const FormFields& query = {}, bool longCall = false);
  void Put(const QString& member, const FormFields& form = {}, bool longCall = false);

  bool GetBool(const QString& member, const FormFields& query = {});
  double GetDouble(const QString& member, const FormFields& query = {});
  void PutBool(const QString& member, const QString& field, bool value);

 private:
  QJsonValue Call(const QByteArray& method, const QString& member, const FormFields& fields, bool longCall);
  DeviceId id_;
  QString type_;
};

// Booleans and numbers written into a form as Alpaca expects them.
QString FormBool(bool value);
QString FormNumber(double value);

// The client and transaction numbers sent with every request.
uint32_t ClientId();

}  // namespace platform::ascom
