/*
 * Converts between design twips and screen pixels through the shared PerPixel, which must be set
 * before windows are placed.
 */
#include "settings/Twips.h"

#include <QFont>
#include <QWidget>
#include <cmath>

namespace Twips {

Ratio PerPixel;

Ratio FromDpi(double dpiX, double dpiY) {
  Ratio r;
  if (dpiX > 0) r.x = static_cast<float>(1440.0 / dpiX);
  if (dpiY > 0) r.y = static_cast<float>(1440.0 / dpiY);
  return r;
}

// At 15 twips per pixel, 100 twips give 6.67 and so 7 pixels, which turn back into 105 twips.
int ToPixelsX(double twips) { return static_cast<int>(std::lround(twips / PerPixel.x)); }
int ToPixelsY(double twips) { return static_cast<int>(std::lround(twips / PerPixel.y)); }

float FromPixelsX(int pixels) { return static_cast<float>(pixels) * PerPixel.x; }
float FromPixelsY(int pixels) { return static_cast<float>(pixels) * PerPixel.y; }

// Each value is rounded alone: at 15, left 100 and width 100 end at pixel 14, though 200 twips
// round to 13.
void Place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

void Resize(QWidget* w, double width, double height) { w->resize(ToPixelsX(width), ToPixelsY(height)); }

void UseDesignFont(QWidget* window) {
  QFont f = window->font();
  f.setPointSizeF(8);
  window->setFont(f);
}

}  // namespace Twips
