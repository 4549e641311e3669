// The geometry of the asteroid and comet layer, for its tests.
#pragma once

#include <QPointF>

#include "chart/DrawPicture.h"

namespace ToolAC {

// Angle (0..2 pi, from the picture's x axis towards its top) from (x, y) to
// the reference point (xr, yr); all in twips.
double TailAngle(float x, float y, float xr, float yr);
// The picture point (twips) of a place a small step from (ra, dec) towards
// the Sun at (sunRa, sunDec), along the straight line in RA and Dec.
QPointF TailReference(double ra, double dec, double sunRa, double sunDec);
// The comet tail: a line 5 to 25 pixels from (cx, cy) on the side away from
// `reference`, the angle measured from (measureX, measureY).
void DrawTail(Draw::Picture& picture, float measureX, float measureY, QPointF reference, float cx, float cy);
// Refills the identification lists from the table and the drawn points.
void PublishIdentificationCandidates();

}  // namespace ToolAC
