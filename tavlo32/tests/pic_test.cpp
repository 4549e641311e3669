// PIC files: header kinds, reader, writer and the faults mended around them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/pic_encoders.h"
#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::TempDir;

ImageFileInfo InfoFor(const std::string& path) {
  ImageFileInfo info{};
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  return info;
}

std::vector<int16_t> RandomPixels(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dist(-32768, 32767);
  std::vector<int16_t> pixels(count);
  for (auto& p : pixels) p = static_cast<int16_t>(dist(rng));
  return pixels;
}

// Sentinel values that show whether an export touched a record field.
constexpr int16_t kUntouched = 12345;

struct KindCase {
  const char* name;
  uint8_t byte0, byte1;
  int16_t width, height, high, low;
  int16_t result;
  int16_t expectHigh, expectLow;  // kUntouched: thresholds left alone
};

// Kind bytes and thresholds from the PIC header table; 251 comes before the
// kind byte is looked at.
const KindCase kKindCases[] = {
    {"plain", 252, 0, 10, 20, 4000, 1000, PicKindPlain, 4000, 1000},
    {"plain, byte 1 not 1", 252, 7, 10, 20, 300, -5, PicKindPlain, 300, -5},
    {"delta rows", 251, 0, 10, 20, 50, 10, PicKindDeltaRows, 50, 10},
    {"huffman", 245, 0, 10, 20, 50, 10, PicKindHuffman, 50, 10},
    {"7852 from 253", 253, 0, 146, 221, 50, 10, PicKind7852, 0, 100},
    {"7852 from 252 and byte 1 = 1", 252, 1, 146, 221, 50, 10, PicKind7852, 0, 100},
    {"unknown kind", 17, 0, 10, 20, 50, 10, ImageStatusUnknownKind, kUntouched, kUntouched},
    {"width 0 before unknown kind", 17, 0, 0, 20, 50, 10, ImageStatusEmptySize, kUntouched,
     kUntouched},
    {"height 0", 252, 0, 10, 0, 50, 10, ImageStatusEmptySize, kUntouched, kUntouched},
    // A negative size is a damaged header: refused, not a kind with no pixels.
    {"width -5", 252, 0, -5, 20, 50, 10, ImageStatusCannotRead, kUntouched, kUntouched},
    {"height -1", 251, 0, 10, -1, 50, 10, ImageStatusCannotRead, kUntouched, kUntouched},
    {"both -32768", 245, 0, -32768, -32768, 50, 10, ImageStatusCannotRead, kUntouched,
     kUntouched},
};

TEST(GetPicImageInfo, KindsAndThresholdsFromHeader) {
  TempDir dir;
  for (const KindCase& c : kKindCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("kind.pic");
    tavlotest::WriteBytes(path, tavlotest::PicHeader(c.byte0, c.byte1, c.width, c.height, c.high, c.low));
    ImageFileInfo info = InfoFor(path);
    info.highThreshold = kUntouched;
    info.lowThreshold = kUntouched;
    EXPECT_EQ(GetPicImageInfo(&info), c.result);
    // Width and height are stored whatever they are, once the header is read.
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.highThreshold, c.expectHigh);
    EXPECT_EQ(info.lowThreshold, c.expectLow);
  }
}

