// Histogram, background level and the two resamplings of a 16-bit image.
#include "measure.h"

#include <algorithm>
#include <memory>
#include <new>

#include "files.h"
#include "tavlo32.h"

namespace tavlo {

// Measures 16-bit images stored row by row: it counts values into classes, estimates a background
// level and resamples to another size in two ways. The background of larger images is the median
// of nine small windows, placed by BackgroundWindowOrigin and read by GatherBackgroundSamples.
// reduc1 picks one source pixel for each target pixel, while reduc2 spreads each source pixel over
// four target pixels and divides by the weight gathered. Nothing is kept between calls, and
// results go into the caller's buffers.
void BackgroundWindowOrigin(int window, int width, int height, int* row, int* column) {
  // Quarter and centre positions with their remainders dropped; the windows
  // at the far edges end one pixel short of the last row and column, and the
  // centre window sits one column right of windows 7 and 9. These placements
  // are part of the estimate and are kept as they are.
  const int cx = (width - 1) / 2;
  const int cy = (height - 1) / 2;
  const int qx = (width - 1) / 4;
  const int qy = (height - 1) / 4;
  // Multiplied before dividing, so less is lost than with 3 * qx: width 100 gives 297 / 4 = 74,
  // not 72.
  const int tx = 3 * (width - 1) / 4;
  const int ty = 3 * (height - 1) / 4;
  switch (window) {
    case 1: *row = 0; *column = 0; break;
    case 2: *row = 0; *column = width - 6; break;
    case 3: *row = height - 6; *column = 0; break;
    case 4: *row = height - 6; *column = width - 6; break;
    case 5: *row = cy - 1; *column = cx - 1; break;
    case 6: *row = cy - 1; *column = qx - 2; break;
    case 7: *row = qy - 1; *column = cx - 2; break;
    case 8: *row = cy - 1; *column = tx - 2; break;
    default: *row = ty - 1; *column = cx - 2; break;
  }
}

void GatherBackgroundSamples(const int16_t* pixels, int width, int height,
                             int16_t samples[kBackgroundSamples]) {
  // Runs on across the windows and ends at 225, filling samples exactly.
  int n = 0;
  for (int window = 1; window <= kBackgroundWindows; ++window) {
    int row0, column0;
    BackgroundWindowOrigin(window, width, height, &row0, &column0);
    for (int r = row0; r < row0 + kBackgroundWindowSize; ++r) {
      // Narrow or low images place window 6 at column -1 (width 8) and
      // window 9 one row past the end (height 8 or 9): stay inside.
      const int y = std::clamp(r, 0, height - 1);
      for (int c = column0; c < column0 + kBackgroundWindowSize; ++c) {
        // Clamping repeats edge pixels instead of dropping them, so the sample count stays fixed:
        // at width 8, window 6 covers columns -1 to 3 and reads column 0 twice.
        const int x = std::clamp(c, 0, width - 1);
        samples[n++] = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                              static_cast<size_t>(x)];
      }
    }
  }
}

}  // namespace tavlo

using namespace tavlo;

TAVLO_EXPORT int16_t histogram(int16_t width, int16_t height, const int16_t* pixels, int16_t low,
                               int16_t high, int32_t counts[330]) {
  // Leaves counts untouched, and keeps the span below from being zero or negative.
  if (low >= high) return 0;
  std::fill(counts, counts + TavloHistogramClasses, 0);
  const size_t count = PixelCount(width, height);
  const double span = static_cast<double>(high) - static_cast<double>(low);
  for (size_t i = 0; i < count; ++i) {
    const int v = pixels[i];
    // Values outside the thresholds are not counted at all. With low 100 and high 200, 150 gives
    // 0.5 * 329 = 164.5, class 164, and 199 gives class 325.
    if (v < low || v > high) continue;
    // The division comes first, so v = high lands exactly in class 329.
    const int cls = static_cast<int>((v - low) / span * (TavloHistogramClasses - 1));
    ++counts[cls];
  }
  return 1;
}

TAVLO_EXPORT int16_t GetImageBackground(const int16_t* pixels, int16_t width, int16_t height,
                                        int16_t* background) {
  // Here 1 means failure and 0 success, and background is left unset on failure.
  if (width < 5 || height < 5) return 1;
  if (width <= 7 || height <= 7) {
    const size_t count = PixelCount(width, height);
    // 64 bits are needed: 7 x 32767 pixels of 32767 add up to about 7.5 thousand million.
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += pixels[i];
    // Integer division drops the fraction toward zero: a mean of -2.6 is -2.
    *background = static_cast<int16_t>(sum / static_cast<int64_t>(count));
    return 0;
  }
  int16_t samples[kBackgroundSamples];
  GatherBackgroundSamples(pixels, width, height, samples);
  // Sorted for the median, so up to 112 samples on bright stars cannot raise the result above the
  // largest of the others.
  std::sort(samples, samples + kBackgroundSamples);
  *background = samples[kBackgroundSamples / 2];  // the 113th of 225
  return 0;
}

