// The SAO star catalogue: 24 zone files of 18 declination bands whose stars
// are stored brightest first, and the information file with names and
// designations.
#include <charconv>
#include <cmath>
#include <cstring>
#include <climits>
#include <string>

#include "bytes.h"
#include "catalog_common.h"
#include "chartio.h"
#include "constants.h"
#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"
#include "helvo.h"
#include "saoinfo.h"
#include "starsizes.h"
#include "textreader.h"

namespace helvo {
namespace {

constexpr int16_t kSaoCannotOpen = 71;
constexpr int16_t kSaoCannotRead = 72;
constexpr int16_t kSaoCannotReadStars = 73;
constexpr int16_t kSaoUnknownSpectrum = 74;

constexpr int kSaoZoneHeaderBytes = 4 + 3 * 4 * kZoneBands;
constexpr int kStarBytes = 13;
// Stars read per call: a band is read in a few large reads, never a record
// per call, and a bright limit does not pull in a whole faint band.
constexpr int kStarsPerRead = 1024;

// Colour class and spectral letter by the low four bits of the code.
struct Spectrum {
  int16_t colour;
  char letter;
};
constexpr Spectrum kSpectra[16] = {
    {0, '?'}, {3, 'A'}, {4, 'F'}, {3, ' '}, {6, 'K'}, {5, 'G'}, {7, 'M'}, {2, 'B'},
    {5, '+'}, {8, 'C'}, {8, 'R'}, {9, 'N'}, {1, 'O'}, {1, 'W'}, {5, 'P'}, {8, 'C'},
};

struct ZoneHeader {
  int32_t smallest[kZoneBands];
  int32_t largest[kZoneBands];
  int32_t offset[kZoneBands];
};

std::string ZoneFileName(int hour) {
  char name[] = "Helvo.s00";
  name[7] = static_cast<char>('0' + hour / 10);
  name[8] = static_cast<char>('0' + hour % 10);
  return name;
}

// Opens the zone file of an hour and reads its header. Returns the
// descriptor, or -1 with message 71 or 72.
int OpenSaoZone(int hour, ZoneHeader* header) {
  int64_t size = 0;
  const int fd = OpenResolved(ChartState().catalogFolder, ZoneFileName(hour), &size);
  if (fd < 0) {
    StoreMessage(kSaoCannotOpen);
    return -1;
  }
  unsigned char bytes[kSaoZoneHeaderBytes];
  if (!ReadExactlyAt(fd, 0, bytes, sizeof bytes)) {
    FileCloser closer(fd);
    StoreMessage(kSaoCannotRead);
    return -1;
  }
  for (int b = 0; b < kZoneBands; ++b) {
    header->smallest[b] = GetI32(bytes + 4 + 4 * b);
    header->largest[b] = GetI32(bytes + 4 + 4 * kZoneBands + 4 * b);
    header->offset[b] = GetI32(bytes + 4 + 8 * kZoneBands + 4 * b);
  }
  return fd;
}

// Reads the star count of a band. Returns the count, or -1 with message 72.
int32_t ReadBandCount(int fd, const ZoneHeader& header, int band) {
  unsigned char bytes[2];
  if (!ReadExactlyAt(fd, header.offset[band], bytes, 2)) {
    StoreMessage(kSaoCannotRead);
    return -1;
  }
  return GetI16(bytes);
}

struct SaoStar {
  int32_t sao;
  float ra;
  float dec;
  int8_t magnitude10;
  uint8_t spectrum;
};

inline SaoStar DecodeStar(const unsigned char* p) {
  SaoStar s;
  // Numbers above 65535 do not fit the 16-bit low part: the high byte holds
  // the ten-thousands.
  s.sao = static_cast<int8_t>(p[0]) * 10000 + GetI16(p + 1);
  s.ra = GetF32(p + 3);
  s.dec = GetF32(p + 7);
  s.magnitude10 = static_cast<int8_t>(p[11]);
  s.spectrum = p[12];
  return s;
}

void WriteDesignation(char (&name)[16], int32_t sao) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, "SAO ", 4);
  std::to_chars(name + 4, name + sizeof name - 1, sao);
}

// Reads a band's stars in large blocks and hands each to `visit` until it
// returns false. Returns 0, or -1 with message 73.
template <typename Visit>
int16_t ReadBand(int fd, int64_t start, int32_t count, Visit visit) {
  static unsigned char buffer[kStarsPerRead * kStarBytes];
  int64_t offset = start;
  int32_t left = count;
  while (left > 0) {
    const int32_t chunk = left < kStarsPerRead ? left : kStarsPerRead;
    if (!ReadExactlyAt(fd, offset, buffer, static_cast<size_t>(chunk) * kStarBytes)) {
      return Fail(kSaoCannotReadStars);
    }
    for (int32_t i = 0; i < chunk; ++i) {
      if (!visit(DecodeStar(buffer + i * kStarBytes))) return 0;
    }
    offset += static_cast<int64_t>(chunk) * kStarBytes;
    left -= chunk;
  }
  return 0;
}

}  // namespace

