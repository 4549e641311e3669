// Apparent places of asteroids and comets from their elements.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "angles.h"
#include "constants.h"
#include "coordinates.h"
#include "filelookup.h"
#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/kepler.h"
#include "orbits/positions.h"
#include "orbits/sunsource.h"
#include "trig.h"

namespace helvo {

namespace {

struct SunCache {
  bool valid = false;
  double jd = -1.0;
  std::string path;
  int16_t kind = 0;
  EarthSunVectorFn source = nullptr;
  double xyz[3] = {0, 0, 0};
};

// The last date's vector and the source it came from: a chart's every
// object looks at them, with no guard of a function-local static on the way.
SunCache g_sunCache;
constinit EarthSunVectorFn g_sunSource = EphemerisEarthSunVector;

constexpr float kNone = -1000.0f;

double Magnitude(double h, double g, int16_t law, double r, double delta, double earthSun) {
  if (h <= -1000.0 || g <= -1000.0) return -1000.0;
  switch (law) {
    case 0: {
      // IAU H, G system (Bowell et al., Asteroids II, 1989, p. 549). The
      // phase angle B enters only as tan(B / 2), and its powers as
      // exponentials of its logarithm. With cos B from the triangle's sides,
      // (1 - cos B) / (1 + cos B) = (R^2 - (r - delta)^2) / ((r + delta)^2 -
      // R^2): one division, and no cancellation of 1 - cos B at small phase
      // angles. A numerator below zero is a cosine rounded above 1.
      const double sunSquared = earthSun * earthSun;
      const double apart = r - delta, together = r + delta;
      const double opening = std::max(sunSquared - apart * apart, 0.0);
      const double logTanHalf = 0.5 * std::log(opening / (together * together - sunSquared));
      const double phi1 = std::exp(-3.33 * std::exp(0.63 * logTanHalf));
      const double phi2 = std::exp(-1.87 * std::exp(1.22 * logTanHalf));
      const double mix = (1.0 - g) * phi1 + g * phi2;
      if (!(mix > 0.0)) return -1000.0;
      // 5 log10(r delta) - 2.5 log10(mix) in one natural logarithm (the
      // library's log is the quicker of the two).
      constexpr double kTwoAndHalfOverLn10 = 1.0857362047581296;  // 2.5 / ln 10
      return h + kTwoAndHalfOverLn10 * std::log(r * delta * (r * delta) / mix);
    }
    case 1:
      return h + 5.0 * std::log10(delta) + g * std::log10(r);
    case 2:
      return h + 5.0 * std::log10(delta) + 4.0 * std::log10(r);
    default:
      return -1000.0;
  }
}

}  // namespace

int16_t ComputePlace(bool asteroid, bool topocentric, const double elements[9], double h,
                     double g, int16_t law, double jd, const ObservingSite* site,
                     double centreRa, double centreDec, double field, double rotation,
                     int16_t mirror, double earthSun, const char* ephemerisPath, Place* place) {
  double block[9];
  std::memcpy(block, elements, sizeof block);  // may sit unaligned in a packed record
  const double t = (jd - kCenturyEpoch) / kDaysPerCentury;
  WorkingElements w;
  // Degrees to radians by one product (within a unit of the last place of
  // D2R's product and quotient), without a division per angle.
  const auto radians = [](double deg) { return deg * (kPi / 180); };
  w.meanAnomaly = radians(block[0]);
  w.a = block[1];
  w.q = block[2];
  w.e = block[3];
  w.argPerihelion = radians(block[4]);
  w.node = radians(block[5]);
  w.inclination = radians(block[6]);
  w.perihelionTime = (block[7] - kCenturyEpoch) / kDaysPerCentury;
  w.epoch = (block[8] - kCenturyEpoch) / kDaysPerCentury;
  if (asteroid) {
    w.perihelionTime = w.epoch;  // the mean anomaly runs from the epoch
  } else {
    w.meanAnomaly = 0.0;
    if (w.e < 1.0) w.a = w.q / (1.0 - w.e);
  }
  const OrbitBasis basis = MakeOrbitBasis(w.node, w.inclination, w.argPerihelion);

  double sun[3];
  if (EarthSunVector(jd, ephemerisPath, sun) != 0) return -1;

  *place = Place{};
  double x, y, z, r;
  KeplerState kepler;
  if (!HeliocentricPosition(w, basis, t, &x, &y, &z, &r, &kepler)) return 0;
  double delta = std::sqrt((x + sun[0]) * (x + sun[0]) + (y + sun[1]) * (y + sun[1]) +
                           (z + sun[2]) * (z + sun[2]));
  // Light time: the object where it was when the light left it, solved from
  // the first solution (the object moves little in that time).
  // From 0.1 AU on, the earlier position follows from the motion at the
  // first solution (within about 1e-14 AU of a full solve, which turns the
  // direction by at most 1e-13 rad); closer, it is solved again.
  const double back = delta * kLightTimePerAu;
  const bool followed =
      delta >= 0.1 && EarlierPosition(w, basis, kepler, back * kDaysPerCentury, &x, &y, &z, &r);
  if (!followed && !HeliocentricPosition(w, basis, t - back, &x, &y, &z, &r, &kepler)) {
    return 0;
  }
  const double gx = x + sun[0], gy = y + sun[1], gz = z + sun[2];
  delta = std::sqrt(gx * gx + gy * gy + gz * gz);
  if (!(delta > 0.0)) return 0;

  // The arctangent without the library's switch of the rounding mode per
  // call, with one division (within 1e-15 of its value, relative), odd in
  // gy as the library's.
  double ra = std::copysign(ArcTangentOfPositiveShort(std::fabs(gy), gx), gy);
  const bool carried = ra < 0.0;
  if (carried) ra += kTwoPi;
  double dec = std::asin(gz / delta);
  const double magnitude = Magnitude(h, g, law, r, delta, earthSun);

  if (topocentric && site != nullptr) {
    ChartDate date{};
    JulianDay2Date(jd, 0, &date);
    const double lst = SideralTime(&date, site);
    double topoRa = ra, topoDec = dec;
    Parallax(site, delta, lst, ra, dec, &topoRa, &topoDec);
    ra = topoRa;
    dec = topoDec;
  }
  // The chart's projection, built once for the many objects of one chart.
  static ChartProjection projection(0, 0, 1, 0, 0);
  if (projection.centreRa() != centreRa || projection.centreDec() != centreDec ||
      projection.field() != field || projection.rotation() != rotation ||
      projection.mirror() != mirror) {
    projection = ChartProjection(centreRa, centreDec, field, rotation, mirror);
  }
  // From the direction itself. A negative arctangent was carried up by the
  // library's 2 pi, a hair more than a turn: the direction is turned by that
  // hair too, so that the object is placed where its right ascension says.
  double px = 0, py = 0;
  if (topocentric && site != nullptr) {
    projection.Forward(ra, dec, &px, &py);
  } else if (carried) {
    constexpr double kHair = kTwoPi - 6.283185307179586477;
    projection.ForwardVector(gx - kHair * gy, gy + kHair * gx, gz, &px, &py);
  } else {
    projection.ForwardVector(gx, gy, gz, &px, &py);
  }
  place->placed = true;
  place->ra = ra;
  place->dec = dec;
  place->x = px;
  place->y = py;
  place->magnitude = magnitude;
  place->distance = delta;
  return 0;
}

void SetEarthSunSource(EarthSunVectorFn source) {
  g_sunSource = source != nullptr ? source : EphemerisEarthSunVector;
  ForgetEarthSunVector();
}

void ForgetEarthSunVector() { g_sunCache = SunCache{}; }

int16_t EarthSunVector(double jdUt, const char* path, double xyz[3]) {
  SunCache& cache = g_sunCache;
  const char* key = path != nullptr ? path : "";
  const int16_t kind = EarthSunSourceKind();
  if (cache.valid && cache.jd == jdUt && cache.kind == kind && cache.source == g_sunSource &&
      std::strcmp(cache.path.c_str(), key) == 0) {
    std::memcpy(xyz, cache.xyz, sizeof cache.xyz);
    return 0;
  }
  double fresh[3];
  if (g_sunSource(jdUt, key, fresh) != 0) return -1;
  cache.valid = true;
  cache.jd = jdUt;
  cache.path = key;
  cache.kind = kind;
  cache.source = g_sunSource;
  std::memcpy(cache.xyz, fresh, sizeof fresh);
  std::memcpy(xyz, fresh, sizeof fresh);
  return 0;
}

}  // namespace helvo

