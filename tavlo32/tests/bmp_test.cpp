// 8-bit palette BMP rendering: palettes, index mapping, file layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "bmp.h"
#include "support/test_files.h"
#include "tavlo32.h"
#include "UnprivilegedUser.h"

namespace {

using tavlotest::TempDir;
using tavlotest::U16At;
using tavlotest::U32At;

// Checks the palettes, the mapping from pixel value to palette index, and the files savebmp
// writes. The Palette tests hold BuildPalette and PaletteIndex to fixed numbers; the Savebmp tests
// then take PaletteIndex as their reference for pixel bytes, so a wrong mapping shows up in the
// former. Cases sit in tables and are named through SCOPED_TRACE, and BmpInfo builds the record
// for each savebmp call. The last test also depends on Fits2pic and the PIC reader for its input
// images.
struct PaletteCase {
  const char* name;
  int palette;
  int entry;
  int blue, green, red;
};

// Entries listed with the palette definitions (blue, green, red).
const PaletteCase kPaletteCases[] = {
    {"grey 37", 1, 37, 37, 37, 37},
    {"grey 255", 1, 255, 255, 255, 255},
    {"orange 0", 2, 0, 32, 15, 66},
    {"orange 60", 2, 60, 98, 46, 113},
    {"orange 95", 2, 95, 117, 78, 144},
    {"orange 128", 2, 128, 100, 116, 173},
    {"orange 150", 2, 150, 76, 144, 192},
    {"orange 210", 2, 210, 18, 212, 227},
    {"orange 255", 2, 255, 3, 234, 234},
    {"rainbow 0", 3, 0, 30, 9, 10},
    {"rainbow 60", 3, 60, 235, 74, 47},
    {"rainbow 95", 3, 95, 117, 153, 92},
    {"rainbow 128", 3, 128, 17, 219, 146},
    {"rainbow 150", 3, 150, 2, 235, 182},
    {"rainbow 210", 3, 210, 0, 141, 235},
    {"rainbow 255", 3, 255, 0, 49, 203},
    {"palette 0 is the rainbow", 0, 60, 235, 74, 47},
};

TEST(Palette, PublishedEntries) {
  for (const PaletteCase& c : kPaletteCases) {
    SCOPED_TRACE(c.name);
    unsigned char entries[4 * 256];
    tavlo::BuildPalette(c.palette, entries);
    // Entries take four bytes each, so entry 60 starts at byte 240.
    const unsigned char* e = entries + 4 * c.entry;
    EXPECT_EQ(e[0], c.blue);
    EXPECT_EQ(e[1], c.green);
    EXPECT_EQ(e[2], c.red);
    EXPECT_EQ(e[3], 0);
  }
}

struct IndexCase {
  const char* name;
  int low, high, value, index;
};

// The expected values follow (value - low) * 256 / (high - low) with the fraction dropped, limited
// to 0..255: 150 between 100 and 200 gives 50 * 256 / 100 = 128, and 199 gives 253.44, so 253.
// With low above high both differences change sign, which inverts the picture without a separate
// rule.
const IndexCase kIndexCases[] = {
    {"middle", 100, 200, 150, 128},
    {"just below high", 100, 200, 199, 253},
    {"high maps to 256, limited", 100, 200, 200, 255},
    {"below low", 100, 200, 99, 0},
    {"low", 100, 200, 100, 0},
    {"far above", 100, 200, 32767, 255},
    {"negative: middle", 200, 100, 150, 128},
    {"negative: high threshold is white", 200, 100, 100, 255},
    {"negative: above low is black", 200, 100, 250, 0},
    {"full 16-bit span", -32768, 32767, 32767, 255},
};

TEST(Palette, IndexMapping) {
  for (const IndexCase& c : kIndexCases) {
    SCOPED_TRACE(c.name);
    // The function takes the value first, while the table lists it after the thresholds.
    EXPECT_EQ(tavlo::PaletteIndex(c.value, c.low, c.high), c.index);
  }
}

ImageFileInfo BmpInfo(const std::string& path, int16_t w, int16_t h, int16_t low, int16_t high,
                      int16_t palette) {
  // Zeroed first: strncpy copies at most one byte less than the field holds, so the last byte
  // stays as the terminator.
  ImageFileInfo info{};
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  info.width = w;
  info.height = h;
  info.lowThreshold = low;
  info.highThreshold = high;
  info.palette = palette;
  return info;
}

TEST(Savebmp, FileLayoutAndRows) {
  TempDir dir;
  // BMP rows are padded to a multiple of 4 bytes, so the widths cover padding of three bytes and
  // of none.
  struct Case { const char* name; int16_t width; uint32_t rowSize; };
  const Case cases[] = {{"width 5 pads to 8", 5, 8}, {"width 8 needs no padding", 8, 8},
                        {"width 1", 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t h = 3;
    std::vector<int16_t> pixels(static_cast<size_t>(c.width) * h);
    // Values rise by 10 from 100, so at widths 5 and 8 they pass the high threshold of 200 from
    // pixel 10 on and the limit at 255 is exercised too.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int16_t>(100 + 10 * i);
    const std::string path = dir.File("out.bmp");
    ImageFileInfo info = BmpInfo(path, c.width, h, 100, 200, 1);
    ASSERT_EQ(savebmp(&info, pixels.data()), ImageStatusOk);
    const std::vector<uint8_t> b = tavlotest::ReadBytes(path);
    // 1078 is 54 header bytes plus 256 palette entries of 4 bytes; width 5 gives 1078 + 3 * 8 =
    // 1102.
    ASSERT_EQ(b.size(), 1078 + h * c.rowSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32At(b, 2), b.size());
    EXPECT_EQ(U32At(b, 6), 0u);
    EXPECT_EQ(U32At(b, 10), 1078u);
    EXPECT_EQ(U32At(b, 14), 40u);
    EXPECT_EQ(U32At(b, 18), static_cast<uint32_t>(c.width));
    // By the BMP format a positive height means the first stored row is the bottom of the picture.
    // As image row 0 is stored first, it is displayed at the bottom.
    EXPECT_EQ(U32At(b, 22), static_cast<uint32_t>(h));
    EXPECT_EQ(U16At(b, 26), 1);
    EXPECT_EQ(U16At(b, 28), 8);
    // These fields include the compression and the number of colours used; 0 there means
    // uncompressed and the full 256 entries.
    for (size_t i = 30; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
    // Grey palette entry 37.
    EXPECT_EQ(b[54 + 4 * 37], 37);
    EXPECT_EQ(b[54 + 4 * 37 + 3], 0);
    // Row 0 of the image first; padding bytes 0.
    for (int y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < c.rowSize; ++x) {
        const uint8_t got = b[1078 + y * c.rowSize + x];
        // Padding is compared as well, so leftover bytes from an earlier row would fail the test.
        const uint8_t want = x < static_cast<uint32_t>(c.width)
                                 ? tavlo::PaletteIndex(pixels[y * c.width + x], 100, 200)
                                 : 0;
        EXPECT_EQ(got, want) << "row " << y << " column " << x;
      }
    }
  }
}

TEST(Savebmp, UnknownPalettesAreTheRainbow) {
  TempDir dir;
  const std::vector<int16_t> pixels = {0, 50, 100, 150};
  ImageFileInfo three = BmpInfo(dir.File("3.bmp"), 2, 2, 0, 150, 3);
  // Only path and palette number differ from the other record, so equal files show that 7 draws
  // with the same colours as 3.
  ImageFileInfo seven = BmpInfo(dir.File("7.bmp"), 2, 2, 0, 150, 7);
  ASSERT_EQ(savebmp(&three, pixels.data()), ImageStatusOk);
  ASSERT_EQ(savebmp(&seven, pixels.data()), ImageStatusOk);
  EXPECT_EQ(tavlotest::ReadBytes(three.path), tavlotest::ReadBytes(seven.path));
}

TEST(Savebmp, Failures) {
  TempDir dir;
  const int16_t pixel = 5;
  // Equal thresholds: 252 and no file, also an existing one stays.
  ImageFileInfo equal = BmpInfo(dir.File("equal.bmp"), 1, 1, 7, 7, 1);
  EXPECT_EQ(savebmp(&equal, &pixel), ImageStatusEqualThresholds);
  EXPECT_FALSE(tavlotest::FileExists(equal.path));
  // The second call runs with a file already in place, to show that the refusal comes before
  // anything is replaced.
  tavlotest::WriteBytes(equal.path, {1, 2, 3});
  EXPECT_EQ(savebmp(&equal, &pixel), ImageStatusEqualThresholds);
  EXPECT_EQ(tavlotest::ReadBytes(equal.path), (std::vector<uint8_t>{1, 2, 3}));

  // The folder "none" is never made, and savebmp is expected not to make it.
  ImageFileInfo noFolder = BmpInfo(dir.File("none/x.bmp"), 1, 1, 0, 10, 1);
  EXPECT_EQ(savebmp(&noFolder, &pixel), ImageStatusCannotWrite);
  // The one file left is the one the test itself wrote, so neither failure left a temporary
  // behind.
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), std::vector<std::string>{"equal.bmp"});
}

