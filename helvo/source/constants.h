// The library's circle constants. They are the decimal literals the whole
// library has always used, not the exact values: stored catalogues and
// comparisons (a right ascension of 6.2831853 rad counts as below 2 pi)
// depend on them. Routines that need another value spell it out where used.
#pragma once

namespace helvo {

constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kHalfPi = 1.570796327;

}  // namespace helvo
