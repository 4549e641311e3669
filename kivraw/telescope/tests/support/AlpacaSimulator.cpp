/*
 * Answers HTTP requests for one simulated telescope and one focuser on the loopback interface,
 * from an event loop in its own thread. A request is collected from the socket, noted in
 * state_.received, perhaps held or delayed, then carried out by Handle, which builds the reply
 * from state_. The server thread and the calling threads share state_, the park times, mount_ and
 * answersDue_ under mutex_, and the helpers that take no lock themselves expect the caller to hold
 * it. Motion has no timer: SlewingNow works out from the clock where a park has got to whenever
 * somebody looks. Restart raises mount_, by which answers still pending for the earlier mount
 * recognise that they are stale.
 */
#include "AlpacaSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>

namespace telescope_test {

// The server, its sockets and its timers are created in run, so their handlers execute in this
// thread and need mutex_ just for what they share with the owner. The owner joins the thread
// before it goes, which keeps owner_ valid in those handlers.
class AlpacaSimulator::Thread : public QThread {
 public:
  explicit Thread(AlpacaSimulator* owner) : owner_(owner) {}
  std::promise<int> port;

 protected:
  void run() override {
    QTcpServer server;
    // Port 0 lets the system choose a free port, so simulators can run side by side. The promise
    // has to be set on this failure path too, because the constructor blocks on it.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
      port.set_value(0);
      return;
    }
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        // One buffer per connection, kept alive by the readyRead handler that captures it.
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself once the client is gone, so whatever runs later, from a timer,
        // has to reach it through a QPointer.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, &server, socket, buffer] {
          *buffer += socket->readAll();
          // TCP may deliver a request in pieces. Until the blank line and the whole body are there
          // the handler returns and keeps the buffer for the next readyRead: with the blank line
          // at 100 and a length of 20 it waits for 124 bytes.
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QString head = QString::fromLatin1(buffer->left(end));
          static const QRegularExpression kLength(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
          const auto m = kLength.match(head);
          const qsizetype length = m.hasMatch() ? m.captured(1).toLongLong() : 0;
          if (buffer->size() < end + 4 + length) return;
          const QStringList first = head.section(QStringLiteral("\r\n"), 0, 0).split(QLatin1Char(' '));
          if (first.size() < 2) return;
          const QUrl url(first.at(1));
          QMap<QString, QString> fields;
          // Field names are lowercased, so Handle can look up "rate" however the client spelled
          // it. The body is taken after the query, and its value wins when both carry the same
          // name.
          auto take = [&](const QString& encoded) {
            const QUrlQuery q(encoded);
            for (const auto& [k, v] : q.queryItems(QUrl::FullyDecoded)) fields.insert(k.toLower(), v);
          };
          take(url.query());
          // Form encoding writes a space as a plus, which QUrlQuery leaves alone. The swap comes
          // before decoding, so a real plus, sent as %2B, survives it.
          take(QString::fromLatin1(buffer->mid(end + 4, length)).replace(QLatin1Char('+'), QStringLiteral("%20")));
          // Emptied before the answer, so that the next request on a kept-alive connection starts
          // from nothing.
          buffer->clear();
          const QByteArray method = first.at(0).toLatin1();
          const QString path = url.path();
          // `mount`: the mount the request came to (AlpacaSimulator::mount_);
          // one restarted since then gets nothing of it, and its connection
          // is closed without a reply.
          auto answer = [this, &server, socket = QPointer<QTcpSocket>(socket), method, path, fields](uint64_t mount) {
            Answer a;
            bool chunked = false;
            bool keepAlive = false;
            int replyDelay = 0;
            bool replyHeld = false;
            {
              std::lock_guard<std::mutex> lock(owner_->mutex_);
              if (mount != owner_->mount_) {
                a.close = true;
              } else if (owner_->state_.frozen) {
                a.lost = true;
              } else {
                a = owner_->Handle(method, path, fields);
              }
              // Copied under the same lock as Handle, since the reply may be written much later,
              // when the test has already changed the switches.
              chunked = owner_->state_.chunked;
              keepAlive = owner_->state_.keepAlive;
              // Just the start of an axis move, a nonzero rate, can have its reply put off here; a
              // stop is not affected. Handle has already run, so the axis is turning while the
              // client still waits, unlike a delay from DelayOf, which puts off the carrying out
              // as well.
              if (mount == owner_->mount_ && path.endsWith(QStringLiteral("/moveaxis")) &&
                  fields.value(QStringLiteral("rate")).toDouble() != 0) {
                replyDelay = owner_->state_.moveStartReplyDelayMs;
                replyHeld = owner_->state_.moveStartReplyHeld;
              }
              if (replyDelay > 0 || replyHeld) ++owner_->answersDue_;
            }
            // The client may have gone meanwhile: what it asked is done all
            // the same, unless the mount froze meanwhile.
            if (a.lost) return;
            if (!socket) return;
            // Captures by value, because it may run from a timer after this call has returned, and
            // checks the socket again for the same reason.
            const auto send = [socket, a, chunked, keepAlive] {
              if (!socket) return;
              if (a.close) {
                socket->abort();
                return;
              }
              // The connection stays open without a reply, so the client runs into its own timeout
              // instead of seeing a disconnect.
              if (a.silent) return;
              QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error") +
                                 "\r\nContent-Type: application/json\r\n" +
                                 (keepAlive ? QByteArray() : QByteArray("Connection: close\r\n"));
              if (chunked) {
                // In pieces of 5 bytes, as a server that writes while it builds the reply.
                reply += "Transfer-Encoding: chunked\r\n\r\n";
                // A body of 12 bytes goes out as pieces of 5, 5 and 2, each headed by its size in
                // hexadecimal; the piece of size 0 below ends the body.
                for (qsizetype i = 0; i < a.body.size(); i += 5) {
                  const QByteArray piece = a.body.mid(i, 5);
                  reply += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                }
                reply += "0\r\n\r\n";
              } else {
                reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body;
              }
              socket->write(reply);
              // disconnectFromHost sends what is still waiting to be written before it closes,
              // where abort would throw it away.
              if (!keepAlive) socket->disconnectFromHost();
            };
            if (replyHeld) {
              // Looked at until the test lets go, or the mount restarts.
              auto* hold = new QTimer(&server);
              QObject::connect(hold, &QTimer::timeout, hold, [this, hold, socket, send, mount] {
                {
                  // The lock is confined to this block: StillDue below takes mutex_ itself, and a
                  // std::mutex must not be locked twice by one thread.
                  std::lock_guard<std::mutex> lock(owner_->mutex_);
                  if (mount == owner_->mount_ && owner_->state_.moveStartReplyHeld) return;
                }
                hold->stop();
                hold->deleteLater();
                if (!StillDue(mount)) {
                  if (socket) socket->abort();
                  return;
                }
                send();
              });
              hold->start(10);
            } else if (replyDelay > 0) {
              QTimer::singleShot(replyDelay, &server, [this, socket, send, mount] {
                if (!StillDue(mount)) {
                  if (socket) socket->abort();
                  return;
                }
                send();
              });
            } else {
              send();
            }
          };
          int delay = 0;
          int closeMs = -1;
          bool held = false;
          QString once;
          uint64_t mount = 0;
          {
            // Delay, hold, mount number and the record in received are settled under one lock, so
            // a Restart or LetGo from a test falls wholly before or wholly after them.
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            // A frozen mount never reads it: the request is lost.
            if (owner_->state_.frozen) return;
            mount = owner_->mount_;
            delay = owner_->DelayOf(path, fields);
            if (path.endsWith(QStringLiteral("/moveaxis")) && fields.value(QStringLiteral("rate")).toDouble() != 0) {
              closeMs = owner_->state_.moveStartCloseMs;
            }
            // Must come before HeldNow, which recognises a one-time hold by the name that this
            // call moves into heldOnce.
            once = owner_->TakeHoldNext(method, path);
            held = owner_->HeldNow(method, path, fields, once);
            // Counts the timers about to be started: one for a forced close, and one for a hold or
            // a delay, which exclude each other. A held move start with moveStartCloseMs at 0
            // therefore adds 2.
            owner_->answersDue_ += (closeMs >= 0 ? 1 : 0) + (held || delay > 0 ? 1 : 0);
            // The path splits at its slashes into an empty part, api, v1, device, number and
            // member, so parts 3 and 5 of "/api/v1/telescope/0/park" give "PUT telescope/park". It
            // is noted on arrival, while requests is filled when Handle runs.
            owner_->state_.received << QString::fromLatin1(method) + QLatin1Char(' ') + path.section(QLatin1Char('/'), 3, 3) +
                                           QLatin1Char('/') + path.section(QLatin1Char('/'), 5, 5);
          }
          const QPointer<QTcpSocket> guarded(socket);
          if (closeMs >= 0) {
            // Runs beside the hold or delay, not in place of it: the connection breaks after
            // closeMs, but the request is still carried out in its turn. StillDue is called just
            // to settle the count, as the connection is closed in either case.
            QTimer::singleShot(closeMs, &server, [this, guarded, mount] {
              StillDue(mount);
              if (guarded) guarded->abort();
            });
          }
          // A hold takes precedence over a delay, so a request that is let go does not wait for
          // the delay on top.
          if (held) {
            // Looked at from the server's thread until the test lets go, or
            // the mount restarts.
            auto* hold = new QTimer(&server);
            QObject::connect(hold, &QTimer::timeout, hold, [this, hold, answer, method, path, fields, once, mount] {
              {
                std::lock_guard<std::mutex> lock(owner_->mutex_);
                if (mount == owner_->mount_ && owner_->HeldNow(method, path, fields, once)) return;
                // Decremented by hand, because mutex_ is already held here and StillDue would lock
                // it again.
                if (mount == owner_->mount_) --owner_->answersDue_;
              }
              hold->stop();
              hold->deleteLater();
              answer(mount);
            });
            hold->start(10);
          } else if (delay > 0) {
            QTimer::singleShot(delay, &server, [this, answer, mount] {
              // The result can be ignored: answer compares the mount number itself and closes the
              // connection of a stale request.
              StillDue(mount);
              answer(mount);
            });
          } else {
            answer(mount);
          }
        });
      }
    });
    // Releases the constructor, once the connection handler is in place. Clients that connect
    // before exec runs wait in the listen queue.
    port.set_value(server.serverPort());
    exec();
  }

 private:
  // An answer counted in answersDue_ has come: whether its mount is still
  // the one served (a restart forgot the count).
  bool StillDue(uint64_t mount) {
    // Restart sets the count to 0, so an answer of the earlier mount must not be subtracted, or
    // the count would fall to -1.
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    if (mount != owner_->mount_) return false;
    --owner_->answersDue_;
    return true;
  }
  AlpacaSimulator* owner_;
};

