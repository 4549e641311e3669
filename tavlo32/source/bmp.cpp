// Rendering of a 16-bit image into an 8-bit palette BMP file.
#include "bmp.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "files.h"
#include "tavlo32.h"

namespace tavlo {
namespace {

// One colour channel of the false-colour palettes: a Gaussian curve
// A x 2^(-(i - c)^2 / s), with 1 / s given as the double the palettes were
// designed with, truncated toward zero.
struct Curve {
  double amplitude;
  double centre;
  double inverseSpread;
};

unsigned char CurveValue(const Curve& curve, int i) {
  const double d = i - curve.centre;
  const double value = curve.amplitude * std::pow(2.0, -(d * d) * curve.inverseSpread);
  if (value >= 255.0) return 255;
  return static_cast<unsigned char>(value);
}

// Blue, green, red curves.
constexpr Curve kOrange[3] = {
    {117.0, 95.0, 0.00020408163265306123},   // 1 / 4900
    {235.0, 260.0, 0.00005830903790087464},  // 1 / 17150
    {235.0, 250.0, 0.00002915451895043732},  // 1 / 34300
};
constexpr Curve kRainbow[3] = {
    {235.0, 60.0, 0.0008163265306122449},    // 1 / 1225
    {235.0, 150.0, 0.00020408163265306123},  // 1 / 4900
    {235.0, 210.0, 0.00010204081632653062},  // 1 / 9800
};

}  // namespace

void BuildPalette(int palette, unsigned char entries[4 * kBmpPaletteEntries]) {
  for (int i = 0; i < kBmpPaletteEntries; ++i) {
    unsigned char* entry = entries + 4 * i;
    if (palette == TavloPaletteGrey) {
      entry[0] = entry[1] = entry[2] = static_cast<unsigned char>(i);
    } else {
      const Curve* curves = palette == TavloPaletteOrange ? kOrange : kRainbow;
      for (int c = 0; c < 3; ++c) entry[c] = CurveValue(curves[c], i);
    }
    entry[3] = 0;
  }
}

}  // namespace tavlo

using namespace tavlo;

namespace {
constexpr int kPixelValues = 65536;  // every int16_t
}  // namespace

TAVLO_EXPORT int16_t savebmp(const ImageFileInfo* info, const int16_t* pixels) {
  return savebmpWithPath(info, nullptr, pixels);
}

TAVLO_EXPORT int16_t savebmpWithPath(const ImageFileInfo* info, const char* path, const int16_t* pixels) {
  ClearFileError();
  const int low = info->lowThreshold;
  const int high = info->highThreshold;
  if (high == low) return ImageStatusEqualThresholds;
  const char* filePath = ChosenPath(path, info->path);
  if (filePath == nullptr) return ImageStatusCannotWrite;

  const int width = info->width > 0 ? info->width : 0;
  const int height = info->height > 0 ? info->height : 0;
  const uint32_t rowSize = Bmp8RowSize(width);

  OutFileGuard out;
  if (!OutOpen(out.get(), filePath)) return ImageStatusCannotWrite;
  std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowSize + 4]());
  if (!row) return ImageStatusNoMemory;

  unsigned char header[kBmp8PixelOffset] = {};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(header + 2, static_cast<uint32_t>(height) * rowSize + kBmp8PixelOffset);
  PutU32(header + 10, kBmp8PixelOffset);
  PutU32(header + 14, 40);
  PutU32(header + 18, static_cast<uint32_t>(width));
  PutU32(header + 22, static_cast<uint32_t>(height));  // positive: bottom row first
  PutU16(header + 26, 1);
  PutU16(header + 28, 8);
  BuildPalette(info->palette, header + 54);
  if (!OutWrite(out.get(), header, sizeof header)) return ImageStatusCannotWrite;

  // Every 16-bit value's index, once per call: a table lookup per pixel
  // instead of a division.
  std::unique_ptr<uint8_t[]> indexOf(new (std::nothrow) uint8_t[kPixelValues]);
  if (!indexOf) return ImageStatusNoMemory;
  for (int v = INT16_MIN; v <= INT16_MAX; ++v) indexOf[v - INT16_MIN] = PaletteIndex(v, low, high);

  // Row 0 of the image is written first, so it is the bottom of the picture.
  for (int y = 0; y < height; ++y) {
    const int16_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) row[x] = indexOf[source[x] - INT16_MIN];
    if (!OutWrite(out.get(), row.get(), rowSize)) return ImageStatusCannotWrite;
  }
  if (!OutCommit(out.get())) return ImageStatusCannotWrite;
  return ImageStatusOk;
}
