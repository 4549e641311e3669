// Compressed PIC readers: the row stream, the Huffman layer, round trips.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cps.h"
#include "support/pic_encoders.h"
#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::RowMode;
using tavlotest::TempDir;

ImageFileInfo InfoFor(const std::string& path, int16_t width, int16_t height) {
  ImageFileInfo info{};
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  info.width = width;
  info.height = height;
  return info;
}

struct StreamCase {
  const char* name;
  int width, height;
  std::vector<uint8_t> stream;
  std::vector<int16_t> pixels;
};

// Rows written by hand from the row stream table.
const StreamCase kStreamCases[] = {
    // Word 6 = 2 x 3: raw, even though these values would code in bytes.
    {"raw row when the word is twice the width", 3, 1, {6, 0, 1, 0, 2, 0, 3, 0}, {1, 2, 3}},
    {"coded row of width 1: word and first value", 1, 1, {0, 0, 0x34, 0x12}, {0x1234}},
    {"escape 1000, then a delta adds to 1000", 3, 1, {0, 0, 5, 0, 0x80, 0xE8, 0x03, 0x02},
     {5, 1000, 1002}},
    {"delta 255 after -32768 wraps to 32767", 2, 1, {9, 9, 0x00, 0x80, 0xFF}, {-32768, 32767}},
    {"previous pixel after an escape", 4, 1, {1, 0, 10, 0, 0x80, 0x10, 0x27, 0xFE, 0x7F},
     {10, 10000, 9998, 10125}},
    {"two rows, one raw and one coded", 2, 2, {4, 0, 7, 0, 8, 0, 3, 0, 100, 0, 0xF6}, {7, 8, 100, 90}},
};

TEST(RowStream, ParsesRawCodedAndEscapedRows) {
  for (const StreamCase& c : kStreamCases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pixels(c.pixels.size(), -1);
    EXPECT_TRUE(tavlo::ParseRowStream(c.stream.data(), c.stream.size(), c.width, c.height,
                                      pixels.data()));
    EXPECT_EQ(pixels, c.pixels);

    // The same rows from a kind 1 file.
    TempDir dir;
    std::vector<uint8_t> file = tavlotest::PicHeader(251, 0, static_cast<int16_t>(c.width),
                                                     static_cast<int16_t>(c.height), 0, 0);
    file.insert(file.end(), c.stream.begin(), c.stream.end());
    tavlotest::WriteBytes(dir.File("k1.cps"), file);
    ImageFileInfo info = InfoFor(dir.File("k1.cps"), static_cast<int16_t>(c.width),
                                 static_cast<int16_t>(c.height));
    std::vector<int16_t> fromFile(c.pixels.size(), -1);
    EXPECT_EQ(readcps1(&info, fromFile.data()), ImageStatusOk);
    EXPECT_EQ(fromFile, c.pixels);
  }
}

std::vector<int16_t> SkyLikeImage(int width, int height, unsigned seed) {
  // Mostly small steps with a few bright stars: exercises deltas and escapes.
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 6.0);
  std::uniform_int_distribution<int> star(0, 60);
  std::vector<int16_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    int v = 1200 + static_cast<int>(noise(rng));
    if (star(rng) == 0) v = 30000;
    pixels[i] = static_cast<int16_t>(v);
  }
  return pixels;
}

struct RoundTripCase {
  const char* name;
  int16_t width, height;
  RowMode mode;
};

const RoundTripCase kRoundTrips[] = {
    {"coded rows", 64, 40, RowMode::kCoded},
    {"raw rows", 64, 40, RowMode::kRaw},
    {"mixed rows", 97, 31, RowMode::kAuto},
    {"one column", 1, 50, RowMode::kCoded},
    {"one row", 300, 1, RowMode::kCoded},
};

