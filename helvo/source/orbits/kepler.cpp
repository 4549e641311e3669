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

GaussVectors MakeGaussVectors(double node, double incl) {
  const double ce = std::cos(kObliquityJ2000), se = std::sin(kObliquityJ2000);
  const double u1 = std::cos(node);
  const double u2 = std::sin(node) * ce;
  const double u3 = std::sin(node) * se;
  const double w1 = -std::sin(node) * std::cos(incl);
  const double w2 = std::cos(node) * std::cos(incl) * ce - std::sin(incl) * se;
  const double w3 = std::cos(node) * std::cos(incl) * se + std::sin(incl) * ce;
  GaussVectors g;
  g.A = std::atan2(u1, w1);
  g.B = std::atan2(u2, w2);
  g.C = std::atan2(u3, w3);
  g.ka = std::sqrt(u1 * u1 + w1 * w1);
  g.kb = std::sqrt(u2 * u2 + w2 * w2);
  g.kc = std::sqrt(u3 * u3 + w3 * w3);
  return g;
}

bool HeliocentricPosition(const WorkingElements& w, const GaussVectors& g, double t, double* x,
                          double* y, double* z, double* r) {
  double v = 0.0;
  double radius = 0.0;
  if (w.e < 1.0) {
    if (!(w.a > 0.0)) return false;
    const double m = w.meanAnomaly +
                     kGaussK / (w.a * std::sqrt(w.a)) * (t - w.perihelionTime) * kDaysPerCentury;
    if (!EllipticTrueAnomaly(m, w.e, &v)) return false;
    radius = w.a * (1.0 - w.e * w.e) / (1.0 + w.e * std::cos(v));
  } else {
    // An asteroid record with e >= 1 carries q = 0: no orbit to follow.
    if (!(w.q > 0.0)) return false;
    const bool solved = w.e == 1.0 ? ParabolicTrueAnomaly(t - w.perihelionTime, w.q, &v)
                                   : NearParabolicTrueAnomaly(t - w.perihelionTime, w.q, w.e, &v);
    if (!solved) return false;
    radius = w.q * (1.0 + w.e) / (1.0 + w.e * std::cos(v));
  }
  *x = radius * g.ka * std::sin(g.A + w.argPerihelion + v);
  *y = radius * g.kb * std::sin(g.B + w.argPerihelion + v);
  *z = radius * g.kc * std::sin(g.C + w.argPerihelion + v);
  *r = radius;
  return std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*z) && radius > 0.0;
}

}  // namespace helvo
