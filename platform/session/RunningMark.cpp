#include "platform/session/RunningMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/paths/Folders.h"
#include "platform/registry/FileLock.h"

namespace platform::session {

namespace {

// For reading: a shared lock needs no more, and a file this user may not
// write (a run under another user made it) must still take the lock. Made
// readable by all when missing, so that such a run can lock it too; it
// holds nothing. For the exclusive lock, for writing where this user may:
// on NFS an exclusive lock is granted only on a file open for writing.
int OpenMark(const std::filesystem::path& folder, MarkOpen openFile, bool exclusive) {
  const std::string path = (folder / kRunningMarkName).string();
  if (exclusive) {
    const int fd = openFile(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
  }
  return openFile(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
}

// flock, again when a signal broke the wait off.
int Lock(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

int OpenMarkFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

bool WaitForMarkBySleeping(const std::function<bool()>& tryLock) {
  return registry::WaitBySleeping(kStartMarkWait, tryLock);
}

RunningMark::RunningMark(const std::filesystem::path& folder, MarkOpen openFile, const MarkWait& wait) {
  if (!EnsurePrivateFolder(folder)) return;
  fd_ = OpenMark(folder, openFile, false);
  if (fd_ < 0) return;
  if (Lock(fd_, LOCK_SH | LOCK_NB) == 0) return;
  // Reset changes the key, or a process keeps the file locked alone.
  bool refused = errno != EWOULDBLOCK;
  const bool taken = !refused && wait([this, &refused] {
    if (Lock(fd_, LOCK_SH | LOCK_NB) == 0) return true;
    refused = errno != EWOULDBLOCK;
    return refused;
  });
  if (taken && !refused) return;
  // A lock the file system refuses marks nothing, as a file not opened.
  waitedInVain_ = !refused;
  ::close(fd_);
  fd_ = -1;
}

RunningMark::~RunningMark() {
  if (fd_ >= 0) ::close(fd_);
}

SoleUse::SoleUse(const std::filesystem::path& folder, MarkOpen openFile) {
  // Reset creates no folder: without one no program has run with this root.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  fd_ = OpenMark(folder, openFile, true);
  if (fd_ < 0) return;
  if (Lock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Sole;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::Running : State::Unknown;
  ::close(fd_);
  fd_ = -1;
}

SoleUse::~SoleUse() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::session
