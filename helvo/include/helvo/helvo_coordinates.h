/*
 * Helvo: coordinate transforms and the chart projection.
 *
 * Angles in radians; azimuth from north through east, 0..2 pi. The chart
 * plane has the chart centre at (0, 0) and a point half the field from the
 * centre at radius 1; without rotation or mirror north points toward +y and
 * east toward -x. No export fails and none keeps state.
 */
#ifndef HELVO_COORDINATES_H
#define HELVO_COORDINATES_H

#include "helvo_api.h"
#include "helvo_records.h"

/* Projects a position onto the chart plane (azimuthal equidistant about the
 * chart centre).
 * ra, dec: in, radians, the position.
 * centreRa, centreDec: in, radians, the chart centre.
 * field: in, radians, the chart's larger angular side (above 0).
 * rotation: in, radians, added to the position angle.
 * mirror: in, bit 0 negates x, bit 1 negates y.
 * x, y: out, plane units; x^2 + y^2 = (2 * distance / field)^2. Points
 *   beyond the field get |x| or |y| above 1, points up to 180 degrees away
 *   a finite radius up to 2 pi / field; callers decide what lies on the
 *   chart. */
HELVO_EXPORT void Equa2XY(double ra, double dec, double centreRa, double centreDec, double field,
                          double rotation, int16_t mirror, double* x, double* y);

/* Equatorial to horizontal coordinates.
 * ra, dec: in, radians.
 * siderealTime: in, radians, local sidereal time.
 * site: in, latitude read (radians, north positive).
 * azimuth: out, radians from north through east, 0..2 pi; 0 for a
 *   declination of +-pi/2 (a pole has no direction).
 * altitude: out, radians, -pi/2..pi/2.
 * Returns 0. */
HELVO_EXPORT int16_t Equa2Horiz(double ra, double dec, double siderealTime,
                                const ObservingSite* site, double* azimuth, double* altitude);

/* Horizontal coordinates to hour angle and declination.
 * azimuth: in, radians from north through east; altitude: in, radians.
 * site: in, latitude read; at a pole (cos latitude <= 0.0000001) the hour
 *   angle is azimuth - pi and the declination +-altitude.
 * hourAngle: out, radians, 0..2 pi; dec: out, radians.
 * Returns 0. */
HELVO_EXPORT int16_t Horiz2Hora(double azimuth, double altitude, const ObservingSite* site,
                                double* hourAngle, double* dec);

/* Horizontal to equatorial coordinates.
 * azimuth, altitude: in, radians; siderealTime: in, radians, local.
 * site: in, latitude read.
 * ra: out, radians, 0..2 pi; dec: out, radians.
 * Returns 0. */
HELVO_EXPORT int16_t Horiz2Equa(double azimuth, double altitude, double siderealTime,
                                const ObservingSite* site, double* ra, double* dec);

/* A J2000 place carried to the date, for use with the local mean sidereal
 * time (SideralTime): the mean place of the date (IAU 1976 precession) with
 * nutation and annual aberration, less the equation of the equinoxes, so
 * that the sidereal time less its right ascension is the true hour angle.
 * Within about 1" of an almanac's apparent place for a star.
 * ra2000, dec2000: in, radians, equator and equinox J2000.
 * jdUt: in, Julian day, universal time.
 * ra: out, radians, 0..2 pi; dec: out, radians.
 * Returns 0. */
HELVO_EXPORT int16_t J2000ToPlaceOfDate(double ra2000, double dec2000, double jdUt, double* ra,
                                        double* dec);

/* A J2000 place to the horizontal coordinates of a date (Equa2Horiz of
 * J2000ToPlaceOfDate's place); no refraction.
 * ra2000, dec2000: in, radians; jdUt: in, Julian day, universal time.
 * siderealTime: in, radians, the local mean sidereal time of jdUt.
 * site: in, latitude read.
 * azimuth: out, radians from north through east, 0..2 pi (0 at the zenith
 *   and the nadir); altitude: out, radians, -pi/2..pi/2.
 * Returns 0. */
HELVO_EXPORT int16_t Equa2000ToHoriz(double ra2000, double dec2000, double jdUt, double siderealTime,
                                     const ObservingSite* site, double* azimuth, double* altitude);

/* The exact inverse of Equa2000ToHoriz: the J2000 place seen at an azimuth
 * and altitude at a date.
 * azimuth, altitude: in, radians; jdUt, siderealTime, site: as above.
 * ra2000: out, radians, 0..2 pi; dec2000: out, radians.
 * Returns 0. */
HELVO_EXPORT int16_t Horiz2Equa2000(double azimuth, double altitude, double jdUt, double siderealTime,
                                    const ObservingSite* site, double* ra2000, double* dec2000);

/* Angular distance of two positions.
 * ra1, dec1, ra2, dec2: in, radians.
 * Returns radians, 0..pi: 0 when both coordinates agree within 0.0000001;
 * below about 10 arcminutes a flat-sky formula (the short way across 0 h),
 * where the arccosine loses precision. */
HELVO_EXPORT double AngularDistance(double ra1, double dec1, double ra2, double dec2);

#endif
