// The two polynomial ephemeris files: record layouts, the open file with its
// record buffers, and the evaluation of the Chebyshev series into
// rectangular positions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "bytes.h"
#include "ephemeris/ephemeris.h"
#include "filelookup.h"
#include "helvo.h"
#include "state.h"
#include "time_internal.h"

namespace helvo {

// x' = M x turns the ecliptic of J2000 into the mean equator of J2000; the
// small off-diagonal terms carry the frame bias of the files' ecliptic.
const double kEclipticToEquator[3][3] = {
    {1.0, 0.00000044036, -0.000000190919},
    {-0.000000479966, 0.917482137087, -0.397776982902},
    {0.0, 0.397776982902, 0.917482137087},
};

namespace {

constexpr std::array<SeriesLayout, kCoefficientSeries> kBdLLayouts = {{
    {0, 12, 4, 8.0},     // Mercury
    {144, 9, 1, 32.0},   // Venus
    {171, 7, 2, 16.0},   // Earth-Moon barycentre
    {213, 8, 1, 32.0},   // Mars
    {237, 6, 1, 32.0},   // Jupiter
    {255, 6, 1, 32.0},   // Saturn
    {273, 6, 1, 32.0},   // Uranus
    {291, 6, 1, 32.0},   // Neptune
    {309, 6, 1, 32.0},   // Pluto
    {327, 15, 4, 8.0},   // Moon
    {507, 15, 1, 32.0},  // Sun
}};

constexpr std::array<SeriesLayout, kCoefficientSeries> kSlp98Layouts = {{
    {0, 14, 4, 8.0},
    {168, 10, 2, 16.0},
    {228, 14, 2, 16.0},
    {312, 12, 1, 32.0},
    {348, 8, 1, 32.0},
    {372, 8, 1, 32.0},
    {396, 6, 1, 32.0},
    {414, 6, 1, 32.0},
    {432, 6, 1, 32.0},
    {450, 16, 4, 8.0},
    {642, 12, 2, 16.0},
}};

// Storage of every BdL stream coefficient, series by series, subinterval by
// subinterval, x y z, degree 0 first: D a double slot, F a single slot. The
// leading coefficients, which need the precision, are the doubles.
constexpr const char* kBdLStorage =
    // Mercury, 4 subintervals
    "DDDDFFFFFFFF" "DDDDFFFFFFFF" "DDDFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDDFFFFFFFF" "DDDFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDFFFFFFFFF" "DDFFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDFFFFFFFFF" "DDDFFFFFFFFF"
    // Venus
    "DDDDFFFFF" "DDDDDFFFF" "DDDDFFFFF"
    // Earth-Moon barycentre, 2 subintervals
    "DDDDFFF" "DDDFFFF" "FFFFFFF"
    "DDDDFFF" "DDDFFFF" "FFFFFFF"
    // Mars
    "DDDDFFFF" "DDDDFFFF" "DDDFFFFF"
    // Jupiter
    "DDDFFF" "DDFFFF" "DDFFFF"
    // Saturn
    "DDFFFF" "DDDFFF" "DDFFFF"
    // Uranus, Neptune, Pluto
    "DDFFFF" "DDFFFF" "DDFFFF"
    "DDFFFF" "DDFFFF" "DDFFFF"
    "DDFFFF" "DDFFFF" "DDFFFF"
    // Moon, 4 subintervals
    "DDDFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DDFFFFFFFFFFFFF"
    "DDFFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DFFFFFFFFFFFFFF"
    "DFDFFFFFFFFFFFF" "DDFFFFFFFFFFFFF" "FDFFFFFFFFFFFFF"
    "DDDFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DFFFFFFFFFFFFFF"
    // Sun
    "DFFFFFFFFFFFFFF" "DDFFFFFFFFFFFFF" "FFFFFFFFFFFFFFF";

constexpr int kBdLDoubleSlots = 140;
constexpr int kBdLSingleSlots = 412;

constexpr int CountStorage(char letter) {
  int n = 0;
  for (int s = 0; s < kBdLStreamLength; ++s) n += kBdLStorage[s] == letter ? 1 : 0;
  return n;
}
static_assert(CountStorage('D') == kBdLDoubleSlots && CountStorage('F') == kBdLSingleSlots,
              "the storage table fills the 140 double and 412 single slots exactly");
constexpr int kBdLDoubleOffset = 16;
constexpr int kBdLSingleOffset = 1136;
// Single slots hold the coefficient times this factor.
constexpr double kBdLSingleScale = 100000.0;

struct SlotMap {
  std::array<int16_t, kBdLStreamLength> slot{};
  std::array<bool, kBdLStreamLength> isDouble{};
  SlotMap() {
    int d = 0;
    int f = 0;
    for (int s = 0; s < kBdLStreamLength; ++s) {
      isDouble[s] = kBdLStorage[s] == 'D';
      slot[s] = static_cast<int16_t>(isDouble[s] ? d++ : f++);
    }
  }
};

const SlotMap& Slots() {
  static const SlotMap map;
  return map;
}

static_assert(std::char_traits<char>::length(kBdLStorage) == kBdLStreamLength,
              "one storage letter per BdL stream coefficient");

constexpr int kKinds = 2;
constexpr int KindIndex(int16_t kind) { return kind == kKindBdL ? 0 : 1; }

// The open file, shared by both kinds, and one record buffer per kind. The
// coefficients of the record in a buffer are decoded once into doubles.
struct FileState {
  int fd = -1;
  std::string path;      // as the caller gave it
  std::string resolved;  // the file found for it
  int16_t kind = 0;
  struct stat identity {};
  double spanFirst[kKinds] = {0, 0};
  double spanLast[kKinds] = {0, 0};
  int16_t lastKind = 0;
  // Record in each buffer, -1 for none.
  long record[kKinds] = {-1, -1};
  double recordStart[kKinds] = {0, 0};
  double recordEnd[kKinds] = {0, 0};
  std::array<double, kSlp98StreamLength> coefficients[kKinds]{};
  // Chebyshev values of the last normalised time.
  bool haveTau = false;
  double tau = 0;
  double chebyshev[16] = {};
};

FileState& File() {
  static FileState state;
  return state;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void ForgetRecords(FileState& f) {
  f.record[0] = f.record[1] = -1;
  f.haveTau = false;
}

// A record covers 32 days from about where its place in the file puts it: a
// start more than one record away from first + 32 n, or a stored end that is
// not after the start or lies past start + 32 by more than a day, is damage,
// and taking it would send the subinterval index far outside the series.
bool PlausibleRecordSpan(double first, long n, double start, double end) {
  const double expected = first + kRecordDays * static_cast<double>(n);
  return std::isfinite(start) && std::isfinite(end) &&
         std::fabs(start - expected) <= kRecordDays && end > start &&
         end - start <= kRecordDays + 1.0;
}

// Reads record n of the kind into its buffer; false when the read is short
// or fails or the record is damaged, so that no stale record stands in for
// it.
bool ReadRecord(FileState& f, int16_t kind, long n) {
  const int k = KindIndex(kind);
  const int size = kind == kKindBdL ? kBdLRecordBytes : kSlp98RecordBytes;
  unsigned char raw[kSlp98RecordBytes];
  f.record[k] = -1;
  const off_t offset = static_cast<off_t>(n) * size;
  ssize_t got = 0;
  while (got < size) {
    const ssize_t r = pread(f.fd, raw + got, static_cast<size_t>(size - got), offset + got);
    if (r <= 0) return false;
    got += r;
  }
  const double start = GetF64(raw);
  const double end = kind == kKindBdL ? GetF64(raw + 8) : start + kRecordDays;
  if (!PlausibleRecordSpan(f.spanFirst[k], n, start, end)) return false;
  auto& c = f.coefficients[k];
  if (kind == kKindBdL) {
    for (int s = 0; s < kBdLStreamLength; ++s) c[s] = StreamCoefficient(kind, raw, s);
  } else {
    for (int s = 0; s < kSlp98StreamLength; ++s) c[s] = StreamCoefficient(kind, raw, s);
  }
  f.recordStart[k] = start;
  f.recordEnd[k] = end;
  f.record[k] = n;
  return true;
}

void ChebyshevValues(FileState& f, double tau) {
  if (f.haveTau && tau == f.tau) return;
  double* t = f.chebyshev;
  t[0] = 1.0;
  t[1] = tau;
  for (int k = 2; k < 16; ++k) t[k] = 2.0 * tau * t[k - 1] - t[k - 2];
  f.tau = tau;
  f.haveTau = true;
}

}  // namespace

const SeriesLayout& BdLLayout(int series) { return kBdLLayouts[series]; }
const SeriesLayout& Slp98Layout(int series) { return kSlp98Layouts[series]; }

double StreamCoefficient(int16_t kind, const unsigned char* record, int stream) {
  if (stream < 0) return -1.0;
  if (kind != kKindBdL) {
    return stream < kSlp98StreamLength ? GetF64(record + 8 + 8 * stream) : -1.0;
  }
  if (stream >= kBdLStreamLength) return -1.0;
  const SlotMap& map = Slots();
  if (map.isDouble[stream]) return GetF64(record + kBdLDoubleOffset + 8 * map.slot[stream]);
  return static_cast<double>(GetF32(record + kBdLSingleOffset + 4 * map.slot[stream])) /
         kBdLSingleScale;
}

bool BdLIsDouble(int stream, int* slot) {
  const SlotMap& map = Slots();
  *slot = map.slot[stream];
  return map.isDouble[stream];
}

void SetEphemerisSpan(int16_t kind, double first, double last) {
  FileState& f = File();
  f.spanFirst[KindIndex(kind)] = first;
  f.spanLast[KindIndex(kind)] = last;
}

void GetEphemerisSpan(int16_t kind, double* first, double* last) {
  const FileState& f = File();
  *first = f.spanFirst[KindIndex(kind)];
  *last = f.spanLast[KindIndex(kind)];
}

int16_t LastEphemerisKind() { return File().lastKind; }
void SetLastEphemerisKind(int16_t kind) { File().lastKind = kind; }

int16_t OpenEphemerisFile(int16_t kind, const char* path) {
  FileState& f = File();
  const std::string given = path != nullptr ? path : "";
  // The same path as the open file, and the file found there unchanged: no
  // need to resolve the path's case again (every place of every body comes
  // through here).
  if (f.fd >= 0 && given == f.path && KindIndex(kind) == KindIndex(f.kind) &&
      !f.resolved.empty()) {
    struct stat again {};
    if (stat(f.resolved.c_str(), &again) == 0 && SameFile(again, f.identity)) return 0;
  }
  std::string resolved = ResolveFullPath(given);
  if (resolved.empty()) resolved = given;
  struct stat now {};
  const bool exists = !resolved.empty() && stat(resolved.c_str(), &now) == 0;
  if (f.fd >= 0 && exists && given == f.path && KindIndex(kind) == KindIndex(f.kind) &&
      SameFile(now, f.identity)) {
    return 0;
  }
  ResetEphemerisCache();
  if (!exists) return 379;
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 379;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return 379;
  }
  f.fd = fd;
  f.path = given;
  f.resolved = resolved;
  f.kind = kind;
  f.identity = opened;
  return 0;
}

void CloseEphemerisFile() {
  // The descriptor and the records stay for the next computation; they are
  // dropped when the path, the kind or the file changes.
}

void ResetEphemerisCache() {
  FileState& f = File();
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  f.path.clear();
  f.resolved.clear();
  ForgetRecords(f);
}

int16_t EvaluateEphemeris(int16_t kind, double x, SeriesSet request, SeriesPositions* out) {
  FileState& f = File();
  const int k = KindIndex(kind);
  const double first = f.spanFirst[k];
  const double last = f.spanLast[k];
  // A span the calendar cannot hold (a caller's garbage) is refused like a
  // day outside it, before any record number is computed from it.
  if (!PlausibleJulianDay(first) || !PlausibleJulianDay(last)) return 380;
  if (!(x >= first && x <= last)) return 380;
  *out = SeriesPositions{};
  if (f.fd < 0) return 381;

  long n = static_cast<long>((x - first) / kRecordDays);
  if (x == last) n -= 1;
  if (n < 0) n = 0;
  if (n != f.record[k] && !ReadRecord(f, kind, n)) return 381;
  const double start = f.recordStart[k];
  if (!(x >= start && x <= f.recordEnd[k])) return 381;

  const auto& c = f.coefficients[k];
  for (int s = 0; s < kCoefficientSeries; ++s) {
    if ((request & Bit(s)) == 0) continue;
    const SeriesLayout& layout = k == 0 ? kBdLLayouts[s] : kSlp98Layouts[s];
    int j = x == start + kRecordDays ? layout.subintervals - 1
                                     : static_cast<int>((x - start) / layout.days);
    // A stored record end past start + 32 must not run off the series.
    if (j >= layout.subintervals) j = layout.subintervals - 1;
    if (j < 0) j = 0;
    const double subStart = start + j * layout.days;
    const double tau = 2.0 * (x - subStart) / layout.days - 1.0;
    ChebyshevValues(f, tau);
    const double* t = f.chebyshev;
    double v[3];
    for (int axis = 0; axis < 3; ++axis) {
      const int base = layout.first + 3 * layout.coefficients * j + layout.coefficients * axis;
      double sum = 0.0;
      for (int d = layout.coefficients - 1; d >= 0; --d) sum += c[base + d] * t[d];
      v[axis] = sum;
    }
    const auto& m = kEclipticToEquator;
    double* r = out->v[s];
    r[0] = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
    r[1] = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
    r[2] = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
  }

  const double* sun = out->v[kSeriesSun];
  for (int s = 0; s <= kSeriesPluto; ++s) {
    if ((request & Bit(s)) == 0) continue;
    for (int axis = 0; axis < 3; ++axis) out->v[s][axis] += sun[axis];
  }
  if ((request & Bit(kSeriesEmb)) != 0) {
    const double* emb = out->v[kSeriesEmb];
    double* moon = out->v[kSeriesMoon];
    if ((request & Bit(kSeriesEarth)) != 0) {
      for (int axis = 0; axis < 3; ++axis)
        out->v[kSeriesEarth][axis] = emb[axis] - kEarthFromEmb * moon[axis];
    }
    if ((request & Bit(kSeriesMoon)) != 0) {
      for (int axis = 0; axis < 3; ++axis) moon[axis] = emb[axis] + kMoonFromEmb * moon[axis];
    }
  }
  return 0;
}

int16_t CentreOnSeries(int series, SeriesSet request, SeriesPositions* p) {
  if ((request & Bit(series)) == 0) return 382;
  double centre[3] = {p->v[series][0], p->v[series][1], p->v[series][2]};
  for (int s = 0; s < kSeriesCount; ++s) {
    if ((request & Bit(s)) == 0) continue;
    for (int axis = 0; axis < 3; ++axis) p->v[s][axis] -= centre[axis];
  }
  p->v[series][0] = p->v[series][1] = p->v[series][2] = 0.0;
  return 0;
}

}  // namespace helvo

