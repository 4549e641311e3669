#include "platform/graphics/FloodFill.h"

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

// The 4-connected region around `seed` of the pixels for which `member`
// holds, as a mask of the image (1 inside), found span by span: each run of
// a row is taken whole, and the rows above and below are searched along it.
// Returns the number of pixels in the region.
template <typename Member>
int FindRegion(const QImage& image, QPoint seed, Member member, std::vector<uint8_t>& inside) {
  const int w = image.width(), h = image.height();
  const uchar* bits = image.constBits();
  const qsizetype stride = image.bytesPerLine();
  auto row = [&](int y) { return reinterpret_cast<const QRgb*>(bits + stride * y); };
  inside.assign(static_cast<size_t>(w) * h, 0);
  auto open = [&](int x, int y) {
    return inside[static_cast<size_t>(y) * w + x] == 0 && member(row(y)[x]);
  };
  int count = 0;
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    const int y = p.y();
    if (!open(p.x(), y)) continue;
    int left = p.x(), right = p.x();
    while (left > 0 && open(left - 1, y)) --left;
    while (right + 1 < w && open(right + 1, y)) ++right;
    uint8_t* mark = inside.data() + static_cast<size_t>(y) * w;
    for (int x = left; x <= right; ++x) mark[x] = 1;
    count += right - left + 1;
    for (const int next : {y - 1, y + 1}) {
      if (next < 0 || next >= h) continue;
      // One seed per run of open pixels along the span.
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool o = open(x, next);
        if (o && !inRun) stack.push_back({x, next});
        inRun = o;
      }
    }
  }
  return count;
}

// Paints the region's pixels that the pattern covers.
void PaintRegion(QImage& image, const std::vector<uint8_t>& inside, QRgb fill, FillPattern pattern) {
  const int w = image.width(), h = image.height();
  const QRgb colour = 0xFF000000u | (fill & 0x00FFFFFFu);
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(bits + stride * y);
    const uint8_t* mark = inside.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      if (mark[x] && PatternPixel(pattern, x, y)) line[x] = colour;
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
  std::vector<uint8_t> inside;
  const int count = FindRegion(image, seed, notBorder, inside);
  PaintRegion(image, inside, fill, pattern);
  return count;
}

// Found first and painted afterwards: a hatch leaves surface-coloured gaps
// that must not be taken for a second region.
int FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill, FillPattern pattern) {
  if (!image.rect().contains(seed) || !FillableFormat(image)) return 0;
  const QRgb surfaceRgb = surface & 0x00FFFFFFu;
  auto isSurface = [surfaceRgb](QRgb p) { return (p & 0x00FFFFFFu) == surfaceRgb; };
  if (!isSurface(image.pixel(seed))) return 0;
  std::vector<uint8_t> inside;
  const int count = FindRegion(image, seed, isSurface, inside);
  PaintRegion(image, inside, fill, pattern);
  return count;
}

}  // namespace platform::graphics
