// The restore point: the settings key saved as `kivra.rpf` in the writable
// data folder, which the Reset program restores.
#pragma once

#include <filesystem>

namespace platform::registry {
class Store;
}

namespace RestorePoint {

// What the "Create a Restore Point" command does: asks before replacing an
// existing restore point (No changes nothing), stores the settings in the
// key, saves the key to `dataFolder`/kivra.rpf through a temporary file (the
// old restore point stays until the new one is complete) and reports with
// message 5816 or 5817. True when a new restore point was written.
bool Create(platform::registry::Store& store, const std::filesystem::path& dataFolder);

}  // namespace RestorePoint
