#include "orbits/kepler.h"

#include <cmath>

#include "angles.h"
#include "constants.h"

namespace helvo {

double MikkolaStart(double m, double e) {
  const double alpha = (1.0 - e) / (4.0 * e + 0.5);
  const double beta = m / (8.0 * e + 1.0);
  const double rt = std::sqrt(alpha * alpha * alpha + beta * beta);
  const double z = beta >= 0.0 ? std::cbrt(beta + rt) : -std::cbrt(rt - beta);
  double s = z - alpha / z;
  s = s * (1.0 - 0.078 * std::pow(s, 4) / (1.0 + e));
  return m + e * s * (3.0 - 4.0 * s * s);
}

bool EllipticTrueAnomaly(double m, double e, double* trueAnomaly, double* eccentricAnomaly) {
  m = WrapMinusPiPi(m);
  double big = m;
  if (e > 0.97 && std::fabs(m) < 0.6) big = MikkolaStart(m, e);
  bool converged = false;
  for (int i = 0; i < kSolverIterations; ++i) {
    const double d = (m + e * std::sin(big) - big) / (1.0 - e * std::cos(big));
    big += d;
    if (!std::isfinite(big)) return false;
    if (std::fabs(d) <= 1e-6) {
      converged = true;
      break;
    }
  }
  if (!converged) return false;
  if (eccentricAnomaly != nullptr) *eccentricAnomaly = big;
  *trueAnomaly = 2.0 * std::atan(std::tan(big / 2.0) * std::sqrt((1.0 + e) / (1.0 - e)));
  return std::isfinite(*trueAnomaly);
}

bool ParabolicTrueAnomaly(double dt, double q, double* trueAnomaly) {
  if (!(q > 0.0)) return false;
  const double w = 0.03649116245 * (dt * kDaysPerCentury) / (q * std::sqrt(q));
  double s = w / 3.0;
  for (int i = 0; i < kSolverIterations; ++i) {
    const double d = (w - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
    s += d;
    if (!std::isfinite(s)) return false;
    if (std::fabs(d) <= 1e-6) {
      *trueAnomaly = 2.0 * std::atan(s);
      return true;
    }
  }
  return false;
}

bool NearParabolicTrueAnomaly(double dt, double q, double e, double* trueAnomaly) {
  double vp = 0.0;
  if (!ParabolicTrueAnomaly(dt, q, &vp)) return false;
  double s = std::tan(vp / 2.0);
  const double gamma = (1.0 - e) / (1.0 + e);
  const double c0 = kGaussK * std::sqrt((1.0 + e) / q) / (2.0 * q) * (dt * kDaysPerCentury);
  // The series converges for moderate |gamma s^2|; far from the parabola
  // (2I/Borisov has e = 3.36) the passes may run out, and the object is then
  // left unplaced rather than shown at a wrong place.
  for (int pass = 0; pass < 49; ++pass) {
    const double u = s;
    double y = c0;
    double d = 0.0;
    double p = -u * u;
    for (int j = 1; j < 50; ++j) {
      const double k = j - (j + 1) * gamma;
      y += k * p * u / (2 * j + 1);
      d += k * p;
      p = -p * gamma * u * u;
      if (!(std::fabs(p) > 1e-8)) break;
    }
    const double delta = (y - u) / (d - 1.0);
    s = u - delta;
    if (!std::isfinite(s)) return false;
    if (std::fabs(delta) <= 1e-5) {
      *trueAnomaly = 2.0 * std::atan(s);
      return true;
    }
  }
  return false;
}

bool SolveKepler(double m, double e, double start, EccentricAnomaly* anomaly) {
  double big = start;
  double sine = 0, cosine = 0;
  SineCosine(big, &sine, &cosine);
  for (int i = 0; i < kSolverIterations; ++i) {
    const double d = (m + e * sine - big) / (1.0 - e * cosine);
    big += d;
    if (!std::isfinite(big)) return false;
    if (std::fabs(d) <= 1e-6) {
      // The sine and cosine of E moved by the last step, to second order:
      // the third is below 2e-19.
      const double half = d * d / 2;
      *anomaly = {big, sine + cosine * d - sine * half, cosine - sine * d - cosine * half};
      return true;
    }
    if (std::fabs(d) <= 0.0625) {
      // A small step turns the known sine and cosine by the angle-sum
      // formulas, sin d and cos d - 1 by their Taylor series to d^7 and d^8
      // (what is left out is below 2e-17): a shorter chain of operations
      // than a fresh SineCosine, which every step waits for.
      const double d2 = d * d;
      const double sinD = d - d * d2 * (1.0 / 6 - d2 * (1.0 / 120 - d2 * (1.0 / 5040)));
      const double cosDLess1 = -d2 * (0.5 - d2 * (1.0 / 24 - d2 * (1.0 / 720 - d2 * (1.0 / 40320))));
      const double turnedSine = sine + (sine * cosDLess1 + cosine * sinD);
      cosine = cosine + (cosine * cosDLess1 - sine * sinD);
      sine = turnedSine;
    } else {
      SineCosine(big, &sine, &cosine);
    }
  }
  return false;
}

// The ecliptic-to-equator rotation of the orbit's node and inclination
// (Meeus, Astronomical Algorithms, ch. 33, the vectors a, b, c in their
// sine-and-cosine form), then turned by the argument of perihelion.
OrbitBasis MakeOrbitBasis(double node, double incl, double argPerihelion) {
  const double ce = std::cos(kObliquityJ2000), se = std::sin(kObliquityJ2000);
  double sinNode = 0, cosNode = 0, sinIncl = 0, cosIncl = 0, sinArg = 0, cosArg = 0;
  SineCosine(node, &sinNode, &cosNode);
  SineCosine(incl, &sinIncl, &cosIncl);
  SineCosine(argPerihelion, &sinArg, &cosArg);
  // Toward the ascending node, and 90 degrees ahead of it in the orbit.
  const double u[3] = {cosNode, sinNode * ce, sinNode * se};
  const double w[3] = {-sinNode * cosIncl, cosNode * cosIncl * ce - sinIncl * se,
                       cosNode * cosIncl * se + sinIncl * ce};
  OrbitBasis b;
  for (int k = 0; k < 3; ++k) {
    b.p[k] = u[k] * cosArg + w[k] * sinArg;
    b.q[k] = w[k] * cosArg - u[k] * sinArg;
  }
  return b;
}

namespace {
constexpr double kCloseStartBelow = 0.8;  // eccentricity

// sin x and cos x for |x| <= pi within 2e-4 and 3e-5, for a starting
// value: folded onto [-pi/2, pi/2], then the Taylor series to x^7 and x^8.
// The solver's steps make up the difference; the places hardly depend on
// it: the light-time position takes the solution one Newton step further
// (EarlierPosition), or is solved again to the solver's tolerance.
void RoughSineCosine(double x, double* sine, double* cosine) {
  constexpr double kHalfPi = 1.5707963267948966;
  constexpr double kExactPi = 3.141592653589793;
  double sign = 1.0;
  if (x > kHalfPi) x = kExactPi - x, sign = -1.0;
  if (x < -kHalfPi) x = -kExactPi - x, sign = -1.0;
  const double x2 = x * x;
  *sine = x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0)));
  *cosine = sign * (1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0))));
}
}  // namespace

