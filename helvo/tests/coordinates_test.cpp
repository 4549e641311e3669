#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "anglememo.h"
#include "coordinates.h"
#include "helvo.h"
#include "horizon_of_date/reference_places.h"
#include "state.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kHalfPi = 1.570796327;

// Difference of two angles wrapped into -pi..pi.
double AngleDiff(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

struct ProjectionCase {
  const char* name;
  double ra, dec, centreRa, centreDec, field, rotation;
  int16_t mirror;
  double x, y;
};

// The geometry of the plane: half the field from the centre lies at radius
// 1, north toward +y and east toward -x.
const ProjectionCase kProjectionCases[] = {
    {"centre", 1.0, 0.0, 1.0, 0.0, 0.2, 0, 0, 0, 0},
    {"east", 1.1, 0.0, 1.0, 0.0, 0.2, 0, 0, -1, 0},
    {"north", 1.0, 0.1, 1.0, 0.0, 0.2, 0, 0, 0, 1},
    {"north rotated a quarter", 1.0, 0.1, 1.0, 0.0, 0.2, kHalfPi, 0, -1, 0},
    {"east mirrored in x", 1.1, 0.0, 1.0, 0.0, 0.2, 0, 1, 1, 0},
    {"north mirrored in y", 1.0, 0.1, 1.0, 0.0, 0.2, 0, 2, 0, -1},
    {"pole centre, 0 h", 0.0, 1.470796327, 0.0, kHalfPi, 0.2, 0, 0, 0, -1},
    {"pole centre, 6 h", kHalfPi, 1.470796327, 0.0, kHalfPi, 0.2, 0, 0, -1, 0},
    {"antipode lands at 2 pi / F", 1.0 + kPi, 0.0, 1.0, 0.0, 1.0, 0, 0, 0, 0},
};

TEST(Projection, Equa2XYPlacesPoints) {
  for (const auto& c : kProjectionCases) {
    double x = 99, y = 99;
    Equa2XY(c.ra, c.dec, c.centreRa, c.centreDec, c.field, c.rotation, c.mirror, &x, &y);
    if (std::string(c.name).rfind("antipode", 0) == 0) {
      EXPECT_NEAR(std::hypot(x, y), 2 * kPi / c.field, 1e-4) << c.name;
      continue;
    }
    // "about": the azimuthal equidistant radius is exact, the direction too.
    EXPECT_NEAR(x, c.x, 1e-6) << c.name;
    EXPECT_NEAR(y, c.y, 1e-6) << c.name;
  }
}

void SetGeometry(double centreRa, double centreDec, double field) {
  auto& g = helvo::ChartState().geometry;
  g.centreRa = centreRa;
  g.centreDec = centreDec;
  g.field = field;
}

struct RoundTripCase {
  const char* name;
  double centreRa, centreDec, field;
};

const RoundTripCase kRoundTripCentres[] = {
    {"equator", 1.0, 0.0, 0.5},
    {"mid north", 4.0, 0.7, 1.2},
    {"mid south, straddling 0 h", 0.05, -0.9, 2.0},
    {"north pole", 0.0, kHalfPi, 0.3},
    {"south pole", 3.0, -kHalfPi, 3.0},
    {"near pole", 5.5, 1.55, 0.05},
};

// Forward then back over the whole plane (every point up to 180 degrees from
// the centre), every rotation step and both mirrors. The old inverse gave the
// point mirrored through the centre.
TEST(Projection, PlaneToEquatorialInvertsEqua2XY) {
  for (const auto& c : kRoundTripCentres) {
    SetGeometry(c.centreRa, c.centreDec, c.field);
    for (double rotation : {0.0, 0.7, kHalfPi, -2.5}) {
      for (int16_t mirror = 0; mirror < 4; ++mirror) {
        for (double dist = 0.01; dist < 3.1; dist += 0.37) {
          for (double pa = 0; pa < 2 * kPi; pa += 0.41) {
            // A point at `dist` from the centre in direction `pa`.
            const double sd = std::sin(c.centreDec) * std::cos(dist) +
                              std::cos(c.centreDec) * std::sin(dist) * std::cos(pa);
            const double dec = std::asin(sd);
            const double ra = c.centreRa + std::atan2(std::sin(pa) * std::sin(dist) *
                                                          std::cos(c.centreDec),
                                                      std::cos(dist) -
                                                          std::sin(c.centreDec) * sd);
            double x = 0, y = 0;
            Equa2XY(ra, dec, c.centreRa, c.centreDec, c.field, rotation, mirror, &x, &y);
            double ra2 = -1, dec2 = -1;
            helvo::PlaneToEquatorial(x, y, rotation, mirror, &ra2, &dec2);
            EXPECT_NEAR(AngularDistance(ra, dec, ra2, dec2), 0, 1e-7)
                << c.name << " rot " << rotation << " mirror " << mirror << " dist " << dist
                << " pa " << pa;
            EXPECT_GE(ra2, 0);
            EXPECT_LT(ra2, 6.283185308);
          }
        }
      }
    }
  }
}

TEST(Projection, PlaneToEquatorialAtPoleCentreKnownPoints) {
  SetGeometry(0.0, kHalfPi, 0.2);
  double ra = -1, dec = -1;
  helvo::PlaneToEquatorial(0, -1, 0, 0, &ra, &dec);
  EXPECT_NEAR(AngleDiff(ra, 0.0), 0, 1e-7);
  EXPECT_NEAR(dec, 1.470796327, 1e-7);
  helvo::PlaneToEquatorial(-1, 0, 0, 0, &ra, &dec);
  EXPECT_NEAR(AngleDiff(ra, kHalfPi), 0, 1e-7);
  // Mirrored in x the same point is at +1.
  helvo::PlaneToEquatorial(1, 0, 0, 1, &ra, &dec);
  EXPECT_NEAR(AngleDiff(ra, kHalfPi), 0, 1e-7);
  // Rotated a quarter: the 0 h meridian that hung down now points right.
  helvo::PlaneToEquatorial(1, 0, kHalfPi, 0, &ra, &dec);
  EXPECT_NEAR(AngleDiff(ra, 0.0), 0, 1e-7);
  EXPECT_NEAR(dec, 1.470796327, 1e-7);
}

struct ZoneCase {
  const char* name;
  double raHours;
  double decDeg;
  int32_t hour, band;
};

// Band b covers 80 - 10 b .. 90 - 10 b degrees; +90 belongs to band 0.
const ZoneCase kZoneCases[] = {
    {"north pole", 0, 90, 0, 0},     {"+89.9", 1, 89.9, 1, 0},   {"+80", 2, 80, 2, 0},
    {"+79.9", 3, 79.9, 3, 1},        {"equator", 12.5, 0, 12, 8}, {"-0.1", 23.9, -0.1, 23, 9},
    {"south pole", 5, -90, 5, 17},   {"-89.9", 6, -89.9, 6, 17},
};

TEST(Zones, ZoneOfPositionBands) {
  for (const auto& c : kZoneCases) {
    int32_t hour = -1, band = -1;
    int16_t message = -1;
    helvo::MessageTarget scope(&message);
    EXPECT_EQ(helvo::ZoneOfPosition(D2R(c.raHours * 15), D2R(c.decDeg), &hour, &band), 0)
        << c.name;
    EXPECT_EQ(hour, c.hour) << c.name;
    EXPECT_EQ(band, c.band) << c.name;
    EXPECT_EQ(message, -1) << c.name;
  }
}

TEST(Zones, ZoneOfPositionRefusesOutOfRange) {
  int32_t hour = -1, band = -1;
  int16_t message = -1;
  helvo::MessageTarget scope(&message);
  EXPECT_EQ(helvo::ZoneOfPosition(6.2831854, 0, &hour, &band), -1);  // 24 h
  EXPECT_EQ(message, 69);
  EXPECT_EQ(helvo::ZoneOfPosition(-0.001, 0, &hour, &band), -1);
  EXPECT_EQ(message, 69);
  EXPECT_EQ(helvo::ZoneOfPosition(NAN, 0, &hour, &band), -1);
  EXPECT_EQ(message, 69);
  EXPECT_EQ(helvo::ZoneOfPosition(1, 1.6, &hour, &band), -1);
  EXPECT_EQ(message, 70);
  EXPECT_EQ(helvo::ZoneOfPosition(1, NAN, &hour, &band), -1);
  EXPECT_EQ(message, 70);
}

int CountZones() {
  int n = 0;
  for (auto& row : helvo::ChartState().zoneMask)
    for (int32_t flag : row) n += flag;
  return n;
}

TEST(Zones, BuildZoneMaskMarksTouchedZones) {
  auto& g = helvo::ChartState().geometry;
  g = {};
  g.centreRa = 0.01;  // just east of 0 h: the chart straddles 0 h
  g.centreDec = D2R(45);
  g.field = D2R(12);
  g.halfWidth = 1;
  g.halfHeight = 1;
  int16_t message = -1;
  helvo::MessageTarget scope(&message);
  ASSERT_EQ(helvo::BuildZoneMask(), 0);
  const auto& mask = helvo::ChartState().zoneMask;
  EXPECT_EQ(mask[23][4], 1);  // 23 h, +40..+50
  EXPECT_EQ(mask[0][4], 1);
  EXPECT_EQ(mask[12][4], 0);
  EXPECT_EQ(mask[0][8], 0);
  EXPECT_EQ(mask[0][3], 1);  // the chart reaches +51
  EXPECT_EQ(message, -1);

  // At the pole every hour of band 0 is touched.
  g.centreDec = kHalfPi;
  ASSERT_EQ(helvo::BuildZoneMask(), 0);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(mask[h][0], 1) << h;
  EXPECT_EQ(CountZones(), 24);
}

TEST(Transforms, AngularDistance) {
  EXPECT_EQ(AngularDistance(1, 0.5, 1, 0.5), 0);
  const double expected = 0.001185308 * std::cos(0.5);
  EXPECT_NEAR(AngularDistance(6.283, 0.5, 0.001, 0.5), expected, 1e-12);
  EXPECT_NEAR(AngularDistance(0.001, 0.5, 6.283, 0.5), expected, 1e-12);
  EXPECT_NEAR(AngularDistance(0, 0, kHalfPi, 0), kHalfPi, 1e-9);
  EXPECT_NEAR(AngularDistance(0, -kHalfPi, 0, kHalfPi), kPi, 1e-9);
  // Just above the flat-formula threshold the arccosine is used.
  EXPECT_NEAR(AngularDistance(0, 0, 0.01, 0), 0.01, 1e-9);
}

TEST(Transforms, HorizontalCoordinates) {
  ObservingSite site{};
  site.latitude = 0.8;
  double az = -1, alt = -1;
  EXPECT_EQ(Equa2Horiz(2.0, 0.8, 2.0, &site, &az, &alt), 0);
  EXPECT_NEAR(alt, kHalfPi, 1e-7);  // the zenith
  Equa2Horiz(2.0, 0.3, 2.0, &site, &az, &alt);
  EXPECT_NEAR(az, kPi, 1e-9);  // on the meridian below the zenith: south
  EXPECT_NEAR(alt, kHalfPi - 0.5, 1e-9);
  Equa2Horiz(2.0, kHalfPi, 5.0, &site, &az, &alt);
  EXPECT_EQ(az, 0);  // a pole has no direction
  EXPECT_NEAR(alt, 0.8, 1e-9);

  // Horizontal back to equatorial for a spread of positions.
  for (double ra = 0.1; ra < 6.2; ra += 0.7) {
    for (double dec = -1.2; dec < 1.3; dec += 0.4) {
      Equa2Horiz(ra, dec, 1.3, &site, &az, &alt);
      EXPECT_GE(az, 0);
      EXPECT_LT(az, 6.283185308);
      double ra2 = -1, dec2 = -1;
      EXPECT_EQ(Horiz2Equa(az, alt, 1.3, &site, &ra2, &dec2), 0);
      EXPECT_NEAR(AngularDistance(ra, dec, ra2, dec2), 0, 1e-7) << ra << " " << dec;
    }
  }
  // A site at the pole takes the pole branch.
  site.latitude = kHalfPi;
  double h = -1, dec = -1;
  Horiz2Hora(0.5, 0.3, &site, &h, &dec);
  EXPECT_NEAR(h, 0.5 - kPi + 6.283185308, 1e-12);
  EXPECT_NEAR(dec, 0.3, 1e-12);
  site.latitude = -kHalfPi;
  Horiz2Hora(4.0, 0.3, &site, &h, &dec);
  EXPECT_NEAR(h, 4.0 - kPi, 1e-12);
  EXPECT_NEAR(dec, -0.3, 1e-12);
}

// Every direction of the sky of a date and its J2000 place, both ways: the
// J2000 places that python3-ephem puts at given azimuths and altitudes
// (pressure 0, no refraction; testdata/horizon_of_date), two dates 36 years
// apart, north and south.
TEST(Transforms, HorizontalOfTheDateAgreesWithAnAlmanac) {
  constexpr double kDeg = 3.14159265358979 / 180, kArcsecond = kDeg / 3600;
  for (const horizon_of_date::SkyPoint& k : horizon_of_date::kSkyPoints) {
    SCOPED_TRACE(k.name);
    const ObservingSite site = horizon_of_date::SiteOf(k.site);
    ChartDate ut = k.ut;
    const double jd = Date2JulianDay(&ut), lst = SideralTime(&ut, &site);
    double azimuth = 0, altitude = 0;
    Equa2000ToHoriz(k.ra2000Deg * kDeg, k.dec2000Deg * kDeg, jd, lst, &site, &azimuth, &altitude);
    EXPECT_NEAR(altitude, k.altitudeDeg * kDeg, 2 * kArcsecond);
    // The azimuth as an arc on the sky: at the zenith it has no meaning.
    EXPECT_NEAR(std::remainder(azimuth - k.azimuthDeg * kDeg, 2 * kPi) * std::cos(k.altitudeDeg * kDeg), 0,
                2 * kArcsecond);
    double ra = 0, dec = 0;
    Horiz2Equa2000(k.azimuthDeg * kDeg, k.altitudeDeg * kDeg, jd, lst, &site, &ra, &dec);
    EXPECT_NEAR(AngularDistance(ra, dec, k.ra2000Deg * kDeg, k.dec2000Deg * kDeg), 0, 2 * kArcsecond);
  }
}

// Horiz2Equa2000 is the exact inverse of Equa2000ToHoriz, at the poles of
// the sky and of the site too, a century either side of J2000.
TEST(Transforms, HorizontalOfTheDateRoundTrip) {
  const double places[][2] = {{0.0, 0.0}, {1.2, 0.4}, {3.1, -1.2}, {6.2, 1.5707}, {4.0, -1.5707}, {2.0, 1.570796327}};
  for (const double latitude : {0.85, -0.6, 0.0, 1.570796327, -1.570796327}) {
    for (const double jd : {2415020.0, 2461390.375, 2488070.0}) {
      for (const auto& p : places) {
        ObservingSite site{};
        site.latitude = latitude;
        double azimuth = 0, altitude = 0, ra = 0, dec = 0;
        Equa2000ToHoriz(p[0], p[1], jd, 1.3, &site, &azimuth, &altitude);
        Horiz2Equa2000(azimuth, altitude, jd, 1.3, &site, &ra, &dec);
        EXPECT_NEAR(AngularDistance(ra, dec, p[0], p[1]), 0, 1e-9) << latitude << " " << jd << " " << p[0];
      }
    }
  }
}

TEST(Transforms, PropagateStarMotion) {
  const helvo::StarMotion in{1.2, -0.4, 50.0, 1000.0, -2000.0, 0.0};
  helvo::StarMotion out{};
  helvo::PropagateStarMotion(2000.0, in, 2000.0, &out);
  EXPECT_NEAR(out.ra, in.ra, 1e-12);
  EXPECT_NEAR(out.dec, in.dec, 1e-12);
  EXPECT_NEAR(out.parallax, in.parallax, 1e-9);
  EXPECT_NEAR(out.pmRa, in.pmRa, 1e-6);
  EXPECT_NEAR(out.pmDec, in.pmDec, 1e-6);
  EXPECT_NEAR(out.radialPm, in.radialPm, 1e-9);

  // Without radial motion the star moves on a straight line in space:
  // direction r0 + pm0 * t (ESA 1997, vol. 1, eq. 1.5.4 with zeta = 0).
  helvo::PropagateStarMotion(2000.0, in, 2100.0, &out);
  const double mas = 4.84813681109536e-9;
  const double t = 100.0;
  const double sa = std::sin(in.ra), ca = std::cos(in.ra);
  const double sd = std::sin(in.dec), cd = std::cos(in.dec);
  const double muA = in.pmRa * mas, muD = in.pmDec * mas;
  const double rx = cd * ca + (-sa * muA - sd * ca * muD) * t;
  const double ry = cd * sa + (ca * muA - sd * sa * muD) * t;
  const double rz = sd + cd * muD * t;
  EXPECT_NEAR(out.ra, std::atan2(ry, rx), 1e-12);
  EXPECT_NEAR(out.dec, std::atan2(rz, std::hypot(rx, ry)), 1e-12);
  EXPECT_NEAR(out.parallax, in.parallax / std::sqrt(1 + (muA * muA + muD * muD) * t * t), 1e-9);
  // Forward then back returns the start.
  helvo::StarMotion back{};
  helvo::PropagateStarMotion(2100.0, out, 2000.0, &back);
  EXPECT_NEAR(back.ra, in.ra, 1e-12);
  EXPECT_NEAR(back.dec, in.dec, 1e-12);
  EXPECT_NEAR(back.pmRa, in.pmRa, 1e-6);
  EXPECT_NEAR(back.pmDec, in.pmDec, 1e-6);
}

}  // namespace

