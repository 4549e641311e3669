#include "platform/ascom/Alpaca.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <atomic>

namespace platform::ascom {
namespace {

std::atomic<uint32_t> g_transaction{0};
constexpr int kSliceMs = 50;

QByteArray Encode(const FormFields& fields) {
  QByteArray out;
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

int Remaining(const QElapsedTimer& t, int limitMs) { return std::max(1, limitMs - static_cast<int>(t.elapsed())); }

}  // namespace

Timeouts& CallTimeouts() {
  static Timeouts t;
  return t;
}

uint32_t ClientId() { return 4242; }

std::function<void()>& WaitHook() {
  static std::function<void()> hook;
  return hook;
}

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
  if (!v.isBool()) throw AlpacaError("not a boolean: " + member.toStdString());
  return v.toBool();
}

double AlpacaDevice::GetDouble(const QString& member, const FormFields& query) {
  const QJsonValue v = Get(member, query);
  if (!v.isDouble()) throw AlpacaError("not a number: " + member.toStdString());
  return v.toDouble();
}

void AlpacaDevice::PutBool(const QString& member, const QString& field, bool value) {
  Put(member, {{field, FormBool(value)}});
}

QJsonValue AlpacaDevice::Call(const QByteArray& method, const QString& member, const FormFields& fields,
                              bool longCall) {
  const int limit = longCall ? CallTimeouts().longMs : CallTimeouts().normalMs;
  FormFields all = fields;
  all << qMakePair(QStringLiteral("ClientID"), QString::number(ClientId()))
      << qMakePair(QStringLiteral("ClientTransactionID"), QString::number(++g_transaction));
  QByteArray path = "/api/v1/" + type_.toLower().toLatin1() + '/' + QByteArray::number(id_.number) + '/' +
                    member.toLower().toLatin1();
  const QByteArray body = Encode(all);
  QByteArray request;
  if (method == "GET") {
    request = method + ' ' + path + '?' + body + " HTTP/1.1\r\n";
  } else {
    request = method + ' ' + path + " HTTP/1.1\r\n";
  }
  request += "Host: " + id_.host.toLatin1() + ':' + QByteArray::number(id_.port) + "\r\n";
  request += "Connection: close\r\nAccept: application/json\r\n";
  if (method != "GET") {
    request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n";
  }
  request += "\r\n";
  if (method != "GET") request += body;

  // The socket waits in short slices; between them the wait hook lets the
  // program paint and send its stops, so a long call never freezes it.
  QElapsedTimer timer;
  timer.start();
  auto slice = [&] { return std::min(kSliceMs, Remaining(timer, limit)); };
  auto between = [&] {
    if (timer.elapsed() >= limit) throw AlpacaError("time-out");
    if (WaitHook()) WaitHook()();
  };
  QTcpSocket socket;
  socket.connectToHost(id_.host, static_cast<quint16>(id_.port));
  while (!socket.waitForConnected(slice())) {
    if (socket.state() == QAbstractSocket::UnconnectedState) throw AlpacaError("no connection");
    between();
  }
  socket.write(request);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(slice())) {
      if (socket.state() != QAbstractSocket::ConnectedState) throw AlpacaError("not sent");
      between();
    }
  }
  QByteArray reply;
  qsizetype headerEnd = -1;
  qsizetype contentLength = -1;
  for (;;) {
    if (headerEnd >= 0 && contentLength >= 0 && reply.size() >= headerEnd + 4 + contentLength) break;
    if (!socket.waitForReadyRead(slice())) {
      if (socket.state() != QAbstractSocket::ConnectedState) break;
      between();
      continue;
    }
    reply += socket.readAll();
    if (headerEnd < 0) {
      headerEnd = reply.indexOf("\r\n\r\n");
      if (headerEnd >= 0) {
        static const QRegularExpression kLength(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
        const auto m = kLength.match(QString::fromLatin1(reply.left(headerEnd)));
        if (m.hasMatch()) contentLength = m.captured(1).toLongLong();
      }
    }
  }
  reply += socket.readAll();
  headerEnd = reply.indexOf("\r\n\r\n");
  if (headerEnd < 0) throw AlpacaError("no reply");
  const QList<QByteArray> statusLine = reply.left(reply.indexOf("\r\n")).split(' ');
  if (statusLine.size() < 2 || statusLine.at(1).toInt() != 200) throw AlpacaError("HTTP error");
  QByteArray content = reply.mid(headerEnd + 4);
  if (contentLength >= 0) content = content.left(contentLength);
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(content, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) throw AlpacaError("not JSON");
  const QJsonObject o = doc.object();
  if (o.value(QStringLiteral("ErrorNumber")).toInt() != 0) {
    throw AlpacaError(o.value(QStringLiteral("ErrorMessage")).toString().toStdString());
  }
  return o.value(QStringLiteral("Value"));
}

}  // namespace platform::ascom
