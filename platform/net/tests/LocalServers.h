// The local test servers of the transfer tests: each test starts its own on
// 127.0.0.1 on a free port and stops it when done. Nothing else is reached.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>

namespace nettest {

// The folder of the server scripts.
inline QString ServerScripts() {
  const char* root = std::getenv("KIVRA_TEST_DATA");
  return QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/platform/net/tests/servers/");
}

// The Debian interpreter carries python3-pyftpdlib; another one on the PATH
// may not.
inline QString Python() {
  return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                           : QStringLiteral("python3");
}

inline bool HasPyftpdlib() {
  return QProcess::execute(Python(), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0;
}

class LocalServer {
 public:
  // Starts `script` with the folder it serves, its log file and `extra`.
  bool Start(const QString& script, const std::filesystem::path& root, const QStringList& extra = {}) {
    log_ = QString::fromStdString((root / "server.log").string());
    QFile::remove(log_);
    process_.setProgram(Python());
    process_.setArguments(QStringList{ServerScripts() + script, QString::fromStdString(root.string()), log_} +
                          extra);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    QByteArray line;
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
      if (!process_.waitForReadyRead(200) && process_.state() != QProcess::Running) break;
      line += process_.readAllStandardOutput();
    }
    if (!line.startsWith("PORT ")) return false;
    port_ = line.mid(5).trimmed().toInt();
    return port_ > 0;
  }
  ~LocalServer() { Stop(); }
  void Stop() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  int Port() const { return port_; }
  QString Http(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  // The lines the server logged so far.
  QStringList Log() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QProcess process_;
  QString log_;
  int port_ = 0;
};

}  // namespace nettest
