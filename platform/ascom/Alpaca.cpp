#include "platform/ascom/Alpaca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/net/CurlLibrary.h"

namespace platform::ascom {
namespace {

std::atomic<uint32_t> g_transaction{0};
constexpr int kSliceMs = 50;
// A silent connection is probed after this long idle, then at this interval
// (the system's count of probes ends it).
constexpr long kKeepAliveIdleS = 30;
constexpr long kKeepAliveIntervalS = 10;
// Requests of one event loop that may be opening a connection to the same
// server at once (see Timeouts::openingMs).
constexpr int kOpeningAtOnce = 4;

QByteArray Encode(const FormFields& fields) {
  QByteArray out;
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int Remaining(const QElapsedTimer& t, int limitMs) { return std::max(1, limitMs - static_cast<int>(t.elapsed())); }

}  // namespace

namespace internal {

// A multi handle and the connections it keeps, used by one thread only.
// Every transfer made in it holds it, since libcurl wants a multi handle
// cleaned up only once its transfers are removed and gone.
struct Multi {
  CURLM* handle = nullptr;
  Multi() : handle(net::Curl()->multi_init()) {}
  ~Multi() {
    if (handle) net::Curl()->multi_cleanup(handle);
  }
  Multi(const Multi&) = delete;
  Multi& operator=(const Multi&) = delete;
};

class EventLoopCalls;

}  // namespace internal

using internal::EventLoopCalls;
using internal::Multi;

// One call's transfer and reply: kept past the time-out when the caller
// keeps listening for a late reply.
struct LateCall::Transfer {
  std::shared_ptr<Multi> multi;
  // The event loop that moves the transfer on; none for a call that was
  // waited for (Poll moves it on) or once that loop has ended.
  EventLoopCalls* loop = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;  // in `multi`, under way
  bool done = false;
  // The server ("host:port"), whether any of the reply came, and until when
  // the request counts as opening its connection (see Timeouts::openingMs).
  QByteArray server;
  bool replied = false;
  int openingMs = 0;
  int64_t openingUntilMs = 0;
  // A request that changes the device (not a GET), and the device
  // ("host:port/type/number").
  bool write = false;
  QByteArray device;
  // The connection the request went out on: one opened for it, or one the
  // server had taken already (kept open by an earlier call); unknown until
  // libcurl has picked it.
  enum class Connection { Unknown, Opened, Kept };
  Connection connection = Connection::Unknown;
  // The requests libcurl made for this call so far.
  int requests = 0;
  // Told once the transfer has ended, after its call was given up on.
  std::function<void()> whenEnded;
  CURLcode result = CURLE_OK;
  QByteArray body;
  bool tooLarge = false;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  // The body of the reply, cut off beyond kMaxReplyBytes.
  static size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(t->body.size()) + static_cast<int64_t>(bytes) > kMaxReplyBytes) {
      t->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    t->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
  }
  // A header line of the reply: the server has taken the connection.
  static size_t Heard(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->replied = true;
    return size * count;
  }
  // A socket made for the call: its request goes out on a new connection.
  static int Opened(void* user, curl_socket_t, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(user)->connection = Connection::Opened;
    return CURL_SOCKOPT_OK;
  }
  // A request is about to be made on the connection picked. libcurl makes a
  // second one on a fresh connection when a kept connection closes before
  // any reply; the device may have carried out the first, so a write is
  // never made twice: the call fails instead, with no reply.
  static int Requesting(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    if (t->connection == Connection::Unknown) t->connection = Connection::Kept;
    ++t->requests;
    return t->write && t->requests > 1 ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
  }
};

namespace {

// Marks the transfers of `multi` that libcurl has ended and takes them out
// of it, so that a connection left clean goes back to its cache; returns
// them.
std::vector<LateCall::Transfer*> TakeEnded(Multi& multi) {
  std::vector<LateCall::Transfer*> ended;
  int left = 0;
  while (CURLMsg* msg = net::Curl()->multi_info_read(multi.handle, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    LateCall::Transfer* t = nullptr;
    net::Curl()->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    t->result = msg->data.result;
    t->done = true;
    ended.push_back(t);
  }
  for (LateCall::Transfer* t : ended) {
    if (!t->added) continue;
    net::Curl()->multi_remove_handle(multi.handle, t->easy);
    t->added = false;
  }
  return ended;
}

// The reply's Value; throws AlpacaError for a failure, a refusal or a reply
// that is not Alpaca's.
QJsonValue Finish(const LateCall::Transfer& t) {
  if (t.tooLarge) throw AlpacaError::Reply("reply too large");
  if (t.result != CURLE_OK) throw AlpacaError(net::Curl()->easy_strerror(t.result));
  long status = 0;
  net::Curl()->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw AlpacaError::Reply("HTTP error " + std::to_string(status));
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(t.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) throw AlpacaError::Reply("not JSON");
  const QJsonObject o = doc.object();
  const int errorNumber = o.value(QStringLiteral("ErrorNumber")).toInt();
  if (errorNumber != 0) {
    throw AlpacaError::Reply(o.value(QStringLiteral("ErrorMessage")).toString().toStdString(), errorNumber);
  }
  return o.value(QStringLiteral("Value"));
}

}  // namespace

namespace internal {

// The calls a thread's event loop carries out: libcurl's multi interface,
// told by socket notifiers when a connection can be read or written and by
// a timer when libcurl wants to act anyway, each call under its own
// time-out. Lives on that thread until its QCoreApplication ends (the main
// thread) or the thread ends.
class EventLoopCalls : public QObject {
 public:
  EventLoopCalls() : multi_(std::make_shared<Multi>()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
      curlDueMs_.reset();
      Act(CURL_SOCKET_TIMEOUT, 0);
    });
    admit_.setSingleShot(true);
    connect(&admit_, &QTimer::timeout, this, [this] { Admit(); });
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_SOCKETFUNCTION, &EventLoopCalls::OnSocket);
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_SOCKETDATA, this);
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_TIMERFUNCTION, &EventLoopCalls::OnTimer);
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_TIMERDATA, this);
  }

  // Everything still under way is closed: its caller is not told, and a
  // late call ends as Lost.
  ~EventLoopCalls() override {
    ending_ = true;
    waiting_.clear();
    calls_.clear();
    for (LateCall::Transfer* t : std::exchange(live_, {})) {
      if (t->added) net::Curl()->multi_remove_handle(multi_->handle, t->easy);
      t->added = false;
      t->loop = nullptr;
      if (!t->done) {
        t->done = true;
        t->result = CURLE_ABORTED_BY_CALLBACK;
      }
    }
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_SOCKETFUNCTION, nullptr);
    net::Curl()->multi_setopt(multi_->handle, CURLMOPT_TIMERFUNCTION, nullptr);
  }

  const std::shared_ptr<Multi>& Handles() const { return multi_; }
  int UnderWay() const { return static_cast<int>(live_.size()); }

  // The request goes out now, or once its turn comes (see Admit); the
  // call's clock runs from the moment it goes out. A time-out counted from
  // here would tell a request answered within its own time-out, but held
  // back behind the stops given with it, as unanswered. The wait for the
  // turn is bounded by the pace: openingMs for each request before it.
  void Start(std::shared_ptr<LateCall::Transfer> t, int limitMs, AlpacaDevice::CallEnded ended) {
    t->loop = this;
    live_.insert(t.get());
    auto* limit = new QTimer(this);
    limit->setSingleShot(true);
    LateCall::Transfer* key = t.get();
    connect(limit, &QTimer::timeout, this, [this, key] { TimeOut(key); });
    calls_[key] = {std::move(t), std::move(ended), limit, limitMs, std::nullopt};
    waiting_.push_back(key);
    Admit();
  }

  // `ended` told from the loop.
  void Tell(std::function<void()> ended) { QMetaObject::invokeMethod(this, std::move(ended), Qt::QueuedConnection); }

  // What the loop would do now, without waiting for it.
  void MoveOn() {
    if (!waiting_.empty()) Admit();
    std::vector<pollfd> ready;
    for (const auto& [socket, w] : sockets_) {
      short events = 0;
      if (w.read && w.read->isEnabled()) events |= POLLIN;
      if (w.write && w.write->isEnabled()) events |= POLLOUT;
      if (events != 0) ready.push_back({socket, events, 0});
    }
    if (!ready.empty() && poll(ready.data(), ready.size(), 0) > 0) {
      for (const pollfd& p : ready) {
        int flags = 0;
        if (p.revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
        if (p.revents & POLLOUT) flags |= CURL_CSELECT_OUT;
        if (p.revents & POLLERR) flags |= CURL_CSELECT_ERR;
        if (flags != 0) Act(p.fd, flags);
      }
    }
    if (curlDueMs_ && NowMs() >= *curlDueMs_) {
      curlDueMs_.reset();
      timer_.stop();
      Act(CURL_SOCKET_TIMEOUT, 0);
    }
    std::vector<LateCall::Transfer*> due;
    for (const auto& [key, call] : calls_) {
      if (call.dueMs && NowMs() >= *call.dueMs) due.push_back(key);
    }
    for (LateCall::Transfer* key : due) TimeOut(key);
  }

  void Forget(LateCall::Transfer* t) {
    live_.erase(t);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), t), waiting_.end());
  }

 private:
  struct Call {
    std::shared_ptr<LateCall::Transfer> transfer;
    AlpacaDevice::CallEnded ended;
    QTimer* limit = nullptr;
    int limitMs = 0;
    std::optional<int64_t> dueMs;  // from when the request went out
  };
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };

  static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<EventLoopCalls*>(self)->WatchSocket(socket, what);
    return 0;
  }
  static int OnTimer(CURLM*, long ms, void* self) {
    auto* calls = static_cast<EventLoopCalls*>(self);
    if (calls->ending_) return 0;
    // Never acted on from inside libcurl: from the loop, at once for 0.
    if (ms < 0) {
      calls->timer_.stop();
      calls->curlDueMs_.reset();
    } else {
      const int wait = static_cast<int>(std::min<long>(ms, std::numeric_limits<int>::max()));
      calls->timer_.start(wait);
      calls->curlDueMs_ = NowMs() + wait;
    }
    return 0;
  }

  void WatchSocket(curl_socket_t socket, int what) {
    if (ending_) return;
    if (what == CURL_POLL_REMOVE) {
      const auto it = sockets_.find(socket);
      if (it == sockets_.end()) return;
      Retire(it->second.read);
      Retire(it->second.write);
      sockets_.erase(it);
      return;
    }
    Watch& w = sockets_[socket];
    Enable(w.read, socket, QSocketNotifier::Read, CURL_CSELECT_IN, (what & CURL_POLL_IN) != 0);
    Enable(w.write, socket, QSocketNotifier::Write, CURL_CSELECT_OUT, (what & CURL_POLL_OUT) != 0);
  }

  void Enable(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type, int flag, bool on) {
    if (!on) {
      if (notifier) notifier->setEnabled(false);
      return;
    }
    if (!notifier) {
      notifier = new QSocketNotifier(static_cast<qintptr>(socket), type, this);
      connect(notifier, &QSocketNotifier::activated, this, [this, socket, flag] { Act(socket, flag); });
    }
    notifier->setEnabled(true);
  }

  // A notifier may be the one whose signal is being handled.
  static void Retire(QSocketNotifier* notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
  }

  // A server's listening queue may hold only a few connections not yet
  // taken (5 for many small servers): when requests given together (the
  // stops of an emergency stop) each open one at the same moment, the
  // connections beyond it are dropped and tried again a second later. So a
  // request waits while kOpeningAtOnce others to its server are opening
  // theirs: until the first of their reply comes or their `openingMs` has
  // passed, whichever is first. A request never waits longer behind a
  // slow or hung reply than that.
  int Opening(const QByteArray& server, int64_t now, std::optional<int64_t>& freeAt) const {
    int opening = 0;
    for (const LateCall::Transfer* t : live_) {
      if (!t->added || t->done || t->replied || now >= t->openingUntilMs || t->server != server) continue;
      ++opening;
      if (!freeAt || t->openingUntilMs < *freeAt) freeAt = t->openingUntilMs;
    }
    return opening;
  }

  // The writes to one device go out one after another, in the order given:
  // each once the write before it has ended, so that it goes over the
  // connection that one leaves, which the server has taken already. A write
  // waits so for at most `openingMs` from the moment the write before it
  // went out, never for a reply: a server that answers slowly (each request
  // seconds late, side by side) or not at all gets the stops of an
  // emergency stop `openingMs` apart, each on a connection of its own. That
  // pace is also what keeps a server slow to take connections from
  // dropping them: the writes of a device open at most one connection
  // every `openingMs`, which a server taking one at least as often takes
  // as they come, and one a little slower holds in its queue for a few
  // stops. `own`: the write must open a connection of its own, since a
  // write before it went out on a new connection and has no reply yet: the
  // server may not have taken that connection, and a new one is taken after
  // it, while one taken already would carry this write to the device first.
  bool WriteWaits(const LateCall::Transfer& write, int64_t now, std::optional<int64_t>& freeAt, bool& own) const {
    bool waits = false;
    for (const LateCall::Transfer* t : live_) {
      if (t == &write || !t->write || !t->added || t->done || t->device != write.device) continue;
      if (now < t->openingUntilMs) {
        waits = true;
        if (!freeAt || t->openingUntilMs < *freeAt) freeAt = t->openingUntilMs;
      }
      if (!t->replied && t->connection != LateCall::Transfer::Connection::Kept) own = true;
    }
    return waits;
  }

  void Admit() {
    if (ending_) return;
    const int64_t now = NowMs();
    std::optional<int64_t> freeAt;
    // Devices with a write still waiting: the writes after it wait too.
    std::set<QByteArray> writesHeld;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      LateCall::Transfer* t = *it;
      std::optional<int64_t> at;
      bool own = false;
      const bool waits = (t->write && (writesHeld.count(t->device) != 0 || WriteWaits(*t, now, at, own))) ||
                         Opening(t->server, now, at) >= kOpeningAtOnce;
      if (waits) {
        if (t->write) writesHeld.insert(t->device);
        if (at && (!freeAt || *at < *freeAt)) freeAt = at;
        ++it;
        continue;
      }
      it = waiting_.erase(it);
      net::Curl()->easy_setopt(t->easy, CURLOPT_FRESH_CONNECT, own ? 1L : 0L);
      if (net::Curl()->multi_add_handle(multi_->handle, t->easy) != CURLM_OK) {
        const auto call = calls_.find(t);
        if (call == calls_.end()) continue;
        Call c = std::move(call->second);
        calls_.erase(call);
        c.limit->stop();
        c.limit->deleteLater();
        // Told from the loop, as every other end.
        QMetaObject::invokeMethod(
            this,
            [c = std::move(c)] { c.ended({}, std::make_exception_ptr(AlpacaError("no HTTP client"))); },
            Qt::QueuedConnection);
        continue;
      }
      t->added = true;
      t->openingUntilMs = now + t->openingMs;
      if (const auto call = calls_.find(t); call != calls_.end()) {
        call->second.limit->start(call->second.limitMs);
        call->second.dueMs = now + call->second.limitMs;
      }
    }
    if (waiting_.empty()) {
      admit_.stop();
    } else if (freeAt) {
      admit_.start(static_cast<int>(std::clamp<int64_t>(*freeAt - now, 1, std::numeric_limits<int>::max())));
    }
  }

  void Act(curl_socket_t socket, int flags) {
    if (ending_) return;
    int running = 0;
    net::Curl()->multi_socket_action(multi_->handle, socket, flags, &running);
    // The calls ended are taken out before any caller is told: a caller may
    // start or drop calls.
    const std::vector<LateCall::Transfer*> ended = TakeEnded(*multi_);
    // A reply begun or a call ended frees a place for a request waiting;
    // the connection of a call ended is back among those kept, for it.
    if (!waiting_.empty()) Admit();
    std::vector<Call> told;
    for (LateCall::Transfer* t : ended) {
      const auto it = calls_.find(t);
      if (it == calls_.end()) {
        if (t->whenEnded) QMetaObject::invokeMethod(this, std::exchange(t->whenEnded, {}), Qt::QueuedConnection);
        continue;
      }
      told.push_back(std::move(it->second));
      calls_.erase(it);
    }
    for (Call& c : told) {
      c.limit->stop();
      c.limit->deleteLater();
      QJsonValue value;
      std::exception_ptr error;
      try {
        value = Finish(*c.transfer);
      } catch (...) {
        error = std::current_exception();
      }
      c.ended(value, error);
    }
  }

  // The call's time-out: its caller is told, and the transfer goes on for
  // whoever keeps following it.
  void TimeOut(LateCall::Transfer* key) {
    const auto it = calls_.find(key);
    if (it == calls_.end()) return;
    Call c = std::move(it->second);
    calls_.erase(it);
    // Timed out by MoveOn the timer is still due: left running it would
    // fire for whatever call is later made at the same address.
    c.limit->stop();
    c.limit->deleteLater();
    c.ended({}, std::make_exception_ptr(AlpacaError("time-out", 0, std::make_shared<LateCall>(std::move(c.transfer)))));
  }

  std::shared_ptr<Multi> multi_;
  QTimer timer_;
  std::optional<int64_t> curlDueMs_;  // when `timer_` is due
  QTimer admit_;                      // when a request waiting may go out
  std::vector<LateCall::Transfer*> waiting_;  // in `calls_`, not yet sent, in the order given
  bool ending_ = false;
  std::map<LateCall::Transfer*, Call> calls_;  // awaited by their callers
  std::set<LateCall::Transfer*> live_;         // every transfer made here and not yet gone
  std::map<curl_socket_t, Watch> sockets_;
};

}  // namespace internal

