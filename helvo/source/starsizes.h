// Star symbol size classes, shared by every star fill.
#pragma once

#include <cstdint>

namespace helvo {

constexpr int16_t kSmallestStarSize = 1;
constexpr int16_t kLargestStarSize = 25;

// Size class 1..25 of a star of magnitude m: floor(23 - m) between -1 and 22;
// 25 brighter than -1; 1 at 22 and fainter and for an unknown magnitude
// (-100 or less, or no number).
int16_t StarSizeFromMagnitude(double magnitude);

// Whether a star of `magnitude` stays off a chart of star limit `limit`: it
// is fainter, or its magnitude is no number (a damaged record), which is
// never brighter than a limit.
inline bool BeyondStarLimit(double magnitude, double limit) { return !(magnitude <= limit); }

}  // namespace helvo
