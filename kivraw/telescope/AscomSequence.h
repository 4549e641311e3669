// One ordered sequence of requests per Alpaca device, carried out without
// ever waiting inside an event handler.
//
// A command is a coroutine (Task) run as one unit of its device's sequence:
// it is written as a straight line of requests and decisions, and each
// `co_await` of a request hands the request to the event loop's HTTP client
// (AlpacaDevice::Start) and gives the event loop back; the reply resumes the
// command from the event loop. Everything runs on the thread of the event
// loop, so commands share the driver's state without locks, and nothing is
// left on another thread when the program ends. Units run one after
// another, in the order they were given.
//
// A stop does not queue: it runs at once, beside the sequence, its requests
// sent at once even while a request of the device is under way (each
// request has a transfer of its own; the stops given together go out
// together). Given, it cancels every request not yet sent of every unit
// given before it: the next request such a unit would send throws Cancelled
// instead, and the unit ends there with 0. A request already sent is
// followed to its end.
//
// A unit still waiting for a request well past that request's time-out (a
// reply that never resumes it) is given up: it is written to the hand
// controller's message list, its command ends with 0, and its sequence goes
// on; the request it waits for ends as cancelled.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QTimer>
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ascom/Alpaca.h"

namespace Ascom {

// Thrown into a unit at a request that a later stop cancelled.
struct Cancelled {};

namespace detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct Final {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      const std::coroutine_handle<> next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  Final final_suspend() noexcept { return {}; }
  void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  void return_value(T v) { value = std::move(v); }
  T Take() {
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  void return_void() {}
  void Take() {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace detail

// A step of a command, started when awaited; its exceptions reach the
// awaiting command.
//
// How a command is written, since GCC 12 builds some coroutine shapes
// wrongly without a word (clang 14 builds them right):
//   - No `co_await` inside `&&`, `||`, `?:` or a braced list: await first,
//     into a named local, then combine.
//   - No `co_await` in the condition of an `if`, `while`, `for` or `switch`
//     (`if (co_await X)`, `if (!co_await X)`): bind the awaited value to a
//     named local first (`const bool parked = co_await Parked(u);`). In a
//     coroutine whose body declares no variable at all, GCC 12.2 resumes
//     such an await at a wrong place: the command never ends at -O2 and
//     crashes at -O0, whatever the awaited type. A coroutine that declares
//     a local anywhere is built right, but the rule keeps a later edit from
//     breaking it.
//   - A suspended coroutine is never destroyed from outside: it is resumed
//     and unwinds (Sequence::Drop makes the request it waits for throw
//     Cancelled), since destroying suspended frames crashed under GCC 12.
template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::Promise<T> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  T await_resume() { return handle_.promise().Take(); }

 private:
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

class Sequence;
struct Runner;

// What a command's requests go out under: its device's sequence, whether
// they go beside it (a stop's) and the stops given before the command was (a later stop
// cancels what it has not sent yet). Kept alive for the whole command.
class Unit {
 public:
  Unit(Sequence& sequence, bool stop, bool cancellable, uint32_t stopsBefore);
  Sequence& Of() const { return *sequence_; }
  // True once the unit was given up on, waiting too long for a request.
  bool GivenUp() const { return givenUp_; }
  bool IsStop() const { return stop_; }
  // True once a stop of the device was given after this unit was.
  bool Overtaken() const;
  // The stops given so far no longer cancel this unit (a command that
  // gives stops of its own before its start: the park).
  void TakeStopsSoFar();
  // Each request of this unit from now on gets at most `ms` for its answer
  // (a device let go of is not waited for long); 0: the usual time-outs.
  void CapTimeouts(int ms) { capMs_ = ms; }

  // One request; throws AlpacaError (refused, failed, timed out) or
  // Cancelled (a stop came first), from the awaiting command.
  class Request {
   public:
    // `stop`: a stop's request, sent at once and never cancelled (but in a
    // unit given up on), whatever unit it belongs to. Any other request of a unit in the sequence waits
    // until no stop is under way: stops go first.
    Request(const Unit& unit, const platform::ascom::AlpacaDevice& device, QByteArray method, QString member,
            platform::ascom::FormFields fields, bool longCall, bool stop);
    Request(Request&&) = default;
    Request& operator=(Request&&) = delete;
    ~Request();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting);
    QJsonValue await_resume();

   private:
    struct Pending;
    void Send();
    // A start (PutStart) asked for once the program is ending: told, and
    // never sent.
    bool RefusedAtEnd() const;
    friend class Sequence;
    friend class Unit;
    const Unit* unit_;
    platform::ascom::AlpacaDevice device_;
    QByteArray method_;
    QString member_;
    platform::ascom::FormFields fields_;
    bool longCall_;
    bool stop_;
    bool start_ = false;  // PutStart
    bool cancelled_ = false;
    // A pause (Unit::Pause): its length, and the sequence whose stops it
    // waits for.
    int pauseMs_ = -1;
    bool onTelescopeClock_ = false;  // PauseBesideStops
    Sequence* afterStopsOf_ = nullptr;
    std::function<void(std::function<void()>)> arm_;
    std::shared_ptr<Pending> pending_;
  };
  // The coroutines take their arguments by value: they are kept in the
  // command's frame across its waits.
  Request Get(const platform::ascom::AlpacaDevice& device, const QString& member,
              const platform::ascom::FormFields& query = {}) const;
  Request Put(const platform::ascom::AlpacaDevice& device, const QString& member,
              const platform::ascom::FormFields& form = {}, bool longCall = false) const;
  // A request that starts a motion of the device (a move, a goto, a park or
  // an unpark, tracking switched on, a synchronisation, a focuser's move):
  // once the program is ending (Ascom::ProgramEnds), whenever that came, it
  // is not sent, but ends as cancelled (as after a stop), and the standard
  // error says so. Checked as the request would go out, also after waiting
  // for the stops under way.
  Request PutStart(const platform::ascom::AlpacaDevice& device, const QString& member,
                   const platform::ascom::FormFields& form = {}, bool longCall = false) const;
  // A stop's request (see Request).
  Request PutStop(const platform::ascom::AlpacaDevice& device, const QString& member,
                  const platform::ascom::FormFields& form = {}) const;
  Request GetForStop(const platform::ascom::AlpacaDevice& device, const QString& member) const;
  // Sends nothing: the command goes on `ms` later, once no stop of `of` is
  // under way (a Disconnect lets go of a device only after every stop sent
  // to it has ended, whichever sequence gave it), or earlier when the
  // callback `arm` is given goes on being called (`arm` gets it when the
  // pause begins). Ended by Drop as a request is.
  Request Pause(int ms, Sequence& of, std::function<void(std::function<void()>)> arm = {}) const;
  // Sends nothing: the command goes on `ms` later on the telescope's clock
  // (Telescope::Timing::Later), whatever stops are under way (it holds back
  // no stop it sends next). The waits inside a command are these pauses,
  // never a pause of the program: a command's step processes no event.
  Request PauseBesideStops(int ms) const;
  Task<bool> GetBool(platform::ascom::AlpacaDevice device, QString member) const;
  Task<double> GetDouble(platform::ascom::AlpacaDevice device, QString member) const;
  Task<> PutBool(platform::ascom::AlpacaDevice device, QString member, QString field, bool value) const;

 private:
  friend class Sequence;
  Sequence* sequence_;
  bool stop_;
  bool cancellable_;
  uint32_t stopsBefore_;
  int capMs_ = 0;
  // Set by the sequence that runs the unit.
  bool inSequence_ = false;
  bool givesWay_ = false;
  uint32_t generation_ = 0;
  bool finished_ = false;
  bool givenUp_ = false;
  // While it waits for a request: when it is given up on (none while the
  // request is held back for the stops), and that request ("GET
  // telescope/atpark").
  mutable std::optional<int64_t> giveUpAtMs_;
  mutable QString waitingFor_;
};

// The result a command ends with (1 done, 0 refused or failed), told from
// the event loop.
using Ended = std::function<void(int16_t)>;
// Builds a command's coroutine for the unit it runs as; kept until the
// command ends (a lambda's captures live in it).
using Command = std::function<Task<int16_t>(Unit&)>;

// A device's sequence: its commands one after another, its stops beside
// them. Lives for the whole run.
class Sequence {
 public:
  Sequence();
  ~Sequence();
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // Queues `command` behind those given before it. `cancellable`: a stop
  // given later cancels its requests not yet sent. `givesWay`: a read that
  // only refreshes what is shown; a command that does not give way goes
  // ahead of such reads not yet started, so that a press is never kept
  // waiting behind a row of slow position reads. `besideRead`: a start that
  // does not wait for such a read already under way either, but goes out
  // beside it (a press would be released before a slow read ends); it still
  // waits for every other command, and those after it wait for it.
  void Add(Command command, Ended ended, bool cancellable = true, bool givesWay = false, bool besideRead = false);
  // A stop of the device: counted now (it cancels what units given before
  // it have not sent), and `command` started at once beside the sequence.
  void Stop(Command command, Ended ended);
  // A command that goes out with the stops, at once and beside the sequence,
  // without cancelling anything (tracking switched off with a stop).
  void Beside(Command command, Ended ended);
  // Only the count: a command that stops, run in the sequence (a Disconnect).
  void GiveStop() { ++stopsGiven_; }
  uint32_t StopsGiven() const { return stopsGiven_; }

  // Nothing queued and no unit under way (stops aside).
  bool Idle() const { return !running_ && !readRunning_ && queue_.empty(); }
  // Units queued or under way.
  int Pending() const { return static_cast<int>(queue_.size()) + (running_ ? 1 : 0) + (readRunning_ ? 1 : 0); }
  // Stops under way.
  int StopsRunning() const { return stopsRunning_; }
  // The request the unit under way waits for ends now with `error`, as if
  // the device had failed it (the user ended what it was for); its reply is
  // dropped if it comes.
  void CutRequest(const platform::ascom::AlpacaError& error);
  // Everything under way is dropped without another request going out, and
  // what is queued is forgotten (a new start of the driver): each command
  // waiting unwinds at once as cancelled. The ended callbacks are not
  // called.
  void Drop();

  // Where a unit given up on is told (the request it waited for, "GET
  // telescope/atpark"); by default a line of the hand controller's message
  // list and trace file.
  void OnGivenUp(std::function<void(const QString& request)> report) { givenUpReport_ = std::move(report); }

 private:
  struct Entry {
    Command command;
    Ended ended;
    bool cancellable;
    uint32_t stopsBefore;
    bool givesWay;
    bool besideRead;
  };
  void Next();
  void Start(const std::shared_ptr<Unit>& unit, const Command& command, Ended ended, bool inSequence);
  static Runner RunUnit(std::shared_ptr<Unit> unit, Command command, Ended ended, Sequence* sequence);
  void Finish(Unit& unit, int16_t result, const Ended& ended);
  // The watch over units waiting past their requests' time-outs.
  void Watch();
  void GiveUpStuckUnits();
  friend class Unit;
  friend struct Runner;

  std::deque<Entry> queue_;
  // A unit of the sequence under way: a command, and a read that gives way
  // (the one command that may run beside it is a start given `besideRead`).
  bool running_ = false;
  bool readRunning_ = false;
  int stopsRunning_ = 0;
  uint32_t stopsGiven_ = 0;
  // Counted up by Drop: a unit of an earlier count ends unheard.
  uint32_t generation_ = 0;
  // The requests of the units under way (sent or held back), ended by Drop.
  std::vector<std::weak_ptr<Unit::Request::Pending>> pendings_;
  // Requests of the sequence's units waiting for the stops under way to end.
  std::vector<std::pair<std::shared_ptr<Unit::Request::Pending>, Unit::Request*>> afterStops_;
  // The request of the unit under way, while it waits.
  std::weak_ptr<Unit::Request::Pending> inFlight_;
  // The units under way (in the sequence and beside it), with what they
  // were given with.
  struct Running {
    std::weak_ptr<Unit> unit;
    Ended ended;
  };
  std::vector<Running> underWay_;
  std::unique_ptr<QTimer> watch_;
  std::function<void(const QString&)> givenUpReport_;
  void StopEnded();
};

// How long past its request's time-out a unit may go on waiting for it
// before it is given up on, in milliseconds. Tests shorten it.
int& GiveUpAfterTimeOutMs();

// The time-outs a request takes, read when it is sent (tests shorten them).
platform::ascom::Timeouts RequestTimeouts();
// Those of one request, written as "PUT telescope/moveaxis axis=0 rate=3"
// (the fields' names in lower case): RequestTimeouts(), unless the hook
// gives that request its own. Tests give a short one only to a request
// their device holds past it, so that no other request of the row waits on
// how fast a loaded machine answers.
using RequestTimeoutsHook = std::function<std::optional<platform::ascom::Timeouts>(const QString& request)>;
RequestTimeoutsHook& TimeoutsOfRequests();
platform::ascom::Timeouts RequestTimeouts(const QString& request);

}  // namespace Ascom
