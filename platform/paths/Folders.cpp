/*
 * Works out where the program's settings and data live and creates missing folders. The lookups
 * take the first non-empty environment variable, falling back to a path under the home folder, and
 * never touch the disc. The creating functions all end in the EnsurePrivateFolder overload that
 * takes a FolderFailure, which works from the topmost missing folder downwards and asks the
 * process-wide fault function before each mkdir.
 */
#include "platform/paths/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace platform {
namespace {

std::filesystem::path FromEnv(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset, so the callers go on to their next choice.
  if (value == nullptr || *value == '\0') return {};
  return std::filesystem::path(value);
}

std::filesystem::path Home() {
  std::filesystem::path home = FromEnv("HOME");
  return home.empty() ? std::filesystem::path("/tmp") : home;
}

}  // namespace

std::filesystem::path RegistryRoot() {
  if (auto root = FromEnv("KIVRA_REGISTRY_ROOT"); !root.empty()) return root;
  if (auto config = FromEnv("XDG_CONFIG_HOME"); !config.empty()) return config / "kivra";
  return Home() / ".config" / "kivra";
}

std::filesystem::path WritableDataFolder() {
  if (auto data = FromEnv("KIVRA_DATA_HOME"); !data.empty()) return data;
  if (auto data = FromEnv("XDG_DATA_HOME"); !data.empty()) return data / "kivra";
  return Home() / ".local" / "share" / "kivra";
}

bool EnsurePrivateFolder(const std::filesystem::path& folder) {
  FolderFailure failure;
  return EnsurePrivateFolder(folder, failure);
}

namespace {
std::function<int(const std::filesystem::path&)>& FolderFault() {
  static std::function<int(const std::filesystem::path&)> fault;
  return fault;
}
}  // namespace

void SetFolderFault(std::function<int(const std::filesystem::path& folder)> fault) {
  FolderFault() = std::move(fault);
}

bool EnsurePrivateFolder(const std::filesystem::path& folder, FolderFailure& failure) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  const std::filesystem::path parent = folder.parent_path();
  // Parents come first: with only /a present, /a/b/c makes /a/b, then /a/b/c. The root is its own
  // parent, so the comparison ends the recursion there.
  if (!parent.empty() && parent != folder && !EnsurePrivateFolder(parent, failure)) return false;
  if (const int fault = FolderFault() ? FolderFault()(folder) : 0; fault != 0) {
    failure.folder = folder;
    failure.error = fault;
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The mode asked for, whatever the umask leaves of it.
    ::chmod(folder.c_str(), 0700);
    return true;
  }
  // Saved at once, because the is_directory call below may overwrite errno.
  const int error = errno;
  // Made meanwhile by another copy of the program: as good.
  if (error == EEXIST && std::filesystem::is_directory(folder, ec)) return true;
  failure.folder = folder;
  // A file in the folder's place: "exists" would tell the user nothing.
  failure.error = error == EEXIST ? ENOTDIR : error;
  return false;
}

bool EnsureFolderOf(const std::filesystem::path& file) { return EnsurePrivateFolder(file.parent_path()); }

bool EnsureFolderOf(const std::filesystem::path& file, FolderFailure& failure) {
  return EnsurePrivateFolder(file.parent_path(), failure);
}

}  // namespace platform
