// The Revised NGC/IC catalogue helvo.rni: chart fill, identification, search
// and the planner's selection.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bytes.h"
#include "catalog_common.h"
#include "constants.h"
#include "coordinates.h"
#include "fills.h"

namespace helvo {
namespace {

constexpr char kRngcicFileName[] = "Helvo.rni";
// The fields read below run to the end of the record: the last one starts at byte 200 and takes
// 12. The record loops step by this size and stop when fewer bytes remain, so a partial record at
// the end of a zone is not read.
constexpr size_t kRngcicRecordSize = 212;

// A view of one record that decodes each field from the raw bytes when asked. It owns nothing: p
// points into the zone buffer, so a view must not be used after the next ReadRngcicZone refills
// that buffer.
struct RngcicRecord {
  const unsigned char* p;
  uint8_t catalogue() const { return p[0]; }
  int16_t number() const { return GetI16(p + 1); }
  uint8_t suffix() const { return p[3]; }
  int16_t component() const { return GetI16(p + 4); }
  uint8_t dreyer() const { return p[6]; }
  uint8_t kind() const { return p[7]; }
  uint8_t messier() const { return p[8]; }
  uint8_t highPrecision() const { return p[9]; }
  uint8_t constellation() const { return p[10]; }
  float ra() const { return GetF32(p + 20); }
  float dec() const { return GetF32(p + 24); }
  // Magnitudes are stored in tenths, 85 for 8.5; -100 or less means that the record has none.
  int16_t visual10() const { return GetI16(p + 28); }
  int16_t photographic10() const { return GetI16(p + 30); }
  int16_t surface10() const { return GetI16(p + 32); }
  int16_t size1() const { return GetI16(p + 34); }  // hundredths of an arcminute
  int16_t size2() const { return GetI16(p + 36); }
  int16_t positionAngle() const { return GetI16(p + 38); }
  int32_t pgc() const { return GetI32(p + 40); }
};

// Name of a record: "NGC 317B-1", "IC 342", "Messier 31", or empty.
std::string RecordName(const RngcicRecord& r) {
  char text[32];
  const int n = r.number(), k = r.component();
  const char s = static_cast<char>(r.suffix());
  // The suffix and the component are independent, so the case with both comes first. A component
  // of 0 or less is left out of the name.
  if (s != 0 && k > 0) std::snprintf(text, sizeof text, "%d%c-%d", n, s, k);
  else if (s != 0) std::snprintf(text, sizeof text, "%d%c", n, s);
  else if (k > 0) std::snprintf(text, sizeof text, "%d-%d", n, k);
  else std::snprintf(text, sizeof text, "%d", n);
  // A Messier name uses the bare number and drops the suffix and component formatted above. An
  // unknown catalogue gives an empty name, which the callers copy as it is.
  switch (r.catalogue()) {
    case 1: return std::string("NGC ") + text;
    case 2: return std::string("IC ") + text;
    case 3: return "Messier " + std::to_string(n);
    default: return std::string();
  }
}

int16_t OpenRngcic(std::string_view folder, FileHandle& file, ZoneTable& table) {
  return OpenZonedFile(folder, kRngcicFileName, 969, 970, file, table);
}

// Replaces the contents of bytes with the records of one zone. Zones are numbered hour *
// kZoneBands + band, which is how the loops over the chart's zone mask and the plain loops up to
// kZoneCount reach the same data.
bool ReadRngcicZone(int fd, const ZoneTable& table, int zone, std::vector<unsigned char>& bytes) {
  return ReadZoneRecords(fd, table, zone, kRngcicRecordSize, bytes);
}

// Turns stored tenths into a magnitude, with -1000 for none: -14 gives -1.4 and -99 still gives
// -9.9, but -100 gives -1000.
float Magnitude10(int16_t value) { return value <= -100 ? -1000.0f : static_cast<float>(value / 10.0); }

}  // namespace

// Appends the objects of the last chart's zones that pass the magnitude test and fall in the
// enlarged frame. The count is cleared before the file is opened and grows only after a successful
// append, so after a failure it still tells how many objects went in.
int16_t FillRngcicObjects(int16_t magnitudeKind, int32_t& appended) {
  appended = 0;
  FileHandle file;
  ZoneTable table;
  const LastChartState& state = ChartState();
  if (OpenRngcic(state.catalogFolder, file, table) != 0) return -1;
  const ChartGeometry& g = state.geometry;
  // Small fields keep objects further out, so that large objects just
  // outside the frame still show their part inside.
  double factor = 1.0;
  // The limits are 1, 2 and 10 degrees and must be tested in rising order, since the first that
  // holds decides. A field of 1.5 degrees gets 3, one of 5 degrees gets 2, and wider ones keep 1.
  if (g.field <= kPi / 180.0) factor = 4.0;
  else if (g.field <= kPi / 90.0) factor = 3.0;
  else if (g.field <= kPi / 18.0) factor = 2.0;
  const double boxX = factor * g.halfWidth, boxY = factor * g.halfHeight;
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      if (!ReadRngcicZone(file.get(), table, hour * kZoneBands + band, bytes)) return Fail(971);
      for (size_t at = 0; at + kRngcicRecordSize <= bytes.size(); at += kRngcicRecordSize) {
        const RngcicRecord r{bytes.data() + at};
        const int16_t m10 = magnitudeKind == 0 ? r.visual10() : r.photographic10();
        float magnitude = 0;
        if (!PassDeepSkyMagnitude(m10 > -100, m10 / 10.0, &magnitude)) continue;
        double x = 0, y = 0;
        ProjectOnChart(r.ra(), r.dec(), &x, &y);
        // Written as a negated "inside" test so that a coordinate that is not a number is rejected
        // too; comparing with > would let it through.
        if (!(std::abs(x) <= boxX && std::abs(y) <= boxY)) continue;
        DrawnObject o{};
        PlaceObject(o, r.kind(), SourceRngcIc, r.ra(), r.dec(), x, y);
        // Hundredths of an arcminute become tenths: 1230 is stored as 123. A negative size stays
        // marked as -1.
        o.size1 = r.size1() < 0 ? -1 : static_cast<int16_t>(NearestInt(r.size1() / 10.0));
        o.size2 = r.size2() < 0 ? -1 : static_cast<int16_t>(NearestInt(r.size2() / 10.0));
        o.positionAngle = r.positionAngle();
        o.magnitude = magnitude;
        CopyField(o.name, sizeof o.name, RecordName(r));
        // Here 0 stays 0 for an object without a Messier number, whereas InfoRngcic reports it as
        // -1.
        o.code = r.messier();
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo

using namespace helvo;

// Finds the record behind a drawn object by its position and unpacks it for the caller. Only the
// zones of the last chart are searched, and the first record with the same position wins. The
// outputs are written only on a match, each through its pointer without a null test, so the caller
// must supply them all.
extern "C" HELVO_API int16_t InfoRngcic(float ra, float dec, int16_t* messier, int16_t* dreyer,
                                        int16_t* highPrecision, int16_t* constellation,
                                        float* visualMagnitude, float* photographicMagnitude,
                                        float* surfaceBrightness, float* size1, float* size2,
                                        int16_t* positionAngle, char description[9],
                                        int32_t* pgc, char identifications[90],
                                        char remarks[66], char sameObject[12],
                                        int16_t* message) {
  MessageTarget target(message);
  return Guarded(971, [&]() -> int16_t {
    FileHandle file;
    ZoneTable table;
    const LastChartState& state = ChartState();
    if (OpenRngcic(state.catalogFolder, file, table) != 0) return -1;
    std::vector<unsigned char> bytes;
    for (int hour = 0; hour < kZoneHours; ++hour) {
      for (int band = 0; band < kZoneBands; ++band) {
        if (!state.zoneMask[hour][band]) continue;
        if (!ReadRngcicZone(file.get(), table, hour * kZoneBands + band, bytes)) return Fail(971);
        for (size_t at = 0; at + kRngcicRecordSize <= bytes.size(); at += kRngcicRecordSize) {
          const RngcicRecord r{bytes.data() + at};
          // The chart passed the stored single-precision values on unchanged.
          if (r.ra() != ra || r.dec() != dec) continue;
          *messier = r.messier() == 0 ? -1 : r.messier();
          *dreyer = r.dreyer() != 0 ? 1 : 0;
          *highPrecision = r.highPrecision();
          *constellation = r.constellation();
          *visualMagnitude = Magnitude10(r.visual10());
          *photographicMagnitude = Magnitude10(r.photographic10());
          *surfaceBrightness = Magnitude10(r.surface10());
          *size1 = r.size1() < 0 ? -1.0f : static_cast<float>(r.size1() / 100.0);
          *size2 = r.size2() < 0 ? -1.0f : static_cast<float>(r.size2() / 100.0);
          *positionAngle = r.positionAngle();
          CopyField(description, 9, FieldText(r.p + 11, 9));
          *pgc = r.pgc();
          // The six identifications lie in two runs of three, at bytes 44 to 88 and 122 to 166;
          // the first half of the remarks sits between them.
          const int idOffsets[6] = {44, 59, 74, 122, 137, 152};
          for (int i = 0; i < 6; ++i) {
            // Each identification has a fixed slot of 15 bytes in the output, so the third starts
            // at byte 30 whatever the length of the first two.
            CopyField(identifications + 15 * i, 15, FieldText(r.p + idOffsets[i], 15));
          }
          CopyField(remarks, 33, FieldText(r.p + 89, 33));
          // The second half always starts at byte 33, even when the first is shorter: the caller
          // gets two fields side by side, not one joined text.
          CopyField(remarks + 33, 33, FieldText(r.p + 167, 33));
          CopyField(sameObject, 12, FieldText(r.p + 200, 12));
          return 0;
        }
      }
    }
    return Fail(957);
  });
}

// Looks an object up by its designation in the whole catalogue, whatever the last chart showed.
// Returns 0 with the position of the first match in zone order, -1 when the file cannot be opened
// and -2 when no record matches; ra and dec are then left as they were.
extern "C" HELVO_API int16_t SearchRngcicObject(int16_t catalogue, int16_t number,
                                                const char* suffix, int16_t component, double* ra,
                                                double* dec, int16_t* message) {
  MessageTarget target(message);
  return Guarded(971, [&]() -> int16_t {
    // A null or empty suffix gives 0, the value of a record without one. Only the first character
    // counts, and a lower-case letter is raised, so "b" finds B.
    uint8_t letter = suffix != nullptr ? static_cast<uint8_t>(suffix[0]) : 0;
    if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
    FileHandle file;
    ZoneTable table;
    if (OpenRngcic(ChartState().catalogFolder, file, table) != 0) return -1;
    std::vector<unsigned char> bytes;
    for (int zone = 0; zone < kZoneCount; ++zone) {
      if (!ReadRngcicZone(file.get(), table, zone, bytes)) return Fail(971);
      for (size_t at = 0; at + kRngcicRecordSize <= bytes.size(); at += kRngcicRecordSize) {
        const RngcicRecord r{bytes.data() + at};
        bool match;
        // A Messier number may belong to a record of catalogue 3 or be noted in an NGC or IC
        // record, so 31 matches either form. Suffix and component play no part here.
        if (catalogue == 3) {
          match = r.catalogue() == 3 ? r.number() == number : r.messier() == number;
        } else {
          // All four parts must agree: asking for NGC 317B with component 0 does not find NGC
          // 317B-1.
          match = r.catalogue() == catalogue && r.number() == number && r.suffix() == letter &&
                  r.component() == component;
        }
        if (match) {
          *ra = r.ra();
          *dec = r.dec();
          return 0;
        }
      }
    }
    return -2;
  });
}

extern "C" HELVO_API int16_t ComputePlannerRngcic(const PlannerCriteria* criteria,
                                                  PlannerEntry* entries, int32_t* count,
                                                  int16_t* message) {
  // The null folder makes the search below take the folder from the criteria.
  return ComputePlannerRngcicIn(nullptr, criteria, entries, count, message);
}

// Goes through every zone and writes the objects that meet all the criteria to entries, which must
// have room for maxEntries. The tests on stored fields come first, so the horizontal conversion is
// made only for records that pass them.
extern "C" HELVO_API int16_t ComputePlannerRngcicIn(const char* catalogFolder,
                                                    const PlannerCriteria* criteria,
                                                    PlannerEntry* entries, int32_t* count,
                                                    int16_t* message) {
  MessageTarget target(message);
  return Guarded(971, [&]() -> int16_t {
    *count = 0;
    FileHandle file;
    ZoneTable table;
    const std::string folder =
        catalogFolder != nullptr
            ? std::string(catalogFolder)
            : std::string(FieldText(reinterpret_cast<const unsigned char*>(criteria->catalogFolder), 128));
    if (OpenRngcic(folder, file, table) != 0) return -1;
    // The horizontal criteria use the last chart's site and sidereal time;
    // before any chart the site is all zero: the equator at Greenwich.
    const PlannerCriteria& c = *criteria;
    // The zone test applies only when both coordinates of its centre are set; -1000 or less marks
    // one as unset.
    const bool zone = c.zoneRa > -1000.0f && c.zoneDec > -1000.0f;
    std::vector<unsigned char> bytes;
    for (int z = 0; z < kZoneCount; ++z) {
      if (!ReadRngcicZone(file.get(), table, z, bytes)) return Fail(971);
      for (size_t at = 0; at + kRngcicRecordSize <= bytes.size(); at += kRngcicRecordSize) {
        const RngcicRecord r{bytes.data() + at};
        const int kind = r.kind();
        // The kind must be checked against 22 before it serves as an index into kinds.
        if (kind > 22 || c.kinds[kind] != 1) continue;
        if (zone && AngularDistance(r.ra(), r.dec(), c.zoneRa, c.zoneDec) > c.zoneDiameter / 2.0) {
          continue;
        }
        const int16_t m10 = c.photographic == 0 ? r.visual10() : r.photographic10();
        // An entry without a magnitude carries 1000 here, not the -1000 that Magnitude10 gives.
        // Such an object skips both limits and is dropped only when a magnitude is required.
        float magnitude = 1000.0f;
        if (m10 > -100) {
          magnitude = static_cast<float>(m10 / 10.0);
          // A limit of 1000 or more is switched off.
          if (c.magnitudeMin < 1000.0f && magnitude < c.magnitudeMin) continue;
          if (c.magnitudeMax < 1000.0f && magnitude > c.magnitudeMax) continue;
        } else if (c.requireMagnitude != 0) {
          continue;
        }
        // The larger of the two sizes counts, in arcminutes: 250 and 410 give 4.1. Sizes of zero
        // or less count as unknown.
        double size = -1000.0;
        if (r.size1() > 0) size = r.size1() / 100.0;
        if (r.size2() > 0 && r.size2() / 100.0 > size) size = r.size2() / 100.0;
        if (size > 0) {
          if (c.sizeMin > -1000.0f && size < c.sizeMin) continue;
          if (c.sizeMax > -1000.0f && size > c.sizeMax) continue;
        } else if (c.requireSize != 0) {
          continue;
        }
        double azimuth = 0, altitude = 0;
        HorizontalAtLastChart(r.ra(), r.dec(), &azimuth, &altitude);
        // Brings the azimuth into 0 to 2 pi before it is compared with the limits and stored.
        if (azimuth < 0) azimuth += kTwoPi;
        else if (azimuth >= kTwoPi) azimuth -= kTwoPi;
        if (c.azimuthMin > -1000.0f && azimuth < c.azimuthMin) continue;
        if (c.azimuthMax > -1000.0f && azimuth > c.azimuthMax) continue;
        if (c.altitudeMin > -1000.0f && altitude < c.altitudeMin) continue;
        if (c.altitudeMax > -1000.0f && altitude > c.altitudeMax) continue;
        // Tested before the write, so the array is never overrun. Exactly maxEntries matches
        // succeed; one more fails, with the entries already written still counted.
        if (*count >= c.maxEntries) return Fail(5499);
        PlannerEntry& e = entries[*count];
        // The name is copied below without a terminator, so these zeros end it whenever it is
        // shorter than its field.
        std::memset(&e, 0, sizeof e);
        e.ra = r.ra();
        e.dec = r.dec();
        e.azimuth = static_cast<float>(azimuth);
        e.altitude = static_cast<float>(altitude);
        e.kind = static_cast<int16_t>(kind);
        const std::string name = RecordName(r);
        std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name));
        e.magnitude = magnitude;
        e.size = static_cast<float>(size > 0 ? size : -1000.0);
        // Raised last, so that the count covers only finished entries.
        ++*count;
      }
    }
    return 0;
  });
}
