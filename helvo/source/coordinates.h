// Internal coordinate routines: the chart projection both ways, zones and
// the boxes of the sky a chart touches, and star motion. The exported
// transforms are declared in helvo_coordinates.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "trig.h"

namespace helvo {

// The chart projection: azimuthal equidistant about the chart centre, half
// the field at radius 1, north toward +y and east toward -x before the
// rotation (radians, counterclockwise) and the mirror flags (bit 0 x, bit 1
// y). The centre's and the rotation's sines and cosines are computed once,
// so that a fill projecting thousands of positions pays for them once.
//
// The plane has always been scaled with the library's decimal pi and half pi
// (constants.h), not the exact values: the radius is (2 rho + kPiExcess) /
// field for a distance rho, and the direction is turned by kHalfPiExcess.
// Both are kept so that every chart places its objects where it always has.
constexpr double kPiExcess = 3.141592654 - 3.14159265358979323846;
constexpr double kHalfPiExcess = 1.570796327 - 3.14159265358979323846 / 2;
class ChartProjection {
 public:
  ChartProjection(double centreRa, double centreDec, double field, double rotation,
                  int16_t mirror);
  // The projection of the last chart's geometry (ChartState()), built again
  // only when that geometry has changed.
  static const ChartProjection& OfLastChart();

  // RA/Dec (radians) to the plane. A position at the antipode of the centre
  // lies at radius 2 pi / field.
  void Forward(double ra, double dec, double* x, double* y) const;
  // The same from the sine and cosine of the hour angle from the centre
  // (centre RA - ra) and of the declination.
  void ForwardFromTrig(double sinH, double cosH, double sinD, double cosD, double* x,
                       double* y, double ra, double dec) const;
  // The same from a direction vector of the equator and equinox of the
  // catalogues (any length above 0), without its angles.
  void ForwardVector(double vx, double vy, double vz, double* x, double* y) const;
  // The same value for loops whose points lie mostly near the centre (a
  // small chart's grid): the arctangent of a distance within 15 degrees by
  // its fit alone, as ArcTangentOfPositiveShort takes it there, without its
  // other steps.
  void ForwardVectorNear(double vx, double vy, double vz, double* x, double* y) const;
  // ForwardVector in two steps, for loops that pass over points far from the
  // centre before projecting them: the cosine of a unit vector's distance
  // from the centre, then the projection given that cosine (the vector's
  // own, as the first step took it). The same value as ForwardVector.
  double CosDistanceOfVector(double vx, double vy, double vz) const {
    return rowZ_[0] * vx + rowZ_[1] * vy + rowZ_[2] * vz;
  }
  void ForwardVectorAt(double vx, double vy, double vz, double cosDistance, double* x,
                       double* y) const;
  // The cosine of the distance from the centre, exactly as ForwardFromTrig
  // computes it from the same sines and cosines.
  double CosDistanceFromTrig(double cosH, double sinD, double cosD) const {
    return sinC_ * sinD + cosC_ * cosD * cosH;
  }
  // The plane back to RA (0..2 pi) and Dec (radians); exact at the poles.
  void Inverse(double x, double y, double* ra, double* dec) const;
  // The same with trig.h's sine, cosine and arctangent, for loops over many
  // points: a few units of the last place from Inverse. Not where a later
  // step magnifies such a difference (the arccosine of Horiz2Hora near the
  // meridian turns one unit into 1e-8 rad).
  void InverseQuick(double x, double y, double* ra, double* dec) const;

  double centreRa() const { return centreRa_; }
  double centreDec() const { return centreDec_; }
  double field() const { return field_; }
  double rotation() const { return rotation_; }
  int16_t mirror() const { return mirror_; }

 private:
  void ForwardAtAntipode(double ra, double dec, double* x, double* y) const;
  template <bool kNear>
  void ForwardVectorWith(double vx, double vy, double vz, double z, double* x, double* y) const;
  template <bool kOwnTrig>
  void InverseWith(double x, double y, double* ra, double* dec) const;

