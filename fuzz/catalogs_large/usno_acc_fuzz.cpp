// USNO-A/SA accelerator file: the input is the .ACC text of the chart's
// zone; its star file stays the valid one.
#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool written = (fuzzcat::WriteUsno(fuzzcat::PathOf("usno")), true);
  (void)written;
  fuzzcat::WriteInput(fuzzcat::UsnoFile(fuzzcat::PathOf("usno"), "ACC"), data, size);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.usnoFolder, sizeof p.usnoFolder, fuzzcat::PathOf("usno"));
  p.usnoOn = 1;
  fuzzcat::RunChart(p);
  return 0;
}
