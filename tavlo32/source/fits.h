// FITS conversion internals.
#pragma once

#include <cstdint>

namespace tavlo {

// A FITS value as a PIC pixel: fraction dropped toward zero, kept modulo
// 65536 as a signed 16-bit value (40000.7 gives -25536); not-a-number 0.
int16_t FitsValueToPixel(float value);

// Rotates in place by `angle` radians about the image centre with bilinear
// interpolation; false when work memory cannot be obtained.
bool RotateImage(int16_t* pixels, int width, int height, double angle);

// Mirrors in place; false when work memory cannot be obtained.
bool FlipImage(int16_t* pixels, int width, int height, bool horizontal, bool vertical);

// The PIC thresholds for background b: low b, high 4 b within 16 bits.
void ThresholdsFromBackground(int background, int16_t* low, int16_t* high);

}  // namespace tavlo
