// How well a text reads against what it is drawn on, measured on the pixels
// the style painted.
#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>

namespace mainwindowtest {

// Relative luminance and contrast ratio as the W3C defines them (Web
// Content Accessibility Guidelines 2.1, "relative luminance" and "contrast
// ratio").
inline double Luminance(QColor c) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
inline double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text box or label as it is seen: its most frequent
// colour (inside a `margin` that skips the frame) is the ground, and the
// colour that stands out most from it is the text's.
inline double TextContrast(const QImage& image, int margin) {
  std::map<QRgb, int> counts;
  for (int y = margin; y < image.height() - margin; ++y)
    for (int x = margin; x < image.width() - margin; ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return 0;
  QRgb ground = counts.begin()->first;
  for (const auto& [colour, n] : counts)
    if (n > counts[ground]) ground = colour;
  double best = 1;
  for (const auto& [colour, n] : counts) best = std::max(best, Contrast(QColor(colour), QColor(ground)));
  return best;
}

}  // namespace mainwindowtest
