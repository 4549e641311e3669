// The ASCOM driver as telescope control calls it (Telescope_type 2): a
// telescope and, optionally, a focuser served over Alpaca, driven member by
// member. Every call is synchronous and returns within its time-out; a start
// given up on there is still followed to its end (AscomStops.h).
#pragma once

#include <QColor>
#include <QDeadlineTimer>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ascom/Alpaca.h"

namespace Telescope {
struct TelescopeCommandArgs;
}

namespace Ascom {

using Device = platform::ascom::AlpacaDevice;

// Picks a device through `choose` (the chooser dialog: current identifier
// in, chosen one out, "" on Cancel).
using Chooser = std::function<QString(const QString& deviceType, const QString& current)>;

// A start (a MoveAxis or a goto) the program gave up on at its time-out,
// which the mount may still carry out: followed until its fate is known.
struct LateMotion {
  std::shared_ptr<platform::ascom::LateCall> call;  // empty once it ended without a reply
  Device device;                                    // the mount it went to, even after a disconnect
  int axis = 0;                                     // 0 alpha, 1 delta, -1 a goto
  uint32_t connection = 0;                          // the connection it was sent on
  bool stopped = false;                             // stopped again (and told) while its call went on
  bool released = false;                            // the mount was disconnected while its call went on
  // The program sent a motion of its own to the mount since: a motion seen
  // is no longer this start's. Its late reply is still followed.
  bool superseded = false;
  platform::ascom::LateCall::Outcome outcome = platform::ascom::LateCall::Outcome::Waiting;  // at the last tick
};
// A motion stopped again, told to the user once the mount reports it at rest.
struct StoppedMotion {
  Device device;
  int axis = 0;
  uint32_t connection = 0;
  int stopsSent = 1;  // the stop is sent again while the mount slews, a few times at most
};
// A stop the mount did not confirm, owed until it does: `device` 0 the
// telescope, 1 the focuser.
struct OwedStop {
  int device = 0;
  std::function<void()> send;
};
// A command the user gave while a position read waited (a move press, a
// goto, a synchronisation), carried out after the read unless a stop of
// the telescope came meanwhile.
struct HeldPress {
  int16_t code = 0, onOff = 0;
  int32_t speed = 0;
  uint32_t stopsGiven = 0;
};

// Everything the driver keeps; it lives for the whole run. The first four
// are the driver objects and the park flag; the rest is the driver's own.
struct AscomState {
  std::unique_ptr<Device> AscomTelescope;         // created by 1101, released by 1102
  std::unique_ptr<Device> AscomFocuser;           // created by 1101 when Ascom_use_focuser is 1
  std::unique_ptr<Device> AscomOptionsTelescope;  // only while the ASCOM options are shown
  int16_t AscomParkManaged = 0;                   // -1: parking goes through the driver

  // What the window shows of the driver (its park shape, its focus stop).
  QColor parkColour{192, 192, 192};
  bool focusStopEnabled = false;
  Chooser chooser;  // empty: the program's chooser dialog

  // The waits. Above 0 while a driver call waits for its answer, and while
  // commands run (nested while a call waits).
  int waiting = 0;
  int dispatching = 0;
  // A connection attempt under way, and the user's Disconnect meanwhile.
  bool connecting = false;
  bool connectionCancelled = false;
  // A tracking-on that came while a call waited, sent when the wait is over.
  bool trackingAfterWait = false;
  // A Disconnect that came while a call waited, carried out after it.
  bool disconnectPending = false;
  // Commands under way other than position and setup reads: a command the
  // user gives while only a read waits is held (heldPresses), not refused.
  int actionsDispatching = 0;
  std::vector<HeldPress> heldPresses;
  // The refusal of a command that ended while a Disconnect was pending: told
  // once the Disconnect is carried out, never before it.
  std::optional<platform::ascom::AlpacaError> refusalAfterDisconnect;

