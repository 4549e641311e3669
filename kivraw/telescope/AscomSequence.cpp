#include "telescope/AscomSequence.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// ---------------------------------------------------------------- Lane

struct Lane::Inside {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool quit = false;
};

Lane::Lane() : inside_(std::make_shared<Inside>()) {
  // Detached: a call under way when the program ends is not waited for (a
  // park may take minutes); the thread holds what it uses.
  std::thread([inside = inside_] {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(inside->mutex);
        inside->wake.wait(lock, [&] { return inside->quit || !inside->jobs.empty(); });
        if (inside->quit) return;
        job = std::move(inside->jobs.front());
        inside->jobs.pop_front();
      }
      job();
    }
  }).detach();
}

Lane::~Lane() {
  {
    std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->quit = true;
  }
  inside_->wake.notify_all();
}

void Lane::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->jobs.push_back(std::move(job));
  }
  inside_->wake.notify_one();
}

// ---------------------------------------------------------------- Unit

Unit::Unit(Sequence& sequence, bool stop, bool cancellable, uint32_t stopsBefore)
    : sequence_(&sequence), stop_(stop), cancellable_(cancellable), stopsBefore_(stopsBefore) {}

bool Unit::Overtaken() const { return cancellable_ && !stop_ && sequence_->stopsGiven_ != stopsBefore_; }

void Unit::TakeStopsSoFar() { stopsBefore_ = sequence_->stopsGiven_; }

// A request on its way: the command waiting for it, and what came back. The
// lane only carries it; it is read and written on the event loop's thread,
// but for `abandoned`, which the lane reads before sending.
struct Unit::Request::Pending {
  std::atomic<bool> abandoned{false};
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

bool Unit::Request::await_suspend(std::coroutine_handle<> awaiting) {
  if (!stop_ && unit_->Overtaken()) {
    cancelled_ = true;
    return false;
  }
  pending_ = std::make_shared<Pending>();
  pending_->awaiting = awaiting;
  Sequence& sequence = unit_->Of();
  auto& pendings = sequence.pendings_;
  pendings.erase(std::remove_if(pendings.begin(), pendings.end(),
                                [](const std::weak_ptr<Pending>& p) { return p.expired() || p.lock()->abandoned; }),
                 pendings.end());
  pendings.push_back(pending_);
  if (!stop_ && !unit_->IsStop() && sequence.stopsRunning_ > 0) {
    sequence.afterStops_.emplace_back(pending_, this);
    return true;
  }
  Send();
  return true;
}

void Unit::Request::Send() {
  QObject* side = EventLoopSide();
  Sequence& sequence = unit_->Of();
  const bool onStopLane = unit_->IsStop();
  if (!onStopLane) sequence.inFlight_ = pending_;
  platform::ascom::Timeouts limits = RequestTimeouts();
  if (unit_->capMs_ > 0) {
    limits.normalMs = std::min(limits.normalMs, unit_->capMs_);
    limits.longMs = std::min(limits.longMs, unit_->capMs_);
  }
  Lane& lane = onStopLane ? sequence.StopLane() : sequence.CommandLane();
  lane.Post([pending = pending_, device = device_, method = method_, member = member_, fields = fields_,
             longCall = longCall_, limits, side]() mutable {
    if (pending->abandoned) return;
    QJsonValue value;
    std::exception_ptr error;
    try {
      value = device.Send(method, member, fields, longCall, limits);
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        side,
        [pending, value, error] {
          if (pending->abandoned) return;
          pending->abandoned = true;
          pending->value = value;
          pending->error = error;
          pending->awaiting.resume();
        },
        Qt::QueuedConnection);
  });
}

QJsonValue Unit::Request::await_resume() {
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

Unit::Request Unit::PutStop(const AlpacaDevice& device, const QString& member, const FormFields& form) const {
  return Request(*this, device, "PUT", member, form, false, true);
}

Unit::Request Unit::GetForStop(const AlpacaDevice& device, const QString& member) const {
  return Request(*this, device, "GET", member, {}, false, true);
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

Runner Sequence::RunUnit(std::shared_ptr<Unit> unit, Command command, Ended ended, Sequence* sequence,
                         uint32_t generation, bool inSequence) {
  int16_t result = 0;
  try {
    result = co_await command(*unit);
  } catch (const Cancelled&) {
  } catch (const AlpacaError&) {
  }
  sequence->Finish(generation, inSequence, result, ended);
}

Sequence::Sequence() = default;

Sequence::~Sequence() { Drop(); }

void Sequence::Add(Command command, Ended ended, bool cancellable, bool givesWay) {
  // The queue holds the commands first, then the reads that give way.
  auto at = queue_.end();
  if (!givesWay) at = std::find_if(queue_.begin(), queue_.end(), [](const Entry& e) { return e.givesWay; });
  queue_.insert(at, {std::move(command), std::move(ended), cancellable, stopsGiven_, givesWay});
  if (!running_) Next();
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
    if (request->unit_->Overtaken()) {
      request->cancelled_ = true;
      pending->abandoned = true;
      QMetaObject::invokeMethod(
          EventLoopSide(), [handle = pending->awaiting] { handle.resume(); }, Qt::QueuedConnection);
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
  commands_ = std::make_unique<Lane>();
  QMetaObject::invokeMethod(
      EventLoopSide(), [handle = pending->awaiting] { handle.resume(); }, Qt::QueuedConnection);
}

void Sequence::Next() {
  if (running_ || queue_.empty()) return;
  Entry entry = std::move(queue_.front());
  queue_.pop_front();
  running_ = true;
  Start(std::make_shared<Unit>(*this, false, entry.cancellable, entry.stopsBefore), entry.command,
        std::move(entry.ended), true);
}

void Sequence::Start(const std::shared_ptr<Unit>& unit, const Command& command, Ended ended, bool inSequence) {
  Runner run = RunUnit(unit, command, std::move(ended), this, generation_, inSequence);
  run.handle.resume();
}

void Sequence::Finish(uint32_t generation, bool inSequence, int16_t result, const Ended& ended) {
  // Dropped meanwhile: nothing of it is told, nothing follows from it.
  if (generation != generation_) return;
  if (inSequence) {
    running_ = false;
  } else {
    --stopsRunning_;
  }
  if (ended) ended(result);
  if (generation != generation_) return;
  if (!inSequence) StopEnded();
  Next();
}

void Sequence::Drop() {
  ++generation_;
  queue_.clear();
  running_ = false;
  stopsRunning_ = 0;
  afterStops_.clear();
  inFlight_.reset();
  // Each command waiting ends as cancelled, now: nothing it would still
  // send goes out, and a reply that comes later resumes nothing.
  const auto pendings = std::exchange(pendings_, {});
  for (const auto& weak : pendings) {
    const std::shared_ptr<Unit::Request::Pending> pending = weak.lock();
    if (!pending || pending->abandoned) continue;
    pending->abandoned = true;
    pending->dropped = true;
    pending->awaiting.resume();
  }
}

}  // namespace Ascom