namespace {

std::unique_ptr<EventLoopCalls>& ThreadCalls() {
  thread_local std::unique_ptr<EventLoopCalls> calls;
  return calls;
}

// The main thread's calls end with its QCoreApplication, while its event
// dispatcher still stands.
void EndMainThreadCalls() { ThreadCalls().reset(); }

EventLoopCalls* CallsOfThisThread() {
  std::unique_ptr<EventLoopCalls>& calls = ThreadCalls();
  if (!calls) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown() || !net::Curl()) return nullptr;
    calls = std::make_unique<EventLoopCalls>();
    if (QThread::currentThread() == app->thread()) qAddPostRoutine(&EndMainThreadCalls);
  }
  return calls.get();
}

// The multi handle of the calls a thread waits for.
const std::shared_ptr<Multi>& WaitedCalls() {
  thread_local std::shared_ptr<Multi> multi = std::make_shared<Multi>();
  return multi;
}

}  // namespace

LateCall::Transfer::~Transfer() {
  if (loop) loop->Forget(this);
  if (added) net::Curl()->multi_remove_handle(multi->handle, easy);
  if (easy) net::Curl()->easy_cleanup(easy);
  if (headers) net::Curl()->slist_free_all(headers);
}

LateCall::Outcome LateCall::Poll() {
  if (outcome_ != Outcome::Waiting || !transfer_) return outcome_;
  Transfer& t = *transfer_;
  if (!t.done && !t.loop && t.added) {
    int running = 0;
    net::Curl()->multi_perform(t.multi->handle, &running);
    TakeEnded(*t.multi);
  }
  if (!t.done) return outcome_;
  try {
    Finish(t);
    outcome_ = Outcome::Answered;
  } catch (const AlpacaError&) {
    // Any reply at all (a refusal, an HTTP error) means the device dealt
    // with the request without carrying it out.
    long status = 0;
    net::Curl()->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    outcome_ = status != 0 ? Outcome::Refused : Outcome::Lost;
  }
  transfer_.reset();
  return outcome_;
}

