#include "telescope/AscomStops.h"

#include <QMetaObject>
#include <QObject>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "settings/System.h"
#include "telescope/AscomMessages.h"
#include "telescope/AscomPark.h"
#include "telescope/AscomSequence.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"

namespace Ascom {

// How a stop went: taken (or refused by a parked mount, at rest), refused
// by the driver in words of its own, without any reply from the mount, or
// not for the program to send any more (it let go of the device). Kept in
// the stops' coroutine frames, so not in an anonymous namespace.
enum class StopOutcome { Taken, Refused, NoReply, LetGo };

using platform::ascom::AlpacaError;
using platform::ascom::FormNumber;

namespace {

constexpr int kLateWatchTickMs = 200;
constexpr int kSlewingReadEveryMs = 1000;
// How long a mount that took a stop may still report itself slewing while it
// slows down: meanwhile Slewing tells nothing of a new motion.
constexpr int kSlowDownMs = 2000;

// ---------------------------------------------------------------- boxes after units

struct Told {
  std::vector<std::pair<System::MessageBox, bool>> boxes;
  std::function<void(Ended)> then;
};

struct UnitEnd {
  std::shared_ptr<Told> told;
  Ended ended;
  int16_t result = 0;
  Ended afterBoxes;
};

struct UnitEnds {
  // The units running a command whose boxes wait for their end.
  std::map<const Unit*, std::shared_ptr<Told>> running;
  // Ends handed to the event loop and not yet told (a box of one may stand
  // open), and the count of the driver's starts: an end of an earlier start
  // is dropped.
  int pending = 0;
  uint32_t generation = 0;
};

UnitEnds& Ends() {
  static UnitEnds ends;
  return ends;
}

// Posted events reach this object from the event loop (the tests deliver
// posted calls as the program's loop does).
QObject* EndsSide() {
  static QObject* side = new QObject;
  return side;
}

// One end, from the event loop: the caller and its boxes (a question's
// `then` after the boxes that come before it). Nothing of the
// sequence waits for it: a box's own loop tells the ends that come
// meanwhile, each from its own call, and goes on carrying out the requests.
void TellOneEnd(const UnitEnd& end, uint32_t generation) {
  if (generation != Ends().generation) return;
  const auto showBoxes = [&end] {
    for (const auto& [box, mayStillMove] : end.told->boxes) Telescope::ShowKeepingTheStop(box, mayStillMove);
  };
  if (end.told->then) {
    showBoxes();
    end.told->then(end.ended);
  } else {
    // The caller hears first: while the box stands the window shows what
    // the command left (a start that failed is no motion on the pad), and
    // the watch judges the mount by it.
    if (end.ended) end.ended(end.result);
    showBoxes();
    if (end.afterBoxes) end.afterBoxes(end.result);
  }
  if (generation == Ends().generation) --Ends().pending;
}

// The one door through which a unit's boxes and the caller's end leave the
// sequence: always a call of its own from the event loop, never from inside
// the unit's end, whatever the end holds.
void TellEnd(UnitEnd end) {
  if (end.told->boxes.empty() && !end.told->then && !end.ended && !end.afterBoxes) return;
  auto& e = Ends();
  ++e.pending;
  const uint32_t generation = e.generation;
  // Delivered inside a step (a breach: a round of events there), it waits
  // until that step has returned: a question there is shown, and answered
  // by the user, only then.
  QMetaObject::invokeMethod(
      EndsSide(),
      [end = std::move(end), generation] { System::OutsideBoxFreeSteps([end, generation] { TellOneEnd(end, generation); }); },
      Qt::QueuedConnection);
}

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
  if (v.toBool()) ParkColour(kParkedColour);
  co_return v.toBool();
}

QString DeviceKey(const Device& device) {
  return device.Type() + QLatin1Char(' ') + platform::ascom::DeviceIdText(device.Id());
}

// A stop for a device the program has let go of: for one without a device,
// the program let go of its kind (the focuser for the halt, the telescope
// otherwise) and holds none since.
bool StopAfterLetGo(const StopRequest& r, const QString& what) {
  if (r.target) return LetGoOf(*r.target);
  const QString kind = StopDevice(what) == 1 ? QStringLiteral("focuser ") : QStringLiteral("telescope ");
  const auto& letGo = State().letGo;
  return std::any_of(letGo.begin(), letGo.end(), [&kind](const QString& key) { return key.startsWith(kind); });
}

// A stop sent and not yet answered, counted for its device from its
// request to its outcome (the park read after a failure included); a frame
// unwound by Sequence::Drop uncounts it too.
class StopUnanswered {
 public:
  explicit StopUnanswered(const QString& what) : device_(StopDevice(what) == 1 ? 1 : 0) {
    ++State().stopsUnanswered[device_];
  }
  ~StopUnanswered() {
    // A new start of the driver (Reset) may have begun the count again.
    int& count = State().stopsUnanswered[device_];
    if (count > 0) --count;
  }
  StopUnanswered(const StopUnanswered&) = delete;
  StopUnanswered& operator=(const StopUnanswered&) = delete;

