#include "platform/registry/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform::registry {

FileLock::FileLock(const std::filesystem::path& lockFile, mode_t mode,
                   std::optional<std::chrono::milliseconds> bound) {
  // Reading is all a lock needs: a lock file of another user that this one
  // may not write still locks.
  fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, mode);
  if (fd_ < 0) return;
  bool held = false;
  if (!bound) {
    while (!(held = ::flock(fd_, LOCK_EX) == 0) && errno == EINTR) {
    }
  } else {
    // flock has no time-out of its own: asked again without blocking, at
    // steps that grow from 1 ms to 50 ms, until the bound has passed.
    const auto deadline = std::chrono::steady_clock::now() + *bound;
    std::chrono::milliseconds step{1};
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline - now));
      step = std::min(step * 2, std::chrono::milliseconds{50});
    }
  }
  if (!held) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // the close lets the lock go
}

}  // namespace platform::registry
