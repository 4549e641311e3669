// Atlas information archive: the input is the archive; the texts of the
// atlas objects drawn are extracted from it.
#include "catalogues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = fuzzcat::PathOf("helvo.inf");
  const std::string text = fuzzcat::PathOf("extracted.txt");
  fuzzcat::WriteInput(archive, data, size);
  for (const writers::AtlasObject& o : fuzzcat::AtlasObjects()) {
    ExtractInfFile(archive.c_str(), text.c_str(), o.image.c_str());
  }
  ExtractInfFile(archive.c_str(), text.c_str(), "");
  return 0;
}
