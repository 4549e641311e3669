// UCAC1: the input is the catalogue file; then the chart and the
// identification of the stars drawn.
#include "catalogues.h"
#include "filelookup.h"

// The chart runs first because its drawn objects supply the positions to identify, after the chart
// centre. With at most eight positions and two numbers, an input costs no more than 16 InfoUcac1
// calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzcat::PathOf("ucac1.bin");
  fuzzcat::WriteInput(path, data, size);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.ucac1Path, sizeof p.ucac1Path, path);
  p.ucac1On = 1;
  // The parity of the size picks the setting, so no byte of the catalogue file is spent on it.
  p.ucacProperMotion = static_cast<int16_t>(size % 2);
  const fuzzcat::ChartResult chart = fuzzcat::RunChart(p);
  for (const auto& [ra, dec] : fuzzcat::PositionsToIdentify(chart)) {
    for (const int32_t number : {4711, 4712}) {
      double catRa, catDec;
      int16_t seRa, seDec, observations, positions, message = -1;
      float epoch, pmRa, pmDec, sePmRa, sePmDec;
      InfoUcac1(number, ra, dec, &catRa, &catDec, &seRa, &seDec, &observations, &epoch, &pmRa, &pmDec,
                &sePmRa, &sePmDec, &positions, &message);
    }
  }
  return 0;
}
