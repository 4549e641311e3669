// FITS files: the header listing and the conversion to PIC.
#include <string>

#include "fuzz_support.h"
#include "tavlo32.h"

// Splits the input into one byte of options and the FITS file itself. Bits 0 and 1 are the flags
// of Fits2pic, the upper six its angle: 0x0B gives 0.2 with both flags set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const std::string fits = fuzz::WriteScratch("image.fits", in.Rest(), in.RestSize());
  const std::string text = fuzz::Scratch() + "/header.txt";
  const std::string pic = fuzz::Scratch() + "/converted.pic";
  FitsInfo(fits.c_str(), text.c_str());
  const double angle = (options >> 2) * 0.1;
  Fits2pic(fits.c_str(), pic.c_str(), angle, options & 1, (options >> 1) & 1);
  return 0;
}
