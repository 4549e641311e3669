// The orbital element parsers on any text, then the own element text round
// trip: every record a parser wrote is exported and must read back, all of
// them (an export that a parser refuses loses every record after it).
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
