#include "usercat/catalogfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filelookup.h"
#include "textreader.h"
#include "usercat/usertext.h"

namespace helvo {

TextFile::~TextFile() {
  if (reader_) CloseTextReader();
  if (fd_ >= 0) ::close(fd_);
}

TextFile::Status TextFile::Open(const char* path) {
  const std::string resolved = path != nullptr ? ResolveFullPath(path) : std::string();
  if (resolved.empty()) return kMissing;
  fd_ = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return kCannotOpen;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
  if (OpenTextReader(fd_, info.st_size, 0, 0) != 1) return kNoReader;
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
