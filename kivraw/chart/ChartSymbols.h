// Drawing helpers shared by the chart renderer and printing, and the
// deep-sky symbols: icon, dot, hatched circle, hatched ellipse turned to the
// position angle as seen on the chart, or the outline of an extended object.
#pragma once

#include <QString>
#include <cstdint>

#include "chart/ChartStyle.h"

namespace Draw {

// (x, y) turned by `angle` radians about the origin.
void RotatePoint(float x, float y, float& x2, float& y2, double angle);
// The outline of an ellipse with semi-axes a (along x before turning) and b,
// centred on (cx, cy), turned by `angle` radians; all lengths in twips.
void DrawRotatedEllipse(const Canvas& canvas, float cx, float cy, float a, float b, double angle,
                        QRgb colour);
// -1 when -1 <= x <= 1 and -1 <= y <= 1, else 0.
int16_t IsInUnitSquare(double x, double y);

// The symbol of a non-star object at (x, y) twips.
//   ra, dec: radians; kind: 0..22; size1, size2: tenths of an arcminute (0
//   or less: none); positionAngle: degrees (negative: none); mode: 0 big,
//   1 medium, 2 small icon, 3 or more a dot; name: the designation;
//   background: the chart's background colour (for extended outlines).
// For an icon, x and y are moved to the icon's top-left corner.
void DrawDeepSkySymbol(const Canvas& canvas, const ChartStyle& style, float& x, float& y, float ra,
                       float dec, int16_t kind, int16_t size1, int16_t size2,
                       int16_t positionAngle, int16_t mode, const QString& name, QRgb background);

// The radius in twips on the chart of an angular diameter of `arcminutes`
// about (ra, dec), from the object's picture point (x, y).
float ApparentRadius(float x, float y, float ra, float dec, double arcminutes);
// The direction of north at the chart centre, radians 0..2 pi counter-clockwise
// from the picture's x axis.
double NorthAngleAtCentre();

}  // namespace Draw