void LateCall::WhenEnded(std::function<void()> ended) {
  if (!transfer_ || transfer_->done) {
    // Ended already: told from the loop all the same.
    if (EventLoopCalls* calls = ThreadCalls().get()) calls->Tell(std::move(ended));
    return;
  }
  transfer_->whenEnded = std::move(ended);
}

void MoveCallsOn() {
  if (ThreadCalls()) ThreadCalls()->MoveOn();
}

int CallsUnderWay() {
  const std::unique_ptr<EventLoopCalls>& calls = ThreadCalls();
  return calls ? calls->UnderWay() : 0;
}

Timeouts& CallTimeouts() {
  static Timeouts t;
  return t;
}

uint32_t ClientId() { return 4242; }

std::optional<DeviceId> ParseDeviceId(const QString& text) {
  static const QRegularExpression kForm(QStringLiteral("^\\s*(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9.-]+):(\\d{1,5})/(\\d{1,4})\\s*$"));
  const auto m = kForm.match(text);
  if (!m.hasMatch()) return std::nullopt;
  DeviceId id;
  id.host = m.captured(1);
  if (id.host.startsWith(QLatin1Char('['))) id.host = id.host.mid(1, id.host.size() - 2);
  id.port = m.captured(2).toInt();
  id.number = m.captured(3).toInt();
  if (id.port < 1 || id.port > 65535) return std::nullopt;
  return id;
}

