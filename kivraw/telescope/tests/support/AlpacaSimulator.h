// A small Alpaca server for the tests: one telescope (device 0) and one
// focuser (device 0), served over HTTP on 127.0.0.1 at a port the system
// picks, from a thread of its own so that the program's blocking calls get
// their answers. Capabilities are switches; any member can be made to fail
// (an ErrorNumber, an HTTP 500 or no answer at all) or to be carried out and
// answered late (a slow driver); the mount's state and every request
// received can be read back. A parked mount refuses moves, slews and
// synchronisations with ASCOM's InvalidWhileParked (0x408), as drivers do.
// Slewing is true during an asynchronous goto, an asynchronous park and
// while an axis moves at a rate other than 0, as ASCOM defines it; a mount
// may be made to slow down for a while after a stop. Another client moves
// the mount through With(). A frozen mount (a stopped process whose
// listening queue is full) carries out nothing and answers nothing until
// resumed: what came meanwhile is lost.
// Replies go out with a Content-Length, or chunked on the switch `chunked`;
// each closes its connection unless `keepAlive`.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/ascom/Alpaca.h"

namespace telescope_test {

// Time-outs no loaded machine comes near, the fixtures' own: an ordinary
// request is answered long before them however busy the machine. A row
// about a time-out sets a short one itself, and makes the device miss it
// (a request held or never answered).
inline const platform::ascom::Timeouts kUnreachedTimeouts{30000, 60000};

// AlpacaScopeState::parkSlewingFromMs of a driver whose Slewing never
// reports a park.
constexpr int kParkNotSlewing = -1;

struct AlpacaFault {
  int errorNumber = 0;  // answered in the JSON reply
  bool http500 = false;
  bool silent = false;  // the request is read and never answered
  int delayMs = 0;      // carried out and answered this late (with no other fault)
  bool cut = false;     // the connection closed without a reply (a broken reply)
  bool once = false;    // a delay of the next request of the member only
};

struct AlpacaScopeState {
  // Capabilities.
  bool canPark = true, canSlew = true, canSlewAsync = true, canSync = true, canSetTracking = true;
  std::array<bool, 2> canMoveAxis{true, true};
  std::array<QList<QPair<double, double>>, 3> axisRates;  // Minimum, Maximum per axis
  // Mount state.
  bool connected = false;
  int connectedClients = 0;  // Connected=True writes minus Connected=False writes
  bool atPark = false, tracking = false, slewing = false;
  // An asynchronous park: Park answers at once, Slewing reads true for this
  // long, then AtPark true (0: parked before the answer).
  int parkMs = 0;
  // A driver that never reports its park: the asynchronous park ends with
  // the mount at rest and AtPark still false.
  bool parkNeverReported = false;
  // When Slewing starts to report an asynchronous park, counted from the
  // Park: 0 at once; later for a driver that refreshes the mount's status on
  // a timer; kParkNotSlewing never (a driver written to the interface before
  // its version 4, whose Slewing covers only the Slew methods and MoveAxis).
  // The mount moves all the same: its declination goes to parkDeclination at
  // an even pace from the Park to the park's end, and stays where an abort
  // catches it.
  int parkSlewingFromMs = 0;
  double parkDeclination = 60;
  // A mount that rests inside its park: half-way (between its axes) it
  // stands still this long, its place unchanged, the park's time longer by
  // as much.
  int parkRestMs = 0;
  // A driver that sets AtPark this long after the mount stopped at its park
  // place (at rest, Slewing false meanwhile).
  int parkReportedLateMs = 0;
  // A driver that reports the park place as the mount's declination from
  // the Park on, while the mount still moves there.
  bool parkPlaceAtOnce = false;
  // After an axis stop, Slewing still reads true this long (the mount
  // slowing down).
  int slowDownMs = 0;
  std::array<double, 2> axisRate{0, 0};  // the last MoveAxis of each axis
  double rightAscension = 0, declination = 0, siderealTime = 0;
  double siteLatitude = 0, siteLongitude = 0, siteElevation = 0, azimuth = 0, altitude = 0;
  QString utcDate = QStringLiteral("2004-03-05T10:20:30.000Z");
  double targetRa = -1, targetDec = -1000;  // the last slew or synchronisation
  int equatorialSystem = 2, alignmentMode = 2;
};

struct AlpacaFocuserState {
  bool absolute = true;
  int position = 0, maxIncrement = 1000, maxStep = 10000;
  bool moving = false, connected = false;
  int connectedClients = 0;
  int lastMove = INT_MIN;
  int halts = 0;
};

struct AlpacaState {
  AlpacaScopeState scope;
  AlpacaFocuserState focuser;
  // "telescope/moveaxis" and so on: the fault of that member; "PUT
  // telescope/tracking": of that method only (the reads answer).
  QMap<QString, AlpacaFault> faults;
  // "PUT telescope/moveaxis Axis=1 Rate=-0.5": every request, without the
  // client fields, in the order carried out.
  QStringList requests;
  // "PUT telescope/moveaxis": every request as it came in, before a slow
  // driver carries it out.
  QStringList received;
  // Every request without a fault of its own carried out and answered this
  // late (a slow server).
  int everyReplyDelayMs = 0;
  bool chunked = false;  // replies with Transfer-Encoding: chunked
  // Connections kept open after a reply for the next request (HTTP/1.1
  // keep-alive), as a keep-alive proxy in front of a device does; off: each
  // reply closes its connection.
  bool keepAlive = false;
  // A MoveAxis with a rate other than 0 carried out and answered this late,
  // whether the client still waits or not (a driver that got the request
  // carries it out); `moveStartUnanswered`: carried out, then the
  // connection closed without a reply.
  int moveStartDelayMs = 0;
  bool moveStartUnanswered = false;
  int moveStartErrorNumber = 0;  // a start (not a stop) refused with this ErrorNumber
  // A start (MoveAxis with a rate other than 0) dropped: after
  // moveStartDelayMs its connection is closed without a reply, and the
  // mount never carried it out.
  bool moveStartDropped = false;
  // A start's connection closed without a reply this long after it came in
  // (-1: not), while the mount still carries it out after moveStartDelayMs:
  // a proxy or a driver that gives up on the reply before the client does.
  int moveStartCloseMs = -1;
  // A start held as it came in (counted in `received`): neither carried out
  // nor answered while this stays true, then dealt with as the switches
  // above say, without moveStartDelayMs counted again. A test lets it go
  // once the program has given up on it, however late a loaded machine
  // gets there.
  bool moveStartHeld = false;
  // Only the starts of this axis held (-1: of either).
  int moveStartHeldAxis = -1;
  // Members whose requests are held as they come in ("telescope/atpark", or
  // "PUT telescope/connected" for one method), counted in `received`, then
  // carried out and answered as usual once the test lets go (LetGo), with
  // no delay counted again: a slow device whose answer comes whenever the
  // test says, however late a loaded machine gets there.
  QStringList held;
  // Members of which only the next request is held (HoldNext): the ones
  // after it are answered as usual while it waits.
  QStringList holdNext;
  // Members with such a request held now, until LetGo.
  QStringList heldOnce;
  bool frozen = false;  // see the class comment
  // A start carried out after moveStartDelayMs is answered this much later
  // still: the mount moves while the client has no reply.
  int moveStartReplyDelayMs = 0;
  // The reply of a start carried out held until this is false again (then
  // sent, unless the mount restarted meanwhile): the mount moves while the
  // client has no reply, for as long as the test says.
  bool moveStartReplyHeld = false;
  // A device whose Connected is false refuses every other member with
  // ASCOM's NotConnected (0x407), as drivers do.
  bool refuseWhenDisconnected = false;
};

class AlpacaSimulator {
 public:
  AlpacaSimulator();
  ~AlpacaSimulator();
  AlpacaSimulator(const AlpacaSimulator&) = delete;
  AlpacaSimulator& operator=(const AlpacaSimulator&) = delete;

