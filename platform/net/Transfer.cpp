#include "platform/net/Transfer.h"

#include "platform/net/CurlLibrary.h"
#include "platform/files/WholeFile.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace platform::net {

Limits& CurrentLimits() {
  static Limits limits;
  return limits;
}

OptionFault& CurrentOptionFault() {
  static OptionFault fault;
  return fault;
}

namespace {

using Clock = std::chrono::steady_clock;

// Time slice given to libcurl on each timer tick; the rest of the tick
// belongs to the user interface.
constexpr auto kTickInterval = std::chrono::milliseconds(10);
constexpr auto kSliceLength = std::chrono::milliseconds(8);

// Sets the options of one transfer in turn and keeps the first one libcurl
// refuses: a transfer never runs without one of its options (a refused
// protocol list, proxy or size limit would otherwise go unnoticed).
struct OptionSetter {
  explicit OptionSetter(CURL* handle) : easy(handle) {}
  template <typename Value>
  void operator()(CURLoption option, Value value) {
    if (refused != CURLE_OK) return;
    CURLcode result = CURLE_OK;
    if (const OptionFault& fault = CurrentOptionFault()) result = static_cast<CURLcode>(fault(option));
    if (result == CURLE_OK) result = Curl()->easy_setopt(easy, option, value);
    if (result != CURLE_OK) {
      refused = result;
      refusedOption = option;
    }
  }
  // "libcurl refused the option PROXY: <libcurl's text>".
  QString Refusal() const {
    const curl_easyoption* known = Curl()->easy_option_by_id(refusedOption);
    const QString name = known ? QString::fromLatin1(known->name) : QString::number(static_cast<int>(refusedOption));
    return QStringLiteral("libcurl refused the option %1: %2").arg(name, QString::fromLatin1(Curl()->easy_strerror(refused)));
  }

