// USNO-A2.0 / USNO-SA1.0: 24 zones of 7.5 degrees of south polar distance;
// each zone a big-endian star file and a text accelerator file that gives
// where each quarter hour of right ascension starts.
#include "usno.h"

#include <dirent.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "catalog_common.h"
#include "constants.h"
#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"
#include "textreader.h"

namespace helvo {
namespace {

constexpr char kCaption[] = "USNO";
constexpr int kDiscs[24] = {1, 1, 9, 7, 5, 4, 3, 2, 1, 6, 7, 10, 9, 8, 8, 11, 10, 11, 6, 4, 2, 3, 3, 2};

std::string ZoneName(int zone, const char* extension) {
  char name[24];
  std::snprintf(name, sizeof name, "ZONE%04d.%s", UsnoFileNumber(zone), extension);
  return name;
}

// A directory search for "ZONE*.CAT", without regard to case.
bool FolderHoldsZoneFiles(const std::string& folder) {
  const std::string resolved = ResolveFullPath(folder);
  if (resolved.empty()) return false;
  DIR* dir = ::opendir(resolved.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const size_t n = std::strlen(entry->d_name);
    if (n >= 8 && ::strncasecmp(entry->d_name, "ZONE", 4) == 0 &&
        ::strcasecmp(entry->d_name + n - 4, ".CAT") == 0) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool Exists(const std::string& folder, const std::string& name) {
  return !ResolvePath(folder, name).empty();
}

struct SliceLocation {
  std::string folder;
  int64_t first = 1;  // number of the slice's first record, counted from 1
  int64_t records = 0;
};

constexpr int64_t kStarRecordSize = 12;

// Whether records first .. first + count - 1 (counted from 1) lie inside a
// star file of `fileSize` bytes. The numbers come from a text file that may
// be damaged: compared in records, so no product can overflow.
bool SliceFitsStarFile(int64_t first, int64_t count, int64_t fileSize) {
  const int64_t available = fileSize / kStarRecordSize;
  if (first < 1 || count < 0 || first - 1 > available) return false;
  return count <= available - (first - 1);
}

enum class Located { kFound, kCancelled, kFailed };

// Finds the folder of a slice's zone, asks for its disc while it is missing,
// and reads the slice's start and length from the accelerator file.
Located LocateSlice(const UsnoSlice& slice, bool firstHoldsZones, SliceLocation& where) {
  const LastChartState& state = ChartState();
  const std::string cat = ZoneName(slice.zone, "CAT"), acc = ZoneName(slice.zone, "ACC");
  for (;;) {
    std::string folder = state.usnoFolder;
    if (!firstHoldsZones) firstHoldsZones = FolderHoldsZoneFiles(state.usnoFolder);
    if (!firstHoldsZones && Exists(state.usnoFolderAlt, cat)) {
      folder = state.usnoFolderAlt;
    }
    if (Exists(folder, cat) && Exists(folder, acc)) {
      where.folder = folder;
      break;
    }
    if (!AskForDisc(kCaption, FormatDiscPrompt(state.usnoPrompt, kDiscs[slice.zone]))) {
      return Located::kCancelled;
    }
    ClearLookupCache();
  }
  int64_t size = 0;
  FileHandle file(OpenCatalogFile(where.folder, acc, &size));
  if (!file.ok()) return (StoreMessage(154), Located::kFailed);
  if (OpenTextReader(file.get(), size, 0, 0) != 1) return (StoreMessage(154), Located::kFailed);
  struct Closer {
    ~Closer() { CloseTextReader(); }
  } closer;
  for (int line = 0; line <= slice.slot; ++line) {
    if (ReadTextLine() != 1) return (StoreMessage(154), Located::kFailed);
  }
  long long numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (NextBlankToken() != 1) return (StoreMessage(154), Located::kFailed);
    const char* token = TokenBuffer();
    if (i == 0) continue;  // the slot's hour, not needed
    const auto [end, ec] = std::from_chars(token, token + std::strlen(token), numbers[i]);
    if (ec != std::errc() || *end != 0) return (StoreMessage(154), Located::kFailed);
  }
  if (numbers[1] < 1 || numbers[2] < 0) return (StoreMessage(154), Located::kFailed);
  where.first = numbers[1];
  where.records = numbers[2];
  return Located::kFound;
}

// FieldBounds in the star file's units, hundredths of an arcsecond, with one
// unit of slack for the rounding of the conversion.
struct CasBox {
  bool open;
  int64_t spdMin = 0, spdMax = 0, raCentre = 0, raHalf = 0;
  explicit CasBox(const FieldBounds& b) : open(b.open) {
    if (open) return;
    const double perRadian = 180.0 / kPi * 360000.0;
    spdMin = static_cast<int64_t>(std::floor((b.decMin * 180.0 / kPi + 90.0) * 360000.0)) - 1;
    spdMax = static_cast<int64_t>(std::ceil((b.decMax * 180.0 / kPi + 90.0) * 360000.0)) + 1;
    raCentre = static_cast<int64_t>(std::llround(b.raCentre * perRadian));
    raHalf = static_cast<int64_t>(std::ceil(b.raHalfSpan * perRadian)) + 1;
    // A box with no inside holds nothing.
    if (spdMax < spdMin || raHalf < 0) spdMin = 1, spdMax = 0, raHalf = -1;
  }
  // The four bounds without a branch: within a slice the stars come in
  // order of right ascension, but their distances from the pole are
  // scattered, and a branch on them would be mispredicted for every other
  // star.
  bool Contains(int64_t ra, int64_t spd) const {
    if (open) return true;
    constexpr int64_t kCircle = 360LL * 360000;
    int64_t d = ra - raCentre;
    // Only a damaged record lies a turn or more away.
    if (d >= kCircle || d <= -kCircle) [[unlikely]] d %= kCircle;
    d -= d > kCircle / 2 ? kCircle : 0;
    d += d < -kCircle / 2 ? kCircle : 0;
    // Each range as one unsigned comparison; an empty box has raHalf < 0,
    // whose span 2 raHalf wraps to a huge unsigned value: it is excluded by
    // its own test.
    const bool inDec = static_cast<uint64_t>(spd - spdMin) <= static_cast<uint64_t>(spdMax - spdMin);
    const bool inRa = static_cast<uint64_t>(d + raHalf) <= static_cast<uint64_t>(2 * raHalf);
    return inDec & inRa & (raHalf >= 0);
  }
};

}  // namespace

UsnoSlice UsnoSliceOfPosition(double ra, double dec) {
  UsnoSlice s;
  if (dec >= kHalfPi) {
    s.zone = 23;
  } else {
    // South polar distance in degrees as R2D(dec) + 90, so that a declination
    // given in whole degrees lands on its zone boundary exactly.
    s.zone = static_cast<int>(std::floor((dec * 180.0 / kPi + 90.0) / 7.5 + 1e-9));
    if (s.zone < 0) s.zone = 0;
    if (s.zone > 23) s.zone = 23;
  }
  s.slot = static_cast<int>(std::floor(ra * 180.0 / kPi * 4.0 / 15.0));
  // A right ascension of 2 pi is 0 h.
  s.slot = ((s.slot % 96) + 96) % 96;
  return s;
}

int UsnoDiscOfZone(int zone) { return kDiscs[zone]; }

UsnoMagnitudes UnpackUsnoMagnitudes(int32_t packed) {
  // The decimal groups of |packed| (which fits 32 unsigned bits, -2^31
  // included), each division by a constant done once.
  const uint32_t value = packed < 0 ? 0u - static_cast<uint32_t>(packed) : static_cast<uint32_t>(packed);
  const uint32_t thousands = value / 1000;
  const uint32_t millions = thousands / 1000;
  UsnoMagnitudes m;
  m.red10 = static_cast<int>(value - thousands * 1000);
  m.blue10 = static_cast<int>(thousands - millions * 1000);
  if (m.blue10 == 0 && millions % 1000 == 0) m.blue10 = m.red10;
  return m;
}

std::string UsnoDesignation(const UsnoMagnitudes& m) {
  char text[40];
  std::snprintf(text, sizeof text, "B=%d.%d   R=%d.%d", m.blue10 / 10, m.blue10 % 10,
                m.red10 / 10, m.red10 % 10);
  return text;
}

std::string FormatDiscPrompt(const std::string& prompt, int disc) {
  const size_t at = prompt.find("%d");
  if (at == std::string::npos) return prompt;
  return prompt.substr(0, at) + std::to_string(disc) + prompt.substr(at + 2);
}

std::vector<UsnoSlice> UsnoSlicesOfChart() {
  // At most one slice per lattice point: a 2 degree field at the pole
  // touches every slice of its zone, so no fixed limit below that will do.
  std::vector<UsnoSlice> slices;
  VisitFrameLattice([&](double ra, double dec) {
    const UsnoSlice s = UsnoSliceOfPosition(ra, dec);
    for (const UsnoSlice& known : slices) {
      if (known.zone == s.zone && known.slot == s.slot) return;
    }
    slices.push_back(s);
  });
  // A slice can clip a corner of the frame between two lattice points; every
  // slice whose box reaches into the frame follows the ones the lattice found.
  constexpr double kHair = 1e-6;
  const double degree = kPi / 180;
  for (int zone = 0; zone < 24; ++zone) {
    const double decMin = (zone * 7.5 - 90) * degree - kHair;
    const double decMax = zone == 23 ? kHalfPi : ((zone + 1) * 7.5 - 90) * degree + kHair;
    if (!SkyBoxTouchesChart({0, kTwoPi, decMin, decMax})) continue;
    for (int slot = 0; slot < 96; ++slot) {
      const SkyBox box{slot * 3.75 * degree - kHair, (slot + 1) * 3.75 * degree + kHair, decMin,
                       decMax};
      const bool known = std::any_of(slices.begin(), slices.end(), [&](const UsnoSlice& k) {
        return k.zone == zone && k.slot == slot;
      });
      if (!known && SkyBoxTouchesChart(box)) slices.push_back({zone, slot});
    }
  }
  return slices;
}

int16_t FillUsnoStars(int16_t magnitudeChoice, int32_t& appended) {
  appended = 0;
  const LastChartState& state = ChartState();
  const CasBox box(ComputeFieldBounds());
  // A limit of 1000 or more (or none that compares) lets every star pass.
  const bool noLimit = !(state.starLimit < 1000.0);
  // The faintest magnitude in tenths whose value tenths / 10.0 passes the
  // limit, so that the test needs no division.
  int faintestTenths = 250;
  if (!noLimit) {
    const double limit = state.starLimit;
    if (limit < -1000.0) {
      faintestTenths = INT_MIN;
    } else if (limit < 25.0) {
      faintestTenths = static_cast<int>(std::floor(limit * 10.0));
      while (faintestTenths + 1 <= 250 && (faintestTenths + 1) / 10.0 <= limit) ++faintestTenths;
      while (faintestTenths / 10.0 > limit) --faintestTenths;
    }
  }
  constexpr int kRunRecords = 8192;
  std::vector<unsigned char> bytes(static_cast<size_t>(kRunRecords) * kStarRecordSize);
  int candidates[kRunRecords];
  // Once the first folder holds zone files it keeps them for the chart.
  bool firstHoldsZones = false;
  for (const UsnoSlice& slice : UsnoSlicesOfChart()) {
    SliceLocation where;
    if (!firstHoldsZones) firstHoldsZones = FolderHoldsZoneFiles(state.usnoFolder);
    const Located located = LocateSlice(slice, firstHoldsZones, where);
    if (located == Located::kCancelled) return 0;
    if (located == Located::kFailed) return -1;
    int64_t size = 0;
    FileHandle file(OpenCatalogFile(where.folder, ZoneName(slice.zone, "CAT"), &size));
    if (!file.ok()) return Fail(154);
    if (!SliceFitsStarFile(where.first, where.records, size)) return Fail(154);
    if (where.records == 0) continue;
    // The slice in runs that stay in the processor's cache while they are
    // tested (a slice can hold a million records): each run is read, then
    // first the position test over it without a branch per record, which
    // gives the indexes of the stars inside the field's bounds (in
    // hundredths of an arcsecond: the same result as testing after the
    // projection). Only those go on to the magnitude, whose unpacking costs
    // more, and to the projection.
    for (int64_t run = 0; run < where.records; run += kRunRecords) {
      const int count = static_cast<int>(std::min<int64_t>(kRunRecords, where.records - run));
      if (!ReadRange(file.get(), (where.first - 1 + run) * kStarRecordSize,
                     static_cast<size_t>(count) * kStarRecordSize, bytes.data())) {
        return Fail(154);
      }
      const unsigned char* records = bytes.data();
      int inside = 0;
      for (int i = 0; i < count; ++i) {
        const unsigned char* p = records + kStarRecordSize * i;
        candidates[inside] = i;
        inside += box.Contains(GetI32BE(p), GetI32BE(p + 4)) ? 1 : 0;
      }
      for (int c = 0; c < inside; ++c) {
        const unsigned char* p = records + kStarRecordSize * candidates[c];
        const int32_t raCas = GetI32BE(p), spdCas = GetI32BE(p + 4);
        const UsnoMagnitudes m = UnpackUsnoMagnitudes(GetI32BE(p + 8));
        const int tenths = magnitudeChoice == 0 ? m.blue10 : m.red10;
        double magnitude = -1000.0;
        if (tenths > 250) {  // above magnitude 25: no magnitude
          if (!noLimit) continue;
        } else {
          if (tenths > faintestTenths) continue;
          magnitude = tenths / 10.0;
      }
      const double ra = raCas / 360000.0 * kPi / 180.0;
      const double dec = (spdCas / 360000.0 - 90.0) * kPi / 180.0;
      double x = 0, y = 0;
      if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
      DrawnObject o{};
      SetStarObject(o, SourceUsno, ra, dec, x, y, magnitude);
      CopyField(o.name, sizeof o.name, UsnoDesignation(m));
      if (!AppendObject(o)) return -1;
      ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo
