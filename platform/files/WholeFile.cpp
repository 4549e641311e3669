#include "platform/files/WholeFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "platform/paths/Folders.h"

namespace platform {

namespace {
std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}
// The longest name the folder's file system takes (NAME_MAX, 255 bytes, on
// the usual ones).
size_t LongestName(const std::filesystem::path& folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}
std::string TemporaryPrefix(const std::filesystem::path& file) {
  // The file's name is cut where the whole temporary's name would pass the
  // system's limit, so that a file of any name the system allows can be
  // written; the cut keeps whole UTF-8 characters. Files whose names share
  // the cut part share the prefix: only stale temporaries of the mark's own
  // shape are ever removed, so no file of the user's can match.
  std::string name = file.filename().string();
  const size_t fixed = 1 + kTemporaryMark.size() + 6;
  const size_t longest = LongestName(FolderOf(file));
  if (longest > fixed && name.size() + fixed > longest) {
    size_t keep = longest - fixed;
    for (int back = 0; back < 3 && keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80; ++back)
      --keep;
    name.resize(keep);
  }
  return "." + name + std::string(kTemporaryMark);
}
}  // namespace

std::string TemporaryPattern(const std::filesystem::path& file) {
  return (FolderOf(file) / (TemporaryPrefix(file) + "XXXXXX")).string();
}

int CreateTemporary(const std::filesystem::path& file, FileAccess access, std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  const std::string pattern = TemporaryPattern(file);
  // mkstemp would make it 0600 whatever the umask says; created here with
  // O_EXCL, the kernel narrows the mode by the umask as for any new file.
  const mode_t mode = access == FileAccess::UserOnly ? 0600 : 0666;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    name = pattern;
    for (size_t i = name.size() - 6; i < name.size(); ++i) name[i] = kLetters[pick(generator)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    // A secret is the user's to read and write, whatever the umask takes away.
    if (fd >= 0 && access == FileAccess::UserOnly && ::fchmod(fd, 0600) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(name.c_str());
      errno = error;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveStaleTemporaries(const std::filesystem::path& file, std::filesystem::file_time_type before) {
  const std::string prefix = TemporaryPrefix(file);
  const auto beforeSystem = std::chrono::file_clock::to_sys(before);
  std::error_code ec;
  std::filesystem::directory_iterator it(FolderOf(file), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Exactly the prefix and the six characters CreateTemporary adds.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    // The entry itself, never what a link of that name points to: a link
    // is not a temporary the program made, and its target's age says
    // nothing about it.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (written < beforeSystem) ::unlink(it->path().c_str());
  }
}

namespace {
std::function<bool(const std::filesystem::path&)>& WriteFault() {
  static std::function<bool(const std::filesystem::path&)> fault;
  return fault;
}
}  // namespace

void SetWriteFault(std::function<bool(const std::filesystem::path& file)> fault) { WriteFault() = std::move(fault); }

std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  // As many links as the kernel follows; a loop is then written as itself.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return target;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return file;
}

namespace {

// Large blocks, whatever the caller's pieces: a database of records or a
// download's chunks cost a write(2) per 256 KiB.
constexpr size_t kBlockBytes = 256 * 1024;

}  // namespace

QString WriteFailureReason(const WriteFailure& failure, const std::filesystem::path& wanted) {
  const QString reason = QString::fromLocal8Bit(std::strerror(failure.error != 0 ? failure.error : EIO));
  if (failure.file.empty() || failure.file == wanted || failure.file == WriteTarget(wanted)) return reason;
  return QFile::decodeName(failure.file.c_str()) + QStringLiteral(": ") + reason;
}

QString WriteFailureText(const WriteFailure& failure, const std::filesystem::path& wanted) {
  return QFile::decodeName(wanted.c_str()) + QStringLiteral("\r\n") + WriteFailureReason(failure, wanted);
}

WholeFile::WholeFile(std::filesystem::path file, FileAccess access)
    : file_(std::move(file)), target_(WriteTarget(file_)), access_(access) {}

WholeFile::~WholeFile() { Cancel(); }

bool WholeFile::Fail(const std::filesystem::path& file, int error) {
  if (failure_.error == 0) failure_ = {file, error != 0 ? error : EIO};
  return false;
}

bool WholeFile::Open() {
  Cancel();
  failure_ = {};
  // The first file of a new account finds its folder made.
  FolderFailure folder;
  if (!EnsureFolderOf(target_, folder)) return Fail(folder.folder, folder.error);
  // The rename would replace a file whatever its own mode: a file the user
  // may not write (made read-only to keep it) is refused here, as an editor
  // refuses it. The effective ids decide, as they do for open(2).
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return Fail(target_, errno);
  // A write cut short by a kill or a power cut leaves its temporary behind.
  // Those of earlier writes go now; one touched in the last minute may
  // belong to another process writing the same file at this moment.
  RemoveStaleTemporaries(target_, std::filesystem::file_time_type::clock::now() - kStaleTemporaryAge);
  fd_ = CreateTemporary(target_, access_, temporary_);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    // The file may be written but its folder takes no new file: the folder
    // is the one to change, and the failure names it.
    const bool folderRefused = error == EACCES || error == EPERM || error == EROFS;
    return Fail(folderRefused ? FolderOf(target_) : target_, error);
  }
  struct stat old {};
  if (access_ == FileAccess::KeepTarget && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd_, old.st_mode & 07777) != 0)
    return Fail(target_, errno);
  if (WriteFault() && WriteFault()(file_)) return Fail(target_, ENOSPC);
  buffer_.reserve(kBlockBytes);
  return true;
}

bool WholeFile::Flush() {
  if (fd_ < 0 || failure_.error != 0) {
    buffer_.clear();
    return Fail(target_, EBADF);
  }
  size_t done = 0;
  while (done < buffer_.size()) {
    const long n = write_ ? write_(fd_, buffer_.data() + done, buffer_.size() - done)
                          : static_cast<long>(::write(fd_, buffer_.data() + done, buffer_.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is a full device too.
    if (n <= 0) {
      buffer_.clear();
      return Fail(target_, n < 0 ? errno : ENOSPC);
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool WholeFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0 || failure_.error != 0) return Fail(target_, EBADF);
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const size_t room = kBlockBytes - buffer_.size();
    const size_t take = count < room ? count : room;
    buffer_.append(at, take);
    at += take;
    count -= take;
    if (buffer_.size() == kBlockBytes && !Flush()) return false;
  }
  return true;
}

bool WholeFile::Complete() {
  if (fd_ < 0) return Fail(target_, EBADF);
  bool ok = Flush();
  // The bytes must be on the disc before the rename makes them the file;
  // a network file system tells of a refused write at the sync or the close.
  if (ok && ::fsync(fd_) != 0) ok = Fail(target_, errno);
  if (::close(fd_) != 0 && ok) ok = Fail(target_, errno);
  fd_ = -1;
  return ok;
}

bool WholeFile::Commit() {
  if (temporary_.empty()) return Fail(target_, EBADF);
  bool ok = (fd_ < 0 && failure_.error == 0) || Complete();
  if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = Fail(target_, errno);
  if (ok) {
    temporary_.clear();
    return true;
  }
  Cancel();
  return false;
}

void WholeFile::Cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, WriteFailure* failure,
                    FileAccess access) {
  WholeFile out(file, access);
  const bool ok = out.Open() && out.Write(bytes) && out.Commit();
  if (failure) *failure = out.Failure();
  if (!ok) errno = out.Failure().error;
  return ok;
}

}  // namespace platform
