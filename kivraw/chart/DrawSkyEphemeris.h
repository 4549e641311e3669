// The Sun's and the Moon's places for the sky colour, from the library's
// planetary ephemeris: the file that the setting Solsys_planetary_pos picks
// in the catalogue folder (0 helvo.bdl, anything else helvo.b98).
#pragma once

#include <QString>

namespace Draw {

// The ephemeris file and the span of Julian days (TT) it is valid for.
struct SkyEphemerisFile {
  QString path;
  double first = 0;
  double last = 0;
  bool usable = false;  // false when the SLP98 file's span could not be read
};

// The file and span for a file kind and catalogue folder. The BdL file has a
// fixed span (1987 to 2009) and is not read; the SLP98 file's span comes
// from the file and is remembered per path.
SkyEphemerisFile SkyEphemerisFor(int kind, const QString& catalogFolder);

// The J2000 places of the ten bodies (0 the Sun .. 9 the Moon) at `jd` (UT)
// from the settings' file. Returns false
// when nothing was computed: the arrays then keep what they held.
bool LibrarySolarPositions(double jd, double ra[10], double dec[10], double illuminated[10]);

}  // namespace Draw
