// USNO-A2.0 / USNO-SA1.0: 24 zones of 7.5 degrees of south polar distance;
// each zone a big-endian star file and a text accelerator file that gives
// where each quarter hour of right ascension starts.
#include "usno.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <dirent.h>

#include <algorithm>
#include <array>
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

constexpr char kUsnoCaption[] = "USNO";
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

bool UsnoFileExists(const std::string& folder, const std::string& name) {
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
    if (!firstHoldsZones && UsnoFileExists(state.usnoFolderAlt, cat)) {
      folder = state.usnoFolderAlt;
    }
    if (UsnoFileExists(folder, cat) && UsnoFileExists(folder, acc)) {
      where.folder = folder;
      break;
    }
    if (!AskForDisc(kUsnoCaption, FormatDiscPrompt(state.usnoPrompt, kDiscs[slice.zone]))) {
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

// The records from..count of a run whose position lies inside the box:
// their indexes, in order, into `inside`; returns how many.
int PositionsInside(const unsigned char* records, int from, int count, const CasBox& box,
                    int* inside) {
  int n = 0;
  for (int i = from; i < count; ++i) {
    const unsigned char* p = records + kStarRecordSize * i;
    inside[n] = i;
    n += box.Contains(GetI32BE(p), GetI32BE(p + 4)) ? 1 : 0;
  }
  return n;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HELVO_USNO_AVX2 1

// The same test eight records at a time with 32-bit lanes, for a box whose
// bounds keep every lane's arithmetic exact (see Fits). A group holding a
// right ascension outside one turn (a damaged record) is tested one record
// at a time, as above, so that the result is the same for every record.
struct WideBox {
  int32_t raCentre, half, circle, raHalf, raSpan, spdMin, spdSpan;

  static bool Fits(const CasBox& box) {
    constexpr int64_t kCircle = 360LL * 360000;
    constexpr int64_t kSafe = int64_t{1} << 30;
    return !box.open && box.raHalf >= 0 && 2 * box.raHalf < kSafe && box.raCentre >= 0 &&
           box.raCentre <= kCircle && box.spdMin > -kSafe && box.spdMin < kSafe &&
           box.spdMax >= box.spdMin && box.spdMax - box.spdMin < kSafe;
  }
  explicit WideBox(const CasBox& box)
      : raCentre(static_cast<int32_t>(box.raCentre)),
        half(static_cast<int32_t>(360LL * 360000 / 2)),
        circle(static_cast<int32_t>(360LL * 360000)),
        raHalf(static_cast<int32_t>(box.raHalf)),
        raSpan(static_cast<int32_t>(2 * box.raHalf)),
        spdMin(static_cast<int32_t>(box.spdMin)),
        spdSpan(static_cast<int32_t>(box.spdMax - box.spdMin)) {}
};

// For each set of eight flags, the places of the set ones, first to last.
constexpr std::array<std::array<uint8_t, 8>, 256> PackedPlaces() {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    int n = 0;
    for (int k = 0; k < 8; ++k) {
      if ((bits >> k) & 1) table[bits][n++] = static_cast<uint8_t>(k);
    }
  }
  return table;
}
constexpr std::array<std::array<uint8_t, 8>, 256> kPacked = PackedPlaces();

// `inside` has room for count + 8 indexes.
__attribute__((target("avx2"))) int PositionsInsideWide(const unsigned char* records, int count,
                                                       const CasBox& box, int* inside) {
  const WideBox w(box);
  // Eight records are 24 words: the right ascensions are words 0, 3, .., 21
  // and the distances from the pole words 1, 4, .., 22, taken from the
  // three loads by one permutation each and put together by two blends.
  const __m256i raFrom0 = _mm256_setr_epi32(0, 3, 6, 0, 0, 0, 0, 0);
  const __m256i raFrom1 = _mm256_setr_epi32(0, 0, 0, 1, 4, 7, 0, 0);
  const __m256i raFrom2 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 2, 5);
  const __m256i spdFrom0 = _mm256_setr_epi32(1, 4, 7, 0, 0, 0, 0, 0);
  const __m256i spdFrom1 = _mm256_setr_epi32(0, 0, 0, 2, 5, 0, 0, 0);
  const __m256i spdFrom2 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 3, 6);
  // The words are stored big-endian.
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                        2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i lastRa = _mm256_set1_epi32(w.circle - 1);
  const __m256i centre = _mm256_set1_epi32(w.raCentre);
  const __m256i half = _mm256_set1_epi32(w.half);
  const __m256i minusHalf = _mm256_set1_epi32(-w.half);
  const __m256i circle = _mm256_set1_epi32(w.circle);
  const __m256i raHalf = _mm256_set1_epi32(w.raHalf);
  const __m256i raSpan = _mm256_set1_epi32(w.raSpan);
  const __m256i spdMin = _mm256_set1_epi32(w.spdMin);
  const __m256i spdSpan = _mm256_set1_epi32(w.spdSpan);
  int n = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const unsigned char* p = records + kStarRecordSize * i;
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i w2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
    const __m256i ra = _mm256_shuffle_epi8(
        _mm256_blend_epi32(_mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, raFrom0),
                                              _mm256_permutevar8x32_epi32(w1, raFrom1), 0x38),
                           _mm256_permutevar8x32_epi32(w2, raFrom2), 0xC0),
        swap);
    const __m256i spd = _mm256_shuffle_epi8(
        _mm256_blend_epi32(_mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, spdFrom0),
                                              _mm256_permutevar8x32_epi32(w1, spdFrom1), 0x18),
                           _mm256_permutevar8x32_epi32(w2, spdFrom2), 0xE0),
        swap);
    // Within one turn: 0 <= ra <= circle - 1, as unsigned numbers.
    const __m256i withinTurn = _mm256_cmpeq_epi32(_mm256_min_epu32(ra, lastRa), ra);
    if (_mm256_movemask_epi8(withinTurn) != -1) {
      n += PositionsInside(records, i, i + 8, box, inside + n);
      continue;
    }
    // The difference from the centre, brought into (-half turn, half turn].
    __m256i d = _mm256_sub_epi32(ra, centre);
    d = _mm256_sub_epi32(d, _mm256_and_si256(_mm256_cmpgt_epi32(d, half), circle));
    d = _mm256_add_epi32(d, _mm256_and_si256(_mm256_cmpgt_epi32(minusHalf, d), circle));
    // Each range as one unsigned comparison, as in CasBox::Contains.
    const __m256i u = _mm256_add_epi32(d, raHalf);
    const __m256i inRa = _mm256_cmpeq_epi32(_mm256_min_epu32(u, raSpan), u);
    const __m256i v = _mm256_sub_epi32(spd, spdMin);
    const __m256i inDec = _mm256_cmpeq_epi32(_mm256_min_epu32(v, spdSpan), v);
    const unsigned bits = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inRa, inDec))));
    // The indexes of the set bits packed to the front, stored whole (the
    // array has room for eight past the count), without a branch on bits
    // that follow no pattern.
    const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPacked[bits].data()));
    const __m256i packed = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_cvtepu8_epi32(order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(inside + n), packed);
    n += __builtin_popcount(bits);
  }
  return n + PositionsInside(records, i, count, box, inside + n);
}
#endif

// Chooses the eight-at-a-time test where the processor has it and the box
// suits it.
int PositionsInsideRun(const unsigned char* records, int count, const CasBox& box, int* inside) {
#ifdef HELVO_USNO_AVX2
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && WideBox::Fits(box)) return PositionsInsideWide(records, count, box, inside);
#endif
  return PositionsInside(records, 0, count, box, inside);
}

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
  int candidates[kRunRecords + 8];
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
      const int inside = PositionsInsideRun(records, count, box, candidates);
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
