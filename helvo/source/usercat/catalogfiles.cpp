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

// How the text of `fd` is coded, when it is UTF-16: kLittle or kBig with the
// length of the mark that begins it (2, or 0 for a file saved without one).
enum class Utf16 { kNone, kLittle, kBig };
struct Utf16Coding {
  Utf16 order = Utf16::kNone;
  int64_t markBytes = 0;
};

// The bytes looked at for a file without a mark: the first lines of any
// catalogue, and a fixed cost whatever the file's size.
constexpr size_t kUtf16SampleBytes = 4096;

// UTF-16 without its mark, told by its zero bytes. A catalogue's text is
// mostly Latin letters, digits and punctuation (coordinates, commas,
// quotes), each a code unit with one zero byte in UTF-16: in the low-order
// place of big-endian units, the high-order place of little-endian ones. A
// text in Windows-1252 or UTF-8 holds no zero byte at all, so it is never
// taken for UTF-16. The rule asks that at least half the sample's units
// hold the zero byte on one side and at most one in sixteen on the other
// (a letter such as U+0100 or U+0400 has its zero on the other side), and
// that no unit is all zero, which no text holds.
Utf16 Utf16WithoutMark(const unsigned char* bytes, size_t length) {
  const size_t units = length / 2;
  if (units < 2) return Utf16::kNone;
  size_t evenZeros = 0, oddZeros = 0;
  for (size_t i = 0; i < units; ++i) {
    const bool even = bytes[2 * i] == 0, odd = bytes[2 * i + 1] == 0;
    if (even && odd) return Utf16::kNone;
    evenZeros += even ? 1 : 0;
    oddZeros += odd ? 1 : 0;
  }
  if (2 * oddZeros >= units && 16 * evenZeros <= oddZeros) return Utf16::kLittle;
  if (2 * evenZeros >= units && 16 * oddZeros <= evenZeros) return Utf16::kBig;
  return Utf16::kNone;
}

// FF FE (Notepad's "Unicode") is little-endian, FE FF big-endian; a file
// without a mark is judged by its first bytes (Utf16WithoutMark).
Utf16Coding Utf16Of(int fd) {
  unsigned char head[kUtf16SampleBytes];
  ssize_t n = 0;
  do {
    n = ::pread(fd, head, sizeof head, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 2) return {};
  if (head[0] == 0xFF && head[1] == 0xFE) return {Utf16::kLittle, 2};
  if (head[0] == 0xFE && head[1] == 0xFF) return {Utf16::kBig, 2};
  return {Utf16WithoutMark(head, static_cast<size_t>(n)), 0};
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

// A descriptor on the UTF-8 text of the UTF-16 file `fd` (after its mark of
// `markBytes`), in memory, positioned at its start, and its size; -1 when the
// file cannot be read or the copy made. The readers of the catalogue format
// then read it as any UTF-8 catalogue, lines and their numbers as in the file.
int Utf8CopyOfUtf16(int fd, int64_t size, const Utf16Coding& coding, int64_t* copySize) {
  constexpr int64_t kMaxUtf16Bytes = int64_t{1} << 30;
  if (size < coding.markBytes || size > kMaxUtf16Bytes) return -1;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!ReadAll(fd, &bytes) || static_cast<int64_t>(bytes.size()) < coding.markBytes) return -1;
  const std::string text =
      Utf16ToUtf8(std::string_view(bytes).substr(static_cast<size_t>(coding.markBytes)), coding.order == Utf16::kBig);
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
  if (const Utf16Coding coding = Utf16Of(fd_); coding.order != Utf16::kNone) {
    const int copy = Utf8CopyOfUtf16(fd_, size, coding, &size);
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
