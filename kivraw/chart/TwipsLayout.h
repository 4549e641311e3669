// Places a window's controls by the twips of its design, at the screen's
// TwipsPerPixel (15 when it is not known yet).
#pragma once

#include <QWidget>
#include <QtMath>

#include "chart/ChartTables.h"

namespace Tables {

inline int TwipsToPixelsX(int twips) {
  const float t = TwipsPerPixel.x > 0 ? TwipsPerPixel.x : 15.0f;
  return qRound(twips / t);
}
inline int TwipsToPixelsY(int twips) {
  const float t = TwipsPerPixel.y > 0 ? TwipsPerPixel.y : 15.0f;
  return qRound(twips / t);
}
inline void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// The forms are designed in twips for an 8-point face; a larger default
// face would not fit their boxes.
inline void UseDesignFont(QWidget* window) {
  QFont f = window->font();
  f.setPointSizeF(8);
  window->setFont(f);
}

}  // namespace Tables
