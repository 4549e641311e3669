// Topocentric places and the ecliptic line of the chart.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "bytes.h"
#include "ephemeris/ephemeris.h"
#include "filelookup.h"
#include "helvo.h"
#include "state.h"

namespace helvo {
namespace {

// Earth figure of the IAU 1976 system.
constexpr double kFlattening = 0.0033528131778969143;  // 1 / 298.257
constexpr double kEquatorialRadiusM = 6378140.0;
// Sine of the Sun's equatorial horizontal parallax at 1 AU (8.794148").
constexpr double kSinSolarParallax = 0.000042634515;

constexpr int kEclipticPoints = 365;
constexpr int kEclipticTableBytes = kEclipticPoints * 4;

// rho sin phi' and rho cos phi' of a site (Meeus, Astronomical Algorithms,
// ch. 11).
void GeocentricSiteTerms(double phi, double altitude, double* rhoSin, double* rhoCos) {
  const double u = std::atan((1.0 - kFlattening) * std::tan(phi));
  *rhoSin = (1.0 - kFlattening) * std::sin(u) + altitude / kEquatorialRadiusM * std::sin(phi);
  *rhoCos = std::cos(u) + altitude / kEquatorialRadiusM * std::cos(phi);
}

bool ReadTable(int fd, float* values) {
  unsigned char raw[kEclipticTableBytes];
  ssize_t got = 0;
  while (got < kEclipticTableBytes) {
    const ssize_t r = read(fd, raw + got, static_cast<size_t>(kEclipticTableBytes - got));
    if (r <= 0) return false;
    got += r;
  }
  for (int i = 0; i < kEclipticPoints; ++i) values[i] = GetF32(raw + 4 * i);
  return true;
}

}  // namespace
}  // namespace helvo

// Rigorous parallax in right ascension and declination (Meeus, Astronomical
// Algorithms, ch. 40).
HELVO_EXPORT int16_t Parallax(const ObservingSite* site, double distance, double lst, double ra,
                              double dec, double* raTopo, double* decTopo) {
  using namespace helvo;
  double rhoSin = 0;
  double rhoCos = 0;
  GeocentricSiteTerms(site->latitude, site->altitude, &rhoSin, &rhoCos);
  const double sinPi = kSinSolarParallax / distance;
  const double Ha = lst - ra;
  const double q = std::cos(dec) - rhoCos * sinPi * std::cos(Ha);
  const double dRa = std::atan(-rhoCos * sinPi * std::sin(Ha) / q);
  *raTopo = ra + dRa;
  *decTopo = std::atan((std::sin(dec) - rhoSin * sinPi) * std::cos(dRa) / q);
  return 0;
}

HELVO_EXPORT int16_t GetEclipticData(const char* path, float ra[365], float dec[365],
                                     int16_t* message) {
  using namespace helvo;
  MessageTarget target(message);
  const std::string given = path != nullptr ? path : "";
  std::string resolved = ResolveFullPath(given);
  if (resolved.empty()) resolved = given;
  const int fd = resolved.empty() ? -1 : open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(401);
  // Both tables must be there whole: a short file would leave stale points.
  const bool ok = ReadTable(fd, dec) && ReadTable(fd, ra);
  close(fd);
  if (!ok) return Fail(402);
  return 0;
}
