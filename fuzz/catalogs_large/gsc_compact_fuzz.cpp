// Guide Star Catalogue, compact region file: the input is the region file of
// the chart's centre after its 0xAA kind byte.
#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string region = fuzzcat::WriteGsc(fuzzcat::PathOf("gsc"), false);
  fuzzcat::WriteInput(region, data, size, {0xAA});
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.gscFolder, sizeof p.gscFolder, fuzzcat::PathOf("gsc"));
  p.gscOn = 1;
  p.gscNonStellar = static_cast<int16_t>(size % 2);
  fuzzcat::RunChart(p);
  return 0;
}
