// A folder of a test's own that an unprivileged user (UnprivilegedUser.h)
// can reach, in the short temporary folder and not below a TMPDIR that
// might be closed to other users; removed with all it holds, whatever
// modes a test left on its entries. Plain C++, so that the libraries' tests
// share it with the program's.
#pragma once

#include <sys/stat.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ShortTemporaryFolder.h"

namespace kivratest {

class ReachableFolder {
 public:
  explicit ReachableFolder(const char* prefix = "kivra-reach") {
    std::string pattern = ShortTemporaryFolder() + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    ::chmod(path_.c_str(), 0755);
  }
  ~ReachableFolder() {
    std::error_code ignored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ignored))
      if (!e.is_symlink())
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ReachableFolder(const ReachableFolder&) = delete;
  ReachableFolder& operator=(const ReachableFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kivratest
