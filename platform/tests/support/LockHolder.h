// Another process holding a lock file, as a user would hold it with
// flock(1): an exclusive lock (a shared one with `shared`) until its
// standard input closes (LetGo, or the end of the object), or for
// `seconds` when given.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace testsupport {

class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& lockFile, const char* seconds = nullptr, bool shared = false) {
    const QString script = seconds ? QStringLiteral("echo held; sleep %1").arg(QLatin1String(seconds))
                                   : QStringLiteral("echo held; exec cat");
    process_.start(QStringLiteral("flock"), {shared ? QStringLiteral("-s") : QStringLiteral("-x"),
                                             QString::fromStdString(lockFile.string()), QStringLiteral("sh"),
                                             QStringLiteral("-c"), script});
  }
  // True once the holder has the lock.
  bool Holding() {
    return process_.waitForStarted(-1) && process_.waitForReadyRead(-1) && process_.readAll().startsWith("held");
  }
  void LetGo() { process_.closeWriteChannel(); }
  ~LockHolder() {
    process_.closeWriteChannel();
    process_.waitForFinished(-1);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  QProcess process_;
};

}  // namespace testsupport
