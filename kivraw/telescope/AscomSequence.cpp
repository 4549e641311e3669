#include "telescope/AscomSequence.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/Ascom.h"
#include "telescope/AscomMessages.h"
#include "telescope/Telescope.h"
#include "telescope/Timing.h"

namespace Ascom {

using platform::ascom::AlpacaDevice;
using platform::ascom::AlpacaError;
using platform::ascom::FormFields;

namespace {

// Replies are handed to the thread of the event loop through this object,
// made there on the first request and kept for the whole run (a reply may
// come back after everything else is gone).
QObject* EventLoopSide() {
  static QObject* side = new QObject;
  return side;
}

}  // namespace

platform::ascom::Timeouts RequestTimeouts() { return platform::ascom::CallTimeouts(); }

RequestTimeoutsHook& TimeoutsOfRequests() {
  static RequestTimeoutsHook hook;
  return hook;
}

platform::ascom::Timeouts RequestTimeouts(const QString& request) {
  if (TimeoutsOfRequests()) {
    if (const auto own = TimeoutsOfRequests()(request)) return *own;
  }
  return RequestTimeouts();
}

int& GiveUpAfterTimeOutMs() {
  static int ms = 15000;
  return ms;
}

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A command goes on from where it waits: the step it runs until its next
// request (or its end) may show no box, since the sequence waits for it.
void ResumeStep(std::coroutine_handle<> handle) {
  const System::BoxFreeStep step;
  handle.resume();
}

void ReportGivenUp(const QString& request) {
  Telescope::LogDebugLine(QStringLiteral("ASCOM     ****** ") + Messages::Text(kGivenUpMessage) + request);
}

}  // namespace

// ---------------------------------------------------------------- Unit

Unit::Unit(Sequence& sequence, bool stop, bool cancellable, uint32_t stopsBefore)
    : sequence_(&sequence), stop_(stop), cancellable_(cancellable), stopsBefore_(stopsBefore) {}

bool Unit::Overtaken() const { return cancellable_ && !stop_ && sequence_->stopsGiven_ != stopsBefore_; }

void Unit::TakeStopsSoFar() { stopsBefore_ = sequence_->stopsGiven_; }

// A request on its way: the command waiting for it, and what came back.
struct Unit::Request::Pending {
  const Unit* unit = nullptr;
  bool abandoned = false;
  bool dropped = false;  // ended by Sequence::Drop: the command unwinds
  std::coroutine_handle<> awaiting;
  QJsonValue value;
  std::exception_ptr error;
};

Unit::Request::Request(const Unit& unit, const AlpacaDevice& device, QByteArray method, QString member,
                       FormFields fields, bool longCall, bool stop)
    : unit_(&unit),
      device_(device),
      method_(std::move(method)),
      member_(std::move(member)),
      fields_(std::move(fields)),
      longCall_(longCall),
      stop_(stop) {}

Unit::Request::~Request() {
  // The command went away first (a new start of the driver): the request is
  // not sent if it has not been, and its reply resumes nothing.
  if (pending_) pending_->abandoned = true;
}

bool Unit::Request::RefusedAtEnd() const {
  if (!start_ || !ProgramEnds()) return false;
  TellNotSentAtEnd(device_.Type() + QLatin1Char('/') + member_.toLower());
  return true;
}

bool Unit::Request::await_suspend(std::coroutine_handle<> awaiting) {
  if (unit_->givenUp_ || (!stop_ && unit_->Overtaken()) || RefusedAtEnd()) {
    cancelled_ = true;
    return false;
  }
  pending_ = std::make_shared<Pending>();
  pending_->unit = unit_;
  pending_->awaiting = awaiting;
  unit_->waitingFor_ = QString::fromLatin1(method_) + QLatin1Char(' ') + device_.Type() + QLatin1Char('/') +
                       member_.toLower();
  Sequence& sequence = unit_->Of();
  auto& pendings = sequence.pendings_;
  pendings.erase(std::remove_if(pendings.begin(), pendings.end(),
                                [](const std::weak_ptr<Pending>& p) { return p.expired() || p.lock()->abandoned; }),
                 pendings.end());
  pendings.push_back(pending_);
  Sequence& holder = afterStopsOf_ ? *afterStopsOf_ : sequence;
  if (!stop_ && (afterStopsOf_ || !unit_->IsStop()) && holder.stopsRunning_ > 0) {
    // Held back: the stops under way are watched themselves.
    unit_->giveUpAtMs_.reset();
    holder.afterStops_.emplace_back(pending_, this);
    return true;
  }
  Send();
  return true;
}

