/*
 * Helvo: the Sun, the Moon and the planets.
 *
 * Positions come from one of two files of Chebyshev coefficients in records
 * of 32 days: the BdL file (helvo.bdl, 2784-byte records) and the SLP98 file
 * (helvo.b98, 5720-byte records). Both hold heliocentric planets, the
 * geocentric Moon and the barycentric Sun in AU, ecliptic and equinox J2000,
 * with terrestrial time (TT) as argument. The exports take universal time
 * and convert it with the library's TT - UT table.
 *
 * SolarSystemBody indexes every ten-entry array: 0 Sun, 1 Mercury, 2 Venus,
 * 3 Mars, 4 Jupiter, 5 Saturn, 6 Uranus, 7 Neptune, 8 Pluto, 9 Moon.
 *
 * Message numbers stored on failure:
 *   378 body code outside -1..9
 *   379 the ephemeris file cannot be opened
 *   380 the TT date lies outside the span of the file
 *   381 the record read does not cover the date (or a record is short)
 *   382 internal: centring on a series that was not requested
 *   401 the ecliptic file cannot be opened
 *   402 the ecliptic file is short
 *   5822 the SLP98 file's size cannot be taken, or a seek or read fails
 */
#ifndef HELVO_EPHEMERIS_H
#define HELVO_EPHEMERIS_H

#include "helvo_api.h"
#include "helvo_records.h"

/* The first and last Julian day (TT) covered by an SLP98 file.
 *   path     in: the file (file-system bytes, zero-terminated)
 *   first    out: start of the first 5720-byte record
 *   last     out: start of the last whole record + 32 days
 *   message  out: 379 when the file cannot be opened; 5822 when its size
 *            cannot be taken, a seek fails or a record is short (a file of
 *            less than one record among them)
 * Returns 0 on success, 1 on failure; first and last are written only on
 * success. The message goes to this argument only, not to the library's
 * shared message target. */
HELVO_EXPORT int16_t GetSLP98Boundaries(const char* path, double* first, double* last,
                                        int16_t* message);

/* Geocentric places of the Sun, Moon and planets at a universal time.
 *   kind     in: 0 the BdL file, any other value the SLP98 file
 *   first    in: first Julian day (TT) of the file's span; kept for later
 *            calls of this kind (the Earth's position for asteroids too)
 *   last     in: last Julian day (TT) of the span
 *   body     in: -1 for all ten bodies, else one SolarSystemBody 0..9
 *   jd       in: Julian day, universal time
 *   path     in: the ephemeris file
 *   j2000    in: 0 mean equator and equinox of the date (IAU 1976
 *            precession to jd); any other value mean equator and equinox J2000
 *   ra       out: right ascension, radians 0..2 pi
 *   dec      out: declination, radians
 *   illuminated out: (1 + cos phase angle) / 2, 0..1; the Sun 1
 *   diameter out: apparent diameter, radians
 *   magnitude out: visual magnitude; the Sun 0, Pluto 15
 *   distance out: geometric geocentric distance, AU
 *   message  out: 378, 379, 380 or 381 on failure
 * Places are geocentric, corrected for light time, without aberration or
 * nutation. With body -1 all ten entries of every array are written, else
 * only entry body; on failure none. Returns 0, or -1 on failure. */
HELVO_EXPORT int16_t EphemerisBdLEquatorial(int16_t kind, double first, double last, int16_t body,
                                            double jd, const char* path, int16_t j2000,
                                            double ra[10], double dec[10], double illuminated[10],
                                            double diameter[10], double magnitude[10],
                                            double distance[10], int16_t* message);

/* Rising, upper transit and setting on one universal day (Meeus,
 * Astronomical Algorithms, ch. 15).
 *   body     in: selects the standard altitude: 0 the Sun (-0.01454 rad),
 *            9 the Moon (+0.002182 rad), any other value -0.00989 rad
 *   site     in: latitude and longitude (west positive), radians
 *   date     in: day, month and year of the day wanted; the time is ignored
 *   ra1, dec1 in: place at 0 h UT of the day before, radians
 *   ra2, dec2 in: place at 0 h UT of the day
 *   ra3, dec3 in: place at 0 h UT of the day after
 *   status   out: 0 rises and sets; 1 stays above the standard altitude all
 *            day; -1 stays below it all day
 *   rise, transit, set out: times of the day as angles 2 pi m (m the
 *            fraction of the UT day); with status not 0 the rise and set are
 *            the uncorrected first estimates. The transit may fall slightly
 *            outside 0..2 pi.
 * Each correction loop stops after 50 rounds and keeps its last value.
 * Returns 0. */
HELVO_EXPORT int16_t RiseSet(int16_t body, const ObservingSite* site, const ChartDate* date,
                             double ra1, double dec1, double ra2, double dec2, double ra3,
                             double dec3, int16_t* status, double* rise, double* transit,
                             double* set);

/* The four principal phases of the Moon nearest given dates (Meeus's mean
 * phases from 1900 with periodic terms).
 *   newMoon, firstQuarter, fullMoon, lastQuarter in/out: on input only day,
 *            month and year are read; on output each holds the UT date and
 *            time (whole seconds) of its phase. Each record is computed from
 *            its own input only.
 * Returns 0. */
HELVO_EXPORT int16_t MoonPhasesMeeus(ChartDate* newMoon, ChartDate* firstQuarter,
                                     ChartDate* fullMoon, ChartDate* lastQuarter);

/* Io, Europa, Ganymede and Callisto seen from the Earth relative to
 * Jupiter's centre (Meeus, Astronomical Algorithms, ch. 44, low accuracy).
 *   date  in: universal date and time (used as given, without TT - UT)
 *   x     out: in Jupiter equatorial radii, growing toward the west
 *   y     out: in Jupiter equatorial radii, growing toward the north
 * Returns 1. */
HELVO_EXPORT int16_t JupiterSatPosMeeus(const ChartDate* date, double x[4], double y[4]);

/* Topocentric place from a geocentric one (Meeus, Astronomical
 * Algorithms, ch. 40).
 *   site       in: latitude (radians) and altitude (metres); the longitude
 *              is carried by the sidereal time
 *   distance   in: geocentric distance, AU
 *   lst        in: local sidereal time, radians
 *   ra, dec    in: geocentric place, radians
 *   raTopo, decTopo out: topocentric place; raTopo is not brought into
 *              0..2 pi
 * Returns 0. */
HELVO_EXPORT int16_t Parallax(const ObservingSite* site, double distance, double lst, double ra,
                              double dec, double* raTopo, double* decTopo);

/* Reads the ecliptic file helvo.sun: 365 points of the ecliptic of J2000.
 *   path     in: the file
 *   ra       out: 365 right ascensions, radians (the file's second table)
 *   dec      out: 365 declinations, radians (the file's first table)
 *   message  out: 401 the file cannot be opened; 402 it is shorter than
 *            2920 bytes
 * Returns 0, or -1 on failure (the arrays may then hold part of the file). */
HELVO_EXPORT int16_t GetEclipticData(const char* path, float ra[365], float dec[365],
                                     int16_t* message);

#endif