// The file a BMP replaces, as every writer of the program replaces one: a
// symbolic link is followed (the file it names gets the new picture, the
// link stays), the file keeps its mode, and a file or folder the user may
// not write is refused with the system's reason, the file kept. As an
// ordinary user (root may write any file).
TEST(Savebmp, ReplacesTheLinkedFileKeepsItsModeAndRefusesWhatTheUserMayNotWrite) {
  enum class Before { Nothing, File, LinkToFile, DanglingLink };
  struct Case {
    const char* name;
    Before before;
    mode_t fileMode;    // of the file before (or, for none, the mode expected)
    mode_t folderMode;
    int16_t status;
    int error;          // TavloLastWriteError() on a refusal
    int16_t folder;     // TavloLastWriteFolderRefused(): the folder, not the file, refused
  };
  // Fixes the mask so that the new-file cases can expect 0666 less 022, which is 0644, whatever
  // the caller's setting; the former mask is put back at the end.
  const mode_t mask = umask(022);
  const Case cases[] = {
      {"over a link: the linked file replaced, the link kept", Before::LinkToFile, 0644, 0755, ImageStatusOk, 0, 0},
      {"over a dangling link: its file made, the link kept", Before::DanglingLink, 0644, 0755, ImageStatusOk, 0, 0},
      {"over a 0600 file: it stays 0600", Before::File, 0600, 0755, ImageStatusOk, 0, 0},
      {"over a 0640 file through a link", Before::LinkToFile, 0640, 0755, ImageStatusOk, 0, 0},
      {"a new file: the umask's mode", Before::Nothing, 0644, 0755, ImageStatusOk, 0, 0},
      {"over a read-only file: refused, kept", Before::File, 0444, 0755, ImageStatusCannotWrite, EACCES, 0},
      {"over a read-only file through a link", Before::LinkToFile, 0444, 0755, ImageStatusCannotWrite, EACCES, 0},
      {"a folder that takes no new file", Before::File, 0644, 0555, ImageStatusCannotWrite, EACCES, 1},
  };
  const std::vector<int16_t> pixels = {0, 50, 100, 150};
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pictures = dir.File("pictures"), file = pictures + "/m31.bmp";
    ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
    const bool linked = c.before == Before::LinkToFile || c.before == Before::DanglingLink;
    // The path given to savebmp: the link when there is one, otherwise the picture itself.
    const std::string written = linked ? dir.File("latest.bmp") : file;
    if (c.before == Before::File || c.before == Before::LinkToFile) tavlotest::WriteBytes(file, old);
    if (linked) {
      // A relative link target is resolved from the link's own folder, so this names the picture
      // inside pictures. In the dangling case that file has not been written.
      ASSERT_EQ(symlink("pictures/m31.bmp", written.c_str()), 0);
    }
    for (const std::string& p : {dir.path(), pictures, file, written}) {
      struct stat entry {};
      // lstat looks at the link itself, so a dangling link still counts as present, while a
      // picture that does not exist yet is skipped.
      if (lstat(p.c_str(), &entry) == 0) {
        ASSERT_TRUE(kivratest::AsUnprivilegedUser::Own(p));
      }
    }
    // Without a file there is nothing to set: for those cases fileMode is only the mode expected
    // afterwards.
    if (tavlotest::FileExists(file)) {
      ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
    }
    // Set last, once everything in the folder has been created and handed over.
    ASSERT_EQ(chmod(pictures.c_str(), c.folderMode), 0);

    ImageFileInfo info = BmpInfo(written, 2, 2, 0, 150, 1);
    int16_t status = 0;
    int error = 0;
    int16_t folder = 0;
    {
      // The user applies only within this block, so the checks below run with the test's own
      // rights again.
      kivratest::AsUnprivilegedUser user;
      ASSERT_TRUE(user.Ready());
      status = savebmp(&info, pixels.data());
      // Read straight after savebmp, before another write could replace the recorded error.
      error = TavloLastWriteError();
      folder = TavloLastWriteFolderRefused();
    }
    // Deleting entries needs write permission on their folder, so the 0555 case must be opened up
    // again before clean-up.
    chmod(pictures.c_str(), 0755);
    EXPECT_EQ(status, c.status);
    struct stat st {};
    if (c.status == ImageStatusOk) {
      const std::vector<uint8_t> b = tavlotest::ReadBytes(file);
      ASSERT_GE(b.size(), size_t{2});
      EXPECT_EQ(b[0], 'B');
      EXPECT_EQ(b[1], 'M');
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      // The mask drops the file type bits and keeps the permissions along with the set-id and
      // sticky bits.
      EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    } else {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(folder, c.folder);
      // The old bytes must survive a refusal in full, not just the file's name.
      EXPECT_EQ(tavlotest::ReadBytes(file), old);
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    }
    // lstat again, since stat would follow the link and report the picture's type.
    ASSERT_EQ(lstat(written.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), linked) << "a link stays a link";
    // For the dangling link this also proves that the picture was created where the link points.
    EXPECT_EQ(tavlotest::ListFolder(pictures), std::vector<std::string>{"m31.bmp"}) << "no temporary stays";
  }
  umask(mask);
}