 private:
  size_t device_;
};

Task<StopOutcome> TrySend(Unit& u, StopRequest r, QString what) {
  // Nothing goes to a device after the program's own Connected=False.
  if (StopAfterLetGo(r, what)) co_return StopOutcome::LetGo;
  const StopUnanswered unanswered(what);
  bool answered = false;
  try {
    if (!r.target) throw AlpacaError("no device");
    co_await u.PutStop(*r.target, r.member, r.form);
    co_return StopOutcome::Taken;
  } catch (const AlpacaError& e) {
    if (e.ErrorNumber() == platform::ascom::kInvalidWhileParked) co_return StopOutcome::Taken;
    // Refused because the program let go of the device meanwhile: what it
    // stopped is no longer the program's to stop.
    if (e.ErrorNumber() == platform::ascom::kNotConnected && LetGoOf(*r.target)) co_return StopOutcome::LetGo;
    if (r.noMotionIfNotImplemented && e.ErrorNumber() == platform::ascom::kNotImplemented) {
      co_return StopOutcome::Taken;
    }
    answered = e.Answered();
  }
  try {
    const bool parked = co_await ParkedForStop(u);
    if (parked) co_return StopOutcome::Taken;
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

TellingCommand Telling(Command command, Ended atEnd, Ended ended, Ended afterBoxes) {
  auto told = std::make_shared<Told>();
  Command wrapped = [told, command](Unit& u) {
    Ends().running[&u] = told;
    return command(u);
  };
  Ended end = [told, atEnd, ended, afterBoxes](int16_t result) {
    auto& running = Ends().running;
    for (auto it = running.begin(); it != running.end();) {
      it = it->second == told ? running.erase(it) : std::next(it);
    }
    if (atEnd) atEnd(result);
    TellEnd({told, ended, result, afterBoxes});
  };
  return {std::move(wrapped), std::move(end)};
}

void TellAfterUnit(const Unit& u, const System::MessageBox& box, bool mayStillMove) {
  const auto it = Ends().running.find(&u);
  if (it != Ends().running.end()) {
    it->second->boxes.emplace_back(box, mayStillMove);
    return;
  }
  // A unit that keeps no list: the box still waits for the event loop.
  auto told = std::make_shared<Told>();
  told->boxes.emplace_back(box, mayStillMove);
  TellEnd({told, {}, 0, {}});
}

void ThenAfterUnit(const Unit& u, std::function<void(Ended)> then) {
  const auto it = Ends().running.find(&u);
  if (it != Ends().running.end()) it->second->then = std::move(then);
}

void ForgetUnitEnds() {
  Ends().running.clear();
  Ends().pending = 0;
  ++Ends().generation;
}

bool UnitEndsPending() { return Ends().pending > 0; }

Task<int16_t> SendStop(Unit& u, QString what, StopRequest request) {
  // A stop of the user's (or a Disconnect) was counted when given: the
  // commands given before it send nothing more. The driver's own stops
  // (a start stopped again, the watch's) cancel nothing the user gave.
  const int device = StopDevice(what);
  const StopOutcome outcome = co_await TrySend(u, request, what);
  if (outcome == StopOutcome::LetGo) co_return 0;
  if (outcome == StopOutcome::Taken) {
    Confirmed(what);
    if (device == 0) State().slowingUntil.setRemainingTime(kSlowDownMs);
    co_return 1;
  }
  ++(device == 1 ? State().haltFailures : State().stopFailures);
  // The mount may still move: the stop button must stay within reach, and
  // the fault stays in sight where the user looks, not only in the list. A
  // stop of a motion that the mount never answered is owed until it does.
  State().unconfirmedStops.insert(what);
  if (outcome == StopOutcome::NoReply && device >= 0) {
    State().owedStops.insert(what, {device, request.target, request.member, request.form,
                                    QDeadlineTimer(kOwedStopEveryMs)});
  }
  if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(true);
  // A halt of the focuser is told as the focuser's: it says nothing of the
  // mount.
  const int16_t told = device == 1 ? kHaltNotConfirmedMessage : kStopNotConfirmedMessage;
  TellAfterUnit(u, System::ComposeMessage(told, 0), true);
  co_return 0;
}

Task<bool> SendOwedStops(Unit& u, int device, bool lastChance) {
  const auto owed = State().owedStops;
  bool sentAll = true;
  for (auto it = owed.begin(); it != owed.end(); ++it) {
    if (it->device != device) continue;
    if (!lastChance && !it->nextTry.hasExpired()) {
      sentAll = false;
      continue;
    }
    // The program's end must send its Disconnect within its bound: a stop
    // whose reply could come after that stays unconfirmed.
    const QDeadlineTimer& letGoBy = State().letGoBy;
    if (!letGoBy.isForever() && letGoBy.remainingTime() < RequestTimeouts().normalMs) {
      sentAll = false;
      continue;
    }
    const StopRequest again{it->target, it->member, it->form};
    const StopOutcome outcome = co_await TrySend(u, again, it.key());
    if (outcome == StopOutcome::NoReply) {
      sentAll = false;
      // Counted from its end: a reply that never comes takes its time-out.
      const auto still = State().owedStops.find(it.key());
      if (still != State().owedStops.end()) still->nextTry.setRemainingTime(kOwedStopEveryMs);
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
  if (axis == kFocuserMotion) {
    const StopRequest halt{device, QStringLiteral("halt"), {}};
    co_return co_await SendStop(u, QStringLiteral("halt"), halt);
  }
  ++State().stopsAsked[static_cast<size_t>(axis)];
  const StopRequest stop{device, QStringLiteral("moveaxis"), MoveAxisForm(axis, 0)};
  co_return co_await SendStop(u, QStringLiteral("moveaxis %1").arg(axis), stop);
}

// The motion a late start began is stopped again and the pad shows that
// axis at rest; the user hears of it once the mount is seen at rest, or that
// it goes on (`tell`). A stop that failed has told the user already that the
// mount may move.
Task<> StopLateMotion(Unit& u, LateMotion m, bool tell) {
  if (m.axis == 0) Telescope::ReleaseAlphaButtons(0);
  if (m.axis == 1) Telescope::ReleaseDeltaButtons();
  const int16_t stopped = co_await SendLateStop(u, m.device, m.axis);
  if (stopped == 1 && tell) {
    QDeadlineTimer judgeAfter(kSlowDownMs);
    State().untoldStops.push_back({m.device, m.axis, m.connection, judgeAfter});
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
// What it tells waits for its end, as every unit's boxes do.
Task<int16_t> WatchLateMotions(Unit& u) {
  using Outcome = platform::ascom::LateCall::Outcome;
  auto& s = State();
  for (LateMotion& m : s.lateMotions) {
    m.outcome = m.call ? m.call->Poll() : Outcome::Lost;
    if (m.outcome == Outcome::Lost) m.call.reset();
  }
  TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Refused; });
  const std::vector<LateMotion> answered =
      TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Answered; });
  // A focuser's move that ended without a reply was halted when it ended;
  // the focuser is not asked whether it moves.
  TakeLateMotions([](const LateMotion& m) { return m.axis == kFocuserMotion && !m.call; });
  const std::vector<LateMotion> lostAfterRelease =
      TakeLateMotions([](const LateMotion& m) { return m.outcome == Outcome::Lost && m.released; });
  // Carried out, perhaps after the stop sent when it was seen moving: a
  // motion of the program's own start. On a device the program has let go
  // of, nothing is sent (the driver would refuse it): the user is told that
  // it may move.
  bool afterLetGo = false;
  for (const LateMotion& m : answered) {
    if (LetGoOf(m.device)) {
      afterLetGo = true;
      continue;
    }
    co_await StopLateMotion(u, m, !m.stopped);
  }
  // Its mount is no longer asked whether it moves: stopped blind.
  for (const LateMotion& m : lostAfterRelease) {
    if (LetGoOf(m.device)) {
      afterLetGo = true;
      continue;
    }
    co_await SendLateStop(u, m.device, m.axis);
  }
  // Only a connected mount is asked: the watch never stops what another
  // program moves after the disconnection.
  // Only the starts of this connection that no motion of the program's
  // followed: what moves then may be theirs.
  const auto watched = [&s](const LateMotion& m) {
    return !m.released && !m.superseded && !m.stopped && m.axis != kFocuserMotion && m.connection == s.connection;
  };
  const auto ours = [&s](const StoppedMotion& m) { return m.connection == s.connection && m.axis != kFocuserMotion; };
  std::optional<bool> slewing;
  const bool asking = std::any_of(s.lateMotions.begin(), s.lateMotions.end(), watched) ||
                      std::any_of(s.untoldStops.begin(), s.untoldStops.end(), ours);
  if (asking && s.AscomTelescope && !s.slewingUnknown && s.nextSlewingRead.hasExpired()) {
    s.nextSlewingRead.setRemainingTime(kSlewingReadEveryMs);
    const Device device = *s.AscomTelescope;
    try {
      slewing = co_await u.GetBool(device, QStringLiteral("slewing"));
    } catch (const AlpacaError& e) {
      if (e.ErrorNumber() == platform::ascom::kNotImplemented) s.slewingUnknown = true;
    }
  }
  // A mount slowing down after a stop it took still reports itself slewing:
  // that is no new motion.
  const bool moving = slewing == true && s.slowingUntil.hasExpired();
  bool goesOn = false;
  if (moving && std::any_of(s.untoldStops.begin(), s.untoldStops.end(),
                            [&](const StoppedMotion& m) { return ours(m) && m.judgeAfter.hasExpired(); })) {
    // The mount took the stop and moves on: what moves is not the start
    // stopped (another program's motion), or not one the program can stop.
    // Told as such, and nothing more of it is taken for a late start.
    goesOn = true;
    s.untoldStops.erase(std::remove_if(s.untoldStops.begin(), s.untoldStops.end(), ours), s.untoldStops.end());
    for (LateMotion& m : s.lateMotions) {
      if (watched(m)) m.superseded = true;
    }
    TakeLateMotions([](const LateMotion& m) { return m.superseded && !m.call && !m.released; });
  } else if (moving && !Telescope::MountMoving()) {
    // A start whose fate is unknown was carried out: stopped now, on the
    // axis it went to. One without a reply is settled by that; one still
    // under way stays followed, since its reply may come after the stop.
    std::vector<LateMotion> toStop;
    for (LateMotion& m : s.lateMotions) {
      if (!watched(m)) continue;
      toStop.push_back(m);
      m.stopped = true;
    }
    TakeLateMotions([](const LateMotion& m) { return m.stopped && !m.call; });
    for (const LateMotion& m : toStop) co_await StopLateMotion(u, m, true);
    // Whether the stops took is asked at the next tick.
    if (!toStop.empty()) s.nextSlewingRead = QDeadlineTimer();
  }
  // Seen at rest after its stop: the motion of the program's start was
  // stopped. Without Slewing, or without the mount, a confirmed stop of a
  // start known carried out is all there is to know.
  const bool atRest = slewing == false || s.slewingUnknown || !s.AscomTelescope;
  const auto told = [&](const StoppedMotion& m) { return atRest || !ours(m); };
  const int tell = static_cast<int>(std::count_if(s.untoldStops.begin(), s.untoldStops.end(), told));
  s.untoldStops.erase(std::remove_if(s.untoldStops.begin(), s.untoldStops.end(), told), s.untoldStops.end());
  if (s.lateMotions.empty() && s.untoldStops.empty()) LateWatchTimer().stop();
  for (int i = 0; i < tell; ++i) TellAfterUnit(u, System::ComposeMessage(kLateStartStoppedMessage, 0));
  if (goesOn) TellAfterUnit(u, System::ComposeMessage(kGoesOnMovingMessage, 0), true);
  if (afterLetGo) TellAfterUnit(u, System::ComposeMessage(kCarriedOutAfterLetGoMessage, 0), true);
  co_return 1;
}

void LateWatchTick() {
  // A command of the mount's under way or queued: the next tick.
  if (!TelescopeSequence().Idle()) return;
  TellingCommand watch = Telling(WatchLateMotions, {}, {});
  TelescopeSequence().Add(std::move(watch.command), std::move(watch.ended), false);
}

}  // namespace

// A start whose fate is unknown (`e`) is watched on `device`: followed while
// its call goes on, and, without one, through what the mount reports.
void WatchLateMotion(const AlpacaError& e, const Device& device, int axis) {
  if (e.Answered()) return;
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

namespace {

// The late replies to the devices still held that have ended, taken out of
// the list (`answered`: carried out; `lost`: closed without a reply, fate
// unknown); returns the calls still waiting for theirs.
std::vector<std::shared_ptr<platform::ascom::LateCall>> TakeLateRepliesEnded(std::vector<LateMotion>& answered,
                                                                             std::vector<LateMotion>& lost) {
  using Outcome = platform::ascom::LateCall::Outcome;
  for (LateMotion& m : State().lateMotions) {
    if (m.call && !LetGoOf(m.device)) m.outcome = m.call->Poll();
  }
  const auto ended = [](Outcome wanted) {
    return [wanted](const LateMotion& m) { return m.call && !LetGoOf(m.device) && m.outcome == wanted; };
  };
  TakeLateMotions(ended(Outcome::Refused));
  answered = TakeLateMotions(ended(Outcome::Answered));
  lost = TakeLateMotions(ended(Outcome::Lost));
  std::vector<std::shared_ptr<platform::ascom::LateCall>> waiting;
  for (const LateMotion& m : State().lateMotions) {
    if (m.call && !LetGoOf(m.device)) waiting.push_back(m.call);
  }
  return waiting;
}

// Wakes a pause once any of `calls` has ended.
std::function<void(std::function<void()>)> WhenOneEnds(std::vector<std::shared_ptr<platform::ascom::LateCall>> calls) {
  return [calls = std::move(calls)](const std::function<void()>& wake) {
    for (const auto& call : calls) call->WhenEnded(wake);
  };
}

// Each late reply that ends before `bound` is acted on: a start carried out
// is stopped again, one closed without a reply stopped blind. Carried on by
// calling itself once a reply has ended (a loop around the awaits is a
// shape GCC 12 builds wrongly).
Task<> StopLateRepliesUntil(Unit& u, QDeadlineTimer bound) {
  std::vector<LateMotion> answered;
  std::vector<LateMotion> lost;
  const std::vector<std::shared_ptr<platform::ascom::LateCall>> waiting = TakeLateRepliesEnded(answered, lost);
  for (const LateMotion& m : answered) co_await StopLateMotion(u, m, false);
  for (const LateMotion& m : lost) co_await SendLateStop(u, m.device, m.axis);
  if (waiting.empty() || bound.hasExpired()) co_return;
  const int left = static_cast<int>(std::max<qint64>(1, bound.remainingTime()));
  co_await u.Pause(left, u.Of(), WhenOneEnds(waiting));
  co_await StopLateRepliesUntil(u, bound);
}

}  // namespace

Task<> AwaitStartsBeforeLettingGo(Unit& u) {
  QDeadlineTimer bound(2 * RequestTimeouts().normalMs);
  // At the program's end, no later than its Disconnect must go out.
  if (State().letGoBy.deadline() < bound.deadline()) bound = State().letGoBy;
  return StopLateRepliesUntil(u, bound);
}

void LettingGoOf(const Device& device) { State().letGo.insert(DeviceKey(device)); }
void HeldAgain(const Device& device) { State().letGo.remove(DeviceKey(device)); }
bool LetGoOf(const Device& device) { return State().letGo.contains(DeviceKey(device)); }

// The program sends a motion of its own: from now on a motion of the mount
// is the program's. A start that ended without a reply is forgotten; one
// still under way stays followed, since its reply may yet come.
void EndWatchOfUnknownStarts() {
  for (LateMotion& m : State().lateMotions) {
    if (m.connection == State().connection && m.axis != kFocuserMotion) m.superseded = true;
  }
  TakeLateMotions([](const LateMotion& m) { return m.superseded && !m.call && !m.released; });
}

bool StartsAwaitingTheirReply() {
  const auto& list = State().lateMotions;
  return std::any_of(list.begin(), list.end(), [](const LateMotion& m) { return m.call != nullptr; });
}

bool StartsAwaitingTheirReply(bool held) {
  const auto& list = State().lateMotions;
  return std::any_of(list.begin(), list.end(),
                     [held](const LateMotion& m) { return m.call != nullptr && LetGoOf(m.device) != held; });
}

void StartLateWatch() {
  if (!LateWatchTimer().isActive()) LateWatchTimer().start();
}

void StopLateWatch() { LateWatchTimer().stop(); }

}  // namespace Ascom
