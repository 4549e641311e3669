// One asteroid or comet of the user's database, as the program keeps it in
// memory, and its 179-byte form in the record files (helvo.ac, helvo.act).
//
// The file form is packed and little-endian; the library's parsers write it
// and its exporter reads it. The in-memory record keeps the same fields in the
// same order but with natural alignment: it is never laid over the bytes, the
// codec below moves each field.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ToolAC {

constexpr int kAcRecordBytes = 179;
constexpr int kAcNameLength = 48;
// Stands for "not given" (H, G) and "not computed" (magnitude, RA, DE).
constexpr float kNoValue = -1000.0f;

// Indices of AcRecord::elements.
enum Element : int { kM = 0, kA, kQ, kE, kPeri, kNode, kIncl, kT, kEpoch, kElementCount };

struct AcRecord {
  uint8_t inUse = 0;           // 1 in use, 0 deleted (kept until the next pack)
  uint8_t asteroid = 0;        // 1 asteroid, 0 comet
  uint8_t hidden = 0;          // 1 hidden by the tool list's filter
  uint8_t showPosition = 0;    // 1 computed and drawn on the chart
  uint8_t showTrajectory = 0;  // 1 trajectory drawn
  // Windows-1252, no terminator: blank-padded when the program sets it,
  // NUL-padded when the library's parsers wrote it.
  char name[kAcNameLength] = {};
  int32_t number = -1;  // asteroid number; -1 none
  // M (deg), a (AU), q (AU), e, argument of perihelion, node, inclination
  // (deg), T (Julian day), epoch (Julian day): the block the library takes.
  double elements[kElementCount] = {};
  float h = kNoValue;             // absolute magnitude / first comet parameter
  float g = kNoValue;             // slope / second comet parameter
  int16_t magnitudeLaw = 0;       // 0 H,G; 1 and 2 the comet laws
  double trajectoryStart = 0;     // Julian day; 0 none
  double trajectoryEnd = 0;       // Julian day; 0 none
  int16_t trajectorySteps = 0;
  int16_t trajectoryUnit = 3;     // 0 s, 1 min, 2 h, 3 d, 4 weeks, 5 months, 6 years
  float magnitude = kNoValue;     // computed
  float ra = kNoValue;            // computed, radians
  float dec = kNoValue;           // computed, radians
  float x = 0;                    // computed chart plane
  float y = 0;
};

// The record's 179 bytes (every name byte is written as it is).
void EncodeRecord(const AcRecord& record, unsigned char bytes[kAcRecordBytes]);
void DecodeRecord(const unsigned char bytes[kAcRecordBytes], AcRecord* record);

// The name field up to its first NUL (all 48 bytes when there is none), as
// Windows-1252 bytes and as text. Trailing blanks stay.
std::string_view NameBytes(const AcRecord& record);
QString NameText(const AcRecord& record);
// Windows-1252 bytes in lower case (ASCII, the Latin-1 letters and the
// letters the code page places at 0x8A..0x9F), for searches that ignore case.
std::string LowerCp1252(std::string_view bytes);
void LowerCp1252InPlace(char* bytes, size_t n);
// Stores `name` cut to 48 characters or padded with blanks to 48.
void SetName(AcRecord* record, const QString& name);

}  // namespace ToolAC
