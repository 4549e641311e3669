/*
 * Converts records between memory and their packed little-endian file form, and handles their
 * Windows-1252 names. EncodeRecord and DecodeRecord mirror each other field by field over one
 * table of offsets, so a change to the layout has to be made in the offsets and in both functions.
 * The small put and get helpers build numbers byte by byte, which makes the result independent of
 * the machine's byte order and of alignment. Names stay raw bytes in the record and become text
 * only on request.
 */
#include "asteroids/AcRecord.h"

#include <cstring>
#include <string>

#include "platform/text/cp1252.h"

namespace ToolAC {
namespace {

// Field offsets of the file form.
constexpr int kOffName = 5, kOffNumber = 53, kOffElements = 57, kOffH = 129, kOffG = 133, kOffLaw = 137,
              kOffStart = 139, kOffEnd = 147, kOffSteps = 155, kOffUnit = 157, kOffMagnitude = 159, kOffRa = 163,
              kOffDec = 167, kOffX = 171, kOffY = 175;
// Ties the offsets to the element count: 57 + 8 * 9 = 129. Another element stops the build here
// until the later offsets are moved.
static_assert(kOffElements + 8 * kElementCount == kOffH);
// The last field must end exactly at the record size: 175 + 4 = 179.
static_assert(kOffY + 4 == kAcRecordBytes);

// The low byte goes first, so 0x1234 is stored as 34 12.
void PutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
void PutU64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const unsigned char* p) {
  uint32_t v = 0;
  // Starts at the highest byte, so that each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t GetU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
void PutF32(unsigned char* p, float v) {
  uint32_t bits;
  // Copies the bit pattern, not the numeric value, so every float comes back unchanged. PutF64 and
  // the two readers do the same.
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(p, bits);
}
void PutF64(unsigned char* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU64(p, bits);
}
float GetF32(const unsigned char* p) {
  const uint32_t bits = GetU32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
double GetF64(const unsigned char* p) {
  const uint64_t bits = GetU64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

void EncodeRecord(const AcRecord& r, unsigned char b[kAcRecordBytes]) {
  b[0] = r.inUse;
  b[1] = r.asteroid;
  b[2] = r.hidden;
  b[3] = r.showPosition;
  b[4] = r.showTrajectory;
  std::memcpy(b + kOffName, r.name, kAcNameLength);
  // The cast to unsigned keeps the bits: -1 is stored as FF FF FF FF, and DecodeRecord casts it
  // back to -1.
  PutU32(b + kOffNumber, static_cast<uint32_t>(r.number));
  for (int i = 0; i < kElementCount; ++i) PutF64(b + kOffElements + 8 * i, r.elements[i]);
  PutF32(b + kOffH, r.h);
  PutF32(b + kOffG, r.g);
  PutU16(b + kOffLaw, static_cast<uint16_t>(r.magnitudeLaw));
  PutF64(b + kOffStart, r.trajectoryStart);
  PutF64(b + kOffEnd, r.trajectoryEnd);
  PutU16(b + kOffSteps, static_cast<uint16_t>(r.trajectorySteps));
  PutU16(b + kOffUnit, static_cast<uint16_t>(r.trajectoryUnit));
  PutF32(b + kOffMagnitude, r.magnitude);
  PutF32(b + kOffRa, r.ra);
  PutF32(b + kOffDec, r.dec);
  PutF32(b + kOffX, r.x);
  PutF32(b + kOffY, r.y);
}

// Takes every value as it stands, without range checks; flags, unit and law can hold whatever the
// bytes say.
void DecodeRecord(const unsigned char b[kAcRecordBytes], AcRecord* r) {
  r->inUse = b[0];
  r->asteroid = b[1];
  r->hidden = b[2];
  r->showPosition = b[3];
  r->showTrajectory = b[4];
  std::memcpy(r->name, b + kOffName, kAcNameLength);
  r->number = static_cast<int32_t>(GetU32(b + kOffNumber));
  for (int i = 0; i < kElementCount; ++i) r->elements[i] = GetF64(b + kOffElements + 8 * i);
  r->h = GetF32(b + kOffH);
  r->g = GetF32(b + kOffG);
  r->magnitudeLaw = static_cast<int16_t>(GetU16(b + kOffLaw));
  r->trajectoryStart = GetF64(b + kOffStart);
  r->trajectoryEnd = GetF64(b + kOffEnd);
  r->trajectorySteps = static_cast<int16_t>(GetU16(b + kOffSteps));
  r->trajectoryUnit = static_cast<int16_t>(GetU16(b + kOffUnit));
  r->magnitude = GetF32(b + kOffMagnitude);
  r->ra = GetF32(b + kOffRa);
  r->dec = GetF32(b + kOffDec);
  r->x = GetF32(b + kOffX);
  r->y = GetF32(b + kOffY);
}

// The view points into the record itself, so it must not outlive the record or be kept across a
// change of the name.
std::string_view NameBytes(const AcRecord& record) {
  const void* nul = std::memchr(record.name, 0, kAcNameLength);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - record.name) : kAcNameLength;
  return std::string_view(record.name, n);
}

QString NameText(const AcRecord& record) {
  return QString::fromStdString(platform::Cp1252ToUtf8(NameBytes(record)));
}

std::string LowerCp1252(std::string_view bytes) {
  std::string out(bytes);
  LowerCp1252InPlace(out.data(), out.size());
  return out;
}

// Each byte is replaced by exactly one byte, so length and positions stay the same and a match
// found in the lowered copy fits the original.
void LowerCp1252InPlace(char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char& ch = bytes[i];
    const auto c = static_cast<unsigned char>(ch);
    unsigned char l = c;
    // Capitals here lie 32 below their small letters, as É 0xC9 and é 0xE9. 0xD7 is the
    // multiplication sign and must stay as it is.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
      l = static_cast<unsigned char>(c + 32);
    } else if (c == 0x8A || c == 0x8C || c == 0x8E) {
      l = static_cast<unsigned char>(c + 16);
    } else if (c == 0x9F) {
      // Ÿ is the exception: its small form ÿ sits at 0xFF, at neither of the two distances used
      // above.
      l = 0xFF;
    }
    ch = static_cast<char>(l);
  }
}

void SetName(AcRecord* record, const QString& name) {
  const std::string bytes = platform::Utf8ToCp1252(name.toStdString());
  // Windows-1252 uses one byte per character, so the cut at 48 cannot split one.
  const size_t n = bytes.size() < static_cast<size_t>(kAcNameLength) ? bytes.size() : kAcNameLength;
  // The blanks go in first, over the whole field, so that nothing of a longer old name remains
  // behind a shorter new one.
  std::memset(record->name, ' ', kAcNameLength);
  std::memcpy(record->name, bytes.data(), n);
}

}  // namespace ToolAC
