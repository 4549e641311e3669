// JPEG size reading and JPEG to 24-bit BMP conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::TempDir;
using tavlotest::TestData;
using tavlotest::U16At;
using tavlotest::U32At;

// Writes a JPEG with libjpeg: 1 (grey) or 3 (RGB) components per pixel.
void WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<uint8_t>& samples, bool progressive = false) {
  // An ASSERT in a helper leaves only the helper, so after a failed open the calling test carries
  // on without its JPEG.
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. The standard manager ends the process on a fatal error, so a libjpeg failure here
  // stops the whole test program instead of failing one test.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults are chosen from in_color_space, so that field must be set first. Quality and
  // progression change what the defaults filled in, so they come after this call and before
  // jpeg_start_compress.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the row.
    // With width 5 and one component, row 2 starts at sample 10. The cast is needed because
    // libjpeg takes non-const row pointers, although it only reads them here.
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) +
                   static_cast<size_t>(c.next_scanline) * width * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Finishing writes out the data still buffered and the end marker, so it must come before
  // fclose.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(out);
}

// Samples are interleaved with no row padding, so pixel (x, y) starts at (y * width + x) *
// components. All sizes stay 0 when the file could not be opened.
struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> samples;  // top row first
};

// libjpeg's own decoding of the file, the reference for the BMP rows.
Decoded ReferenceDecode(const std::string& path) {
  Decoded d;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return d;
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, in);
  jpeg_read_header(&c, TRUE);
  // The output colour space can be changed only between jpeg_read_header, which sets its default,
  // and jpeg_start_decompress, which fixes the output size and component count read below.
  if (c.num_components == 1) c.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&c);
  d.width = static_cast<int>(c.output_width);
  d.height = static_cast<int>(c.output_height);
  d.components = c.output_components;
  d.samples.resize(static_cast<size_t>(d.width) * d.height * d.components);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = d.samples.data() + static_cast<size_t>(c.output_scanline) * d.width * d.components;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  std::fclose(in);
  return d;
}

// The record starts zeroed and each copy stops one byte short of its field, so both paths end in a
// zero. A longer path is silently cut, which is why the tests for overlong paths fill the fields
// themselves.
JpegFileInfo InfoFor(const std::string& jpeg, const std::string& bmp = "") {
  JpegFileInfo info{};
  std::strncpy(info.jpegPath, jpeg.c_str(), sizeof info.jpegPath - 1);
  std::strncpy(info.bmpPath, bmp.c_str(), sizeof info.bmpPath - 1);
  return info;
}

// Checks the whole BMP against the reference decoding: header, bottom row
// first, blue green red, grey three times, zero padding.
void ExpectBmpMatches(const std::vector<uint8_t>& b, const Decoded& d) {
  // Rows are rounded up to a multiple of 4 bytes: width 5 gives (15 + 3) / 4 * 4 = 16, width 16
  // gives (48 + 3) / 4 * 4 = 48.
  const size_t rowSize = (static_cast<size_t>(d.width) * 3 + 3) / 4 * 4;
  // This has to be an ASSERT, because the indexing below relies on the buffer having exactly this
  // size.
  ASSERT_EQ(b.size(), 54 + rowSize * d.height);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32At(b, 2), b.size());
  // Pixel data starts after the 14-byte file header and the 40-byte info header. The positive
  // height checked below is what marks the rows as stored bottom first.
  EXPECT_EQ(U32At(b, 10), 54u);
  EXPECT_EQ(U32At(b, 14), 40u);
  EXPECT_EQ(U32At(b, 18), static_cast<uint32_t>(d.width));
  EXPECT_EQ(U32At(b, 22), static_cast<uint32_t>(d.height));
  EXPECT_EQ(U16At(b, 26), 1);
  EXPECT_EQ(U16At(b, 28), 24);
  for (size_t i = 30; i < 54; ++i) ASSERT_EQ(b[i], 0) << i;
  for (int fileRow = 0; fileRow < d.height; ++fileRow) {
    // With height 3, file row 0 holds image row 2 and file row 2 holds image row 0.
    const int imageRow = d.height - 1 - fileRow;
    const uint8_t* row = b.data() + 54 + fileRow * rowSize;
    const uint8_t* src = d.samples.data() + static_cast<size_t>(imageRow) * d.width * d.components;
    for (int x = 0; x < d.width; ++x) {
      const uint8_t r = src[x * d.components];
      const uint8_t g = d.components == 3 ? src[x * 3 + 1] : r;
      const uint8_t bl = d.components == 3 ? src[x * 3 + 2] : r;
      ASSERT_EQ(row[3 * x], bl) << "file row " << fileRow << " x " << x;
      ASSERT_EQ(row[3 * x + 1], g) << "file row " << fileRow << " x " << x;
      ASSERT_EQ(row[3 * x + 2], r) << "file row " << fileRow << " x " << x;
    }
    // For width 5 this checks byte 15 alone; for width 16 the row is already 48 bytes and the loop
    // does not run.
    for (size_t p = static_cast<size_t>(d.width) * 3; p < rowSize; ++p) ASSERT_EQ(row[p], 0);
  }
}

