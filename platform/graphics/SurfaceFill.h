// Flood fill of a surface colour, standing in for the graphics service's
// ExtFloodFill with FLOODFILLSURFACE: the 4-connected region around the seed
// whose pixels have exactly the surface colour is painted with a brush.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include "platform/graphics/FloodFill.h"

namespace platform::graphics {

// Fills the region of `image` around `seed` made of pixels of colour
// `surface`. Nothing when the seed lies outside the image or does not have
// the surface colour. Returns the number of pixels in the region.
int FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill, FillPattern pattern);

}  // namespace platform::graphics
