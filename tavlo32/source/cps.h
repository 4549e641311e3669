// Compressed PIC internals: the row stream and the Huffman layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tavlo {

// A row word equal to twice the width marks a raw row; in a coded row the
// byte 0x80 escapes a full 16-bit value.
constexpr unsigned char kDeltaEscape = 0x80;

// Worst case of the row stream: a coded row takes a row word, a first value
// and three bytes for each further pixel, 3 w + 1 bytes, which is never less
// than a raw row's 2 w + 2.
size_t WorstCaseStreamSize(int width, int height);

struct HuffmanNode {
  uint32_t count;
  uint32_t child0;
  uint32_t child1;
};
constexpr int kHuffmanNodeCount = 514;
constexpr uint32_t kHuffmanEndSymbol = 256;
constexpr int kHuffmanSentinel = 513;

// Reads the count table at the file position into nodes 0..255 and gives
// the end symbol the count 1; false when the file ends inside the table.
bool ReadHuffmanCounts(FILE* file, HuffmanNode nodes[kHuffmanNodeCount]);

// Joins the two least counts (ties to the lower index) until one node is
// left; returns the root's index.
uint32_t BuildHuffmanTree(HuffmanNode nodes[kHuffmanNodeCount]);

// Decodes symbols from the file (most significant bit first, every bit past
// the end of the file 1) into `stream` until the end symbol or until
// `capacity` bytes are decoded; returns the number of bytes decoded.
size_t DecodeHuffmanStream(FILE* file, const HuffmanNode nodes[kHuffmanNodeCount], uint32_t root,
                           unsigned char* stream, size_t capacity);

// Parses `height` rows of the row stream in `stream` into `pixels`; false when
// the stream ends first (the pixels not decoded are then 0).
bool ParseRowStream(const unsigned char* stream, size_t size, int width, int height,
                    int16_t* pixels);

}  // namespace tavlo
