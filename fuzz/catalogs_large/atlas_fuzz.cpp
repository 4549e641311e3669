// Atlas catalogue: the input is Helvo.tavlo of the catalogue folder; then
// the chart, the identification of the objects drawn and the searches by
// designation and by catalogue number.
#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzcat::WriteInput(fuzzcat::PathOf("Helvo.tavlo"), data, size);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  p.atlasOn = 1;
  const fuzzcat::ChartResult chart = fuzzcat::RunChart(p);
  for (const auto& [ra, dec] : fuzzcat::PositionsToIdentify(chart)) {
    char designation1[9], designation2[10], designation3[14], image[9];
    int16_t messier = 0, message = -1;
    InfoTavloinField(ra, dec, designation1, designation2, designation3, image, &messier, &message);
    InfoTavloinCatalog(ra, dec, designation1, designation2, designation3, image, &messier, &message);
  }
  double ra = 0, dec = 0;
  int16_t message = -1;
  SearchTavloobject("NGC 224", nullptr, nullptr, 0, &ra, &dec, &message);
  SearchTavloobject("", "Messier", "31", 0, &ra, &dec, &message);
  return 0;
}
