#include "settings/LockWait.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "settings/OrdinaryPointer.h"
#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "settings/WindowOwner.h"

namespace System {
namespace {

namespace reg = platform::registry;

constexpr int16_t kTitle = 3;
constexpr int16_t kMsgNotLocked = 6026;
constexpr int16_t kMsgHeldByAnother = 6027;
constexpr int16_t kMsgWaiting = 6028;
constexpr int16_t kMsgReadOnlyLockFile = 6029;
constexpr int16_t kMsgSettingsNotLocked = 6024;
constexpr int16_t kMsgSettingsNotSaved = 6025;
constexpr int16_t kMsgSettingsFolderNotMade = 6015;
// How often the box asks for the lock again: a save waits at most this
// much longer than the holder keeps it.
constexpr std::chrono::milliseconds kTryEvery{100};

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

// The file a lock file guards: "<file>.lock" beside it.
std::filesystem::path GuardedFile(const std::filesystem::path& lockFile) {
  std::string name = lockFile.string();
  constexpr std::string_view kSuffix = ".lock";
  if (name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
    name.resize(name.size() - kSuffix.size());
  return name;
}

// Whether a box may stand for the wait: a window system, on its thread,
// outside a box-free step, and someone at the screen.
bool BoxMayStand() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown() && !InBoxFreeStep() &&
         !ProgramEnding();
}

class BoxWaiter : public reg::LockWaiter {
 public:
  bool Wait(const std::filesystem::path& lockFile, std::optional<std::chrono::milliseconds> bound,
            const std::function<bool()>& tryLock) override {
    if (!BoxMayStand()) return reg::WaitBySleeping(bound, tryLock);
    const auto deadline =
        bound ? std::chrono::steady_clock::now() + *bound : std::chrono::steady_clock::time_point::max();
    // Owned by the window the user is in; a QPointer, as that window may
    // go while the box stands (a timer closes a tool window).
    QPointer<QProgressDialog> box = new QProgressDialog(WindowOwner::BoxOwner());
    box->setObjectName(QLatin1String(LockWaitBox::kObjectName));
    box->setWindowTitle(Messages::Text(kTitle));
    box->setLabelText(Messages::Text(kMsgWaiting) + QStringLiteral("\r\n") + PathText(GuardedFile(lockFile)));
    box->setRange(0, 0);  // no measure of how long: a busy bar
    box->setMinimumDuration(0);
    box->setAutoClose(false);
    box->setAutoReset(false);
    bool taken = false;
    QTimer tries;
    tries.setInterval(kTryEvery);
    QObject::connect(&tries, &QTimer::timeout, box, [&] {
      if (tryLock()) {
        taken = true;
        box->accept();
      } else if (std::chrono::steady_clock::now() >= deadline) {
        box->reject();
      }
    });
    QObject::connect(box, &QProgressDialog::canceled, box, [&] { box->reject(); });
    // Asked to end: given up as by Cancel, so that control goes back to the
    // top-level loop, where the end runs.
    const EndingCancel ending([&box] {
      if (box) box->reject();
    });
    {
      OrdinaryPointer pointer;
      const WindowOwner::BoxStanding standing(box);
      tries.start();
      // The holder may have let go since the first try.
      if (tryLock()) {
        taken = true;
      } else {
        box->exec();
      }
      tries.stop();
    }
    delete box.data();
    return taken;
  }
};

BoxWaiter& TheBoxWaiter() {
  static BoxWaiter waiter;
  return waiter;
}

}  // namespace

LockWaitBox::LockWaitBox() : previous_(reg::SetLockWaiter(&TheBoxWaiter())) {}

LockWaitBox::~LockWaitBox() { reg::SetLockWaiter(previous_); }

QString LockFailureText(const reg::LockFailure& failure, const QString& file) {
  const QString brk = QStringLiteral("\r\n");
  if (failure.kind == reg::LockFailure::Kind::Busy) return Messages::Text(kMsgHeldByAnother) + brk + file;
  QString cause;
  // EBADF: the NFS client's answer to an exclusive lock on a file open for
  // reading; ENOLCK: a server that keeps no locks for readers either.
  if (failure.kind == reg::LockFailure::Kind::Refused && failure.readOnly &&
      (failure.error == EBADF || failure.error == ENOLCK)) {
    cause = Messages::Text(kMsgReadOnlyLockFile) + brk + PathText(failure.lockFile);
  } else {
    cause = PathText(failure.lockFile) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure.error));
  }
  return Messages::Text(kMsgNotLocked) + brk + file + brk + cause;
}

MessageBox ComposeLockFailure(const reg::LockFailure& failure, const QString& file) {
  return {Messages::Text(kTitle), LockFailureText(failure, file), Icon::Warning, Buttons::Ok};
}

QString StoreFailureText(const reg::Store& store) {
  const reg::LockFailure& lock = store.LastLockFailure();
  const QString hive = QFile::decodeName(store.HiveFile(reg::Hive::LocalMachine).c_str());
  if (store.LastFolderFailure().error != 0) return FolderFailureText(store.LastFolderFailure());
  if (lock.kind != reg::LockFailure::Kind::None) return LockFailureText(lock, hive);
  if (store.LastWriteError() != 0) return ReasonText(hive, store.LastWriteError());
  return {};
}

QString ReasonText(const QString& path, int error) {
  return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

QString FolderFailureText(const platform::FolderFailure& failure) {
  return ReasonText(QFile::decodeName(failure.folder.c_str()), failure.error);
}

void TellSettingsNotSaved(const reg::Store& store) {
  const QString folder = QFile::decodeName(store.Root().c_str());
  const reg::LockFailure& lock = store.LastLockFailure();
  // No folder, so no settings kept before either: the folder that could
  // not be made and why.
  if (store.LastFolderFailure().error != 0) {
    ShowMessageWithText(kMsgSettingsFolderNotMade, FolderFailureText(store.LastFolderFailure()), 1);
    return;
  }
  if (lock.kind == reg::LockFailure::Kind::None) {
    const QString hive = QFile::decodeName(store.HiveFile(reg::Hive::LocalMachine).c_str());
    ShowMessageWithText(kMsgSettingsNotSaved,
                        store.LastWriteError() != 0
                            ? folder + QStringLiteral("\r\n") + ReasonText(hive, store.LastWriteError())
                            : folder,
                        1);
    return;
  }
  const QString hive = QFile::decodeName(store.HiveFile(reg::Hive::LocalMachine).c_str());
  ShowMessageWithText(kMsgSettingsNotLocked, folder + QStringLiteral("\r\n") + LockFailureText(lock, hive), 1);
}

}  // namespace System
