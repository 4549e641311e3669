/*
 * Shows an arrow and a target on the finished chart by XOR, so taking one off means painting it
 * again on exactly the same pixels. The records therefore keep the last position in twips, and the
 * draw functions use it to erase a moved marker before they paint and store the new place. The
 * reset functions only forget the positions and paint nothing, which suits a chart image drawn
 * afresh.
 */
#include "chart/Markers.h"

#include <cmath>

#include "chart/ChartHost.h"

namespace Global {
namespace {

QPoint ToPixel(float x, float y) {
  ChartHost& host = Host();
  return QPoint(static_cast<int>(std::lround(x / host.TwipsPerPixelX())),
                static_cast<int>(std::lround(y / host.TwipsPerPixelY())));
}

void PaintOnChart(const QImage& picture, float x, float y) {
  QImage* image = Host().ChartImage();
  if (!image || picture.isNull()) return;
  PaintInverted(*image, picture, ToPixel(x, y));
}

}  // namespace

void PaintInverted(QImage& image, const QImage& picture, QPoint topLeft) {
  const QImage source = picture.format() == QImage::Format_RGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);
  // Clipping lets a marker hang over an edge: with topLeft.x() at -3, image column 0 takes source
  // column 3.
  const QRect area = QRect(topLeft, source.size()).intersected(image.rect());
  if (area.isEmpty()) return;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - topLeft.y()));
    // Only the colour bits are XOR-ed; two opaque alphas would cancel to 0, so alpha is set to
    // 255.
    for (int x = area.left(); x <= area.right(); ++x)
      row[x] = 0xFF000000u | ((row[x] ^ from[x - topLeft.x()]) & 0x00FFFFFFu);
  }
}

void ResetArrowMarker() {
  ArrowMarker().x = kNoMarker;
  ArrowMarker().y = kNoMarker;
}

// Shown keeps its value; the kNoMarker test in DrawTargetMarker stops an old -1 from causing an
// erase on the new chart.
void ResetTargetMarker() {
  TargetMarker().x = kNoMarker;
  TargetMarker().y = kNoMarker;
}

void DrawArrowMarker(float x, float y) {
  const QImage arrow = Host().ArrowPicture();
  if (ArrowMarker().x != kNoMarker && (x != ArrowMarker().x || y != ArrowMarker().y))
    PaintOnChart(arrow, ArrowMarker().x, ArrowMarker().y);
  PaintOnChart(arrow, x, y);
  ArrowMarker().x = x;
  ArrowMarker().y = y;
  Host().UpdateChartImage();
}

void DrawTargetMarker(int16_t hide, float x, float y) {
  ChartHost& host = Host();
  const QImage target = host.TargetPicture();
  // The record holds the centre but painting needs the corner: 32 pixels at 15 twips give w = 480,
  // so the corner lies 240 twips further left.
  const float w = target.width() * host.TwipsPerPixelX();
  const float h = target.height() * host.TwipsPerPixelY();
  if (TargetMarker().Shown == -1 && TargetMarker().x != kNoMarker &&
      (x != TargetMarker().x || y != TargetMarker().y)) {
    PaintOnChart(target, TargetMarker().x - w / 2, TargetMarker().y - h / 2);
    TargetMarker().Shown = 0;
  }
  if (hide == 0) {
    PaintOnChart(target, x - w / 2, y - h / 2);
    TargetMarker().Shown = -1;
  }
  TargetMarker().x = x;
  TargetMarker().y = y;
  host.UpdateChartImage();
}

}  // namespace Global

namespace Global {
namespace {

// The module's state, in one place for the whole run (Markers.h says what
// each part holds).
struct MarkersState {
  ArrowMarkerRecord arrowMarker;
  TargetMarkerRecord targetMarker;
};

MarkersState& MarkersModule() {
  static MarkersState state;
  return state;
}

}  // namespace

ArrowMarkerRecord& ArrowMarker() { return MarkersModule().arrowMarker; }
TargetMarkerRecord& TargetMarker() { return MarkersModule().targetMarker; }

}  // namespace Global