int16_t FillSaoStars(int32_t& appended) {
  appended = 0;
  const LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  const bool noLimit = state.starLimit >= 1000.0;
  // A star on the frame lies at most hypot(X0, Y0) F / 2 from the centre, so
  // one farther in declination alone is off the chart without projecting it.
  const double reach = std::hypot(g.halfWidth, g.halfHeight) * g.field / 2 + 1e-6;
  const bool screen = reach < kPi;
  const ChartProjection& projection = ChartProjection::OfLastChart();

  for (int hour = 0; hour < kZoneHours; ++hour) {
    bool touched = false;
    for (int band = 0; band < kZoneBands; ++band) touched = touched || state.zoneMask[hour][band] != 0;
    if (!touched) continue;
    // One open per hour file for all its bands of the chart.
    ZoneHeader header;
    const int fd = OpenSaoZone(hour, &header);
    if (fd < 0) return -1;
    FileCloser closer(fd);
    for (int band = 0; band < kZoneBands; ++band) {
      if (state.zoneMask[hour][band] == 0) continue;
      const int32_t count = ReadBandCount(fd, header, band);
      if (count < 0) return -1;

      bool failed = false;
      const int16_t read = ReadBand(fd, int64_t{header.offset[band]} + 2, count, [&](const SaoStar& s) {
        double magnitude = s.magnitude10 / 10.0;
        if (magnitude > state.starLimit) return false;  // the rest of the band is fainter
        if (magnitude <= -10.0) {
          if (!noLimit) return true;
          magnitude = 9.0;
        }
        if (screen && std::fabs(s.dec - g.centreDec) > reach) return true;
        double x, y;
        projection.Forward(s.ra, s.dec, &x, &y);
        if (std::fabs(x) > g.halfWidth || std::fabs(y) > g.halfHeight) return true;
        const Spectrum& spectrum = kSpectra[s.spectrum & 0x0F];
        if (spectrum.colour == 0) {
          StoreMessage(kSaoUnknownSpectrum);
          failed = true;
          return false;
        }
        DrawnObject o{};
        SetStarObject(o, SourceSao, s.ra, s.dec, x, y, magnitude);
        o.size2 = spectrum.colour;
        WriteDesignation(o.name, s.sao);
        o.code = static_cast<uint8_t>(spectrum.letter);
        const bool placed = AppendObject(o);
        ++appended;
        if (!placed) failed = true;
        return placed;
      });
      if (read < 0 || failed) return -1;
    }
  }
  return 0;
}

HELVO_EXPORT int16_t SearchSaoNum(int32_t sao, double* ra, double* dec, int16_t* message) {
  MessageTarget target(message);
  return Guarded(kSaoCannotReadStars, [&]() -> int16_t {
    for (int hour = 0; hour < kZoneHours; ++hour) {
      ZoneHeader header;
      const int fd = OpenSaoZone(hour, &header);
      if (fd < 0) return -1;
      FileCloser closer(fd);
      for (int band = 0; band < kZoneBands; ++band) {
        // The number ranges let a search skip every other band unread.
        if (sao < header.smallest[band] || sao > header.largest[band]) continue;
        const int32_t count = ReadBandCount(fd, header, band);
        if (count < 0) return -1;
        bool found = false;
        const int16_t read =
            ReadBand(fd, int64_t{header.offset[band]} + 2, count, [&](const SaoStar& s) {
              if (s.sao != sao) return true;
              *ra = s.ra;
              *dec = s.dec;
              found = true;
              return false;
            });
        if (read < 0) return -1;
        if (found) return 0;
      }
    }
    return -1;
  });
}

namespace {

// The information file as last read, with the identity of the file it came
// from: a chart labels many stars, and each label looks its star up.
struct CachedSaoInfo {
  std::string path;  // resolved
  FileIdentity identity;
  SaoInfoFile file;
};

CachedSaoInfo& SaoInfoCache() {
  static CachedSaoInfo cache;
  return cache;
}

}  // namespace

int16_t LoadSaoInfoFile(const SaoInfoFile** shared) {
  CachedSaoInfo& cache = SaoInfoCache();
  const std::string path = ResolvePath(ChartState().catalogFolder, "Helvo.sao");
  if (cache.identity.known && path == cache.path && IdentityOfPath(path) == cache.identity) {
    *shared = &cache.file;
    return 0;
  }
  cache.identity = {};
  int64_t size = 0;
  const int fd = OpenResolved(ChartState().catalogFolder, "Helvo.sao", &size);
  if (fd < 0) return Fail(kSaoInfoCannotOpen);
  FileCloser closer(fd);
  if (size < kSaoInfoTablesBytes || size > INT32_MAX) return Fail(kSaoInfoCannotRead);
  SaoInfoFile& file = cache.file;
  file.bytes.resize(static_cast<size_t>(size));
  if (!ReadExactlyAt(fd, 0, file.bytes.data(), file.bytes.size())) return Fail(kSaoInfoCannotRead);
  for (int g = 0; g < kSaoGroups; ++g) {
    file.groupOffset[g] = GetI32(file.bytes.data() + 4 * g);
    file.groupCount[g] = GetI16(file.bytes.data() + 4 * kSaoGroups + 2 * g);
  }
  cache.path = path;
  if (!path.empty()) cache.identity = IdentityOfDescriptor(fd);
  *shared = &cache.file;
  return 0;
}