// The pixel rows of a written BMP, each cut to the image width.
std::vector<uint8_t> BmpIndexes(const std::string& path, int width, int height) {
  const std::vector<uint8_t> b = tavlotest::ReadBytes(path);
  const uint32_t rowSize = tavlo::Bmp8RowSize(width);
  std::vector<uint8_t> out;
  // A file of the wrong size gives an empty result, which the caller's size check reports, instead
  // of reading past the end of the bytes.
  if (b.size() != 1078 + static_cast<size_t>(height) * rowSize) return out;
  for (int y = 0; y < height; ++y) {
    // Steps by the padded row size but copies only width bytes, leaving out the padding.
    out.insert(out.end(), b.begin() + 1078 + y * rowSize, b.begin() + 1078 + y * rowSize + width);
  }
  return out;
}

struct ThresholdCase {
  const char* name;
  int16_t low, high;
};

// The whole-range cases have a difference of 65535, which does not fit in 16 bits, so the mapping
// has to compute in a wider type. One unit apart is the smallest span that is not refused as
// equal.
const ThresholdCase kThresholds[] = {
    {"display range of a sky image", 1000, 1300},
    {"inverted", 1300, 1000},
    {"one unit apart", 500, 501},
    {"whole 16-bit range", INT16_MIN, INT16_MAX},
    {"whole range inverted", INT16_MAX, INT16_MIN},
    {"negative values", -2000, -10},
};

