// The chart actions on the object under a point of the chart picture.
#pragma once

#include <cstdint>

namespace Info {

// What the image action opens: 0 nothing, 1 the atlas image, 2 the user's
// own images. Set when the object is identified for the chart menu.
int16_t& ObjectImageSource();

// action: 1 information, 2 image, 3 centre, 4 calibrate the telescope,
// 5 slew it, 6 visibility graph, 7 coordinates to the hand controller.
// x, y: twips of the chart picture. With no object there, centring centres
// on the point itself and every other action reports "No object found".
void ActOnObjectAt(int16_t action, float x, float y);

}  // namespace Info