  // Stops given on the telescope, counted when asked for: a command gives
  // way, before its start goes out, to a stop given since it began (the
  // focuser's sequence counts its own).
  std::array<uint32_t, 1> stopsGiven{0};
  // The connection the driver holds, counted from 1: the watch over a start
  // of unknown fate belongs to the connection it was sent on.
  uint32_t connection = 0;

  // The stops. Stops asked for each axis (0 alpha, 1 delta): a start that was
  // answered after a stop of its axis is stopped again.
  std::array<uint32_t, 2> stopsAsked{0, 0};
  // The stops the mount did not confirm, by what they stop ("abortslew",
  // "moveaxis 0"...), shown as a fault until they go through.
  QSet<QString> unconfirmedStops;
  // Those of them the mount never answered: each is sent again before
  // anything else is asked of its device, until the mount answers it or the
  // user disconnects.
  QMap<QString, OwedStop> owedStops;

  // The late starts and the watch over them.
  std::vector<LateMotion> lateMotions;
  std::vector<StoppedMotion> untoldStops;
  bool lateWatchRunning = false;  // inside a tick (its own calls wait too)
  bool slewingUnknown = false;    // the driver does not answer Slewing
  QDeadlineTimer nextSlewingRead;
};
AscomState& State();

// What the driver asks of the hand controller's pad: the tracking button's
// state applied and the emergency stop. The base class is the driver's own,
// sending the commands through the command interface; the hand controller
// window sets its pad here while it is loaded. The park status shape, the
// focuser's stop button and the hourglass are the window's
// (Telescope::WindowView()).
class PadHost {
 public:
  virtual ~PadHost() = default;
  virtual void ApplyButtonStates();  // Telescope.ApplyButtonStates
  virtual void EmergencyStop();      // Telescope.EmergencyStop
};
// Sets `host` (nullptr: the driver's own) and returns the one set before.
PadHost* SetPadHost(PadHost* host);
// The host set, or the driver's own; never nullptr.
PadHost& Pad();
// The last colour given to the park status shape (grey at the start).
QColor ParkStatusColour();
bool FocusStopEnabled();

// The tracking entry of ButtonRequested and ButtonApplied: the pad's
// button 1, stored from index 0 as the pad stores all its buttons.
constexpr int kTrackingButton = 0;

// The client is built in: always -1 (true).
int16_t IsAscomAvailable();

// Sets the chooser the two commands below use; each stores a non-empty
// answer.
void SetChooser(Chooser chooser);
void ChooseTelescopeDriver();
void ChooseFocuserDriver();

// True while a connection (1101) is under way. CancelConnection (the user's
// Disconnect meanwhile) ends it: the call waiting is cut at once instead of
// running to its time-out, what was created is let go of, and the
// connection fails with the message that the user ended it.
bool Connecting();
void CancelConnection();

// 1 done, 0 refused or failed; shows its own messages. The focuser's
// commands (12, 13, 305) go to the focuser's request sequence: 1 there means
// taken, and the command is carried out from the event loop.
int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args);
// The same, `ended` hearing the command's own result once it is carried
// out: at once for a command carried out within the call, later for one
// that went to a device's sequence.
int16_t Submit(int16_t code, const Telescope::TelescopeCommandArgs& args, std::function<void(int16_t)> ended);
// Nothing of the devices' sequences queued or under way, stops included.
bool Idle();

// A Disconnect (1102) asked for while a call waits is taken (1) and carried
// out as soon as no call waits any more: the stops first, then Connected
// written False, then the objects released; the window hears of it through
// HandControllerView::DisconnectEnded. True from the request to that end; a
// second 1102 meanwhile adds nothing.
bool DisconnectPending();

// The mount's Tracking as the telescope driver reads it now, also while
// another call waits (as the stops are sent): 1 on, 0 off, -1 unknown (no
// telescope, tracking not switched through the driver, a tracking-on held
// back until a wait is over, or the read failed). Shows nothing.
int16_t ReadTracking();

// True while a driver call waits for its answer: the program can ask the
// mount nothing else meanwhile but the stops.
bool CallWaiting();

// The module state back to its start (tests): objects released without a
// request, a new AscomState, the pad the driver's own.
void Reset();

}  // namespace Ascom
