// How the program and Reset write a file: whole, or not at all.
//
// Every byte goes into a temporary file beside the file, each write(2) of it
// is checked, then the temporary is synced to the disc (fsync) and closed,
// and only then renamed over the file. Any failure on the way (a full disc
// at a write, at the sync or at the close, a folder that cannot be written,
// a rename refused) removes the temporary and leaves the file exactly as it
// was, and says which file failed and the system's error number.
//
// QSaveFile is not used for this: the Qt of Debian 12 (6.4) returns true
// from commit() when its buffer could not be flushed, and so replaces the
// file by an empty one on a full disc.
#pragma once

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Why a write failed: the file or folder the system refused and its error
// number (errno). `error` is 0 when nothing failed.
struct WriteFailure {
  std::filesystem::path file;
  int error = 0;
};
// The system's reason, "No space left on device", preceded by the failing
// folder and ": " when it is not `wanted` (the file's folder could not be made).
QString WriteFailureReason(const WriteFailure& failure, const std::filesystem::path& wanted);
// `wanted`, a line break (CR LF) and WriteFailureReason: the text that
// follows a message about a file not written.
QString WriteFailureText(const WriteFailure& failure, const std::filesystem::path& wanted);

// The mode of the new file: that of the file it replaces (a new file gets the
// mode the user's umask gives, 0644 under umask 022, as from any other
// program), or always readable by the user only, for secrets.
enum class FileAccess { KeepTarget, UserOnly };

// One file written whole. Open, Write as often as needed, then Commit; a
// WholeFile destroyed or cancelled before its commit leaves the file as it
// was. The folder of the file is made first when missing (EnsureFolderOf).
// A symbolic link is followed: its target is replaced and the link stays.
// A file the user may not write is not replaced (EACCES, the file named); a
// folder that takes no new file is named itself. Not for two threads at once.
class WholeFile {
 public:
  // What writes the temporary's bytes: write(2), or a test's stand-in for a
  // device, with the same contract (bytes written, or -1 and errno).
  using SystemWrite = std::function<long(int fd, const void* bytes, size_t count)>;

  explicit WholeFile(std::filesystem::path file, FileAccess access = FileAccess::KeepTarget);
  ~WholeFile();  // cancels
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Creates the temporary beside the file (its folder made first). False
  // with Failure() set when it cannot be.
  bool Open();
  // Adds bytes. They are gathered in a buffer of the object's own and
  // written in large blocks; every block's write is checked. False, with
  // Failure() set, once any write has failed: the later bytes are dropped.
  bool Write(const void* bytes, size_t count);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes what the buffer holds, syncs the temporary to the disc and closes
  // it: afterwards the temporary holds every byte, or false with Failure().
  bool Complete();
  // Complete, then renames the temporary over the file. False, with the
  // file untouched and the temporary removed, when any step failed.
  bool Commit();
  // Removes the temporary; the file stays as it was.
  void Cancel();

  // The file the write replaces (the link's target for a link).
  const std::filesystem::path& Target() const { return target_; }
  // The temporary's name, valid from Open to Commit or Cancel.
  const std::string& TemporaryName() const { return temporary_; }
  // The first failure.
  const WriteFailure& Failure() const { return failure_; }

  // What writes the bytes from now on (empty: write(2)); a test's device.
  void UseSystemWrite(SystemWrite write) { write_ = std::move(write); }

 private:
  bool Fail(const std::filesystem::path& file, int error);
  bool Flush();

  std::filesystem::path file_;
  std::filesystem::path target_;
  FileAccess access_;
  std::string temporary_;
  std::string buffer_;
  int fd_ = -1;
  WriteFailure failure_;
  SystemWrite write_;
};

// Writes `bytes` as the whole contents of `file` (WholeFile). False on any
// failure, with `file` unchanged, errno set to the system's reason and
// `failure` (when not null) filled.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, WriteFailure* failure = nullptr,
                    FileAccess access = FileAccess::KeepTarget);

// The file a write to `file` replaces: `file` itself, or the final target
// when it is a symbolic link (a dangling link's target too).
std::filesystem::path WriteTarget(const std::filesystem::path& file);
// A test's stand-in for a device that refuses writes: while set, every
// WholeFile of a file for which it returns true fails at its Open as on a
// full disc (ENOSPC), leaving the file as it was. An empty function ends it.
void SetWriteFault(std::function<bool(const std::filesystem::path& file)> fault);
// The pattern of every temporary written beside `file` on its way
// to replacing it: ".<name>.kivra-tmp-XXXXXX" in the same folder, the name
// cut (at a whole UTF-8 character) where the whole would pass the longest
// name the folder's file system takes, so that every name it allows is
// written. The mark
// is the program's own, so that the clean-up below can never take a file
// the user keeps beside it ("helvo.ac.backup", "helvo.ac.131226").
inline constexpr std::string_view kTemporaryMark = ".kivra-tmp-";
std::string TemporaryPattern(const std::filesystem::path& file);
// Creates a new temporary for a write of `file`: TemporaryPattern with its
// six characters filled in, opened write-only and close-on-exec. Its mode is
// that of a new file under the user's umask (0666 narrowed by it), or 0600
// for `UserOnly`. The descriptor, or -1 with errno set; `name` is the file.
int CreateTemporary(const std::filesystem::path& file, FileAccess access, std::string& name);
// Temporaries younger than this may belong to another process writing the
// same file at this moment; older ones were left by a write cut short (a
// kill, a power cut).
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};
// Removes the regular files beside `file` that a write of `file` left
// (exactly TemporaryPattern with its six characters filled in) and that
// were last written before `before`. The entries themselves are judged, not
// what they point to: a symbolic link, a folder or anything else of that
// name stays. Nothing else is ever touched.
void RemoveStaleTemporaries(const std::filesystem::path& file, std::filesystem::file_time_type before);

}  // namespace platform
