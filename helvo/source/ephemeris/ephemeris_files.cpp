// The two polynomial ephemeris files: record layouts, the open file with its
// record buffers, and the evaluation of the Chebyshev series into
// rectangular positions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The series follow each other without gaps, three coordinates of N terms
// per subinterval, so that term index first / 3 + N j + d is exact.
constexpr bool SeriesFollowEachOther(const std::array<SeriesLayout, kCoefficientSeries>& layouts,
                                     int streamLength) {
  int next = 0;
  for (const SeriesLayout& l : layouts) {
    if (l.first != next) return false;
    next += 3 * l.coefficients * l.subintervals;
  }
  return next == streamLength;
}
static_assert(SeriesFollowEachOther(kBdLLayouts, kBdLStreamLength) &&
                  SeriesFollowEachOther(kSlp98Layouts, kSlp98StreamLength),
              "each layout fills its stream series after series");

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

// A record read from the file, its coefficients decoded into doubles and
// laid out by series, subinterval and degree with the three axes side by
// side: term (first / 3 + N j + d) holds x, y, z of degree d. The three sums
// of a series then run together, each in the order of a sum of its own.
struct KeptRecord {
  long number = -1;
  double start = 0;
  double end = 0;
  std::array<double, kSlp98StreamLength> terms{};
};

// The Chebyshev polynomials T0..T15 at one normalised time, as far as a
// series asked for them.
struct ChebyshevValues {
  double tau = 0;
  int known = 0;
  double t[16] = {};
};
// One set per subinterval length (8, 16 and 32 days): the series of one
// length share their normalised time at a date.
constexpr int kSubintervalLengths = 3;
int LengthIndex(double days) { return days < 12 ? 0 : days < 24 ? 1 : 2; }

// Records kept per kind: every record of a file of up to this many records
// (the shipped SLP98 file has 1,143, about 6.5 MB decoded), so that dates in
// any order read each record once; a larger file shares the slots by record
// number.
constexpr long kMaxKeptRecords = 2048;

// The open file, shared by both kinds, and the records kept per kind.
struct FileState {
  int fd = -1;
  std::string path;      // as the caller gave it
  std::string resolved;  // the file found for it
  int16_t kind = 0;
  struct stat identity {};
  double spanFirst[kKinds] = {0, 0};
  double spanLast[kKinds] = {0, 0};
  int16_t lastKind = 0;
  // Slots of kept records per kind (empty until the first read) and the
  // record the last evaluation used, or null.
  std::vector<std::unique_ptr<KeptRecord>> kept[kKinds];
  const KeptRecord* current[kKinds] = {nullptr, nullptr};
  // Whether each kind's span is one the calendar can hold (0..0 is).
  bool spanPlausible[kKinds] = {true, true};
  ChebyshevValues chebyshev[kSubintervalLengths];
};

