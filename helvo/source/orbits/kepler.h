// Heliocentric positions from orbital elements: the solvers of Kepler's
// equation and the Gaussian vectors. Time in Julian centuries from JD
// 2415020.0 (1900 January 0.5), distances in AU, angles in radians.
#pragma once

#include <cstdint>

#include "trig.h"  // SineCosine

namespace helvo {

constexpr double kGaussK = 0.01720209895;        // Gaussian gravitational constant
constexpr double kObliquityJ2000 = 0.409092804;  // radians
constexpr double kLightTimePerAu = 1.5812507323750856e-07;  // Julian centuries (0.0057755183 d)
constexpr double kCenturyEpoch = 2415020.0;
constexpr double kDaysPerCentury = 36525.0;
// Newton iterations before a solver gives up; the elliptic solver needs at
// most a handful from its starting values, the series a few dozen.
constexpr int kSolverIterations = 100;

// Mean anomaly M (radians) and e < 1 to the true anomaly (radians), through
// the eccentric anomaly with Mikkola's cubic starting value for e > 0.97 and
// |M| < 0.6 (S. Mikkola, Celest. Mech. 40, 329, 1987). False when Newton
// does not converge. `eccentricAnomaly` (optional) receives E.
bool EllipticTrueAnomaly(double meanAnomaly, double e, double* trueAnomaly,
                         double* eccentricAnomaly = nullptr);
// Mikkola's starting value alone, for the same M and e.
double MikkolaStart(double meanAnomaly, double e);

// Parabolic orbit: time from perihelion dt (Julian centuries) and q (AU) to
// the true anomaly, by Barker's equation s^3 + 3 s = W solved by Newton.
bool ParabolicTrueAnomaly(double dt, double q, double* trueAnomaly);

// Orbits with e > 1 (and near 1): the series in s = tan(v/2) around the
// parabola (J. Meeus, Astronomical Algorithms, ch. 35, after Landgraf).
bool NearParabolicTrueAnomaly(double dt, double q, double e, double* trueAnomaly);

// Working elements of one object: angles in radians, times in centuries.
struct WorkingElements {
  double meanAnomaly;
  double a;
  double q;
  double e;
  double argPerihelion;
  double node;
  double inclination;
  double perihelionTime;
  double epoch;
};

// The eccentric anomaly with its sine and cosine.
struct EccentricAnomaly {
  double value, sine, cosine;
};
// Solves Kepler's equation E - e sin E = M by Newton from `start` until the
// step is at most 1e-6 rad. False when it does not converge.
bool SolveKepler(double meanAnomaly, double e, double start, EccentricAnomaly* anomaly);

// The orbit's plane in equatorial coordinates of J2000: unit vectors toward
// the perihelion (p) and 90 degrees ahead of it in the direction of motion
// (q), from the node, inclination and argument of perihelion (radians) on
// the ecliptic of J2000.
struct OrbitBasis {
  double p[3];
  double q[3];
};
OrbitBasis MakeOrbitBasis(double node, double inclination, double argPerihelion);

// The last solution of an elliptic orbit, to start the next solve from.
struct KeplerState {
  bool valid = false;
  double t = 0;  // centuries
  EccentricAnomaly anomaly{};
  double meanAnomaly = 0;  // radians, -pi..pi, the one solved for
  double perDay = 0;       // mean motion, radians per day
  double minorAxis = 0;    // b = a sqrt(1 - e^2), AU
};

// Heliocentric equatorial position at time t (centuries) and its distance r.
// `state` (optional) starts an elliptic solve from the solution at a nearby
// time and receives the new one. False when the elements give no position.
bool HeliocentricPosition(const WorkingElements& w, const OrbitBasis& basis, double t, double* x,
                          double* y, double* z, double* r, KeplerState* state = nullptr);

// The position a short time `tauDays` before the solution in `state` (an
// elliptic orbit with e below 0.8, the light time of a chart position), from
// the motion at that solution: the Taylor series of the position to the
// third power of the time, with the acceleration and its rate from the
// Sun's attraction. Used only where the next term is below 1e-13 of the
// distance; false (nothing written) elsewhere, for a full solve.
bool EarlierPosition(const WorkingElements& w, const OrbitBasis& basis, const KeplerState& state,
                     double tauDays, double* x, double* y, double* z, double* r);

}  // namespace helvo
