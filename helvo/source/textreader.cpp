// The shared buffered readers and the small text helpers.
//
// The readers fill whole blocks with the system's unbuffered read() and hand
// out lines, fixed-length records or binary bytes from them. One file is read
// at a time; the text reader and the block reader share the position state.
#include "textreader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace helvo {
namespace {

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;

struct ReaderState {
  int fd = -1;
  int64_t endOffset = 0;
  int64_t bytesRead = 0;  // file offset of the next byte to load
  std::unique_ptr<unsigned char[]> block;
  int capacity = 0;
  int fill = 0;
  int position = 0;
  int64_t recordOffset = 0;  // file offset of the next record byte
  int32_t lineCounter = 0;
  char currentLine[kLineCapacity] = {};
  int lineLength = 0;
  bool lineEnded = false;  // the current line had its line end
  int lineCursor = 0;
  char token[kTokenCapacity] = {};
};

// One reader per thread: an import parsing on a worker thread must not
// disturb the chart's catalogue reads on the window's thread.
ReaderState& Reader() {
  thread_local ReaderState state;
  return state;
}

// Reads up to `count` bytes, retrying short reads; returns the number read
// (0 at the end of the file or on an error).
int ReadFully(int fd, unsigned char* destination, int count) {
  int done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, destination + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

// Loads the next block of the open reader, never past the end offset.
// Returns true when bytes were loaded.
bool LoadBlock() {
  ReaderState& r = Reader();
  r.fill = 0;
  r.position = 0;
  if (r.block == nullptr) return false;
  const int64_t left = r.endOffset - r.bytesRead;
  if (left <= 0) return false;
  const int wanted = left < r.capacity ? static_cast<int>(left) : r.capacity;
  const int got = ReadFully(r.fd, r.block.get(), wanted);
  r.bytesRead += got;
  r.fill = got;
  return got > 0;
}

// Opens either reader: allocates its block, seeks, and loads the first block.
bool OpenReader(int fd, int64_t endOffset, int64_t startOffset, int capacity) {
  ReaderState& r = Reader();
  if (startOffset < 0) return false;
  r.block.reset(new (std::nothrow) unsigned char[capacity]);
  if (r.block == nullptr) return false;
  r.capacity = capacity;
  r.fd = fd;
  r.endOffset = endOffset;
  r.fill = 0;
  r.position = 0;
  if (startOffset > 0) {
    if (::lseek(fd, startOffset, SEEK_SET) != startOffset) {
      r.block.reset();
      return false;
    }
    r.bytesRead = startOffset;
  } else {
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    r.bytesRead = here > 0 ? here : 0;
  }
  r.recordOffset = r.bytesRead;
  r.lineCounter = 0;
  r.lineCursor = 0;
  r.currentLine[0] = '\0';
  r.lineLength = 0;
  LoadBlock();
  return true;
}

// The next byte of the data, loading blocks as needed; false at the end.
bool NextByte(unsigned char* byte) {
  ReaderState& r = Reader();
  if (r.position >= r.fill && !LoadBlock()) return false;
  *byte = r.block[r.position++];
  return true;
}

// The byte that NextByte would give, without taking it.
bool PeekByte(unsigned char* byte) {
  ReaderState& r = Reader();
  if (r.position >= r.fill && !LoadBlock()) return false;
  *byte = r.block[r.position];
  return true;
}

void StartLine(int length, bool ended) {
  ReaderState& r = Reader();
  r.currentLine[length] = '\0';
  r.lineLength = length;
  r.lineEnded = ended;
  r.lineCursor = 0;
  ++r.lineCounter;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The rest of the current line from the cursor.
const char* Rest() { return Reader().currentLine + Reader().lineCursor; }

void SkipBlanks() {
  ReaderState& r = Reader();
  while (IsBlank(r.currentLine[r.lineCursor])) ++r.lineCursor;
}

// Takes the token from the cursor up to the first character for which
// `ends` is true (or the end of the line) into the token buffer; the cursor
// moves past the token and past the character that ended it. Returns the
// length of the token, and in *ender the character that ended it (0 at the
// end of the line). A token of 512 characters or more is consumed but not
// copied in full: *tooLong is set and the buffer holds its first 511
// characters.
template <typename EndTest>
int TakeToken(EndTest ends, char* ender, bool* tooLong) {
  ReaderState& r = Reader();
  int length = 0;
  *tooLong = false;
  while (true) {
    const char c = r.currentLine[r.lineCursor];
    if (c == '\0' || ends(c)) break;
    if (length < kTokenCapacity - 1) {
      r.token[length] = c;
    } else {
      *tooLong = true;
    }
    ++length;
    ++r.lineCursor;
  }
  r.token[length < kTokenCapacity ? length : kTokenCapacity - 1] = '\0';
  *ender = r.currentLine[r.lineCursor];
  if (*ender != '\0') ++r.lineCursor;
  return length;
}

// A separating comma right after a token that something else ended.
void SkipOneComma(char ender) {
  ReaderState& r = Reader();
  if (ender != ',' && r.currentLine[r.lineCursor] == ',') ++r.lineCursor;
}

void TrimTokenRight() {
  ReaderState& r = Reader();
  int n = static_cast<int>(std::strlen(r.token));
  while (n > 0 && r.token[n - 1] == ' ') r.token[--n] = '\0';
}

}  // namespace

// ---- text reader -------------------------------------------------------------

int OpenTextReader(int fd, int64_t endOffset, int64_t startOffset, unsigned char expectedFirst) {
  if (!OpenReader(fd, endOffset, startOffset, kTextBlockSize)) return 0;
  ReaderState& r = Reader();
  if (expectedFirst != 0 && (r.fill == 0 || r.block[0] != expectedFirst)) {
    r.block.reset();
    return 0;
  }
  return 1;
}

void CloseTextReader() {
  ReaderState& r = Reader();
  r.block.reset();
  r.fill = 0;
  r.position = 0;
}

int FillTextBuffer() { return LoadBlock() ? 0 : 1; }

// The first CR or LF of `count` bytes, or nullptr.
const unsigned char* FindLineEnd(const unsigned char* from, int count) {
  const auto* lf = static_cast<const unsigned char*>(std::memchr(from, kLf, static_cast<size_t>(count)));
  const int before = lf != nullptr ? static_cast<int>(lf - from) : count;
  const auto* cr = static_cast<const unsigned char*>(std::memchr(from, kCr, static_cast<size_t>(before)));
  return cr != nullptr ? cr : lf;
}

// Takes the line end at the position (LF, CR, or CR LF across a block
// boundary too).
void TakeLineEnd(ReaderState& r) {
  const unsigned char end = r.block[r.position++];
  unsigned char next = 0;
  if (end == kCr && PeekByte(&next) && next == kLf) ++r.position;
}

// A line ends with LF, CR LF or a lone CR; only an LF right after a CR
// belongs to the line end. Every other byte, 255 included, is data, and a
// last line without a line end is delivered. The bytes are taken a block
// span at a time: a line costs two memchr and one memcpy per block it
// touches.
int ReadTextLine() {
  ReaderState& r = Reader();
  int length = 0;
  bool gotAny = false;
  bool ended = false;
  for (;;) {
    if (r.position >= r.fill && !LoadBlock()) break;
    gotAny = true;
    const unsigned char* from = r.block.get() + r.position;
    const int available = r.fill - r.position;
    const unsigned char* end = FindLineEnd(from, available);
    const int data = end != nullptr ? static_cast<int>(end - from) : available;
    const int room = kLineCapacity - 1 - length;
    if (data > room) {
      // Too long: keep the first 2047 characters, skip the rest of the line
      // so that the reader stays on line boundaries, and count the line so
      // that the caller can name it.
      std::memcpy(r.currentLine + length, from, static_cast<size_t>(room));
      length += room;
      r.position += data;
      while (end == nullptr) {
        if (!LoadBlock()) break;
        end = FindLineEnd(r.block.get(), r.fill);
        r.position = end != nullptr ? static_cast<int>(end - r.block.get()) : r.fill;
      }
      if (end != nullptr) TakeLineEnd(r);
      StartLine(length, end != nullptr);
      return kLineTooLong;
    }
    std::memcpy(r.currentLine + length, from, static_cast<size_t>(data));
    length += data;
    r.position += data;
    if (end != nullptr) {
      TakeLineEnd(r);
      ended = true;
      break;
    }
  }
  if (!gotAny) return kLineEnd;
  StartLine(length, ended);
  return kLineRead;
}

// Every byte value is record data. The record is delivered when all its
// bytes were there, the last record of the data included; the call after it
// finds no data and returns 0.
int ReadTextRecord(int count) {
  ReaderState& r = Reader();
  if (count < 0 || count > kLineCapacity - 1) return 0;
  for (int i = 0; i < count; ++i) {
    unsigned char c = 0;
    if (!NextByte(&c)) return 0;
    if (r.recordOffset >= r.endOffset) return 0;
    ++r.recordOffset;
    r.currentLine[i] = static_cast<char>(c);
  }
  StartLine(count, true);
  return 1;
}

char* CurrentLine() { return Reader().currentLine; }
int CurrentLineLength() { return Reader().lineLength; }
bool CurrentLineEnded() { return Reader().lineEnded; }
int& LineCursor() { return Reader().lineCursor; }
int32_t LineCounter() { return Reader().lineCounter; }
const char* TokenBuffer() { return Reader().token; }

// ---- tokens --------------------------------------------------------------------

int NextBlankToken() {
  SkipBlanks();
  char ender = 0;
  bool tooLong = false;
  const int length = TakeToken(IsBlank, &ender, &tooLong);
  return length > 0 && !tooLong ? 1 : 0;
}

int NextCharToken(char separator) {
  ReaderState& r = Reader();
  while (r.currentLine[r.lineCursor] == separator && separator != '\0') ++r.lineCursor;
  char ender = 0;
  bool tooLong = false;
  const int length = TakeToken([separator](char c) { return c == separator; }, &ender, &tooLong);
  return length > 0 && !tooLong ? 1 : 0;
}

int NextTokenBefore(char c) {
  SkipBlanks();
  char ender = 0;
  bool tooLong = false;
  const int length = TakeToken([c](char x) { return IsBlank(x) || x == c; }, &ender, &tooLong);
  SkipOneComma(ender);
  return length > 0 && !tooLong ? 1 : 0;
}

int NextTokenBeforeEither(char c1, char c2) {
  SkipBlanks();
  char ender = 0;
  bool tooLong = false;
  const int length = TakeToken(
      [c1, c2](char x) { return IsBlank(x) || x == c1 || x == c2 || x == ';'; }, &ender,
      &tooLong);
  SkipOneComma(ender);
  if (length == 0 || tooLong) return 0;
  return ender == ';' ? 2 : 1;
}

int NextListField() {
  SkipBlanks();
  char ender = 0;
  bool tooLong = false;
  TakeToken([](char x) { return x == ',' || x == ';'; }, &ender, &tooLong);
  TrimTokenRight();
  if (Reader().token[0] == '\0' || tooLong) return 0;
  return ender == ';' ? 2 : 1;
}

int NextListFieldBefore(char c) {
  SkipBlanks();
  char ender = 0;
  bool tooLong = false;
  TakeToken([c](char x) { return x == ',' || x == ';' || x == c; }, &ender, &tooLong);
  SkipOneComma(ender);
  TrimTokenRight();
  if (Reader().token[0] == '\0' || tooLong) return 0;
  return ender == ';' ? 2 : 1;
}

int NextQuotedField() {
  ReaderState& r = Reader();
  SkipBlanks();
  r.token[0] = '\0';
  const char first = r.currentLine[r.lineCursor];
  if (first == '\0' || first == ';') return -2;
  if (first != '"') return -1;
  const char* open = Rest() + 1;
  const char* close = std::strchr(open, '"');
  if (close == nullptr) return -1;
  const int length = static_cast<int>(close - open);
  if (length > kTokenCapacity - 1) return -1;  // never past the token buffer
  std::memcpy(r.token, open, static_cast<size_t>(length));
  r.token[length] = '\0';
  r.lineCursor = static_cast<int>(close + 1 - r.currentLine);
  SkipBlanks();
  if (r.currentLine[r.lineCursor] == ',') {
    ++r.lineCursor;
    SkipBlanks();
  }
  return length > 0 ? 1 : 0;
}

// ---- block reader --------------------------------------------------------------

int OpenBlockReader(int fd, int64_t endOffset, int64_t startOffset) {
  if (startOffset > endOffset || startOffset < 0) return 0;
  return OpenReader(fd, endOffset, startOffset, kBlockReaderSize) ? 1 : 0;
}

void CloseBlockReader() { CloseTextReader(); }

int FillBlockBuffer() { return LoadBlock() ? 0 : 1; }

// Past the end of the data the rest of the destination is zeroed, so a
// caller never sees stale bytes.
void ReadBlockBytes(void* destination, int count) {
  ReaderState& r = Reader();
  auto* out = static_cast<unsigned char*>(destination);
  while (count > 0) {
    if (r.position >= r.fill && !LoadBlock()) {
      std::memset(out, 0, static_cast<size_t>(count));
      return;
    }
    const int available = r.fill - r.position;
    const int n = count < available ? count : available;
    std::memcpy(out, r.block.get() + r.position, static_cast<size_t>(n));
    r.position += n;
    out += n;
    count -= n;
  }
}

// ---- text helpers --------------------------------------------------------------

void ToLowerAscii(char* destination, const char* source) {
  size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    const char c = source[i];
    destination[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  destination[i] = '\0';
}

void ToUpperAscii(char* destination, const char* source) {
  size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    const char c = source[i];
    destination[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  destination[i] = '\0';
}

// The lower-case accented letters of Windows-1252 that names use; capitals
// keep their accents.
void FoldAccents(char* destination, const char* source) {
  size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    char c = source[i];
    switch (static_cast<unsigned char>(c)) {
      case 0xE9: case 0xE8: case 0xEA: c = 'e'; break;
      case 0xE0: case 0xE2: c = 'a'; break;
      case 0xEE: case 0xEF: c = 'i'; break;
      case 0xF4: c = 'o'; break;
      case 0xFB: case 0xF9: c = 'u'; break;
      case 0xE7: c = 'c'; break;
      default: break;
    }
    destination[i] = c;
  }
  destination[i] = '\0';
}

void CopyWithoutBlanks(char* destination, const char* source) {
  size_t j = 0;
  for (size_t i = 0; source[i] != '\0'; ++i) {
    if (source[i] != ' ') destination[j++] = source[i];
  }
  destination[j] = '\0';
}

void CopyTrimLeft(char* destination, const char* source) {
  while (*source == ' ') ++source;
  std::memmove(destination, source, std::strlen(source) + 1);
}

void CopyTrimRight(char* destination, const char* source) {
  size_t n = std::strlen(source);
  while (n > 0 && source[n - 1] == ' ') --n;
  std::memmove(destination, source, n);
  destination[n] = '\0';
}

void CopyTrim(char* destination, const char* source) {
  while (*source == ' ') ++source;
  CopyTrimRight(destination, source);
}

bool IsNumberField(const char* text) {
  bool sign = false;
  bool started = false;  // a digit or the point was seen
  bool point = false;
  bool trailing = false;  // a blank after the number
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == ' ') {
      if (started) trailing = true;
    } else if (c == '.') {
      if (point || trailing) return false;
      point = true;
      started = true;
    } else if (c >= '0' && c <= '9') {
      if (trailing) return false;
      started = true;
    } else if (c == '+' || c == '-') {
      if (sign || started) return false;
      sign = true;
    } else {
      return false;
    }
  }
  return true;
}

namespace {

bool IsWholeOrRealField(const char* text, bool allowPoint) {
  bool sign = false;
  bool digit = false;
  bool point = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == ' ') {
      if (digit) return false;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '+' || c == '-') {
      if (sign || digit) return false;
      sign = true;
    } else if (c == '.' && allowPoint) {
      if (point) return false;
      point = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsIntegerField(const char* text) { return IsWholeOrRealField(text, false); }

bool IsRealField(const char* text) { return IsWholeOrRealField(text, true); }

}  // namespace helvo
