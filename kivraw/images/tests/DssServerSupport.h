// A local HTTP server for the sky survey tests: listens on 127.0.0.1 at a
// port the system picks, records each request (request line, headers, body)
// and gives one configured answer: a status with its reason and a body, after
// an optional delay, or a dropped connection. It also serves as the proxy:
// a proxied request arrives with the whole address in its request line.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

namespace imagestest {

class SurveyServer : public QObject {
 public:
  struct Answer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    int delayMs = 0;
    bool drop = false;
  };
  struct Recorded {
    QByteArray requestLine;
    QByteArray headers;
    QByteArray body;
  };

  SurveyServer() {
    server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

  Answer answer;
  std::vector<Recorded> requests;

 private:
  void Serve(QTcpSocket* socket) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
      delete buffer;
      socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      const QByteArray head = buffer->left(end);
      qsizetype length = 0;
      for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      }
      if (buffer->size() < end + 4 + length) return;
      Recorded r;
      r.requestLine = head.left(head.indexOf("\r\n"));
      r.headers = head.mid(r.requestLine.size() + 2);
      r.body = buffer->mid(end + 4, length);
      requests.push_back(r);
      buffer->clear();
      const Answer a = answer;
      auto reply = [socket, a] {
        if (a.drop) {
          socket->abort();
          return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + a.reason + "\r\nContent-Length: " +
                         QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        socket->write(out);
        socket->disconnectFromHost();
      };
      if (a.delayMs > 0) QTimer::singleShot(a.delayMs, socket, reply);
      else reply();
    });
  }

  QTcpServer server_;
};

// A GIF of one pixel, padded to `size` bytes after its trailer.
inline QByteArray TinyGif(int size) {
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                      0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                      0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                      0x44, 0x01, 0x00, 0x3b};
  QByteArray bytes(reinterpret_cast<const char*>(gif), sizeof gif);
  if (size > bytes.size()) bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

}  // namespace imagestest
