#include "NfsLockRule.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace testsupport {
namespace {

std::atomic<int> g_rules{0};
std::atomic<int> g_refused{0};

}  // namespace

NfsLockRule::NfsLockRule() : refusedBefore_(g_refused.load()) { ++g_rules; }
NfsLockRule::~NfsLockRule() { --g_rules; }
int NfsLockRule::Refused() const { return g_refused.load() - refusedBefore_; }

}  // namespace testsupport

// Defined in the test program itself, it takes the place of the C library's
// for every call the program's own code makes (a static library's too).
extern "C" int flock(int fd, int operation) noexcept {
  if (testsupport::g_rules.load() > 0 && (operation & LOCK_EX) != 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
      ++testsupport::g_refused;
      errno = EBADF;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}
