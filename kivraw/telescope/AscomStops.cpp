#include "telescope/AscomStops.h"

#include <QTimer>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "settings/System.h"
#include "telescope/AscomSequence.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"

namespace Ascom {

// How a stop went: taken (or refused by a parked mount, at rest), refused
// by the driver in words of its own, or without any reply from the mount.
// Kept in the stops' coroutine frames, so not in an anonymous namespace.
enum class StopOutcome { Taken, Refused, NoReply };

using platform::ascom::AlpacaError;
using platform::ascom::FormNumber;

namespace {

// A stop the mount did not confirm: the user must know, since the mount may
// still be moving.
constexpr int16_t kStopFailedMessage = 5940;
// A motion a late start began, stopped again.
constexpr int16_t kLateStartStoppedMessage = 5948;
constexpr int kLateWatchTickMs = 200;
constexpr int kSlewingReadEveryMs = 1000;

constexpr int kMaxStopSends = 3;

// The device a stop is for: the focuser's halt, the telescope's stops, or
// none for tracking (switching tracking off stops no motion).
int StopDevice(const QString& what) {
  if (what == QStringLiteral("halt")) return 1;
  if (what == QStringLiteral("tracking")) return -1;
  return 0;
}


// Whether the mount is parked, asked as a stop asks: at once, beside the
// sequence.
Task<bool> ParkedForStop(Unit& u) {
  if (State().AscomParkManaged != -1 || !State().AscomTelescope) co_return false;
  const QJsonValue v = co_await u.GetForStop(*State().AscomTelescope, QStringLiteral("atpark"));
  if (!v.isBool()) throw AlpacaError::Reply("not a boolean: atpark");
  co_return v.toBool();
}

Task<StopOutcome> TrySend(Unit& u, StopRequest r) {
  bool answered = false;
  try {
    if (!r.target) throw AlpacaError("no device");
    co_await u.PutStop(*r.target, r.member, r.form);
    co_return StopOutcome::Taken;
  } catch (const AlpacaError& e) {
    if (e.ErrorNumber() == platform::ascom::kInvalidWhileParked) co_return StopOutcome::Taken;
    if (r.noMotionIfNotImplemented && e.ErrorNumber() == platform::ascom::kNotImplemented) {
      co_return StopOutcome::Taken;
    }
    answered = e.Answered();
  }
  try {
    if (co_await ParkedForStop(u)) co_return StopOutcome::Taken;
  } catch (const AlpacaError&) {
  }
  co_return answered ? StopOutcome::Refused : StopOutcome::NoReply;
}

void Confirmed(const QString& what) {
  State().owedStops.remove(what);
  if (State().unconfirmedStops.remove(what) && State().unconfirmedStops.isEmpty()) {
    if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(false);
  }
}

}  // namespace

Task<int16_t> SendStop(Unit& u, QString what, StopRequest request) {
  // A stop of the user's (or a Disconnect) was counted when given: the
  // commands given before it send nothing more. The driver's own stops
  // (a start stopped again, the watch's) cancel nothing the user gave.
  const int device = StopDevice(what);
  const StopOutcome outcome = co_await TrySend(u, request);
  if (outcome == StopOutcome::Taken) {
    Confirmed(what);
    co_return 1;
  }
  // The mount may still move: the stop button must stay within reach, and
  // the fault stays in sight where the user looks, not only in the list. A
  // stop of a motion that the mount never answered is owed until it does.
  State().unconfirmedStops.insert(what);
  if (outcome == StopOutcome::NoReply && device >= 0) {
    State().owedStops.insert(what, {device, request.target, request.member, request.form});
  }
  if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(true);
  Telescope::ShowKeepingTheStop(System::ComposeMessage(kStopFailedMessage, 0), true);
  co_return 0;
}

Task<bool> SendOwedStops(Unit& u, int device) {
  const auto owed = State().owedStops;
  bool sentAll = true;
  for (auto it = owed.begin(); it != owed.end(); ++it) {
    if (it->device != device) continue;
    const StopRequest again{it->target, it->member, it->form};
    const StopOutcome outcome = co_await TrySend(u, again);
    if (outcome == StopOutcome::NoReply) {
      sentAll = false;
      continue;
    }
    // Answered: no longer owed; refused in words, still unconfirmed.
    State().owedStops.remove(it.key());
    if (outcome == StopOutcome::Taken) Confirmed(it.key());
  }
  co_return sentAll;
}

void ForgetOwedStops() {
  State().owedStops.clear();
  if (State().unconfirmedStops.isEmpty()) return;
  State().unconfirmedStops.clear();
  if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(false);
}

platform::ascom::FormFields MoveAxisForm(int axis, double rate) {
  return {{QStringLiteral("Axis"), QString::number(axis)}, {QStringLiteral("Rate"), FormNumber(rate)}};
}

Task<int16_t> StopAxis(Unit& u, int axis) {
  ++State().stopsAsked[static_cast<size_t>(axis)];
  std::optional<Device> scope;
  if (State().AscomTelescope) scope = *State().AscomTelescope;
  const StopRequest stop{scope, QStringLiteral("moveaxis"), MoveAxisForm(axis, 0)};
  co_return co_await SendStop(u, QStringLiteral("moveaxis %1").arg(axis), stop);
}

namespace {

void LateWatchTick();

// The watch's clock, made once; whether it runs is the only state it holds.
QTimer& LateWatchTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer;
    t->setInterval(kLateWatchTickMs);
    QObject::connect(t, &QTimer::timeout, [] { LateWatchTick(); });
    return t;
  }();
  return *timer;
}

