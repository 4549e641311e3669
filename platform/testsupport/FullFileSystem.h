// A real file system that is full, for tests of what the program writes on a
// full disc: a tmpfs of a few pages, mounted in a mount namespace of the
// test process's own (so that nothing outside the test sees it, and it goes
// with the process), filled to its last byte. Files put in it before the
// filling stay, as a user's files stay on a disc that fills up.
//
// Root (as in CI) makes the namespace directly; another user through a user
// namespace of its own (the kernel must allow those, and the process must
// not have started a thread yet). Where neither is possible, Ready() is
// false and WhyNot() says why: the test skips with that text.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testsupport {

class FullFileSystem {
 public:
  // A tmpfs of `bytes` at a new folder under the temporary folder, or at
  // `at` (made when missing: a home's data folder, say).
  explicit FullFileSystem(size_t bytes = 64 * 1024, const std::filesystem::path& at = {}) {
    if (!EnterOwnMountNamespace()) return;
    if (at.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "kivra-full-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) {
        why_ = "no temporary folder: " + std::string(std::strerror(errno));
        return;
      }
      root_ = pattern;
      made_ = true;
    } else {
      root_ = at;
      std::error_code ec;
      made_ = std::filesystem::create_directories(root_, ec);
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("kivra-full", root_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = "mount -t tmpfs refused: " + std::string(std::strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (made_) std::filesystem::remove(root_, ignored);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool Ready() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  const std::filesystem::path& Root() const { return root_; }

  // Puts a file (before Fill), its folder made first.
  void Put(const std::filesystem::path& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  // Takes every free byte: a page-sized file, then single bytes, until the
  // system answers ENOSPC. Returns whether it did.
  bool Fill() const {
    const int fd = ::open((root_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string page(4096, 'f');
    int error = 0;
    for (size_t chunk : {page.size(), size_t{1}}) {
      for (;;) {
        const ssize_t n = ::write(fd, page.data(), chunk);
        if (n <= 0) {
          error = errno;
          break;
        }
      }
    }
    ::close(fd);
    return error == ENOSPC;
  }

 private:
  bool EnterOwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
      const int asRoot = errno;
      const uid_t uid = ::geteuid();
      const gid_t gid = ::getegid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why_ = "no mount namespace of the test's own (as this user: " + std::string(std::strerror(asRoot)) +
               "; in a user namespace: " + std::strerror(errno) + ")";
        return false;
      }
      // The same user inside as outside: the files it makes are its own.
      if (!WriteProc("/proc/self/setgroups", "deny") ||
          !WriteProc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
          !WriteProc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        why_ = "the user namespace's id maps cannot be written";
        return false;
      }
    }
    // Nothing mounted here reaches the namespace the test came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = "the mounts cannot be made private: " + std::string(std::strerror(errno));
      return false;
    }
    return true;
  }
  static bool WriteProc(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
  }

  std::filesystem::path root_;
  std::string why_;
  bool mounted_ = false;
  bool made_ = false;  // the folder was made here, and goes here
};

}  // namespace platform::testsupport
