// The lock rule of a file system on NFS, for tests on a local one.
//
// Linux's NFS client carries out flock(2) as a byte-range lock, and an
// exclusive one needs a file open for writing: asked on a descriptor open
// for reading only, it fails with EBADF (flock(2), "NFS details"). A local
// file system grants it. The test programs that link NfsLockRule.cpp get a
// flock of their own in place of the C library's: while an NfsLockRule
// lives, it refuses an exclusive lock on a descriptor open for reading only
// with EBADF, as NFS does; every other call, and every call while none
// lives, goes to the system.
#pragma once

namespace testsupport {

class NfsLockRule {
 public:
  NfsLockRule();
  ~NfsLockRule();
  NfsLockRule(const NfsLockRule&) = delete;
  NfsLockRule& operator=(const NfsLockRule&) = delete;
  // The exclusive locks refused so far while this rule lived.
  int Refused() const;

 private:
  int refusedBefore_ = 0;
};

}  // namespace testsupport
