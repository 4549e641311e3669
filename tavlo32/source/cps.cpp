// Readers of the two compressed PIC kinds: rows coded as a first value and
// byte-sized differences, optionally packed under a Huffman code.
#include "cps.h"

#include <cstring>
#include <memory>
#include <new>

#include "files.h"
#include "pic.h"
#include "tavlo32.h"

namespace tavlo {
namespace {

// Byte sources the row parser reads from: the file itself (kind 1) or the
// decoded Huffman stream (kind 2).
class FileBytes {
 public:
  explicit FileBytes(FILE* file) : file_(file) {}
  bool Next(unsigned char& b) {
    const int c = std::getc(file_);
    if (c == EOF) return false;
    b = static_cast<unsigned char>(c);
    return true;
  }

 private:
  FILE* file_;
};

// Reads from memory it does not own, so the buffer must outlive the object. Once the data is used
// up, Next returns false and leaves its argument unchanged.
class BufferBytes {
 public:
  BufferBytes(const unsigned char* data, size_t size) : data_(data), size_(size) {}
  bool Next(unsigned char& b) {
    if (pos_ >= size_) return false;
    b = data_[pos_++];
    return true;
  }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Takes the low byte first: 0x34 then 0x12 gives 0x1234. A lone last byte is consumed but counts
// as the end, and value keeps what it held.
template <class Source>
bool Next16(Source& source, uint16_t& value) {
  unsigned char lo, hi;
  if (!source.Next(lo) || !source.Next(hi)) return false;
  value = static_cast<uint16_t>(lo | (hi << 8));
  return true;
}

// Fills the image strictly in row order, so done is both the number of pixels decoded and the
// offset of the first one missing. A source that ends early clears complete, which stops both
// loops and leads to the zero fill at the bottom; pixels decoded before that point are kept.
template <class Source>
bool ParseRows(Source& source, int width, int height, int16_t* pixels) {
  const size_t count = PixelCount(width, height);
  if (count == 0) return true;
  size_t done = 0;
  bool complete = true;
  // The row word is compared as a 16-bit value, as it is stored.
  const uint16_t rawMarker = static_cast<uint16_t>(2 * width);
  for (int y = 0; y < height && complete; ++y) {
    int16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint16_t word;
    if (!Next16(source, word)) {
      complete = false;
      break;
    }
    // For a width of 512 the marker is 1024, stored as 00 04, and 512 full values follow. Any
    // other word means a coded row, and its value is not used further.
    if (word == rawMarker) {
      for (int x = 0; x < width; ++x) {
        uint16_t v;
        if (!Next16(source, v)) {
          complete = false;
          break;
        }
        row[x] = static_cast<int16_t>(v);
        ++done;
      }
      continue;
    }
    uint16_t previous;
    if (!Next16(source, previous)) {
      complete = false;
      break;
    }
    row[0] = static_cast<int16_t>(previous);
    ++done;
    for (int x = 1; x < width; ++x) {
      unsigned char b;
      if (!source.Next(b)) {
        complete = false;
        break;
      }
      // The escape takes the byte that would mean -128, so a difference runs from -127 to 127.
      // With previous at 1000, the byte FF gives 999, while 80 D0 07 gives 2000. The escaped value
      // also becomes the base for the next difference.
      if (b == kDeltaEscape) {
        if (!Next16(source, previous)) {
          complete = false;
          break;
        }
      } else {
        // 16-bit arithmetic that wraps: -32768 + (-1) gives 32767.
        previous = static_cast<uint16_t>(previous + static_cast<int8_t>(b));
      }
      row[x] = static_cast<int16_t>(previous);
      ++done;
    }
  }
  if (done < count) std::memset(pixels + done, 0, (count - done) * sizeof(int16_t));
  return complete;
}

// Hands out bits from the top of each byte down. A mask of 0 means the current byte is spent,
// which is also the starting state, so the first call fetches a byte.
class BitReader {
 public:
  explicit BitReader(FILE* file) : file_(file) {}
  int Next() {
    if (mask_ == 0) {
      const int c = std::getc(file_);
      // Past the end of the file every bit reads as 1.
      byte_ = c == EOF ? 0xFF : static_cast<unsigned>(c);
      mask_ = 0x80;
    }
    const int bit = (byte_ & mask_) != 0 ? 1 : 0;
    mask_ >>= 1;
    return bit;
  }

