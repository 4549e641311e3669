// Angles, rounding and angular differences: the numeric floor of the library.
// Every routine uses the library's circle literals of constants.h.
#include "angles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "constants.h"
#include "helvo.h"

namespace helvo {
namespace {

// Beyond this magnitude the step-by-step normalisations would take too many
// steps; the remainder is taken first (same result for every sane input).
constexpr double kLargeAngle = 1.0e6;

}  // namespace

double WrapOnce(double rad) {
  if (rad >= kTwoPi) return rad - kTwoPi;
  if (rad < 0) return rad + kTwoPi;
  return rad;
}

double WrapZeroTwoPi(double rad) { return WrapOnce(NormalizeR(rad)); }

double ArcTan2(double y, double x) {
  if (x == 0 && y == 0) return -1;
  if (x == 0) return y > 0 ? kPi / 2 : kPi / -2;
  const double r = std::atan(y / x);
  if (x >= 0) return r;
  return y > 0 ? r + kPi : r - kPi;
}

double ArcSin(double x) {
  if (x == 1) return kPi / 2;
  if (x == -1) return kPi / -2;
  return std::atan(x / std::sqrt(1 - x * x));
}

double WrapMinusPiPi(double rad) { return rad - kTwoPi * std::floor(rad / kTwoPi + 0.5); }

}  // namespace helvo

using helvo::kPi;
using helvo::kTwoPi;
using helvo::kLargeAngle;

double R2D(double rad) { return rad * 180 / kPi; }

double D2R(double deg) { return deg * kPi / 180; }

double NormalizeZeroTwoPI(double rad) {
  if (!std::isfinite(rad)) return rad;
  if (std::fabs(rad) > kLargeAngle) rad = std::fmod(rad, kTwoPi);
  while (rad >= kTwoPi) rad -= kTwoPi;
  while (rad < 0) rad += kTwoPi;
  // A tiny negative value plus 2 pi rounds to 2 pi itself, which would be
  // hour 24 to the zone routines.
  return rad >= kTwoPi ? 0 : rad;
}

double NormalizeD(double deg) {
  if (!std::isfinite(deg)) return deg;
  if (std::fabs(deg) > kLargeAngle) deg = std::fmod(deg, 360.0);
  while (deg < 0) deg += 360;
  // n mod 360 plus the fraction, so that 360 gives 0 and 725.5 gives 5.5.
  const int32_t n = static_cast<int32_t>(std::floor(deg));
  const double result = (n % 360) + (deg - n);
  return result >= 360 ? result - 360 : result;
}

double NormalizeR(double rad) { return D2R(NormalizeD(R2D(rad))); }