HELVO_EXPORT int16_t GetSLP98Boundaries(const char* path, double* first, double* last,
                                        int16_t* message) {
  using namespace helvo;
  auto fail = [message](int16_t number) -> int16_t {
    if (message != nullptr) *message = number;
    return 1;
  };
  // The buffer of the evaluation is shared: the next computation reads afresh.
  ResetEphemerisCache();
  const std::string given = path != nullptr ? path : "";
  std::string resolved = ResolveFullPath(given);
  if (resolved.empty()) resolved = given;
  const int fd = resolved.empty() ? -1 : open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(379);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(5822);
  }
  unsigned char raw[8];
  auto readStart = [&](off_t offset, double* value) {
    if (offset < 0) return false;
    ssize_t got = 0;
    while (got < 8) {
      const ssize_t r = pread(fd, raw + got, static_cast<size_t>(8 - got), offset + got);
      if (r <= 0) return false;
      got += r;
    }
    *value = GetF64(raw);
    return true;
  };
  double firstStart = 0;
  double lastStart = 0;
  // A file shorter than one record has no record to read: 5822.
  if (st.st_size < kSlp98RecordBytes || !readStart(0, &firstStart) ||
      !readStart(st.st_size - kSlp98RecordBytes, &lastStart)) {
    close(fd);
    return fail(5822);
  }
  close(fd);
  // A file whose first or last record does not start on a day of the
  // calendar, or whose last record starts before its first, is damaged: its
  // span would reach every later evaluation.
  if (!PlausibleJulianDay(firstStart) || !PlausibleJulianDay(lastStart + kRecordDays) ||
      lastStart < firstStart) {
    return fail(5822);
  }
  *first = firstStart;
  *last = lastStart + kRecordDays;
  return 0;
}