 private:
  FILE* file_;
  unsigned byte_ = 0;
  unsigned mask_ = 0;
};

}  // namespace

size_t WorstCaseStreamSize(int width, int height) {
  const size_t count = PixelCount(width, height);
  if (count == 0) return 0;
  return 3 * count + static_cast<size_t>(height);
}

// The table is a run of groups, each a first value, a last value and one count byte for every
// value between them, both included. The bytes 65 67 5 0 2 0 give 65 the count 5, 66 the count 0
// and 67 the count 2, then end the table. Values not listed are not touched, so the caller must
// pass zeroed nodes.
bool ReadHuffmanCounts(FILE* file, HuffmanNode nodes[kHuffmanNodeCount]) {
  int start = std::getc(file);
  if (start == EOF) return false;
  for (;;) {
    const int end = std::getc(file);
    if (end == EOF) return false;
    for (int value = start; value <= end; ++value) {
      const int count = std::getc(file);
      if (count == EOF) return false;
      nodes[value].count = static_cast<uint32_t>(count);
    }
    // Only the first group may begin at byte 0; afterwards a 0 ends the table.
    start = std::getc(file);
    if (start == EOF) return false;
    if (start == 0) break;
  }
  nodes[kHuffmanEndSymbol].count = 1;
  return true;
}

// Counts 5 for 65, 2 for 66 and 1 for the end symbol first join 256 and 66 into node 257, then 257
// and 65 into node 258, the root. The codes are then 1 for 65, 01 for 66 and 00 for the end.
uint32_t BuildHuffmanTree(HuffmanNode nodes[kHuffmanNodeCount]) {
  // Above any sum of counts (at most 256 x 255 + 1), so it is never chosen.
  nodes[kHuffmanSentinel].count = 65535;
  uint32_t n = kHuffmanEndSymbol + 1;
  while (n < kHuffmanSentinel) {
    uint32_t a = kHuffmanSentinel;
    uint32_t b = kHuffmanSentinel;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t c = nodes[i].count;
      if (c == 0) continue;
      if (c < nodes[a].count) {
        b = a;
        a = i;
      } else if (c < nodes[b].count) {
        b = i;
      }
    }
    // One live node remains, the root at n - 1. If the end symbol alone has a count, that root is
    // 256 itself and decoding yields no bytes.
    if (b == kHuffmanSentinel) break;
    nodes[n].count = nodes[a].count + nodes[b].count;
    nodes[n].child0 = a;
    nodes[n].child1 = b;
    // A count of 0 takes a joined node out of later rounds. The counts are therefore used up here,
    // and only the child links matter to the decoder.
    nodes[a].count = 0;
    nodes[b].count = 0;
    ++n;
  }
  return n - 1;
}

size_t DecodeHuffmanStream(FILE* file, const HuffmanNode nodes[kHuffmanNodeCount], uint32_t root,
                           unsigned char* stream, size_t capacity) {
  BitReader bits(file);
  size_t size = 0;
  while (size < capacity) {
    uint32_t node = root;
    // Indexes above 256 are joined nodes, and a child's index is lower than its parent's, so each
    // walk ends at a leaf even on the endless 1 bits after the file.
    while (node > kHuffmanEndSymbol) {
      node = bits.Next() != 0 ? nodes[node].child1 : nodes[node].child0;
    }
    if (node == kHuffmanEndSymbol) break;
    stream[size++] = static_cast<unsigned char>(node);
  }
  return size;
}

bool ParseRowStream(const unsigned char* stream, size_t size, int width, int height,
                    int16_t* pixels) {
  BufferBytes source(stream, size);
  return ParseRows(source, width, height, pixels);
}

}  // namespace tavlo

using namespace tavlo;

TAVLO_EXPORT int16_t readcps1(const ImageFileInfo* info, int16_t* pixels) {
  return readcps1WithPath(info, nullptr, pixels);
}

TAVLO_EXPORT int16_t readcps1WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels) {
  const char* filePath = ChosenPath(path, info->path);
  if (filePath == nullptr || !SizeFits(info->width, info->height)) return ImageStatusCannotRead;
  InFile file(filePath);
  if (!file) return ImageStatusCannotRead;
  FileBytes source(file.get());
  bool complete = std::fseek(file.get(), kPicHeaderSize, SEEK_SET) == 0;
  // Clears the image here because ParseRows, which otherwise zeroes what is missing, does not run.
  if (!complete) {
    std::memset(pixels, 0, PixelCount(info->width, info->height) * sizeof(int16_t));
  } else {
    complete = ParseRows(source, info->width, info->height, pixels);
  }
  return complete ? ImageStatusOk : ImageStatusCannotRead;
}

TAVLO_EXPORT int16_t readcps2(const ImageFileInfo* info, int16_t* pixels) {
  return readcps2WithPath(info, nullptr, pixels);
}

TAVLO_EXPORT int16_t readcps2WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels) {
  const char* filePath = ChosenPath(path, info->path);
  if (filePath == nullptr || !SizeFits(info->width, info->height)) return ImageStatusCannotRead;
  InFile file(filePath);
  if (!file) return ImageStatusCannotRead;
  if (std::fseek(file.get(), kPicHeaderSize, SEEK_SET) != 0) return ImageStatusCannotRead;

  const size_t capacity = WorstCaseStreamSize(info->width, info->height);
  std::unique_ptr<unsigned char[]> stream(new (std::nothrow) unsigned char[capacity + 1]());
  // The empty parentheses zero the nodes, which the count reader and the tree builder rely on: a
  // count of 0 marks a value that does not occur.
  std::unique_ptr<HuffmanNode[]> nodes(new (std::nothrow) HuffmanNode[kHuffmanNodeCount]());
  if (!stream || !nodes) return ImageStatusNoMemory;

  if (!ReadHuffmanCounts(file.get(), nodes.get())) return ImageStatusCannotRead;
  const uint32_t root = BuildHuffmanTree(nodes.get());
  const size_t size = DecodeHuffmanStream(file.get(), nodes.get(), root, stream.get(), capacity);
  nodes.reset();

  // A stream cut short by an early end symbol is noticed here, when the rows run out of bytes.
  // Earlier failures return with pixels untouched; this one leaves the decoded part followed by
  // zeros.
  if (!ParseRowStream(stream.get(), size, info->width, info->height, pixels)) {
    return ImageStatusCannotRead;
  }
  return ImageStatusOk;
}
