// Where the committed data files of the repository lie, for tests that read
// the generated ephemeris and ecliptic files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ephemeris_test {

// KIVRA_TEST_DATA (the source root) when set; otherwise the nearest folder
// above the working directory that holds data/helvo.b98.
inline std::string DataFile(const char* name) {
  namespace fs = std::filesystem;
  if (const char* root = std::getenv("KIVRA_TEST_DATA"); root != nullptr && *root != '\0') {
    return std::string(root) + "/data/" + name;
  }
  fs::path dir = fs::current_path();
  for (int up = 0; up < 6; ++up) {
    if (fs::exists(dir / "data" / "helvo.b98")) return (dir / "data" / name).string();
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return std::string("data/") + name;
}

}  // namespace ephemeris_test
