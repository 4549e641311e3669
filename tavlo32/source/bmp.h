// The 8-bit BMP renderer's palettes and index mapping.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr int kBmpPaletteEntries = 256;
// 14-byte file header, 40-byte information header, 256 four-byte entries.
constexpr int kBmp8PixelOffset = 54 + 4 * kBmpPaletteEntries;

// Fills 256 entries of blue, green, red, 0 for palette 1 (grey), 2 (orange)
// or any other value (rainbow).
void BuildPalette(int palette, unsigned char entries[4 * kBmpPaletteEntries]);

// The palette index of value v between the thresholds low and high (high
// below low inverts); the thresholds must differ.
inline uint8_t PaletteIndex(int v, int low, int high) {
  // 32-bit arithmetic with the quotient truncated toward zero, as rendered:
  // low maps to 0 and high to 256, which is limited to 255.
  const int32_t index = (v - low) * 256 / (high - low);
  if (index < 0) return 0;
  if (index > 255) return 255;
  return static_cast<uint8_t>(index);
}

// Row size of an 8-bit BMP: the width rounded up to a multiple of 4.
inline uint32_t Bmp8RowSize(int width) {
  return static_cast<uint32_t>(width) % 4 == 0 ? static_cast<uint32_t>(width)
                                               : (static_cast<uint32_t>(width) | 3u) + 1;
}

}  // namespace tavlo
