// The PIC file header shared by the PIC writer and the FITS conversion.
#pragma once

#include <cstdint>

#include "files.h"

namespace tavlo {

constexpr int kPicHeaderSize = 290;
// Kind 3 files carry 9 more header bytes before their pixels.
constexpr int kPic7852PixelOffset = 299;

// Offsets of the header fields the library reads or writes.
constexpr int kPicWidthOffset = 68;
constexpr int kPicHeightOffset = 70;
constexpr int kPicHighOffset = 118;
constexpr int kPicLowOffset = 120;

// Builds the 290-byte header of a kind 0 file.
void BuildPicHeader(int16_t width, int16_t height, int16_t high, int16_t low,
                    unsigned char header[kPicHeaderSize]);

// Writes a whole kind 0 PIC file (header and pixels) through `out`, which
// the caller has opened; false on a short write. The caller commits.
bool WritePicBody(OutFile* out, int16_t width, int16_t height, int16_t high, int16_t low,
                  const int16_t* pixels);

}  // namespace tavlo
