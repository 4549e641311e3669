#include "platform/paths/Folders.h"

#include <cstdlib>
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
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace platform
