// Window layouts of the solar-system tools are designed in twips; these
// turn them into pixels with the screen's TwipsPerPixel.
#pragma once

#include <QWidget>
#include <cmath>

#include "chart/ChartTables.h"

namespace WindowTwips {

inline int Px(double twips) { return static_cast<int>(std::lround(twips / Tables::TwipsPerPixel.x)); }
inline int Py(double twips) { return static_cast<int>(std::lround(twips / Tables::TwipsPerPixel.y)); }
inline void Place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(Px(left), Py(top), Px(width), Py(height));
}
inline float TwipsX(int pixels) { return static_cast<float>(pixels) * Tables::TwipsPerPixel.x; }
inline float TwipsY(int pixels) { return static_cast<float>(pixels) * Tables::TwipsPerPixel.y; }

}  // namespace WindowTwips
