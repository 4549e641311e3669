// The apparent place of one asteroid or comet, behind ComputeACObjectPosition.
#pragma once

#include <cstdint>

#include "helvo.h"

namespace helvo {

struct Place {
  bool placed = false;
  double ra = 0, dec = 0;  // radians, equator and equinox of J2000
  double x = 0, y = 0;     // chart plane
  double magnitude = -1000.0;
  double distance = 0;     // AU from the Earth
};

// One object from its nine elements (the AC record's block: M, a, q, e, peri,
// node, incl in degrees, T and epoch as Julian days) at the Julian day jd
// (UT). Returns -1 when the Sun's position cannot be read; an object whose
// elements give no position comes back unplaced (0).
int16_t ComputePlace(bool asteroid, bool topocentric, const double elements[9], double h,
                     double g, int16_t law, double jd, const ObservingSite* site,
                     double centreRa, double centreDec, double field, double rotation,
                     int16_t mirror, double earthSun, const char* ephemerisPath, Place* place);

}  // namespace helvo
