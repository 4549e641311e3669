#include "platform/paths/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path FromEnv(const char* name) {
  const char* value = std::getenv(name);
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
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !EnsurePrivateFolder(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The mode asked for, whatever the umask leaves of it.
    ::chmod(folder.c_str(), 0700);
    return true;
  }
  // Made meanwhile by another copy of the program: as good.
  return errno == EEXIST && std::filesystem::is_directory(folder, ec);
}

bool EnsureFolderOf(const std::filesystem::path& file) { return EnsurePrivateFolder(file.parent_path()); }

}  // namespace platform
