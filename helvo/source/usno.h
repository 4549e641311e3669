// USNO-A2.0 / USNO-SA1.0 zones and packed magnitudes, shared with tests and
// the fixture writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helvo {

struct UsnoSlice {
  int zone;  // 0..23, zone 0 at the south pole
  int slot;  // 0..95, quarter hours of right ascension
};

UsnoSlice UsnoSliceOfPosition(double ra, double dec);
// File number of a zone: 75 * zone.
inline int UsnoFileNumber(int zone) { return 75 * zone; }
// Disc that holds a zone, for the disc prompt.
int UsnoDiscOfZone(int zone);

// Blue and red magnitudes of a packed word, in tenths.
struct UsnoMagnitudes {
  int blue10;
  int red10;
};
UsnoMagnitudes UnpackUsnoMagnitudes(int32_t packed);
// "B=12.3   R=11.1".
std::string UsnoDesignation(const UsnoMagnitudes& m);
// The prompt text with the first "%d" replaced by the disc number. The text
// comes from the program's string table; it is never used as a format.
std::string FormatDiscPrompt(const std::string& prompt, int disc);

// The slices of the last chart's frame (41 x 41 lattice), in the order found.
std::vector<UsnoSlice> UsnoSlicesOfChart();

}  // namespace helvo
