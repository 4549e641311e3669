// Flood fills over a QImage, standing in for the graphics service's
// ExtFloodFill with FLOODFILLBORDER: the 4-connected region around the seed
// that does not have the border colour is filled with a brush.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

namespace platform::graphics {

// The brushes of a picture's fill styles that fills use.
enum class FillPattern {
  Solid,              // fill style 0
  DownwardDiagonal,   // fill style 5: lines from top left to bottom right, 8 pixels apart
  DiagonalCross,      // fill style 7
};

// Fills the region of `image` around `seed` up to pixels of colour `border`.
// Hatch patterns paint only their lines (the gaps keep their colour) and are
// aligned to the image origin. Nothing when the seed lies outside the image
// or on the border colour. Returns the number of pixels in the region.
int FloodFillBorder(QImage& image, QPoint seed, QRgb border, QRgb fill, FillPattern pattern);

}  // namespace platform::graphics
