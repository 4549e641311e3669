// The file system's permissions as an ordinary user meets them, for tests of
// a file or folder the user may not write. Root (as in CI) may write any
// file, whatever its mode: for the life of an AsUnprivilegedUser, a root
// process runs with nobody's ids (65534) and no supplementary groups, and
// so without root's capabilities; another user's process runs as itself,
// where the permissions apply already. Every thread of the process changes
// ids with it (glibc hands the change to all of them). Plain C++, so that
// the libraries' tests share it with the program's.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kivratest {

class AsUnprivilegedUser {
 public:
  static constexpr uid_t kNobody = 65534;

  AsUnprivilegedUser() {
    if (::geteuid() != 0) return;
    groups_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
    if (!groups_.empty() && ::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0) groups_.clear();
    if (::setgroups(0, nullptr) != 0 || ::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) {
      Restore();
      return;
    }
    switched_ = true;
  }
  ~AsUnprivilegedUser() {
    if (switched_) Restore();
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

  // False when the process still has root's rights (the ids could not be
  // changed): a test of a refused write cannot run then.
  bool Ready() const { return ::geteuid() != 0; }

  // Gives a file or folder made before the scope to the user the scope runs
  // as, as a user's own files are his (nothing to do for another user).
  static bool Own(const std::string& path) {
    return ::geteuid() != 0 || ::lchown(path.c_str(), kNobody, kNobody) == 0;
  }

 private:
  void Restore() {
    (void)::seteuid(0);
    (void)::setegid(0);
    (void)::setgroups(groups_.size(), groups_.data());
  }

  std::vector<gid_t> groups_;
  bool switched_ = false;
};

}  // namespace kivratest
