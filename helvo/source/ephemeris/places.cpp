// Geocentric apparent places of the Sun, Moon and planets from the
// polynomial files: TT - UT, light time, precession to the date, apparent
// diameters; and the Earth's position for the asteroid and comet positions.
#include <cmath>
#include <limits>
#include <iterator>

#include "angles.h"
#include "constants.h"
#include "ephemeris/ephemeris.h"
#include "helvo.h"
#include "state.h"
#include "time_internal.h"

namespace helvo {

namespace {

// AU per day (IAU 1976: c = 299792.458 km/s, 1 AU = 149597870 km).
constexpr double kSpeedOfLight = 173.1446334844206;
constexpr double kKmPerAu = 149597870.0;
constexpr double kEarthRadiusKm = 6378.14;
// Light-time rounds for one body; two or three suffice.
constexpr int kMaxLightTimeRounds = 50;

// SolarSystemBody 0..9 to its series.
constexpr int kBodySeries[10] = {kSeriesSun,     kSeriesMercury, kSeriesVenus,  kSeriesMars,
                                 kSeriesJupiter, kSeriesSaturn,  kSeriesUranus, kSeriesNeptune,
                                 kSeriesPluto,   kSeriesMoon};

// Equatorial radii in km by series; the Moon and the Sun have laws of their own.
constexpr double kRadiusKm[kSeriesCount] = {2439.0, 6052.0, 0.0,    3397.2, 71398.0, 60000.0,
                                            25400.0, 24300.0, 2500.0, 0.0,  0.0,     6378.14};

// TT - UT in whole seconds: every 5 years from 1600 to 1775 (entries 0-35),
// then at the start of every year from 1780 (entry 36). From 1999 on the
// values are the published measured ones (IERS), rounded to whole seconds.
constexpr int kDeltaTSeconds[] = {
    // 1600 to 1775, every 5 years
    80, 78, 75, 73, 70, 68, 65, 52, 43, 36, 30, 26, 20, 16, 10, 6, 1, -2, -3, -4, -3, -3, -2, -1,
    0, 1, 1, 3, 3, 5, 5, 6, 8, 9, 9, 11,
    // 1780
    11, 11, 11, 11, 11, 12, 12, 12, 12, 12, 12, 12, 11, 11, 11, 11, 10, 10, 10, 9,
    // 1800
    9, 9, 9, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    // 1820
    9, 8, 8, 8, 7, 7, 6, 6, 6, 5, 5, 4, 4, 3, 3, 3, 3, 3, 3, 3,
    // 1840
    3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6,
    // 1860
    6, 6, 6, 5, 5, 4, 4, 3, 1, 0, 0, -1, -2, -3, -4, -4, -5, -6, -6, -6,
    // 1880
    -6, -6, -6, -6, -6, -7, -7, -7, -7, -6, -7, -7, -7, -7, -7, -7, -7, -6, -5, -4,
    // 1900
    -3, -2, -1, 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21,
    // 1920
    21, 22, 22, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    // 1940
    24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 30, 31, 31, 31, 32, 32, 33,
    // 1960
    33, 34, 34, 34, 35, 36, 37, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50,
    // 1980
    51, 51, 52, 53, 54, 54, 55, 55, 56, 56, 57, 58, 59, 60, 61, 61, 62, 62, 63,
    // 1999
    64, 64, 64, 64, 64,
    // 2004
    65, 65, 65, 65, 65,
    // 2009
    66, 66, 66,
    // 2012
    67, 67, 67,
    // 2015
    68, 68,
    // 2017 to 2025
    69, 69, 69, 69, 69, 69, 69, 69, 69};

constexpr int kDeltaTEntries = static_cast<int>(std::size(kDeltaTSeconds));
constexpr int kFirstYearlyEntry = 36;
// Whole years from 1780 to the last tabulated year.
constexpr int kLastYearIndex = kDeltaTEntries - 1 - kFirstYearlyEntry;
static_assert(kLastYearIndex == 2025 - 1780, "the yearly table ends with 2025");

// After the table, TT - UT grows at the mean rate of its last ten years.
constexpr double kDeltaTRate =
    (kDeltaTSeconds[kDeltaTEntries - 1] - kDeltaTSeconds[kDeltaTEntries - 11]) / 10.0;


struct BodyPlace {
  double ra = 0;
  double dec = 0;
  double distance = 0;
  double magnitude = 0;
  double phase = 0;
};

// The light-time corrected geocentric vector of series q seen from the
// Earth's barycentric position at TT day x. Returns 0 or a message number.
int16_t LightTimeVector(int16_t kind, double x, int q, double distance, const double* earth,
                        double* vector) {
  SeriesSet request = Bit(q) | Bit(kSeriesSun);
  if (q == kSeriesMoon) request |= Bit(kSeriesEmb);
  double t = x - distance / kSpeedOfLight;
  double previous = 0.0;
  SeriesPositions p;
  for (int round = 0; round < kMaxLightTimeRounds && std::fabs(t - previous) > 0.00001; ++round) {
    previous = t;
    if (const int16_t failure = EvaluateEphemeris(kind, t, request, &p)) return failure;
    for (int axis = 0; axis < 3; ++axis) vector[axis] = p.v[q][axis] - earth[axis];
    t = x - std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]) /
                kSpeedOfLight;
  }
  return 0;
}