// The future is taken before the thread starts, and get blocks until run has reported its port, so
// port_ is settled when construction ends; it is 0 if listening failed.
AlpacaSimulator::AlpacaSimulator() : thread_(std::make_unique<Thread>(this)) {
  auto ready = thread_->port.get_future();
  thread_->start();
  port_ = ready.get();
}

// Waiting for the thread matters: its handlers use mutex_ and state_ through the owner, and these
// must outlive the event loop.
AlpacaSimulator::~AlpacaSimulator() {
  thread_->quit();
  thread_->wait();
}

QString AlpacaSimulator::TelescopeId() const { return QStringLiteral("127.0.0.1:%1/0").arg(port_); }
QString AlpacaSimulator::FocuserId() const { return QStringLiteral("127.0.0.1:%1/0").arg(port_); }

QStringList AlpacaSimulator::Requests() {
  return With([](AlpacaState& s) { return s.requests; });
}

QStringList AlpacaSimulator::Requests(const QString& methodAndMember) {
  QStringList out;
  for (const QString& r : Requests()) {
    // The space keeps longer member names out: "GET telescope/canslew" matches itself and the same
    // with fields behind it, but not "GET telescope/canslewasync".
    if (r == methodAndMember || r.startsWith(methodAndMember + QLatin1Char(' '))) out << r;
  }
  return out;
}