// The factors are target size over source size, so target positions are divided by them. Neither
// position is limited here: the caller must choose a target size whose last row and column still
// map inside the source.
TAVLO_EXPORT int16_t reduc1(const ImageFileInfo* info, const int16_t* source, int16_t* target,
                            float xFactor, float yFactor, int16_t targetWidth,
                            int16_t targetHeight) {
  const size_t sourceWidth = info->width > 0 ? static_cast<size_t>(info->width) : 0;
  const int tw = targetWidth > 0 ? targetWidth : 0;
  const int th = targetHeight > 0 ? targetHeight : 0;
  std::unique_ptr<int16_t[]> columns(new (std::nothrow) int16_t[static_cast<size_t>(tw) + 1]);
  if (!columns) return ImageStatusNoMemory;
  for (int j = 0; j < tw; ++j) {
    // With xFactor 0.5, target column 3 gives 6.5 and reads source column 6.
    columns[j] = static_cast<int16_t>(static_cast<int>(j / xFactor + 0.5f));
  }
  for (int i = 0; i < th; ++i) {
    const size_t r = static_cast<size_t>(static_cast<int>(i / yFactor + 0.5f));
    int16_t* out = target + static_cast<size_t>(i) * static_cast<size_t>(tw);
    for (int j = 0; j < tw; ++j) out[j] = source[r * sourceWidth + static_cast<size_t>(columns[j])];
  }
  return ImageStatusOk;
}

// Works from source to target: source pixel (i, j) lands at (i * yFactor, j * xFactor) and is
// shared among the four target pixels around that point.
TAVLO_EXPORT int16_t reduc2(const ImageFileInfo* info, const int16_t* source, int16_t* target,
                            float xFactor, float yFactor, int16_t targetWidth,
                            int16_t targetHeight) {
  const int ws = info->width > 0 ? info->width : 0;
  const int hs = info->height > 0 ? info->height : 0;
  const int tw = targetWidth > 0 ? targetWidth : 0;
  const int th = targetHeight > 0 ? targetHeight : 0;

  std::unique_ptr<int[]> k(new (std::nothrow) int[static_cast<size_t>(ws) + 1]);
  std::unique_ptr<float[]> weightA(new (std::nothrow) float[static_cast<size_t>(ws) + 1]);
  std::unique_ptr<float[]> weightB(new (std::nothrow) float[static_cast<size_t>(ws) + 1]);
  if (!k || !weightA || !weightB) return ImageStatusNoMemory;
  for (int j = 0; j < ws; ++j) {
    const float p = j * xFactor;
    k[j] = static_cast<int>(p);
    const float f = p - static_cast<float>(k[j]);
    // With xFactor 0.4, source column 4 lands at 1.6: column 1 takes 0.4 * 0.4 = 0.16 and column 2
    // takes 0.6 * 0.4 = 0.24.
    weightA[j] = (1.0f - f) * xFactor;
    weightB[j] = f * xFactor;
  }

  const size_t targetCount = PixelCount(tw, th);
  // The closing parentheses zero the arrays, which add relies on because it only accumulates.
  std::unique_ptr<float[]> sums(new (std::nothrow) float[targetCount + 1]());
  std::unique_ptr<float[]> weights(new (std::nothrow) float[targetCount + 1]());
  if (!sums || !weights) return ImageStatusNoMemory;

  auto add = [&](int row, int column, float value, float weight) {
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(tw) + static_cast<size_t>(column);
    sums[at] += value * weight;
    weights[at] += weight;
  };
  for (int i = 0; i < hs; ++i) {
    const float q = i * yFactor;
    const int kr = static_cast<int>(q);
    // Row kr + 1 is written too, so it must exist. The last target row is therefore filled only by
    // the shares of source rows landing just above it.
    if (kr >= th - 1) continue;
    const float g = q - static_cast<float>(kr);
    const float e = yFactor * (1.0f - g);
    const float f = yFactor * g;
    const int16_t* row = source + static_cast<size_t>(i) * static_cast<size_t>(ws);
    for (int j = 0; j < ws; ++j) {
      if (k[j] >= tw - 1) continue;
      const float v = row[j];
      add(kr, k[j], v, e * weightA[j]);
      add(kr, k[j] + 1, v, e * weightB[j]);
      add(kr + 1, k[j], v, f * weightA[j]);
      add(kr + 1, k[j] + 1, v, f * weightB[j]);
    }
  }
  for (size_t i = 0; i < targetCount; ++i) {
    // A target pixel that gathered no weight becomes 0 instead of dividing by zero: with xFactor 3
    // the sources land on columns 0, 3 and 6, leaving 1 and 2 empty. Other means lose their
    // fraction, 99.9 giving 99.
    target[i] = weights[i] == 0.0f ? 0 : static_cast<int16_t>(static_cast<int>(sums[i] / weights[i]));
  }
  return ImageStatusOk;
}
