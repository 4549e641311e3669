/*
 * Helvo: angles, rounding and angular differences.
 *
 * Pure functions: no state, no failure, nothing allocated. The circle
 * constants are the library's literals (pi = 3.141592654, 2 pi =
 * 6.283185308), not the exact values, so that a right ascension of
 * 6.2831853 rad counts as below 2 pi. Out arguments may not be NULL unless
 * said otherwise; a NULL out argument of the splitting routines is skipped.
 */
#ifndef HELVO_ANGLES_H
#define HELVO_ANGLES_H

#include "helvo_api.h"

/* Radians to degrees.
 * rad: in, radians, any value.
 * Returns rad * 180 / 3.141592654. */
HELVO_EXPORT double R2D(double rad);

/* Degrees to radians.
 * deg: in, degrees, any value.
 * Returns deg * 3.141592654 / 180. */
HELVO_EXPORT double D2R(double deg);

/* An angle into one turn.
 * rad: in, radians, any finite value (NaN and infinities come back as they are).
 * Returns radians in 0 <= v < 6.283185308. */
HELVO_EXPORT double NormalizeZeroTwoPI(double rad);

/* Degrees into one turn.
 * deg: in, degrees, any finite value.
 * Returns degrees in 0 <= v < 360 (360 gives 0, 725.5 gives 5.5). */
HELVO_EXPORT double NormalizeD(double deg);

/* Radians into one turn through degrees.
 * rad: in, radians.
 * Returns D2R(NormalizeD(R2D(rad))), radians in 0..2 pi. */
HELVO_EXPORT double NormalizeR(double rad);

/* Degrees into a half turn either side of 0.
 * deg: in, degrees.
 * Returns degrees in -180 <= v <= 180; 180 and -180 both stay. */
HELVO_EXPORT double NormalizeAngle180(double deg);

/* Degrees into one turn, both ends included.
 * deg: in, degrees.
 * Returns degrees in 0 <= v <= 360; 360 stays 360. */
HELVO_EXPORT double NormalizeAngle360(double deg);

/* Splits an angle into hours, minutes and seconds of time.
 * rad: in, radians, any value (normalised into one turn first).
 * hours: out, 0..23 (24 reached by snapping is written as 0).
 * minutes: out, 0..59.
 * seconds: out, 0 <= s < 60, not rounded; a part within 0.00001 h
 *   (0.036 s) of a whole hour or minute snaps to it.
 * An angle that is not finite gives 0 h 0 min 0 s.
 * Returns 0. */
HELVO_EXPORT int16_t R2Hms(double rad, int16_t* hours, int16_t* minutes, double* seconds);

/* As R2Hms, for an angle in degrees (hours = NormalizeD(deg) / 15).
 * Returns 0. */
HELVO_EXPORT int16_t D2Hms(double deg, int16_t* hours, int16_t* minutes, double* seconds);

/* Splits an angle into degrees, minutes and seconds of arc.
 * deg: in, degrees.
 * normalise: in, not 0 = take deg through NormalizeD first.
 * degrees: out, negative for a negative angle (toward zero: -10.5 gives -10).
 * minutes: out, 0..59.
 * seconds: out, 0 <= s < 60, not rounded; seconds within 0.0000001 of 60
 *   carry into minutes and degrees (away from zero; 360 becomes 0).
 * An angle that is not finite gives 0 0 0; one beyond +-32766 degrees
 * saturates at +-32766 0 0, so that the 16-bit degrees never wrap.
 * Returns 1 when the angle is negative but its degrees are 0 (minus zero,
 * as for -0.5), else 0. */
HELVO_EXPORT int16_t D2Dms(double deg, int16_t normalise, int16_t* degrees, int16_t* minutes,
                           double* seconds);

/* D2Dms of R2D(rad): rad in radians, the other arguments and the result as
 * for D2Dms. */
HELVO_EXPORT int16_t R2Dms(double rad, int16_t normalise, int16_t* degrees, int16_t* minutes,
                           double* seconds);

/* Hours, minutes and seconds of time to degrees.
 * hours, minutes: in; seconds: in.
 * Returns NormalizeD(hours * 15 + minutes * 0.25 + seconds * 0.004166667),
 * degrees in 0..360 (24 h gives 0). */
HELVO_EXPORT double Hms2D(int16_t hours, int16_t minutes, double seconds);

/* Hours, minutes and seconds of time to radians: D2R(Hms2D(...)), 0..2 pi. */
HELVO_EXPORT double Hms2R(int16_t hours, int16_t minutes, double seconds);

/* Degrees, minutes and seconds of arc to degrees.
 * minus: in, not 0 = the angle is negative (carries the sign of -0 deg).
 * degrees, minutes: in, not negative; seconds: in.
 * Returns degrees + minutes / 60 + seconds / 3600, negated when minus is
 * not 0. */
HELVO_EXPORT double Dms2D(int16_t minus, int16_t degrees, int16_t minutes, double seconds);

/* As Dms2D, in radians: D2R(Dms2D(...)). */
HELVO_EXPORT double Dms2R(int16_t minus, int16_t degrees, int16_t minutes, double seconds);

/* The nearer of floor and ceiling; a tie goes up (2.5 -> 3, -2.5 -> -2).
 * This is not the program's half-to-even rounding. */
HELVO_EXPORT double NearestInt(double value);

/* The integer part toward zero (-2.7 -> -2). */
HELVO_EXPORT double IntPart(double value);

/* Difference of two right ascensions the short way round.
 * ra1, ra2: in, radians, 0..2 pi.
 * east: out, 1 when ra1 lies ahead of ra2 (east of it) by at most pi, else
 *   0 (0 for equal values).
 * Returns radians, 0..pi. */
HELVO_EXPORT double AngularDifferenceRa(double ra1, double ra2, int16_t* east);

/* Difference of two declinations.
 * dec1, dec2: in, radians.
 * order: out, 1 when dec1 > dec2, else 0.
 * Returns |dec1 - dec2|, radians. */
HELVO_EXPORT double AngularDifferenceDe(double dec1, double dec2, int16_t* order);

#endif