// Sends the stop of a motion a late start may have begun on `device`.
Task<int16_t> SendLateStop(Unit& u, Device device, int axis) {
  if (axis == kGotoMotion) {
    const StopRequest abort{device, QStringLiteral("abortslew"), {}};
    co_return co_await SendStop(u, QStringLiteral("abortslew"), abort);
  }
  ++State().stopsAsked[static_cast<size_t>(axis)];
  const StopRequest stop{device, QStringLiteral("moveaxis"), MoveAxisForm(axis, 0)};
  co_return co_await SendStop(u, QStringLiteral("moveaxis %1").arg(axis), stop);
}

// The motion a late start began is stopped again and the pad shows that
// axis at rest; the user hears why once the mount is at rest (`tell`). A
// stop that failed has told the user already that the mount may move.
Task<> StopLateMotion(Unit& u, LateMotion m, bool tell) {
  if (m.axis == 0) Telescope::ReleaseAlphaButtons(0);
  if (m.axis == 1) Telescope::ReleaseDeltaButtons();
  const int16_t stopped = co_await SendLateStop(u, m.device, m.axis);
  if (stopped == 1 && tell) {
    State().untoldStops.push_back({m.device, m.axis, m.connection});
  }
}

// Takes out of the list the motions `settled` picks; the others stay.
template <class Pick>
std::vector<LateMotion> TakeLateMotions(Pick settled) {
  std::vector<LateMotion> taken;
  auto& list = State().lateMotions;
  for (auto it = list.begin(); it != list.end();) {
    if (settled(*it)) {
      taken.push_back(std::move(*it));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

// The tick of the watch: late replies read without waiting, and, while any
// start's fate is unknown or a stopped motion is not yet known to be at
// rest, the connected mount asked whether it slews. A unit of the
// telescope's sequence, given only while the sequence is idle; the lists are
// never walked across a request, since commands given meanwhile change them.
Task<int16_t> WatchLateMotions(Unit& u) {
  using Outcome = platform::ascom::LateCall::Outcome;
  auto& s = State();
  bool stopsSent = false;
  for (LateMotion& m : s.lateMotions) {
    m.outcome = m.call ? m.call->Poll() : Outcome::Lost;
    if (m.outcome == Outcome::Lost) m.call.reset();
  }
  TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Refused; });
  const std::vector<LateMotion> answered =
      TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Answered; });
  const std::vector<LateMotion> lostAfterRelease =
      TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Lost && m.released; });
  // Carried out, perhaps after the stop sent when it was seen moving.
  for (const LateMotion& m : answered) {
    co_await StopLateMotion(u, m, !m.stopped);
    stopsSent = true;
  }
  // Its mount is no longer asked whether it moves: stopped blind.
  for (const LateMotion& m : lostAfterRelease) co_await SendLateStop(u, m.device, m.axis);
  // Only a connected mount is asked: the watch never stops what another
  // program moves after the disconnection.
  // Only the starts of this connection that no motion of the program's
  // followed: what moves then may be theirs.
  const auto watched = [&s](const LateMotion& m) {
    return !m.released && !m.superseded && !m.stopped && m.connection == s.connection;
  };
  const auto ours = [&s](const StoppedMotion& m) { return m.connection == s.connection; };
  bool atRest = false;
  const bool asking = std::any_of(s.lateMotions.begin(), s.lateMotions.end(), watched) ||
                      std::any_of(s.untoldStops.begin(), s.untoldStops.end(), ours);
  if (asking && s.AscomTelescope && !s.slewingUnknown && s.nextSlewingRead.hasExpired()) {
    s.nextSlewingRead.setRemainingTime(kSlewingReadEveryMs);
    const Device device = *s.AscomTelescope;
    std::optional<bool> slewing;
    try {
      slewing = co_await u.GetBool(device, QStringLiteral("slewing"));
    } catch (const AlpacaError& e) {
      if (e.ErrorNumber() == platform::ascom::kNotImplemented) s.slewingUnknown = true;
    }
    if (slewing == true && !Telescope::MountMoving()) {
      // A start whose fate is unknown was carried out: stopped now. One
      // without a reply is settled by that; one still under way stays
      // followed, since its reply may come after the stop.
      std::vector<LateMotion> toStop;
      for (LateMotion& m : s.lateMotions) {
        if (!watched(m)) continue;
        toStop.push_back(m);
        m.stopped = true;
      }
      TakeLateMotions([](const LateMotion& m) { return m.stopped && !m.call; });
      // A stopped motion still moving: a stop is the one request sent again,
      // a few times at most (a mount slowing down, or another program's
      // motion, must not draw a stop at every tick).
      std::vector<StoppedMotion> again;
      for (StoppedMotion& m : s.untoldStops) {
        if (!ours(m) || m.stopsSent >= kMaxStopSends) continue;
        ++m.stopsSent;
        again.push_back(m);
      }
      for (const LateMotion& m : toStop) co_await StopLateMotion(u, m, true);
      for (const StoppedMotion& m : again) co_await SendLateStop(u, m.device, m.axis);
      stopsSent = !toStop.empty() || !again.empty();
    }
    atRest = slewing == false;
  }
  // Without Slewing, or without the mount, a confirmed stop is all there is
  // to know.
  // A stop sent again as often as it may be is told too: the mount took it.
  const bool settled = atRest || s.slewingUnknown || !s.AscomTelescope;
  const auto told = [&](const StoppedMotion& m) {
    return settled || !ours(m) || (m.stopsSent >= kMaxStopSends && !stopsSent);
  };
  const int tell = static_cast<int>(std::count_if(s.untoldStops.begin(), s.untoldStops.end(), told));
  s.untoldStops.erase(std::remove_if(s.untoldStops.begin(), s.untoldStops.end(), told), s.untoldStops.end());
  // Whether the stops took is asked at the next tick.
  if (stopsSent) s.nextSlewingRead = QDeadlineTimer();
  if (s.lateMotions.empty() && s.untoldStops.empty()) LateWatchTimer().stop();
  // Told after the tick's requests: a box waits for the user, the watch
  // does not.
  for (int i = 0; i < tell; ++i) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(kLateStartStoppedMessage, 0));
  }
  co_return 1;
}

