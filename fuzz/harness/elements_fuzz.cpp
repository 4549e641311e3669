// The orbital element parsers on any text, then the own element text round
// trip: every record a parser wrote is exported and must read back, all of
// them (an export that a parser refuses loses every record after it), with
// the same name and the same fields.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helvo.h"

namespace {

struct Format {
  int16_t (*parse)(int16_t, const char*, const char*, int32_t*);
  int16_t kind;  // the parser's kind argument
  bool asteroids;
};

const Format kFormats[] = {
    {ParseACmpc, 1, true},     {ParseACmpc, 0, false},    {ParseACiau, 1, true},
    {ParseACiau, 0, false},    {ParseACTheSky, 1, true},  {ParseACTheSky, 0, false},
    {ParseACBowell, 0, true},  {ParseACKivra, 1, true},   {ParseACKivra, 0, false},
};

// What no orbit has, checked on the bytes a parser wrote (independently of
// the library's own checks): numbers that are not finite, e outside
// 0 <= e < 100, i outside 0..180, no perihelion distance, days far outside
// any calendar.
void CheckRecords(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  unsigned char r[179];
  const auto f64 = [&r](int at) {
    double v;
    std::memcpy(&v, r + at, 8);
    return v;
  };
  while (std::fread(r, 1, sizeof r, f) == sizeof r) {
    const bool asteroid = r[1] != 0;
    const double a = f64(65), q = f64(73), e = f64(81), i = f64(105), t = f64(113), epoch = f64(121);
    for (int at = 57; at <= 121; at += 8) {
      if (!std::isfinite(f64(at))) fuzz::Fail("a parser wrote a number that is not finite");
    }
    float h, g;
    std::memcpy(&h, r + 129, 4);
    std::memcpy(&g, r + 133, 4);
    if (!std::isfinite(h) || !std::isfinite(g)) fuzz::Fail("a parser wrote H or G not finite");
    if (!(e >= 0 && e < 100)) fuzz::Fail("a parser wrote an impossible eccentricity");
    if (!(i >= 0 && i <= 180)) fuzz::Fail("a parser wrote an impossible inclination");
    if (!(asteroid ? a * (1 - e) > 0 : q > 0)) fuzz::Fail("a parser wrote no perihelion distance");
    if (!(std::fabs(epoch) < 2e7) || (!asteroid && !(std::fabs(t) < 2e7))) {
      fuzz::Fail("a parser wrote a day off the calendar");
    }
  }
  std::fclose(f);
}

std::vector<AcRecord> Records(const std::string& path) {
  std::vector<AcRecord> records;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return records;
  unsigned char bytes[179];
  while (std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes) {
    AcRecord r;
    std::memcpy(&r, bytes, sizeof r);
    records.push_back(r);
  }
  std::fclose(f);
  return records;
}

// Whether a value read back from the element text is the value written, to
// half a unit of its last decimal (and the last bit of the number read).
bool AsWritten(double read, double back, int decimals) {
  return std::fabs(read - back) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 4e-16 * std::fabs(read);
}

bool SameMagnitude(float read, float back) {
  return std::fabs(static_cast<double>(read) - back) <= 0.005 * (1 + 1e-6) + 1.2e-7 * std::fabs(read);
}

// The record read back from the export is the record the parser wrote: its
// name (a name with a comma excepted: the export writes the comma as a blank
// and reports the name), number, kind, magnitude law and elements at the
// decimals of the element text.
void CheckSameRecords(const std::string& parsed, const std::string& reread) {
  const std::vector<AcRecord> a = Records(parsed), b = Records(reread);
  if (a.size() != b.size()) fuzz::Fail("the round trip lost records");
  for (size_t i = 0; i < a.size(); ++i) {
    const AcRecord x = a[i], y = b[i];
    if (std::strchr(x.name, ',') == nullptr && std::strcmp(x.name, y.name) != 0) {
      fuzz::Fail("the round trip changed a name");
    }
    if (x.number != y.number || x.isAsteroid != y.isAsteroid || x.magnitudeLaw != y.magnitudeLaw) {
      fuzz::Fail("the round trip changed the number, the kind or the magnitude law");
    }
    const bool same = AsWritten(x.meanAnomaly, y.meanAnomaly, 6) && AsWritten(x.semiMajorAxis, y.semiMajorAxis, 6) &&
                      AsWritten(x.perihelion, y.perihelion, 6) && AsWritten(x.eccentricity, y.eccentricity, 8) &&
                      AsWritten(x.argPerihelion, y.argPerihelion, 6) && AsWritten(x.node, y.node, 6) &&
                      AsWritten(x.inclination, y.inclination, 6) &&
                      AsWritten(x.perihelionTime, y.perihelionTime, 6) && AsWritten(x.epoch, y.epoch, 6);
    if (!same) fuzz::Fail("the round trip changed an element beyond its written decimals");
    if (!SameMagnitude(x.h, y.h) || !SameMagnitude(x.g, y.g)) fuzz::Fail("the round trip changed H or G");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const Format& format = kFormats[in.Byte() % std::size(kFormats)];
  const std::string input = fuzz::WriteScratch("elements.txt", in.Rest(), in.RestSize());
  const std::string ac = fuzz::Scratch() + "/elements.act";
  int32_t line = 0;
  const int16_t result = format.parse(format.kind, input.c_str(), ac.c_str(), &line);
  if (result != 0 && result != -4) return 0;
  const size_t records = fuzz::FileSize(ac) / 179;
  if (records == 0) return 0;
  CheckRecords(ac);

  const std::string text = fuzz::Scratch() + "/export.txt";
  const int16_t exported = ExportACKivra(format.asteroids ? 1 : 0, 0, 0, ac.c_str(), text.c_str());
  if (exported < 0) fuzz::Fail("the export of parsed records failed");
  const std::string back = fuzz::Scratch() + "/back.act";
  line = 0;
  const int16_t reread = ParseACKivra(format.asteroids ? 1 : 0, text.c_str(), back.c_str(), &line);
  if (reread != 0) fuzz::Fail("the export of parsed records does not read back");
  if (fuzz::FileSize(back) / 179 != records) fuzz::Fail("the round trip lost records");
  CheckSameRecords(ac, back);
  return 0;
}
