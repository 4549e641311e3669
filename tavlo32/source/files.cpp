#include "files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace tavlo {

bool PathFits(const char* field) {
  if (field == nullptr) return false;
  const size_t length = strnlen(field, TavloPathCapacity);
  return length > 0 && length < TavloPathCapacity;
}

const char* ChosenPath(const char* beside, const char* field) {
  if (beside != nullptr) return beside[0] != '\0' ? beside : nullptr;
  return PathFits(field) ? field : nullptr;
}

namespace {
int g_lastFileError = 0;
bool g_folderRefused = false;
}  // namespace

void ClearFileError() {
  g_lastFileError = 0;
  g_folderRefused = false;
}
void NoteFileError(int error) {
  g_lastFileError = error != 0 ? error : EIO;
  g_folderRefused = false;
}
void NoteFolderRefusal(int error) {
  NoteFileError(error);
  g_folderRefused = true;
}
int LastFileError() { return g_lastFileError; }
bool LastFailureWasFolder() { return g_lastFileError != 0 && g_folderRefused; }

size_t PixelCount(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

namespace {

constexpr char kTempPattern[] = ".tavlo-XXXXXX";
constexpr size_t kTempPrefixLength = 7;  // ".tavlo-"

// Removes the temporary files an earlier write left in `folder` (a kill or a
// full disc): names of our own pattern, regular files, last changed well
// before this write began. The margin keeps the temporary file of a write
// running at this moment in another process.
void RemoveStaleTemporaries(const std::string& folder, time_t writeStart) {
  constexpr time_t kMargin = 60;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, kTempPattern, kTempPrefixLength) != 0 ||
        std::strlen(name) != sizeof kTempPattern - 1) {
      continue;
    }
    const std::string path = folder + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_mtime + kMargin < writeStart) unlink(path.c_str());
  }
  closedir(dir);
}

// The file a write of `path` replaces: `path`, or the final target when it
// is a symbolic link (a dangling link's target too), so that the link stays
// and the file it names gets the new picture. False when the target's path
// does not fit.
bool FollowLinks(const char* path, char (&target)[kMaxOutPath]) {
  std::string at = path;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    // As many links as the kernel follows; a loop is written as itself.
    if (hop == 40) {
      at = path;
      break;
    }
    char next[kMaxOutPath];
    const ssize_t length = readlink(at.c_str(), next, sizeof next);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof next) break;
    const std::string named(next, static_cast<size_t>(length));
    const size_t slash = at.rfind('/');
    at = named[0] == '/' || slash == std::string::npos ? named : at.substr(0, slash + 1) + named;
  }
  if (at.size() >= kMaxOutPath) return false;
  std::memcpy(target, at.c_str(), at.size() + 1);
  return true;
}

}  // namespace

bool OutOpen(OutFile* out, const char* path) {
  out->file = nullptr;
  out->finalPath[0] = '\0';
  out->tempPath[0] = '\0';
  if (path == nullptr || path[0] == '\0') {
    NoteFileError(ENOENT);
    return false;
  }
  if (std::strlen(path) >= kMaxOutPath || !FollowLinks(path, out->finalPath)) {
    out->finalPath[0] = '\0';
    NoteFileError(ENAMETOOLONG);
    return false;
  }
  // The rename would replace a file whatever its own mode: a file the user
  // may not write (made read-only to keep it) is refused, as an editor
  // refuses it. The effective ids decide, as they do for open(2).
  if (faccessat(AT_FDCWD, out->finalPath, W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    NoteFileError(errno);
    out->finalPath[0] = '\0';
    return false;
  }

  // The temporary file sits in the target's folder so that the rename stays
  // on one file system.
  const char* target = out->finalPath;
  const char* slash = std::strrchr(target, '/');
  const size_t folderLength = slash == nullptr ? 0 : static_cast<size_t>(slash - target) + 1;
  RemoveStaleTemporaries(std::string(target, folderLength), time(nullptr));
  std::memcpy(out->tempPath, target, folderLength);
  std::memcpy(out->tempPath + folderLength, kTempPattern, sizeof kTempPattern);

  const int fd = mkstemp(out->tempPath);
  if (fd < 0) {
    // The file may be written (checked above) but its folder takes no new
    // file: the folder is the one the user must change.
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS) {
      NoteFolderRefusal(error);
    } else {
      NoteFileError(error);
    }
    out->tempPath[0] = '\0';
    return false;
  }
  // mkstemp creates 0600; the picture keeps the mode of the file it
  // replaces (a user's 0600 stays 0600), a new one gets the usual mode.
  struct stat old {};
  mode_t mode = 0;
  if (stat(target, &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0) {
    NoteFileError(errno);
    close(fd);
    unlink(out->tempPath);
    out->tempPath[0] = '\0';
    return false;
  }
  out->file = fdopen(fd, "wb");
  if (out->file == nullptr) {
    NoteFileError(errno);
    close(fd);
    unlink(out->tempPath);
    out->tempPath[0] = '\0';
    return false;
  }
  return true;
}

bool OutWrite(OutFile* out, const void* data, size_t size) {
  if (out->file == nullptr) return false;
  if (size == 0) return true;
  if (std::fwrite(data, 1, size, out->file) == size) return true;
  NoteFileError(errno);
  return false;
}

bool OutCommit(OutFile* out) {
  if (out->file == nullptr) return false;
  // Every byte on the disc before the rename makes the file of them: a full
  // disc is told at the flush, a network file system's refusal at the sync.
  bool ok = std::fflush(out->file) == 0 && !std::ferror(out->file) && ::fsync(fileno(out->file)) == 0;
  if (!ok) NoteFileError(errno != 0 ? errno : EIO);
  if (std::fclose(out->file) != 0 && ok) {
    NoteFileError(errno);
    ok = false;
  }
  out->file = nullptr;
  if (ok && std::rename(out->tempPath, out->finalPath) != 0) {
    NoteFileError(errno);
    ok = false;
  }
  if (!ok) unlink(out->tempPath);
  out->tempPath[0] = '\0';
  return ok;
}

void OutDiscard(OutFile* out) {
  if (out->file != nullptr) {
    std::fclose(out->file);
    out->file = nullptr;
  }
  if (out->tempPath[0] != '\0') {
    unlink(out->tempPath);
    out->tempPath[0] = '\0';
  }
}

bool WritePixels(OutFile* out, const int16_t* pixels, size_t count) {
  unsigned char chunk[8192];
  size_t done = 0;
  while (done < count) {
    const size_t n = std::min(count - done, sizeof chunk / 2);
    for (size_t i = 0; i < n; ++i) PutI16(chunk + 2 * i, pixels[done + i]);
    if (!OutWrite(out, chunk, 2 * n)) return false;
    done += n;
  }
  return true;
}

size_t ReadPixels(FILE* file, int16_t* pixels, size_t count) {
  unsigned char chunk[8192];
  size_t done = 0;
  while (done < count) {
    const size_t want = std::min(count - done, sizeof chunk / 2);
    const size_t got = std::fread(chunk, 1, 2 * want, file);
    const size_t values = got / 2;
    for (size_t i = 0; i < values; ++i) pixels[done + i] = GetI16(chunk + 2 * i);
    done += values;
    if (got != 2 * want) break;
  }
  return done;
}

}  // namespace tavlo