void LateWatchTick() {
  // A command of the mount's under way or queued: the next tick.
  if (!TelescopeSequence().Idle()) return;
  TelescopeSequence().Add(WatchLateMotions, {}, false);
}

}  // namespace

// A start given up on at its time-out (`e`) is watched on `device`.
void WatchLateMotion(const AlpacaError& e, const Device& device, int axis) {
  if (!e.Late()) return;
  if (State().lateMotions.empty() && State().untoldStops.empty()) State().slewingUnknown = false;
  State().lateMotions.push_back({e.Late(), device, axis, State().connection});
  if (!LateWatchTimer().isActive()) LateWatchTimer().start();
}

// Disconnecting while a start's fate is unknown: its stop goes out while
// the mount still listens. One still under way stays followed.
Task<> StopUnsettledStarts(Unit& u) {
  const std::vector<LateMotion> toStop = State().lateMotions;
  for (LateMotion& m : State().lateMotions) {
    m.stopped = true;
    m.released = true;
  }
  TakeLateMotions([](const LateMotion& m) { return !m.call; });
  for (const LateMotion& m : toStop) co_await StopLateMotion(u, m, false);
}

// The program sends a motion of its own: from now on a motion of the mount
// is the program's. A start that ended without a reply is forgotten; one
// still under way stays followed, since its reply may yet come.
void EndWatchOfUnknownStarts() {
  for (LateMotion& m : State().lateMotions) {
    if (m.connection == State().connection) m.superseded = true;
  }
  TakeLateMotions([](const LateMotion& m) { return m.superseded && !m.call && !m.released; });
}

void StartLateWatch() {
  if (!LateWatchTimer().isActive()) LateWatchTimer().start();
}

void StopLateWatch() { LateWatchTimer().stop(); }

}  // namespace Ascom
