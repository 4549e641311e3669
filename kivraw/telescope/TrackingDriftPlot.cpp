/*
 * Turns drift data into a picture in two steps that share only a PlotModel. BuildPlot asks
 * SelectShownPoints for the visible range, thins it if needed, scales the values and settles the
 * value axis. RenderPlot then draws that model at whatever pixel size it is given, so screen and
 * copy can use the same model. RegressionLine serves both steps, first to make the automatic axis
 * wide enough and then to draw the dashed line.
 */
#include "telescope/TrackingDriftPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace TrackingDrift {
namespace {

const QColor kXColour(255, 0, 0);
const QColor kYColour(0, 0, 255);
const QColor kScreenBackdrop(235, 222, 160);

// A tidy automatic range around [lo, hi].
void AutoScale(float lo, float hi, float& axisMin, float& axisMax) {
  // The negated test also catches NaN, as well as the reversed infinities BuildPlot passes when no
  // value could be compared.
  if (!(lo <= hi)) {
    lo = 0;
    hi = 1;
  }
  // A flat series would make raw zero and its logarithm infinite, so it is widened first: 3..3
  // becomes 2..4.
  if (hi - lo < 1e-6f * std::max(1.0f, std::fabs(hi))) {
    lo -= 1;
    hi += 1;
  }
  // The step is the first of 1, 2, 5 or 10 times a power of ten that reaches a fifth of the range,
  // and both ends move outwards to multiples of it. For -3.2..7.1, raw is 2.06 and power 1, so the
  // step is 5 and the axis runs from -5 to 10.
  const double raw = (static_cast<double>(hi) - lo) / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= raw) break;
  }
  axisMin = static_cast<float>(std::floor(lo / step) * step);
  axisMax = static_cast<float>(std::ceil(hi / step) * step);
}

}  // namespace

// Works on deviations from the mean rank and mean value. Values 2, 4, 6 have means 2 and 4, srr 2
// and srv 4, which gives b = 2 and a = 0.
Line RegressionLine(const std::vector<float>& values) {
  const size_t n = values.size();
  if (n == 0) return {};
  double sr = 0, sv = 0;
  for (size_t i = 0; i < n; ++i) {
    sr += static_cast<double>(i + 1);
    sv += values[i];
  }
  const double mr = sr / n, mv = sv / n;
  double srr = 0, srv = 0;
  for (size_t i = 0; i < n; ++i) {
    const double dr = static_cast<double>(i + 1) - mr;
    srr += dr * dr;
    srv += dr * (values[i] - mv);
  }
  Line line;
  // A single value has no spread in rank; slope 0 then makes a flat line through it.
  line.b = srr > 0 ? srv / srr : 0;
  line.a = mv - line.b * mr;
  return line;
}

