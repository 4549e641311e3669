// Measures how well an ephemeris file reproduces DE405: evaluates the file
// through the library's reader at every date of a reference file written by
// make_ephemeris.py and prints, per body, the largest angular error as seen
// from the Earth (both positions geocentric, the Earth from the same source).
//
// Usage: check-ephemeris KIND FILE FIRST LAST REFERENCE
//   KIND 0 BdL, 1 SLP98; FIRST and LAST the span (TT Julian days);
//   REFERENCE: i64 count, then per date f64 TT Julian day and 12 x 3 f64
//   barycentric positions (AU, ICRF) of the series, the Earth last.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "ephemeris/ephemeris.h"

namespace {

constexpr double kArcsecondsPerRadian = 206264.80624709636;
constexpr const char* kNames[helvo::kSeriesCount] = {
    "Mercury", "Venus", "EMB", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto",
    "Moon", "Sun", "Earth"};

bool ParseDouble(const char* text, double* value) {
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, *value);
  return r.ec == std::errc() && r.ptr == end;
}

double Norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

int main(int argc, char** argv) {
  using namespace helvo;
  double first = 0;
  double last = 0;
  if (argc != 6 || !ParseDouble(argv[3], &first) || !ParseDouble(argv[4], &last)) {
    std::fprintf(stderr, "usage: check-ephemeris KIND FILE FIRST LAST REFERENCE\n");
    return 2;
  }
  const int16_t kind = static_cast<int16_t>(argv[1][0] == '0' ? kKindBdL : kKindSlp98);
  std::FILE* in = std::fopen(argv[5], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", argv[5]);
    return 2;
  }
  unsigned char head[8];
  if (std::fread(head, 1, 8, in) != 8) return 2;
  const int64_t count = static_cast<int64_t>(GetU32(head)) |
                        (static_cast<int64_t>(GetU32(head + 4)) << 32);

  SetEphemerisSpan(kind, first, last);
  if (OpenEphemerisFile(kind, argv[2]) != 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 2;
  }
  double worst[kSeriesCount] = {};
  double worstJd[kSeriesCount] = {};
  std::vector<unsigned char> raw(8 + kSeriesCount * 3 * 8);
  int failures = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (std::fread(raw.data(), 1, raw.size(), in) != raw.size()) {
      std::fprintf(stderr, "reference file short\n");
      return 2;
    }
    const double jd = GetF64(raw.data());
    double truth[kSeriesCount][3];
    for (int s = 0; s < kSeriesCount; ++s)
      for (int a = 0; a < 3; ++a) truth[s][a] = GetF64(raw.data() + 8 + 8 * (3 * s + a));
    SeriesPositions p;
    if (const int16_t m = EvaluateEphemeris(kind, jd, kAllSeries, &p)) {
      if (++failures <= 5) std::fprintf(stderr, "JD %.5f: message %d\n", jd, m);
      continue;
    }
    for (int s = 0; s < kSeriesCount; ++s) {
      if (s == kSeriesEarth || s == kSeriesEmb) continue;
      double geoTrue[3];
      double diff[3];
      for (int a = 0; a < 3; ++a) {
        geoTrue[a] = truth[s][a] - truth[kSeriesEarth][a];
        diff[a] = (p.v[s][a] - p.v[kSeriesEarth][a]) - geoTrue[a];
      }
      // The component across the line of sight is the angular error.
      const double d = Norm(geoTrue);
      const double along = (diff[0] * geoTrue[0] + diff[1] * geoTrue[1] + diff[2] * geoTrue[2]) / d;
      const double across = std::sqrt(std::fmax(0.0, Norm(diff) * Norm(diff) - along * along));
      const double arcsec = across / d * kArcsecondsPerRadian;
      if (arcsec > worst[s]) {
        worst[s] = arcsec;
        worstJd[s] = jd;
      }
    }
  }
  std::fclose(in);
  ResetEphemerisCache();
  const int order[] = {kSeriesSun, kSeriesMercury, kSeriesVenus, kSeriesMars, kSeriesJupiter,
                       kSeriesSaturn, kSeriesUranus, kSeriesNeptune, kSeriesPluto, kSeriesMoon};
  for (int s : order) {
    std::printf("  %-8s max %.5f arcsec (JD %.4f)\n", kNames[s], worst[s], worstJd[s]);
  }
  std::printf("  dates %lld, evaluation failures %d\n", static_cast<long long>(count), failures);
  return failures == 0 ? 0 : 1;
}