void AlpacaSimulator::ClearRequests() {
  With([](AlpacaState& s) { s.requests.clear(); });
}

void AlpacaSimulator::Fail(const QString& member, AlpacaFault fault) {
  With([&](AlpacaState& s) { s.faults.insert(member, fault); });
}

// The start of an axis move takes moveStartDelayMs and nothing else. Otherwise an entry in faults
// decides, even with a delay of 0, and everyReplyDelayMs applies just where there is no entry. The
// caller holds mutex_.
int AlpacaSimulator::DelayOf(const QString& path, const QMap<QString, QString>& fields) {
  const QString key = path.section(QLatin1Char('/'), 3, 3) + QLatin1Char('/') + path.section(QLatin1Char('/'), 5, 5);
  if (key == QStringLiteral("telescope/moveaxis") && fields.value(QStringLiteral("rate")).toDouble() != 0) {
    return state_.moveStartDelayMs;
  }
  const auto it = state_.faults.find(key);
  if (it == state_.faults.end()) return state_.everyReplyDelayMs;
  // Copied first, since erasing the entry invalidates the iterator.
  const int delay = it->delayMs;
  if (it->once) state_.faults.erase(it);
  return delay;
}

int64_t AlpacaSimulator::NowMs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so park and slow-down times stay
  // comparable.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Brings the park up to date and tells whether the mount moves. Nothing else finishes a park, so
