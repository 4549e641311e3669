#include "usercat/catalogfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filelookup.h"
#include "textreader.h"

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

ListStatus ReadCatalogueList(const char* listPath, std::vector<ListEntry>* entries) {
  entries->clear();
  TextFile file;
  const TextFile::Status status = file.Open(listPath);
  if (status == TextFile::kMissing) return ListStatus::kMissing;
  if (status != TextFile::kOpen) return ListStatus::kUnreadable;
  for (;;) {
    const int read = ReadTextLine();
    if (read == kLineTooLong) return ListStatus::kUnreadable;
    if (read != kLineRead) break;
    const std::string line = CurrentLine();
    if (line.empty()) continue;
    ListEntry entry;
    entry.shown = line[0] == '1';
    entry.path = line.size() > 2 ? line.substr(2) : std::string();
    entry.index = static_cast<int16_t>(entries->size() < 32767 ? entries->size() : 32767);
    entry.lineNumber = LineCounter();
    entry.fits = static_cast<int>(entries->size()) < kMaxUserCatalogues &&
                 static_cast<int>(entry.path.size()) <= kMaxCataloguePath;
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
