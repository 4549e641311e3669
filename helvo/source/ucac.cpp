// UCAC1 (one file, indexed like Tycho-2) and UCAC2 (one file per hour of
// right ascension, each with its own band table).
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

// Puts UCAC1 and UCAC2 stars on the chart and returns the catalogue data of one star by its
// number. Zone bytes stay as read, and the small views Ucac1 and Ucac2 pick fields out of them in
// place. UCAC1 opens one file and its index once per call, while UCAC2 opens a file for each hour
// it needs and finds each band through the table in that file. Each fill notes whether it applied
// proper motion, and the matching Info function passes that on when it chooses zones, so a lookup
// belongs to the last fill of its catalogue.
constexpr size_t kUcac1Record = 34;
constexpr size_t kUcac2Record = 48;
// One flag for each catalogue, since the two fills are given their motion choice separately and
// one must not alter the lookups of the other.
bool g_ucac1MotionApplied = false;
bool g_ucac2MotionApplied = false;

// ---- UCAC1 ----

struct Ucac1 {
  // Points into the caller's zone buffer and owns nothing: the view must not be used after the
  // buffer is loaded with another zone.
  const unsigned char* p;
  int32_t number() const { return GetI32(p); }
  int32_t raMas() const { return GetI32(p + 4); }
  int32_t decMas() const { return GetI32(p + 8); }
  // Hundredths of a magnitude: 1234 stands for 12.34.
  int16_t magnitude100() const { return GetI16(p + 12); }
  int16_t seRa() const { return GetI16(p + 14); }
  int16_t seDec() const { return GetI16(p + 16); }
  uint8_t observations() const { return p[18]; }
  // Thousandths of a year from 1997.0, so 1500 gives 1998.5. The single byte at 18 puts this field
  // and those after it up to byte 32 at odd offsets, so they must be read through the byte helpers
  // and not through a cast pointer.
  double epoch() const { return 1997.0 + GetI16(p + 19) / 1000.0; }
  // Stored as tenths; users divide by 10.0, so that 125 becomes 12.5 and not 12.
  int32_t pmRa10() const { return GetI32(p + 21); }
  int32_t pmDec10() const { return GetI32(p + 25); }
  int16_t sePmRa10() const { return GetI16(p + 29); }
  int16_t sePmDec10() const { return GetI16(p + 31); }
  uint8_t positions() const { return p[33]; }
};

// Motion runs from the star's own epoch to that of the chart, where Ucac2Position starts every
// star at 2000.0.
void Ucac1Position(const Ucac1& r, bool properMotion, double* ra, double* dec) {
  *ra = MasToRadians(r.raMas());
  *dec = MasToRadians(r.decMas());
  if (!properMotion) return;
  // The stored position is copied into the input here, before ra and dec are overwritten with the
  // result.
  const StarMotion in{*ra, *dec, 0.0, r.pmRa10() / 10.0, r.pmDec10() / 10.0, 0.0};
  StarMotion out{};
  PropagateStarMotion(r.epoch(), in, ChartState().epoch, &out);
  *ra = out.ra;
  *dec = out.dec;
}

int16_t OpenUcac1(FileHandle& file, HourIndex& index) {
  return OpenHourIndexedFile(ChartState().ucac1Path, 998, 999, file, index);
}

bool ReadUcac1Zone(int fd, const HourIndex& index, int hour, int band,
                   std::vector<unsigned char>& bytes) {
  return ReadHourIndexedZone(fd, index, hour, band, kUcac1Record, bytes);
}

// ---- UCAC2 ----

struct Ucac2 {
  const unsigned char* p;
  int32_t number() const { return GetI32(p); }
  int32_t raMas() const { return GetI32(p + 4); }
  int32_t decMas() const { return GetI32(p + 8); }
  int16_t magnitude100() const { return GetI16(p + 12); }
  // The cast restores the sign that unsigned bytes lose: byte 129 becomes -127. InfoUcac2 adds 127
  // to several of these, which turns -127..127 into 0..254.
  int8_t s8(int offset) const { return static_cast<int8_t>(p[offset]); }
  int32_t pmRa10() const { return GetI32(p + 24); }
  int32_t pmDec10() const { return GetI32(p + 28); }
};