// code that reads atPark or the declination calls this first, with mutex_ held. In the park times
// -1 means that nothing is pending.
bool AlpacaSimulator::SlewingNow() {
  auto& s = state_.scope;
  const int64_t now = NowMs();
  if (parkEndsMs_ >= 0 && now >= parkEndsMs_) {
    // Reckoned from the planned end, not from now, so a late look changes nothing: a park ending
    // at 1500 and reported 50 ms late is due at 1550, and a first look at 2000 completes both
    // steps in this one call.
    if (!s.parkNeverReported) parkReportedAtMs_ = parkEndsMs_ + s.parkReportedLateMs;
    parkEndsMs_ = -1;
    s.declination = s.parkDeclination;
  }
  if (parkReportedAtMs_ >= 0 && now >= parkReportedAtMs_) {
    parkReportedAtMs_ = -1;
    s.atPark = true;
  }
  bool parkSlewing = false;
  if (parkEndsMs_ >= 0) {
    // The time the mount has moved, its rest half-way left out.
    const int64_t half = s.parkMs / 2;
    // With parkMs 1000 and a rest of 300, half is 500. After 700 ms the larger of 500 and 400
    // holds the mount at 500; after 900 ms it has moved 600; at 1300 it arrives with the full
    // 1000.
    int64_t moved = now - parkStartMs_;
    if (moved > half) moved = std::max(half, moved - s.parkRestMs);
    const double done = static_cast<double>(moved) / static_cast<double>(s.parkMs);
    // Worked out afresh from the starting declination, so the number of looks does not matter:
    // from 20 towards 90, half-way gives 55.
    s.declination = parkFromDeclination_ + (s.parkDeclination - parkFromDeclination_) * done;
    parkSlewing = s.parkSlewingFromMs >= 0 && now - parkStartMs_ >= s.parkSlewingFromMs;
  }
  // A stopped axis still counts as slewing until slowDownEndsMs_, as a real mount needs time to
  // come to rest.
  return s.slewing || parkSlewing || s.axisRate[0] != 0 || s.axisRate[1] != 0 || now < slowDownEndsMs_;
}

AlpacaScopeState AlpacaSimulator::Scope() {
  std::lock_guard<std::mutex> lock(mutex_);
  SlewingNow();
  return state_.scope;
}

