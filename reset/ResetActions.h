// What the two buttons of Reset do, without the window: erase the settings
// key, or restore it from the restore point. Each returns the boxes to show,
// in order, so the window shows them and tests read them.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "platform/registry/Registry.h"

namespace Reset {

// The settings key of Kivraw under HKEY_LOCAL_MACHINE.
inline constexpr const char* kKeyPath = "Software\\Kivra\\Kivra pour Windows\\2.0";
inline constexpr const char* kRestorePointName = "kivra.rpf";

enum class BoxIcon { Information, Error };

struct Box {
  QString title;
  QString text;
  BoxIcon icon;
};

struct Outcome {
  bool succeeded = false;
  // Kivraw was running: nothing was done, the user is to close it first.
  bool programRunning = false;
  std::vector<Box> boxes;
};

// Both refuse, changing nothing, while Kivraw runs on the same registry
// (platform/session/RunningMark.h): it writes every setting back when it
// ends, which would undo the change without a word.

// Removes the key "2.0" with its values; the keys above it stay.
Outcome EraseSettings(platform::registry::Store& store, const std::filesystem::path& dataFolder);
// Replaces the key's values by those of `dataFolder`/kivra.rpf. A missing,
// damaged or foreign file is refused and the key stays as it was.
Outcome RestoreSettings(platform::registry::Store& store, const std::filesystem::path& dataFolder);

}  // namespace Reset