TEST(GetPicImageInfo, UnreadableFileLeavesRecordUntouched) {
  TempDir dir;
  // A good header first, so a reader that reused its buffer would show it.
  const std::string good = dir.File("good.pic");
  tavlotest::WriteBytes(good, tavlotest::PicHeader(252, 0, 33, 44, 500, 100));
  ImageFileInfo first = InfoFor(good);
  ASSERT_EQ(GetPicImageInfo(&first), PicKindPlain);

  struct Case { const char* name; std::vector<uint8_t> bytes; bool create; };
  std::vector<uint8_t> shortHeader = tavlotest::PicHeader(252, 0, 7, 8, 9, 1);
  shortHeader.resize(289);
  const Case cases[] = {
      {"missing file", {}, false},
      {"empty file", {}, true},
      {"header one byte short", shortHeader, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("bad.pic");
    std::remove(path.c_str());
    if (c.create) tavlotest::WriteBytes(path, c.bytes);
    ImageFileInfo info = InfoFor(path);
    info.width = info.height = info.highThreshold = info.lowThreshold = kUntouched;
    EXPECT_EQ(GetPicImageInfo(&info), ImageStatusCannotRead);
    EXPECT_EQ(info.width, kUntouched);
    EXPECT_EQ(info.height, kUntouched);
    EXPECT_EQ(info.highThreshold, kUntouched);
    EXPECT_EQ(info.lowThreshold, kUntouched);
  }
}

TEST(Pic, WriteThenReadRoundTrip) {
  TempDir dir;
  const int16_t w = 37, h = 23;
  const std::vector<int16_t> pixels = RandomPixels(static_cast<size_t>(w) * h, 1);
  ImageFileInfo out = InfoFor(dir.File("round.pic"));
  out.width = w;
  out.height = h;
  out.highThreshold = 3000;
  out.lowThreshold = -200;
  ASSERT_EQ(writepic(&out, pixels.data()), ImageStatusOk);

  // The file is byte for byte what the format describes.
  EXPECT_EQ(tavlotest::ReadBytes(out.path), tavlotest::EncodePic(w, h, 3000, -200, pixels));

  ImageFileInfo in = InfoFor(out.path);
  ASSERT_EQ(GetPicImageInfo(&in), PicKindPlain);
  EXPECT_EQ(in.width, w);
  EXPECT_EQ(in.height, h);
  EXPECT_EQ(in.highThreshold, 3000);
  EXPECT_EQ(in.lowThreshold, -200);
  std::vector<int16_t> back(pixels.size(), 1);
  ASSERT_EQ(readpic(&in, back.data()), ImageStatusOk);
  EXPECT_EQ(back, pixels);
  // No temporary file is left beside the image.
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), std::vector<std::string>{"round.pic"});
}

TEST(Pic, Read7852TakesPixelsFromOffset299) {
  TempDir dir;
  std::vector<uint8_t> bytes = tavlotest::PicHeader(253, 0, 3, 2, 0, 0);
  bytes.resize(299, 0xEE);
  const int16_t values[] = {1, -2, 300, -400, 32767, -32768};
  for (int16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
  }
  const std::string path = dir.File("atlas.pic");
  tavlotest::WriteBytes(path, bytes);
  ImageFileInfo info = InfoFor(path);
  ASSERT_EQ(GetPicImageInfo(&info), PicKind7852);
  std::vector<int16_t> pixels(6);
  ASSERT_EQ(readpic7852(&info, pixels.data()), ImageStatusOk);
  EXPECT_EQ(pixels, std::vector<int16_t>(std::begin(values), std::end(values)));
}

// A truncated file used to report success and keep the previous image's
// pixels; now it reports 255 and the missing pixels are cleared.
TEST(Pic, TruncatedFileReportsReadError) {
  TempDir dir;
  const std::vector<int16_t> pixels = {10, 20, 30, 40, 50, 60};
  std::vector<uint8_t> bytes = tavlotest::EncodePic(3, 2, 100, 0, pixels);
  bytes.resize(290 + 2 * 4 + 1);  // four whole pixels and half of the fifth
  const std::string path = dir.File("short.pic");
  tavlotest::WriteBytes(path, bytes);
  ImageFileInfo info = InfoFor(path);
  info.width = 3;
  info.height = 2;
  std::vector<int16_t> previous(6, -7);
  EXPECT_EQ(readpic(&info, previous.data()), ImageStatusCannotRead);
  EXPECT_EQ(previous, (std::vector<int16_t>{10, 20, 30, 40, 0, 0}));

  ImageFileInfo missing = InfoFor(dir.File("none.pic"));
  missing.width = 3;
  missing.height = 2;
  EXPECT_EQ(readpic(&missing, previous.data()), ImageStatusCannotRead);
}

