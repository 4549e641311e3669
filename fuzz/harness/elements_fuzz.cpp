// The orbital element parsers on any text, then the own element text round
// trip: every record a parser wrote is exported and must read back, all of
// them (an export that a parser refuses loses every record after it).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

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
  return 0;
}
