#include "platform/graphics/SurfaceFill.h"

#include <vector>

namespace platform::graphics {

int FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill, FillPattern pattern) {
  if (!image.rect().contains(seed)) return 0;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return 0;
  const int w = image.width(), h = image.height();
  auto pixel = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; };
  const QRgb surfaceRgb = surface & 0x00FFFFFFu;
  auto isSurface = [&](int x, int y) { return (pixel(x, y) & 0x00FFFFFFu) == surfaceRgb; };
  if (!isSurface(seed.x(), seed.y())) return 0;

  // Found first and painted afterwards: a hatch leaves surface-coloured gaps
  // that must not be taken for a second region.
  std::vector<QPoint> region;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::vector<QPoint> stack{seed};
  seen[static_cast<size_t>(seed.y()) * w + seed.x()] = 1;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    region.push_back(p);
    const QPoint next[4] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
    for (const QPoint& q : next) {
      if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
      uint8_t& s = seen[static_cast<size_t>(q.y()) * w + q.x()];
      if (s || !isSurface(q.x(), q.y())) continue;
      s = 1;
      stack.push_back(q);
    }
  }
  const QRgb colour = 0xFF000000u | (fill & 0x00FFFFFFu);
  for (const QPoint& p : region) {
    const bool on = pattern == FillPattern::Solid ||
                    (pattern == FillPattern::DownwardDiagonal && ((p.x() - p.y()) & 7) == 0) ||
                    (pattern == FillPattern::DiagonalCross && (((p.x() - p.y()) & 7) == 0 || ((p.x() + p.y()) & 7) == 0));
    if (on) pixel(p.x(), p.y()) = colour;
  }
  return static_cast<int>(region.size());
}

}  // namespace platform::graphics
