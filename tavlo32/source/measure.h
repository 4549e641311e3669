// Background estimate internals.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr int kBackgroundWindows = 9;
constexpr int kBackgroundWindowSize = 5;
constexpr int kBackgroundSamples = kBackgroundWindows * kBackgroundWindowSize * kBackgroundWindowSize;

// First row and column of background window 1..9 of a width x height image,
// as placed before any clamping (they may lie outside small images).
void BackgroundWindowOrigin(int window, int width, int height, int* row, int* column);

// Gathers the 225 samples of the nine windows (window by window, each row by
// row); a sample placed outside the image takes the nearest pixel inside it.
void GatherBackgroundSamples(const int16_t* pixels, int width, int height,
                             int16_t samples[kBackgroundSamples]);

}  // namespace tavlo