// Stops the mount without leaving a trace in received or requests, as the program under test did
// not ask for it. SlewingNow runs first so that the declination stays where the stop caught it; a
// park cut short does not set atPark.
void AlpacaSimulator::AbortSlewFromAnotherClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  SlewingNow();
  auto& s = state_.scope;
  s.slewing = false;
  s.axisRate = {0, 0};
  parkEndsMs_ = -1;
  parkReportedAtMs_ = -1;
}

bool AlpacaSimulator::Slewing() {
  std::lock_guard<std::mutex> lock(mutex_);
  return SlewingNow();
}

// Replaces the whole state, with its faults, holds and recorded requests. Timers already running
// are not cancelled: they fire later, find another mount_ and close their connections without a
// reply.
void AlpacaSimulator::Restart() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = AlpacaState{};
  parkEndsMs_ = -1;
  parkReportedAtMs_ = -1;
  slowDownEndsMs_ = 0;
  ++mount_;
  answersDue_ = 0;
}

int AlpacaSimulator::AnswersDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  return answersDue_;
}

void AlpacaSimulator::Hold(const QString& member) {
  With([&](AlpacaState& s) {
    if (!s.held.contains(member)) s.held << member;
  });
}

// Holds one request, the next that matches, whereas Hold keeps catching them until LetGo.
void AlpacaSimulator::HoldNext(const QString& member) {
  With([&](AlpacaState& s) {
    if (!s.holdNext.contains(member)) s.holdNext << member;
  });
}

// Clears the name from the three lists, so it also cancels a HoldNext that caught nothing yet. The
// waiting request is not answered by this call but at the next look of its timer, which comes
// round every 10 ms.
void AlpacaSimulator::LetGo(const QString& member) {
  With([&](AlpacaState& s) {
    s.held.removeAll(member);
    s.holdNext.removeAll(member);
    s.heldOnce.removeAll(member);
  });
}

QString AlpacaSimulator::TakeHoldNext(const QByteArray& method, const QString& path) {
  const QString key = path.section(QLatin1Char('/'), 3, 3) + QLatin1Char('/') + path.section(QLatin1Char('/'), 5, 5);
  // The name with the method is tried first, and one request uses up one entry: with both "PUT
  // telescope/tracking" and "telescope/tracking" waiting, a first PUT takes the former and the
  // next request the latter.
  for (const QString& member : {QString::fromLatin1(method) + QLatin1Char(' ') + key, key}) {
    if (state_.holdNext.removeAll(member) == 0) continue;
    state_.heldOnce << member;
    return member;
  }
  return {};
}

// Asked again at each look of the hold timer with the same arguments, so it must not change any
// state. A negative moveStartHeldAxis holds the start of either axis.
bool AlpacaSimulator::HeldNow(const QByteArray& method, const QString& path, const QMap<QString, QString>& fields,
                              const QString& once) {
  if (!once.isEmpty() && state_.heldOnce.contains(once)) return true;
  if (path.endsWith(QStringLiteral("/moveaxis")) && fields.value(QStringLiteral("rate")).toDouble() != 0 &&
      state_.moveStartHeld &&
      (state_.moveStartHeldAxis < 0 || fields.value(QStringLiteral("axis")).toInt() == state_.moveStartHeldAxis)) {
    return true;
  }
  const QString key = path.section(QLatin1Char('/'), 3, 3) + QLatin1Char('/') + path.section(QLatin1Char('/'), 5, 5);
  return state_.held.contains(key) || state_.held.contains(QString::fromLatin1(method) + QLatin1Char(' ') + key);
}