void Unit::Request::Send() {
  QObject* side = EventLoopSide();
  if (pauseMs_ >= 0) {
    const auto goOn = [pending = pending_] {
      if (pending->abandoned) return;
      pending->abandoned = true;
      ResumeStep(pending->awaiting);
    };
    if (onTelescopeClock_) {
      Telescope::Timing::Later(pauseMs_, goOn);
      return;
    }
    // Without a wait, from the loop as a reply is.
    if (pauseMs_ == 0) {
      QMetaObject::invokeMethod(side, goOn, Qt::QueuedConnection);
      return;
    }
    QTimer::singleShot(pauseMs_, side, goOn);
    if (arm_) arm_([side, goOn] { QMetaObject::invokeMethod(side, goOn, Qt::QueuedConnection); });
    return;
  }
  Sequence& sequence = unit_->Of();
  const bool besideTheSequence = unit_->IsStop();
  if (!besideTheSequence) sequence.inFlight_ = pending_;
  QString request = QString::fromLatin1(method_) + QLatin1Char(' ') + device_.Type() + QLatin1Char('/') + member_.toLower();
  for (const auto& [name, value] : fields_) request += QLatin1Char(' ') + name.toLower() + QLatin1Char('=') + value;
  platform::ascom::Timeouts limits = RequestTimeouts(request);
  if (unit_->capMs_ > 0) {
    limits.normalMs = std::min(limits.normalMs, unit_->capMs_);
    limits.longMs = std::min(limits.longMs, unit_->capMs_);
  }
  const int limit = longCall_ ? limits.longMs : limits.normalMs;
  unit_->giveUpAtMs_ = NowMs() + limit + GiveUpAfterTimeOutMs();
  sequence.Watch();
  // The reply hops through the event loop once more: the command is never
  // resumed from inside the HTTP client's own handling.
  device_.Start(method_, member_, fields_, longCall_, limits,
                [pending = pending_, side](const QJsonValue& value, std::exception_ptr error) {
                  if (pending->abandoned) return;
                  QMetaObject::invokeMethod(
                      side,
                      [pending, value, error] {
                        if (pending->abandoned) return;
                        pending->abandoned = true;
                        pending->value = value;
                        pending->error = error;
                        const System::BoxFreeStep step;
                        pending->awaiting.resume();
                      },
                      Qt::QueuedConnection);
                });
}

QJsonValue Unit::Request::await_resume() {
  unit_->giveUpAtMs_.reset();
  if (cancelled_ || pending_->dropped) throw Cancelled{};
  if (pending_->error) std::rethrow_exception(pending_->error);
  return pending_->value;
}

Unit::Request Unit::Get(const AlpacaDevice& device, const QString& member, const FormFields& query) const {
  return Request(*this, device, "GET", member, query, false, false);
}

Unit::Request Unit::Put(const AlpacaDevice& device, const QString& member, const FormFields& form,
                        bool longCall) const {
  return Request(*this, device, "PUT", member, form, longCall, false);
}

Unit::Request Unit::PutStart(const AlpacaDevice& device, const QString& member, const FormFields& form,
                             bool longCall) const {
  Request start(*this, device, "PUT", member, form, longCall, false);
  start.start_ = true;
  return start;
}

Unit::Request Unit::PutStop(const AlpacaDevice& device, const QString& member, const FormFields& form) const {
  return Request(*this, device, "PUT", member, form, false, true);
}

Unit::Request Unit::GetForStop(const AlpacaDevice& device, const QString& member) const {
  return Request(*this, device, "GET", member, {}, false, true);
}

Unit::Request Unit::Pause(int ms, Sequence& of, std::function<void(std::function<void()>)> arm) const {
  Request pause(*this, AlpacaDevice({}, {}), {}, {}, {}, false, false);
  pause.pauseMs_ = std::max(0, ms);
  pause.afterStopsOf_ = &of;
  pause.arm_ = std::move(arm);
  return pause;
}

Unit::Request Unit::PauseBesideStops(int ms) const {
  Request pause(*this, AlpacaDevice({}, {}), {}, {}, {}, false, true);
  pause.pauseMs_ = std::max(0, ms);
  pause.onTelescopeClock_ = true;
  return pause;
}