bool DecodeSaoInfoRecord(const SaoInfoFile& file, int64_t offset, SaoInfoRecord* record) {
  if (offset < 0 || offset + kSaoInfoRecordBytes > static_cast<int64_t>(file.bytes.size())) {
    return false;
  }
  const unsigned char* p = file.bytes.data() + offset;
  record->sao = GetI32(p);
  record->flamsteed = GetI16(p + 4);
  record->bayer = GetI16(p + 6);
  record->bayerComponent = GetI16(p + 8);
  record->constellation = GetI16(p + 10);
  record->magnitude = GetF32(p + 12);
  record->variable = p[16];
  record->multiple = p[17];
  record->luminosity = p[18];
  record->further[0] = p[19];
  record->further[1] = p[20];
  record->nameLength = static_cast<int8_t>(p[21]);
  record->nameOffset = GetI32(p + 22);
  return true;
}

namespace {

// The stored name of a record, at most `capacity - 1` bytes and terminated;
// false when the name does not lie in the file.
bool CopySaoName(const SaoInfoFile& file, const SaoInfoRecord& record, char* out,
                 size_t capacity) {
  const int64_t start = record.nameOffset;
  const int64_t length = record.nameLength;
  if (start < 0 || start + length > static_cast<int64_t>(file.bytes.size())) return false;
  size_t n = 0;
  while (n + 1 < capacity && n < static_cast<size_t>(length) &&
         file.bytes[static_cast<size_t>(start) + n] != 0) {
    out[n] = static_cast<char>(file.bytes[static_cast<size_t>(start) + n]);
    ++n;
  }
  out[n] = 0;
  return true;
}

constexpr size_t kSaoNameCapacity = 32;

}  // namespace

HELVO_EXPORT int16_t InfoSao(int32_t sao, SaoInfoRecord* record, char name[32],
                             int16_t* message) {
  MessageTarget target(message);
  return Guarded(kSaoInfoCannotRead, [&]() -> int16_t {
    const SaoInfoFile* shared = nullptr;
    if (LoadSaoInfoFile(&shared) < 0) return -1;
    const SaoInfoFile& file = *shared;
    const int32_t group = sao / 1000;
    if (sao < 0 || group >= kSaoGroups) return 1;  // no group can hold it
    int64_t offset = file.groupOffset[group];
    for (int16_t i = 0; i < file.groupCount[group]; ++i, offset += kSaoInfoRecordBytes) {
      if (!DecodeSaoInfoRecord(file, offset, record)) return Fail(kSaoInfoCannotRead);
      if (record->sao != sao) continue;
      if (record->nameLength > 0) {
        // A name may be stored longer than the caller's 32 bytes: keep 31 and
        // always terminate.
        char copy[kSaoNameCapacity];
        if (!CopySaoName(file, *record, copy, sizeof copy)) return Fail(kSaoInfoCannotRead);
        std::memcpy(name, copy, std::strlen(copy) + 1);
      }
      return 0;
    }
    return 1;
  });
}

HELVO_EXPORT int16_t SearchSaoName(const char* name, double* ra, double* dec, int16_t* message) {
  MessageTarget target(message);
  return Guarded(kSaoInfoCannotRead, [&]() -> int16_t {
    char wanted[kSaoNameCapacity] = {};
    if (name != nullptr) {
      std::strncpy(wanted, name, sizeof wanted - 1);
    }
    ToLowerAscii(wanted, wanted);
    const SaoInfoFile* shared = nullptr;
    if (LoadSaoInfoFile(&shared) < 0) return -1;
    const SaoInfoFile& file = *shared;
    int32_t foundSao = -1;
    bool failed = false;
    if (ForEachSaoInfoRecord(file, [&](const SaoInfoRecord& r) {
          if (r.nameLength <= 0) return true;
          char stored[128];
          if (!CopySaoName(file, r, stored, sizeof stored)) {
            failed = true;
            return false;
          }
          ToLowerAscii(stored, stored);
          if (std::strcmp(stored, wanted) != 0) return true;
          foundSao = r.sao;
          return false;
        }) < 0) {
      return -1;
    }
    if (failed) return Fail(kSaoInfoCannotRead);
    if (foundSao < 0) return -1;
    return SearchSaoNum(foundSao, ra, dec, message);
  });
}

}  // namespace helvo
