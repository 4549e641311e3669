// Opening user catalogue files and reading the list helvo.ucl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helvo {

constexpr int kMaxUserCatalogues = 256;
// The list file read at most: 256 catalogues of paths as long as the system
// opens (4095 bytes) with their flags and line ends fit many times over; a
// larger file is not a list the program wrote.
constexpr int64_t kMaxListFileBytes = 16 * 1024 * 1024;

// A text file with the shared text reader open on it; closes both when it
// goes out of scope, so every path out closes them.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  enum Status { kOpen, kMissing, kCannotOpen, kNoReader };
  // A file in UTF-16 is read as its UTF-8 text (from a copy in memory):
  // one that begins with a byte-order mark, and one saved without it, told
  // by the zero bytes of its first units (never a Windows-1252 or UTF-8
  // file, which holds no zero byte).
  Status Open(const char* path);

 private:
  int fd_ = -1;
  bool reader_ = false;
};

struct ListEntry {
  bool shown = false;
  std::string path;
  int16_t index = 0;       // position among the non-empty lines, from 0
  int32_t lineNumber = 0;  // line in the list file
  bool fits = true;        // within the 256 catalogues a chart numbers
};

enum class ListStatus { kRead, kMissing, kUnreadable };

// Reads helvo.ucl into `entries` (every non-empty line, shown or not). A
// path is taken whole, whatever its length (the shared text reader's lines
// end at 2047 bytes); lines end with LF, CR LF or a lone CR. A path in
// Windows-1252, as earlier versions wrote it, is read as the program reads
// it (usertext.h): as the UTF-8 path of the same letters.
ListStatus ReadCatalogueList(const char* listPath, std::vector<ListEntry>* entries);

// 1 or 2 for a compiled catalogue (first byte 0, second its version), 0 for
// a text catalogue, -1 when the file is missing, -2 when it cannot be read.
int CatalogueFormat(const std::string& path);

}  // namespace helvo