QString DeviceIdText(const DeviceId& id) {
  const QString host = id.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + id.host + QLatin1Char(']') : id.host;
  return host + QLatin1Char(':') + QString::number(id.port) + QLatin1Char('/') + QString::number(id.number);
}

QString FormBool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString FormNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

AlpacaDevice::AlpacaDevice(DeviceId id, QString deviceType) : id_(std::move(id)), type_(std::move(deviceType)) {}

QJsonValue AlpacaDevice::Get(const QString& member, const FormFields& query, bool longCall) {
  return Call("GET", member, query, longCall);
}
void AlpacaDevice::Put(const QString& member, const FormFields& form, bool longCall) {
  Call("PUT", member, form, longCall);
}

bool AlpacaDevice::GetBool(const QString& member, const FormFields& query) {
  const QJsonValue v = Get(member, query);
  if (!v.isBool()) throw AlpacaError::Reply("not a boolean: " + member.toStdString());
  return v.toBool();
}

double AlpacaDevice::GetDouble(const QString& member, const FormFields& query) {
  const QJsonValue v = Get(member, query);
  if (!v.isDouble()) throw AlpacaError::Reply("not a number: " + member.toStdString());
  return v.toDouble();
}

void AlpacaDevice::PutBool(const QString& member, const QString& field, bool value) {
  Put(member, {{field, FormBool(value)}});
}

