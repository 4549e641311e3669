// The ASCOM driver's stops and its watch over the starts given up on at
// their time-out, inside the driver (Ascom.cpp and AscomStops.cpp).
//
// A stop goes out before anything is asked of the mount, and is the one
// request the driver sends again: a stop the mount never answered is owed,
// and goes out again before anything else is asked of that device, until
// the mount answers it or the user disconnects. A stop also cancels what
// every command given before it on its device has not sent yet (the
// device's Sequence).
// A start (a MoveAxis or a goto) whose call timed out may still be carried
// out by the mount: its call is followed to its end however long that takes.
// While its fate is unknown (no reply yet, or the connection closed without
// one), and until the program sends a motion of its own to the mount, the
// connected mount is asked each second whether it slews, and a motion the
// pad does not hold is stopped, a few times at most. The watch belongs to
// the connection the start went out on. A motion stopped again is told
// (message 5948) once, when the mount reports it at rest or the stops are
// spent, so the box never stands between the user and the stop. All of it
// lives in AscomState.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include <functional>

#include "settings/System.h"
#include "telescope/Ascom.h"
#include "telescope/AscomSequence.h"

namespace Ascom {

// The axis of a goto among the late motions, beside 0 (alpha) and 1 (delta),
// and the focuser's move.
constexpr int kGotoMotion = -1;
constexpr int kFocuserMotion = -2;

// A box stands open in a loop of its own: shown from inside a unit, or from
// the unit's end, it would hold the device's sequence, and every watch in
// it, until the user closes it. So a unit's boxes wait until the unit has
// ended, and are shown from a call of their own from the event loop once
// the sequence has gone on, just after the caller has heard the command's
// result in that same call (a `then` comes after the boxes instead). A box standing open holds no other unit's end: those come
// meanwhile, each from its own call, as the box's loop runs them. The steps
// of the sequence are box-free (System::BoxFreeStep): a box asked for there
// is a fault, which the tests catch.
//
// `command` run so that its boxes wait for its unit's end: `atEnd` hears the
// result as soon as the unit has ended (the driver's own bookkeeping),
// `ended` from the event loop, just before the boxes are shown.
struct TellingCommand {
  Command command;
  Ended ended;
};
// `afterBoxes`, when given, is told last, once the unit's boxes have been
// shown (a refusal the caller's own words follow).
TellingCommand Telling(Command command, Ended atEnd, Ended ended, Ended afterBoxes = {});
// A box of the command `u` runs, shown once `u` has ended (`mayStillMove`:
// see Telescope::ShowKeepingTheStop).
void TellAfterUnit(const Unit& u, const System::MessageBox& box, bool mayStillMove = false);
// What the command goes on with once `u` has ended and its boxes have been
// shown (a question to the user, then the rest as a new unit): `then` gets
// the caller's `ended` in place of the unit's result.
void ThenAfterUnit(const Unit& u, std::function<void(Ended)> then);
// The ends not yet told are dropped (a new start of the driver).
void ForgetUnitEnds();
// True while a unit's end waits to be told, or its box stands open.
bool UnitEndsPending();

// The devices' request sequences: the telescope's (Ascom.cpp) and the
// focuser's (AscomFocuser.cpp).
Sequence& TelescopeSequence();
Sequence& FocuserSequence();

// From Ascom.cpp: the telescope of the connection (a missing one throws
// AlpacaError), and whether the driver reports it parked.
Device& Scope();
Task<bool> Parked(Unit& u);

// From AscomQueries.cpp: the position reads (301, 302), the setup reads
// (501-509) and writes (601-603), their values kept in TelescopeState.
Task<> QueryRightAscension(Unit& u);
Task<> QueryDeclination(Unit& u);
Task<> SetupQuery(Unit& u, int16_t code);
Task<> SetupWrite(Unit& u, int16_t code);

// From AscomFocuser.cpp: the focuser's commands (12 its Go, 13 its stop,
// 305 its position read) given to its sequence. The result is 1 when the
// command is taken; `ended` hears the command's own result once it is
// carried out (at once when nothing is sent).
int16_t SubmitFocuserCommand(int16_t code, Ended ended);

// A stop's request: PUT `member` with `form` to `target` (none: the device
// is missing, and the stop fails without a reply). `noMotionIfNotImplemented`:
// a driver answering NotImplemented has nothing to stop (tracking).
struct StopRequest {
  std::optional<Device> target;
  QString member;
  platform::ascom::FormFields form;
  bool noMotionIfNotImplemented = false;
};

// Sends a stop before asking anything of the mount: a read that fails never
// keeps a stop from going out. A parked mount refusing the stop is at rest;
// any other failure is told, since the mount may still be moving. 1 when the
// mount is at rest. `what` names the stop ("abortslew", "moveaxis 0"...):
// the window shows the fault while any stop stands unconfirmed, until the
// same stop goes through. Given now: the commands of its device given before
// it send nothing more.
Task<int16_t> SendStop(Unit& u, QString what, StopRequest request);
// An owed stop goes out again at most this often, however many commands
// ask first: a mount whose replies stay broken is not flooded with it.
constexpr int kOwedStopEveryMs = 1000;
// The owed stops of `device` (0 telescope, 1 focuser) sent again, each one
// not yet due left owed (`lastChance`: all of them, due or not, since the
// mount is let go of next); true when none of them is owed any more.
Task<bool> SendOwedStops(Unit& u, int device, bool lastChance = false);
// The user let go of the mount: nothing is owed to it any more.
void ForgetOwedStops();
platform::ascom::FormFields MoveAxisForm(int axis, double rate);
// The stop of an axis (0 alpha, 1 delta), counted in stopsAsked.
Task<int16_t> StopAxis(Unit& u, int axis);

// The program lets go of `device` (its Connected=False goes out now): nothing
// more is sent to it, and a stop it refuses as not connected is no fault.
void LettingGoOf(const Device& device);
// `device` connected again: held once more.
void HeldAgain(const Device& device);
// Whether the program has let go of `device` and not connected it again.
bool LetGoOf(const Device& device);
// A start given up on at its time-out that still waits for its reply, on a
// device the program still holds (`held`), or on one it has let go of: the
// program can no longer stop what that one may yet begin.
bool StartsAwaitingTheirReply(bool held);

// A start whose fate is unknown (`e`: no reply, given up on at its time-out
// or its connection closed without one) is watched on `device`; `axis` 0, 1,
// kGotoMotion or kFocuserMotion. Nothing when the device answered `e`.
void WatchLateMotion(const platform::ascom::AlpacaError& e, const Device& device, int axis);
// Disconnecting: the stops of the starts whose fate is unknown go out while
// the mount still listens; one whose call goes on stays followed.
Task<> StopUnsettledStarts(Unit& u);
// Disconnecting: the starts whose reply may still come are waited for while
// the devices listen (within twice a call's time-out), and each one carried
// out meanwhile is stopped again before the program lets go of its device.
Task<> AwaitStartsBeforeLettingGo(Unit& u);
// The program sends a motion of its own to the telescope: the watch no
// longer stops what moves for the starts before it.
void EndWatchOfUnknownStarts();

// The watch's ticks (every 200 ms; a tick is a unit of the telescope's
// sequence, given only while the sequence has nothing else to do).
void StartLateWatch();
void StopLateWatch();

}  // namespace Ascom