  double centreRa_, centreDec_, field_, rotation_;
  int16_t mirror_;
  double sinC_, cosC_;        // the centre's declination, by SineCosine as Forward takes it
  double libSinC_, libCosC_;  // the same by the library, for Inverse
  double sinR_, cosR_;
  double sinCentreRa_, cosCentreRa_;
  double toPlane_;    // 2 / field: plane units per radian from the centre
  double fromPlane_;  // field / kPi
  double mirrorX_, mirrorY_;
  // Rows taking a catalogue vector straight to the plane's x and y before
  // the scale (the centre's frame, the rotation and the mirror in one) and
  // to the cosine of the distance: ForwardVector's nine products per point.
  double rowX_[3], rowY_[3], rowZ_[3];
};

// Inverse of Equa2XY for the chart geometry of the last chart (centre and
// field from ChartState()), with the rotation and mirror flags given.
void PlaneToEquatorial(double x, double y, double rotation, int16_t mirror, double* ra,
                       double* dec);

// Zone of a position: hour 0..23 of right ascension, band 0..17 of 10 degrees
// (band 0 at the north pole). Returns 0, or -1 with message 69 (RA) or 70
// (Dec).
int16_t ZoneOfPosition(double ra, double dec, int32_t* hour, int32_t* band);

// Marks in ChartState().zoneMask the zones the current chart geometry
// touches: every zone that holds a point of the frame (edges included) is
// marked, however thinly it clips a corner. Returns 0, or -1 with message 69
// or 70 for a centre or field that is not a number.
int16_t BuildZoneMask();

// A box of the sky between two meridians and two parallels (radians; the
// right ascensions in 0..2 pi with raMin <= raMax).
struct SkyBox {
  double raMin, raMax, decMin, decMax;
};

// The box of a zone (ZoneOfPosition's hour and band), widened by a hair so
// that a position that ZoneOfPosition files under the zone by rounding still
// lies in it. BuildZoneMask marks exactly the zones whose box touches the
// frame (SkyBoxTouchesFrame).
const SkyBox& ZoneBox(int hour, int band);

// True when some point of `box` projects inside the frame |x| <= halfWidth,
// |y| <= halfHeight of `projection`. It never answers false for a box that
// reaches into the frame; it may answer true for a box that only comes within
// a hundredth of the field of it.
bool SkyBoxTouchesFrame(const ChartProjection& projection, double halfWidth, double halfHeight,
                        const SkyBox& box);
// The same for the last chart's geometry and frame.
bool SkyBoxTouchesChart(const SkyBox& box);

// A star's position and space motion: RA, Dec (radians), parallax (mas),
// proper motions in RA * cos(Dec) and Dec (mas/yr), radial proper motion
// (mas/yr).
struct StarMotion {
  double ra;
  double dec;
  double parallax;
  double pmRa;
  double pmDec;
  double radialPm;
};

// Rigorous propagation from a catalogue epoch to a target epoch (years);
// ESA 1997, The Hipparcos and Tycho Catalogues, vol. 1, sec. 1.5.5.
void PropagateStarMotion(double catalogueEpoch, const StarMotion& in, double targetEpoch,
                         StarMotion* out);

// The sines and cosines of a site's latitude and of an altitude and azimuth.
struct HorizonTrig {
  double sinLatitude, cosLatitude, sinAltitude, cosAltitude, sinAzimuth, cosAzimuth;
};

// Horiz2Hora's hour angle and declination from the sines and cosines it
// needs (a site whose latitude has a cosine above 1e-7), with the
// declination's sine and cosine as ChartProjection::Forward takes them
// (SineCosine): a caller that projects many horizon points computes the
// ones that repeat once.
void HourAngleFromTrig(const HorizonTrig& trig, double* hourAngle, double* dec, double* sinDec,
                       double* cosDec);

// Scalar product of two 3-vectors.
double DotProduct3(const double a[3], const double b[3]);

// Azimuth and altitude (radians) of a J2000 place at the last chart's date,
// sidereal time and site (HorizontalOfDate::OfLastChart); before any chart
// (epoch 0) the place is used as it is.
void HorizontalAtLastChart(double ra, double dec, double* azimuth, double* altitude);

// ---- inline definitions ----------------------------------------------------

// From the unit vector of the position in the centre's frame: A toward the
// west, B toward the south pole of the centre, Z toward the centre. The
// angular distance from the centre is atan2(hypot(A, B), Z) and the plane
// direction is (A, B) turned by the rotation; one sine and cosine each of the
// hour angle and the declination, and one arctangent.
inline void ChartProjection::Forward(double ra, double dec, double* x, double* y) const {
  double sinH = 0, cosH = 0, sinD = 0, cosD = 0;
  SineCosine(centreRa_ - ra, &sinH, &cosH);
  SineCosine(dec, &sinD, &cosD);
  ForwardFromTrig(sinH, cosH, sinD, cosD, x, y, ra, dec);
}

// `ra` and `dec` serve only the antipode, which has no direction of its own.
// Always inlined: the horizon's loop pays a call per sample otherwise, as
// the compiler's growth limits left it in a large unity batch.
[[gnu::always_inline]] inline void ChartProjection::ForwardFromTrig(double sinH, double cosH, double sinD, double cosD,
                                             double* x, double* y, double ra, double dec) const {
  double a = cosD * sinH;
  double b = cosD * cosH * sinC_ - sinD * cosC_;
  const double z = sinC_ * sinD + cosC_ * cosD * cosH;
  // A declination a hair beyond a pole (a single-precision pole) keeps the
  // direction it had with the tangent of the declination.
  if (cosD < 0) {
    a = -a;
    b = -b;
  }
  const double s = std::sqrt(a * a + b * b);
  if (!(s > 0)) {
    if (z >= 0) {
      *x = 0 * mirrorX_;
      *y = 0 * mirrorY_;
      return;
    }
    ForwardAtAntipode(ra, dec, x, y);
    return;
  }
  const double k = toPlane_ * (ArcTangentOfPositiveShort(s, z) + kPiExcess / 2) / s;
  *x = mirrorX_ * k * (a * cosR_ + b * sinR_);
  *y = mirrorY_ * k * (a * sinR_ - b * cosR_);
}

inline void ChartProjection::ForwardVector(double vx, double vy, double vz, double* x,
                                           double* y) const {
  ForwardVectorWith<false>(vx, vy, vz, CosDistanceOfVector(vx, vy, vz), x, y);
}

inline void ChartProjection::ForwardVectorNear(double vx, double vy, double vz, double* x,
                                               double* y) const {
  ForwardVectorWith<true>(vx, vy, vz, CosDistanceOfVector(vx, vy, vz), x, y);
}

inline void ChartProjection::ForwardVectorAt(double vx, double vy, double vz, double cosDistance,
                                             double* x, double* y) const {
  ForwardVectorWith<false>(vx, vy, vz, cosDistance, x, y);
}

// `z` is the cosine of the distance times the vector's length
// (CosDistanceOfVector), which cancels in the arctangent as the length does
// in the plane direction.
template <bool kNear>
inline void ChartProjection::ForwardVectorWith(double vx, double vy, double vz, double z,
                                               double* x, double* y) const {
  const double px = rowX_[0] * vx + rowX_[1] * vy + rowX_[2] * vz;
  const double py = rowY_[0] * vx + rowY_[1] * vy + rowY_[2] * vz;
  const double s = std::sqrt(px * px + py * py);
  if (!(s > 0)) {
    const double n = std::sqrt(vx * vx + vy * vy + vz * vz);
    Forward(std::atan2(vy, vx), n > 0 ? std::asin(vz / n) : 0.0, x, y);
    return;
  }
  double distance = 0;
  if constexpr (kNear) {
    // ArcTangentOfPositiveShort's own steps for 0 < s <= z in its range:
    // s / z up to tan 15 degrees is taken by its fit alone.
    if (z >= 1e-290 && z <= 1e290 && s <= kTan15Degrees * z) {
      distance = ArcTangentWithin15Degrees(s / z);
    } else {
      distance = ArcTangentOfPositiveShort(s, z);
    }
  } else {
    distance = ArcTangentOfPositiveShort(s, z);
  }
  const double k = toPlane_ * (distance + kPiExcess / 2) / s;
  *x = k * px;
  *y = k * py;
}

}  // namespace helvo
