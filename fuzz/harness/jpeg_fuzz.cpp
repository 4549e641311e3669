// JPEG files: the size, then the decoding into a BMP file.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "tavlo32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string jpeg = fuzz::WriteScratch("image.jpg", data, size);
  const std::string bmp = fuzz::Scratch() + "/image.bmp";
  JpegFileInfo info{};
  std::strncpy(info.jpegPath, jpeg.c_str(), sizeof info.jpegPath - 1);
  std::strncpy(info.bmpPath, bmp.c_str(), sizeof info.bmpPath - 1);
  if (GetJpegImageInfo(&info) != 0) return 0;
  if (strnlen(info.errorText, sizeof info.errorText) == sizeof info.errorText) {
    fuzz::Fail("error text without terminator");
  }
  // A BMP of hundreds of megabytes is the caller's disc and memory, not the
  // decoder's concern: decoded only up to 4 megapixels here.
  const size_t pixels = size_t{static_cast<uint16_t>(info.width)} * static_cast<uint16_t>(info.height);
  if (pixels > (size_t{1} << 22)) return 0;
  ReadJpegImage(&info);
  return 0;
}
