#include "telescope/ThcLargeDigits.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace Telescope {

QStringList LargeDisplayReadings(bool withSign) {
  QStringList readings;
  for (int n = 0; n < 100; ++n) {
    const QString digits = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    readings << digits;
    if (withSign) readings << QLatin1Char('+') + digits << QLatin1Char('-') + digits;
  }
  return readings;
}

int WidthNeeded(const QLabel& label, const QFont& font, const QString& text) {
  // As QLabel's size hint has it: the font at the label's resolution, the
  // text's box laid out without its centring (which would round), the
  // margins around it.
  const QFontMetrics metrics(QFont(font, &label));
  const int flags = QStyle::visualAlignment(label.layoutDirection(), label.alignment()) &
                    ~(Qt::AlignHCenter | Qt::AlignVCenter);
  const QMargins margins = label.contentsMargins();
  return metrics.boundingRect(0, 0, 2000, 2000, flags, text).width() + 2 * label.margin() + margins.left() +
         margins.right();
}

QFont FittedFont(const QLabel& label, const QFont& asked, const QStringList& readings) {
  const int room = label.width();
  auto widest = [&](const QFont& font) {
    int width = 0;
    for (const QString& text : readings) width = std::max(width, WidthNeeded(label, font, text));
    return width;
  };
  const int needed = widest(asked);
  if (needed <= room) return asked;
  // A font asked for in pixels is fitted in pixels, else in quarter points.
  const bool inPoints = asked.pointSizeF() > 0;
  const double step = inPoints ? 0.25 : 1.0;
  const double largest = inPoints ? asked.pointSizeF() : asked.pixelSize();
  auto sized = [&](double size) {
    QFont font = asked;
    if (inPoints) font.setPointSizeF(size);
    else font.setPixelSize(static_cast<int>(size));
    return font;
  };
  // Widths grow about as the size: start there, then step down to a size
  // that fits and up to the largest that does.
  double size = std::max(step, std::min(largest - step, std::floor(largest * room / needed / step) * step));
  while (size > step && widest(sized(size)) > room) size -= step;
  while (size + step < largest && widest(sized(size + step)) <= room) size += step;
  return sized(size);
}

namespace {

// Whether `a` and `b` name the same families at the same size.
bool SameFace(const QFont& a, const QFont& b) {
  return a.families() == b.families() && a.pointSizeF() == b.pointSizeF() && a.pixelSize() == b.pixelSize();
}

}  // namespace

LargeDigits::LargeDigits(bool withSign, QWidget* parent)
    : QLabel(parent), readings_(LargeDisplayReadings(withSign)), asked_(font()), shown_(font()) {}

void LargeDigits::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() != QEvent::FontChange || fitting_) return;
  // A font given from outside; the fitted one stays as it is when only the
  // window's font around it changed.
  if (!SameFace(font(), shown_)) asked_ = font();
  Fit();
}

void LargeDigits::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void LargeDigits::Fit() {
  QFont request = font();
  request.setFamilies(asked_.families());
  if (asked_.pointSizeF() > 0) request.setPointSizeF(asked_.pointSizeF());
  else request.setPixelSize(asked_.pixelSize());
  shown_ = FittedFont(*this, request, readings_);
  if (SameFace(shown_, font())) return;
  fitting_ = true;
  setFont(shown_);
  fitting_ = false;
}

}  // namespace Telescope
