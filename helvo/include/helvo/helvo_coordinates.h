/*
 * Helvo: coordinate transforms and the chart projection.
 *
 * Angles in radians; azimuth from north through east, 0..2 pi. The chart
 * plane has the centre at (0, 0), a point half the field from the centre at
 * radius 1, north toward +y and east toward -x without rotation or mirror.
 */
#ifndef HELVO_COORDINATES_H
#define HELVO_COORDINATES_H

#include "helvo_api.h"
#include "helvo_records.h"

/* Projects RA/Dec onto the chart plane of a chart with the given centre,
 * field (the larger side), rotation and mirror flags (bit 0 x, bit 1 y);
 * azimuthal equidistant about the centre. Points beyond the field get |x| or
 * |y| above 1; callers decide whether a point lies on the chart. */
HELVO_EXPORT void Equa2XY(double ra, double dec, double centreRa, double centreDec, double field,
                          double rotation, int16_t mirror, double* x, double* y);
/* Equatorial to horizontal coordinates at the site for a local sidereal
 * time. Returns 0. */
HELVO_EXPORT int16_t Equa2Horiz(double ra, double dec, double siderealTime,
                                const ObservingSite* site, double* azimuth, double* altitude);
/* Horizontal coordinates to hour angle (0..2 pi) and declination. Returns 0. */
HELVO_EXPORT int16_t Horiz2Hora(double azimuth, double altitude, const ObservingSite* site,
                                double* hourAngle, double* dec);
/* Horizontal to equatorial coordinates for a local sidereal time. Returns 0. */
HELVO_EXPORT int16_t Horiz2Equa(double azimuth, double altitude, double siderealTime,
                                const ObservingSite* site, double* ra, double* dec);
/* Angular distance of two positions, radians; the flat formula below about
 * 10 arcminutes, where the arccosine loses precision. */
HELVO_EXPORT double AngularDistance(double ra1, double dec1, double ra2, double dec2);

#endif