// Write errors used to be ignored; a file-size limit makes the write fail
// part way, and the older file at the path must survive.
TEST(Pic, WriteErrorReports253AndKeepsOldFile) {
  TempDir dir;
  const std::string path = dir.File("keep.pic");
  const std::vector<uint8_t> old = tavlotest::EncodePic(2, 1, 1, 0, {5, 6});
  tavlotest::WriteBytes(path, old);

  const std::vector<int16_t> big(200 * 200, 9);
  ImageFileInfo info = InfoFor(path);
  info.width = 200;
  info.height = 200;
  info.highThreshold = 1;

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t result = writepic(&info, big.data());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, ImageStatusCannotWrite);
  EXPECT_EQ(tavlotest::ReadBytes(path), old);
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), std::vector<std::string>{"keep.pic"});
}

TEST(Pic, WriteIntoMissingFolderReports253) {
  TempDir dir;
  ImageFileInfo info = InfoFor(dir.File("no/such/folder/x.pic"));
  info.width = 1;
  info.height = 1;
  const int16_t pixel = 1;
  EXPECT_EQ(writepic(&info, &pixel), ImageStatusCannotWrite);
}

// A size below 1 used to read nothing and report success, leaving the
// caller's array as it was; every reader now refuses it before reading.
TEST(Pic, ReadersRefuseSizeBelowOne) {
  TempDir dir;
  const std::string path = dir.File("sized.pic");
  tavlotest::WriteBytes(path, tavlotest::EncodePic(2, 2, 100, 0, {1, 2, 3, 4}));
  using Reader = int16_t (*)(const ImageFileInfo*, int16_t*);
  const struct {
    const char* name;
    Reader read;
  } readers[] = {{"readpic", readpic},
                 {"readpic7852", readpic7852},
                 {"readcps1", readcps1},
                 {"readcps2", readcps2}};
  const struct {
    int16_t width, height;
  } sizes[] = {{-5, 2}, {2, -5}, {0, 2}, {2, 0}, {-1, -1}, {-32768, 1}};
  for (const auto& reader : readers) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(reader.name) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      ImageFileInfo info = InfoFor(path);
      info.width = size.width;
      info.height = size.height;
      int16_t pixel = kUntouched;
      EXPECT_EQ(reader.read(&info, &pixel), ImageStatusCannotRead);
      EXPECT_EQ(pixel, kUntouched);
    }
  }
}

// A path that fills the whole 128-byte field has no terminator; it used to be
// cut, now it is refused: 255 for the readers, 253 for the writer.
TEST(Pic, PathWithoutTerminatorIsRefused) {
  TempDir dir;
  ImageFileInfo info{};
  std::memset(info.path, 'a', sizeof info.path);
  info.width = 1;
  info.height = 1;
  int16_t pixel = 3;
  EXPECT_EQ(GetPicImageInfo(&info), ImageStatusCannotRead);
  EXPECT_EQ(readpic(&info, &pixel), ImageStatusCannotRead);
  EXPECT_EQ(readpic7852(&info, &pixel), ImageStatusCannotRead);
  EXPECT_EQ(readcps1(&info, &pixel), ImageStatusCannotRead);
  EXPECT_EQ(readcps2(&info, &pixel), ImageStatusCannotRead);
  EXPECT_EQ(writepic(&info, &pixel), ImageStatusCannotWrite);
  info.highThreshold = 1;
  EXPECT_EQ(savebmp(&info, &pixel), ImageStatusCannotWrite);

  // The longest path that fits (127 bytes) is used as it is.
  std::string longest = dir.path() + "/";
  longest += std::string(127 - longest.size(), 'p');
  ASSERT_EQ(longest.size(), 127u);
  ImageFileInfo fits = InfoFor(longest);
  fits.width = 1;
  fits.height = 1;
  EXPECT_EQ(writepic(&fits, &pixel), ImageStatusOk);
  EXPECT_TRUE(tavlotest::FileExists(longest));
}

}  // namespace
