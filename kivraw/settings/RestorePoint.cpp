/*
 * Brings the registry store up to date first and then saves the key from it, so that the file
 * includes what this run changed. The steps form a chain: the first failure skips the rest and
 * leaves its reason, if there is one, in `cause` for the closing message.
 */
#include "settings/RestorePoint.h"

#include <QFile>

#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "settings/LockWait.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace RestorePoint {

namespace reg = platform::registry;

bool Create(reg::Store& store, const std::filesystem::path& dataFolder) {
  const std::filesystem::path file = dataFolder / "kivra.rpf";
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    System::MessageBox ask{Messages::Text(5815), Messages::Text(5814), System::Icon::Warning, System::Buttons::YesNo};
    // Anything but Yes stops here, before the settings are saved, so a box closed unanswered keeps
    // the old restore point.
    if (System::Show(ask) != System::Answer::Yes) return false;
  }
  const QString key = Param::SettingsKeyPath();
  // Each step's failure says which file or folder and the system's reason.
  QString cause;
  platform::FolderFailure folder;
  bool ok = Param::SaveSettingsToRegistry(store, key);
  if (!ok) {
    // No restore point is made from settings that are not saved.
    cause = System::StoreFailureText(store);
  } else if (!platform::EnsurePrivateFolder(dataFolder, folder)) {
    ok = false;
    cause = System::FolderFailureText(folder);
  } else if (store.SaveKey(reg::Hive::LocalMachine, key.toStdString(), file) != reg::Status::Ok) {
    ok = false;
    // An error of 0 gives no system reason to show: `cause` stays empty and message 5817 stands
    // alone.
    if (store.LastSaveError() != 0)
      cause = System::ReasonText(QFile::decodeName(file.c_str()), store.LastSaveError());
  }
  if (ok) {
    System::Show({Messages::Text(5815), Messages::Text(5816), System::Icon::Information, System::Buttons::Ok});
  } else {
    QString text = Messages::Text(5817);
    if (!cause.isEmpty()) text += QStringLiteral("\r\n") + cause;
    System::Show({Messages::Text(5815), text, System::Icon::Error, System::Buttons::Ok});
  }
  return ok;
}

}  // namespace RestorePoint
