// The ASCOM driver's park (901), inside the driver (Ascom.cpp and
// AscomPark.cpp).
//
// A parked mount is unparked. Otherwise every motion is stopped, the user
// reads that the park will be sent (5773), and the park goes out once the
// stops have. From the user's OK the park is under way, its request still
// waiting behind the stops included, and is followed until it has ended: a
// synchronous driver answers once the mount is parked, an asynchronous one
// at once, the mount then parking on its own until it reports AtPark, or
// at rest without it (stopped short: another program aborted it). The park
// light shows the mount parked only once it says so. Meanwhile a stop given
// cancels it (the notice standing then, or a box afterwards, says so), as
// does a Disconnect before its request went out, a motion of the program's
// own supersedes it, and the program's end waits for it instead of
// aborting it with its own stops: the end's stops would leave the mount
// unparked wherever they caught it, and nobody would know. A Disconnect
// lets a park sent go on; connected again while the mount still parks, it
// is under way once more.
#pragma once

#include <QColor>
#include <QDeadlineTimer>
#include <cstdint>
#include <functional>

#include "telescope/Ascom.h"
#include "telescope/AscomSequence.h"

namespace Ascom {

// The park status shape: light red parked, light green not, grey when the
// driver cannot park.
inline const QColor kParkedColour{255, 0, 0};
inline const QColor kUnparkedColour{0, 255, 0};
inline const QColor kNoParkColour{192, 192, 192};

// The park command (901), run as a unit of the telescope's sequence.
Task<int16_t> ParkOrUnpark(Unit& u);

// True from the user's OK on the park's notice while the park is not known
// to have ended and no stop or motion of the program's has been given since.
bool ParkUnderWay();
// A park under way whose watch cannot read the mount's place: the contact
// with the mount counts the time without a position taken as silence,
// though the watch keeps the telescope's sequence busy.
bool ParkPlaceUnread();
// A stop is given to the telescope (`command`: a stop command, the user's
// red stop among them; false: a Disconnect). Called before it is counted:
// a park under way is cancelled by it, and the user told so once the stops
// are given (not at the program's end, which tells its own); the park's
// notice standing says that the park was cancelled.
void ParkStopGiven(bool command);
// The program sends the mount a motion of its own: whatever moves from now
// on is no longer the park.
void ParkSuperseded();

// A park is followed by what the mount shows, not by its driver's Slewing
// alone: a driver written to the interface before its version 4 need not
// report Slewing during a park (it covers the slews and the axis moves), and
// one that refreshes the mount's status on a timer reports it late. The park
// has ended when AtPark reads true; it has stopped short only when the mount
// is at rest and not parked: Slewing not true, and its place unchanged from
// read to read, for kParkAtRestMs. A place that cannot be read leaves the
// park followed. A park so let go of may still end (a mount resting between
// its axes, a driver that sets AtPark late): until the program's next
// motion the light follows AtPark, read every few seconds.
constexpr int kParkAtRestMs = 3000;
// A mount at rest moves less than this between two reads (degrees): a park
// moves it far more in half a second, and the sidereal drift of a mount
// that does not track is allowed for.
constexpr double kAtRestDegrees = 1.0 / 60.0;
// Whether the mount moved between two reads of its place.
bool MountMovedBetween(const ParkPlace& before, const ParkPlace& now);

// How a park under way fared at the program's end.
enum class ParkAtEnd {
  None,       // no park under way
  Parked,     // it ended, the mount parked
  NotParked,  // sent, it did not end within the bound, stopped short, or failed: the mount is not parked
  NotSent,    // its request never went out (the stops before it were not confirmed)
  Cancelled,  // the user's red stop cancelled it while the end waited
};
// Reads in a row that fail before the end gives up on a park: the mount
// no longer tells whether it parks.
constexpr int kParkReadFailuresAtEnd = 3;
// The program ends: a park under way is waited for (its request first, if
// it still waits behind the stops), the event loop running with no input of
// the user's but the hand controller's red stop (which cancels the park),
// until the mount reports it parked, or at rest without being parked, or
// its answers keep failing, or the contact with it is told lost; at most
// the park's own time-out. At a signal
// (`signalEnd` set, or set here when one comes meanwhile: the end's one
// bound, SignalEndBoundMs from the signal) it waits only as long as that
// bound leaves once the Disconnect's share is kept. `waiting` hears the
// message that says the program waits, once, if there is a park to wait
// for. A park sent that has not ended by then goes on without the program:
// nothing stops it, and a synchronous call or a read still waiting is let
// go of; one whose request still waits behind its stops is never sent.
ParkAtEnd AwaitParkBeforeEnd(const std::function<void(int16_t message)>& waiting, QDeadlineTimer& signalEnd);

// At a connection, the mount reported not parked: if a Disconnect let go of
// it while its park went on and it still slews, the park is under way again
// (the end waits for it rather than aborting it).
Task<> TakeUpParkLeftGoing(Unit& u);

// The bound of the end's wait for its stops (each request within its
// time-out; a mount that answers nothing holds them one after another).
int EndStopsBoundMs();
// What the end keeps for the Disconnect's Connected=False (one call's
// time-out and the pause before it): the stops owed are sent again only
// while that much is left.
int DisconnectShareMs();
// The one bound of the whole end at a signal (the wait for a park, the stops
// and the Disconnect), from the signal: a logout leaves the program seconds.
int SignalEndBoundMs();

// From Ascom.cpp.
void ParkColour(const QColor& c);
void AscomBusyPointer(bool busy);
// A box of the command `u`, shown once its unit has ended.
void WarnAscom(const Unit& u, int16_t id);
// The rest of a command after its question, queued as a unit of its own.
// `afterConfirmedStops`: it goes out only if no stop of the telescope given
// before it is owed (a park behind its own stops); otherwise the owed stops
// go out again first, and it only if the mount answers them then.
void QueueRestOfCommand(Task<int16_t> (*rest)(Unit&), Ended ended, bool afterConfirmedStops = false);

}  // namespace Ascom