QJsonValue AlpacaDevice::Call(const QByteArray& method, const QString& member, const FormFields& fields,
                              bool longCall) {
  return Send(method, member, fields, longCall, CallTimeouts());
}

namespace {

// The transfer of one call in `multi`, not yet added to it.
std::shared_ptr<LateCall::Transfer> Prepare(const DeviceId& id, const QString& type, const QByteArray& method,
                                            const QString& member, const FormFields& fields, int limit,
                                            const Timeouts& limits, std::shared_ptr<Multi> multi) {
  FormFields all = fields;
  all << qMakePair(QStringLiteral("ClientID"), QString::number(ClientId()))
      << qMakePair(QStringLiteral("ClientTransactionID"), QString::number(++g_transaction));
  const QByteArray host = id.host.contains(QLatin1Char(':')) ? '[' + id.host.toLatin1() + ']' : id.host.toLatin1();
  QByteArray url = "http://" + host + ':' + QByteArray::number(id.port) + "/api/v1/" + type.toLower().toLatin1() +
                   '/' + QByteArray::number(id.number) + '/' + QUrl::toPercentEncoding(member.toLower());
  const QByteArray body = Encode(all);
  if (method == "GET") url += '?' + body;

  auto t = std::make_shared<LateCall::Transfer>();
  t->multi = std::move(multi);
  if (!net::Curl() || !t->multi->handle) throw AlpacaError("no HTTP client");
  t->easy = net::Curl()->easy_init();
  if (!t->easy) throw AlpacaError("no HTTP client");
  t->headers = net::Curl()->slist_append(t->headers, "Accept: application/json");
  // No "100 Continue" round trip before a form body.
  t->headers = net::Curl()->slist_append(t->headers, "Expect:");
  CURL* e = t->easy;
  net::Curl()->easy_setopt(e, CURLOPT_PRIVATE, t.get());
  net::Curl()->easy_setopt(e, CURLOPT_URL, url.constData());
  net::Curl()->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  net::Curl()->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  net::Curl()->easy_setopt(e, CURLOPT_PROXY, "");
  net::Curl()->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The call itself ends at `limit` (its caller's clock); the transfer has
  // no limit of its own unless one is set, so that a call given up on is
  // still followed to its end. A device that vanishes without closing is
  // found by the keep-alive probes.
  const int followed = limits.lateReplyMs > 0 ? std::max(limits.lateReplyMs, limit) : 0;
  net::Curl()->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(followed));
  net::Curl()->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limit));
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPIDLE, kKeepAliveIdleS);
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPINTVL, kKeepAliveIntervalS);
  net::Curl()->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  net::Curl()->easy_setopt(e, CURLOPT_WRITEFUNCTION, &LateCall::Transfer::Collect);
  net::Curl()->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  net::Curl()->easy_setopt(e, CURLOPT_HEADERFUNCTION, &LateCall::Transfer::Heard);
  net::Curl()->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  t->server = host + ':' + QByteArray::number(id.port);
  t->device = t->server + '/' + type.toLower().toLatin1() + '/' + QByteArray::number(id.number);
  t->openingMs = limits.openingMs;
  net::Curl()->easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &LateCall::Transfer::Opened);
  net::Curl()->easy_setopt(e, CURLOPT_SOCKOPTDATA, t.get());
  net::Curl()->easy_setopt(e, CURLOPT_PREREQFUNCTION, &LateCall::Transfer::Requesting);
  net::Curl()->easy_setopt(e, CURLOPT_PREREQDATA, t.get());
  net::Curl()->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (method != "GET") {
    // Made once (Transfer::Requesting): a start obeyed twice, the second
    // after its stop, would move the mount again.
    t->write = true;
    net::Curl()->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    net::Curl()->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.constData());
    net::Curl()->easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.constData());
  }
  return t;
}

}  // namespace