// Steps of one computation for the bodies of a request; results per series.
int16_t ComputeBodyPlaces(int16_t kind, int body, double jd, int16_t j2000,
                          BodyPlace places[kSeriesCount]) {
  SeriesSet request = kAllSeries;
  if (body >= 0) {
    request = Bit(kBodySeries[body]) | Bit(kSeriesEmb) | Bit(kSeriesMoon) | Bit(kSeriesSun) |
              Bit(kSeriesEarth);
  }
  const double x = jd + DeltaT(jd);
  SeriesPositions p;
  if (const int16_t failure = EvaluateEphemeris(kind, x, request, &p)) return failure;
  const double earth[3] = {p.v[kSeriesEarth][0], p.v[kSeriesEarth][1], p.v[kSeriesEarth][2]};
  if (const int16_t failure = CentreOnSeries(kSeriesEarth, request, &p)) return failure;

  for (int b = 0; b < 10; ++b) {
    if (body >= 0 && b != body) continue;
    const int q = kBodySeries[b];
    BodyPlace& place = places[q];
    // The geometric distance only (the length ToSpherical would give).
    const double* g = p.v[q];
    place.distance = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    PhaseAndMagnitude(x, q, p, &place.magnitude, &place.phase);

    SeriesPositions apparent;
    if (const int16_t failure =
            LightTimeVector(kind, x, q, place.distance, earth, apparent.v[q])) {
      return failure;
    }
    double lon = 0;
    double lat = 0;
    double length = 0;
    ToSpherical(2, q, apparent, &lon, &lat, &length);
    place.ra = D2R(lon);
    place.dec = D2R(lat);
    if (j2000 == 0) PrecessFromJ2000(place.ra, place.dec, jd, &place.ra, &place.dec);
  }
  return 0;
}

}  // namespace

double DeltaT(double jd) {
  // A day the calendar cannot hold has no TT - UT; NaN fails the span check
  // of the evaluation that follows (message 380) before any table is read.
  if (!PlausibleJulianDay(jd)) return std::numeric_limits<double>::quiet_NaN();
  const double T = (jd - 2451545.0) / 36525.0;
  double seconds = 0;
  if (T < -10.519658) {
    // Long-term parabolas in centuries from J2000 before 948 and before 1600.
    seconds = 2177.0 + 495.0 * T + 42.4 * T * T;
  } else if (T < -3.999932) {
    seconds = 102.0 + 100.0 * T + 23.6 * T * T;
  } else if (T < -2.199959) {
    seconds = kDeltaTSeconds[static_cast<int>(20.0 * (T + 3.999932))];
  } else {
    const double years = 100.0 * (T + 2.199959);  // since the start of 1780
    const int n = static_cast<int>(years);
    if (n <= kLastYearIndex) {
      seconds = kDeltaTSeconds[kFirstYearlyEntry + n];
    } else {
      seconds = kDeltaTSeconds[kDeltaTEntries - 1] + kDeltaTRate * (years - kLastYearIndex);
    }
  }
  return seconds / 86400.0;
}

double SemiDiameter(double distance, int q) {
  if (distance == 0.0) return 0.0;
  if (q == kSeriesMoon) {
    return (0.272453 * ArcSin(kEarthRadiusKm / kKmPerAu / distance) + 0.00001212034203) * 180.0 /
           kPi;
  }
  if (q == kSeriesSun) return 961.18 / distance / 3600.0;
  return kRadiusKm[q] / kKmPerAu * 180.0 / kPi / distance;
}

int16_t LoadEarthPosition(double jd, const char* path, double x[12], double y[12],
                          double z[12]) {
  const int16_t kind = LastEphemerisKind();
  if (OpenEphemerisFile(kind, path) != 0) return -1;
  const SeriesSet request = Bit(kSeriesEmb) | Bit(kSeriesMoon) | Bit(kSeriesSun) |
                            Bit(kSeriesEarth);
  SeriesPositions p;
  const double tt = jd + DeltaT(jd);
  const bool ok = EvaluateEphemeris(kind, tt, request, &p) == 0 &&
                  CentreOnSeries(kSeriesEarth, request, &p) == 0;
  CloseEphemerisFile();
  if (!ok) return -1;
  for (int s = 0; s < kSeriesCount; ++s) {
    x[s] = p.v[s][0];
    y[s] = p.v[s][1];
    z[s] = p.v[s][2];
  }
  return 0;
}

}  // namespace helvo

HELVO_EXPORT int16_t EphemerisBdLEquatorial(int16_t kind, double first, double last, int16_t body,
                                            double jd, const char* path, int16_t j2000,
                                            double ra[10], double dec[10], double illuminated[10],
                                            double diameter[10], double magnitude[10],
                                            double distance[10], int16_t* message) {
  using namespace helvo;
  MessageTarget target(message);
  SetEphemerisSpan(kind, first, last);
  SetLastEphemerisKind(kind);
  if (body < -1 || body > 9) return Fail(378);
  if (const int16_t failure = OpenEphemerisFile(kind, path)) return Fail(failure);
  BodyPlace places[kSeriesCount];
  const int16_t failure = ComputeBodyPlaces(kind, body, jd, j2000, places);
  CloseEphemerisFile();
  if (failure != 0) return Fail(failure);

  for (int b = 0; b < 10; ++b) {
    if (body >= 0 && b != body) continue;
    const int q = kBodySeries[b];
    const BodyPlace& place = places[q];
    ra[b] = place.ra;
    dec[b] = place.dec;
    illuminated[b] = (1.0 + std::cos(D2R(place.phase))) / 2.0;
    diameter[b] = 2.0 * D2R(SemiDiameter(place.distance, q));
    magnitude[b] = place.magnitude;
    distance[b] = place.distance;
  }
  return 0;
}
