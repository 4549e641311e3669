// The values the chart renderer computes once per drawing: the sky colour,
// the star size shift and the field class, and the small geometry of the
// map-kind icon. Pure functions over their inputs, so that each rule can be
// checked without a picture.
#pragma once

#include <QString>
#include <cstdint>

namespace DrawUtil {

// The colour of a sky colour index: 0 or less black, 1..255 shades of blue,
// 256..511 blue brightening through cyan, above 511 cyan.
int32_t SkyIndexColour(int32_t index);

// The sky colour index for the Sun at `sunAltitude` (radians): `day` above
// the horizon, `night` from 18 degrees below on, in between a share of the
// depression; a Moon above the horizon (`moonAltitude` > 0) adds up to 0.4
// of the range by its illuminated fraction when `moonOn`, never beyond `day`.
// Both shares round half to even, as the rest of the program does.
int32_t SkyColourIndex(double sunAltitude, bool moonOn, double moonAltitude, double moonIlluminated,
                       int32_t day, int32_t night);

// What the star size shift depends on besides the picture size.
struct SizeShiftInputs {
  int16_t displayStars = 1;     // Display_stars
  int16_t starDatabase = 1;     // Star_database: 1 SAO, 2 GSC, 3 USNO, 4 Tycho-2, 12 UCAC1, 15 UCAC2
  int16_t saoFallback = 0;      // -1 when SAO stars stood in for the chosen catalogue
  int16_t chartStarCount = 1;   // stars on the chart
  int16_t fullFieldVisible = 0; // FullFieldVisible
  float field = 0;              // the larger field of the view, radians
  float aspect = 1;             // ChartScale aspect
};
// The number of size classes added to every star of a chart drawn on a
// picture of `width` x `height` twips (before the SizeShift setting).
int16_t StarSizeShift(float width, float height, const SizeShiftInputs& in);

// FieldClass 0..3 of a picture of `width` x `height` twips and a larger
// field `field` (radians): sizes planner marks and deep-sky symbols.
int16_t FieldClass(float width, float height, float field);

// Whether synthetic star pictures replace discs for `synthFieldVal` (0..5)
// at the larger field `field`; any other value never does.
bool SyntheticFieldAllows(int16_t synthFieldVal, float field);

// The text of the horizon map icon: the azimuth (radians) in whole degrees,
// a half going up, 360 shown as 0, followed by the degree sign.
QString AzimuthIconText(double azimuth);

// Direction (radians, 0..2 pi, counter-clockwise from the picture's right
// with y up) from the centre (cx, cy) to (x, y), picture coordinates.
double ScreenDirection(float cx, float cy, float x, float y);

}  // namespace DrawUtil
