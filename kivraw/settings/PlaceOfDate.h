// Places of the date for a J2000 place (the frame of every catalogue and of
// the chart) wherever it meets a sidereal time: horizontal coordinates, hour
// angles, rising and setting. The sidereal time of the library (SideralTime)
// is the local mean one, so a J2000 place used with it as it is puts an
// object about 20' off in 2026 (50" of precession a year).
//
// All angles in radians; instants are Julian days in universal time (the
// few seconds between TT and UT change no place here by more than 0.001").
// None of the functions keeps state.
#pragma once

#include "helvo/helvo_records.h"

namespace PlaceOfDate {

// The mean place of the equator and equinox of `jdUt` (IAU 1976 precession,
// Lieske et al. 1977; Meeus, Astronomical Algorithms, ch. 21, the rigorous
// method): the frame of the library's ephemeris places "of the date".
// ra: 0..2 pi.
void MeanOfDate(double ra2000, double dec2000, double jdUt, double& ra, double& dec);

// The place whose difference with the local mean sidereal time is the true
// hour angle (the library's J2000ToPlaceOfDate): the mean place of the date
// with nutation (Meeus ch. 22, the four-term series, 0.5") and annual
// aberration (Meeus ch. 23, eq. 23.3), less the equation of the equinoxes
// (Delta psi cos epsilon), which the mean sidereal time lacks. Within about
// 1" of an almanac's apparent place for a star; geometric places of the Sun,
// Moon and planets gain the same aberration an almanac gives them.
// ra: 0..2 pi.
void ForMeanSiderealTime(double ra2000, double dec2000, double jdUt, double& ra, double& dec);

// The inverse of MeanOfDate: a mean place of the equator and equinox of
// `jdUt` taken back to J2000 (the same angles with their signs and roles
// exchanged, Meeus ch. 21). ra2000: 0..2 pi.
void J2000OfMean(double ra, double dec, double jdUt, double& ra2000, double& dec2000);

// Where an object of J2000 place (ra2000, dec2000) stands at `jdUt` for the
// site, with `siderealTime` the local mean sidereal time of that instant
// (SideralTime): azimuth from north through east 0..2 pi, altitude (no
// refraction) and hour angle in (-pi, pi].
struct Horizontal {
  double azimuth = 0, altitude = 0, hourAngle = 0;
};
Horizontal HorizontalOfJ2000(double ra2000, double dec2000, double jdUt, double siderealTime,
                             const ObservingSite& site);

// The horizontal frame of the chart (SiteDate's site, date and sidereal
// time) and the J2000 chart, both ways, for everything drawn or centred by
// azimuth and altitude: the one conversion, the library's (Equa2000ToHoriz,
// Horiz2Equa2000), so that the program's drawing meets the library's
// horizon and grid. Azimuth 0..2 pi from north through east; no refraction.
void ChartHorizontalOfJ2000(double ra2000, double dec2000, double& azimuth, double& altitude);
void J2000OfChartHorizontal(double azimuth, double altitude, double& ra2000, double& dec2000);

}  // namespace PlaceOfDate
