#include "orbits/sunsource.h"

namespace helvo {

int16_t EphemerisEarthSunVector(double, const char*, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0.0;
  return -1;
}

}  // namespace helvo
