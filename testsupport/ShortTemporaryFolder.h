// The temporary folder of every tree's tests whose outcome would otherwise
// rest on how long TMPDIR is: a test that builds paths of an exact length,
// or puts a path into a record's fixed field (128 bytes), makes its folders
// here. Plain C++, so that the libraries' tests share it with the program's.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kivratest {

// The shortest writable folder among the temporary folder the environment
// names (TMPDIR), /tmp, /var/tmp and /dev/shm, without a closing '/'; "/tmp"
// when none of them can be written.
inline std::string ShortTemporaryFolder() {
  std::string named;
  if (const char* tmpdir = std::getenv("TMPDIR")) named = tmpdir;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  std::string shortest;
  for (const std::string& folder : {named, std::string("/tmp"), std::string("/var/tmp"), std::string("/dev/shm")}) {
    if (!folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0 &&
        (shortest.empty() || folder.size() < shortest.size()))
      shortest = folder;
  }
  return shortest.empty() ? std::string("/tmp") : shortest;
}

}  // namespace kivratest
