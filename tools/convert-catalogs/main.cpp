// convert-catalogs: writes the program's catalogue files from the
// normalised records of tools/sources (run by tools/make-default-data).
//   convert-catalogs stars     stars.tsv    FOLDER
//   convert-catalogs milkyway  milkyway.tsv FOLDER
//   convert-catalogs bounds    bounds.tsv   FOLDER
//   convert-catalogs deepsky   deepsky.tsv  FOLDER
//   convert-catalogs rngcic    deepsky.tsv  FOLDER
//   convert-catalogs outlines  outlines.tsv FOLDER
//   convert-catalogs --can KIND   exit status 0 when KIND can be written
#include <cstdio>
#include <exception>
#include <string>

#include "convert.h"

namespace {
// These names must match the branches in main: a name listed only here would make --can return 0
// while the conversion itself ends as unknown with status 2.
bool Supported(const std::string& what) {
  return what == "stars" || what == "milkyway" || what == "bounds" || what == "deepsky" ||
         what == "rngcic" || what == "outlines";
}

// Shared by both deep-sky conversions, so their summaries differ only in the file name and in the
// left-out note, which appears when that count is above zero.
void PrintDeepSky(const char* file, const convert::DeepSkyCounts& c) {
  std::printf("%s: %d objects (%d without a magnitude", file, c.objects, c.unknownMagnitude);
  if (c.leftOut > 0) std::printf("; %d left out: a suffix of more than one letter", c.leftOut);
  std::printf("); per kind:");
  // Kinds 0 to 22 are visited and empty ones skipped: six objects of kind 8 and four of kind 12
  // print as " 8: 6 12: 4".
  for (int k = 0; k < 23; ++k) {
    if (c.perKind[k] > 0) std::printf(" %d: %d", k, c.perKind[k]);
  }
  std::printf("\n");
}
}  // namespace

// Exit status 0 means converted, 1 that the conversion threw, 2 a wrong call; --can uses 0 and 1
// as its answer.
int main(int argc, char** argv) {
  // Must come before the count check below, which would turn this three-argument call into a usage
  // error.
  if (argc == 3 && std::string(argv[1]) == "--can") return Supported(argv[2]) ? 0 : 1;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s stars|milkyway|bounds|deepsky|rngcic|outlines INPUT.tsv FOLDER\n", argv[0]);
    return 2;
  }
  const std::string what = argv[1], input = argv[2], folder = argv[3];
  // Converters report failure by throwing, so a summary line is printed only after its converter
  // has returned.
  try {
    if (what == "stars") {
      const auto c = convert::ConvertStars(input, folder);
      std::printf("helvo.s00..s23: %d SAO stars (%d without a spectral type); helvo.sao: %d records, %d named\n",
                  c.stars, c.unknownSpectrum, c.infoRecords, c.named);
    } else if (what == "milkyway") {
      const auto c = convert::ConvertMilkyWay(input, folder);
      std::printf("helvo.mkw: %d contours, %d points\n", c.parts, c.vertices);
    } else if (what == "bounds") {
      const auto c = convert::ConvertBoundaries(input, folder);
      std::printf("helvo.bnd: %d constellations, %d vertices\n", c.parts, c.vertices);
    } else if (what == "deepsky") {
      PrintDeepSky("helvo.dsk", convert::ConvertDeepSky(input, folder));
    } else if (what == "rngcic") {
      PrintDeepSky("helvo.rni", convert::ConvertRngcic(input, folder));
    } else if (what == "outlines") {
      const auto c = convert::ConvertOutlines(input, folder);
      std::printf("helvo.eob: %d objects, %d contours, %d points\n", c.objects, c.contours, c.points);
    } else {
      std::fprintf(stderr, "unknown conversion: %s\n", what.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], input.c_str(), e.what());
    return 1;
  }
  return 0;
}
