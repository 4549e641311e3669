/*
 * Serialises sky outlines into in-memory byte images; saving them is left to the caller. Both
 * functions return an empty vector for input they cannot represent, since the counts are stored as
 * signed 16-bit values.
 */
#include "outline_writer.h"

#include <cstring>
#include <string>

#include "byte_writer.h"
#include "constellation_tables.h"

namespace writers {

std::vector<uint8_t> MilkyWayBytes(const std::vector<std::pair<float, float>>& entries) {
  if (entries.size() > 32767) return {};
  ByteWriter w;
  w.I16(static_cast<int16_t>(entries.size()));
  for (const auto& [ra, dec] : entries) {
    w.F32(ra);
    w.F32(dec);
  }
  return w.Bytes();
}

std::vector<uint8_t> BoundaryBytes(const std::vector<std::vector<std::pair<double, double>>>& byRow) {
  using helvo::kConstellations;
  if (byRow.size() != static_cast<size_t>(kConstellations)) return {};
  ByteWriter w;
  w.Zeros(4 * kConstellations);
  for (int e = 0; e < kConstellations; ++e) {
    int row = -1;
    for (int r = 0; r < kConstellations; ++r) {
      // Lower-cased to match the file-order table; the row found here picks the vertices, while e
      // fixes the place in the file.
      std::string lower = helvo::kConstellationNames[r].abbreviation;
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (lower == helvo::kBoundaryFileOrder[e]) row = r;
    }
    if (row < 0 || byRow[row].size() > 32767) return {};
    // The current size is this boundary's absolute offset; the first is 4 * kConstellations, just
    // past the table.
    w.PatchU32(4 * static_cast<size_t>(e), static_cast<uint32_t>(w.Size()));
    w.I16(static_cast<int16_t>(byRow[row].size()));
    for (const auto& [ra, dec] : byRow[row]) {
      w.F64(ra);
      w.F64(dec);
    }
  }
  return w.Bytes();
}

}  // namespace writers