// The kept sines and cosines are the library's for that very angle, also
// when more angles pass than there are places to keep them (so that angles
// share a place) and when an angle comes back after being pushed out. The
// reference is std::sin and std::cos of the same value.
TEST(SineCosineMemoTest, GivesTheLibrarysValuesForEveryAngle) {
  helvo::SineCosineMemo memo;
  std::vector<double> angles = {0.0, -0.0, 1e-300, -1e-300, 1.5707963267948966, 3.141592654,
                                -3.141592654, 6.283185308, 100.0, -1234.5678};
  uint64_t state = 88172645463325252ull;  // xorshift, any fixed seed
  for (int i = 0; i < 3000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    angles.push_back((static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 20);
  }
  // Every angle asked three times, in three orders: in turn, repeated at
  // once, and the whole list again after it has pushed the first ones out.
  for (int pass = 0; pass < 3; ++pass) {
    for (double angle : angles) {
      for (int again = 0; again < (pass == 1 ? 2 : 1); ++again) {
        double sine = 0, cosine = 0;
        memo.Get(angle, &sine, &cosine);
        EXPECT_EQ(std::bit_cast<uint64_t>(sine), std::bit_cast<uint64_t>(std::sin(angle))) << angle;
        EXPECT_EQ(std::bit_cast<uint64_t>(cosine), std::bit_cast<uint64_t>(std::cos(angle))) << angle;
      }
    }
  }
}

// ForwardVector takes a catalogue vector to the plane through rows made
// once per chart (the centre's frame, the rotation and the mirror folded
// together); Forward, from the position's angles, takes each step on its
// own. Both must give the same point to rounding for every mirror flag,
// turns of every quadrant, centres at a pole and the equator, and
// positions from the centre out to near the antipode.
TEST(Projection, ForwardVectorGivesForwardsPointsInEveryTurnAndMirror) {
  const double kCentres[][2] = {{0.0, 0.0}, {1.0, 0.3}, {4.2, -1.1}, {2.5, kHalfPi}, {5.9, -kHalfPi}};
  const double kRotations[] = {0.0, 0.7, kHalfPi, 2.6, 4.0, 5.5};
  const double kPositions[][2] = {{0.0, 0.0},   {0.2, 0.1},   {1.0, 0.31},  {2.0, -0.5},
                                  {3.3, 1.2},   {4.7, -1.45}, {6.1, 0.9},   {0.5, -0.05},
                                  {3.0, -1.5},  {5.2, 0.0},   {1.9, 1.5607}, {4.0, -0.8}};
  for (const auto& centre : kCentres) {
    for (double rotation : kRotations) {
      for (int16_t mirror = 0; mirror < 4; ++mirror) {
        const helvo::ChartProjection projection(centre[0], centre[1], 90 * kPi / 180, rotation,
                                                mirror);
        for (const auto& p : kPositions) {
          const double v[3] = {std::cos(p[1]) * std::cos(p[0]), std::cos(p[1]) * std::sin(p[0]),
                               std::sin(p[1])};
          double x = 0, y = 0, wantX = 0, wantY = 0;
          projection.ForwardVector(v[0], v[1], v[2], &x, &y);
          projection.Forward(p[0], p[1], &wantX, &wantY);
          EXPECT_NEAR(x, wantX, 1e-12) << centre[0] << " " << centre[1] << " " << rotation << " "
                                       << mirror << " " << p[0] << " " << p[1];
          EXPECT_NEAR(y, wantY, 1e-12) << centre[0] << " " << centre[1] << " " << rotation << " "
                                       << mirror << " " << p[0] << " " << p[1];
        }
      }
    }
  }
}

// The fine grid projects its points by ForwardVectorNear, which takes the
// distance's arctangent by its series alone where ArcTangent2 would: the
// plane points must be the same to the last bit on both sides of that
// limit (a distance of atan(1/32) rad), far from it, at the centre, beyond
// a quarter turn and at the antipode, for any turn and mirror of the plane.
TEST(Projection, ForwardVectorNearGivesForwardVectorsPoints) {
  struct Plane {
    double centreRa, centreDec, field, rotation;
    int16_t mirror;
  };
  const Plane kPlanes[] = {
      {1.0, 0.3, 2 * kPi / 180, 0, 0},
      {5.5, -1.2, 10 * kPi / 180, 2.0, 1},
      {0.0, 1.5, 0.5 * kPi / 180, kHalfPi, 3},
  };
  const double kLimit = std::atan(1.0 / 32);
  std::vector<double> distances = {0.0, 1e-12, 1e-6, 0.01, 0.2, 1.0, 2.0, kPi / 2, 3.0, M_PI};
  for (int k = -40; k <= 40; ++k) distances.push_back(kLimit + k * 1e-17 * (k * k + 1));
  for (const Plane& plane : kPlanes) {
    const helvo::ChartProjection projection(plane.centreRa, plane.centreDec, plane.field,
                                            plane.rotation, plane.mirror);
    const double centre[3] = {std::cos(plane.centreDec) * std::cos(plane.centreRa),
                              std::cos(plane.centreDec) * std::sin(plane.centreRa),
                              std::sin(plane.centreDec)};
    // A direction perpendicular to the centre, turned through the circle.
    const double across[2][3] = {{-std::sin(plane.centreRa), std::cos(plane.centreRa), 0},
                                 {-std::sin(plane.centreDec) * std::cos(plane.centreRa),
                                  -std::sin(plane.centreDec) * std::sin(plane.centreRa),
                                  std::cos(plane.centreDec)}};
    for (double distance : distances) {
      for (int turn = 0; turn < 12; ++turn) {
        const double a = turn * kPi / 6 + 0.1;
        double v[3];
        for (int i = 0; i < 3; ++i) {
          v[i] = std::cos(distance) * centre[i] +
                 std::sin(distance) * (std::cos(a) * across[0][i] + std::sin(a) * across[1][i]);
        }
        double x = 0, y = 0, nearX = 0, nearY = 0;
        projection.ForwardVector(v[0], v[1], v[2], &x, &y);
        projection.ForwardVectorNear(v[0], v[1], v[2], &nearX, &nearY);
        EXPECT_EQ(std::bit_cast<uint64_t>(nearX), std::bit_cast<uint64_t>(x)) << distance << " " << a;
        EXPECT_EQ(std::bit_cast<uint64_t>(nearY), std::bit_cast<uint64_t>(y)) << distance << " " << a;
      }
    }
  }
}
