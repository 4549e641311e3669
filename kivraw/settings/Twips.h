// The windows are designed in twips (1440 to the inch). Every window turns
// its design into pixels here, with one rule: the twips are divided by the
// screen's real twips-per-pixel ratio and rounded once to the nearest
// pixel, halves away from zero.
#pragma once

class QWidget;

namespace Twips {

// Twips per screen pixel in each direction: 15 at 96 dpi, 12 at 120 dpi.
struct Ratio {
  float x = 15.0f;
  float y = 15.0f;
};
// The screen's ratio, set at start-up from its logical dpi (FromDpi).
extern Ratio PerPixel;
// 1440 / dpi in each direction; a dpi that is not positive keeps 15.
Ratio FromDpi(double dpiX, double dpiY);

// Twips to pixels (the one rounding rule).
int ToPixelsX(double twips);
int ToPixelsY(double twips);
// Pixels to twips (exact: no rounding).
float FromPixelsX(int pixels);
float FromPixelsY(int pixels);

// Sets the geometry of a control from its design in twips.
void Place(QWidget* w, double left, double top, double width, double height);
// Resizes a window to its design size in twips.
void Resize(QWidget* w, double width, double height);

// The windows are designed for an 8-point face; a larger default face
// would not fit their boxes.
void UseDesignFont(QWidget* window);

}  // namespace Twips
