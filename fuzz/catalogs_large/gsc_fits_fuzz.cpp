// Guide Star Catalogue, FITS-table region file: the input is the table's
// rows, after the 8640 header bytes of a valid region file.
#include <fstream>
#include <iterator>

#include "catalogues.h"
#include "filelookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string region = fuzzcat::WriteGsc(fuzzcat::PathOf("gsc"), true);
  static const std::vector<uint8_t> header = [] {
    std::ifstream in(region, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(8640);
    return bytes;
  }();
  fuzzcat::WriteInput(region, data, size, header);
  helvo::ClearLookupCache();
  ChartParameters p = fuzzcat::ChartRequest();
  fuzzcat::CopyText(p.gscFolder, sizeof p.gscFolder, fuzzcat::PathOf("gsc"));
  p.gscOn = 1;
  p.gscNonStellar = static_cast<int16_t>(size % 2);
  p.starLimit = 12.0f;
  fuzzcat::RunChart(p);
  return 0;
}
