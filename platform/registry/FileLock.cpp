#include "platform/registry/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace platform::registry {
namespace {

LockWaiter*& InstalledWaiter() {
  static LockWaiter* waiter = nullptr;
  return waiter;
}

std::function<bool(const std::filesystem::path&)>& WriteRefusal() {
  static std::function<bool(const std::filesystem::path&)> refusal;
  return refusal;
}

int OpenForWriting(const std::filesystem::path& lockFile, mode_t mode) {
  if (WriteRefusal() && WriteRefusal()(lockFile)) {
    errno = EACCES;
    return -1;
  }
  return ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
}

// Writing is refused to this user (or by the file system), not impossible
// for another reason: a file that may be read still locks where the file
// system lets a reader lock.
bool WritingRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

LockWaiter* SetLockWaiter(LockWaiter* waiter) { return std::exchange(InstalledWaiter(), waiter); }

void SetLockFileWriteRefusal(std::function<bool(const std::filesystem::path& lockFile)> refusal) {
  WriteRefusal() = std::move(refusal);
}

bool WaitBySleeping(std::optional<std::chrono::milliseconds> bound, const std::function<bool()>& tryLock) {
  const auto deadline = bound ? std::chrono::steady_clock::now() + *bound : std::chrono::steady_clock::time_point::max();
  std::chrono::milliseconds step{1};
  for (;;) {
    if (tryLock()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline - now));
    step = std::min(step * 2, std::chrono::milliseconds{50});
  }
}

FileLock::FileLock(const std::filesystem::path& lockFile, mode_t mode,
                   std::optional<std::chrono::milliseconds> bound) {
  failure_.lockFile = lockFile;
  int fd = OpenForWriting(lockFile, mode);
  if (fd < 0 && WritingRefused(errno)) {
    const int writeError = errno;
    fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      failure_.readOnly = true;
    } else {
      errno = writeError;  // the open for writing says why best (a folder this user may not write)
    }
  }
  if (fd < 0) {
    failure_.kind = LockFailure::Kind::Open;
    failure_.error = errno;
    return;
  }
  // One try that never blocks: anything but "held by another" is the file
  // system's answer, and asking again would give it again.
  int lockError = 0;
  const auto tryLock = [&] {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      lockError = errno;
      return false;
    }
    lockError = 0;
    return true;
  };
  bool held = tryLock();
  if (!held && lockError == EWOULDBLOCK && (!bound || bound->count() > 0)) {
    // A refusal during the wait (not merely another holder) ends it at once.
    const auto over = [&] { return tryLock() || lockError != EWOULDBLOCK; };
    const bool ended = InstalledWaiter() ? InstalledWaiter()->Wait(lockFile, bound, over) : WaitBySleeping(bound, over);
    held = ended && lockError == 0;
  }
  if (!held) {
    failure_.kind = lockError == EWOULDBLOCK || lockError == 0 ? LockFailure::Kind::Busy : LockFailure::Kind::Refused;
    failure_.error = failure_.kind == LockFailure::Kind::Refused ? lockError : 0;
    ::close(fd);
    return;
  }
  fd_ = fd;
  failure_ = LockFailure{};
  failure_.lockFile = lockFile;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // the close lets the lock go
}

}  // namespace platform::registry
