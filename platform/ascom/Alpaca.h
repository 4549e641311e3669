// ASCOM devices reached through Alpaca, the platform's network form: each
// member of a telescope or a focuser is one HTTP request to
// /api/v1/{device type}/{device number}/{member in lower case}, GET for a
// property, PUT with a form body for a write or a method. Each call has its
// own time-out. A call is either carried out by the event loop of the thread
// that starts it (AlpacaDevice::Start: the program's requests, see
// kivraw/telescope/AscomSequence.h), or waited for where it is made
// (AlpacaDevice::Send, Get, Put: dialogs and tools that must have the answer
// before they go on).
//
// libcurl speaks HTTP (chunked replies, keep-alive: a device's connection is
// used again by a later call). Its connections are never shared between
// threads, as libcurl allows: each thread has its own for the calls it waits
// for, and its event loop has its own for the calls it carries out, each
// request with its own transfer, so that any number of them (a stop beside a
// slow read) are under way at once. What a device may do is bounded:
//   - a call ends within its time-out counted from the moment its request
//     goes out, whatever the device sends meanwhile (a device that keeps
//     sending is cut off too); a request of the event loop held back for
//     its turn (below) waits without its clock running, so a stop answered
//     within its time-out is never told as unanswered because the stops
//     given with it went out first;
//   - a reply body larger than kMaxReplyBytes ends the call as a failure;
//   - a connection whose call failed is never used again, so a late reply is
//     never taken as the answer of a later call;
//   - a request that changes the device (PUT) goes out once: libcurl sends
//     a request again on a fresh connection when a kept connection closes
//     before any reply, and the device may have carried out the first one,
//     so such a call fails instead (with no reply). A write waited for has a
//     connection of its own, opened for it and closed after it;
//   - a call given up on at its time-out may still be carried out by the
//     device: its caller may keep following it (LateCall) to its end, however
//     long that takes, while its connection lasts (TCP keep-alive probes end
//     a connection to a device that has vanished);
//   - only http to the device's own host and port: no proxy, no redirect;
//   - requests given together do not all open their connections at once:
//     at most 4 to one server at a time, each a short while (openingMs)
//     or until its reply begins, so that a small server's listening queue
//     never drops one. The event loop's writes to one device go out in the
//     order given, one after another over the connections the server has
//     taken already when their replies come quickly (the stops of an
//     emergency stop then need no connection of their own). A write is
//     held by the one before it at most openingMs from the moment that one
//     went out, and never waits for a reply: to a server that answers late
//     or not at all, the stops go out openingMs apart, each on a connection
//     of its own, and reach a server that answers side by side at that
//     pace. The same pace keeps a server that takes a connection every
//     300 ms from dropping any: it takes them about as they come. A server
//     much slower to take connections (one a second) holds a burst of
//     stops in its queue, and one beyond its room would be dropped and
//     tried again by the system a second later; the client cannot tell
//     such a server from one slow to answer, and a stop is never held back
//     for the answer of another.
// When the QCoreApplication ends, the calls its event loop still carries out
// are closed: their callers are not told, and their late calls end as Lost.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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

