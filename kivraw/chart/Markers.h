// The arrow and target markers: two pictures painted over the finished chart
// with an inverting raster operation, so that painting one again at the same
// place takes it off. Every chart repaint forgets both.
#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>

namespace Global {

// Not on the chart.
constexpr float kNoMarker = -1000.0f;

struct ArrowMarkerRecord {
  float x = kNoMarker;  // twips, top-left corner as last painted
  float y = kNoMarker;
};
struct TargetMarkerRecord {
  float x = kNoMarker;  // twips, centre as last painted or hidden
  float y = kNoMarker;
  int16_t Shown = 0;    // -1 while the target picture is on the chart
};
ArrowMarkerRecord& ArrowMarker();
TargetMarkerRecord& TargetMarker();

void ResetArrowMarker();
void ResetTargetMarker();
// Paints the arrow with its top-left corner at (x, y) twips, taking the old one off.
void DrawArrowMarker(float x, float y);
// Takes the target off its old place; with hide 0 paints it centred on (x, y) twips.
void DrawTargetMarker(int16_t hide, float x, float y);

// Paints `picture` with its top-left corner at pixel `topLeft` of `image`,
// XOR-ing source and destination (SRCINVERT): a second paint restores the image.
void PaintInverted(QImage& image, const QImage& picture, QPoint topLeft);

}  // namespace Global