bool HeliocentricPosition(const WorkingElements& w, const OrbitBasis& basis, double t, double* x,
                          double* y, double* z, double* r, KeplerState* state) {
  double along = 0.0, across = 0.0;  // r cos v, r sin v
  double radius = 0.0;
  if (w.e < 1.0) {
    if (!(w.a > 0.0)) return false;
    const double perDay = kGaussK / (w.a * std::sqrt(w.a));  // mean motion, rad/day
    const double m = WrapMinusPiPi(w.meanAnomaly + perDay * (t - w.perihelionTime) * kDaysPerCentury);
    // The solver stops at a step of 1e-6 rad, which leaves E within
    // e / (1 - e) 1e-12 rad of the root; an eccentric orbit keeps the start
    // it has always had, so that its solution does not move by that much.
    const bool close = w.e < kCloseStartBelow;
    double start = m;
    if (w.e > 0.97 && std::fabs(m) < 0.6) {
      start = MikkolaStart(m, w.e);
    } else if (close) {
      // One Newton step from E = M: a start nearer the root than
      // M + e sin M, which saves the solver a step for most orbits.
      double sine = 0, cosine = 0;
      RoughSineCosine(m, &sine, &cosine);
      start = m + w.e * sine / (1.0 - w.e * cosine);
    }
    if (close && state != nullptr && state->valid) {
      // From the solution at a nearby time (the light-time pass), moved by
      // one Newton step in M; not across the wrap of M at +-pi.
      const EccentricAnomaly& previous = state->anomaly;
      const double moved = previous.value + perDay * (t - state->t) * kDaysPerCentury /
                                                (1.0 - w.e * previous.cosine);
      if (std::fabs(moved - m) < 1.0) start = moved;
    }
    EccentricAnomaly solved{};
    if (!SolveKepler(m, w.e, start, &solved)) return false;
    const double minorAxis = w.a * std::sqrt((1.0 - w.e) * (1.0 + w.e));
    if (state != nullptr) *state = {true, t, solved, m, perDay, minorAxis};
    const double sinE = solved.sine, cosE = solved.cosine;
    along = w.a * (cosE - w.e);
    across = minorAxis * sinE;
    radius = w.a * (1.0 - w.e * cosE);
  } else {
    // An asteroid record with e >= 1 carries q = 0: no orbit to follow.
    if (!(w.q > 0.0)) return false;
    double v = 0.0;
    const bool solved = w.e == 1.0 ? ParabolicTrueAnomaly(t - w.perihelionTime, w.q, &v)
                                   : NearParabolicTrueAnomaly(t - w.perihelionTime, w.q, w.e, &v);
    if (!solved) return false;
    radius = w.q * (1.0 + w.e) / (1.0 + w.e * std::cos(v));
    along = radius * std::cos(v);
    across = radius * std::sin(v);
  }
  *x = along * basis.p[0] + across * basis.q[0];
  *y = along * basis.p[1] + across * basis.q[1];
  *z = along * basis.p[2] + across * basis.q[2];
  *r = radius;
  return std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*z) && radius > 0.0;
}

