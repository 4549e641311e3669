// Writers of the SAO catalogue: the 24 zone files helvo.s00..helvo.s23 and
// the information file helvo.sao.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helvo.h"

namespace writers {

constexpr int kSaoBands = 18;

// One 13-byte zone record.
struct SaoZoneStar {
  int32_t sao = 0;           // 1..259999; stored as ten-thousands byte + low 16 bits
  float ra = 0;              // radians
  float dec = 0;             // radians
  int8_t magnitude10 = 0;    // magnitude x 10; -100 or less: not known
  uint8_t spectrum = 0x31;   // spectral code in the low four bits
};

// One zone file: the stars of each band, written in the order given (the
// library expects brightest first; tests may break that on purpose).
struct SaoZoneFile {
  std::vector<SaoZoneStar> bands[kSaoBands];
};

// The bytes of one zone file: header (smallest and largest number and data
// offset per band) and the bands.
std::vector<uint8_t> SaoZoneBytes(const SaoZoneFile& zone);

// Sorts stars into the 24 hour files and 18 bands of their positions,
// brightest first within a band, and writes folder/helvo.s00..s23 (all 24,
// empty ones included). Returns false when a position has no zone or a
// file cannot be written.
bool WriteSaoCatalogue(const std::string& folder, const std::vector<SaoZoneStar>& stars);

// The zone of a position, as the library computes it; false when none.
bool SaoZoneOf(double ra, double dec, int* hour, int* band);

// One record of helvo.sao with its proper name (empty: none). nameLength and
// nameOffset of the record are filled in by the writer.
struct SaoInfoEntry {
  SaoInfoRecord record{};
  std::string name;
};

// The bytes of helvo.sao: offset and count tables of groups 0..259 (group =
// SAO number / 1000), the records back to back in group order (stable
// within a group), then the names, each with its terminator. A name longer
// than 126 bytes is cut.
std::vector<uint8_t> SaoInfoBytes(const std::vector<SaoInfoEntry>& entries);

}  // namespace writers