PlotModel BuildPlot(const DriftData& data, DriftView& view, const PlotSettings& s) {
  PlotModel model;
  model.regression = s.regression;
  // Without data the view is left as it is and the model has no series or rows.
  if (data.count < 1) return model;
  const ShownPoints shown = SelectShownPoints(data, view);
  const int32_t rows = shown.last - shown.first + 1;
  std::vector<int32_t> points;
  if (rows <= kMostRows) {
    for (int32_t i = shown.first; i <= shown.last; ++i) points.push_back(i);
  } else {
    // Spreads kMostRows picks evenly, with both the first and last point kept: 65,533 points give
    // every second one. The product is taken in 64 bits because 100,000 points times 32,766 would
    // overflow 32.
    for (int32_t r = 0; r < kMostRows; ++r)
      points.push_back(shown.first + static_cast<int32_t>(static_cast<int64_t>(r) * (rows - 1) / (kMostRows - 1)));
  }
  const bool both = s.axis != 0 && s.axis != 1;
  auto valuesOf = [&](bool yAxis) {
    PlotSeries series;
    series.colour = yAxis ? kYColour : kXColour;
    const std::vector<float>& source =
        s.normalised ? (yAxis ? data.yNormalised : data.xNormalised) : (yAxis ? data.yValues : data.xValues);
    series.values.reserve(points.size());
    // Points count from 1, as the data arrays do, so no offset is needed here; within the series
    // the values start at 0.
    for (int32_t i : points) series.values.push_back(source[static_cast<size_t>(i)] * s.resolution);
    return series;
  };
  // For any axis setting but 1 this is X, so with both axes X comes first and Y second.
  model.series.push_back(valuesOf(s.axis == 1));
  if (both) model.series.push_back(valuesOf(true));
  for (int32_t i : points) model.rowLabels << MinuteSecondText(data.times[static_cast<size_t>(i)]);

  // A typed minimum not below the typed maximum cannot make an axis.
  model.fixedScale = s.minOk != 0 && s.maxOk != 0 && s.scaleAuto != 1 && s.minimum < s.maximum;
  if (model.fixedScale) {
    model.axisMin = s.minimum;
    model.axisMax = s.maximum;
  } else {
    // Reversed bounds let the first value set both ends.
    float lo = INFINITY, hi = -INFINITY;
    for (const PlotSeries& series : model.series) {
      for (float v : series.values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (model.regression) {
        const Line line = RegressionLine(series.values);
        // A straight line has its extremes at its ends, so ranks 1 and n are enough to keep it
        // inside the axis.
        for (double r : {1.0, static_cast<double>(series.values.size())}) {
          lo = std::min(lo, static_cast<float>(line.a + line.b * r));
          hi = std::max(hi, static_cast<float>(line.a + line.b * r));
        }
      }
    }
    AutoScale(lo, hi, model.axisMin, model.axisMax);
  }
  return model;
}

QImage RenderPlot(const PlotModel& model, QSize size, const CopyLook& copy) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The plot area is defined in twips of the chart control; these factors carry it over to the
  // image's pixels.
  const double sx = size.width() / static_cast<double>(kChartWidth);
  const double sy = size.height() / static_cast<double>(kChartHeight);
  const QRectF area(kPlotLeft * sx, kPlotTop * sy, (kPlotRight - kPlotLeft) * sx, (kPlotBottom - kPlotTop) * sy);
  p.fillRect(area, copy.on ? QColor(0, 0, 0) : kScreenBackdrop);
  p.setPen(Qt::black);
  p.drawRect(area);

  // Value axis: five divisions with their labels.
  QFont font = p.font();
  font.setPixelSize(std::max(8, static_cast<int>(std::lround(size.height() / 40.0))));
  p.setFont(font);
  const double range = static_cast<double>(model.axisMax) - model.axisMin;
  // Image y grows downwards, so values are measured up from the bottom edge. On an axis of 0..10
  // the value 5 falls at mid-height. A zero range is replaced by 1 to avoid dividing by it.
  auto yOf = [&](double v) { return area.bottom() - (v - model.axisMin) / (range == 0 ? 1 : range) * area.height(); };
  for (int k = 0; k <= 5; ++k) {
    const double v = model.axisMin + range * k / 5.0;
    const double y = yOf(v);
    p.setPen(QColor(128, 128, 128));
    if (k > 0 && k < 5) p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setPen(Qt::black);
    const QString text = model.fixedScale ? QString::number(std::lround(v)) : QString::number(v, 'g', 4);
    p.drawText(QRectF(0, y - 10 * sy * 20, area.left() - 4, 20 * sy * 20), Qt::AlignRight | Qt::AlignVCenter, text);
  }

  const int rows = model.rowLabels.size();
  auto xOf = [&](double rank) {  // rank from 1
    // A single row has no interval to divide by and goes to the middle.
    return rows <= 1 ? area.center().x() : area.left() + (rank - 1) / (rows - 1) * area.width();
  };
  if (copy.on && rows > 0) {
    // A spacing below 1 would keep the loop from advancing.
    const int spacing = std::max(1, copy.labelSpacing);
    for (int r = 1; r <= rows; r += spacing) {
      const double x = xOf(r);
      p.setPen(QColor(128, 128, 128));
      p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
      p.setPen(Qt::black);
      p.drawText(QRectF(x - 40, area.bottom() + 2, 80, 20 * sy * 10), Qt::AlignHCenter | Qt::AlignTop,
                 model.rowLabels[r - 1]);
    }
    p.drawText(QRectF(area.left(), size.height() - 22 * sy * 10, area.width(), 22 * sy * 10), Qt::AlignCenter,
               copy.timeTitle);
    p.save();
    // After the quarter turn the text runs upwards, so the rectangle's width is the height of the
    // plot area.
    p.translate(12 * sx * 10, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-area.height() / 2, -10, area.height(), 20), Qt::AlignCenter, copy.valueTitle);
    p.restore();
  }

  // Set only after the labels and titles, which lie outside the area. With a fixed scale the
  // curves may exceed the axis and are cut here.
  p.setClipRect(area);
  for (const PlotSeries& series : model.series) {
    QPainterPath path;
    for (size_t i = 0; i < series.values.size(); ++i) {
      const QPointF pt(xOf(static_cast<double>(i + 1)), yOf(series.values[i]));
      if (i == 0) path.moveTo(pt); else path.lineTo(pt);
    }
    p.setPen(QPen(series.colour, 1));
    p.drawPath(path);
    if (model.regression && !series.values.empty()) {
      const Line line = RegressionLine(series.values);
      const double n = static_cast<double>(series.values.size());
      p.setPen(QPen(series.colour, 1, Qt::DashLine));
      p.drawLine(QPointF(xOf(1), yOf(line.a + line.b)), QPointF(xOf(n), yOf(line.a + line.b * n)));
    }
  }
  return image;
}

}  // namespace TrackingDrift