  bool Ready() const { return port_ != 0; }
  int Port() const { return port_; }
  QString TelescopeId() const;  // the driver identifiers of the two devices
  QString FocuserId() const;

  // Runs `f` on the state under the server's lock.
  template <class F>
  auto With(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(state_);
  }
  QStringList Requests();
  // The requests of one member ("PUT telescope/moveaxis"), with their fields.
  QStringList Requests(const QString& methodAndMember);
  void ClearRequests();
  void Fail(const QString& member, AlpacaFault fault);
  // How late a request is carried out and answered, 0 for at once (under the
  // lock); a fault `once` is used up by it.
  int DelayOf(const QString& path, const QMap<QString, QString>& fields);

  // Answers one request (the server thread calls it under the lock).
  struct Answer {
    int status = 200;
    QByteArray body;
    bool silent = false;
    bool close = false;  // the connection closed without a reply
    bool lost = false;   // never read: the mount was frozen
  };
  Answer Handle(const QByteArray& method, const QString& path, const QMap<QString, QString>& fields);

  // Whether the mount slews now (under the lock): the park and the slowing
  // down end with time.
  bool SlewingNow();
  // The mount as it is now, an asynchronous park ended if its time is up.
  AlpacaScopeState Scope();
  // Whether the mount answers Slewing true now.
  bool Slewing();
  // Another program aborts the mount's slew or park (AbortSlew through a
  // client of its own): not among the requests received.
  void AbortSlewFromAnotherClient();
  // Holds the requests of `member` as they come in, until LetGo(member)
  // (see AlpacaState::held).
  void Hold(const QString& member);
  // Holds only the next request of `member` that comes in, until
  // LetGo(member): a device that carries out the later requests of the
  // member before that one.
  void HoldNext(const QString& member);
  void LetGo(const QString& member);
  // Answers still to come: requests held or carried out late, replies sent
  // late, connections to be closed late.
  int AnswersDue();
  // Whether a request is held now (under the lock); `once`: the member key
  // of its hold of one request (HoldNext), if it has one.
  bool HeldNow(const QByteArray& method, const QString& path, const QMap<QString, QString>& fields,
               const QString& once = {});
  // The member key ("PUT focuser/halt" or "focuser/halt") whose next
  // request this one is, its hold taken (under the lock); empty if none.
  QString TakeHoldNext(const QByteArray& method, const QString& path);
  // A new mount: the state back to its start, nothing under way. Every
  // answer still to come (held, late, or a reply sent late) is dropped:
  // nothing asked of the mount before reaches the new one, and each such
  // connection is closed without a reply when its answer would have come
  // (a held one within 10 ms).
  void Restart();

 private:
  // Milliseconds on the server's steady clock.
  static int64_t NowMs();
  // Counts the restarts: an answer still to come belongs to the mount it
  // was asked of.
  uint64_t mount_ = 0;
  int answersDue_ = 0;  // answers of this mount still to come
  int64_t parkEndsMs_ = -1;     // an asynchronous park under way ends then
  int64_t parkReportedAtMs_ = -1;  // AtPark turns true then (a driver that sets it late)
  int64_t parkStartMs_ = 0;     // and was sent then,
  double parkFromDeclination_ = 0;  // from this declination
  int64_t slowDownEndsMs_ = 0;  // the mount slows down until then
  class Thread;
  std::mutex mutex_;
  AlpacaState state_;
  std::unique_ptr<Thread> thread_;
  int port_ = 0;
};

}  // namespace telescope_test
