/*
 * Helvo: angles, rounding and angular differences.
 *
 * Pure functions, no state, no failure. The circle constants are the
 * library's literals (pi = 3.141592654), not the exact value, so that a right
 * ascension of 6.2831853 rad counts as below 2 pi.
 */
#ifndef HELVO_ANGLES_H
#define HELVO_ANGLES_H

#include "helvo_api.h"

/* Radians to degrees: rad * 180 / 3.141592654. */
HELVO_EXPORT double R2D(double rad);
/* Degrees to radians: deg * 3.141592654 / 180. */
HELVO_EXPORT double D2R(double deg);
/* Radians into 0 <= v < 6.283185308. */
HELVO_EXPORT double NormalizeZeroTwoPI(double rad);
/* Degrees into 0 <= v < 360 (360 gives 0, 725.5 gives 5.5). */
HELVO_EXPORT double NormalizeD(double deg);
/* Radians into 0..2 pi through degrees: D2R(NormalizeD(R2D(rad))). */
HELVO_EXPORT double NormalizeR(double rad);
/* Degrees into -180 <= v <= 180; both ends stay. */
HELVO_EXPORT double NormalizeAngle180(double deg);
/* Degrees into 0 <= v <= 360; 360 stays. */
HELVO_EXPORT double NormalizeAngle360(double deg);

/* Splits an angle in radians into hours, minutes and seconds of time.
 * hours 0..23 (24 is written as 0), minutes 0..59, seconds not rounded.
 * Returns 0. */
HELVO_EXPORT int16_t R2Hms(double rad, int16_t* hours, int16_t* minutes, double* seconds);
/* As R2Hms, for an angle in degrees. Returns 0. */
HELVO_EXPORT int16_t D2Hms(double deg, int16_t* hours, int16_t* minutes, double* seconds);
/* Splits degrees into degrees, minutes and seconds of arc; with normalise not
 * 0 the value first goes through NormalizeD. A negative value gives negative
 * degrees; returns 1 when the value is negative but the degrees are 0
 * (minus zero), else 0. Seconds are not rounded. */
HELVO_EXPORT int16_t D2Dms(double deg, int16_t normalise, int16_t* degrees, int16_t* minutes,
                           double* seconds);
/* D2Dms of R2D(rad). */
HELVO_EXPORT int16_t R2Dms(double rad, int16_t normalise, int16_t* degrees, int16_t* minutes,
                           double* seconds);
/* Hours, minutes, seconds of time to degrees in 0..360. */
HELVO_EXPORT double Hms2D(int16_t hours, int16_t minutes, double seconds);
/* Hours, minutes, seconds of time to radians in 0..2 pi. */
HELVO_EXPORT double Hms2R(int16_t hours, int16_t minutes, double seconds);
/* Degrees, minutes, seconds of arc to degrees; negated when minus is not 0. */
HELVO_EXPORT double Dms2D(int16_t minus, int16_t degrees, int16_t minutes, double seconds);
/* Degrees, minutes, seconds of arc to radians; negated when minus is not 0. */
HELVO_EXPORT double Dms2R(int16_t minus, int16_t degrees, int16_t minutes, double seconds);
/* The nearer of floor and ceiling; a tie goes up (2.5 -> 3, -2.5 -> -2). */
HELVO_EXPORT double NearestInt(double value);
/* The integer part toward zero. */
HELVO_EXPORT double IntPart(double value);
/* The difference of two right ascensions (radians, 0..2 pi) the short way
 * round; *east is 1 when the first lies ahead of the second, else 0. */
HELVO_EXPORT double AngularDifferenceRa(double ra1, double ra2, int16_t* east);
/* |dec1 - dec2| in radians; *order is 1 when dec1 > dec2, else 0. */
HELVO_EXPORT double AngularDifferenceDe(double dec1, double dec2, int16_t* order);

#endif