// The motion is applied as a straight step in the catalogue's own units, and the sum is converted
// to radians once at the end.
void Ucac2Position(const Ucac2& r, bool properMotion, double* ra, double* dec) {
  double raMas = r.raMas(), decMas = r.decMas();
  if (properMotion) {
    // Negative for a chart epoch before 2000, which carries the star backwards.
    const double years = ChartState().epoch - 2000.0;
    // The catalogue gives the motion in RA * cos(dec): a step along the
    // parallel, which is 1 / cos(dec) as long in right ascension.
    const double cosDec = std::cos(MasToRadians(decMas));
    // The floor of 1e-9 keeps the divisor positive at the poles. At declination 60 degrees a
    // stored 100 over 20 years is 100 * 20 / 10 / 0.5 = 400, twice the step along the parallel.
    raMas += r.pmRa10() * years / 10.0 / (cosDec > 1e-9 ? cosDec : 1e-9);
    decMas += r.pmDec10() * years / 10.0;
  }
  *ra = MasToRadians(raMas);
  *dec = MasToRadians(decMas);
}

// The hour goes in unshifted with two digits: 5 gives UCAC2_05.DAT.
std::string Ucac2FileName(int hour) {
  char name[24];
  std::snprintf(name, sizeof name, "UCAC2_%02d.DAT", hour);
  return name;
}

// Opens the hour's file and checks its 8 header bytes; -1 with 5681, 5682.
int16_t OpenUcac2Hour(int hour, FileHandle& file) {
  int64_t size = 0;
  // The new descriptor goes into the handle passed in, which lets InfoUcac2 move from hour to hour
  // with a single FileHandle.
  file.reset(OpenCatalogFile(ChartState().ucac2Folder, Ucac2FileName(hour), &size));
  if (!file.ok()) return Fail(5681);
  unsigned char header[8];
  // The check is that 8 bytes can be read; their values are not compared.
  if (!ReadRange(file.get(), 0, sizeof header, header)) return Fail(5682);
  return 0;
}

bool ReadUcac2Band(int fd, int band, std::vector<unsigned char>& bytes) {
  int64_t offset = 0, count = 0;
  // The band table follows the 8 header bytes with 8 bytes for each band, so the entry of band 3
  // is at 8 + 24 = 32.
  if (!ReadZoneEntry(fd, 8 + 8 * band, &offset, &count)) return false;
  return ReadCountedRecords(fd, offset, count, kUcac2Record, bytes);
}

// Stars of both catalogues carry their bare catalogue number as name, the same number the Info
// functions search for.
void FillStar(DrawnObject& o, int16_t source, double ra, double dec, double x, double y,
              double magnitude, int32_t number) {
  SetStarObject(o, source, ra, dec, x, y, magnitude);
  CopyField(o.name, sizeof o.name, std::to_string(number));
}

}  // namespace