// Each pixel's index is the one the mapping rule gives: every 16-bit value,
// and the committed FITS samples, under thresholds that invert, span the
// whole range or differ by one.
TEST(Savebmp, EveryPixelTakesTheIndexOfItsValue) {
  TempDir dir;
  std::vector<int16_t> every(65536);
  // The counter is an int because an int16_t could never pass INT16_MAX to end the loop. Value v
  // is stored at v + 32768, so -32768 comes first and 0 sits at 32768.
  for (int v = INT16_MIN; v <= INT16_MAX; ++v) every[static_cast<size_t>(v - INT16_MIN)] = static_cast<int16_t>(v);
  struct Image {
    std::string name;
    int width, height;
    std::vector<int16_t> pixels;
  };
  std::vector<Image> images = {{"every value", 256, 256, every}};
  for (const char* sample : {"1904-66_AZP.fits", "dss.14.29.56-62.41.05.fits.gz"}) {
    // The same name is used for each sample; the pixels are in memory before the next conversion
    // replaces the file.
    const std::string pic = dir.File("sample.pic");
    ASSERT_EQ(Fits2pic(tavlotest::TestData(std::string("fits/") + sample).c_str(), pic.c_str(), 0.0, 0, 0), 0)
        << sample;
    ImageFileInfo info{};
    std::strncpy(info.path, pic.c_str(), sizeof info.path - 1);
    // Must be the plain kind, as readpic starts at the plain pixel offset; this call also supplies
    // the size for the buffer.
    ASSERT_EQ(GetPicImageInfo(&info), PicKindPlain) << sample;
    std::vector<int16_t> pixels(static_cast<size_t>(info.width) * info.height);
    ASSERT_EQ(readpic(&info, pixels.data()), ImageStatusOk) << sample;
    images.push_back({sample, info.width, info.height, pixels});
  }
  for (const Image& image : images) {
    for (const ThresholdCase& t : kThresholds) {
      SCOPED_TRACE(image.name + ", " + t.name);
      const std::string path = dir.File("out.bmp");
      // The palette does not affect the outcome, because only the index bytes are compared and not
      // the colours.
      ImageFileInfo info = BmpInfo(path, static_cast<int16_t>(image.width),
                                   static_cast<int16_t>(image.height), t.low, t.high, 2);
      ASSERT_EQ(savebmp(&info, image.pixels.data()), ImageStatusOk);
      const std::vector<uint8_t> got = BmpIndexes(path, image.width, image.height);
      ASSERT_EQ(got.size(), image.pixels.size());
      for (size_t i = 0; i < got.size(); ++i) {
        // ASSERT stops at the first wrong pixel, where EXPECT could print up to 65536 failures for
        // one image.
        ASSERT_EQ(got[i], tavlo::PaletteIndex(image.pixels[i], t.low, t.high)) << "pixel " << i;
      }
    }
  }
}

}  // namespace
