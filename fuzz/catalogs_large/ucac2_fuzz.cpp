// UCAC2: the input is the file of the chart's hour of right ascension; then
// the chart and the identification of the stars drawn.
#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzzcat::PathOf("ucac2");
  // The static initialiser runs once per process, and the comma operator creates the folder before
  // the writer fills it. It has to come before WriteInput, which needs the folder to exist and
  // whose file the writer would otherwise overwrite.
  static const bool written = (std::filesystem::create_directories(folder),
                               writers::WriteUcac2(folder, fuzzcat::Ucac2Stars(), true));
  (void)written;
  // Only the file of the chart's hour changes between inputs; the others written at the start stay
  // valid.
  fuzzcat::WriteInput(fuzzcat::Ucac2File(folder), data, size);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.ucac2Folder, sizeof p.ucac2Folder, folder);
  p.ucac2On = 1;
  p.ucacProperMotion = static_cast<int16_t>(size % 2);
  const fuzzcat::ChartResult chart = fuzzcat::RunChart(p);
  // The centre comes first, so identification is tried even when the chart failed or drew nothing.
  for (const auto& [ra, dec] : fuzzcat::PositionsToIdentify(chart)) {
    for (const int32_t number : {5711, 5712}) {
      double catRa, catDec;
      float magnitude, epochRa, epochDec, pmRa, pmDec, sePmRa, sePmDec, fitRa, fitDec, j, h, ks;
      int16_t seRa, seDec, observations, observationError, catalogues, flag, quality, confusion;
      int16_t message = -1;
      int32_t key;
      InfoUcac2(number, ra, dec, &catRa, &catDec, &magnitude, &seRa, &seDec, &observations,
                &observationError, &catalogues, &flag, &epochRa, &epochDec, &pmRa, &pmDec, &sePmRa, &sePmDec,
                &fitRa, &fitDec, &key, &j, &h, &ks, &quality, &confusion, &message);
    }
  }
  return 0;
}
