// Where the program and Reset keep what lives beside the program on Windows.
//
// Both programs call these functions, so they agree on the registry root and
// on the folder that holds the restore point `kivra.rpf` and every other file
// the program writes "into its own folder" (helvo.ac, helvo.ref, helvo.ucl,
// helvo.bil, backimg/, temporary files).
#pragma once

#include <filesystem>

namespace platform {

// Root folder of the file-backed registry: $KIVRA_REGISTRY_ROOT when set and
// not empty, else $XDG_CONFIG_HOME/kivra, else ~/.config/kivra.
std::filesystem::path RegistryRoot();

// The writable data folder: $KIVRA_DATA_HOME when set and not empty, else
// $XDG_DATA_HOME/kivra, else ~/.local/share/kivra. Not created here.
std::filesystem::path WritableDataFolder();

// Creates `folder` (and its parents) readable by the user only when it does
// not exist. Returns false when it cannot be created.
bool EnsurePrivateFolder(const std::filesystem::path& folder);

}  // namespace platform
