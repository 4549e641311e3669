/*
 * Builds PIC images in memory as byte vectors, layer by layer. Each file starts with the same
 * 290-byte header; plain images then append their pixels, while both compressed kinds go through
 * EncodeRowStream, which picks a coded or raw form row by row. The Huffman kind wraps that
 * finished stream once more: its byte counts go into the table and also shape the codes, so both
 * must come from the same array. The tree itself comes from the library's BuildHuffmanTree, so
 * these encoders are not a separate check on it.
 */
#include "support/pic_encoders.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cps.h"

namespace tavlotest {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Overwrites two bytes in place and never grows the vector, so at + 1 must already lie inside it.
void Set16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Stores the first pixel whole, then each pixel as its difference from the left neighbour. Width
// must be at least 1. The row 10, 12, 500 gives the word 7, the word 10, the byte 2, then 0x80 and
// the word 500: 8 bytes.
std::vector<uint8_t> CodedRow(const int16_t* row, int width) {
  std::vector<uint8_t> out;
  // Any row word other than twice the width marks a coded row.
  Put16(out, static_cast<uint16_t>(2 * width + 1));
  Put16(out, static_cast<uint16_t>(row[0]));
  for (int x = 1; x < width; ++x) {
    // The difference wraps at 16 bits, so a step from 32767 to -32768 counts as 1 and fits one
    // byte; decoding has to add with the same wrap.
    const int16_t delta = static_cast<int16_t>(static_cast<uint16_t>(row[x]) -
                                               static_cast<uint16_t>(row[x - 1]));
    // -128 is left out because its byte, 0x80, is the escape that announces a whole pixel.
    if (delta >= -127 && delta <= 127) {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(delta)));
    } else {
      out.push_back(0x80);
      Put16(out, static_cast<uint16_t>(row[x]));
    }
  }
  return out;
}

std::vector<uint8_t> RawRow(const int16_t* row, int width) {
  std::vector<uint8_t> out;
  Put16(out, static_cast<uint16_t>(2 * width));
  for (int x = 0; x < width; ++x) Put16(out, static_cast<uint16_t>(row[x]));
  return out;
}

}  // namespace

std::vector<uint8_t> PicHeader(uint8_t byte0, uint8_t byte1, int16_t width, int16_t height,
                               int16_t high, int16_t low) {
  // Fields not set below stay zero. Sizes are not checked, so tests can also build headers with
  // zero or negative ones.
  std::vector<uint8_t> h(290, 0);
  h[0] = byte0;
  h[1] = byte1;
  Set16(h, 2, 290);
  Set16(h, 68, static_cast<uint16_t>(width));
  Set16(h, 70, static_cast<uint16_t>(height));
  Set16(h, 72, 16);
  Set16(h, 74, 3);
  Set16(h, 76, 1);
  Set16(h, 92, 1);
  // The lengths 9 and 12 include each text's terminating zero.
  std::memcpy(h.data() + 94, "00/00/00", 9);
  std::memcpy(h.data() + 104, "00:00:00.00", 12);
  Set16(h, 118, static_cast<uint16_t>(high));
  Set16(h, 120, static_cast<uint16_t>(low));
  Set16(h, 122, 32767);
  return h;
}

std::vector<uint8_t> EncodePic(int16_t width, int16_t height, int16_t high, int16_t low,
                               const std::vector<int16_t>& pixels) {
  std::vector<uint8_t> out = PicHeader(252, 0, width, height, high, low);
  for (int16_t v : pixels) Put16(out, static_cast<uint16_t>(v));
  return out;
}