int16_t ComputeACObjectPosition(int16_t asteroid, int16_t topocentric, const double elements[9],
                                float h, float g, int16_t law, double jd,
                                const ObservingSite* site, double centreRa, double centreDec,
                                double field, double rotation, int16_t mirror,
                                double earthSunDistance, const char* ephemerisPath, float* ra,
                                float* dec, float* x, float* y, float* magnitude,
                                double* distance) {
  if (elements == nullptr) return -1;
  helvo::Place place;
  if (helvo::ComputePlace(asteroid != 0, topocentric != 0, elements, h, g, law, jd, site,
                          centreRa, centreDec, field, rotation, mirror, earthSunDistance,
                          ephemerisPath, &place) != 0) {
    return -1;
  }
  const float none = helvo::kNone;
  if (ra != nullptr) *ra = place.placed ? static_cast<float>(place.ra) : none;
  if (dec != nullptr) *dec = place.placed ? static_cast<float>(place.dec) : none;
  if (x != nullptr) *x = place.placed ? static_cast<float>(place.x) : none;
  if (y != nullptr) *y = place.placed ? static_cast<float>(place.y) : none;
  if (magnitude != nullptr) *magnitude = place.placed ? static_cast<float>(place.magnitude) : none;
  if (distance != nullptr) *distance = place.placed ? place.distance : 0.0;
  return 0;
}

