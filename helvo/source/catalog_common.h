// Helpers shared by the zoned catalogue readers: whole-range reads, the zone
// header of the deep-sky style files, the deep-sky magnitude filter, the
// projection with the last chart's geometry, text fields and the disc prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helvo.h"
#include "starsizes.h"
#include "state.h"

namespace helvo {


// An open file descriptor closed when the scope ends.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset(int fd);
  // Gives the descriptor up without closing it (the caller closed it).
  void release() { fd_ = -1; }

 private:
  int fd_ = -1;
};

// Opens `name` in `folder` (case-insensitive lookup); size receives the size.
int OpenCatalogFile(std::string_view folder, std::string_view name, int64_t* size);
// Opens a full path (case-insensitive lookup of each component).
int OpenCatalogPath(std::string_view path, int64_t* size);

// Reads exactly `size` bytes at `offset` into `out` with one read call (two
// when the system returns short). False when the file ends early or fails.
bool ReadRange(int fd, int64_t offset, size_t size, std::vector<unsigned char>& out);
bool ReadRange(int fd, int64_t offset, size_t size, unsigned char* out);

// The zone header of helvo.dsk and helvo.rni: i32 offsets and i16 counts of
// the 432 zones, zone = hour * 18 + band.
constexpr int kZoneCount = kZoneHours * kZoneBands;
constexpr int kZoneHeaderBytes = kZoneCount * 6;
struct ZoneTable {
  int32_t offset[kZoneCount];
  int16_t count[kZoneCount];
};
bool ReadZoneTable(int fd, ZoneTable& table);
// Opens `name` in `folder` and reads its zone header; 0, or -1 with
// `openMessage` (no such file) or `tableMessage` (header unreadable).
int16_t OpenZonedFile(std::string_view folder, std::string_view name, int16_t openMessage,
                      int16_t tableMessage, FileHandle& file, ZoneTable& table);
// Reads the records of `zone` into `bytes` (empty for a zone without any);
// false when they cannot be read.
bool ReadZoneRecords(int fd, const ZoneTable& table, int zone, size_t recordSize,
                     std::vector<unsigned char>& bytes);

// Deep-sky magnitude filter with the last chart's deep-sky limit L: an
// unknown magnitude passes only when L >= 1000 and is drawn as -1000; a known
// one passes when L >= 1000 or it is at most L. `drawn` receives the value.
bool PassDeepSkyMagnitude(bool known, double magnitude, float* drawn);

// Projects with the last chart's geometry.
void ProjectOnChart(double ra, double dec, double* x, double* y);

// Projects with the last chart's geometry; true when (x, y) lies inside the
// frame (edges included, a position that does not project is outside).
bool ProjectInsideFrame(double ra, double dec, double* x, double* y);

// An object of `kind` and `source` drawn at (x, y) of the chart from the
// position (ra, dec), radians; the other fields are left as they were.
void PlaceObject(DrawnObject& o, int16_t kind, int16_t source, double ra, double dec, double x,
                 double y);
// A star of `source` drawn at (x, y) of the chart: position (radians),
// symbol size and magnitude set; the other fields are left as they were.
void SetStarObject(DrawnObject& o, int16_t source, double ra, double dec, double x, double y,
                   double magnitude);

// Copies text into a fixed field of `width` bytes: at most width - 1 bytes
// and a terminator, the rest zeros.
void CopyField(char* destination, size_t width, std::string_view text);
// A text field of a record: the bytes up to the first zero or `width`.
std::string_view FieldText(const unsigned char* p, size_t width);

// Milliarcseconds to radians: value / 1000 / 3600 * pi / 180.
inline double MasToRadians(double mas) { return mas / 1000.0 / 3600.0 * 3.141592654 / 180.0; }

// Asks the registered prompt; false (Cancel) when none is registered.
bool AskForDisc(const char* caption, const std::string& text);

// A bound on the sky positions that can land inside the last chart's frame,
// from a 41 x 41 lattice of the frame with a margin: dense star readers test
// it before projecting. Open (no bound) for large fields or around a pole.
struct FieldBounds {
  bool open = true;
  double decMin = -10, decMax = 10;  // radians
  double raCentre = 0;               // radians
  double raHalfSpan = 10;            // radians, around raCentre
  bool Contains(double ra, double dec) const;
};
FieldBounds ComputeFieldBounds();

// The 41 x 41 lattice of the frame that the region readers sample: y from Y0
// down to -Y0, x from -X0 to X0, in twentieths, ends included (tolerance
// 1e-7). Calls visit(ra, dec) for each point.
template <typename Visit>
void VisitFrameLattice(Visit visit);

}  // namespace helvo

#include "coordinates.h"

namespace helvo {

template <typename Visit>
void VisitFrameLattice(Visit visit) {
  const ChartGeometry& g = ChartState().geometry;
  const ChartProjection& projection = ChartProjection::OfLastChart();
  const double x0 = g.halfWidth, y0 = g.halfHeight;
  const double stepX = x0 / 20.0, stepY = y0 / 20.0;
  for (int row = 0; row <= 40; ++row) {
    const double y = y0 - stepY * row;
    if (y < -y0 - 1e-7) break;
    for (int col = 0; col <= 40; ++col) {
      const double x = -x0 + stepX * col;
      if (x > x0 + 1e-7) break;
      double ra = 0, dec = 0;
      projection.Inverse(x, y, &ra, &dec);
      visit(ra, dec);
    }
  }
}

}  // namespace helvo

namespace helvo {

// The index of the Tycho-2 and UCAC1 files: 4 bytes not read, then the file
// offsets of the 24 hours' band tables; each band entry is an i32 record
// offset and an i32 record count.
struct HourIndex {
  int32_t hourOffset[kZoneHours];
};
bool ReadHourIndex(int fd, HourIndex& index);
// The entry at `position` (the hour's table + 8 * band).
bool ReadZoneEntry(int fd, int64_t position, int64_t* offset, int64_t* count);
// Opens the hour-indexed file at `path` and reads its index; 0, or -1 with
// `openMessage` (no such file) or `indexMessage` (index unreadable).
int16_t OpenHourIndexedFile(const std::string& path, int16_t openMessage,
                            int16_t indexMessage, FileHandle& file, HourIndex& index);
// Reads `count` records of `recordSize` bytes at `offset` into `bytes`. The
// offset and count come from the file itself: false, before any buffer is
// sized, when they do not fit in the file (a damaged index).
bool ReadCountedRecords(int fd, int64_t offset, int64_t count, size_t recordSize,
                        std::vector<unsigned char>& bytes);
// Reads the records of one zone of an hour-indexed file into `bytes`; false
// when the band entry or the records cannot be read.
bool ReadHourIndexedZone(int fd, const HourIndex& index, int hour, int band,
                         size_t recordSize, std::vector<unsigned char>& bytes);

// Zones to search for a star identified at a drawn position: its own zone,
// then (when proper motions moved the drawn position) the eight around it.
// -1 when the position has no zone (ZoneOfPosition fails).
int16_t IdentificationZones(double ra, double dec, bool withNeighbours,
                            std::vector<std::pair<int, int>>& zones);

}  // namespace helvo