namespace {

QByteArray Body(const QJsonValue& value, int error = 0, const QString& message = {}) {
  QJsonObject o;
  // A default QJsonValue is null, not undefined, so replies without a result still carry a Value
  // of null.
  if (!value.isUndefined()) o.insert(QStringLiteral("Value"), value);
  o.insert(QStringLiteral("ClientTransactionID"), 0);
  o.insert(QStringLiteral("ServerTransactionID"), 1);
  o.insert(QStringLiteral("ErrorNumber"), error);
  o.insert(QStringLiteral("ErrorMessage"), message);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool Truth(const QString& v) { return v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

}  // namespace

// Runs with mutex_ held. The order of the checks matters: a request is recorded before faults and
// refusals are considered, so a test also sees those that failed; a path that does not match is
// not recorded.
AlpacaSimulator::Answer AlpacaSimulator::Handle(const QByteArray& method, const QString& path,
                                                const QMap<QString, QString>& fields) {
  static const QRegularExpression kPath(QStringLiteral("^/api/v1/(telescope|focuser)/0/([a-z]+)$"));
  const auto m = kPath.match(path);
  if (!m.hasMatch()) return {400, "unknown device"};
  const QString device = m.captured(1), member = m.captured(2);
  const QString key = device + QLatin1Char('/') + member;
  const bool deviceConnected = device == QStringLiteral("focuser") ? state_.focuser.connected : state_.scope.connected;
  QStringList shown;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // The client's own numbering is left out and QMap iterates in key order, so the text is
    // predictable for a test: "PUT telescope/moveaxis axis=0 rate=1.5".
    if (it.key() == QStringLiteral("clientid") || it.key() == QStringLiteral("clienttransactionid")) continue;
    shown << it.key() + QLatin1Char('=') + it.value();
  }
  state_.requests << QString::fromLatin1(method) + QLatin1Char(' ') + key +
                         (shown.isEmpty() ? QString() : QLatin1Char(' ') + shown.join(QLatin1Char(' ')));
  // A fault of one method ("PUT telescope/tracking") before that of the member.
  const QString methodKey = QString::fromLatin1(method) + QLatin1Char(' ') + key;
  if (state_.faults.contains(methodKey) || state_.faults.contains(key)) {
    // The entry for the method replaces the member's entry, they are not merged. An entry that
    // sets just a delay passes the tests below, and the request is carried out normally.
    const AlpacaFault f = state_.faults.value(state_.faults.contains(methodKey) ? methodKey : key);
    if (f.silent) return {200, {}, true};
    if (f.cut) return {200, {}, false, true};
    if (f.http500) return {500, "Internal error"};
    if (f.errorNumber != 0) return {200, Body(QJsonValue(), f.errorNumber, QStringLiteral("failure on request"))};
  }
  // The connected member is exempt, as otherwise no client could ever connect.
  if (state_.refuseWhenDisconnected && !deviceConnected && member != QStringLiteral("connected")) {
    return {200, Body(QJsonValue(), 0x407, QStringLiteral("not connected"))};
  }
  const bool get = method == "GET";
  const QJsonValue none;
  auto notImplemented = [] { return Answer{200, Body(QJsonValue(), 0x400, QStringLiteral("not implemented"))}; };
  auto ok = [&](const QJsonValue& v = QJsonValue()) { return Answer{200, Body(v)}; };
  auto number = [&](const QString& f) { return fields.value(f).toDouble(); };

  if (device == QStringLiteral("focuser")) {
    auto& f = state_.focuser;
    if (member == QStringLiteral("connected")) {
      if (get) return ok(f.connected);
      f.connected = Truth(fields.value(QStringLiteral("connected")));
      // Counts requests, not distinct clients: two connects and one disconnect leave 1, although
      // connected is false by then.
      f.connectedClients += f.connected ? 1 : -1;
      return ok();
    }
    if (!get && member == QStringLiteral("halt")) {
      ++f.halts;
      f.moving = false;
      return ok();
    }
    if (!get && member == QStringLiteral("move")) {
      f.lastMove = fields.value(QStringLiteral("position")).toInt();
      // The move is complete at once. From position 100, a move of 50 ends at 50 on an absolute
      // focuser and at 150 on a relative one.
      f.position = f.absolute ? f.lastMove : f.position + f.lastMove;
      return ok();
    }
    if (member == QStringLiteral("absolute")) return ok(f.absolute);
    if (member == QStringLiteral("position")) return f.absolute ? ok(f.position) : notImplemented();
    if (member == QStringLiteral("ismoving")) return ok(f.moving);
    if (member == QStringLiteral("maxincrement")) return ok(f.maxIncrement);
    if (member == QStringLiteral("maxstep")) return ok(f.maxStep);
    return notImplemented();
  }

  auto& s = state_.scope;
  if (member == QStringLiteral("connected")) {
    if (get) return ok(s.connected);
    s.connected = Truth(fields.value(QStringLiteral("connected")));
    s.connectedClients += s.connected ? 1 : -1;
    return ok();
  }
  if (get) {
    const int axis = fields.value(QStringLiteral("axis")).toInt();
    if (member == QStringLiteral("canpark")) return ok(s.canPark);
    if (member == QStringLiteral("atpark")) return SlewingNow(), ok(s.atPark);
    if (member == QStringLiteral("cansettracking")) return ok(s.canSetTracking);
    if (member == QStringLiteral("tracking")) return ok(s.tracking);
    if (member == QStringLiteral("cansync")) return ok(s.canSync);
    if (member == QStringLiteral("canslew")) return ok(s.canSlew);
    if (member == QStringLiteral("canslewasync")) return ok(s.canSlewAsync);
    if (member == QStringLiteral("slewing")) return ok(SlewingNow());
    if (member == QStringLiteral("rightascension")) return SlewingNow(), ok(s.rightAscension);
    if (member == QStringLiteral("declination")) {
      SlewingNow();
      // Read after SlewingNow, which may just have ended the park. It also covers the time between
      // the mount's stop and the late AtPark.
      const bool parking = parkEndsMs_ >= 0 || parkReportedAtMs_ >= 0;
      return ok(parking && s.parkPlaceAtOnce ? s.parkDeclination : s.declination);
    }
    if (member == QStringLiteral("siderealtime")) return ok(s.siderealTime);
    if (member == QStringLiteral("utcdate")) return ok(s.utcDate);
    if (member == QStringLiteral("sitelatitude")) return ok(s.siteLatitude);
    if (member == QStringLiteral("sitelongitude")) return ok(s.siteLongitude);
    if (member == QStringLiteral("siteelevation")) return ok(s.siteElevation);
    if (member == QStringLiteral("azimuth")) return ok(s.azimuth);
    if (member == QStringLiteral("altitude")) return ok(s.altitude);
    if (member == QStringLiteral("equatorialsystem")) return ok(s.equatorialSystem);
    if (member == QStringLiteral("alignmentmode")) return ok(s.alignmentMode);
    // The range is tested first, since the axis comes from the client and indexes the array.
    if (member == QStringLiteral("canmoveaxis")) return ok(axis >= 0 && axis < 2 && s.canMoveAxis[axis]);
    if (member == QStringLiteral("axisrates")) {
      QJsonArray list;
      if (axis >= 0 && axis < 3) {
        for (const auto& [lo, hi] : s.axisRates[axis]) {
          list.append(QJsonObject{{QStringLiteral("Minimum"), lo}, {QStringLiteral("Maximum"), hi}});
        }
      }
      return ok(list);
    }
    return notImplemented();
  }
  const bool parkedRefusal = member == QStringLiteral("moveaxis") || member == QStringLiteral("synctocoordinates") ||
                             member == QStringLiteral("slewtocoordinates") ||
                             member == QStringLiteral("slewtocoordinatesasync");
  // Tracking, unpark, park and abortslew are still accepted from a parked mount.
  if (s.atPark && parkedRefusal) return {200, Body(QJsonValue(), 0x408, QStringLiteral("the mount is parked"))};
  if (member == QStringLiteral("tracking")) {
    if (!s.canSetTracking) return notImplemented();
    s.tracking = Truth(fields.value(QStringLiteral("tracking")));
    return ok();
  }
  if (member == QStringLiteral("moveaxis")) {
    const int axis = fields.value(QStringLiteral("axis")).toInt();
    if (axis < 0 || axis > 1 || !s.canMoveAxis[axis]) return notImplemented();
    if (number(QStringLiteral("rate")) != 0 && state_.moveStartErrorNumber != 0) {
      return {200, Body(QJsonValue(), state_.moveStartErrorNumber, QStringLiteral("start refused"))};
    }
    if (number(QStringLiteral("rate")) != 0 && state_.moveStartDropped) return {200, {}, false, true};
    // Must precede the assignment below, which overwrites the old rate: just an axis that was
    // turning needs time to slow down, and a stop sent to a resting one does not prolong Slewing.
    if (number(QStringLiteral("rate")) == 0 && s.axisRate[axis] != 0) slowDownEndsMs_ = NowMs() + s.slowDownMs;
    s.axisRate[axis] = number(QStringLiteral("rate"));
    // The rate is already set, so the mount moves although the client gets no reply; with
    // moveStartDropped above, the axis is left as it was.
    if (s.axisRate[axis] != 0 && state_.moveStartUnanswered) return {200, {}, false, true};
    return ok();
  }
  if (member == QStringLiteral("park")) {
    if (!s.canPark) return notImplemented();
    s.tracking = false;
    // With a park time the request just sets the schedule and is answered at once, and SlewingNow
    // sets atPark later. Without one the mount is parked before the reply goes out.
    if (s.parkMs > 0) {
      parkStartMs_ = NowMs();
      parkEndsMs_ = parkStartMs_ + s.parkMs + s.parkRestMs;
      // Forgets a report still due from an earlier park, which would otherwise set atPark in the
      // middle of this one.
      parkReportedAtMs_ = -1;
      parkFromDeclination_ = s.declination;
    } else {
      s.atPark = true;
      s.declination = s.parkDeclination;
    }
    return ok();
  }
  if (member == QStringLiteral("unpark")) {
    s.atPark = false;
    return ok();
  }
  if (member == QStringLiteral("abortslew")) {
    SlewingNow();  // the declination the abort catches
    s.slewing = false;
    // With both times cleared SlewingNow no longer finishes the park, so the mount stays unparked
    // at the declination reached.
    parkEndsMs_ = -1;
    parkReportedAtMs_ = -1;
    return ok();
  }
  if (member == QStringLiteral("synctocoordinates") || member == QStringLiteral("slewtocoordinates") ||
      member == QStringLiteral("slewtocoordinatesasync")) {
    // Each of the three commands depends on its own capability, so a mount may refuse the
    // synchronous slew and accept the asynchronous one.
    if (member == QStringLiteral("synctocoordinates") ? !s.canSync
        : member == QStringLiteral("slewtocoordinates") ? !s.canSlew
                                                        : !s.canSlewAsync) {
      return notImplemented();
    }
    s.targetRa = number(QStringLiteral("rightascension"));
    s.targetDec = number(QStringLiteral("declination"));
    // The asynchronous slew reports Slewing until an abort or a later command of this group clears
    // it. Both slews record the target and leave the reported position alone; a sync takes the
    // target over as the position.
    s.slewing = member == QStringLiteral("slewtocoordinatesasync");
    if (member == QStringLiteral("synctocoordinates")) {
      s.rightAscension = s.targetRa;
      s.declination = s.targetDec;
    }
    return ok();
  }
  if (member == QStringLiteral("utcdate")) {
    s.utcDate = fields.value(QStringLiteral("utcdate"));
    return ok();
  }
  // The field has the same name as the member, so member serves as the key for both. The comma
  // stores the value before the reply is built.
  if (member == QStringLiteral("sitelatitude")) return s.siteLatitude = number(member), ok();
  if (member == QStringLiteral("sitelongitude")) return s.siteLongitude = number(member), ok();
  if (member == QStringLiteral("siteelevation")) return s.siteElevation = number(member), ok();
  return notImplemented();
}

}  // namespace telescope_test
