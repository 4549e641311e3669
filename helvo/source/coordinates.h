// Internal coordinate routines: the inverse projection, zones, and star
// motion. The exported transforms are declared in helvo_coordinates.h.
#pragma once

#include <cstdint>

namespace helvo {

// A position seen from the chart centre, as if the centre were the zenith:
// position angle counted from the south through the west (radians) and the
// "altitude" above that horizon (radians, pi/2 at the centre).
struct CentreFrame {
  double positionAngle;
  double altitude;
};

// First stage of Equa2XY: RA/Dec to the centre frame of a chart centre.
CentreFrame EquatorialToCentreFrame(double ra, double dec, double centreRa, double centreDec);
// Second stage of Equa2XY: the centre frame to the chart plane.
void CentreFrameToPlane(const CentreFrame& frame, double field, double rotation, int16_t mirror,
                        double* x, double* y);
// First stage of PlaneToEquatorial: the chart plane back to the centre frame.
CentreFrame PlaneToCentreFrame(double x, double y, double field, double rotation,
                               int16_t mirror);
// Second stage of PlaneToEquatorial: the centre frame back to RA (0..2 pi)
// and Dec.
void CentreFrameToEquatorial(const CentreFrame& frame, double centreRa, double centreDec,
                             double* ra, double* dec);

// Inverse of Equa2XY for the chart geometry of the last chart (centre and
// field from ChartState()), with the rotation and mirror flags given.
void PlaneToEquatorial(double x, double y, double rotation, int16_t mirror, double* ra,
                       double* dec);

// Zone of a position: hour 0..23 of right ascension, band 0..17 of 10 degrees
// (band 0 at the north pole). Returns 0, or -1 with message 69 (RA) or 70
// (Dec).
int16_t ZoneOfPosition(double ra, double dec, int32_t* hour, int32_t* band);

// Marks in ChartState().zoneMask the zones the current chart geometry
// touches. Returns 0, or -1 with the message of ZoneOfPosition.
int16_t BuildZoneMask();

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

// Scalar product of two 3-vectors.
double DotProduct3(const double a[3], const double b[3]);

}  // namespace helvo
