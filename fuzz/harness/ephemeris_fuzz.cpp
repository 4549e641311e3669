// The ephemeris files (BdL, SLP98) and the ecliptic file: the places of the
// Sun, Moon and planets from any file, on days in its span and on any day.
#include <cmath>
#include <cstring>
#include <string>

#include "ephemeris/ephemeris.h"
#include "fuzz_support.h"
#include "helvo.h"

namespace {

void Places(int16_t kind, double first, double last, double jd, const std::string& path) {
  double ra[10], dec[10], illuminated[10], diameter[10], magnitude[10], distance[10];
  int16_t message = 0;
  for (const int16_t body : {int16_t{-1}, int16_t{9}}) {
    EphemerisBdLEquatorial(kind, first, last, body, jd, path.c_str(), 1, ra, dec, illuminated,
                           diameter, magnitude, distance, &message);
  }
  double x[12], y[12], z[12];
  helvo::LoadEarthPosition(jd, path.c_str(), x, y, z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const int which = in.Byte() % 3;
  const double fraction = in.Word() / 65535.0;
  double wild = 0;
  for (int i = 0; i < 8; ++i) reinterpret_cast<uint8_t*>(&wild)[i] = in.Byte();

  if (which == 2) {
    const std::string path = fuzz::WriteScratch("helvo.sun", in.Rest(), in.RestSize());
    float ra[365], dec[365];
    int16_t message = 0;
    GetEclipticData(path.c_str(), ra, dec, &message);
    return 0;
  }
  const int16_t kind = which == 0 ? 0 : 1;
  const std::string path =
      fuzz::WriteScratch(kind == 0 ? "helvo.bdl" : "helvo.b98", in.Rest(), in.RestSize());
  double first = 2446768.5, last = 2455216.5;  // the program's BdL span
  if (kind != 0) {
    int16_t message = 0;
    if (GetSLP98Boundaries(path.c_str(), &first, &last, &message) != 0) {
      first = 2451536.5;
      last = first + 64;
    } else if (!(first > -2e7 && last < 2e7 && first < last)) {
      fuzz::Fail("boundaries of no calendar");
    }
  }
  Places(kind, first, last, first + fraction * (last - first), path);
  Places(kind, first, last, last, path);
  Places(kind, first, last, wild, path);
  Places(kind, wild, last, first, path);  // a caller's span that is garbage
  return 0;
}
