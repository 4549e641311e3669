// Tycho-2: one file of 124-byte records indexed by hour and band.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bytes.h"
#include "catalog_common.h"
#include "coordinates.h"
#include "fills.h"

namespace helvo {
namespace {

// Puts Tycho-2 stars on the chart and looks single stars up by their three-part number. The three
// entry points open the file through OpenTycho2, load one zone at a time as raw bytes and step
// through it by record size, decoding a record only after a cheap test on its raw bytes has
// passed. FillTycho2Stars also leaves behind whether it applied proper motion, and InfoTycho2
// chooses its zones by that, so its answers belong to the last fill. SearchTycho2 takes no
// position and goes through the zones in order until the number turns up.
constexpr size_t kRecordSize = 124;
// Whether the last chart carried Tycho-2 positions to its epoch: the drawn
// position may then lie in a zone next to the catalogue position's.
bool g_properMotionApplied = false;

// Each field is taken from its own byte offset, so the layout and padding of Tycho2Record need not
// match the file. The caller must supply a whole record, as the last field ends at byte 124. The
// entry points read offsets 0, 2, 4, 88 and 92 directly as well, so a change of layout has to be
// made there too.
Tycho2Record Decode(const unsigned char* p) {
  Tycho2Record r{};
  r.tyc1 = GetI16(p);
  r.tyc2 = GetI16(p + 2);
  r.tyc3 = GetI16(p + 4);
  r.meanPositionFlag = GetI16(p + 6);
  r.meanRa = GetF32(p + 8);
  r.meanDec = GetF32(p + 12);
  r.epochRa = GetF32(p + 16);
  r.epochDec = GetF32(p + 20);
  r.fitRa = GetF32(p + 24);
  r.fitDec = GetF32(p + 28);
  r.seRa = GetI16(p + 32);
  r.seDec = GetI16(p + 34);
  r.pmRa = GetF32(p + 36);
  r.pmDec = GetF32(p + 40);
  r.sePmRa = GetF32(p + 44);
  r.sePmDec = GetF32(p + 48);
  r.fitPmRa = GetF32(p + 52);
  r.fitPmDec = GetF32(p + 56);
  r.observedRa = GetF32(p + 60);
  r.observedDec = GetF32(p + 64);
  r.observedEpochRa = GetF32(p + 68);
  r.observedEpochDec = GetF32(p + 72);
  std::memcpy(r.unused1, p + 76, 4);
  r.seObservedRa = GetF32(p + 80);
  r.seObservedDec = GetF32(p + 84);
  r.vt = GetF32(p + 88);
  r.bt = GetF32(p + 92);
  r.seBt = GetF32(p + 96);
  r.seVt = GetF32(p + 100);
  r.positions = GetI16(p + 104);
  r.proximity = GetI16(p + 106);
  r.tycho1 = GetI16(p + 108);
  std::memcpy(r.ccdm, p + 110, 4);
  r.positionType = GetI16(p + 114);
  r.correlation = GetF32(p + 116);
  r.hip = GetI32(p + 120);
  return r;
}

// The position the chart draws: the mean position, carried from 2000.0 to
// the chart epoch when asked and the star has a proper motion.
void DrawnPosition(const Tycho2Record& r, bool properMotion, double* ra, double* dec) {
  *ra = r.meanRa;
  *dec = r.meanDec;
  // A record with flag 2 keeps its stored position even when motion is asked for.
  if (!properMotion || r.meanPositionFlag == 2) return;
  const StarMotion in{r.meanRa, r.meanDec, 0.0, r.pmRa, r.pmDec, 0.0};
  StarMotion out{};
  PropagateStarMotion(2000.0, in, ChartState().epoch, &out);
  *ra = out.ra;
  *dec = out.dec;
}

// Callers take a nonzero result as failure and return -1 without a Fail of their own.
int16_t OpenTycho2(FileHandle& file, HourIndex& index) {
  return OpenHourIndexedFile(ChartState().tycho2Path, 698, 699, file, index);
}

bool ReadZone(int fd, const HourIndex& index, int hour, int band,
              std::vector<unsigned char>& bytes) {
  return ReadHourIndexedZone(fd, index, hour, band, kRecordSize, bytes);
}

}  // namespace

// A failure midway leaves in appended the number of stars added up to then.
int16_t FillTycho2Stars(int16_t properMotion, int16_t magnitudeChoice, int32_t& appended) {
  appended = 0;
  // Set before the file is opened, so even a fill that fails changes the zones InfoTycho2 will
  // look in.
  g_properMotionApplied = properMotion != 0;
  FileHandle file;
  HourIndex index;
  if (OpenTycho2(file, index) != 0) return -1;
  const LastChartState& state = ChartState();
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      if (!ReadZone(file.get(), index, hour, band, bytes)) return Fail(700);
      // The bound admits whole records only: 300 bytes give records at 0 and 124, and the next
      // would end at 372.
      for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const unsigned char* p = bytes.data() + at;
        // Choice 0 takes the field Decode stores as vt, every other value the one stored as bt.
        // Reading it raw spares the decoding of stars beyond the limit.
        const double magnitude = GetF32(p + (magnitudeChoice == 0 ? 88 : 92));
        if (BeyondStarLimit(magnitude, state.starLimit)) continue;
        const Tycho2Record r = Decode(p);
        double ra = 0, dec = 0, x = 0, y = 0;
        DrawnPosition(r, properMotion != 0, &ra, &dec);
        // The frame test uses the position after motion, the one stored in the object.
        if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
        DrawnObject o{};
        SetStarObject(o, SourceTycho2, ra, dec, x, y, magnitude);
        // Three 16-bit numbers of at most 6 characters each, two hyphens and the terminator need
        // 21 bytes.
        char name[32];
        std::snprintf(name, sizeof name, "%d-%d-%d", r.tyc1, r.tyc2, r.tyc3);
        CopyField(o.name, sizeof o.name, name);
        o.code = static_cast<uint8_t>(r.meanPositionFlag & 0xFF);
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo

using namespace helvo;

extern "C" HELVO_API int16_t InfoTycho2(int16_t tyc1, int16_t tyc2, int16_t tyc3, float ra,
                                        float dec, Tycho2Record* record, int16_t* message) {
  MessageTarget target(message);
  return Guarded(700, [&]() -> int16_t {
    FileHandle file;
    HourIndex index;
    if (OpenTycho2(file, index) != 0) return -1;
    std::vector<std::pair<int, int>> zones;
    if (IdentificationZones(ra, dec, g_properMotionApplied, zones) != 0) return Fail(708);
    std::vector<unsigned char> bytes;
    for (const auto& [hour, band] : zones) {
      if (!ReadZone(file.get(), index, hour, band, bytes)) return Fail(700);
      for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const unsigned char* p = bytes.data() + at;
        // The record is written only on a match, so a failed lookup leaves the caller's copy as it
        // was.
        if (GetI16(p) == tyc1 && GetI16(p + 2) == tyc2 && GetI16(p + 4) == tyc3) {
          *record = Decode(p);
          return 0;
        }
      }
    }
    return Fail(709);
  });
}

// With no position to narrow the search, zones are read regardless of the chart's mask, and a
// number near the end of the file costs reading nearly all of them.
extern "C" HELVO_API int16_t SearchTycho2(int16_t properMotion, int16_t tyc1, int16_t tyc2,
                                          int16_t tyc3, double* ra, double* dec,
                                          int16_t* message) {
  MessageTarget target(message);
  return Guarded(700, [&]() -> int16_t {
    FileHandle file;
    HourIndex index;
    if (OpenTycho2(file, index) != 0) return -1;
    std::vector<unsigned char> bytes;
    for (int hour = 0; hour < kZoneHours; ++hour) {
      for (int band = 0; band < kZoneBands; ++band) {
        if (!ReadZone(file.get(), index, hour, band, bytes)) return Fail(700);
        for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
          const unsigned char* p = bytes.data() + at;
          if (GetI16(p) != tyc1 || GetI16(p + 2) != tyc2 || GetI16(p + 4) != tyc3) continue;
          double r = 0, d = 0;
          DrawnPosition(Decode(p), properMotion != 0, &r, &d);
          // The chart draws single-precision values.
          *ra = static_cast<float>(r);
          *dec = static_cast<float>(d);
          return 0;
        }
      }
    }
    // A number not found gives a plain -1 with no Fail code, unlike InfoTycho2, and leaves ra and
    // dec unwritten.
    return -1;
  });
}
