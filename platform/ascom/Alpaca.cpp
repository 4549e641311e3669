#include "platform/ascom/Alpaca.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/net/CurlLibrary.h"

namespace platform::ascom {
namespace {

std::atomic<uint32_t> g_transaction{0};
constexpr int kSliceMs = 50;
// A silent connection is probed after this long idle, then at this interval
// (the system's count of probes ends it).
constexpr long kKeepAliveIdleS = 30;
constexpr long kKeepAliveIntervalS = 10;

QByteArray Encode(const FormFields& fields) {
  QByteArray out;
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

int Remaining(const QElapsedTimer& t, int limitMs) { return std::max(1, limitMs - static_cast<int>(t.elapsed())); }

// The locks of the shared data: calls to the devices go out from several
// threads at once (each device's requests, and its stops beside them).
std::array<std::mutex, CURL_LOCK_DATA_LAST>& ShareLocks() {
  static std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  return locks;
}
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
  ShareLocks()[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].lock();
}
void UnlockShare(CURL*, curl_lock_data data, void*) {
  ShareLocks()[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
}

// The connections kept open between calls, shared by every device: each
// call has handles of its own (a stop may be sent while another call
// waits), and an idle connection to the same device is used again.
CURLSH* Share() {
  static CURLSH* share = [] {
    CURLSH* s = net::Curl()->share_init();
    net::Curl()->share_setopt(s, CURLSHOPT_LOCKFUNC, &LockShare);
    net::Curl()->share_setopt(s, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
    net::Curl()->share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    net::Curl()->share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return s;
  }();
  return share;
}

}  // namespace

namespace internal {

// The body of one reply, cut off beyond kMaxReplyBytes.
struct Reply {
  QByteArray body;
  bool tooLarge = false;
  static size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reply*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(r->body.size()) + static_cast<int64_t>(bytes) > kMaxReplyBytes) {
      r->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    r->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
  }
};

// The handles of one call, released however the call ends.
struct Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;
  // Without libcurl no handle is made, and the call fails as without a client.
  Handles() {
    if (!net::Curl()) return;
    Share();
    multi = net::Curl()->multi_init();
    easy = net::Curl()->easy_init();
    headers = net::Curl()->slist_append(headers, "Accept: application/json");
    // No "100 Continue" round trip before a form body.
    headers = net::Curl()->slist_append(headers, "Expect:");
  }
  ~Handles() {
    if (!net::Curl()) return;
    if (added) net::Curl()->multi_remove_handle(multi, easy);
    if (easy) net::Curl()->easy_cleanup(easy);
    if (multi) net::Curl()->multi_cleanup(multi);
    net::Curl()->slist_free_all(headers);
  }
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
};

}  // namespace internal

// One call's handles and reply: kept past the time-out when the caller keeps
// listening for a late reply.
struct LateCall::Transfer {
  internal::Handles handles;
  internal::Reply reply;
};

namespace {

// The reply's Value; throws AlpacaError for a failure, a refusal or a reply
// that is not Alpaca's.
QJsonValue Finish(LateCall::Transfer& t) {
  CURL* e = t.handles.easy;
  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = net::Curl()->multi_info_read(t.handles.multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
  }
  if (t.reply.tooLarge) throw AlpacaError::Reply("reply too large");
  if (result != CURLE_OK) throw AlpacaError(net::Curl()->easy_strerror(result));
  long status = 0;
  net::Curl()->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw AlpacaError::Reply("HTTP error " + std::to_string(status));
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(t.reply.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) throw AlpacaError::Reply("not JSON");
  const QJsonObject o = doc.object();
  const int errorNumber = o.value(QStringLiteral("ErrorNumber")).toInt();
  if (errorNumber != 0) {
    throw AlpacaError::Reply(o.value(QStringLiteral("ErrorMessage")).toString().toStdString(), errorNumber);
  }
  return o.value(QStringLiteral("Value"));
}

}  // namespace

LateCall::Outcome LateCall::Poll() {
  if (outcome_ != Outcome::Waiting || !transfer_) return outcome_;
  int running = 0;
  net::Curl()->multi_perform(transfer_->handles.multi, &running);
  if (running != 0) return outcome_;
  try {
    Finish(*transfer_);
    outcome_ = Outcome::Answered;
  } catch (const AlpacaError&) {
    // Any reply at all (a refusal, an HTTP error) means the device dealt
    // with the request without carrying it out.
    long status = 0;
    net::Curl()->easy_getinfo(transfer_->handles.easy, CURLINFO_RESPONSE_CODE, &status);
    outcome_ = status != 0 ? Outcome::Refused : Outcome::Lost;
  }
  transfer_.reset();
  return outcome_;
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

QJsonValue AlpacaDevice::Send(const QByteArray& method, const QString& member, const FormFields& fields,
                              bool longCall, const Timeouts& limits, const std::function<void()>& hook) {
  const int limit = longCall ? limits.longMs : limits.normalMs;
  FormFields all = fields;
  all << qMakePair(QStringLiteral("ClientID"), QString::number(ClientId()))
      << qMakePair(QStringLiteral("ClientTransactionID"), QString::number(++g_transaction));
  const QByteArray host = id_.host.contains(QLatin1Char(':')) ? '[' + id_.host.toLatin1() + ']' : id_.host.toLatin1();
  QByteArray url = "http://" + host + ':' + QByteArray::number(id_.port) + "/api/v1/" + type_.toLower().toLatin1() +
                   '/' + QByteArray::number(id_.number) + '/' +
                   QUrl::toPercentEncoding(member.toLower());
  const QByteArray body = Encode(all);
  if (method == "GET") url += '?' + body;

  auto transfer = std::make_shared<LateCall::Transfer>();
  internal::Handles& h = transfer->handles;
  if (!h.easy || !h.multi) throw AlpacaError("no HTTP client");
  CURL* e = h.easy;
  net::Curl()->easy_setopt(e, CURLOPT_URL, url.constData());
  net::Curl()->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  net::Curl()->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  net::Curl()->easy_setopt(e, CURLOPT_PROXY, "");
  net::Curl()->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The call itself ends at `limit` (below); the transfer has no limit of
  // its own unless one is set, so that a call given up on is still followed
  // to its end. A
  // device that vanishes without closing is found by the keep-alive probes.
  const int followed = limits.lateReplyMs > 0 ? std::max(limits.lateReplyMs, limit) : 0;
  net::Curl()->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(followed));
  net::Curl()->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limit));
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPIDLE, kKeepAliveIdleS);
  net::Curl()->easy_setopt(e, CURLOPT_TCP_KEEPINTVL, kKeepAliveIntervalS);
  net::Curl()->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  net::Curl()->easy_setopt(e, CURLOPT_SHARE, Share());
  net::Curl()->easy_setopt(e, CURLOPT_WRITEFUNCTION, &internal::Reply::Collect);
  net::Curl()->easy_setopt(e, CURLOPT_WRITEDATA, &transfer->reply);
  net::Curl()->easy_setopt(e, CURLOPT_HTTPHEADER, h.headers);
  if (method != "GET") {
    // Never on a kept connection: there libcurl would send the request again
    // when the connection closes before a reply, and the device may have
    // carried out the first (a start obeyed twice, the second after its stop).
    net::Curl()->easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    net::Curl()->easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    net::Curl()->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    net::Curl()->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.constData());
    net::Curl()->easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.constData());
  }
  if (net::Curl()->multi_add_handle(h.multi, e) != CURLM_OK) throw AlpacaError("no HTTP client");
  h.added = true;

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
    net::Curl()->multi_perform(h.multi, &running);
    if (running == 0) break;
    if (timer.elapsed() >= limit) throw timedOut();
    int ready = 0;
    net::Curl()->multi_poll(h.multi, nullptr, 0, std::min(kSliceMs, Remaining(timer, limit)), &ready);
    if (timer.elapsed() >= limit) throw timedOut();
    if (hook) hook();
  }
  return Finish(*transfer);
}

}  // namespace platform::ascom
