// What the chart layers leave for later layers of the same drawing and for
// the main window, and the label texts of the grid.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "chart/ChartStyle.h"

namespace Draw {

// GridLabelTable: the grid labels collected by the grid lines and printed
// after the stars. At most 64; further labels of a drawing are dropped.
constexpr int kGridLabelCapacity = 64;
struct GridLabel {
  double x = 0, y = 0;  // twips, top-left corner of the text
  int16_t side = 0;     // -1 Dec and altitude labels (beside their line), 0 RA and azimuth
  QString text;
};
std::vector<GridLabel>& GridLabelTable();

// DeepSkyDrawBounds, twips; written at every drawing by the deep-sky set-up.
DrawBounds& DeepSkyDrawBounds();

// The label of an RA (or azimuth in hours) grid line: "5h30m12s", "5h30m",
// "5h"; seconds rounded to whole with carries (23h59m59.6s gives "0h").
QString RaGridLabelText(double ra);
// The label of a Dec, azimuth or altitude line: 12°30'15", 12°30', 12°; a
// negative angle above -1 degree gets "-" before the minute and second forms.
QString DecGridLabelText(double angle);

// The bounds of deep-sky symbols and extended objects for a picture of
// W x H twips and the larger field F (radians).
DrawBounds DeepSkyBoundsFor(float width, float height, float field);

// The ground colour: ChartColors entry 1, grey when it and the sky are both
// black (the ground would not show).
int32_t GroundColour(int32_t skyColour);

// The deep-sky symbol pictures, big, medium and small (32, 24, 16 pixels),
// by kind 1..22 in the colours of DeepSkySymbolStyles.
const std::array<std::vector<QImage>, 3>& DeepSkySymbolPictures();
// The Messier mark (picMessier): 32 x 32 pixels, painted by XOR.
const QImage& MessierMarkPicture();

}  // namespace Draw
