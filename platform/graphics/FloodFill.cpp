#include "platform/graphics/FloodFill.h"

#include <vector>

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

}  // namespace

int FloodFillBorder(QImage& image, QPoint seed, QRgb border, QRgb fill, FillPattern pattern) {
  if (!image.rect().contains(seed)) return 0;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return 0;
  const int w = image.width(), h = image.height();
  auto pixel = [&](int x, int y) -> QRgb& {
    return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
  };
  const QRgb borderRgb = border & 0x00FFFFFFu;
  auto isBorder = [&](int x, int y) { return (pixel(x, y) & 0x00FFFFFFu) == borderRgb; };
  if (isBorder(seed.x(), seed.y())) return 0;

  // The region is found first and painted afterwards, so pattern pixels that
  // happen to have the border colour never cut the region.
  std::vector<uint8_t> inside(static_cast<size_t>(w) * h, 0);
  std::vector<QPoint> stack{seed};
  inside[static_cast<size_t>(seed.y()) * w + seed.x()] = 1;
  int count = 0;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    ++count;
    const QPoint next[4] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
    for (const QPoint& q : next) {
      if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
      uint8_t& seen = inside[static_cast<size_t>(q.y()) * w + q.x()];
      if (seen || isBorder(q.x(), q.y())) continue;
      seen = 1;
      stack.push_back(q);
    }
  }
  const QRgb colour = 0xFF000000u | (fill & 0x00FFFFFFu);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inside[static_cast<size_t>(y) * w + x] && PatternPixel(pattern, x, y)) pixel(x, y) = colour;
  return count;
}

}  // namespace platform::graphics
