/*
 * Opens the catalogue files and reads their zones into byte vectors, and prepares what the readers
 * need to turn records into drawn objects. Files come in two layouts: one fixed table of offsets
 * and counts for all zones, or an index of hours leading to an offset and count per band. In both,
 * a file is opened together with its table, and that table then serves to read single zones. The
 * magnitude limit, the frame and the field bounds come from the state of the last chart, so a
 * chart must be set up before they are used.
 */
#include "catalog_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "angles.h"
#include "bytes.h"
#include "constants.h"
#include "filelookup.h"

namespace helvo {
namespace {

// Shared by the whole library; while the prompt is null, AskForDisc answers no.
HelvoDiscPrompt g_prompt = nullptr;
void* g_promptContext = nullptr;

}  // namespace

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// Closes the file held before taking the new one, so it must not be given the descriptor it
// already holds. A negative fd leaves the handle empty.
void FileHandle::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int OpenCatalogFile(std::string_view folder, std::string_view name, int64_t* size) {
  return OpenResolved(folder, name, size);
}

// The caller owns the descriptor returned; -1 means not found or not opened. Measuring the size
// leaves the file position at the end, which does not matter to ReadRange, but a plain read must
// seek first.
int OpenCatalogPath(std::string_view path, int64_t* size) {
  const std::string resolved = ResolveFullPath(path);
  if (resolved.empty()) return -1;
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = end;
  return fd;
}

// Succeeds only with the full size: a range that runs past the end of the file fails, and out may
// then be partly filled. pread leaves the file position alone.
bool ReadRange(int fd, int64_t offset, size_t size, unsigned char* out) {
  size_t done = 0;
  // One call normally; a short read is retried once, and a third is never
  // needed for regular files.
  for (int attempt = 0; attempt < 2 && done < size; ++attempt) {
    const ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<int64_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // Takes over when two reads were not enough and goes on until the range is complete or a read
  // brings nothing.
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<int64_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The vector gets its new size before the read, so after a failed read its content must not be
// used. A negative offset is refused before the vector is touched.
bool ReadRange(int fd, int64_t offset, size_t size, std::vector<unsigned char>& out) {
  if (offset < 0) return false;
  out.resize(size);
  if (size == 0) return true;
  return ReadRange(fd, offset, size, out.data());
}

bool ReadZoneTable(int fd, ZoneTable& table) {
  unsigned char bytes[kZoneHeaderBytes];
  if (!ReadRange(fd, 0, sizeof bytes, bytes)) return false;
  for (int z = 0; z < kZoneCount; ++z) {
    table.offset[z] = GetI32(bytes + 4 * z);
    // The offsets of all zones come first and the counts after them: zone 3 has its offset at byte
    // 12 and its count at 4 * kZoneCount + 6.
    table.count[z] = GetI16(bytes + 4 * kZoneCount + 2 * z);
  }
  return true;
}

// The two messages let the caller tell a file that does not open from one whose table cannot be
// read.
int16_t OpenZonedFile(std::string_view folder, std::string_view name, int16_t openMessage,
                      int16_t tableMessage, FileHandle& file, ZoneTable& table) {
  int64_t size = 0;
  file.reset(OpenCatalogFile(folder, name, &size));
  if (!file.ok()) return Fail(openMessage);
  if (!ReadZoneTable(file.get(), table)) return Fail(tableMessage);
  return 0;
}

bool ReadZoneRecords(int fd, const ZoneTable& table, int zone, size_t recordSize,
                     std::vector<unsigned char>& bytes) {
  const int16_t count = table.count[zone];
  // An empty zone is a success with no bytes; the clear removes records left from the zone read
  // before.
  if (count <= 0) {
    bytes.clear();
    return true;
  }
  return ReadRange(fd, table.offset[zone], static_cast<size_t>(count) * recordSize, bytes);
}

// A limit of 1000 or more means no limit. With a limit of 12, magnitude 12.0 passes and 12.5 does
// not, while an unknown magnitude passes only without a limit and is drawn as -1000. When the
// result is false, drawn is not set.
bool PassDeepSkyMagnitude(bool known, double magnitude, float* drawn) {
  const double limit = ChartState().deepSkyLimit;
  if (!known) {
    if (limit < 1000.0) return false;
    *drawn = -1000.0f;
    return true;
  }
  if (limit < 1000.0 && magnitude > limit) return false;
  *drawn = static_cast<float>(magnitude);
  return true;
}

void ProjectOnChart(double ra, double dec, double* x, double* y) {
  ChartProjection::OfLastChart().Forward(ra, dec, x, y);
}

// The frame's edge counts as inside. x and y are set even when the result is false, and a
// coordinate that is NaN fails the comparison.
bool ProjectInsideFrame(double ra, double dec, double* x, double* y) {
  ProjectOnChart(ra, dec, x, y);
  const ChartGeometry& g = ChartState().geometry;
  return std::abs(*x) <= g.halfWidth && std::abs(*y) <= g.halfHeight;
}

void PlaceObject(DrawnObject& o, int16_t kind, int16_t source, double ra, double dec, double x,
                 double y) {
  o.x = static_cast<float>(x);
  o.y = static_cast<float>(y);
  o.kind = kind;
  o.source = source;
  o.ra = static_cast<float>(ra);
  o.dec = static_cast<float>(dec);
}

// The size comes from the magnitude in double precision, before it is rounded to float for the
// object.
void SetStarObject(DrawnObject& o, int16_t source, double ra, double dec, double x, double y,
                   double magnitude) {
  PlaceObject(o, KindStar, source, ra, dec, x, y);
  o.size1 = StarSizeFromMagnitude(magnitude);
  o.magnitude = static_cast<float>(magnitude);
}

// The result ends with a zero even when the text is cut: "NGC 7000A" in a width of 9 becomes "NGC
// 7000". Filling the rest with zeros leaves no bytes of an earlier text.
void CopyField(char* destination, size_t width, std::string_view text) {
  if (width == 0) return;
  const size_t n = text.size() < width - 1 ? text.size() : width - 1;
  std::memcpy(destination, text.data(), n);
  std::memset(destination + n, 0, width - n);
}

// A text that fills the whole width needs no closing zero. The view points into the record and
// lives no longer than its buffer.
std::string_view FieldText(const unsigned char* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

bool AskForDisc(const char* caption, const std::string& text) {
  if (g_prompt == nullptr) return false;
  return g_prompt(caption, text.c_str(), g_promptContext) != 0;
}

bool FieldBounds::Contains(double ra, double dec) const {
  if (open) return true;
  if (dec < decMin || dec > decMax) return false;
  double d = ra - raCentre;
  if (d > kPi) d -= kTwoPi;
  else if (d < -kPi) d += kTwoPi;
  return d >= -raHalfSpan && d <= raHalfSpan;
}

// Finds a declination range and a right ascension span that enclose the chart's frame, for a quick
// test of positions. open is cleared only at the end, so the early returns hand back the bounds as
// constructed.
FieldBounds ComputeFieldBounds() {
  FieldBounds bounds;
  const ChartGeometry& g = ChartState().geometry;
  // Beyond a quarter of the sky the lattice says little about the gaps.
  if (!(g.field > 0) || g.field > kHalfPi) return bounds;
  // The larger half side serves both directions. With a frame of 1 and a field of 0.2 rad, the
  // margin is 0.1 * 0.1 + 0.001 = 0.011 rad.
  const double frame = g.halfWidth > g.halfHeight ? g.halfWidth : g.halfHeight;
  // Two lattice steps of the frame in angle (radius 1 is half the field),
  // plus 0.001 rad (3.4') for proper motions carried to the chart epoch.
  const double margin = 2.0 * frame / 20.0 * g.field / 2.0 + 0.001;
  double decMin = 10, decMax = -10, spanMin = 10, spanMax = -10;
  VisitFrameLattice([&](double ra, double dec) {
    decMin = std::min(decMin, dec);
    decMax = std::max(decMax, dec);
    double d = ra - g.centreRa;
    // Brings the difference to within half a turn of the centre, so that a frame across 0 h does
    // not seem to span nearly the whole circle.
    d -= kTwoPi * std::floor(d / kTwoPi + 0.5);
    spanMin = std::min(spanMin, d);
    spanMax = std::max(spanMax, d);
  });
  decMin -= margin;
  decMax += margin;
  // Close to a pole, a small frame can reach every right ascension, so no useful span exists.
  if (decMax >= kHalfPi - 0.01 || decMin <= -kHalfPi + 0.01) return bounds;
  // Taken at the declination farthest from the equator, where a given angle covers the most right
  // ascension: at 60 degrees the cosine is 0.5 and the margin doubles.
  const double cosDec = std::cos(std::max(std::fabs(decMin), std::fabs(decMax)));
  const double halfSpan = std::max(-spanMin, spanMax) + margin / cosDec;
  if (halfSpan >= kPi / 2) return bounds;
  bounds.open = false;
  bounds.decMin = decMin;
  bounds.decMax = decMax;
  bounds.raCentre = g.centreRa;
  bounds.raHalfSpan = halfSpan;
  return bounds;
}

}  // namespace helvo

// A later call replaces the earlier prompt, and null removes it. context is handed back unchanged
// at each prompt, so what it points to must live as long as the prompt is set.
extern "C" HELVO_API void SetDiscPromptCallback(HelvoDiscPrompt prompt, void* context) {
  helvo::g_prompt = prompt;
  helvo::g_promptContext = context;
}

namespace helvo {

bool ReadHourIndex(int fd, HourIndex& index) {
  unsigned char bytes[4 + 4 * kZoneHours];
  if (!ReadRange(fd, 0, sizeof bytes, bytes)) return false;
  // The first 4 bytes are skipped, so hour 2 is read from byte 12.
  for (int h = 0; h < kZoneHours; ++h) index.hourOffset[h] = GetI32(bytes + 4 + 4 * h);
  return true;
}

bool ReadZoneEntry(int fd, int64_t position, int64_t* offset, int64_t* count) {
  unsigned char bytes[8];
  if (position < 0 || !ReadRange(fd, position, sizeof bytes, bytes)) return false;
  *offset = GetI32(bytes);
  *count = GetI32(bytes + 4);
  // A negative offset or count makes the entry invalid, although both have been stored by then.
  return *offset >= 0 && *count >= 0;
}

int16_t OpenHourIndexedFile(const std::string& path, int16_t openMessage,
                            int16_t indexMessage, FileHandle& file, HourIndex& index) {
  int64_t size = 0;
  file.reset(OpenCatalogPath(path, &size));
  if (!file.ok()) return Fail(openMessage);
  if (!ReadHourIndex(file.get(), index)) return Fail(indexMessage);
  return 0;
}

bool ReadHourIndexedZone(int fd, const HourIndex& index, int hour, int band,
                         size_t recordSize, std::vector<unsigned char>& bytes) {
  int64_t offset = 0, count = 0;
  // Each band has 8 bytes, its offset and its count, so band 3 lies 24 bytes into the hour's
  // table. The sum is made in 64 bits and cannot overflow.
  if (!ReadZoneEntry(fd, static_cast<int64_t>(index.hourOffset[hour]) + 8 * band, &offset,
                     &count)) {
    return false;
  }
  return ReadCountedRecords(fd, offset, count, recordSize, bytes);
}

bool ReadCountedRecords(int fd, int64_t offset, int64_t count, size_t recordSize,
                        std::vector<unsigned char>& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || recordSize == 0) return false;
  const int64_t size = info.st_size;
  // Compared in records, so that no product of the file's numbers overflows.
  if (offset < 0 || count < 0 || offset > size) return false;
  // The count is checked before the vector is sized, so a damaged one fails here instead of asking
  // for a huge amount of memory. In a file of 1000 bytes, 80-byte records from offset 200 may
  // number 10 at most.
  if (count > (size - offset) / static_cast<int64_t>(recordSize)) return false;
  return ReadRange(fd, offset, static_cast<size_t>(count) * recordSize, bytes);
}

// Lists the zones to search for a star: its own zone first, then on request the neighbours, since
// a star near an edge may be stored next door. A position that has no zone gives -1 and an empty
// list.
int16_t IdentificationZones(double ra, double dec, bool withNeighbours,
                            std::vector<std::pair<int, int>>& zones) {
  zones.clear();
  int32_t hour = 0, band = 0;
  // The same zones as the chart's zone mask, so that a star drawn from a
  // zone is looked for in that zone (also at +-90 degrees).
  // A pole stored in single precision lies a hair beyond 90 degrees.
  if (dec > kHalfPi && dec < kHalfPi + 1e-6) dec = kHalfPi;
  if (dec < -kHalfPi && dec > -kHalfPi - 1e-6) dec = -kHalfPi;
  if (ZoneOfPosition(ra, dec, &hour, &band) != 0) return -1;
  zones.emplace_back(hour, band);
  if (!withNeighbours) return 0;
  for (int dh = -1; dh <= 1; ++dh) {
    for (int db = -1; db <= 1; ++db) {
      if (dh == 0 && db == 0) continue;
      const int b = band + db;
      // Bands end at the poles, so there is no neighbour beyond the first or last; hours run in a
      // circle, and hour 0 has the last hour beside it.
      if (b < 0 || b >= kZoneBands) continue;
      zones.emplace_back((hour + dh + kZoneHours) % kZoneHours, b);
    }
  }
  return 0;
}

}  // namespace helvo
