// An exclusive advisory lock (flock(2)) that running programs share through
// a lock file, for a read-check-replace of a file they all write: the hives
// of the registry, the asteroid and comet database.
//
// The lock belongs to the file's own open description: two FileLocks of one
// process exclude each other as two processes do, and the system drops the
// lock when its holder ends, a crash included, so a lock file left behind
// locks nothing. The lock file is never removed (a removal would race with a
// program taking it) and holds nothing. A file that is replaced by a rename
// cannot carry the lock itself (the rename drops it with the old file): the
// lock file sits beside it under a name of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace platform::registry {

class FileLock {
 public:
  // Opens `lockFile` (created with `mode`, narrowed by the umask, when
  // missing) and takes the lock, waiting for a holder to let it go: at most
  // `bound` when given (a holder that hangs then costs the wait, not the
  // caller's whole run), else as long as the holder keeps it.
  explicit FileLock(const std::filesystem::path& lockFile, mode_t mode = 0600,
                    std::optional<std::chrono::milliseconds> bound = std::nullopt);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // False when the file could not be opened or the bound passed first.
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform::registry
