// The chart renderer: paints the complete sky chart into a picture, layer by
// layer in a fixed order, from the lists of the last chart computation, the
// view and the settings.
//
// It draws into a Format_RGB32 back buffer outside any paint event; the main
// window only shows the buffer. Each layer is guarded: a failure inside one
// layer stops that layer, is kept in the report and the following layers
// still draw. No message box is ever opened from here: the caller reports
// the failure once the paint is over.
#pragma once

#include <chrono>
#include <cstdint>

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "chart/DrawPicture.h"

namespace Draw {

// The steady clock's reading (nanoseconds) when the last drawing started.
// Unlike a time of day it never goes back at midnight, so "drawn since" tests
// against it hold across midnight.
int64_t& ChartDrawTime();
inline int64_t SteadyClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Positions of the eight compass points (N, NE, E, ..., NW) in twips; a
// point is shown when its flag is -1.
struct CardinalPoint {
  float x = 0, y = 0;
  int16_t shown = 0;
};
std::array<CardinalPoint, 8>& CardinalPointPositions();

// The first failure of the last drawing, if any.
struct DrawReport {
  QString failedLayer;  // empty when every layer completed
  QString what;
};

// The drawing state kept by the chart picture picMap between drawings.
PictureState& MapPictureState();

// Paints the whole chart into `picture` (Format_RGB32, its size in pixels;
// tpx/tpy twips per pixel). ChartScale must have been computed for its size.
// `refresh` shows the picture on screen at the intermediate refreshes (may
// be empty).
DrawReport DrawChart(QImage& picture, PictureState& state, float tpx, float tpy,
                     const std::function<void()>& refresh = {});

// The colours, deep-sky styles and field markers of the tables, as the
// drawing helpers take them.
ChartStyle BuildChartStyle();

// Records the name of every layer that runs (tests); nullptr stops it.
void SetLayerTrace(QStringList* trace);

// The sky background colour of the chart date and site (Bcm_active 1), or
// ChartColors entry 0.
int32_t SkyBackgroundColour();
// DrawUtil.ComputeStarSizeShift for a picture of width x height twips from
// the current view, chart and settings (without the SizeShift setting).
int16_t ComputeStarSizeShift(float width, float height);

// Where the Sun's and the Moon's J2000 positions come from (the library's
// ephemeris). Arrays of ten: 0 the Sun .. 9 the Moon. Returns false when
// nothing was computed (the arrays stay zero). By default the library's
// ephemeris file of the settings; an empty function restores that default.
using SolarPositionsFn = std::function<bool(double jd, double ra[10], double dec[10], double illuminated[10])>;
void SetSolarPositionsSource(SolarPositionsFn fn);

// The grey star pictures of the three Gaussian widths (index 0: 1.5 px,
// 1: 2 px, 2: 3 px), 25 each by size class (entry 0 unused).
const std::array<QImage, 26>& GreyStarPictures(int gaussian);

}  // namespace Draw
