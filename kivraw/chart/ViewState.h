// The view of the chart and its mapping onto the chart picture.
//
// ViewState holds the view in radians as the renderers and the library need
// it; it is rebuilt from the view settings by View::ApplyViewSettings.
// Its fields are single precision on purpose: the thresholds that are
// compared with them are rounded to float first, so the comparisons come out
// the same as the stored settings imply.
#pragma once

#include <cstdint>

namespace Global {

struct ViewStateRecord {
  float CentreRA = 0;     // radians, 0..2 pi
  float CentreDec = 0;    // radians
  float FieldWidth = 0;   // angular width, radians
  float FieldHeight = 0;  // angular height, radians
  // The larger of the two (the width when equal): the field given to the
  // projection; a chart-plane radius of 1 lies half this angle from the centre.
  float FieldLarger = 0;
  float HalfWidth = 1;   // half width of the chart frame, chart-plane units
  float HalfHeight = 1;  // half height of the chart frame, chart-plane units
  float Rotation = 0;    // radians
  int16_t Mirror = 0;    // bit 0 mirrors x, bit 1 mirrors y
};

// Twips per chart-plane unit and where the chart frame lies in the picture.
// A chart-plane point (u, v) is drawn at x = CentreX + u * Scale,
// y = CentreY - v * Scale (the picture's y grows downwards).
struct ChartScaleRecord {
  float Scale = 1;       // twips per chart-plane unit, x and y alike
  float HalfWidth = 1;   // half width of the chart frame, twips
  float HalfHeight = 1;  // half height of the chart frame, twips
  float CentreX = 0;     // twips
  float CentreY = 0;     // twips
  // Picture width / height when the whole picture is used, else 1; the
  // library's Milky Way outline reads it.
  float Aspect = 1;
};

ViewStateRecord& ViewState();
ChartScaleRecord& ChartScale();

// -1 when the main window must redraw the chart at its next paint; the paint
// clears it before it draws.
int16_t& ChartRedrawPending();

// The picture point of a chart-plane point under ChartScale (twips).
inline float PictureX(double u) { return static_cast<float>(ChartScale().CentreX + u * ChartScale().Scale); }
inline float PictureY(double v) { return static_cast<float>(ChartScale().CentreY - v * ChartScale().Scale); }

// The chart-plane point of a picture point (twips), the inverse of PictureX
// and PictureY: the point ComputeObjectCoordinates takes.
inline float ChartPlaneX(double x) { return static_cast<float>((x - ChartScale().CentreX) / ChartScale().Scale); }
inline float ChartPlaneY(double y) { return static_cast<float>((ChartScale().CentreY - y) / ChartScale().Scale); }

}  // namespace Global