  CURL* easy;
  CURLcode refused = CURLE_OK;
  CURLoption refusedOption = CURLOPT_URL;
};

bool IsHostText(const QString& host) {
  if (host.isEmpty()) return false;
  for (QChar c : host) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                    u == '-' || u == ':' || u == '[' || u == ']' || u == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

QString FtpAddress(const QString& server, const QString& path) {
  QString host = server.trimmed();
  if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) host = host.mid(6);
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  if (!IsHostText(host)) return {};
  QString remote = path;
  while (remote.startsWith(QLatin1Char('/'))) remote.remove(0, 1);
  QStringList segments;
  for (const QString& segment : remote.split(QLatin1Char('/'))) {
    // Percent-encoding leaves "." alone; a segment "." or ".." is encoded
    // too, so that it is a name, never a step through the server's folders.
    QByteArray encoded = QUrl::toPercentEncoding(segment);
    if (segment == QLatin1String(".") || segment == QLatin1String("..")) encoded.replace(".", "%2E");
    segments << QString::fromLatin1(encoded);
  }
  return QStringLiteral("ftp://") + host + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString CleanAddress(const QString& address) {
  QString out = address;
  out.remove(QLatin1Char('\r'));
  out.remove(QLatin1Char('\n'));
  return out.trimmed();
}

namespace {
// The user information of "scheme://user:password@host/...": from after
// "://" to the last "@" before the path, whatever the characters (a password
// may hold "@" or ":", and an address need not be valid to be logged).
// False when there is none.
bool FindUserInfo(const QString& address, qsizetype& start, qsizetype& at) {
  start = address.indexOf(QLatin1String("://"));
  if (start < 0) return false;
  start += 3;
  qsizetype end = start;
  while (end < address.size() && address[end] != QLatin1Char('/') && address[end] != QLatin1Char('?') &&
         address[end] != QLatin1Char('#'))
    ++end;
  at = end > start ? address.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
  return at >= start;
}
}  // namespace

bool HoldsCredentials(const QString& address) {
  qsizetype start = 0, at = 0;
  return FindUserInfo(address, start, at);
}

QString WithoutCredentials(const QString& address) {
  qsizetype start = 0, at = 0;
  return FindUserInfo(address, start, at) ? address.left(start) + address.mid(at + 1) : address;
}

struct Transfer::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  QTimer timer;
  std::unique_ptr<WholeFile> file;
  bool running = false;
  bool succeeded = false;
  bool http = false;
  bool overLimit = false;
  bool writeFailed = false;
  bool inTick = false;
  State lastState = State::None;
  int responseCode = 0;
  QString responseInfo;
  QString reason;  // the reason phrase of the last HTTP status line
  QString error;
  int64_t received = 0;
  Clock::time_point lastByte;
  Clock::time_point started;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Transfer* owner = nullptr;

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t bytes = size * count;
    self->lastByte = Clock::now();
    if (self->received + static_cast<int64_t>(bytes) > CurrentLimits().maxBytes) {
      self->overLimit = true;
      return 0;  // ends the transfer with a write error
    }
    if (!self->file->Write(data, bytes)) {
      self->writeFailed = true;
      return 0;
    }
    self->received += static_cast<int64_t>(bytes);
    return bytes;
  }

  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t bytes = size * count;
    self->lastByte = Clock::now();
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
      // "HTTP/1.1 404 Not Found": the reason follows the second blank.
      const qsizetype first = line.indexOf(' ');
      const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
      self->reason = second < 0 ? QString() : QString::fromLatin1(line.mid(second + 1));
    }
    return bytes;
  }

  void Emit(State state) {
    lastState = state;
    if (owner->stateChanged) owner->stateChanged(static_cast<int>(state));
  }

  // Reports every state up to `state` not yet reported, in order.
  void Advance(State state) {
    while (running && lastState < state) Emit(static_cast<State>(static_cast<int>(lastState) + 1));
  }

  // The last state libcurl's timings show as begun.
  State ReachedPhase() const {
    curl_off_t t = 0;
    if (Curl()->easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &t) == CURLE_OK && t > 0) return State::Receiving;
    if (Curl()->easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &t) == CURLE_OK && t > 0) return State::RequestSent;
    if (Curl()->easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &t) == CURLE_OK && t > 0) return State::Requesting;
    if (Curl()->easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &t) == CURLE_OK && t > 0) return State::Connecting;
    return State::Resolving;
  }

  void Release() {
    timer.stop();
    if (easy) {
      if (multi) Curl()->multi_remove_handle(multi, easy);
      Curl()->easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi) {
      Curl()->multi_cleanup(multi);
      multi = nullptr;
    }
    file.reset();  // removes the temporary file, if any
    running = false;
  }

  void Fail(int code, const QString& text) {
    responseCode = code;
    responseInfo = text;
    succeeded = false;
    Release();
    lastState = State::Error;
    if (owner->stateChanged) owner->stateChanged(static_cast<int>(State::Error));
  }

  void Finish(CURLcode result) {
    long status = 0;
    Curl()->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK) {
      QString text = QString::fromLatin1(errorBuffer[0] ? errorBuffer : Curl()->easy_strerror(result));
      if (overLimit) text = QStringLiteral("Answer larger than the allowed size");
      // The local file refused the bytes: its own reason, not libcurl's.
      if (writeFailed) text = WriteFailureReason(file->Failure(), file->Target());
      Fail(static_cast<int>(result), text);
      return;
    }
    if (http && status != 200) {
      Fail(static_cast<int>(status), reason);
      return;
    }
    if (!file->Commit()) {
      writeFailed = true;
      const QString why = WriteFailureReason(file->Failure(), file->Target());
      file.reset();
      Fail(static_cast<int>(CURLE_WRITE_ERROR), why);
      return;
    }
    file.reset();
    responseCode = static_cast<int>(status);
    responseInfo = http ? reason : QString();
    Advance(State::Receiving);
    Advance(State::Disconnected);
    if (!running) return;
    succeeded = true;
    Release();
    lastState = State::ResponseCompleted;
    if (owner->stateChanged) owner->stateChanged(static_cast<int>(State::ResponseCompleted));
  }

  void Tick() {
    // Reentered from a nested event loop of a state handler: libcurl is
    // never called inside itself.
    if (!running || inTick) return;
    inTick = true;
    const auto sliceEnd = Clock::now() + kSliceLength;
    int stillRunning = 1;
    int64_t before = received;
    for (;;) {
      Curl()->multi_perform(multi, &stillRunning);
      if (stillRunning == 0 || Clock::now() >= sliceEnd) break;
      int ready = 0;
      Curl()->multi_poll(multi, nullptr, 0, 2, &ready);
    }
    inTick = false;
    if (running) Advance(ReachedPhase());
    if (running && received != before && owner->progress) owner->progress(received);
    if (running) {
      int left = 0;
      while (CURLMsg* msg = Curl()->multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
          Finish(msg->data.result);
          break;
        }
      }
    }
    if (running && Clock::now() - lastByte > CurrentLimits().idle)
      Fail(static_cast<int>(CURLE_OPERATION_TIMEDOUT), QStringLiteral("No data received in time"));
    if (running && Clock::now() - started > CurrentLimits().total)
      Fail(static_cast<int>(CURLE_OPERATION_TIMEDOUT), QStringLiteral("Transfer not completed in time"));
  }
};