TEST(ReadJpegImage, GreyWidth5GivesRowsOf16Bytes) {
  TempDir dir;
  // The 15 values run from 40 to 208 and all differ, so a shifted or swapped row shows up in the
  // comparison.
  std::vector<uint8_t> grey(5 * 3);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(40 + 12 * i);
  WriteJpeg(dir.File("g.jpg"), 5, 3, 1, grey);
  JpegFileInfo info = InfoFor(dir.File("g.jpg"), dir.File("g.bmp"));
  ASSERT_EQ(ReadJpegImage(&info), ImageStatusOk);
  EXPECT_EQ(info.width, 5);
  EXPECT_EQ(info.height, 3);
  const std::vector<uint8_t> b = tavlotest::ReadBytes(dir.File("g.bmp"));
  ASSERT_EQ(b.size(), 54u + 16 * 3);
  ExpectBmpMatches(b, ReferenceDecode(dir.File("g.jpg")));
  // Five pixels of three equal bytes and one zero byte.
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(b[54 + 3 * x], b[54 + 3 * x + 1]);
    EXPECT_EQ(b[54 + 3 * x], b[54 + 3 * x + 2]);
  }
  EXPECT_EQ(b[54 + 15], 0);
}

TEST(ReadJpegImage, ColourPixelsAreStoredBlueGreenRed) {
  TempDir dir;
  // A flat colour decodes back to itself within a step of rounding.
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {200, 100, 50});
  WriteJpeg(dir.File("c.jpg"), 16, 16, 3, rgb);
  JpegFileInfo info = InfoFor(dir.File("c.jpg"), dir.File("c.bmp"));
  ASSERT_EQ(ReadJpegImage(&info), ImageStatusOk);
  const std::vector<uint8_t> b = tavlotest::ReadBytes(dir.File("c.bmp"));
  const Decoded d = ReferenceDecode(dir.File("c.jpg"));
  ExpectBmpMatches(b, d);
  // The image's first pixel is the first pixel of the file's last row.
  const size_t lastRow = 54 + 48 * 15;
  // These checks tie the result to the colour put in, while the exact ones below tie it to the
  // reference decoding. Three distinct channel values make a red and blue swap visible.
  EXPECT_NEAR(b[lastRow], 50, 2);
  EXPECT_NEAR(b[lastRow + 1], 100, 2);
  EXPECT_NEAR(b[lastRow + 2], 200, 2);
  EXPECT_EQ(b[lastRow], d.samples[2]);
  EXPECT_EQ(b[lastRow + 2], d.samples[0]);
}

TEST(ReadJpegImage, SampleFiles) {
  struct Case { const char* name; const char* file; int16_t width, height; int components; };
  const Case cases[] = {
      {"colour baseline", "jpeg/m31.jpg", 256, 256, 3},
      {"grey baseline, wide", "jpeg/mw.jpg", 4096, 256, 1},
      {"colour progressive", "jpeg/m31_progressive.jpg", 256, 256, 3},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegFileInfo size = InfoFor(TestData(c.file));
    ASSERT_EQ(GetJpegImageInfo(&size), ImageStatusOk);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);

    // Every case writes the same s.bmp. The wide image leaves 3145782 bytes and the next one needs
    // 196662, so the size check would catch a file that was not truncated.
    JpegFileInfo info = InfoFor(TestData(c.file), dir.File("s.bmp"));
    ASSERT_EQ(ReadJpegImage(&info), ImageStatusOk);
    const Decoded d = ReferenceDecode(TestData(c.file));
    EXPECT_EQ(d.components, c.components);
    ExpectBmpMatches(tavlotest::ReadBytes(dir.File("s.bmp")), d);
  }
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), std::vector<std::string>{"s.bmp"});
}

TEST(Jpeg, LibraryErrorsComeBackAsText) {
  TempDir dir;
  tavlotest::WriteBytes(dir.File("zip.jpg"), {'P', 'K', 3, 4, 0, 0, 0, 0});
  for (bool convert : {false, true}) {
    SCOPED_TRACE(convert ? "ReadJpegImage" : "GetJpegImageInfo");
    JpegFileInfo info = InfoFor(dir.File("zip.jpg"), dir.File("zip.bmp"));
    // Filling the field leaves no terminating zero, so the comparison passes only if the call
    // writes both the text and its end.
    std::memset(info.errorText, 'x', sizeof info.errorText);
    const int16_t result = convert ? ReadJpegImage(&info) : GetJpegImageInfo(&info);
    EXPECT_EQ(result, ImageStatusCannotRead);
    EXPECT_STREQ(info.errorText, "Not a JPEG file: starts with 0x50 0x4b");
  }
  EXPECT_FALSE(tavlotest::FileExists(dir.File("zip.bmp")));

  // A stream cut inside its header: a fatal error, the BMP is not left behind.
  std::vector<uint8_t> m31 = tavlotest::ReadBytes(TestData("jpeg/m31.jpg"));
  m31.resize(100);
  tavlotest::WriteBytes(dir.File("cut.jpg"), m31);
  JpegFileInfo cut = InfoFor(dir.File("cut.jpg"), dir.File("cut.bmp"));
  EXPECT_EQ(ReadJpegImage(&cut), ImageStatusCannotRead);
  // The wording of this message is left open; only a non-empty text shorter than 128 characters is
  // required.
  EXPECT_GT(std::strlen(cut.errorText), 0u);
  EXPECT_LT(std::strlen(cut.errorText), 128u);
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), (std::vector<std::string>{"cut.jpg", "zip.jpg"}) );
}