std::vector<uint8_t> EncodeRowStream(int width, int height, const std::vector<int16_t>& pixels,
                                     RowMode mode) {
  // Row pointers are computed from width and height alone, so a shorter vector would be read past
  // its end.
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument("pixel count does not match the size");
  }
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    const int16_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    std::vector<uint8_t> bytes;
    if (mode == RowMode::kRaw) {
      bytes = RawRow(row, width);
    } else {
      bytes = CodedRow(row, width);
      if (mode == RowMode::kAuto) {
        std::vector<uint8_t> raw = RawRow(row, width);
        // A tie goes to raw. At width 3 a raw row takes 8 bytes; coded it takes 6 with no escape,
        // 8 with one and 10 with two, so only the first stays coded.
        if (raw.size() <= bytes.size()) bytes = raw;
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::vector<uint8_t> EncodeCps1(int16_t width, int16_t height, const std::vector<int16_t>& pixels,
                                RowMode mode) {
  std::vector<uint8_t> out = PicHeader(251, 0, width, height, 0, 0);
  std::vector<uint8_t> stream = EncodeRowStream(width, height, pixels, mode);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

// Each group is first value, last value, then the counts between them. Counts 3 and 9 for bytes 5
// and 6 and 1 for byte 200 give 5 6 3 9 200 200 1 0.
std::vector<uint8_t> EncodeCountTable(const std::array<uint8_t, 256>& counts) {
  std::vector<uint8_t> out;
  int value = 0;
  while (value < 256) {
    if (counts[value] == 0) {
      ++value;
      continue;
    }
    int end = value;
    while (end + 1 < 256 && counts[end + 1] != 0) ++end;
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(end));
    for (int v = value; v <= end; ++v) out.push_back(counts[v]);
    value = end + 1;
  }
  if (out.empty()) {
    // The first group always begins the table: an empty group 1..0.
    out.push_back(1);
    out.push_back(0);
  }
  // Groups rise, so only the first can start at 0; a later start of 0 can therefore serve as the
  // end mark.
  out.push_back(0);
  return out;
}

std::array<uint8_t, 256> CountsFor(const std::vector<uint8_t>& stream) {
  std::array<size_t, 256> frequency{};
  for (uint8_t b : stream) ++frequency[b];
  const size_t most = *std::max_element(frequency.begin(), frequency.end());
  std::array<uint8_t, 256> counts{};
  for (int i = 0; i < 256; ++i) {
    if (frequency[i] == 0) continue;
    // The most frequent byte gets 255. With frequencies 1000 and 2 the rarer one scales to 0 and
    // is raised to 1, since HuffmanEncode rejects a stream byte whose count is 0. An empty stream
    // never reaches the division.
    counts[i] = static_cast<uint8_t>(std::max<size_t>(1, frequency[i] * 255 / most));
  }
  return counts;
}

std::vector<uint8_t> HuffmanEncode(const std::vector<uint8_t>& stream,
                                   const std::array<uint8_t, 256>& counts) {
  tavlo::HuffmanNode nodes[tavlo::kHuffmanNodeCount] = {};
  for (int i = 0; i < 256; ++i) nodes[i].count = counts[i];
  // The end symbol has no entry in the count table, so its count is fixed here.
  nodes[tavlo::kHuffmanEndSymbol].count = 1;
  const uint32_t root = tavlo::BuildHuffmanTree(nodes);

  // Code of every leaf: walk the tree, 0 to child 0 and 1 to child 1.
  std::vector<std::string> codes(257);
  struct Item { uint32_t node; std::string code; };
  std::vector<Item> pending{{root, ""}};
  while (!pending.empty()) {
    Item item = pending.back();
    pending.pop_back();
    // Leaves are the indices up to the end symbol; anything above is an inner node with two
    // children.
    if (item.node <= tavlo::kHuffmanEndSymbol) {
      codes[item.node] = item.code;
      continue;
    }
    pending.push_back({nodes[item.node].child0, item.code + "0"});
    pending.push_back({nodes[item.node].child1, item.code + "1"});
  }

  std::vector<uint8_t> out;
  uint8_t current = 0;
  int used = 0;
  auto emit = [&](const std::string& code) {
    for (char bit : code) {
      current = static_cast<uint8_t>((current << 1) | (bit == '1' ? 1 : 0));
      if (++used == 8) {
        out.push_back(current);
        current = 0;
        used = 0;
      }
    }
  };
  for (uint8_t b : stream) {
    // EncodeCountTable leaves out zero counts, so a reader could not know a code for this byte.
    if (counts[b] == 0) throw std::invalid_argument("stream byte without a count");
    emit(codes[b]);
  }
  emit(codes[tavlo::kHuffmanEndSymbol]);
  // Bits fill a byte from the top, so leftovers are shifted up: 101 becomes 0xA0.
  if (used > 0) out.push_back(static_cast<uint8_t>(current << (8 - used)));
  return out;
}

std::vector<uint8_t> EncodeCps2(int16_t width, int16_t height, const std::vector<int16_t>& pixels,
                                RowMode mode) {
  std::vector<uint8_t> out = PicHeader(245, 0, width, height, 0, 0);
  const std::vector<uint8_t> stream = EncodeRowStream(width, height, pixels, mode);
  const std::array<uint8_t, 256> counts = CountsFor(stream);
  const std::vector<uint8_t> table = EncodeCountTable(counts);
  const std::vector<uint8_t> bits = HuffmanEncode(stream, counts);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

}  // namespace tavlotest
