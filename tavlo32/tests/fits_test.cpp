// FITS to PIC conversion and the header dump, against files written here
// with CFITSIO and against astropy's sample files.
#include <gtest/gtest.h>
#include <fitsio.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fits.h"
#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::TempDir;
using tavlotest::TestData;

struct FitsImage {
  int bitpix;
  long width, height;
  std::vector<double> values;  // width x height, first axis fastest
  bool hasBlank = false;
  long long blank = 0;
};

// Writes the image with CFITSIO; with a BLANK value the values are stored raw.
void WriteFits(const std::string& path, const FitsImage& image) {
  int status = 0;
  fitsfile* f = nullptr;
  ffdkinit(&f, path.c_str(), &status);
  long axes[2] = {image.width, image.height};
  ffcrim(f, image.bitpix, 2, axes, &status);
  if (image.hasBlank) {
    long long blank = image.blank;
    ffpky(f, TLONGLONG, "BLANK", &blank, "undefined", &status);
  }
  std::vector<double> values = image.values;
  ffppr(f, TDOUBLE, 1, static_cast<LONGLONG>(values.size()), values.data(), &status);
  ffclos(f, &status);
  ASSERT_EQ(status, 0) << path;
}

// CFITSIO's own reading of a sample file, the oracle of the tests. The file
// is read (and inflated when it is gzip) by zlib and given to CFITSIO from
// memory, so the oracle reads the same whatever folder the checkout or the
// temporary folder lies in.
class OracleFile {
 public:
  explicit OracleFile(const std::string& path) {
    gzFile gz = gzopen(path.c_str(), "rb");
    EXPECT_NE(gz, nullptr) << path;
    if (gz == nullptr) return;
    char chunk[65536];
    for (int n; (n = gzread(gz, chunk, sizeof chunk)) > 0;) bytes_.insert(bytes_.end(), chunk, chunk + n);
    gzclose(gz);
    address_ = bytes_.data();
    size_ = bytes_.size();
    ffomem(&file_, "oracle.fits", READONLY, &address_, &size_, 0, nullptr, &status);
    EXPECT_EQ(status, 0) << path;
  }
  ~OracleFile() {
    int closing = 0;
    if (file_ != nullptr) ffclos(file_, &closing);
  }
  OracleFile(const OracleFile&) = delete;
  OracleFile& operator=(const OracleFile&) = delete;
  fitsfile* get() const { return file_; }
  int status = 0;

 private:
  std::vector<char> bytes_;
  void* address_ = nullptr;
  size_t size_ = 0;
  fitsfile* file_ = nullptr;
};

struct Pic {
  int16_t kind = -1;
  ImageFileInfo info{};
  std::vector<int16_t> pixels;
};

Pic ReadPic(const std::string& path) {
  Pic pic;
  std::strncpy(pic.info.path, path.c_str(), sizeof pic.info.path - 1);
  pic.kind = GetPicImageInfo(&pic.info);
  if (pic.kind != PicKindPlain) return pic;
  pic.pixels.resize(static_cast<size_t>(pic.info.width) * pic.info.height);
  EXPECT_EQ(readpic(&pic.info, pic.pixels.data()), ImageStatusOk);
  return pic;
}

struct PixelCase {
  const char* name;
  float value;
  int16_t pixel;
};

const PixelCase kPixelCases[] = {
    {"40000.7 wraps", 40000.7f, -25536},
    {"-3.9 toward zero", -3.9f, -3},
    {"3.9 toward zero", 3.9f, 3},
    {"65536 wraps to 0", 65536.0f, 0},
    {"-32769 wraps to 32767", -32769.0f, 32767},
    {"-40000 wraps", -40000.0f, 25536},
    {"1e10 modulo 65536", 1e10f, static_cast<int16_t>(static_cast<uint16_t>(1410065408u & 0xFFFF))},
    {"not a number", std::nanf(""), 0},
    {"infinity", INFINITY, 0},
};

TEST(FitsValue, TruncatedAndWrappedTo16Bits) {
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tavlo::FitsValueToPixel(c.value), c.pixel);
  }
}

