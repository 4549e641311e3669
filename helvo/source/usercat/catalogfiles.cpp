#include "usercat/catalogfiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "filelookup.h"
#include "textreader.h"
#include "usercat/usertext.h"

namespace helvo {

TextFile::~TextFile() {
  if (reader_) CloseTextReader();
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Whether `fd` begins with a UTF-16 byte-order mark: 1 little-endian
// (FF FE, Notepad's "Unicode"), 2 big-endian (FE FF), else 0.
int Utf16Mark(int fd) {
  unsigned char head[2] = {0, 0};
  if (::pread(fd, head, 2, 0) != 2) return 0;
  if (head[0] == 0xFF && head[1] == 0xFE) return 1;
  if (head[0] == 0xFE && head[1] == 0xFF) return 2;
  return 0;
}

bool ReadAll(int fd, std::string* bytes) {
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  return true;
}

// A descriptor on the UTF-8 text of the UTF-16 file `fd` (after its mark),
// in memory, positioned at its start, and its size; -1 when the file cannot
// be read or the copy made. The readers of the catalogue format then read
// it as any UTF-8 catalogue, lines and their numbers as in the file.
int Utf8CopyOfUtf16(int fd, int64_t size, bool bigEndian, int64_t* copySize) {
  constexpr int64_t kMaxUtf16Bytes = int64_t{1} << 30;
  if (size < 2 || size > kMaxUtf16Bytes) return -1;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!ReadAll(fd, &bytes) || bytes.size() < 2) return -1;
  const std::string text = Utf16ToUtf8(std::string_view(bytes).substr(2), bigEndian);
  const int copy = ::memfd_create("kivra-utf16-catalogue", MFD_CLOEXEC);
  if (copy < 0) return -1;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(copy, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(copy);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  if (::lseek(copy, 0, SEEK_SET) != 0) {
    ::close(copy);
    return -1;
  }
  *copySize = static_cast<int64_t>(text.size());
  return copy;
}

}  // namespace

TextFile::Status TextFile::Open(const char* path) {
  const std::string resolved = path != nullptr ? ResolveFullPath(path) : std::string();
  if (resolved.empty()) return kMissing;
  fd_ = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return kCannotOpen;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
  int64_t size = info.st_size;
  if (const int mark = Utf16Mark(fd_); mark != 0) {
    const int copy = Utf8CopyOfUtf16(fd_, size, mark == 2, &size);
    if (copy < 0) return kNoReader;
    ::close(fd_);
    fd_ = copy;
  }
  if (OpenTextReader(fd_, size, 0, 0) != 1) return kNoReader;
  reader_ = true;
  return kOpen;
}

namespace {

// A path as the list holds it, read as the program's list reader reads it:
// the program writes the file system's own bytes, an earlier version wrote
// Windows-1252 ("jos\xE9"), which names the folder the system spells in
// UTF-8. A path whose bytes name a file as they are (a folder copied with
// its Latin-1 name) keeps them.
std::string ListedPath(const std::string& bytes) {
  std::string text = UserTextToUtf8(bytes);
  if (text != bytes && ResolveFullPath(text).empty() && !ResolveFullPath(bytes).empty()) return bytes;
  return text;
}

}  // namespace

ListStatus ReadCatalogueList(const char* listPath, std::vector<ListEntry>* entries) {
  entries->clear();
  const std::string resolved = listPath != nullptr ? ResolveFullPath(listPath) : std::string();
  if (resolved.empty()) return ListStatus::kMissing;
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ListStatus::kUnreadable;
  std::string text;
  struct stat info {};
  bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxListFileBytes;
  if (read) {
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) read = false;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A list that shrank while it was read is read as far as it went.
    text.resize(done);
  }
  ::close(fd);
  if (!read) return ListStatus::kUnreadable;

  int32_t lineNumber = 0;
  // A list a user saved as "UTF-8 with BOM" starts with the mark, which is
  // no part of its first line.
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size()
            : text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                               : end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    ListEntry entry;
    entry.shown = line[0] == '1';
    entry.path = ListedPath(line.size() > 2 ? line.substr(2) : std::string());
    entry.index = static_cast<int16_t>(entries->size() < 32767 ? entries->size() : 32767);
    entry.lineNumber = lineNumber;
    entry.fits = static_cast<int>(entries->size()) < kMaxUserCatalogues;
    entries->push_back(entry);
  }
  return ListStatus::kRead;
}

int CatalogueFormat(const std::string& path) {
  const std::string resolved = ResolveFullPath(path);
  if (resolved.empty()) return -1;
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -2;
  unsigned char head[2] = {0, 0};
  const ssize_t n = ::read(fd, head, 2);
  ::close(fd);
  if (n != 2) return -2;
  if (head[0] == 0 && (head[1] == 1 || head[1] == 2)) return head[1];
  return 0;
}

}  // namespace helvo
