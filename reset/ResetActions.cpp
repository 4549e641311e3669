#include "ResetActions.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/session/RunningMark.h"

namespace Reset {

namespace reg = platform::registry;
using platform::session::SoleUse;

namespace {

// The refusal while Kivraw runs, titled as the action's own failure box.
Outcome ProgramRunning(const QString& title) {
  Outcome out;
  out.programRunning = true;
  out.boxes.push_back({title,
                       QStringLiteral("Kivra for Linux is running: close it first, then run this command again.\r\n"
                                      "Kivra writes its settings back when it closes, over what this command "
                                      "would change.\r\n"
                                      "The configuration has not been changed."),
                       BoxIcon::Error});
  return out;
}

// Why the key was not changed when the settings file's lock was not taken
// (a line to add to the failure's box); empty otherwise.
QString LockCause(const reg::Store& store) {
  const reg::LockFailure& lock = store.LastLockFailure();
  const auto text = [](const std::filesystem::path& p) { return QFile::decodeName(p.c_str()); };
  switch (lock.kind) {
    case reg::LockFailure::Kind::None: return {};
    case reg::LockFailure::Kind::Busy:
      return QStringLiteral("\r\nAnother program holds the settings file and has not let it go:\r\n") +
             text(store.HiveFile(reg::Hive::LocalMachine));
    case reg::LockFailure::Kind::Open:
    case reg::LockFailure::Kind::Refused: break;
  }
  QString cause = QStringLiteral("\r\nThe settings file could not be locked against other programs writing it:\r\n") +
                  text(lock.lockFile) + QStringLiteral(": ");
  // The NFS client's answer to an exclusive lock on a file open for reading.
  if (lock.kind == reg::LockFailure::Kind::Refused && lock.readOnly && (lock.error == EBADF || lock.error == ENOLCK)) {
    return cause + QStringLiteral("this user may only read it, and this file system locks only files open for writing.");
  }
  return cause + QString::fromLocal8Bit(std::strerror(lock.error));
}

// Why the key was not changed (a line to add to the failure's box): the
// lock not taken, the settings' folder not made, or the settings file not
// written (a full disc), each with the file and the system's reason; empty
// when none of them failed.
QString Cause(const reg::Store& store) {
  const QString lock = LockCause(store);
  if (!lock.isEmpty()) return lock;
  const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
  const platform::FolderFailure& folder = store.LastFolderFailure();
  if (folder.error != 0) {
    return QStringLiteral("\r\nThe folder of the settings could not be made:\r\n") +
           QFile::decodeName(folder.folder.c_str()) + QStringLiteral(": ") + reason(folder.error);
  }
  if (store.LastWriteError() != 0) {
    return QStringLiteral("\r\nThe settings file could not be written; it is kept as it was:\r\n") +
           QFile::decodeName(store.HiveFile(reg::Hive::LocalMachine).c_str()) + QStringLiteral("\r\n") +
           reason(store.LastWriteError());
  }
  return {};
}

}  // namespace

Outcome EraseSettings(reg::Store& store, const std::filesystem::path& dataFolder) {
  // Held until the key has changed, so that no program starts in between.
  const SoleUse sole(store.Root());
  if (sole.Result() == SoleUse::State::Running) return ProgramRunning(QStringLiteral("Réinitialization"));
  Outcome out;
  if (store.DeleteKey(reg::Hive::LocalMachine, kKeyPath) == reg::Status::Ok) {
    out.succeeded = true;
    out.boxes.push_back({QStringLiteral("Reinitialization"),
                         QStringLiteral("Reinitialization has succeeded.\r\n"
                                        "You can launch again Kivra for Linux.\r\n"
                                        "If the problem is not solved, delete the files\r\n"
                                        "\"helvo.ac\" and \"helvo.ref\" in the data folder of Kivraw:\r\n") +
                             QString::fromStdString(dataFolder.string()),
                         BoxIcon::Information});
  } else {
    out.boxes.push_back({QStringLiteral("Réinitialization"),
                         QStringLiteral("Reinitialization has failed.") + Cause(store), BoxIcon::Error});
  }
  return out;
}

Outcome RestoreSettings(reg::Store& store, const std::filesystem::path& dataFolder) {
  Outcome out;
  const std::filesystem::path file = dataFolder / kRestorePointName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    out.boxes.push_back({QStringLiteral("Error"),
                         QStringLiteral("The file of the Restore Point has not been found.\r\n"
                                        "This file must be created from Kivra for Linux."),
                         BoxIcon::Error});
    return out;
  }
  const SoleUse sole(store.Root());
  if (sole.Result() == SoleUse::State::Running) return ProgramRunning(QStringLiteral("Error"));
  switch (store.RestoreKey(reg::Hive::LocalMachine, kKeyPath, file)) {
    case reg::Status::Ok:
      out.succeeded = true;
      out.boxes.push_back({QStringLiteral("Point de restauration"),
                           QStringLiteral("Restoration successful.\r\nYou can launch Kivra for Linux."),
                           BoxIcon::Information});
      return out;
    case reg::Status::BadFile:
      out.boxes.push_back({QStringLiteral("Error"),
                           QStringLiteral("The Restore Point file is damaged or was not written by Kivra:\r\n") +
                               QString::fromStdString(file.string()) +
                               QStringLiteral("\r\nThe configuration has not been changed."),
                           BoxIcon::Error});
      return out;
    default:
      out.boxes.push_back(
          {QStringLiteral("Error"), QStringLiteral("Error while restoring.") + Cause(store), BoxIcon::Error});
      return out;
  }
}

}  // namespace Reset