void AlpacaDevice::Start(const QByteArray& method, const QString& member, const FormFields& fields, bool longCall,
                         const Timeouts& limits, CallEnded ended) const {
  const int limit = longCall ? limits.longMs : limits.normalMs;
  EventLoopCalls* calls = CallsOfThisThread();
  std::shared_ptr<LateCall::Transfer> t;
  std::exception_ptr error;
  if (!calls) {
    // No loop to carry it out (the program ends): nothing goes out, and
    // there is no loop to tell it from either.
    return;
  }
  try {
    t = Prepare(id_, type_, method, member, fields, limit, limits, calls->Handles());
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    QMetaObject::invokeMethod(calls, [ended = std::move(ended), error] { ended({}, error); }, Qt::QueuedConnection);
    return;
  }
  calls->Start(std::move(t), limit, std::move(ended));
}

QJsonValue AlpacaDevice::Send(const QByteArray& method, const QString& member, const FormFields& fields,
                              bool longCall, const Timeouts& limits, const std::function<void()>& hook) {
  const int limit = longCall ? limits.longMs : limits.normalMs;
  if (!net::Curl()) throw AlpacaError("no HTTP client");
  std::shared_ptr<Multi> multi = WaitedCalls();
  auto transfer = Prepare(id_, type_, method, member, fields, limit, limits, multi);
  if (transfer->write) {
    // A thread waits for one call at a time: no burst of writes for a slow
    // server's queue to hold, nothing gained by sharing. A write has a
    // connection of its own, opened for it and closed after it.
    net::Curl()->easy_setopt(transfer->easy, CURLOPT_FRESH_CONNECT, 1L);
    net::Curl()->easy_setopt(transfer->easy, CURLOPT_FORBID_REUSE, 1L);
  }
  if (net::Curl()->multi_add_handle(multi->handle, transfer->easy) != CURLM_OK) throw AlpacaError("no HTTP client");
  transfer->added = true;

  // libcurl works in short slices; between them the hook runs, if any. The
  // clock runs from the request: time spent in the hook counts too. A call
  // given up on goes with its time-out, still under way, to the caller.
  const auto timedOut = [&transfer] {
    return AlpacaError("time-out", 0, std::make_shared<LateCall>(std::move(transfer)));
  };
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    int running = 0;
    net::Curl()->multi_perform(multi->handle, &running);
    TakeEnded(*multi);
    if (transfer->done) break;
    if (timer.elapsed() >= limit) throw timedOut();
    int ready = 0;
    net::Curl()->multi_poll(multi->handle, nullptr, 0, std::min(kSliceMs, Remaining(timer, limit)), &ready);
    if (timer.elapsed() >= limit) throw timedOut();
    if (hook) hook();
  }
  return Finish(*transfer);
}

}  // namespace platform::ascom