Task<bool> Unit::GetBool(AlpacaDevice device, QString member) const {
  const QJsonValue v = co_await Get(device, member);
  if (!v.isBool()) throw AlpacaError::Reply("not a boolean: " + member.toStdString());
  co_return v.toBool();
}

Task<double> Unit::GetDouble(AlpacaDevice device, QString member) const {
  const QJsonValue v = co_await Get(device, member);
  if (!v.isDouble()) throw AlpacaError::Reply("not a number: " + member.toStdString());
  co_return v.toDouble();
}

Task<> Unit::PutBool(AlpacaDevice device, QString member, QString field, bool value) const {
  // Built apart: GCC 12 cannot take a braced list inside a co_await.
  FormFields form;
  form << qMakePair(field, platform::ascom::FormBool(value));
  co_await Put(device, member, form);
}

// ---------------------------------------------------------------- Sequence

// A unit's run: the command awaited, its result told, the next unit
// started. It ends itself; a Drop makes the request it waits for end as
// cancelled, so the command unwinds as after a stop.
struct Runner {
  struct promise_type {
    Runner get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Runner Sequence::RunUnit(std::shared_ptr<Unit> unit, Command command, Ended ended, Sequence* sequence) {
  int16_t result = 0;
  try {
    result = co_await command(*unit);
  } catch (const Cancelled&) {
  } catch (const AlpacaError&) {
  }
  sequence->Finish(*unit, result, ended);
}

Sequence::Sequence() = default;

Sequence::~Sequence() { Drop(); }

void Sequence::Add(Command command, Ended ended, bool cancellable, bool givesWay, bool besideRead) {
  // The queue holds the commands first, then the reads that give way.
  auto at = queue_.end();
  if (!givesWay) at = std::find_if(queue_.begin(), queue_.end(), [](const Entry& e) { return e.givesWay; });
  queue_.insert(at, {std::move(command), std::move(ended), cancellable, stopsGiven_, givesWay, besideRead && !givesWay});
  Next();
}

void Sequence::Stop(Command command, Ended ended) {
  ++stopsGiven_;
  Beside(std::move(command), std::move(ended));
}

void Sequence::Beside(Command command, Ended ended) {
  ++stopsRunning_;
  Start(std::make_shared<Unit>(*this, true, false, stopsGiven_), command, std::move(ended), false);
}

// The last stop under way has ended: the requests held back for it go out,
// or end as cancelled if a stop came after their unit. Resumed from the
// event loop, never from inside the stop's own run.
void Sequence::StopEnded() {
  if (stopsRunning_ > 0) return;
  const auto held = std::exchange(afterStops_, {});
  for (const auto& [pending, request] : held) {
    if (pending->abandoned) continue;
    if (request->unit_->Overtaken() || request->unit_->givenUp_ || request->RefusedAtEnd()) {
      request->cancelled_ = true;
      pending->abandoned = true;
      QMetaObject::invokeMethod(
          EventLoopSide(), [handle = pending->awaiting] { ResumeStep(handle); }, Qt::QueuedConnection);
      continue;
    }
    request->Send();
  }
}

void Sequence::CutRequest(const AlpacaError& error) {
  const std::shared_ptr<Unit::Request::Pending> pending = inFlight_.lock();
  if (!pending || pending->abandoned) return;
  pending->abandoned = true;
  pending->error = std::make_exception_ptr(error);
  QMetaObject::invokeMethod(
      EventLoopSide(), [handle = pending->awaiting] { ResumeStep(handle); }, Qt::QueuedConnection);
}

void Sequence::Next() {
  if (running_ || queue_.empty()) return;
  // Only a start goes beside a read under way; a read waits for a read.
  if (readRunning_ && !queue_.front().besideRead) return;
  Entry entry = std::move(queue_.front());
  queue_.pop_front();
  (entry.givesWay ? readRunning_ : running_) = true;
  auto unit = std::make_shared<Unit>(*this, false, entry.cancellable, entry.stopsBefore);
  unit->givesWay_ = entry.givesWay;
  Start(unit, entry.command, std::move(entry.ended), true);
}

void Sequence::Start(const std::shared_ptr<Unit>& unit, const Command& command, Ended ended, bool inSequence) {
  unit->inSequence_ = inSequence;
  unit->generation_ = generation_;
  underWay_.erase(std::remove_if(underWay_.begin(), underWay_.end(),
                                 [](const Running& r) { return r.unit.expired() || r.unit.lock()->finished_; }),
                  underWay_.end());
  underWay_.push_back({unit, ended});
  Runner run = RunUnit(unit, command, std::move(ended), this);
  ResumeStep(run.handle);
}

void Sequence::Finish(Unit& unit, int16_t result, const Ended& ended) {
  // Given up on before, or dropped meanwhile: nothing of it is told again,
  // nothing follows from it.
  if (unit.finished_) return;
  // What the unit's end tells the driver runs before the next unit starts:
  // a box there would hold the sequence.
  const System::BoxFreeStep step;
  unit.finished_ = true;
  unit.giveUpAtMs_.reset();
  const uint32_t generation = unit.generation_;
  if (generation != generation_) return;
  if (unit.inSequence_) {
    (unit.givesWay_ ? readRunning_ : running_) = false;
  } else {
    --stopsRunning_;
  }
  if (ended) ended(result);
  if (generation != generation_) return;
  if (!unit.inSequence_) StopEnded();
  Next();
}

void Sequence::Watch() {
  int64_t first = std::numeric_limits<int64_t>::max();
  for (const Running& r : underWay_) {
    const std::shared_ptr<Unit> unit = r.unit.lock();
    if (unit && !unit->finished_ && unit->giveUpAtMs_) first = std::min(first, *unit->giveUpAtMs_);
  }
  if (first == std::numeric_limits<int64_t>::max()) {
    if (watch_) watch_->stop();
    return;
  }
  if (!watch_) {
    watch_ = std::make_unique<QTimer>();
    watch_->setSingleShot(true);
    QObject::connect(watch_.get(), &QTimer::timeout, [this] { GiveUpStuckUnits(); });
  }
  // The earliest time any unit is due, but not before the next check of
  // the usual time-outs would end it anyway.
  const int64_t wait = std::clamp<int64_t>(first - NowMs(), 0, std::numeric_limits<int>::max());
  if (!watch_->isActive() || watch_->remainingTime() > wait) watch_->start(static_cast<int>(wait));
}

void Sequence::GiveUpStuckUnits() {
  const int64_t now = NowMs();
  std::vector<Running> stuck;
  for (const Running& r : underWay_) {
    const std::shared_ptr<Unit> unit = r.unit.lock();
    if (unit && !unit->finished_ && unit->giveUpAtMs_ && *unit->giveUpAtMs_ <= now) stuck.push_back(r);
  }
  for (const Running& r : stuck) {
    const std::shared_ptr<Unit> unit = r.unit.lock();
    if (!unit || unit->finished_) continue;
    unit->givenUp_ = true;
    // The request it waits for ends as cancelled, from the loop: whatever
    // comes for it later resumes nothing, and the command sends nothing more.
    for (const auto& weak : pendings_) {
      const std::shared_ptr<Unit::Request::Pending> pending = weak.lock();
      if (!pending || pending->abandoned || pending->unit != unit.get()) continue;
      pending->abandoned = true;
      pending->dropped = true;
      QMetaObject::invokeMethod(
          EventLoopSide(), [handle = pending->awaiting] { ResumeStep(handle); }, Qt::QueuedConnection);
    }
    if (givenUpReport_) {
      givenUpReport_(unit->waitingFor_);
    } else {
      ReportGivenUp(unit->waitingFor_);
    }
    Finish(*unit, 0, r.ended);
  }
  Watch();
}

void Sequence::Drop() {
  ++generation_;
  queue_.clear();
  running_ = false;
  readRunning_ = false;
  stopsRunning_ = 0;
  afterStops_.clear();
  inFlight_.reset();
  underWay_.clear();
  if (watch_) watch_->stop();
  // Each command waiting ends as cancelled, now: nothing it would still
  // send goes out, and a reply that comes later resumes nothing.
  const auto pendings = std::exchange(pendings_, {});
  for (const auto& weak : pendings) {
    const std::shared_ptr<Unit::Request::Pending> pending = weak.lock();
    if (!pending || pending->abandoned) continue;
    pending->abandoned = true;
    pending->dropped = true;
    ResumeStep(pending->awaiting);
  }
}

}  // namespace Ascom
