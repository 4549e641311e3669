// The ASCOM driver as telescope control calls it (Telescope_type 2): a
// telescope and, optionally, a focuser served over Alpaca, driven member by
// member. Each device has one ordered sequence of requests
// (AscomSequence.h): a command is taken at once and carried out from the
// event loop, its stops beside it; a start given up on at its time-out is
// still followed to its end (AscomStops.h), and a park until the mount is
// parked, the program's end included (AscomPark.h).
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
namespace System {
class BoxText;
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
  // Reported still moving once this has passed, the motion goes on beside
  // the stop the mount took: not ours, or not one the program can stop.
  QDeadlineTimer judgeAfter;
};
// A stop the mount did not confirm, owed until it does: `device` 0 the
// telescope, 1 the focuser; the request sent again, not before `nextTry`.
struct OwedStop {
  int device = 0;
  std::optional<Device> target;
  QString member;
  platform::ascom::FormFields form;
  QDeadlineTimer nextTry;
};

// Everything the driver keeps; it lives for the whole run. The first four
// are the driver objects and the park flag; the rest is the driver's own.
// Where the mount was read while it parks.
struct ParkPlace {
  double rightAscensionHours = 0;
  double declinationDegrees = 0;
  qint64 atMs = 0;  // when the right ascension was answered (steady clock)
};

struct AscomState {
  std::unique_ptr<Device> AscomTelescope;         // created by 1101, released by 1102
  std::unique_ptr<Device> AscomFocuser;           // created by 1101 when Ascom_use_focuser is 1
  std::unique_ptr<Device> AscomOptionsTelescope;  // only while the ASCOM options are shown
  int16_t AscomParkManaged = 0;                   // -1: parking goes through the driver

  // What the window shows of the driver (its park shape, its focus stop).
  QColor parkColour{192, 192, 192};
  bool focusStopEnabled = false;
  Chooser chooser;  // empty: the program's chooser dialog

  // A connection attempt under way, and the user's Disconnect meanwhile.
  bool connecting = false;
  bool connectionCancelled = false;
  // Commands other than reads queued or under way in the telescope's
  // sequence: a start given meanwhile is refused, not queued behind them.
  int actionsUnderWay = 0;
  // Disconnects given and not yet carried out (they wait their turn in the
  // telescope's sequence).
  int disconnectsQueued = 0;
  // The refusal of a command that ended while a Disconnect waited its turn:
  // told once the Disconnect is carried out, never before it.
  std::optional<platform::ascom::AlpacaError> refusalAfterDisconnect;

  // The connection the driver holds, counted from 1: the watch over a start
  // of unknown fate belongs to the connection it was sent on.
  uint32_t connection = 0;
  // CanSlewAsync as a goto of this connection read it; empty until then.
  std::optional<bool> canSlewAsync;

  // The stops. Stops asked for each axis (0 alpha, 1 delta): a start that was
  // answered after a stop of its axis is stopped again.
  std::array<uint32_t, 2> stopsAsked{0, 0};
  // The aborts of a goto and the focuser's halts asked for: a goto or a
  // focuser move answered after one given later is stopped again.
  uint32_t abortsAsked = 0;
  uint32_t haltsAsked = 0;
  // Stops the mount did not confirm, and halts the focuser did not, counted
  // over the whole run.
  uint32_t stopFailures = 0;
  uint32_t haltFailures = 0;
  // Stops sent and not yet answered, of the telescope (its tracking
  // switched off included) and of the focuser, whichever unit sends them:
  // the end tells of a stop not confirmed by these, never by a read still
  // under way.
  std::array<int, 2> stopsUnanswered{0, 0};
  // A mount that took a stop may report itself slewing while it slows down.
  QDeadlineTimer slowingUntil;
  // The stops the mount did not confirm, by what they stop ("abortslew",
  // "moveaxis 0"...), shown as a fault until they go through.
  QSet<QString> unconfirmedStops;
  // Those of them the mount never answered: each is sent again before
  // anything else is asked of its device, until the mount answers it or the
  // user disconnects.
  QMap<QString, OwedStop> owedStops;