TEST(Jpeg, FileFailures) {
  TempDir dir;
  // Missing JPEG: 251 and the record unchanged.
  JpegFileInfo missing = InfoFor(dir.File("none.jpg"), dir.File("none.bmp"));
  // Non-zero marks in the size and text make any write to the record show up in the byte
  // comparison.
  missing.width = 11;
  missing.height = 12;
  std::strcpy(missing.errorText, "old");
  const JpegFileInfo before = missing;
  EXPECT_EQ(GetJpegImageInfo(&missing), ImageStatusEmptySize);
  EXPECT_EQ(ReadJpegImage(&missing), ImageStatusEmptySize);
  EXPECT_EQ(std::memcmp(&missing, &before, sizeof before), 0);

  // BMP that cannot be created: 255 with an empty text.
  JpegFileInfo noFolder = InfoFor(TestData("jpeg/m31.jpg"), dir.File("no/x.bmp"));
  std::strcpy(noFolder.errorText, "old");
  EXPECT_EQ(ReadJpegImage(&noFolder), ImageStatusCannotRead);
  EXPECT_STREQ(noFolder.errorText, "");

  // Paths that fill their 128-byte fields are refused, not cut.
  JpegFileInfo longJpeg{};
  std::memset(longJpeg.jpegPath, 'j', sizeof longJpeg.jpegPath);
  EXPECT_EQ(GetJpegImageInfo(&longJpeg), ImageStatusCannotRead);
  EXPECT_GT(std::strlen(longJpeg.errorText), 0u);
  // The JPEG is readable here, so the refusal can come only from the BMP path.
  JpegFileInfo longBmp = InfoFor(TestData("jpeg/m31.jpg"));
  std::memset(longBmp.bmpPath, 'b', sizeof longBmp.bmpPath);
  EXPECT_EQ(ReadJpegImage(&longBmp), ImageStatusCannotRead);
  EXPECT_GT(std::strlen(longBmp.errorText), 0u);
}

TEST(Jpeg, CmykImagesAreRefusedWithAMessage) {
  TempDir dir;
  const std::string path = dir.File("cmyk.jpg");
  // WriteJpeg sets only RGB or grey input, so the four-component file is encoded here.
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = 8;
  c.image_height = 8;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // One row of 8 pixels with 4 samples each serves for all 8 scanlines.
  std::vector<uint8_t> row(8 * 4, 128);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(out);

  JpegFileInfo info = InfoFor(path, dir.File("cmyk.bmp"));
  EXPECT_EQ(ReadJpegImage(&info), ImageStatusCannotRead);
  EXPECT_STREQ(info.errorText, "JPEG images with 4 colour components are not supported");
  EXPECT_FALSE(tavlotest::FileExists(dir.File("cmyk.bmp")));
}

// A small file that declares an image whose BMP could not hold its own size
// (the header's 32-bit fields): refused before anything is decoded or
// written, instead of writing gigabytes with a wrong header.
TEST(Jpeg, ImagesTooLargeForABmpAreRefused) {
  TempDir dir;
  const std::string path = dir.File("huge.jpg");
  // Starting from a real 8 x 8 file keeps everything except the declared size valid. The default
  // non-progressive encoding matters too, since the search below looks for the baseline marker
  // 0xC0.
  WriteJpeg(path, 8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 90));
  std::vector<uint8_t> bytes = tavlotest::ReadBytes(path);
  // The frame header (SOF0): marker, length, precision, then height and
  // width, big-endian.
  size_t sof = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  // Zero can stand for "not found" because a JPEG begins with its start marker, so the frame
  // header is never at offset 0.
  ASSERT_NE(sof, 0u);
  // Two marker bytes, two length bytes and one precision byte put the height at offset 5 and the
  // width at 7. A row would take 180000 bytes, and 60000 of them exceed the 4294967295 that a
  // 32-bit size can hold.
  for (const size_t at : {sof + 5, sof + 7}) {  // 60000 x 60000: 10.8 GB of BMP
    // 60000 is 0xEA60, so 0xEA is stored first and 0x60 second.
    bytes[at] = 60000 >> 8;
    bytes[at + 1] = 60000 & 0xFF;
  }
  tavlotest::WriteBytes(path, bytes);
  JpegFileInfo info = InfoFor(path, dir.File("huge.bmp"));
  EXPECT_EQ(ReadJpegImage(&info), ImageStatusCannotRead);
  EXPECT_STREQ(info.errorText, "The image is too large for a BMP file");
  EXPECT_FALSE(tavlotest::FileExists(dir.File("huge.bmp")));
  EXPECT_EQ(tavlotest::ListFolder(dir.path()), std::vector<std::string>{"huge.jpg"});
}

}  // namespace