bool EarlierPosition(const WorkingElements& w, const OrbitBasis& basis, const KeplerState& state,
                     double tauDays, double* x, double* y, double* z, double* r) {
  if (!state.valid || !(w.e < kCloseStartBelow) || !(w.a > 0.0)) return false;
  // The solution to full precision first: the solver stops within about
  // e / (1 - e) 1e-12 rad of the root, which a solve at the earlier time
  // from this one corrects by its own step; one more Newton step does the
  // same here (its square is far below a double's precision).
  const EccentricAnomaly& solved = state.anomaly;
  const double correction = (state.meanAnomaly + w.e * solved.sine - solved.value) /
                            (1.0 - w.e * solved.cosine);
  const double sinE = solved.sine + solved.cosine * correction;
  const double cosE = solved.cosine - solved.sine * correction;
  const double b = state.minorAxis;
  const double radius = w.a * (1.0 - w.e * cosE);
  if (!(radius > 0.0)) return false;
  constexpr double kMu = kGaussK * kGaussK;  // AU^3 / day^2
  const double inverseSquare = 1.0 / (radius * radius);
  const double rate = kMu * inverseSquare / radius;  // (rad / day)^2
  // The terms of the series fall as powers of tau sqrt(rate): the fourth,
  // left out, is below 1e-13 of the distance when this is below 1e-3.
  if (!(tauDays * tauDays * rate < 1e-6)) return false;
  const double perDay = state.perDay;
  // Where the mean anomaly crosses +-pi in that time, a full solve starts
  // afresh (HeliocentricPosition does not move its start across the wrap):
  // left to it, so that both give the same places there too.
  if (std::fabs(state.meanAnomaly) + perDay * std::fabs(tauDays) + 1e-9 >= kPi) return false;
  const double eDot = perDay / (1.0 - w.e * cosE);
  // In the orbit's plane: position, velocity, acceleration and its rate.
  const double p0 = w.a * (cosE - w.e), p1 = b * sinE;
  const double v0 = -w.a * sinE * eDot, v1 = b * cosE * eDot;
  const double a0 = -rate * p0, a1 = -rate * p1;
  const double radial = 3.0 * (p0 * v0 + p1 * v1) * inverseSquare;
  const double j0 = -rate * (v0 - radial * p0), j1 = -rate * (v1 - radial * p1);
  const double t2 = tauDays * tauDays / 2.0, t3 = t2 * tauDays / 3.0;
  const double along = p0 - tauDays * v0 + t2 * a0 - t3 * j0;
  const double across = p1 - tauDays * v1 + t2 * a1 - t3 * j1;
  *x = along * basis.p[0] + across * basis.q[0];
  *y = along * basis.p[1] + across * basis.q[1];
  *z = along * basis.p[2] + across * basis.q[2];
  *r = std::sqrt(along * along + across * across);
  return std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*z) && *r > 0.0;
}

}  // namespace helvo
