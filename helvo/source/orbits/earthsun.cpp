/*
 * Gives the Earth-to-Sun vector by loading a series of positions for one date and picking out the
 * Sun's entry; failure returns -1.
 */
#include "ephemeris/ephemeris.h"
#include "orbits/sunsource.h"

namespace helvo {

int16_t EphemerisEarthSunVector(double jdUt, const char* path, double xyz[3]) {
  double x[kSeriesCount], y[kSeriesCount], z[kSeriesCount];
  if (LoadEarthPosition(jdUt, path, x, y, z) != 0) return -1;
  xyz[0] = x[kSeriesSun];
  xyz[1] = y[kSeriesSun];
  xyz[2] = z[kSeriesSun];
  return 0;
}

int16_t EarthSunSourceKind() { return LastEphemerisKind(); }

}  // namespace helvo
