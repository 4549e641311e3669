// The horizontal frame of a date: J2000 places (the frame of every catalogue
// and of the chart) and the azimuth and altitude of a site at a local mean
// sidereal time, both ways. The library's sidereal time is the mean one of
// the date, so a J2000 place used with it as it is puts an object about 20'
// off in 2026 (50" of precession a year): the place is first carried to the
// date with precession, nutation and annual aberration.
#pragma once

#include "helvo.h"

namespace helvo {

// J2000 unit vectors <-> the vectors of the places whose difference with
// the local mean sidereal time is the true hour angle: the mean place of the
// date (IAU 1976 precession, Lieske et al. 1977) with nutation (Meeus,
// Astronomical Algorithms, ch. 22, the four-term series, 0.5") and annual
// aberration (Meeus eq. 23.3, in vector form), less the equation of the
// equinoxes, which the mean sidereal time lacks. Within about 1" of an
// almanac's apparent place for a star over the centuries around J2000.
class FrameOfDate {
 public:
  // jdUt: Julian day in universal time (the seconds between TT and UT move
  // no place here by more than 0.001").
  explicit FrameOfDate(double jdUt);
  // J2000 places taken as they are.
  static FrameOfDate Identity();

  void FromJ2000(const double u[3], double v[3]) const;
  // The exact inverse of FromJ2000.
  void ToJ2000(const double v[3], double u[3]) const;
  // The same on angles (radians; ra out 0..2 pi).
  void FromJ2000(double ra2000, double dec2000, double* ra, double* dec) const;
  void ToJ2000(double ra, double dec, double* ra2000, double* dec2000) const;

 private:
  FrameOfDate() = default;
  double rotation_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // J2000 -> the true equator less the equinoxes' equation
  double aberration_[3] = {0, 0, 0};                            // the Earth's velocity over c, in that frame
  double aberrationSquared_ = 0;
};

// Azimuth (from north through east) and altitude of a site at a sidereal
// time, and J2000 places, both ways through one FrameOfDate. No refraction.
class HorizontalOfDate {
 public:
  HorizontalOfDate(const FrameOfDate& frame, double siderealTime, double latitude);
  // The last chart's sidereal time, site and date (its epoch, a decimal year
  // of its universal date: a day's error moves a place by less than 0.4");
  // before any chart (epoch 0) J2000 places are used as they are.
  static const HorizontalOfDate& OfLastChart();

  // The J2000 unit vector of a horizontal direction given by the sines and
  // cosines of its azimuth and altitude.
  void ToJ2000Vector(double sinAzimuth, double cosAzimuth, double sinAltitude, double cosAltitude,
                     double u[3]) const;
  void ToJ2000(double azimuth, double altitude, double* ra2000, double* dec2000) const;
  // Azimuth 0..2 pi (0 at the zenith and the nadir), altitude -pi/2..pi/2.
  void FromJ2000(double ra2000, double dec2000, double* azimuth, double* altitude) const;

 private:
  FrameOfDate frame_;
  // The site's north, east and zenith as vectors of the frame of date.
  double north_[3], east_[3], up_[3];
};

}  // namespace helvo
