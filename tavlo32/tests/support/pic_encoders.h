// Test encoders for the PIC family: plain PIC files and both compressed
// kinds, written independently of the library's readers so that tests can
// round-trip images through them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavlotest {

// A 290-byte PIC header with the given kind bytes, size and thresholds; the
// other fields as the program's writer fills them.
std::vector<uint8_t> PicHeader(uint8_t byte0, uint8_t byte1, int16_t width, int16_t height,
                               int16_t high, int16_t low);

// A kind 0 file: header and little-endian pixels.
std::vector<uint8_t> EncodePic(int16_t width, int16_t height, int16_t high, int16_t low,
                               const std::vector<int16_t>& pixels);

enum class RowMode {
  kCoded,  // every row coded with byte deltas and escapes
  kRaw,    // every row stored raw
  kAuto    // raw where coding would not be shorter
};

// The row stream of a compressed PIC (without header).
std::vector<uint8_t> EncodeRowStream(int width, int height, const std::vector<int16_t>& pixels,
                                     RowMode mode);

// Kind 1: header (byte 0 = 251) and the row stream.
std::vector<uint8_t> EncodeCps1(int16_t width, int16_t height, const std::vector<int16_t>& pixels,
                                RowMode mode = RowMode::kAuto);

// The count table of the Huffman layer, written as the fewest groups of
// consecutive non-zero counts and a closing start byte 0.
std::vector<uint8_t> EncodeCountTable(const std::array<uint8_t, 256>& counts);

// Huffman-codes `stream` with the tree the reader builds from `counts`
// (which must be non-zero for every byte of the stream), ending with the end
// symbol; the last byte is padded with zero bits.
std::vector<uint8_t> HuffmanEncode(const std::vector<uint8_t>& stream,
                                   const std::array<uint8_t, 256>& counts);

// Counts for a stream: its byte frequencies scaled into 1..255.
std::array<uint8_t, 256> CountsFor(const std::vector<uint8_t>& stream);

// Kind 2: header (byte 0 = 245), count table and the coded row stream.
std::vector<uint8_t> EncodeCps2(int16_t width, int16_t height, const std::vector<int16_t>& pixels,
                                RowMode mode = RowMode::kAuto);

}  // namespace tavlotest
