// Where the program and Reset keep what lives beside the program on Windows.
//
// Both programs call these functions, so they agree on the registry root and
// on the folder that holds the restore point `kivra.rpf` and every other file
// the program writes "into its own folder" (helvo.ac, helvo.ref, helvo.ucl,
// helvo.bil, backimg/, temporary files).
#pragma once

#include <filesystem>
#include <functional>

namespace platform {

// Root folder of the file-backed registry: $KIVRA_REGISTRY_ROOT when set and
// not empty, else $XDG_CONFIG_HOME/kivra, else ~/.config/kivra.
std::filesystem::path RegistryRoot();

// The writable data folder: $KIVRA_DATA_HOME when set and not empty, else
// $XDG_DATA_HOME/kivra, else ~/.local/share/kivra. Not created here.
std::filesystem::path WritableDataFolder();

// Creates `folder` when it does not exist, and each missing folder above it,
// readable by the user only (0700), as the base directory rules of
// freedesktop.org ask for the data and configuration folders of a new
// account. Folders that exist keep their mode. Returns whether `folder` is
// a folder afterwards.
bool EnsurePrivateFolder(const std::filesystem::path& folder);
// Why a folder could not be made: the folder that failed (`folder` itself
// or one above it) and the system's error number (ENOTDIR when a file
// stands in its place).
struct FolderFailure {
  std::filesystem::path folder;
  int error = 0;
};
// EnsurePrivateFolder that tells, when it returns false, why in `failure`.
bool EnsurePrivateFolder(const std::filesystem::path& folder, FolderFailure& failure);
// EnsurePrivateFolder of the folder that is to hold `file`: every writer of
// the program calls it before it creates a file, so that the first write on
// a new account finds its folder. True for a bare file name.
bool EnsureFolderOf(const std::filesystem::path& file);
bool EnsureFolderOf(const std::filesystem::path& file, FolderFailure& failure);

// A test's stand-in for a folder that cannot be written (a read-only home,
// which permission bits cannot make for root): while set, a folder for
// which it returns an error number is not made, as when mkdir fails with
// that error. An empty function ends it.
void SetFolderFault(std::function<int(const std::filesystem::path& folder)> fault);

}  // namespace platform
