// Paths handed beside the records: every export that names a file in a
// 128-byte field reads and writes a file of any path the system opens, the
// old entry points keep their limit, and a file that cannot be written says
// why (TavloLastWriteError).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/pic_encoders.h"
#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::TempDir;
using tavlotest::TestData;

// A folder named with Cyrillic letters (two bytes each) of `bytes` bytes
// below the test's own folder, so every path in it is longer than a record
// field whatever TMPDIR is.
std::string BesideCyrillicFolder(const TempDir& dir, size_t bytes) {
  std::string name;
  const std::string letters[] = {"Т", "у", "м", "а", "н", "н", "і", "с", "т", "ь"};
  for (size_t i = 0; name.size() + 2 <= bytes; ++i) name += letters[i % 10];
  while (name.size() < bytes) name += 'x';
  const std::string folder = dir.File(name);
  EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0) << std::strerror(errno);
  return folder;
}

std::vector<int16_t> BesideRamp(int w, int h) {
  std::vector<int16_t> pixels(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int16_t>(i * 7);
  return pixels;
}

ImageFileInfo BesideRecord(int16_t w, int16_t h) {
  ImageFileInfo info;
  std::memset(&info, 0, sizeof info);
  info.width = w;
  info.height = h;
  info.highThreshold = 3000;
  info.lowThreshold = 10;
  info.palette = 1;
  return info;
}

// Each export with a path beside the record, in a 200-byte Cyrillic folder:
// the new entry point does the work; the old one, given the same path in
// its field (it cannot hold it), refuses without touching the file system.
TEST(PathsBesideTheRecord, EveryExportTakesAPathOfAnyLength) {
  TempDir dir;
  const std::string folder = BesideCyrillicFolder(dir, 200);
  const std::vector<int16_t> pixels = BesideRamp(12, 9);
  struct Case {
    const char* name;
    std::function<int16_t(const std::string& folder)> run;  // the new export's result
    int16_t expected;
    std::function<bool(const std::string& folder)> check;   // what it left
  };
  const Case kCases[] = {
      {"writepicWithPath writes the PIC",
       [&](const std::string& f) {
         ImageFileInfo info = BesideRecord(12, 9);
         return writepicWithPath(&info, (f + "/out.pic").c_str(), pixels.data());
       },
       0,
       [](const std::string& f) { return tavlotest::ReadBytes(f + "/out.pic").size() == 290 + 12 * 9 * 2; }},
      {"GetPicImageInfoWithPath reads the size and thresholds",
       [&](const std::string& f) {
         tavlotest::WriteBytes(f + "/in.pic", tavlotest::EncodePic(12, 9, 3000, 10, pixels));
         ImageFileInfo info = BesideRecord(0, 0);
         const int16_t kind = GetPicImageInfoWithPath(&info, (f + "/in.pic").c_str());
         return kind == 0 && info.width == 12 && info.height == 9 && info.highThreshold == 3000 ? kind : int16_t{-2};
       },
       0, nullptr},
      {"readpicWithPath reads the pixels",
       [&](const std::string& f) {
         tavlotest::WriteBytes(f + "/in.pic", tavlotest::EncodePic(12, 9, 3000, 10, pixels));
         ImageFileInfo info = BesideRecord(12, 9);
         std::vector<int16_t> read(pixels.size());
         const int16_t status = readpicWithPath(&info, (f + "/in.pic").c_str(), read.data());
         return read == pixels ? status : int16_t{-2};
       },
       0, nullptr},
      {"readpic7852WithPath reads from offset 299",
       [&](const std::string& f) {
         std::vector<uint8_t> bytes(299, 0);
         for (int16_t v : pixels) {
           bytes.push_back(static_cast<uint8_t>(v & 0xff));
           bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
         }
         tavlotest::WriteBytes(f + "/k3.pic", bytes);
         ImageFileInfo info = BesideRecord(12, 9);
         std::vector<int16_t> read(pixels.size());
         const int16_t status = readpic7852WithPath(&info, (f + "/k3.pic").c_str(), read.data());
         return read == pixels ? status : int16_t{-2};
       },
       0, nullptr},
      {"readcps1WithPath decodes the rows",
       [&](const std::string& f) {
         tavlotest::WriteBytes(f + "/c1.pic", tavlotest::EncodeCps1(12, 9, pixels));
         ImageFileInfo info = BesideRecord(12, 9);
         std::vector<int16_t> read(pixels.size());
         const int16_t status = readcps1WithPath(&info, (f + "/c1.pic").c_str(), read.data());
         return read == pixels ? status : int16_t{-2};
       },
       0, nullptr},
      {"readcps2WithPath decodes the Huffman layer",
       [&](const std::string& f) {
         tavlotest::WriteBytes(f + "/c2.pic", tavlotest::EncodeCps2(12, 9, pixels));
         ImageFileInfo info = BesideRecord(12, 9);
         std::vector<int16_t> read(pixels.size());
         const int16_t status = readcps2WithPath(&info, (f + "/c2.pic").c_str(), read.data());
         return read == pixels ? status : int16_t{-2};
       },
       0, nullptr},
      {"savebmpWithPath renders the BMP",
       [&](const std::string& f) {
         ImageFileInfo info = BesideRecord(12, 9);
         return savebmpWithPath(&info, (f + "/out.bmp").c_str(), pixels.data());
       },
       0, [](const std::string& f) { return tavlotest::ReadBytes(f + "/out.bmp").size() == 1078 + 12 * 9; }},
      {"GetJpegImageInfoWithPath reads the size",
       [](const std::string& f) {
         tavlotest::WriteBytes(f + "/m31.jpg", tavlotest::ReadBytes(TestData("jpeg/m31.jpg")));
         JpegFileInfo info;
         std::memset(&info, 0, sizeof info);
         const int16_t status = GetJpegImageInfoWithPath(&info, (f + "/m31.jpg").c_str());
         return info.width > 0 && info.height > 0 ? status : int16_t{-2};
       },
       0, nullptr},
      {"ReadJpegImageWithPaths writes the BMP",
       [](const std::string& f) {
         tavlotest::WriteBytes(f + "/m31.jpg", tavlotest::ReadBytes(TestData("jpeg/m31.jpg")));
         JpegFileInfo info;
         std::memset(&info, 0, sizeof info);
         return ReadJpegImageWithPaths(&info, (f + "/m31.jpg").c_str(), (f + "/m31.bmp").c_str());
       },
       0,
       [](const std::string& f) {
         const std::vector<uint8_t> bmp = tavlotest::ReadBytes(f + "/m31.bmp");
         return bmp.size() > 54 && bmp[0] == 'B' && bmp[1] == 'M';
       }},
      {"Fits2pic converts into a long path",
       [](const std::string& f) {
         const std::string fits = f + "/plate.fits.gz";
         tavlotest::WriteBytes(fits, tavlotest::ReadBytes(TestData("fits/dss.14.29.56-62.41.05.fits.gz")));
         return Fits2pic(fits.c_str(), (f + "/plate.pic").c_str(), 0.0, 0, 0);
       },
       0, [](const std::string& f) { return tavlotest::FileExists(f + "/plate.pic"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(folder.size() + 8, 128u);
    EXPECT_EQ(c.run(folder), c.expected);
    if (c.check) {
      EXPECT_TRUE(c.check(folder));
    }
    EXPECT_EQ(TavloLastWriteError(), 0);
  }

  // The old entry points keep their 128-byte fields: a longer path is
  // refused, never cut to another file's name.
  ImageFileInfo info = BesideRecord(12, 9);
  std::memset(info.path, 'a', sizeof info.path);
  EXPECT_EQ(GetPicImageInfo(&info), ImageStatusCannotRead);
  EXPECT_EQ(writepic(&info, pixels.data()), ImageStatusCannotWrite);
  // A null path beside the record takes the record's field.
  const std::string shortPath = dir.File("short.pic");
  info = BesideRecord(12, 9);
  std::memcpy(info.path, shortPath.c_str(), shortPath.size() + 1);
  EXPECT_EQ(writepicWithPath(&info, nullptr, pixels.data()), 0);
  EXPECT_TRUE(tavlotest::FileExists(shortPath));
  // An empty path beside the record is no file.
  EXPECT_EQ(GetPicImageInfoWithPath(&info, ""), ImageStatusCannotRead);
  EXPECT_EQ(writepicWithPath(&info, "", pixels.data()), ImageStatusCannotWrite);
}

// An output file that cannot be written: each writer fails with the
// system's reason kept for the caller, and the JPEG conversion tells its
// BMP apart from a JPEG it could not read.
TEST(PathsBesideTheRecord, AFileThatCannotBeWrittenKeepsTheSystemsReason) {
  TempDir dir;
  // A file where the folder should be: nothing can be made in it, whoever
  // runs the test (root too).
  const std::string blocker = dir.File("kivra");
  tavlotest::WriteBytes(blocker, {'x'});
  const std::string missing = dir.File("no folder");
  const std::vector<int16_t> pixels = BesideRamp(12, 9);
  const std::string jpeg = TestData("jpeg/m31.jpg");
  const std::string fits = TestData("fits/dss.14.29.56-62.41.05.fits.gz");
  struct Case {
    const char* name;
    std::function<int16_t(const std::string& target)> write;
    int16_t expected;
  };
  const Case kCases[] = {
      {"writepicWithPath",
       [&](const std::string& t) {
         ImageFileInfo info = BesideRecord(12, 9);
         return writepicWithPath(&info, t.c_str(), pixels.data());
       },
       ImageStatusCannotWrite},
      {"savebmpWithPath",
       [&](const std::string& t) {
         ImageFileInfo info = BesideRecord(12, 9);
         return savebmpWithPath(&info, t.c_str(), pixels.data());
       },
       ImageStatusCannotWrite},
      {"ReadJpegImageWithPaths: 253, not a JPEG failure",
       [&](const std::string& t) {
         JpegFileInfo info;
         std::memset(&info, 0, sizeof info);
         const int16_t status = ReadJpegImageWithPaths(&info, jpeg.c_str(), t.c_str());
         return info.errorText[0] == '\0' ? status : int16_t{-2};
       },
       ImageStatusCannotWrite},
      {"Fits2pic", [&](const std::string& t) { return Fits2pic(fits.c_str(), t.c_str(), 0.0, 0, 0); }, -1},
      {"FitsInfo", [&](const std::string& t) { return FitsInfo(fits.c_str(), t.c_str()); }, -1},
  };
  struct Place {
    const char* name;
    std::string target;
    int error;
  };
  const Place kPlaces[] = {
      {"a file in the folder's place", blocker + "/_Kivraw_tmp.out", ENOTDIR},
      {"a folder that does not exist", missing + "/_Kivraw_tmp.out", ENOENT},
  };
  for (const Place& p : kPlaces) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", " + p.name);
      EXPECT_EQ(c.write(p.target), c.expected);
      EXPECT_EQ(TavloLastWriteError(), p.error) << std::strerror(TavloLastWriteError());
      // The next export that writes starts afresh.
      ImageFileInfo info = BesideRecord(12, 9);
      ASSERT_EQ(writepicWithPath(&info, dir.File("fine.pic").c_str(), pixels.data()), 0);
      EXPECT_EQ(TavloLastWriteError(), 0);
    }
  }
  // The old ReadJpegImage keeps its 255 for a BMP it could not write.
  JpegFileInfo info;
  std::memset(&info, 0, sizeof info);
  const std::string bmp = blocker + "/x.bmp";
  if (jpeg.size() < sizeof info.jpegPath && bmp.size() < sizeof info.bmpPath) {
    std::memcpy(info.jpegPath, jpeg.c_str(), jpeg.size() + 1);
    std::memcpy(info.bmpPath, bmp.c_str(), bmp.size() + 1);
    EXPECT_EQ(ReadJpegImage(&info), ImageStatusCannotRead);
  }
}

}  // namespace
