// Internal angle helpers beside the exported ones of helvo_angles.h.
#pragma once

#include <cstdint>

namespace helvo {

// One step toward 0..2 pi: minus 2 pi at or above it, plus 2 pi below 0.
double WrapOnce(double rad);
// WrapOnce(NormalizeR(rad)).
double WrapZeroTwoPi(double rad);
// Quadrant-correct arctangent of y / x; -1 when both are 0.
double ArcTan2(double y, double x);
// Arcsine through the arctangent; exactly +-1 gives +-pi/2.
double ArcSin(double x);
// rad - 2 pi * floor(rad / 2 pi + 0.5), so -pi <= v < pi.
double WrapMinusPiPi(double rad);

// A value from a file or a computation stored in a 16-bit field: clamped to
// -32768..32767 (NaN gives 0) instead of converting out of range.
int16_t SaturatedInt16(double value);

}  // namespace helvo
