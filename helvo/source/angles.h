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

// Rounded sexagesimal parts: units (hours or degrees), minutes, seconds
// already rounded to whole seconds, and the minus-zero flag of a negative
// angle above -1 degree.
struct SexagesimalParts {
  int units;
  int minutes;
  int seconds;
  bool minusZero;
};
// Seconds of 60 carry a minute and minutes of 60 a unit, away from zero (a
// minus zero becomes -1 and drops its flag); units reaching `wrap` (24
// hours) start again at 0, `wrap` 0 never wraps.
SexagesimalParts CarrySexagesimal(SexagesimalParts parts, int wrap);

// A value from a file or a computation stored in a 16-bit field: clamped to
// -32768..32767 (NaN gives 0) instead of converting out of range.
int16_t SaturatedInt16(double value);

}  // namespace helvo
