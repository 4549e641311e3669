// The drift plot: what it shows (series of values by rank, regression lines,
// the value axis) and its drawing into an image, on screen and for the copy.
// The plot area keeps the fractions of the chart control that the mouse
// arithmetic of the navigation expects (x 675..9,135 of 9,435 twips,
// y 360..5,010 of 5,415).
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "telescope/TrackingDrift.h"

namespace TrackingDrift {

constexpr float kChartWidth = 9435;
constexpr float kChartHeight = 5415;
// The grid's row count is 16-bit: more shown points are thinned evenly.
constexpr int kMostRows = 32767;

struct PlotSeries {
  std::vector<float> values;  // one per row
  QColor colour;
};

struct PlotSettings {
  int16_t axis = 0;  // 0 X, 1 Y, other both
  bool regression = true;
  bool normalised = false;
  float resolution = 1;
  int16_t scaleAuto = 1;
  int16_t minOk = 0;
  int16_t maxOk = 0;
  float minimum = 0;
  float maximum = 0;
};

struct PlotModel {
  std::vector<PlotSeries> series;
  QStringList rowLabels;
  bool regression = false;
  bool fixedScale = false;  // the set minimum and maximum, labels without decimals
  float axisMin = 0;        // the value axis as drawn, set or automatic
  float axisMax = 1;
};

// Least squares of the values against their rank (1..n): value = a + b·rank.
struct Line {
  double a = 0;
  double b = 0;
};
Line RegressionLine(const std::vector<float>& values);

// The rows of the shown points (writes visibleIntervals), the series'
// values scaled by the resolution, and the value axis.
PlotModel BuildPlot(const DriftData& data, DriftView& view, const PlotSettings& settings);

// The copy's additions: black backdrop, time axis labelled every
// `labelSpacing` rows with grey grid lines, the two axis titles.
struct CopyLook {
  bool on = false;
  int32_t labelSpacing = 1;
  QString timeTitle;
  QString valueTitle;
};
QImage RenderPlot(const PlotModel& model, QSize size, const CopyLook& copy = {});

}  // namespace TrackingDrift
