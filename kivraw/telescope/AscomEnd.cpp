// The ASCOM driver at the program's end: a park under way waited for, then
// the stops and the Disconnect carried out within the end's bound while the
// event loop runs without the user's input, and what the end tells of the
// stops it sent (Ascom.h: FinishBeforeExit).
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "settings/ProgramEnd.h"
#include "settings/System.h"
#include "telescope/Ascom.h"
#include "telescope/AscomMessages.h"
#include "telescope/AscomPark.h"
#include "telescope/AscomSequence.h"
#include "telescope/AscomStops.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"

namespace Ascom {

bool ProgramEnds() { return State().exiting || System::ProgramEnding(); }

QString NotSentAtEndText(const QString& request) {
  return System::ComposeMessageWithText(kNotSentAtEndMessage, request, 0).text;
}

void TellNotSentAtEnd(const QString& request) {
  System::MessageBox line = System::ComposeMessageWithText(kNotSentAtEndMessage, request, 0);
  System::TellWhileEnding(line);
}

ExitStops FinishBeforeExit(const std::function<void(bool)>& give, const std::function<void(int16_t)>& waiting) {
  // A start given up on at its time-out may still be carried out: while
  // its device is held its reply is waited for, so that the watch stops it
  // again. Once the Disconnect has let go of the device (after its own wait
  // for such replies) nothing more can be sent to it, and waiting on would
  // only hold the end: such a start is told as a move that may be carried
  // out after the disconnection, never as a stop not confirmed.
  const auto done = [] { return Idle() && !DisconnectPending() && !StartsAwaitingTheirReply(true); };
  const uint32_t failuresBefore = State().stopFailures;
  const uint32_t haltFailuresBefore = State().haltFailures;
  // Whatever asks for a motion while the stops go out (a box's answer
  // posted before the exit, a timer) starts none.
  State().exiting = true;
  struct ExitGiven {
    ~ExitGiven() {
      State().exiting = false;
      State().letGoBy = QDeadlineTimer(QDeadlineTimer::Forever);
    }
  } exitGiven;
  // At a signal the whole end keeps to one bound from it.
  QDeadlineTimer signalEnd(QDeadlineTimer::Forever);
  if (System::ProgramEnding()) signalEnd.setRemainingTime(SignalEndBoundMs());
  // A park the mount ended leaves nothing moving, and one that goes on is
  // the one motion: the stops would only abort it, and a parked mount
  // refuses them. One the user cancelled has been stopped by the user's red
  // stop: its stops are under way, and a second round of them would only
  // hold the end on a slow mount. A park whose request never went out moved
  // nothing: the stops it waited behind go out again.
  const ParkAtEnd park = AwaitParkBeforeEnd(waiting, signalEnd);
  // The mount no longer answered as the end let go of its park: its contact
  // told lost, or the end gave up on the park's reads failing in a row
  // (whichever of the two came first).
  const bool contactLost = park == ParkAtEnd::NotParked &&
                           (Telescope::Thc().ContactLost() || State().parkReadFailures >= kParkReadFailuresAtEnd);
  const auto& scope = State().AscomTelescope;
  const auto& focuser = State().AscomFocuser;
  const bool focuserBehindTheScopesServer = scope && focuser && scope->Id().host == focuser->Id().host &&
                                            scope->Id().port == focuser->Id().port;
  const bool stopMotions = (park == ParkAtEnd::None || park == ParkAtEnd::NotSent) && !ParkIsLastMotion();
  QDeadlineTimer stopsEnd(EndStopsBoundMs());
  if (!signalEnd.isForever() && signalEnd.deadline() < stopsEnd.deadline()) stopsEnd = signalEnd;
  // The Disconnect goes out within the bound: the stops owed are sent again
  // only while its share is left.
  State().letGoBy = stopsEnd - DisconnectShareMs();
  if (give) give(stopMotions);
  bool finished = done();
  if (!finished) {
    if (waiting) waiting(kStoppingBeforeEndMessage);
    System::NestedLoopStarts(QStringLiteral("the wait for the stops before the end"));
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    bound.start(static_cast<int>(std::max<qint64>(0, stopsEnd.remainingTime())));
    // The user's input waits: the program is ending.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    finished = done();
  }
  // The bound may pass while only the Disconnect's Connected=False is still
  // under way (a mount answering slowly but within each time-out), or
  // before the Disconnect has begun (behind a read): every stop sent has
  // then been answered, and the end tells of none not confirmed.
  const bool disconnectSendsNoStop =
      DisconnectPending() && (State().disconnectPastItsStops || !State().disconnectBegun);
  // A read under way (the position's, the focuser's) stops nothing: only a
  // stop sent and not yet answered is one not confirmed.
  const auto owes = [](int device) {
    const auto& owed = State().owedStops;
    return std::any_of(owed.begin(), owed.end(), [device](const OwedStop& o) { return o.device == device; });
  };
  const bool stopsAnswered = State().stopsUnanswered[0] == 0 && TelescopeSequence().StopsRunning() == 0 &&
                             !owes(0) && !StartsAwaitingTheirReply(true) &&
                             (TelescopeSequence().Idle() || disconnectSendsNoStop);
  const bool haltsAnswered = State().stopsUnanswered[1] == 0 && FocuserSequence().StopsRunning() == 0 && !owes(1);
  ExitStops told;
  told.confirmed = (finished || stopsAnswered) && State().stopFailures == failuresBefore;
  told.haltsConfirmed = (finished || haltsAnswered) && State().haltFailures == haltFailuresBefore;
  told.startsUnansweredAtRelease = StartsAwaitingTheirReply(false);
  told.notParked = park == ParkAtEnd::NotParked;
  told.parkCancelled = park == ParkAtEnd::Cancelled;
  told.parkNotSent = park == ParkAtEnd::NotSent;
  told.contactLost = contactLost;
  told.focuserBehindTheSameContact = focuserBehindTheScopesServer;
  return told;
}

}  // namespace Ascom
