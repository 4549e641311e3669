// The chart projection against the formulas it replaced: the spherical
// triangle of the centre with the centre's terms taken again at every call
// (Meeus, Astronomical Algorithms, eq. 13.5 and 13.6). The reference is kept
// here so that every chart keeps placing its objects where it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "angles.h"
#include "constants.h"
#include "coordinates.h"
#include "helvo.h"

namespace {

using helvo::kHalfPi;
using helvo::kPi;

// ---- the reference formulas ----

void ReferenceForward(double ra, double dec, double centreRa, double centreDec, double field,
                      double rotation, int16_t mirror, double* x, double* y) {
  const double h = centreRa - ra;
  const double sinC = std::sin(centreDec);
  const double cosC = std::cos(centreDec);
  const double positionAngle = std::atan2(std::sin(h), std::cos(h) * sinC - std::tan(dec) * cosC);
  const double s = sinC * std::sin(dec) + cosC * std::cos(dec) * std::cos(h);
  const double altitude = s >= 1 ? kHalfPi : std::asin(std::clamp(s, -1.0, 1.0));
  const double r = 1 - 2 * altitude / kPi;
  const double theta = positionAngle - kHalfPi + rotation;
  double px = std::cos(theta) * r * kPi / field;
  double py = std::sin(theta) * r * kPi / field;
  if ((mirror & 1) != 0) px = -px;
  if ((mirror & 2) != 0) py = -py;
  *x = px;
  *y = py;
}

void ReferenceInverse(double x, double y, double centreRa, double centreDec, double field,
                      double rotation, int16_t mirror, double* ra, double* dec) {
  double u = x * field / kPi;
  double v = y * field / kPi;
  if ((mirror & 1) != 0) u = -u;
  if ((mirror & 2) != 0) v = -v;
  const double altitude = (1 - std::sqrt(u * u + v * v)) * kHalfPi;
  const double positionAngle = NormalizeZeroTwoPI(std::atan2(v, u) + kHalfPi - rotation);
  const double sinC = std::sin(centreDec);
  const double cosC = std::cos(centreDec);
  const double sinA = std::sin(positionAngle);
  const double cosA = std::cos(positionAngle);
  const double sinH = std::sin(altitude);
  const double cosH = std::cos(altitude);
  const double east = cosH * sinA;
  const double south = cosH * cosA * sinC + sinH * cosC;
  const double up = sinC * sinH - cosC * cosH * cosA;
  *dec = std::atan2(up, std::hypot(east, south));
  *ra = NormalizeZeroTwoPI(centreRa - std::atan2(east, south));
}

// Angle between two positions through their unit vectors, exact when small.
double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double a[3] = {std::cos(dec1) * std::cos(ra1), std::cos(dec1) * std::sin(ra1),
                       std::sin(dec1)};
  const double b[3] = {std::cos(dec2) * std::cos(ra2), std::cos(dec2) * std::sin(ra2),
                       std::sin(dec2)};
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::hypot(c[0], c[1], c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

struct ChartCase {
  const char* name;
  double centreRa, centreDec, field;  // radians
};

// Centres over the whole sphere, fields from 10 arcminutes to 200 degrees.
const ChartCase kCharts[] = {
    {"equator, 10'", 1.0, 0.0, 0.003},
    {"equator, 2 deg", 5.9, 0.01, 0.035},
    {"mid north, 20 deg", 4.0, 0.7, 0.35},
    {"straddling 0 h, 60 deg", 0.05, -0.3, 1.05},
    {"mid south, 120 deg", 2.5, -0.9, 2.09},
    {"north pole", 0.0, kHalfPi, 0.5},
    {"single-precision north pole", 3.0, 1.5707964, 0.3},
    {"south pole, wide", 3.0, -kHalfPi, 3.0},
    {"near the south pole, 1 deg", 5.5, -1.55, 0.0175},
    {"whole sky", 6.2, 0.2, 3.49},
};

// Every forward placement over the sky around each centre (the reference
// loses precision within a few field widths' thousandths of the centre, so
// points start there), with rotations and both mirrors: within 1e-9 plane
// units of the reference.
TEST(ProjectionReference, ForwardMatchesTheSphericalTriangle) {
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const ChartCase& c : kCharts) {
    for (double rotation : {0.0, 0.7, kHalfPi, -2.5}) {
      for (int16_t mirror = 0; mirror < 4; ++mirror) {
        const helvo::ChartProjection projection(c.centreRa, c.centreDec, c.field, rotation, mirror);
        const double nearest = 0.05 * c.field, farthest = std::min(3.1, 1.6 * c.field);
        for (int i = 0; i < 400; ++i) {
          const double dist = nearest + (farthest - nearest) * unit(random);
          const double pa = 2 * kPi * unit(random);
          const double sd = std::sin(c.centreDec) * std::cos(dist) +
                            std::cos(c.centreDec) * std::sin(dist) * std::cos(pa);
          const double dec = std::asin(std::clamp(sd, -1.0, 1.0));
          const double ra = NormalizeZeroTwoPI(
              c.centreRa + std::atan2(std::sin(pa) * std::sin(dist) * std::cos(c.centreDec),
                                      std::cos(dist) - std::sin(c.centreDec) * sd));
          double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
          ReferenceForward(ra, dec, c.centreRa, c.centreDec, c.field, rotation, mirror, &x0, &y0);
          projection.Forward(ra, dec, &x1, &y1);
          ASSERT_NEAR(x1, x0, 1e-9) << c.name << " rot " << rotation << " mirror " << mirror
                                    << " ra " << ra << " dec " << dec;
          ASSERT_NEAR(y1, y0, 1e-9) << c.name << " rot " << rotation << " mirror " << mirror
                                    << " ra " << ra << " dec " << dec;
          // The export gives the same as the hoisted form.
          double x2 = 0, y2 = 0;
          Equa2XY(ra, dec, c.centreRa, c.centreDec, c.field, rotation, mirror, &x2, &y2);
          ASSERT_EQ(x2, x1);
          ASSERT_EQ(y2, y1);
        }
      }
    }
  }
}

// Positions the formulas treat specially: the centre, the poles, a pole
// stored a hair beyond 90 degrees, and points near the antipode.
TEST(ProjectionReference, ForwardAtSpecialPositions) {
  struct Special {
    const char* name;
    double ra, dec;
  };
  for (const ChartCase& c : kCharts) {
    const Special specials[] = {
        {"north pole", 1.2, kHalfPi},
        {"south pole", 4.0, -kHalfPi},
        {"single-precision north pole", 0.3, 1.5707964},
        {"single-precision south pole", 2.0, -1.5707964},
        {"near the antipode", c.centreRa + 3.14159, -c.centreDec + 0.0001},
        {"on the centre's meridian", c.centreRa, c.centreDec > 0 ? c.centreDec - 0.2 : c.centreDec + 0.2},
    };
    for (double rotation : {0.0, 1.1}) {
      for (int16_t mirror = 0; mirror < 4; ++mirror) {
        const helvo::ChartProjection projection(c.centreRa, c.centreDec, c.field, rotation, mirror);
        for (const Special& s : specials) {
          // At a pole centre another pole is at the antipode of the reference
          // centre only in name; leave out the one point with no direction.
          if (std::fabs(std::fabs(c.centreDec) - kHalfPi) < 1e-3 &&
              std::fabs(std::fabs(s.dec) - kHalfPi) < 1e-3 && c.centreDec * s.dec < 0) {
            continue;
          }
          // Near the centre the reference's arcsine loses the precision.
          if (Separation(s.ra, s.dec, c.centreRa, c.centreDec) < 0.05 * c.field) continue;
          double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
          ReferenceForward(s.ra, s.dec, c.centreRa, c.centreDec, c.field, rotation, mirror, &x0, &y0);
          projection.Forward(s.ra, s.dec, &x1, &y1);
          // Near the antipode the reference's direction rests on rounding of
          // the order of 1e-12 rad; the radius is about 2 pi / F there.
          const double tolerance = std::string(s.name) == "near the antipode" ? 1e-7 : 1e-9;
          EXPECT_NEAR(x1, x0, tolerance) << c.name << ", " << s.name << " rot " << rotation
                                         << " mirror " << mirror;
          EXPECT_NEAR(y1, y0, tolerance) << c.name << ", " << s.name << " rot " << rotation
                                         << " mirror " << mirror;
        }
        double x = 1, y = 1;
        projection.Forward(c.centreRa, c.centreDec, &x, &y);
        EXPECT_EQ(x, 0.0) << c.name;
        EXPECT_EQ(y, 0.0) << c.name;
      }
    }
  }
}

// The inverse over the plane out to radius 2 (the antipode of the centre at
// the widest field): the same sky position as the reference within 1e-9 rad.
TEST(ProjectionReference, InverseMatchesTheSphericalTriangle) {
  std::mt19937_64 random(121226);
  std::uniform_real_distribution<double> plane(-1.4, 1.4);
  for (const ChartCase& c : kCharts) {
    for (double rotation : {0.0, 0.7, kHalfPi, -2.5}) {
      for (int16_t mirror = 0; mirror < 4; ++mirror) {
        const helvo::ChartProjection projection(c.centreRa, c.centreDec, c.field, rotation, mirror);
        for (int i = 0; i < 400; ++i) {
          const double x = plane(random), y = plane(random);
          double ra0 = 0, dec0 = 0, ra1 = 0, dec1 = 0;
          ReferenceInverse(x, y, c.centreRa, c.centreDec, c.field, rotation, mirror, &ra0, &dec0);
          projection.Inverse(x, y, &ra1, &dec1);
          ASSERT_NEAR(Separation(ra0, dec0, ra1, dec1), 0, 1e-9)
              << c.name << " rot " << rotation << " mirror " << mirror << " x " << x << " y " << y;
          ASSERT_GE(ra1, 0);
          ASSERT_LT(ra1, helvo::kTwoPi);
        }
      }
    }
  }
}

}  // namespace
