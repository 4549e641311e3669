// The home of a new account, for a test: HOME is an empty folder of its own,
// with no .local/share and no .config, and none of the variables that name
// the program's folders is set (KIVRA_DATA_HOME, KIVRA_REGISTRY_ROOT,
// XDG_DATA_HOME, XDG_CONFIG_HOME). Everything is restored when it goes.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class NewAccountHome {
 public:
  NewAccountHome() {
    for (const char* name : {"HOME", "KIVRA_DATA_HOME", "KIVRA_REGISTRY_ROOT", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    home_ = std::filesystem::path(folder_.path().toStdString());
    ::setenv("HOME", home_.c_str(), 1);
  }
  ~NewAccountHome() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  NewAccountHome(const NewAccountHome&) = delete;
  NewAccountHome& operator=(const NewAccountHome&) = delete;

  bool Valid() const { return folder_.isValid(); }
  const std::filesystem::path& Home() const { return home_; }
  // Where a new account's files go: ~/.local/share/kivra and ~/.config/kivra.
  std::filesystem::path DataFolder() const { return home_ / ".local" / "share" / "kivra"; }
  std::filesystem::path ConfigFolder() const { return home_ / ".config" / "kivra"; }

 private:
  QTemporaryDir folder_;
  std::filesystem::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