TEST(Fits2pic, PixelsThresholdsAndUndefinedValues) {
  struct Case {
    const char* name;
    FitsImage image;
    int16_t low, high;
    std::vector<int16_t> pixels;  // empty: every pixel equal to `low`
  };
  const std::vector<double> flat1000(100 * 100, 1000.0);
  const std::vector<double> flat9000(100 * 100, 9000.0);
  const std::vector<double> flatNeg(10 * 10, -10000.0);
  const Case cases[] = {
      {"16-bit, background 1000", {SHORT_IMG, 100, 100, flat1000}, 1000, 4000, {}},
      {"16-bit, background 9000: high limited", {SHORT_IMG, 100, 100, flat9000}, 9000, 32767, {}},
      {"32-bit 2-D", {LONG_IMG, 10, 10, std::vector<double>(100, 9000.0)}, 9000, 32767, {}},
      {"negative background: high limited below", {SHORT_IMG, 10, 10, flatNeg}, -10000, -32768, {}},
      // 2 x 3 image: the mean path of the background (under 5 pixels).
      {"floats truncated and wrapped", {FLOAT_IMG, 2, 3, {40000.7, -3.9, 1, 2, 3, 4}}, -4254, -17016,
       {-25536, -3, 1, 2, 3, 4}},
      {"16-bit BLANK reads as 0", {SHORT_IMG, 3, 1, {5, -99, 7}, true, -99}, 4, 16, {5, 0, 7}},
      {"32-bit BLANK reads as 0", {LONG_IMG, 3, 1, {5, 123456, 7}, true, 123456}, 4, 16, {5, 0, 7}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fits = dir.File("in.fits");
    std::remove(fits.c_str());
    WriteFits(fits, c.image);
    const std::string pic = dir.File("out.pic");
    ASSERT_EQ(Fits2pic(fits.c_str(), pic.c_str(), 0.0, 0, 0), 0);
    const Pic out = ReadPic(pic);
    ASSERT_EQ(out.kind, PicKindPlain);
    EXPECT_EQ(out.info.width, c.image.width);
    EXPECT_EQ(out.info.height, c.image.height);
    EXPECT_EQ(out.info.lowThreshold, c.low);
    EXPECT_EQ(out.info.highThreshold, c.high);
    if (c.pixels.empty()) {
      EXPECT_EQ(out.pixels, std::vector<int16_t>(out.pixels.size(), c.low));
    } else {
      EXPECT_EQ(out.pixels, c.pixels);
    }
  }
}

TEST(Fits2pic, MirrorsAfterReading) {
  TempDir dir;
  const std::string fits = dir.File("m.fits");
  WriteFits(fits, {SHORT_IMG, 3, 2, {1, 2, 3, 4, 5, 6}});
  struct Case { const char* name; int16_t h, v; std::vector<int16_t> pixels; };
  const Case cases[] = {
      {"as read", 0, 0, {1, 2, 3, 4, 5, 6}},
      {"horizontal: a b c gives c b a", 1, 0, {3, 2, 1, 6, 5, 4}},
      {"vertical", 0, -1, {4, 5, 6, 1, 2, 3}},
      {"both", 7, 7, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Fits2pic(fits.c_str(), dir.File("m.pic").c_str(), 0.0, c.h, c.v), 0);
    EXPECT_EQ(ReadPic(dir.File("m.pic")).pixels, c.pixels);
  }
}

// A bilinear interpolation of a plane is exact, so every rotated pixel
// inside the bounds is the plane's value at its source position.
TEST(RotateImage, BilinearWithinTheBounds) {
  const int w = 10, h = 10;
  std::vector<int16_t> pixels(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = static_cast<int16_t>(1000 + 100 * x + 10 * y);
  const double angle = 0.3;
  ASSERT_TRUE(tavlo::RotateImage(pixels.data(), w, h, angle));
  const double cx = 4.5, cy = 4.5;
  int inside = 0, zero = 0, extrapolated = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double sx = cx + std::cos(angle) * (x - cx) + std::sin(angle) * (y - cy);
      const double sy = cy - std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy);
      const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
      const int16_t got = pixels[y * w + x];
      if (ix >= 0 && ix < w - 2 && iy >= 0 && iy < h - 2) {
        ++inside;
        if (sx < 0 || sy < 0) ++extrapolated;
        EXPECT_NEAR(got, 1000 + 100 * sx + 10 * sy + 0.5, 1.0) << x << "," << y;
      } else {
        ++zero;
        EXPECT_EQ(got, 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 30);
  EXPECT_GT(zero, 10);
  EXPECT_GT(extrapolated, 0);  // sources between -1 and 0 interpolate from column or row 0
}

TEST(RotateImage, LastTwoColumnsGiveZero) {
  // A half turn maps target x to source 9 - x: targets 0 and 1 read columns 9
  // and 8, at or beyond w - 2, and become 0.
  const int w = 10, h = 10;
  std::vector<int16_t> pixels(w * h, 500);
  ASSERT_TRUE(tavlo::RotateImage(pixels.data(), w, h, 3.141592653589793));
  for (int y = 2; y < 8; ++y) {
    EXPECT_EQ(pixels[y * w + 0], 0);
    EXPECT_EQ(pixels[y * w + 1], 0);
    EXPECT_EQ(pixels[y * w + 5], 500);
  }
}

// An axis above 32767 used to be written as its low 16 bits.
TEST(Fits2pic, RefusesAxesAbove32767) {
  TempDir dir;
  const std::string fits = dir.File("wide.fits");
  WriteFits(fits, {BYTE_IMG, 40000, 1, std::vector<double>(40000, 1.0)});
  const std::string pic = dir.File("wide.pic");
  EXPECT_EQ(Fits2pic(fits.c_str(), pic.c_str(), 0.0, 0, 0), -1);
  EXPECT_FALSE(tavlotest::FileExists(pic));
}

TEST(Fits2pic, Failures) {
  TempDir dir;
  const std::string fits = dir.File("ok.fits");
  WriteFits(fits, {SHORT_IMG, 2, 2, {1, 2, 3, 4}});
  // CFITSIO's own status for a file it cannot open.
  EXPECT_EQ(Fits2pic(dir.File("missing.fits").c_str(), dir.File("a.pic").c_str(), 0, 0, 0),
            FILE_NOT_OPENED);
  EXPECT_EQ(FitsInfo(dir.File("missing.fits").c_str(), dir.File("a.txt").c_str()), FILE_NOT_OPENED);
  // A path is a file name, not CFITSIO's extended syntax (an image section).
  const std::string section = fits + "[1:1,1:1]";
  EXPECT_EQ(Fits2pic(section.c_str(), dir.File("a.pic").c_str(), 0, 0, 0), FILE_NOT_OPENED);
  // PIC or text file that cannot be created.
  EXPECT_EQ(Fits2pic(fits.c_str(), dir.File("no/a.pic").c_str(), 0, 0, 0), -1);
  EXPECT_EQ(FitsInfo(fits.c_str(), dir.File("no/a.txt").c_str()), -1);
  // A file that is no FITS: CFITSIO's status, not 0.
  tavlotest::WriteBytes(dir.File("text.fits"), std::vector<uint8_t>(3000, 'x'));
  EXPECT_NE(Fits2pic(dir.File("text.fits").c_str(), dir.File("a.pic").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(tavlotest::ListFolder(dir.path()).size(), 2u);  // ok.fits and text.fits only
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> HeaderCards(const std::string& path) {
  OracleFile f(path);
  int status = f.status;
  int n = 0, more = 0;
  ffghsp(f.get(), &n, &more, &status);
  std::vector<std::string> cards;
  for (int i = 1; i <= n; ++i) {
    char card[FLEN_CARD] = {};
    ffgrec(f.get(), i, card, &status);
    cards.push_back(card);
  }
  EXPECT_EQ(status, 0);
  return cards;
}

TEST(FitsInfo, OneLinePerKeywordRecord) {
  TempDir dir;
  const std::string fits = dir.File("h.fits");
  WriteFits(fits, {SHORT_IMG, 2, 2, {1, 2, 3, 4}});
  const std::string text = dir.File("h.txt");
  ASSERT_EQ(FitsInfo(fits.c_str(), text.c_str()), 0);
  const std::vector<std::string> lines = Lines(text);
  // SIMPLE, BITPIX, NAXIS, NAXIS1, NAXIS2, EXTEND and CFITSIO's two COMMENTs.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].substr(0, 9), "SIMPLE  =");
  EXPECT_EQ(lines[3].substr(0, 30), "NAXIS1  =                    2");

  // The DSS plate's header, card for card.
  const std::string dss = TestData("fits/dss.14.29.56-62.41.05.fits.gz");
  ASSERT_EQ(FitsInfo(dss.c_str(), text.c_str()), 0);
  EXPECT_EQ(Lines(text), HeaderCards(dss));
}

// The sample files through the whole conversion, against CFITSIO's own
// reading of the same pixels.
TEST(Fits2pic, SampleFiles) {
  struct Case { const char* name; const char* file; int bitpix; long width, height; };
  const Case cases[] = {
      {"DSS plate, 16 bits, gzip", "fits/dss.14.29.56-62.41.05.fits.gz", SHORT_IMG, 100, 100},
      {"32-bit floats", "fits/1904-66_AZP.fits", FLOAT_IMG, 192, 192},
      {"64-bit floats", "fits/header_newlines.fits", DOUBLE_IMG, 1, 1},
      {"64-bit integers, BLANK", "fits/blank.fits", LONGLONG_IMG, 1, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TestData(c.file);
    OracleFile f(path);
    int status = f.status;
    int bitpix = 0;
    ffgidt(f.get(), &bitpix, &status);
    EXPECT_EQ(bitpix, c.bitpix);
    const size_t n = static_cast<size_t>(c.width * c.height);
    std::vector<double> values(n);
    std::vector<char> undefined(n);
    int any = 0;
    ffgpfd(f.get(), 1, 1, static_cast<LONGLONG>(n), values.data(), undefined.data(), &any, &status);
    ASSERT_EQ(status, 0);

    const std::string pic = dir.File("sample.pic");
    ASSERT_EQ(Fits2pic(path.c_str(), pic.c_str(), 0.0, 0, 0), 0);
    const Pic out = ReadPic(pic);
    ASSERT_EQ(out.kind, PicKindPlain);
    ASSERT_EQ(out.info.width, c.width);
    ASSERT_EQ(out.info.height, c.height);
    for (size_t i = 0; i < n; ++i) {
      double expected = 0;
      if (!undefined[i] && std::isfinite(values[i])) {
        expected = std::fmod(std::trunc(static_cast<float>(values[i])), 65536.0);
        expected = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(expected)));
      }
      ASSERT_EQ(out.pixels[i], expected) << "pixel " << i;
    }
    if (std::string(c.file) == "fits/blank.fits") {
      EXPECT_TRUE(undefined[0]);
      EXPECT_EQ(out.pixels[0], 0);
    }
  }
}

// A folder's name never decides whether a plate is read. CFITSIO picks its
// decompressor by the name: any ".Z" in the path sent the gzip plate to its
// Unix-compress reader (status 107). Each row's folder holds the DSS plate
// saved as "plate.fits" (gzip bytes under a plain name) and an uncompressed
// image; both convert and dump as from a plain folder. CFITSIO refuses a
// name of more than 1,024 bytes (FLEN_FILENAME) by itself: a plain file at
// such a path did not open while the gzip one, read by zlib, did.
struct FolderCase {
  const char* name;
  std::vector<std::string> components;  // nested under the temporary folder
};

const FolderCase kFolderCases[] = {
    {"plain", {"plates"}},
    {"\".Z\" inside a name", {"M.Zeller"}},
    {"name ending in \".Z\"", {"old.Z"}},
    {"\"-z\" and \".gz\" in names", {"a-z.gz"}},
    {"accented letter", {"T\xC3\xA9l\xC3\xA9" "chargements"}},
    {"Cyrillic", {"\xD0\x97\xD0\xB2\xD1\x91\xD0\xB7\xD0\xB4\xD1\x8B"}},
    {"CJK", {"\xE6\x98\x9F\xE5\x9B\xB3"}},
    {"space", {"my plates"}},
    {"hash", {"#1"}},
    {"percent", {"100%"}},
    {"bracket", {"[set]"}},
    {"parenthesis", {"(copy)"}},
    {"300-byte path", {std::string(120, 'a'), std::string(120, 'b'), std::string(60, 'c')}},
    {"path beyond CFITSIO's 1,024-byte names",
     {std::string(250, 'a'), std::string(250, 'b'), std::string(250, 'c'), std::string(250, 'd'),
      std::string(100, 'e')}},
};

TEST(Fits2pic, PlatesReadWhateverTheFolderIsCalled) {
  TempDir dir;
  const std::string dss = TestData("fits/dss.14.29.56-62.41.05.fits.gz");
  const std::vector<std::string> cards = HeaderCards(dss);
  ASSERT_FALSE(cards.empty());
  const std::vector<uint8_t> plate = tavlotest::ReadBytes(dss);
  // Written by CFITSIO in the test's own folder, whose name it takes, and
  // copied into each row's.
  WriteFits(dir.File("plain.fits"), {SHORT_IMG, 2, 2, {1, 2, 3, 4}});
  const std::vector<uint8_t> plainBytes = tavlotest::ReadBytes(dir.File("plain.fits"));
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(c.name);
    std::string folder = dir.path();
    for (const std::string& part : c.components) {
      folder += "/" + part;
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    }
    const std::string fits = folder + "/plate.fits";
    const std::string plain = folder + "/plain.fits";
    tavlotest::WriteBytes(fits, plate);
    tavlotest::WriteBytes(plain, plainBytes);
    if (c.components.size() > 1) {
      ASSERT_GE(fits.size(), 300u);
    }

    // The PIC reader takes its path in a 128-byte record field: the result is
    // read back from the test's own folder.
    const std::string pic = folder + "/plate.pic";
    const std::string check = dir.File("check.pic");
    const int16_t converted = Fits2pic(fits.c_str(), pic.c_str(), 0.0, 0, 0);
    EXPECT_EQ(converted, 0);
    if (converted != 0) continue;  // the next rows are still tried
    ASSERT_EQ(std::rename(pic.c_str(), check.c_str()), 0);
    const Pic out = ReadPic(check);
    EXPECT_EQ(out.kind, PicKindPlain);
    EXPECT_EQ(out.info.width, 100);
    EXPECT_EQ(out.info.height, 100);
    const std::string text = folder + "/plate.txt";
    EXPECT_EQ(FitsInfo(fits.c_str(), text.c_str()), 0);
    EXPECT_EQ(Lines(text), cards);

    ASSERT_EQ(Fits2pic(plain.c_str(), pic.c_str(), 0.0, 0, 0), 0);
    ASSERT_EQ(std::rename(pic.c_str(), check.c_str()), 0);
    EXPECT_EQ(ReadPic(check).pixels, std::vector<int16_t>({1, 2, 3, 4}));
    // The sky survey's plates come uncompressed: their header is dumped too.
    const std::string plainText = folder + "/plain.txt";
    EXPECT_EQ(FitsInfo(plain.c_str(), plainText.c_str()), 0);
    EXPECT_EQ(Lines(plainText), HeaderCards(plain));
  }
}

// A gzip file cut short or damaged inflates to nothing CFITSIO can read: a
// failure, never a success with a part of the plate.
TEST(Fits2pic, DamagedGzipPlateFails) {
  TempDir dir;
  std::vector<uint8_t> plate = tavlotest::ReadBytes(TestData("fits/dss.14.29.56-62.41.05.fits.gz"));
  const std::string pic = dir.File("cut.pic");
  tavlotest::WriteBytes(dir.File("cut.fits"), std::vector<uint8_t>(plate.begin(), plate.begin() + 2000));
  EXPECT_NE(Fits2pic(dir.File("cut.fits").c_str(), pic.c_str(), 0.0, 0, 0), 0);
  tavlotest::WriteBytes(dir.File("magic.fits"), {0x1F, 0x8B});
  EXPECT_NE(Fits2pic(dir.File("magic.fits").c_str(), pic.c_str(), 0.0, 0, 0), 0);
  EXPECT_NE(FitsInfo(dir.File("magic.fits").c_str(), dir.File("magic.txt").c_str()), 0);
  EXPECT_FALSE(tavlotest::FileExists(pic));
}

}  // namespace
