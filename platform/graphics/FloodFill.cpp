#include "platform/graphics/FloodFill.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/SurfaceFill.h"

namespace platform::graphics {
namespace {

// Hatch brushes are 8 x 8 patterns aligned to the image origin.
bool PatternPixel(FillPattern pattern, int x, int y) {
  switch (pattern) {
    case FillPattern::Solid:
      return true;
    case FillPattern::DownwardDiagonal:
      return ((x - y) & 7) == 0;
    case FillPattern::DiagonalCross:
      return ((x - y) & 7) == 0 || ((x + y) & 7) == 0;
  }
  return true;
}

// One run of a row inside the region: pixels left..right of row y.
struct Run {
  int y, left, right;
};

// The 4-connected region around `seed` of the pixels for which `member`
// holds, as its runs (each pixel of the region in exactly one), found span
// by span: each run of a row is taken whole, and the rows above and below
// are searched along it. The pixels taken so far are kept as one bit each:
// a byte per pixel of a whole chart would be megabytes of fresh memory at
// every fill. Returns the number of pixels in the region.
// Sets the marks of pixels left..right of one row.
void MarkRange(uint64_t* marks, int left, int right) {
  const int first = left >> 6, last = right >> 6;
  const uint64_t fromLeft = ~uint64_t{0} << (left & 63);
  const uint64_t toRight = ~uint64_t{0} >> (63 - (right & 63));
  if (first == last) {
    marks[first] |= fromLeft & toRight;
    return;
  }
  marks[first] |= fromLeft;
  for (int i = first + 1; i < last; ++i) marks[i] = ~uint64_t{0};
  marks[last] |= toRight;
}

template <typename Member>
int FindRegion(const QImage& image, QPoint seed, Member member, std::vector<Run>& runs) {
  const int w = image.width(), h = image.height();
  const uchar* bits = image.constBits();
  const qsizetype stride = image.bytesPerLine();
  const size_t wordsPerRow = (static_cast<size_t>(w) + 63) / 64;
  std::vector<uint64_t> taken(wordsPerRow * static_cast<size_t>(h), 0);
  const auto pixelsOf = [&](int y) { return reinterpret_cast<const QRgb*>(bits + stride * y); };
  const auto marksOf = [&](int y) { return taken.data() + static_cast<size_t>(y) * wordsPerRow; };
  const auto isTaken = [](const uint64_t* marks, int x) { return ((marks[x >> 6] >> (x & 63)) & 1u) != 0; };
  int count = 0;
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    const int y = p.y();
    const QRgb* pixels = pixelsOf(y);
    uint64_t* marks = marksOf(y);
    const auto open = [&](int x) { return !isTaken(marks, x) && member(pixels[x]); };
    if (!open(p.x())) continue;
    int left = p.x(), right = p.x();
    while (left > 0 && open(left - 1)) --left;
    while (right + 1 < w && open(right + 1)) ++right;
    MarkRange(marks, left, right);
    runs.push_back({y, left, right});
    count += right - left + 1;
    for (const int next : {y - 1, y + 1}) {
      if (next < 0 || next >= h) continue;
      const QRgb* nextPixels = pixelsOf(next);
      const uint64_t* nextMarks = marksOf(next);
      // One seed per run of open pixels along the span, a word of marks at
      // a time (the row is not marked during the scan). A word all taken
      // already (the row this span was reached from) holds none.
      bool inRun = false;
      for (int x = left; x <= right;) {
        const int wordEnd = std::min(right, x | 63);
        const uint64_t word = nextMarks[x >> 6];
        if (word == ~uint64_t{0}) {
          inRun = false;
          x = wordEnd + 1;
          continue;
        }
        for (; x <= wordEnd; ++x) {
          const bool o = ((word >> (x & 63)) & 1u) == 0 && member(nextPixels[x]);
          if (o && !inRun) stack.push_back({x, next});
          inRun = o;
        }
      }
    }
  }
  return count;
}

// Paints the region's pixels that the pattern covers.
void PaintRegion(QImage& image, const std::vector<Run>& runs, QRgb fill, FillPattern pattern) {
  const QRgb colour = 0xFF000000u | (fill & 0x00FFFFFFu);
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const Run& run : runs) {
    QRgb* line = reinterpret_cast<QRgb*>(bits + stride * run.y);
    if (pattern == FillPattern::Solid) {
      std::fill(line + run.left, line + run.right + 1, colour);
      continue;
    }
    for (int x = run.left; x <= run.right; ++x) {
      if (PatternPixel(pattern, x, run.y)) line[x] = colour;
    }
  }
}

bool FillableFormat(const QImage& image) {
  return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

}  // namespace

// The region is found first and painted afterwards, so pattern pixels that
// happen to have the border colour never cut the region.
int FloodFillBorder(QImage& image, QPoint seed, QRgb border, QRgb fill, FillPattern pattern) {
  if (!image.rect().contains(seed) || !FillableFormat(image)) return 0;
  const QRgb borderRgb = border & 0x00FFFFFFu;
  auto notBorder = [borderRgb](QRgb p) { return (p & 0x00FFFFFFu) != borderRgb; };
  if (!notBorder(image.pixel(seed))) return 0;
  std::vector<Run> runs;
  const int count = FindRegion(image, seed, notBorder, runs);
  PaintRegion(image, runs, fill, pattern);
  return count;
}

// Found first and painted afterwards: a hatch leaves surface-coloured gaps
// that must not be taken for a second region.
int FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill, FillPattern pattern) {
  if (!image.rect().contains(seed) || !FillableFormat(image)) return 0;
  const QRgb surfaceRgb = surface & 0x00FFFFFFu;
  auto isSurface = [surfaceRgb](QRgb p) { return (p & 0x00FFFFFFu) == surfaceRgb; };
  if (!isSurface(image.pixel(seed))) return 0;
  std::vector<Run> runs;
  const int count = FindRegion(image, seed, isSurface, runs);
  PaintRegion(image, runs, fill, pattern);
  return count;
}

}  // namespace platform::graphics