Transfer::Transfer() : d(std::make_unique<Impl>()) {
  d->owner = this;
  d->timer.setInterval(kTickInterval);
  QObject::connect(&d->timer, &QTimer::timeout, [impl = d.get()] { impl->Tick(); });
}

Transfer::~Transfer() { d->Release(); }

bool Transfer::Start(const Request& request) {
  d->error.clear();
  if (d->running) {
    d->error = QStringLiteral("A transfer is already running");
    return false;
  }
  d->succeeded = false;
  d->overLimit = d->writeFailed = false;
  d->responseCode = 0;
  d->responseInfo.clear();
  d->reason.clear();
  d->received = 0;
  d->lastState = State::None;
  d->errorBuffer[0] = '\0';

  const QString address = request.address.trimmed();
  const QString scheme = address.section(QLatin1Char(':'), 0, 0).toLower();
  if (!address.contains(QLatin1String("://")) ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp"))) {
    d->error = QStringLiteral("Not an http, https or ftp address");
    return false;
  }
  d->http = scheme != QLatin1String("ftp");

  if (!Curl()) {
    d->error = QStringLiteral("libcurl cannot be loaded");
    return false;
  }
  // The first download of a new account goes into a data folder not yet
  // made: WholeFile makes it, or tells the folder that could not be made,
  // never a file not found.
  d->file = std::make_unique<WholeFile>(request.target);
  if (!d->file->Open()) {
    d->writeFailed = true;
    d->error = WriteFailureReason(d->file->Failure(), d->file->Target());
    d->file.reset();
    return false;
  }

  d->multi = Curl()->multi_init();
  d->easy = Curl()->easy_init();
  if (!d->multi || !d->easy) {
    d->error = QStringLiteral("Cannot start a transfer");
    d->Release();
    return false;
  }
  OptionSetter set(d->easy);
  const QByteArray url = address.toUtf8();
  set(CURLOPT_URL, url.constData());
  set(CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  set(CURLOPT_NOSIGNAL, 1L);
  // Large element lists come in hundreds of megabytes: fewer, larger writes
  // (libcurl's default is 16 KB) keep the transfer close to the curl program.
  set(CURLOPT_BUFFERSIZE, 256L * 1024);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(CurrentLimits().connect.count()));
  set(CURLOPT_LOW_SPEED_LIMIT, CurrentLimits().lowSpeed);
  set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(CurrentLimits().lowSpeedTime.count()));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(CurrentLimits().maxBytes));
  set(CURLOPT_ERRORBUFFER, d->errorBuffer);
  set(CURLOPT_WRITEFUNCTION, &Impl::Write);
  set(CURLOPT_WRITEDATA, d.get());
  set(CURLOPT_HEADERFUNCTION, &Impl::Header);
  set(CURLOPT_HEADERDATA, d.get());
  if (request.post) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    set(CURLOPT_COPYPOSTFIELDS, request.postBody.constData());
  }
  switch (request.access) {
    case Access::Direct:
      set(CURLOPT_PROXY, "");
      break;
    case Access::NamedProxy: {
      const QByteArray proxy = request.proxy.toUtf8();
      set(CURLOPT_PROXY, proxy.constData());
      break;
    }
    case Access::System:
      break;  // libcurl reads the proxy variables of the environment
  }
  if (!request.userName.isEmpty() || !request.password.isEmpty()) {
    const QByteArray user = request.userName.toUtf8();
    const QByteArray password = request.password.toUtf8();
    set(CURLOPT_USERNAME, user.constData());
    set(CURLOPT_PASSWORD, password.constData());
  }
  if (set.refused != CURLE_OK) {
    d->error = set.Refusal();
    d->Release();
    return false;
  }
  if (Curl()->multi_add_handle(d->multi, d->easy) != CURLM_OK) {
    d->error = QStringLiteral("Cannot start a transfer");
    d->Release();
    return false;
  }
  d->running = true;
  d->lastByte = d->started = Clock::now();
  d->timer.start();
  d->Emit(State::Resolving);
  return true;
}

void Transfer::Cancel() {
  if (d->running) d->Release();
}

bool Transfer::Running() const { return d->running; }

bool Transfer::Wait() {
  if (d->running) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!d->running) loop.quit();
    });
    poll.start(5);
    loop.exec();
  }
  return d->succeeded;
}

bool Transfer::Succeeded() const { return d->succeeded; }
int Transfer::ResponseCode() const { return d->responseCode; }
QString Transfer::ResponseInfo() const { return d->responseInfo; }
QString Transfer::Error() const { return d->error; }
bool Transfer::WriteFailed() const { return d->writeFailed; }
int64_t Transfer::Received() const { return d->received; }

}  // namespace platform::net