// A call given up on at its time-out whose request the device may still
// carry out. Kept, it goes on in the background (moved on by the event loop
// that carried the call out, or by each Poll() for a call that was waited
// for) and Poll() tells, without waiting, how it ended; let go of, its
// connection is closed. Polled on the thread that made the call.
class LateCall {
 public:
  enum class Outcome {
    Waiting,   // no reply yet
    Answered,  // carried out: a reply with ErrorNumber 0
    Refused,   // a reply with an ErrorNumber, or an HTTP error: not carried out
    Lost,      // the connection ended without a reply
  };
  struct Transfer;
  explicit LateCall(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
  Outcome Poll();
  // `ended` is called from the event loop that carries the call on once it
  // has ended (at once, from that loop, if it has): Poll then tells how. It
  // replaces any given before. Not for a call that was waited for.
  void WhenEnded(std::function<void()> ended);

 private:
  std::shared_ptr<Transfer> transfer_;
  Outcome outcome_ = Outcome::Waiting;
};

// A call the device did not carry out: a reply whose ErrorNumber is not 0,
// an HTTP error, a transport failure or a time-out.
// `ErrorNumber` is the reply's ErrorNumber, 0 for the other failures.
// `Late()`: after a time-out, the call still under way; otherwise empty.
// `Answered()`: the device replied (with a refusal, an HTTP error or a reply
// that is not Alpaca's); false when no reply came at all.
class AlpacaError : public std::runtime_error {
 public:
  explicit AlpacaError(const std::string& what, int errorNumber = 0, std::shared_ptr<LateCall> late = {})
      : std::runtime_error(what), errorNumber_(errorNumber), late_(std::move(late)) {}
  static AlpacaError Reply(const std::string& what, int errorNumber = 0) {
    AlpacaError e(what, errorNumber);
    e.answered_ = true;
    return e;
  }
  int ErrorNumber() const { return errorNumber_; }
  const std::shared_ptr<LateCall>& Late() const { return late_; }
  bool Answered() const { return answered_ || errorNumber_ != 0; }

 private:
  int errorNumber_ = 0;
  std::shared_ptr<LateCall> late_;
  bool answered_ = false;
};

// ASCOM's error numbers that the program tells apart.
constexpr int kNotImplemented = 0x400;
constexpr int kNotConnected = 0x407;
constexpr int kInvalidWhileParked = 0x408;

// The largest reply body taken (an Alpaca reply is a few hundred bytes).
constexpr int64_t kMaxReplyBytes = 256 * 1024;

using FormFields = QList<QPair<QString, QString>>;

// The time-outs of one call, in milliseconds. Tests shorten them.
struct Timeouts {
  int normalMs = 5000;
  int longMs = 600000;  // Park and the synchronous slew
  // How long a call given up on is followed from its request at most; 0:
  // to its end, however long that takes (a device that carries out a start
  // minutes late must still have it stopped).
  int lateReplyMs = 0;
  // A request of the event loop with no reply yet counts this long as
  // opening its connection: while 4 others to the same server do, a request
  // waits (a small server's listening queue drops the connections opened at
  // once beyond it). A write waits, this long at most from the moment the
  // write before it to the same device went out, for that write's end. So
  // a request waits at most this long behind a request
  // that gets no reply. Its time-out counts from when it goes out.
  int openingMs = 250;
};
Timeouts& CallTimeouts();


class AlpacaDevice {
 public:
  // `deviceType` is "telescope" or "focuser".
  AlpacaDevice(DeviceId id, QString deviceType);

  const DeviceId& Id() const { return id_; }
  const QString& Type() const { return type_; }

  // How a call started with Start ended, told once: its Value, or the
  // AlpacaError it failed with (after a time-out, Late() follows it on).
  using CallEnded = std::function<void(const QJsonValue& value, std::exception_ptr error)>;
  // One call under the time-outs `limits`, carried out by the event loop of
  // the calling thread, which must run one (a QCoreApplication's): returns
  // at once, and `ended` is called from that loop at the reply or at the
  // time-out (counted from when the request goes out), never from inside
  // Start.
  void Start(const QByteArray& method, const QString& member, const FormFields& fields, bool longCall,
             const Timeouts& limits, CallEnded ended) const;

  // One call under the time-outs `limits`, waited for by the calling thread
  // (any thread: the device object is not changed, so copies of it may call
  // at once).
  // `hook`, when set, runs between the slices of the wait (about every
  // 50 ms); an AlpacaError it throws ends the call there, and the
  // connection of that call is not used again.
  QJsonValue Send(const QByteArray& method, const QString& member, const FormFields& fields, bool longCall,
                  const Timeouts& limits, const std::function<void()>& hook = {});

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

// The calls the event loop of the calling thread still carries out, those
// followed after their time-out included.
int CallsUnderWay();
// Does for these calls, without waiting, what the event loop does when it
// runs: what their connections have to read or write is handled, and the
// time-outs due are told. For a thread that handles no events for a while.
void MoveCallsOn();

}  // namespace platform::ascom