int16_t ComputeACPositions(int16_t topocentric, double jd, const ObservingSite* site,
                           const char* acPath, const char* tempPath, int16_t replace,
                           double centreRa, double centreDec, double field, double rotation,
                           int16_t mirror, double earthSunDistance, const char* ephemerisPath) {
  if (acPath == nullptr || tempPath == nullptr) return -1;
  const std::string resolved = helvo::ResolveFullPath(acPath);
  std::FILE* ac = resolved.empty() ? nullptr : std::fopen(resolved.c_str(), "rb");
  if (ac == nullptr) return -1;
  std::FILE* temp = std::fopen(tempPath, "wb");
  if (temp == nullptr) {
    std::fclose(ac);
    return -2;
  }
  int16_t result = 0;
  unsigned char bytes[helvo::kAcRecordSize];
  while (std::fread(bytes, 1, helvo::kAcRecordSize, ac) == static_cast<size_t>(helvo::kAcRecordSize)) {
    AcRecord r;
    helvo::DecodeAcRecord(bytes, &r);
    if (r.inUse == 0) continue;
    if (r.isAsteroid != 0 ? (r.semiMajorAxis <= 0.0 || r.eccentricity <= 0.0)
                          : (r.perihelion <= 0.0 || r.eccentricity <= 0.0)) {
      continue;
    }
    const double elements[9] = {r.meanAnomaly,  r.semiMajorAxis, r.perihelion,
                                r.eccentricity, r.argPerihelion, r.node,
                                r.inclination,  r.perihelionTime, r.epoch};
    double distance = 0;
    float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
    if (ComputeACObjectPosition(r.isAsteroid, topocentric, elements, r.h, r.g, r.magnitudeLaw, jd,
                                site, centreRa, centreDec, field, rotation, mirror,
                                earthSunDistance, ephemerisPath, &ra, &dec, &x, &y, &magnitude,
                                &distance) != 0) {
      result = -4;
      break;
    }
    r.ra = ra;
    r.dec = dec;
    r.x = x;
    r.y = y;
    r.magnitude = magnitude;
    helvo::EncodeAcRecord(r, bytes);
    if (std::fwrite(bytes, 1, helvo::kAcRecordSize, temp) != static_cast<size_t>(helvo::kAcRecordSize)) {
      result = -3;
      break;
    }
  }
  std::fclose(ac);
  // The data must be on the disc before the rename makes it the AC file.
  if (std::fflush(temp) != 0 || ::fsync(fileno(temp)) != 0) {
    if (result == 0) result = -3;
  }
  if (std::fclose(temp) != 0 && result == 0) result = -3;
  if (replace == 0) return result;
  // A temporary file that will not replace the AC file is of no use: it
  // goes at once rather than staying behind.
  if (result != 0) {
    std::remove(tempPath);
    return result;
  }
  // rename() replaces the AC file in one step: it is never missing, and
  // when the rename fails it keeps its old content.
  if (std::rename(tempPath, resolved.c_str()) != 0) {
    std::remove(tempPath);
    return -5;
  }
  helvo::ClearLookupCache();
  return 0;
}