double NormalizeAngle180(double deg) {
  if (!std::isfinite(deg)) return deg;
  if (std::fabs(deg) > kLargeAngle) deg = std::fmod(deg, 360.0);
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

double NormalizeAngle360(double deg) {
  if (!std::isfinite(deg)) return deg;
  if (std::fabs(deg) > kLargeAngle) deg = std::fmod(deg, 360.0);
  while (deg > 360) deg -= 360;
  while (deg < 0) deg += 360;
  return deg;
}

namespace {

// Splits hours (0 <= h < 24) into parts. A part within 0.00001 of a whole
// number snaps to it, which keeps 59.99999 s from being shown.
void SplitHours(double h, int16_t* hours, int16_t* minutes, double* seconds) {
  constexpr double kSnap = 0.00001;
  int16_t hh = 0;
  int16_t mm = 0;
  double ss = 0;
  if (!std::isfinite(h)) {
    // No hour to split: zeros rather than a conversion of NaN to an integer.
  } else if (std::ceil(h) - h < kSnap) {
    hh = static_cast<int16_t>(std::ceil(h));
    if (hh >= 24) hh = 0;
  } else if (h - std::floor(h) < kSnap) {
    hh = static_cast<int16_t>(std::floor(h));
  } else {
    hh = static_cast<int16_t>(std::floor(h));
    const double m = (h - hh) * 60;
    if (m - std::floor(m) < kSnap) {
      mm = static_cast<int16_t>(std::floor(m));
    } else if (std::ceil(m) - m < kSnap) {
      mm = static_cast<int16_t>(std::ceil(m));
    } else {
      mm = static_cast<int16_t>(std::floor(m));
      ss = (m - mm) * 60;
    }
  }
  if (hours != nullptr) *hours = hh;
  if (minutes != nullptr) *minutes = mm;
  if (seconds != nullptr) *seconds = ss;
}

}  // namespace

int16_t R2Hms(double rad, int16_t* hours, int16_t* minutes, double* seconds) {
  SplitHours(NormalizeZeroTwoPI(rad) * 12 / kPi, hours, minutes, seconds);
  return 0;
}

int16_t D2Hms(double deg, int16_t* hours, int16_t* minutes, double* seconds) {
  SplitHours(NormalizeD(deg) / 15, hours, minutes, seconds);
  return 0;
}

int16_t D2Dms(double deg, int16_t normalise, int16_t* degrees, int16_t* minutes,
              double* seconds) {
  if (normalise != 0) deg = NormalizeD(deg);
  if (!std::isfinite(deg)) deg = 0;
  // The degrees are 16-bit; one below the limit leaves room for the carry.
  constexpr double kLargestDegrees = 32766;
  deg = std::clamp(deg, -kLargestDegrees, kLargestDegrees);
  int16_t dd = 0;
  int16_t mm = 0;
  double ss = 0;
  double fraction = 0;
  int16_t minusZero = 0;
  const bool negative = deg < 0;
  if (negative) {
    dd = static_cast<int16_t>(std::ceil(deg));
    fraction = dd - deg;
    if (dd == 0) minusZero = 1;
  } else {
    dd = static_cast<int16_t>(std::floor(deg));
    fraction = deg - dd;
  }
  if (fraction != 0) {
    const double m = fraction * 60;
    mm = static_cast<int16_t>(std::floor(m));
    const double remainder = m - mm;
    if (remainder != 0) ss = remainder * 60;
  }
  // Seconds within 0.0000001 of 60 carry, and 60 minutes carry into degrees
  // away from zero.
  if (60 - ss < 0.0000001) {
    ss = 0;
    ++mm;
  }
  if (mm >= 60) {
    mm = 0;
    if (negative) {
      --dd;
      minusZero = 0;
    } else {
      ++dd;
      if (dd == 360) dd = 0;
    }
  }
  if (degrees != nullptr) *degrees = dd;
  if (minutes != nullptr) *minutes = mm;
  if (seconds != nullptr) *seconds = ss;
  return minusZero;
}

int16_t R2Dms(double rad, int16_t normalise, int16_t* degrees, int16_t* minutes,
              double* seconds) {
  return D2Dms(R2D(rad), normalise, degrees, minutes, seconds);
}

double Hms2D(int16_t hours, int16_t minutes, double seconds) {
  // 0.004166667 is 15 / 3600 as the library has always written it.
  return NormalizeD(hours * 15.0 + minutes * 0.25 + seconds * 0.004166667);
}

double Hms2R(int16_t hours, int16_t minutes, double seconds) {
  return D2R(Hms2D(hours, minutes, seconds));
}

double Dms2D(int16_t minus, int16_t degrees, int16_t minutes, double seconds) {
  const double value = degrees + minutes / 60.0 + seconds / 3600.0;
  return minus != 0 ? -value : value;
}

double Dms2R(int16_t minus, int16_t degrees, int16_t minutes, double seconds) {
  return D2R(Dms2D(minus, degrees, minutes, seconds));
}

// A tie goes to the ceiling (2.5 -> 3, -2.5 -> -2): not banker's rounding.
double NearestInt(double value) {
  const double f = std::floor(value);
  const double c = std::ceil(value);
  return std::fabs(c - value) <= std::fabs(f - value) ? c : f;
}

namespace helvo {

SexagesimalParts CarrySexagesimal(SexagesimalParts p, int wrap) {
  if (p.seconds >= 60) {
    p.seconds -= 60;
    ++p.minutes;
  }
  if (p.minutes >= 60) {
    p.minutes -= 60;
    if (p.units < 0 || p.minusZero) {
      --p.units;
      p.minusZero = false;
    } else {
      ++p.units;
    }
  }
  if (wrap > 0 && p.units >= wrap) p.units -= wrap;
  return p;
}

int16_t SaturatedInt16(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace helvo

double IntPart(double value) { return value >= 0 ? std::floor(value) : -std::floor(-value); }

double AngularDifferenceRa(double ra1, double ra2, int16_t* east) {
  int16_t side = 0;
  double d = 0;
  if (ra1 < kPi) {
    if (ra2 < ra1) {
      side = 1;
      d = ra1 - ra2;
    } else if (ra1 + kPi > ra2) {
      d = ra2 - ra1;
    } else {
      side = 1;
      d = ra1 + kTwoPi - ra2;
    }
  } else {
    if (ra2 >= ra1) {
      d = ra2 - ra1;
    } else if (ra1 - kPi > ra2) {
      d = ra2 + kTwoPi - ra1;
    } else {
      side = 1;
      d = ra1 - ra2;
    }
  }
  if (east != nullptr) *east = side;
  return d;
}

double AngularDifferenceDe(double dec1, double dec2, int16_t* order) {
  if (order != nullptr) *order = dec1 > dec2 ? 1 : 0;
  return std::fabs(dec1 - dec2);
}
