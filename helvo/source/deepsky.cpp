// The deep-sky catalogue helvo.dsk: NGC, IC and Messier objects by zone.
#include <cmath>
#include <cstring>
#include <string>

#include "bytes.h"
#include "catalog_common.h"
#include "constants.h"
#include "fills.h"

namespace helvo {
namespace {

// Decodes the fixed-size records of a zoned catalogue file and serves three callers: the chart
// fill, the lookup of an object by its drawn position, and the search by designation. Each opens
// the file in the folder held by the shared chart state, reads zone after zone into one reused
// buffer and decodes record by record. The fill and the position lookup visit only the zones
// marked in the last chart's mask, so that state must be set first; the search walks the whole
// file.
constexpr char kDeepSkyFileName[] = "Helvo.dsk";
// The field widths decoded below add up to this: the last field starts at byte 31 and is 21 bytes
// long, 31 + 21 = 52.
constexpr size_t kDeepSkyRecordSize = 52;

// One decoded record. The two texts are views that own nothing, so a record must not outlive the
// zone buffer or be used after the next zone is read into it.
struct DeepSkyRecord {
  uint8_t catalogue;
  std::string_view designation;
  uint8_t kind;
  // 0 when the object has no Messier number.
  uint8_t messier;
  int16_t ugc;
  uint8_t constellation;
  float ra, dec;
  // Tenths of a magnitude, 85 for 8.5; -100 or less means no magnitude is known.
  int16_t magnitude10;
  // Sizes are in tenths, and a negative size means unknown.
  int16_t size1, size2, positionAngle;
  std::string_view name;
};

// Fields are packed without padding, several at odd offsets, so each is read through a byte getter
// rather than by overlaying a struct. The caller guarantees 52 readable bytes at p.
DeepSkyRecord DecodeDeepSky(const unsigned char* p) {
  DeepSkyRecord r;
  r.catalogue = p[0];
  r.designation = FieldText(p + 1, 9);
  r.kind = p[10];
  r.messier = p[11];
  r.ugc = GetI16(p + 12);
  r.constellation = p[14];
  r.ra = GetF32(p + 15);
  r.dec = GetF32(p + 19);
  r.magnitude10 = GetI16(p + 23);
  r.size1 = GetI16(p + 25);
  r.size2 = GetI16(p + 27);
  r.positionAngle = GetI16(p + 29);
  r.name = FieldText(p + 31, 21);
  return r;
}

// Opens the file of the last chart's catalogue folder and reads its tables;
// -1 with 239 or 240.
int16_t OpenDeepSky(FileHandle& file, ZoneTable& table) {
  return OpenZonedFile(ChartState().catalogFolder, kDeepSkyFileName, 239, 240, file, table);
}

bool ReadDeepSkyZone(int fd, const ZoneTable& table, int zone, std::vector<unsigned char>& bytes) {
  return ReadZoneRecords(fd, table, zone, kDeepSkyRecordSize, bytes);
}

// Any other catalogue code gives an empty text, so such an object is drawn without a designation.
std::string Designation(const DeepSkyRecord& r) {
  switch (r.catalogue) {
    case 1: return "NGC " + std::string(r.designation);
    case 2: return "IC " + std::string(r.designation);
    case 3: return "Messier " + std::string(r.designation);
    default: return std::string();
  }
}

// Leading decimal digits of a text; 0 when there are none.
int DeepSkyLeadingValue(const char* text) {
  int value = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + (*c - '0');
    // Stops long digit runs before the int can overflow: the value is at most 1000009 on leaving
    // here.
    if (value > 100000) break;
  }
  return value;
}

}  // namespace

