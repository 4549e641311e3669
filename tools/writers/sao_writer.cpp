/*
 * Builds the binary star zone files and the information file as byte vectors, with offset tables
 * computed from record sizes before the records are written. For the zone files, stars are first
 * assigned to an hour and band by position, then sorted, serialised and written one hour at a
 * time. The information file is only returned as bytes, grouped by number, with names gathered
 * while the records are written and appended last.
 */
#include "sao_writer.h"

#include <algorithm>
#include <cstdio>

#include "byte_writer.h"
#include "coordinates.h"
#include "state.h"

namespace writers {

std::vector<uint8_t> SaoZoneBytes(const SaoZoneFile& zone) {
  ByteWriter w;
  w.Zeros(4);
  int32_t offsets[kSaoBands];
  // The data follows the four leading bytes and three 18-entry tables, so band 0 starts at 4 + 216
  // = 220. With two stars it takes 2 + 26 bytes, putting band 1 at 248.
  int32_t offset = 4 + 3 * 4 * kSaoBands;
  for (int b = 0; b < kSaoBands; ++b) {
    offsets[b] = offset;
    offset += 2 + 13 * static_cast<int32_t>(zone.bands[b].size());
  }
  for (int b = 0; b < kSaoBands; ++b) {
    int32_t smallest = 1;  // with largest 0: an empty band holds no number
    for (size_t i = 0; i < zone.bands[b].size(); ++i) {
      smallest = i == 0 ? zone.bands[b][i].sao : std::min(smallest, zone.bands[b][i].sao);
    }
    w.I32(smallest);
  }
  for (int b = 0; b < kSaoBands; ++b) {
    int32_t largest = 0;
    for (size_t i = 0; i < zone.bands[b].size(); ++i) {
      largest = i == 0 ? zone.bands[b][i].sao : std::max(largest, zone.bands[b][i].sao);
    }
    w.I32(largest);
  }
  for (int b = 0; b < kSaoBands; ++b) w.I32(offsets[b]);
  for (int b = 0; b < kSaoBands; ++b) {
    w.I16(static_cast<int16_t>(zone.bands[b].size()));
    for (const SaoZoneStar& s : zone.bands[b]) {
      // The number is split in decimal: 123456 is stored as 12 and 3456.
      w.U8(static_cast<uint8_t>(static_cast<int8_t>(s.sao / 10000)));
      w.I16(static_cast<int16_t>(s.sao % 10000));
      w.F32(s.ra);
      w.F32(s.dec);
      w.U8(static_cast<uint8_t>(s.magnitude10));
      w.U8(s.spectrum);
    }
  }
  return w.Bytes();
}

// The outputs are set only on success, so test the result before using them.
bool SaoZoneOf(double ra, double dec, int* hour, int* band) {
  int16_t message = 0;
  helvo::MessageTarget target(&message);
  int32_t h = 0, b = 0;
  if (helvo::ZoneOfPosition(ra, dec, &h, &b) < 0) return false;
  *hour = h;
  *band = b;
  return true;
}

bool WriteSaoCatalogue(const std::string& folder, const std::vector<SaoZoneStar>& stars) {
  std::vector<SaoZoneFile> zones(24);
  for (const SaoZoneStar& s : stars) {
    int hour, band;
    // Every position is resolved before the first write, so a star without a zone leaves the
    // folder untouched.
    if (!SaoZoneOf(s.ra, s.dec, &hour, &band)) return false;
    zones[hour].bands[band].push_back(s);
  }
  for (int hour = 0; hour < 24; ++hour) {
    for (auto& band : zones[hour].bands) {
      // Stable, so stars of equal magnitude keep their input order.
      std::stable_sort(band.begin(), band.end(), [](const SaoZoneStar& a, const SaoZoneStar& b) {
        return a.magnitude10 < b.magnitude10;
      });
    }
    char name[16];
    std::snprintf(name, sizeof name, "helvo.s%02d", hour);
    if (!WriteFileAtomic(folder + "/" + name, SaoZoneBytes(zones[hour]))) return false;
  }
  return true;
}

std::vector<uint8_t> SaoInfoBytes(const std::vector<SaoInfoEntry>& entries) {
  constexpr int kGroups = 260;
  std::vector<std::vector<SaoInfoEntry>> groups(kGroups);
  for (const SaoInfoEntry& e : entries) {
    const int g = e.record.sao / 1000;
    // Entries outside the 260 groups are dropped silently, for example number 260000.
    if (g >= 0 && g < kGroups) groups[g].push_back(e);
  }
  ByteWriter w;
  // 260 offsets of four bytes plus 260 counts of two.
  const int32_t recordsStart = 1560;
  int32_t offset = recordsStart;
  for (int g = 0; g < kGroups; ++g) {
    w.I32(offset);
    offset += 26 * static_cast<int32_t>(groups[g].size());
  }
  for (int g = 0; g < kGroups; ++g) w.I16(static_cast<int16_t>(groups[g].size()));
  // The offset now points past the last 26-byte record, where the names begin.
  int32_t nameOffset = offset;
  std::vector<std::string> names;
  for (const auto& group : groups) {
    for (const SaoInfoEntry& e : group) {
      const SaoInfoRecord& r = e.record;
      // With its terminator the longest name takes 127 bytes, the largest length stored.
      const std::string name = e.name.substr(0, 126);
      w.I32(r.sao);
      w.I16(r.flamsteed);
      w.I16(r.bayer);
      w.I16(r.bayerComponent);
      w.I16(r.constellation);
      w.F32(r.magnitude);
      w.U8(r.variable);
      w.U8(r.multiple);
      w.U8(r.luminosity);
      w.U8(r.further[0]);
      w.U8(r.further[1]);
      if (name.empty()) {
        w.U8(0);
        w.I32(0);
      } else {
        w.U8(static_cast<uint8_t>(name.size() + 1));
        w.I32(nameOffset);
        nameOffset += static_cast<int32_t>(name.size() + 1);
        names.push_back(name);
      }
    }
  }
  // Must keep the order in which the records were given their name offsets.
  for (const std::string& name : names) {
    w.Raw(name.data(), name.size());
    w.U8(0);
  }
  return w.Bytes();
}

}  // namespace writers