FileState theFile;
FileState& File() { return theFile; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void ForgetRecords(FileState& f, int k) {
  f.kept[k].clear();
  f.current[k] = nullptr;
}

void ForgetRecords(FileState& f) {
  for (int k = 0; k < kKinds; ++k) ForgetRecords(f, k);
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

// The slot of record n of the kind, made on first use.
std::unique_ptr<KeptRecord>& SlotOf(FileState& f, int16_t kind, long n) {
  const int k = KindIndex(kind);
  auto& kept = f.kept[k];
  if (kept.empty()) {
    const long size = kind == kKindBdL ? kBdLRecordBytes : kSlp98RecordBytes;
    const long records = static_cast<long>(f.identity.st_size) / size;
    kept.resize(static_cast<size_t>(std::clamp(records, 1L, kMaxKeptRecords)));
  }
  return kept[static_cast<size_t>(n % static_cast<long>(kept.size()))];
}

// Record n of the kind: kept, or read into its slot; null when the read is
// short or fails or the record is damaged, so that no stale record stands in
// for it.
const KeptRecord* ReadRecord(FileState& f, int16_t kind, long n) {
  std::unique_ptr<KeptRecord>& slot = SlotOf(f, kind, n);
  if (slot && slot->number == n) return slot.get();
  const int k = KindIndex(kind);
  const int size = kind == kKindBdL ? kBdLRecordBytes : kSlp98RecordBytes;
  unsigned char raw[kSlp98RecordBytes];
  if (slot) slot->number = -1;
  const off_t offset = static_cast<off_t>(n) * size;
  ssize_t got = 0;
  while (got < size) {
    const ssize_t r = pread(f.fd, raw + got, static_cast<size_t>(size - got), offset + got);
    if (r <= 0) return nullptr;
    got += r;
  }
  const double start = GetF64(raw);
  const double end = kind == kKindBdL ? GetF64(raw + 8) : start + kRecordDays;
  if (!PlausibleRecordSpan(f.spanFirst[k], n, start, end)) return nullptr;
  if (!slot) slot = std::make_unique<KeptRecord>();
  auto& terms = slot->terms;
  for (int series = 0; series < kCoefficientSeries; ++series) {
    const SeriesLayout& layout = kind == kKindBdL ? kBdLLayouts[series] : kSlp98Layouts[series];
    const int n = layout.coefficients;
    for (int j = 0; j < layout.subintervals; ++j) {
      for (int axis = 0; axis < 3; ++axis) {
        const int stream = layout.first + 3 * n * j + n * axis;
        double* term = terms.data() + 3 * (layout.first / 3 + n * j) + axis;
        for (int d = 0; d < n; ++d) term[3 * d] = StreamCoefficient(kind, raw, stream + d);
      }
    }
  }
  slot->start = start;
  slot->end = end;
  slot->number = n;
  return slot.get();
}

// T0..T(terms - 1) at tau, from the set of the subinterval length; the
// recurrence is the same however many terms an earlier series needed.
const double* Chebyshev(FileState& f, int length, double tau, int terms) {
  ChebyshevValues& c = f.chebyshev[length];
  if (c.known == 0 || tau != c.tau) {
    c.t[0] = 1.0;
    c.t[1] = tau;
    c.tau = tau;
    c.known = 2;
  }
  if (terms > c.known) {
    double before = c.t[c.known - 2];
    double last = c.t[c.known - 1];
    for (int k = c.known; k < terms; ++k) {
      const double next = 2.0 * tau * last - before;
      c.t[k] = next;
      before = last;
      last = next;
    }
    c.known = terms;
  }
  return c.t;
}

constexpr int kCacheLine = 64;

// The subinterval of a series that holds day x of a record starting at
// `start`.
int Subinterval(const SeriesLayout& layout, double x, double start) {
  int j = x == start + kRecordDays ? layout.subintervals - 1
                                   : static_cast<int>((x - start) / layout.days);
  // A stored record end past start + 32 must not run off the series.
  if (j >= layout.subintervals) j = layout.subintervals - 1;
  if (j < 0) j = 0;
  return j;
}

// The first term (x, y, z of degree 0) of subinterval j of a series.
const double* SeriesTerms(const KeptRecord& record, const SeriesLayout& layout, int j) {
  return record.terms.data() + 3 * (layout.first / 3 + layout.coefficients * j);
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
  const int k = KindIndex(kind);
  // Records are numbered from the span's first day: another span, other
  // records.
  if (first != f.spanFirst[k] || last != f.spanLast[k]) ForgetRecords(f, k);
  f.spanFirst[k] = first;
  f.spanLast[k] = last;
  f.spanPlausible[k] = PlausibleJulianDay(first) && PlausibleJulianDay(last);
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
  const char* given = path != nullptr ? path : "";
  const bool samePath = f.fd >= 0 && f.path == given && KindIndex(kind) == KindIndex(f.kind);
  // Every place of every body comes through here. The same path as the open
  // file, and the file found there unchanged (device, inode, size and
  // modification time): the records read stay, with no need to resolve the
  // path's case again. A file replaced, written over or moved away, or a
  // folder of its path replaced, is read afresh at the next place.
  if (samePath && !f.resolved.empty()) {
    struct stat again {};
    if (stat(f.resolved.c_str(), &again) == 0 && SameFile(again, f.identity)) return 0;
  }
  std::string resolved = ResolveFullPath(given);
  if (resolved.empty()) resolved = given;
  struct stat now {};
  const bool exists = !resolved.empty() && stat(resolved.c_str(), &now) == 0;
  if (samePath && exists && SameFile(now, f.identity)) return 0;
  ResetEphemerisCache();
  if (!exists) return 379;
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    if (fd >= 0) close(fd);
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
  if (!f.spanPlausible[k]) return 380;
  if (!(x >= first && x <= last)) return 380;
  *out = SeriesPositions{};
  if (f.fd < 0) return 381;

  long n = static_cast<long>((x - first) / kRecordDays);
  if (x == last) n -= 1;
  if (n < 0) n = 0;
  const KeptRecord* record = f.current[k];
  if (record == nullptr || record->number != n) {
    record = ReadRecord(f, kind, n);
    f.current[k] = record;
    if (record == nullptr) return 381;
  }
  const double start = record->start;
  if (!(x >= start && x <= record->end)) return 381;

  const SeriesSet evaluated = request & ((SeriesSet{1} << kCoefficientSeries) - 1);
  const auto& layouts = k == 0 ? kBdLLayouts : kSlp98Layouts;
  // The kept records outgrow the caches, and dates in random order find
  // another record each time: every line the sums below read is asked for
  // first, so that the memory fetches overlap instead of following each
  // other series by series.
  for (SeriesSet left = evaluated; left != 0; left &= left - 1) {
    const SeriesLayout& layout = layouts[__builtin_ctz(left)];
    const char* first = reinterpret_cast<const char*>(
        SeriesTerms(*record, layout, Subinterval(layout, x, start)));
    const int bytes = 3 * layout.coefficients * static_cast<int>(sizeof(double));
    for (int b = 0; b < bytes; b += kCacheLine) __builtin_prefetch(first + b);
    __builtin_prefetch(first + bytes - 1);
  }
  for (SeriesSet left = evaluated; left != 0; left &= left - 1) {
    const int s = __builtin_ctz(left);
    const SeriesLayout& layout = layouts[s];
    const int j = Subinterval(layout, x, start);
    const double subStart = start + j * layout.days;
    const double tau = 2.0 * (x - subStart) / layout.days - 1.0;
    const int n = layout.coefficients;
    const double* t = Chebyshev(f, LengthIndex(layout.days), tau, n);
    const double* c = SeriesTerms(*record, layout, j);
    double v[3] = {0.0, 0.0, 0.0};
    for (int d = n - 1; d >= 0; --d) {
      v[0] += c[3 * d] * t[d];
      v[1] += c[3 * d + 1] * t[d];
      v[2] += c[3 * d + 2] * t[d];
    }
    const auto& m = kEclipticToEquator;
    double* r = out->v[s];
    r[0] = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
    r[1] = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
    r[2] = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
  }

  const double* sun = out->v[kSeriesSun];
  for (SeriesSet left = request & ((SeriesSet{1} << (kSeriesPluto + 1)) - 1); left != 0;
       left &= left - 1) {
    double* v = out->v[__builtin_ctz(left)];
    for (int axis = 0; axis < 3; ++axis) v[axis] += sun[axis];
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