int16_t FillUcac1Stars(int16_t properMotion, int32_t& appended) {
  appended = 0;
  // Noted before the file is opened, so it takes effect for later lookups even if the fill fails.
  g_ucac1MotionApplied = properMotion != 0;
  FileHandle file;
  HourIndex index;
  if (OpenUcac1(file, index) != 0) return -1;
  const LastChartState& state = ChartState();
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      if (!ReadUcac1Zone(file.get(), index, hour, band, bytes)) return Fail(5003);
      for (size_t at = 0; at + kUcac1Record <= bytes.size(); at += kUcac1Record) {
        const Ucac1 r{bytes.data() + at};
        const double magnitude = r.magnitude100() / 100.0;
        // A star exactly at the limit is kept.
        if (magnitude > state.starLimit) continue;
        double ra = 0, dec = 0, x = 0, y = 0;
        Ucac1Position(r, properMotion != 0, &ra, &dec);
        if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
        DrawnObject o{};
        FillStar(o, SourceUcac1, ra, dec, x, y, magnitude, r.number());
        o.code = r.observations();
        // The count goes up only after a successful append, so it matches the stars added even
        // when the fill stops here.
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

// Differs from the UCAC1 fill in opening files hour by hour and in a bounds test ahead of the
// projection.
int16_t FillUcac2Stars(int16_t properMotion, int32_t& appended) {
  appended = 0;
  g_ucac2MotionApplied = properMotion != 0;
  const LastChartState& state = ChartState();
  const FieldBounds bounds = ComputeFieldBounds();
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    bool any = false;
    // An hour without a marked band is passed over before its file is opened, so a file absent for
    // an hour the chart does not touch cannot fail the fill.
    for (int band = 0; band < kZoneBands; ++band) any = any || state.zoneMask[hour][band];
    if (!any) continue;
    FileHandle file;
    if (OpenUcac2Hour(hour, file) != 0) return -1;
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      if (!ReadUcac2Band(file.get(), band, bytes)) return Fail(5685);
      for (size_t at = 0; at + kUcac2Record <= bytes.size(); at += kUcac2Record) {
        const Ucac2 r{bytes.data() + at};
        const double magnitude = r.magnitude100() / 100.0;
        if (magnitude > state.starLimit) continue;
        // Tests the stored position, before any motion, to spare the cosine and the projection for
        // stars outside the field.
        if (!bounds.Contains(MasToRadians(r.raMas()), MasToRadians(r.decMas()))) continue;
        double ra = 0, dec = 0, x = 0, y = 0;
        Ucac2Position(r, properMotion != 0, &ra, &dec);
        if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
        DrawnObject o{};
        FillStar(o, SourceUcac2, ra, dec, x, y, magnitude, r.number());
        // Not an angle here: the field carries signed byte 19, which InfoUcac2 returns as
        // catalogueFlag.
        o.positionAngle = r.s8(19);
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo

using namespace helvo;

// The position serves only to choose zones; the star is recognised by number alone. Outputs are
// written only on a match, and the position returned is the stored one, without proper motion.
extern "C" HELVO_API int16_t InfoUcac1(int32_t number, float ra, float dec, double* catRa,
                                       double* catDec, int16_t* seRa, int16_t* seDec,
                                       int16_t* observations, float* epoch, float* pmRa,
                                       float* pmDec, float* sePmRa, float* sePmDec,
                                       int16_t* positions, int16_t* message) {
  MessageTarget target(message);
  return Guarded(5003, [&]() -> int16_t {
    FileHandle file;
    HourIndex index;
    if (OpenUcac1(file, index) != 0) return -1;
    std::vector<std::pair<int, int>> zones;
    // Three failures are told apart: 5001 when no zones can be determined, 5003 when a zone cannot
    // be read, 5002 when the number is in none of them.
    if (IdentificationZones(ra, dec, g_ucac1MotionApplied, zones) != 0) return Fail(5001);
    std::vector<unsigned char> bytes;
    for (const auto& [hour, band] : zones) {
      if (!ReadUcac1Zone(file.get(), index, hour, band, bytes)) return Fail(5003);
      for (size_t at = 0; at + kUcac1Record <= bytes.size(); at += kUcac1Record) {
        const Ucac1 r{bytes.data() + at};
        if (r.number() != number) continue;
        *catRa = MasToRadians(r.raMas());
        *catDec = MasToRadians(r.decMas());
        *seRa = r.seRa();
        *seDec = r.seDec();
        *observations = r.observations();
        *epoch = static_cast<float>(r.epoch());
        *pmRa = static_cast<float>(r.pmRa10() / 10.0);
        *pmDec = static_cast<float>(r.pmDec10() / 10.0);
        *sePmRa = static_cast<float>(r.sePmRa10() / 10.0);
        *sePmDec = static_cast<float>(r.sePmDec10() / 10.0);
        *positions = r.positions();
        return 0;
      }
    }
    return Fail(5002);
  });
}

extern "C" HELVO_API int16_t InfoUcac2(
    int32_t number, float ra, float dec, double* catRa, double* catDec, float* magnitude,
    int16_t* seRa, int16_t* seDec, int16_t* observations, int16_t* observationError,
    int16_t* catalogues, int16_t* catalogueFlag, float* epochRa, float* epochDec, float* pmRa,
    float* pmDec, float* sePmRa, float* sePmDec, float* fitPmRa, float* fitPmDec,
    int32_t* twoMassKey, float* magJ, float* magH, float* magKs, int16_t* photometricQuality,
    int16_t* confusion, int16_t* message) {
  MessageTarget target(message);
  return Guarded(5685, [&]() -> int16_t {
    std::vector<std::pair<int, int>> zones;
    if (IdentificationZones(ra, dec, g_ucac2MotionApplied, zones) != 0) return Fail(5683);
    std::vector<unsigned char> bytes;
    // No hour equals -1, so the first zone always opens a file. Zones that follow in the same hour
    // share it: (5,10), (5,11), (6,10) open two files.
    int openHour = -1;
    FileHandle file;
    for (const auto& [hour, band] : zones) {
      if (hour != openHour) {
        if (OpenUcac2Hour(hour, file) != 0) return -1;
        // Set only after the opening succeeded, so openHour always names the file now in the
        // handle.
        openHour = hour;
      }
      if (!ReadUcac2Band(file.get(), band, bytes)) return Fail(5685);
      for (size_t at = 0; at + kUcac2Record <= bytes.size(); at += kUcac2Record) {
        const Ucac2 r{bytes.data() + at};
        if (r.number() != number) continue;
        // Serves the 16-bit and 32-bit fields that have no accessor in Ucac2. Of these the epochs
        // depend on the flag: a stored 2500 means 1975 + 2.5 = 1977.5 with a flag of 0 or more,
        // and 1975 + 25 = 2000 with a negative one.
        const unsigned char* p = r.p;
        *catRa = MasToRadians(r.raMas());
        *catDec = MasToRadians(r.decMas());
        *magnitude = static_cast<float>(r.magnitude100() / 100.0);
        *seRa = static_cast<int16_t>(r.s8(14) + 127);
        *seDec = static_cast<int16_t>(r.s8(15) + 127);
        *observations = r.s8(16);
        *observationError = static_cast<int16_t>(r.s8(17) + 127);
        *catalogues = r.s8(18);
        *catalogueFlag = r.s8(19);
        // A negative flag marks epochs stored in hundredths of a year.
        const double unit = r.s8(19) < 0 ? 100.0 : 1000.0;
        *epochRa = static_cast<float>(1975.0 + GetI16(p + 20) / unit);
        *epochDec = static_cast<float>(1975.0 + GetI16(p + 22) / unit);
        *pmRa = static_cast<float>(r.pmRa10() / 10.0);
        *pmDec = static_cast<float>(r.pmDec10() / 10.0);
        *sePmRa = static_cast<float>((r.s8(32) + 127) / 10.0);
        *sePmDec = static_cast<float>((r.s8(33) + 127) / 10.0);
        *fitPmRa = static_cast<float>((r.s8(34) + 127) / 20.0);
        *fitPmDec = static_cast<float>((r.s8(35) + 127) / 20.0);
        *twoMassKey = GetI32(p + 36);
        *magJ = static_cast<float>(GetI16(p + 40) / 1000.0);
        *magH = static_cast<float>(GetI16(p + 42) / 1000.0);
        *magKs = static_cast<float>(GetI16(p + 44) / 1000.0);
        *photometricQuality = static_cast<int16_t>(r.s8(46) + 127);
        *confusion = static_cast<int16_t>(r.s8(47) + 127);
        return 0;
      }
    }
    // Reached only when every listed zone was read without a match, so 5684 means not found, while
    // 5685 means a band could not be read.
    return Fail(5684);
  });
}