TEST(CompressedPic, RoundTripsBothKinds) {
  TempDir dir;
  unsigned seed = 10;
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> pixels = SkyLikeImage(c.width, c.height, seed++);

    tavlotest::WriteBytes(dir.File("k1.cps"), tavlotest::EncodeCps1(c.width, c.height, pixels, c.mode));
    ImageFileInfo k1 = InfoFor(dir.File("k1.cps"), 0, 0);
    ASSERT_EQ(GetPicImageInfo(&k1), PicKindDeltaRows);
    std::vector<int16_t> back1(pixels.size(), 1);
    EXPECT_EQ(readcps1(&k1, back1.data()), ImageStatusOk);
    EXPECT_EQ(back1, pixels);

    tavlotest::WriteBytes(dir.File("k2.cps"), tavlotest::EncodeCps2(c.width, c.height, pixels, c.mode));
    ImageFileInfo k2 = InfoFor(dir.File("k2.cps"), 0, 0);
    ASSERT_EQ(GetPicImageInfo(&k2), PicKindHuffman);
    std::vector<int16_t> back2(pixels.size(), 1);
    EXPECT_EQ(readcps2(&k2, back2.data()), ImageStatusOk);
    EXPECT_EQ(back2, pixels);
  }
}

// Every pixel escaped: each row takes 3 w + 1 bytes, h bytes more in all than
// a buffer of 3 w h holds. The last row used to be lost.
TEST(CompressedPic, WorstCaseStreamFitsTheBuffer) {
  const int16_t w = 20, h = 12;
  std::vector<int16_t> pixels(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int16_t>(i % 2 ? 20000 : -20000);
  const std::vector<uint8_t> stream = tavlotest::EncodeRowStream(w, h, pixels, RowMode::kCoded);
  ASSERT_EQ(stream.size(), static_cast<size_t>(h) * (3 * w + 1));
  EXPECT_EQ(tavlo::WorstCaseStreamSize(w, h), stream.size());

  TempDir dir;
  tavlotest::WriteBytes(dir.File("worst.cps"), tavlotest::EncodeCps2(w, h, pixels, RowMode::kCoded));
  ImageFileInfo info = InfoFor(dir.File("worst.cps"), w, h);
  std::vector<int16_t> back(pixels.size(), 0);
  EXPECT_EQ(readcps2(&info, back.data()), ImageStatusOk);
  EXPECT_EQ(back, pixels);
}

// A truncated kind 1 file used to report success; the rows not in the file
// are now cleared and the call reports 255.
TEST(CompressedPic, TruncatedFilesReportReadError) {
  TempDir dir;
  const int16_t w = 16, h = 8;
  const std::vector<int16_t> pixels = SkyLikeImage(w, h, 3);

  std::vector<uint8_t> k1 = tavlotest::EncodeCps1(w, h, pixels, RowMode::kCoded);
  k1.resize(k1.size() - 5);
  tavlotest::WriteBytes(dir.File("k1.cps"), k1);
  ImageFileInfo info1 = InfoFor(dir.File("k1.cps"), w, h);
  std::vector<int16_t> back(pixels.size(), 77);
  EXPECT_EQ(readcps1(&info1, back.data()), ImageStatusCannotRead);
  EXPECT_EQ(back.back(), 0);
  EXPECT_EQ(back.front(), pixels.front());

  // Kind 2 whose coded stream lacks its last bytes: the bits past the end
  // read as 1, which cannot rebuild the rows exactly; the rows that could
  // not be parsed report 255. A stream cut inside the count table is 255.
  std::vector<uint8_t> k2 = tavlotest::EncodeCps2(w, h, pixels, RowMode::kCoded);
  std::vector<uint8_t> headerAndPartTable(k2.begin(), k2.begin() + 290 + 3);
  tavlotest::WriteBytes(dir.File("table.cps"), headerAndPartTable);
  ImageFileInfo info2 = InfoFor(dir.File("table.cps"), w, h);
  EXPECT_EQ(readcps2(&info2, back.data()), ImageStatusCannotRead);

  // An empty tree (only the end symbol) decodes nothing.
  std::vector<uint8_t> emptyTree = tavlotest::PicHeader(245, 0, w, h, 0, 0);
  for (uint8_t b : {1, 0, 0}) emptyTree.push_back(b);  // group 1..0, then the end
  tavlotest::WriteBytes(dir.File("empty.cps"), emptyTree);
  ImageFileInfo info3 = InfoFor(dir.File("empty.cps"), w, h);
  EXPECT_EQ(readcps2(&info3, back.data()), ImageStatusCannotRead);
  EXPECT_EQ(back, std::vector<int16_t>(pixels.size(), 0));
}

FILE* MemoryFile(std::vector<uint8_t>& bytes) {
  return fmemopen(bytes.data(), bytes.size(), "rb");
}

TEST(Huffman, CountTableGroups) {
  struct Case {
    const char* name;
    std::vector<uint8_t> table;
    bool complete;
    std::vector<std::pair<int, uint32_t>> counts;  // byte value, count
  };
  const Case cases[] = {
      {"first group may start at 0", {0, 2, 5, 1, 1, 0}, true, {{0, 5}, {1, 1}, {2, 1}, {3, 0}}},
      {"two groups", {10, 11, 3, 4, 200, 200, 9, 0}, true, {{10, 3}, {11, 4}, {200, 9}, {12, 0}}},
      {"empty group s above e", {5, 4, 7, 7, 2, 0}, true, {{5, 0}, {7, 2}}},
      {"ends inside the counts", {10, 12, 3, 4}, false, {}},
      {"ends before the closing 0", {10, 10, 3}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = c.table;
    FILE* file = MemoryFile(bytes);
    ASSERT_NE(file, nullptr);
    tavlo::HuffmanNode nodes[tavlo::kHuffmanNodeCount] = {};
    EXPECT_EQ(tavlo::ReadHuffmanCounts(file, nodes), c.complete);
    std::fclose(file);
    if (!c.complete) continue;
    EXPECT_EQ(nodes[tavlo::kHuffmanEndSymbol].count, 1u);
    for (const auto& [value, count] : c.counts) EXPECT_EQ(nodes[value].count, count) << value;
  }
}

// Counts 5, 1, 1 for bytes 0, 1, 2: bytes 1 and 2 join first (1 as child 0),
// then the end symbol with node 257, then node 258 with byte 0.
TEST(Huffman, TreeFromCounts511) {
  tavlo::HuffmanNode nodes[tavlo::kHuffmanNodeCount] = {};
  nodes[0].count = 5;
  nodes[1].count = 1;
  nodes[2].count = 1;
  nodes[tavlo::kHuffmanEndSymbol].count = 1;
  const uint32_t root = tavlo::BuildHuffmanTree(nodes);
  EXPECT_EQ(root, 259u);
  EXPECT_EQ(nodes[257].child0, 1u);
  EXPECT_EQ(nodes[257].child1, 2u);
  EXPECT_EQ(nodes[258].child0, 256u);
  EXPECT_EQ(nodes[258].child1, 257u);
  EXPECT_EQ(nodes[259].child0, 258u);
  EXPECT_EQ(nodes[259].child1, 0u);

  // Codes: byte 0 "1", end "00", byte 1 "010", byte 2 "011".
  // Bits 1 010 011 1 | 00 then zero padding: 0xA7 0x00.
  std::vector<uint8_t> bits = {0xA7, 0x00};
  FILE* file = MemoryFile(bits);
  unsigned char stream[16] = {};
  EXPECT_EQ(tavlo::DecodeHuffmanStream(file, nodes, root, stream, sizeof stream), 4u);
  std::fclose(file);
  EXPECT_EQ(std::vector<uint8_t>(stream, stream + 4), (std::vector<uint8_t>{0, 1, 2, 0}));
}

TEST(Huffman, BitsPastTheEndReadAsOnesUntilTheBufferIsFull) {
  tavlo::HuffmanNode nodes[tavlo::kHuffmanNodeCount] = {};
  nodes[0].count = 5;
  nodes[1].count = 1;
  nodes[2].count = 1;
  nodes[tavlo::kHuffmanEndSymbol].count = 1;
  const uint32_t root = tavlo::BuildHuffmanTree(nodes);
  std::vector<uint8_t> bits = {0x5F};  // 010 11111: byte 1, then byte 0 five times
  FILE* file = MemoryFile(bits);
  unsigned char stream[9] = {};
  // After the file every bit is 1: byte 0 again and again until full.
  EXPECT_EQ(tavlo::DecodeHuffmanStream(file, nodes, root, stream, sizeof stream), 9u);
  std::fclose(file);
  EXPECT_EQ(stream[0], 1);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(stream[i], 0) << i;
}

}  // namespace