  // The devices the program has let go of ("telescope 127.0.0.1:11111/0"):
  // from the moment it sends their Connected=False until it connects them
  // again, nothing is sent to them, and their refusals are no fault.
  QSet<QString> letGo;

  // The late starts and the watch over them.
  std::vector<LateMotion> lateMotions;
  std::vector<StoppedMotion> untoldStops;
  bool slewingUnknown = false;    // the driver does not answer Slewing
  QDeadlineTimer nextSlewingRead;

  // The program's exit is giving its stops and its Disconnect
  // (FinishBeforeExit): see ProgramEnds.
  bool exiting = false;
  // The end's Disconnect must go out by then: a stop owed is sent again
  // only while a call's time-out is left before it.
  QDeadlineTimer letGoBy{QDeadlineTimer::Forever};
  // The Disconnect under way has sent its own stops (the owed ones, the
  // focuser's halt, the late starts stopped again) and heard each end: what
  // it still waits for, the devices' Connected=False, stops nothing. An end
  // whose bound passes then has no stop left unconfirmed on its account.
  bool disconnectPastItsStops = false;
  // The Disconnect under way has begun (it may send stops); false while it
  // waits its turn.
  bool disconnectBegun = false;

  // The park (AscomPark.h). A park the user confirmed and not known to
  // have ended: its request waiting its turn behind the park's own stops,
  // its call under way, or answered while the mount still parks on its own.
  // It is the park under way while no stop has been given since
  // (`stopsAtPark`: the telescope's stops given when the user confirmed
  // it); `parkSent` once its request went out. Each park confirmed counts
  // `parkNumber` up: what ends late for an earlier one leaves it alone.
  bool parkGiven = false;
  bool parkSent = false;
  uint32_t stopsAtPark = 0;
  uint32_t parkNumber = 0;
  // The last motion the program gave is a park (under way or ended), and no
  // stop has been given since: nothing else of the program's moves.
  bool parkIsLastMotion = false;
  // The park's call waits for its answer (a synchronous driver's park).
  bool parkCalling = false;
  // How the last park ended: parked, or not (failed, cancelled), and
  // whether a stop of the user's (or a Disconnect before it went out)
  // cancelled it.
  std::optional<bool> parkOutcome;
  bool parkCancelled = false;
  // The question whether the mount has parked, not yet answered, and the
  // answers in a row that failed.
  bool parkReadPending = false;
  int parkReadFailures = 0;
  // The watch's last read of the mount's place failed: a position read
  // would have failed too, had it not waited behind the watch.
  bool parkPlaceUnread = false;
  // Where the last answer found the mount (right ascension in hours,
  // declination in degrees, and when, on a steady clock in milliseconds),
  // and since when the answers in a row have found it at rest unparked (-1:
  // the last one did not).
  std::optional<ParkPlace> parkLastPlace;
  qint64 parkAtRestSinceMs = -1;
  // The park's request never went out (the stops before it were not
  // confirmed): the mount is not being parked.
  bool parkUnsent = false;
  // The mount a Disconnect let go of while its park went on: connected
  // again while it still parks, the park is under way once more.
  QString parkLeftGoingOn;
  // The watch let the park go at rest unparked: until the program's next
  // motion the light still follows AtPark (a mount resting inside its park,
  // a driver that sets AtPark late).
  bool parkLightFollows = false;
  // Not asked again before then (steady clock, milliseconds).
  qint64 parkFollowReadAfterMs = 0;
  // The park's notice (5773) while it stands: a stop given then cancels the
  // park, and the notice says so.
  std::weak_ptr<System::BoxText> parkNotice;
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

// 1 done or taken, 0 refused or failed; shows its own messages. A command
// that asks the mount something goes to its device's sequence: 1 means
// taken, and the command is carried out from the event loop.
int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args);
// The same, `ended` hearing the command's own result once it is carried
// out: at once for a command carried out within the call, later for one
// that went to a device's sequence.
int16_t Submit(int16_t code, const Telescope::TelescopeCommandArgs& args, std::function<void(int16_t)> ended);
// Nothing of the devices' sequences queued or under way, stops included,
// and every end told (boxes shown, callers told).
bool Idle();

