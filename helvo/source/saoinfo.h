// The SAO information file helvo.sao, shared by the SAO exports and the
// constellation exports: two tables, then the 26-byte records of groups
// 0..259 back to back, then the name texts.
#pragma once

#include <cstdint>
#include <vector>

#include "helvo.h"

namespace helvo {

constexpr int kSaoGroups = 260;
constexpr int kSaoInfoRecordBytes = 26;
constexpr int64_t kSaoInfoTablesBytes = 1560;
constexpr int16_t kSaoInfoCannotOpen = 78;
constexpr int16_t kSaoInfoCannotRead = 79;

// The whole information file in memory (it is read in one pass anyway).
struct SaoInfoFile {
  std::vector<unsigned char> bytes;
  int32_t groupOffset[kSaoGroups] = {};
  int16_t groupCount[kSaoGroups] = {};
};

// helvo.sao of the catalogue folder of the last chart, read once and kept
// until the folder or the file changes (another path, size, time or inode).
// Returns 0 with *file pointing at the kept copy (valid until the next
// call), or -1 with message 78 (cannot open) or 79 (cannot read the tables).
int16_t LoadSaoInfoFile(const SaoInfoFile** file);

// Decodes the record at `offset`; false when it does not lie in the file.
bool DecodeSaoInfoRecord(const SaoInfoFile& file, int64_t offset, SaoInfoRecord* record);

// Calls visit(record) for the records of groups 0..259 in file order from
// offset 1560, as long as visit returns true. Returns 0, or -1 with message
// 79 when a record lies beyond the end of the file.
template <typename Visit>
int16_t ForEachSaoInfoRecord(const SaoInfoFile& file, Visit visit) {
  int64_t offset = kSaoInfoTablesBytes;
  for (int g = 0; g < kSaoGroups; ++g) {
    for (int16_t i = 0; i < file.groupCount[g]; ++i) {
      SaoInfoRecord record;
      if (!DecodeSaoInfoRecord(file, offset, &record)) {
        StoreMessage(kSaoInfoCannotRead);
        return -1;
      }
      offset += kSaoInfoRecordBytes;
      if (!visit(record)) return 0;
    }
  }
  return 0;
}

}  // namespace helvo
