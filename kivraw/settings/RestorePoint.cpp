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
    if (System::Show(ask) != System::Answer::Yes) return false;
  }
  const QString key = Param::SettingsKeyPath();
  bool ok = Param::SaveSettingsToRegistry(store, key) && platform::EnsurePrivateFolder(dataFolder) &&
            store.SaveKey(reg::Hive::LocalMachine, key.toStdString(), file) == reg::Status::Ok;
  if (ok) {
    System::Show({Messages::Text(5815), Messages::Text(5816), System::Icon::Information, System::Buttons::Ok});
  } else {
    QString text = Messages::Text(5817);
    // The settings written first were not: for want of their lock, which
    // says why; no restore point was made from settings that are not saved.
    if (store.LastLockFailure().kind != reg::LockFailure::Kind::None) {
      text += QStringLiteral("\r\n") +
              System::LockFailureText(store.LastLockFailure(),
                                      QFile::decodeName(store.HiveFile(reg::Hive::LocalMachine).c_str()));
    }
    System::Show({Messages::Text(5815), text, System::Icon::Error, System::Buttons::Ok});
  }
  return ok;
}

}  // namespace RestorePoint
