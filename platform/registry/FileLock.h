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
// lock file sits beside it under a name of its own ("<file>.lock").
//
// The lock file is opened for writing: on NFS the system carries out flock
// as a byte-range lock, and an exclusive one there needs a file open for
// writing (flock(2), "NFS details"; a lock asked on a file open for reading
// only fails with EBADF). Only a lock file that this user may not write
// (one another user made) is opened for reading: that still locks on a
// local file system, and where it does not, the failure says why.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace platform::registry {

// Why a FileLock is not held.
struct LockFailure {
  enum class Kind {
    None,     // held
    Open,     // the lock file could not be opened (nor made)
    Refused,  // the file system refused the lock (error: flock's errno)
    Busy,     // another holder kept it past the wait, or the wait was given up
  };
  Kind kind = Kind::None;
  int error = 0;  // errno of the open or of flock (Open, Refused)
  // The lock file was open for reading only: this user may not write it.
  bool readOnly = false;
  std::filesystem::path lockFile;
};

class FileLock {
 public:
  // Opens `lockFile` (created with `mode`, narrowed by the umask, when
  // missing) and takes the lock, waiting for a holder to let it go: at most
  // `bound` when given (a holder that hangs then costs the wait, not the
  // caller's whole run), else as long as the holder keeps it. The wait is
  // the installed LockWaiter's when there is one (SetLockWaiter), else a
  // sleep between tries.
  explicit FileLock(const std::filesystem::path& lockFile, mode_t mode = 0600,
                    std::optional<std::chrono::milliseconds> bound = std::nullopt);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // False when the file could not be opened, the lock was refused or the
  // wait ended first: Failure() says which.
  bool Held() const { return fd_ >= 0; }
  const LockFailure& Failure() const { return failure_; }

 private:
  int fd_ = -1;
  LockFailure failure_;
};

// How a lock that another holder keeps is waited for, where the caller's
// thread must go on with other work meanwhile (a window that repaints).
class LockWaiter {
 public:
  virtual ~LockWaiter() = default;
  // Calls `tryLock` (which never blocks) until it gives true (the wait is
  // over: the lock taken, or refused for good), `bound` (nothing: no bound)
  // has passed or the wait is given up (a Cancel). True when `tryLock` gave
  // true. `lockFile` is the lock file of the file that waits to be written.
  virtual bool Wait(const std::filesystem::path& lockFile, std::optional<std::chrono::milliseconds> bound,
                    const std::function<bool()>& tryLock) = 0;
};
// Installs `waiter` for every following wait (nullptr: the sleep between
// tries); returns the previous one.
LockWaiter* SetLockWaiter(LockWaiter* waiter);
// The wait without a waiter: `tryLock` asked at steps that grow from 1 ms
// to 50 ms, sleeping between them, until it gives true or `bound` has
// passed; without a bound, until it gives true.
bool WaitBySleeping(std::optional<std::chrono::milliseconds> bound, const std::function<bool()>& tryLock);

// A test's stand-in for a lock file of another user that this one may only
// read (tests run as root, whom no mode refuses): while set, opening a lock
// file for which it returns true for writing fails with EACCES. An empty
// function ends it.
void SetLockFileWriteRefusal(std::function<bool(const std::filesystem::path& lockFile)> refusal);

}  // namespace platform::registry
