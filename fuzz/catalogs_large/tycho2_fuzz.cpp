// Tycho-2: the input is the catalogue file; then the chart, the
// identification of the stars drawn and the search by identifier.
#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzcat::PathOf("tyc2.bin");
  fuzzcat::WriteInput(path, data, size);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.tycho2Path, sizeof p.tycho2Path, path);
  p.tycho2On = 1;
  p.tycho2ProperMotion = 1;
  p.tycho2MagnitudeChoice = static_cast<int16_t>(size % 2);
  const fuzzcat::ChartResult chart = fuzzcat::RunChart(p);
  int16_t message = -1;
  for (const auto& [ra, dec] : fuzzcat::PositionsToIdentify(chart)) {
    for (int16_t id = 1; id <= 3; ++id) {
      Tycho2Record record;
      InfoTycho2(1234, id, 1, ra, dec, &record, &message);
    }
  }
  double ra = 0, dec = 0;
  SearchTycho2(1, 1234, 2, 1, &ra, &dec, &message);
  SearchTycho2(0, 1, 1, 1, &ra, &dec, &message);
  return 0;
}
