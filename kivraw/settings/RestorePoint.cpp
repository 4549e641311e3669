#include "settings/RestorePoint.h"

#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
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
    System::Show({Messages::Text(5815), Messages::Text(5817), System::Icon::Error, System::Buttons::Ok});
  }
  return ok;
}

}  // namespace RestorePoint
