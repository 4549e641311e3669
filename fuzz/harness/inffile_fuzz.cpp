// The atlas information archive: extracting an image's text from any file.
#include <string>

#include "fuzz_support.h"
#include "helvo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = fuzz::WriteScratch("atlas.inf", data, size);
  const std::string out = fuzz::Scratch() + "/extract.txt";
  for (const char* image : {"A001", "A002", "N224", ""}) {
    ExtractInfFile(archive.c_str(), out.c_str(), image);
  }
  return 0;
}