// On failure partway, objects from earlier zones stay appended and the count still tells how many.
int16_t FillDeepSkyObjects(int32_t& appended) {
  appended = 0;
  FileHandle file;
  ZoneTable table;
  if (OpenDeepSky(file, table) != 0) return -1;
  const LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  // Small fields keep objects up to twice the frame, so that large objects
  // just outside still show their part inside.
  const double widen = g.field <= kPi / 90.0 ? 2.0 : 1.0;
  const double boxX = widen * g.halfWidth, boxY = widen * g.halfHeight;
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      // Zones are numbered hour by hour, with all bands of one hour in sequence.
      const int zone = hour * kZoneBands + band;
      if (!ReadDeepSkyZone(file.get(), table, zone, bytes)) return Fail(241);
      // A trailing piece shorter than a record is skipped, and an empty zone gives no pass.
      for (size_t at = 0; at + kDeepSkyRecordSize <= bytes.size(); at += kDeepSkyRecordSize) {
        const DeepSkyRecord r = DecodeDeepSky(bytes.data() + at);
        float magnitude = 0;
        if (!PassDeepSkyMagnitude(r.magnitude10 > -100, r.magnitude10 / 10.0, &magnitude)) continue;
        double x = 0, y = 0;
        ProjectOnChart(r.ra, r.dec, &x, &y);
        // Written as a negated test so that a NaN coordinate is rejected too.
        if (!(std::abs(x) <= boxX && std::abs(y) <= boxY)) continue;
        DrawnObject o{};
        PlaceObject(o, r.kind, SourceDeepSky, r.ra, r.dec, x, y);
        o.size1 = r.size1;
        o.size2 = r.size2;
        o.positionAngle = r.positionAngle;
        o.magnitude = magnitude;
        CopyField(o.name, sizeof o.name, Designation(r));
        o.code = r.messier;
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo

using namespace helvo;

// Returns the first record whose position equals the given one exactly; a rounded or converted
// coordinate finds nothing. The outputs are written only on a match.
extern "C" HELVO_API int16_t InfoDeepSky(float ra, float dec, int16_t* messier, int16_t* ugc,
                                         int16_t* constellation, float* size1, float* size2,
                                         int16_t* positionAngle, char name[21], int16_t* message) {
  MessageTarget target(message);
  return Guarded(241, [&]() -> int16_t {
    FileHandle file;
    ZoneTable table;
    if (OpenDeepSky(file, table) != 0) return -1;
    const LastChartState& state = ChartState();
    std::vector<unsigned char> bytes;
    for (int hour = 0; hour < kZoneHours; ++hour) {
      for (int band = 0; band < kZoneBands; ++band) {
        if (!state.zoneMask[hour][band]) continue;
        if (!ReadDeepSkyZone(file.get(), table, hour * kZoneBands + band, bytes)) return Fail(241);
        for (size_t at = 0; at + kDeepSkyRecordSize <= bytes.size(); at += kDeepSkyRecordSize) {
          const DeepSkyRecord r = DecodeDeepSky(bytes.data() + at);
          // The chart passed the stored single-precision values on unchanged.
          if (r.ra != ra || r.dec != dec) continue;
          *messier = r.messier == 0 ? -1 : r.messier;
          *ugc = r.ugc;
          *constellation = r.constellation;
          *size1 = r.size1 < 0 ? -1.0f : static_cast<float>(r.size1 / 10.0);
          *size2 = r.size2 < 0 ? -1.0f : static_cast<float>(r.size2 / 10.0);
          *positionAngle = r.positionAngle;
          CopyField(name, 21, r.name);
          return 0;
        }
      }
    }
    // No record in the charted zones has this position, even if the object exists elsewhere in the
    // file.
    return Fail(957);
  });
}

// Kind 1 searches NGC, 2 IC and 3 Messier; other kinds match nothing. No match returns -2 without
// a message number, unlike the failures.
extern "C" HELVO_API int16_t SearchDeepSkyObject(int16_t kind, const char* designation, double* ra,
                                                 double* dec, int16_t* message) {
  MessageTarget target(message);
  return Guarded(241, [&]() -> int16_t {
    FileHandle file;
    ZoneTable table;
    if (OpenDeepSky(file, table) != 0) return -1;
    // Work on a copy: the caller's text stays as typed.
    std::string key = designation != nullptr ? designation : "";
    // Only ASCII letters are raised; the comparison below is otherwise exact, spaces included.
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // "31" gives 31, but "M31" gives 0 because the text must start with a digit.
    const int messierValue = kind == 3 ? DeepSkyLeadingValue(key.c_str()) : 0;
    std::vector<unsigned char> bytes;
    for (int zone = 0; zone < kZoneCount; ++zone) {
      if (!ReadDeepSkyZone(file.get(), table, zone, bytes)) return Fail(241);
      for (size_t at = 0; at + kDeepSkyRecordSize <= bytes.size(); at += kDeepSkyRecordSize) {
        const DeepSkyRecord r = DecodeDeepSky(bytes.data() + at);
        bool match = false;
        if (kind == 1 || kind == 2) {
          match = r.catalogue == kind && r.designation == key;
        } else if (kind == 3) {
          // A text without a positive number names no Messier object, so it
          // must not pick the first NGC object without one.
          match = (r.catalogue == 3 && r.designation == key) ||
                  (r.catalogue == 1 && messierValue > 0 && r.messier == messierValue);
        }
        // The first match in file order wins, whether it is a Messier record or an NGC record
        // carrying the number.
        if (match) {
          *ra = r.ra;
          *dec = r.dec;
          return 0;
        }
      }
    }
    return -2;
  });
}