// A Disconnect (1102) is a stop: it cancels what the commands before it
// have not sent, and is carried out in its turn (after the request under
// way): the stops first, then Connected written False, then the objects
// released. Given while anything is under way, it is taken (1) and the
// window hears of its end through HandControllerView::DisconnectEnded. True
// from the request to that end; a second 1102 meanwhile adds nothing.
bool DisconnectPending();

// Reads the mount's Tracking after the commands given before, and tells
// `read`: 1 on, 0 off, -1 unknown (no telescope, tracking not switched
// through the driver, or the read failed). Shows nothing.
void ReadTracking(std::function<void(int16_t)> read);

// The program ends (AscomEnd.cpp). A park under way is waited for first, and never
// aborted by the end's own stops (AscomPark.h: AwaitParkBeforeEnd). Then
// `give` gives the stops and the Disconnect (`stopMotions` false after a
// park: only the Disconnect, since a parked mount has nothing to stop and a
// park that goes on is the one motion, which the stops would abort), which
// are then carried out and waited for (each request
// within its time-out), the event loop running meanwhile without the
// user's input. `waiting` hears once the message that says what the
// program waits for (the park, the stops), if that takes any time.
struct ExitStops {
  // False when a stop of the telescope was not confirmed or the wait ran out
  // with one unanswered: the mount may still be moving.
  bool confirmed = true;
  // The same of the focuser's halts: the focuser may still be moving.
  bool haltsConfirmed = true;
  // The park's wait ended on a mount that no longer answered (its contact
  // told lost, or its park's reads failing in a row), and the focuser is
  // reached through the same server: what that server left unanswered
  // afterwards is the loss already told, not news of its own.
  bool contactLost = false;
  bool focuserBehindTheSameContact = false;
  // A start given up on at its time-out was still unanswered when the
  // program let go of its device: the mount may carry it out afterwards.
  bool startsUnansweredAtRelease = false;
  // A park under way had not ended, or failed, when the program let go of
  // the mount: the mount is not parked.
  bool notParked = false;
  // The user's red stop cancelled the park the end waited for.
  bool parkCancelled = false;
  // The park the user confirmed was never sent: the stops before it were
  // not confirmed.
  bool parkNotSent = false;
};
ExitStops FinishBeforeExit(const std::function<void(bool stopMotions)>& give,
                           const std::function<void(int16_t message)>& waiting);
// True once the program is ending: asked to end by itself (a logout's
// signal: System::ProgramEnding, set before any box is answered for the
// user) or its exit giving the stops (FinishBeforeExit). From then on no
// request that starts a motion goes to a device (Unit::PutStart): a box
// answered, a timer or a command still queued may ask for one, and it would
// go out between the exit's stops or cut short by them. What was not sent
// is said on the standard error (TellNotSentAtEnd).
bool ProgramEnds();
// Says on the standard error that `request` ("telescope/park"), which would
// have started a motion, was not sent because the program is ending.
void TellNotSentAtEnd(const QString& request);
// The text of that line, for a box answered unshown as the program ends.
QString NotSentAtEndText(const QString& request);

// True while a start given up on at its time-out still waits for its reply:
// the mount may yet carry it out, and only the watch would stop it again.
bool StartsAwaitingTheirReply();

// True while the last motion the program gave the telescope is a park, under
// way or ended, with no stop given since: no goto of the program's moves,
// and a stop would only abort the park.
bool ParkIsLastMotion();

// True while the telescope's sequence has a command queued or under way:
// the position is not asked for meanwhile.
bool Busy();

// The module state back to its start (tests): objects released without a
// request, a new AscomState, the pad the driver's own.
void Reset();

}  // namespace Ascom
