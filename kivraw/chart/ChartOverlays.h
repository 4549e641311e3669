// The horizon line with its ticks, the field markers centred on the chart
// and the reference points of the telescope alignment.
#pragma once

#include <QString>
#include <cstdint>

#include "chart/ChartStyle.h"

namespace Draw {

// The horizon line from HorizonPointList; with pass -1 also the ticks.
void DrawHorizonLine(const Canvas& canvas, const ChartStyle& style, int16_t pass);
// The field markers of style.fieldMarkers centred on the chart, with the
// guiding camera and the fill around the largest marker.
void DrawFieldMarkers(const Canvas& canvas, const ChartStyle& style);
// A reference point: a circle coloured by its altitude and its label.
void DrawReferenceMarker(const Canvas& canvas, double ra, double dec, const QString& label);

// Half extents (twips) of a field marker of angular sizes sizeX, sizeY on a
// picture of width W: the angular distance d spanned by the middle half of
// the picture sets the scale. Returns false when d is 0.
bool FieldMarkerExtent(float widthTwips, float sizeX, float sizeY, float& rX, float& rY,
                       double* spanned = nullptr);

}  // namespace Draw
