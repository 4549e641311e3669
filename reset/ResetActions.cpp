#include "ResetActions.h"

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
    out.boxes.push_back(
        {QStringLiteral("Réinitialization"), QStringLiteral("Reinitialization has failed."), BoxIcon::Error});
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
      out.boxes.push_back({QStringLiteral("Error"), QStringLiteral("Error while restoring."), BoxIcon::Error});
      return out;
  }
}

}  // namespace Reset
