// Star symbol sizes, the size stretch over the chart's own magnitude
// histogram, and the Milky Way outline.
#include "starsizes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bytes.h"
#include "chartio.h"
#include "constants.h"
#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"
#include "helvo.h"

namespace helvo {

int16_t StarSizeFromMagnitude(double magnitude) {
  if (!(magnitude > -100.0)) return kSmallestStarSize;  // unknown, NaN included
  if (magnitude >= 22.0) return kSmallestStarSize;
  if (magnitude < -1.0) return kLargestStarSize;
  return static_cast<int16_t>(std::floor(23.0 - magnitude));
}

void StretchStarSizes() {
  ObjectList& list = Lists().objects;
  const int stretch = ChartState().starStretch;
  if (stretch < 1 || list.records == nullptr) return;

  // Bins k = -1..22 live at index k + 1.
  constexpr int kBins = 24;
  int32_t histogram[kBins] = {};
  int32_t stars = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const DrawnObject& o = list.records[i];
    if (o.kind != KindStar || !(o.magnitude > -1000.0f)) continue;
    const double m = o.magnitude;
    int bin;
    if (m < -1.0) bin = -1;
    else if (m > 22.0) bin = 22;
    else bin = static_cast<int>(std::floor(m));
    ++histogram[bin + 1];
    ++stars;
  }

  int peak = -1;
  for (int k = -1; k <= 22; ++k) {
    if (histogram[k + 1] > histogram[peak + 1]) peak = k;
  }
  const int32_t threshold = stars / 100 < 1 ? 1 : stars / 100;

  bool haveLo = false, haveHi = false;
  int lo = 0, hi = 0;
  for (int k = -1; k <= 22; ++k) {
    if (!haveLo) {
      if (histogram[k + 1] >= threshold) {
        lo = k;
        haveLo = true;
      }
    } else if (!haveHi && k >= peak && histogram[k + 1] <= threshold) {
      hi = k;
      haveHi = true;
    }
  }
  if (!haveLo || !haveHi || lo == hi) return;

  const double sizeLo = 23 - lo;
  const double sizeHi = 23 - hi;
  const double up = 25 - sizeLo;
  const double down = sizeHi - 1;
  if (up < 1 && down < 1) return;

  const double f = std::pow(stretch / 5.0, 1.6);
  const double d = up >= down ? up * f : down * f;
  const double newLo = std::fmin(sizeLo + d, 25.0);
  const double newHi = std::fmax(sizeHi - d, 1.0);
  const double a = (newLo - newHi) / (lo - hi);
  const double b = (newLo * hi - newHi * lo) / (hi - lo);

  for (int32_t i = 0; i < list.count; ++i) {
    DrawnObject& o = list.records[i];
    if (o.kind != KindStar) continue;
    const double m = o.magnitude;
    if (!(m >= -1.0 && m < 22.0)) continue;
    double size = std::floor(a * m + b);
    if (size < kSmallestStarSize) size = kSmallestStarSize;
    if (size > kLargestStarSize) size = kLargestStarSize;
    o.size1 = static_cast<int16_t>(size);
  }
}

namespace {

constexpr int16_t kMilkyWayCannotOpen = 5832;
constexpr int16_t kMilkyWayCannotRead = 5833;
constexpr int kMilkyWayEntryBytes = 8;

}  // namespace

namespace {

// One entry of helvo.mkw with the unit vector of its position; an entry with
// ra <= -1000 ends a contour.
struct MilkyWayEntry {
  float ra, dec;
  double vector[3];
};

// The outline in runs of kMilkyWayRun entries, each with a bound on the
// chord from its first entry's vector to every other of its vectors (a
// little widened), or -1 for a run that ends a contour or the outline: a
// chart whose frame is far from the whole run skips its entries unread.
// Runs of kMilkyWayLongRun entries (16 runs) have such a bound too, so that a
// small chart passes over most of the outline a long run at a time.
constexpr size_t kMilkyWayRun = 16;
constexpr size_t kMilkyWayLongRun = 256;
struct MilkyWayOutline {
  std::vector<MilkyWayEntry> entries;
  std::vector<double> runChord, longRunChord;
};

// The bounds of the runs of `length` entries of `entries`, as above.
std::vector<double> RunChords(const std::vector<MilkyWayEntry>& entries, size_t length) {
  std::vector<double> chords(entries.size() / length, -1.0);
  for (size_t run = 0; run < chords.size(); ++run) {
    const MilkyWayEntry* e = entries.data() + run * length;
    double chord = 0;
    bool marker = false;
    for (size_t k = 0; k < length; ++k) {
      marker = marker || e[k].ra <= -1000.0;
      const double dx = e[k].vector[0] - e[0].vector[0], dy = e[k].vector[1] - e[0].vector[1],
                   dz = e[k].vector[2] - e[0].vector[2];
      chord = std::max(chord, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (!marker) chords[run] = chord * (1 + 1e-9) + 1e-12;
  }
  return chords;
}

// Where the kept outline was read from: the catalogue folder asked for, the
// file's path as it was resolved then, and the identities of that file and
// of its folder when both were settled (else unknown: read again).
struct MilkyWaySource {
  std::string catalogFolder, path, folder;
  FileIdentity file, folderIdentity;
};

// True when the kept outline is still the file's: same catalogue folder, and
// the file and its folder (a file of the exact name added beside a name
// found by its case would be resolved instead) keep their identities.
bool KeptOutlineIsCurrent(const MilkyWaySource& source, const std::string& catalogFolder) {
  return source.file.known && source.catalogFolder == catalogFolder &&
         IdentityOfPath(source.folder) == source.folderIdentity && IdentityOfPath(source.path) == source.file;
}

// The source of the outline just read from `fd`; unknown identities when the
// file or its folder changed too recently to be sure that a later change
// would show, or when the resolved path is no longer the file read.
MilkyWaySource SourceOf(int fd, const std::string& catalogFolder) {
  MilkyWaySource source;
  source.catalogFolder = catalogFolder;
  source.path = ResolvePath(catalogFolder, "Helvo.mkw");
  const size_t slash = source.path.rfind('/');
  source.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : source.path.substr(0, slash);
  const FileIdentity file = IdentityOfDescriptor(fd);
  const FileIdentity folder = IdentityOfPath(source.folder);
  if (!source.path.empty() && SettledIdentity(file) && SettledIdentity(folder) &&
      IdentityOfPath(source.path) == file) {
    source.file = file;
    source.folderIdentity = folder;
  }
  return source;
}

// Reads the outline of the catalogue folder. A chart of an unchanged file
// (its identity and its folder's, two stats) uses the outline kept from the
// last read; otherwise the file is read, and its positions are turned into
// unit vectors again only when its bytes differ from the last ones read.
// 0, or -1 with message 5832 or 5833.
int16_t LoadMilkyWay(const MilkyWayOutline** outline) {
  static std::vector<unsigned char> lastBytes;
  static MilkyWayOutline kept;
  static MilkyWaySource source;
  std::vector<MilkyWayEntry>& decoded = kept.entries;
  const LastChartState& state = ChartState();
  if (KeptOutlineIsCurrent(source, state.catalogFolder)) {
    *outline = &kept;
    return 0;
  }
  source = MilkyWaySource{};
  int64_t size = 0;
  const int fd = OpenResolved(state.catalogFolder, "Helvo.mkw", &size);
  if (fd < 0) return Fail(kMilkyWayCannotOpen);
  FileCloser closer(fd);

  unsigned char header[2];
  if (!ReadExactly(fd, header, 2)) return Fail(kMilkyWayCannotRead);
  const int16_t count = GetI16(header);
  if (count < 0) return Fail(kMilkyWayCannotRead);
  // The whole outline in one read: at most 32767 entries of 8 bytes, into a
  // buffer kept between charts (the last bytes' or its own), so that an
  // outline of the same size is neither allocated nor cleared again.
  static std::vector<unsigned char> data;
  data.resize(static_cast<size_t>(count) * kMilkyWayEntryBytes);
  if (!data.empty() && !ReadExactly(fd, data.data(), data.size())) return Fail(kMilkyWayCannotRead);
  if (data != lastBytes || decoded.size() != static_cast<size_t>(count)) {
    decoded.resize(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
      const unsigned char* p = data.data() + static_cast<size_t>(i) * kMilkyWayEntryBytes;
      MilkyWayEntry& e = decoded[static_cast<size_t>(i)];
      e.ra = GetF32(p);
      e.dec = GetF32(p + 4);
      const double cosDec = std::cos(static_cast<double>(e.dec));
      e.vector[0] = cosDec * std::cos(static_cast<double>(e.ra));
      e.vector[1] = cosDec * std::sin(static_cast<double>(e.ra));
      e.vector[2] = std::sin(static_cast<double>(e.dec));
    }
    kept.runChord = RunChords(decoded, kMilkyWayRun);
    kept.longRunChord = RunChords(decoded, kMilkyWayLongRun);
    lastBytes.swap(data);
  }
  source = SourceOf(fd, state.catalogFolder);
  *outline = &kept;
  return 0;
}

}  // namespace

int16_t FillMilkyWay(PointList& list) {
  const LastChartState& state = ChartState();
  // A caller that cannot use the outline for this chart asks for none.
  if (state.milkyWayCapacity < 0) return 0;
  const ChartGeometry& g = state.geometry;
  const MilkyWayOutline* outline = nullptr;
  if (LoadMilkyWay(&outline) < 0) return -1;

  const double boxX = g.halfWidth;
  const double boxY = state.aspect > 1.0 ? g.halfHeight / state.aspect : g.halfHeight;
  // An entry farther from the centre than any point of the box (the circle
  // through the box's corners) is outside without projecting it; it is
  // projected only if the outline runs out to it or in from it.
  const double reach = std::hypot(boxX, boxY) * g.field / 2 + 1e-6;
  const double nearest = reach < kPi ? std::cos(reach) : -2.0;  // cosine of the distance
  const double centre[3] = {std::cos(g.centreDec) * std::cos(g.centreRa),
                            std::cos(g.centreDec) * std::sin(g.centreRa), std::sin(g.centreDec)};

  struct Point {
    const MilkyWayEntry* entry = nullptr;
    double x = 0, y = 0;
    bool projected = false, inside = false;
  };
  const ChartProjection& projection = ChartProjection::OfLastChart();
  auto project = [&](Point& p) {
    if (p.projected) return;
    projection.ForwardVector(p.entry->vector[0], p.entry->vector[1], p.entry->vector[2], &p.x, &p.y);
    p.projected = true;
  };

  bool havePrevious = false;
  Point previous;
  bool penUp = true;
  // One position of the outline after the previous one; inlined into the
  // loop, whose every entry comes through it.
  auto addPosition = [&](const MilkyWayEntry& entry) __attribute__((always_inline)) {
    Point q;
    q.entry = &entry;
    const double* v = entry.vector;
    const double cosDistance = projection.CosDistanceOfVector(v[0], v[1], v[2]);
    if (cosDistance >= nearest) {
      projection.ForwardVectorAt(v[0], v[1], v[2], cosDistance, &q.x, &q.y);
      q.projected = true;
      q.inside = std::fabs(q.x) <= boxX && std::fabs(q.y) <= boxY;
    }
    const bool previousIn = havePrevious && previous.inside;
    if (q.inside) {
      if (havePrevious && !previous.inside) {
        project(previous);
        if (!AppendValue(list, previous.x) || !AppendValue(list, previous.y)) return false;
      }
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return false;
      penUp = false;
    } else if (previousIn) {
      project(q);
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return false;
      penUp = false;
    } else if (havePrevious) {
      if (!penUp) {
        if (!AppendValue(list, HELVO_PEN_UP)) return false;
        penUp = true;
      }
    }
    havePrevious = true;
    previous = q;
    return true;
  };
  // Contours are closed rings whose first position is not repeated at their
  // end: the segment from the last position back to the first is part of
  // the outline. Without it a ring that starts inside the chart leaves a gap
  // through which the fill floods the sky around the band.
  const MilkyWayEntry* first = nullptr;
  int positions = 0;
  auto closeRing = [&] {
    const MilkyWayEntry* start = positions >= 3 ? first : nullptr;
    first = nullptr;
    positions = 0;
    return start == nullptr || addPosition(*start);
  };
  // True when every vector of the run lies farther than the circle: then
  // |v - centre| >= |first - centre| - chord, and v . centre is
  // 1 - |v - centre|^2 / 2 below the circle's cosine, with a margin far
  // above the rounding of the products.
  auto runIsClear = [&](const std::vector<double>& chords, size_t length, size_t run) {
    const double chord = chords[run];
    if (chord < 0) return false;
    const double* v = outline->entries[run * length].vector;
    const double dx = v[0] - centre[0], dy = v[1] - centre[1], dz = v[2] - centre[2];
    const double gap = std::sqrt(dx * dx + dy * dy + dz * dz) - chord;
    return gap > 0 && 1 - gap * gap / 2 < nearest - 1e-9;
  };
  const std::vector<MilkyWayEntry>& entries = outline->entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const MilkyWayEntry& entry = entries[i];
    if (entry.ra <= -1000.0) {
      if (!closeRing()) return -1;
      // A full list fails here even when the marker only replaces the last
      // value, so the caller's enlarge-and-retry sees one rule for the list.
      if (list.count >= list.capacity) return Fail(list.fullMessage);
      if (penUp && list.count > 0) {
        list.values[list.count - 1] = HELVO_END_OF_SET;
      } else if (!AppendValue(list, HELVO_END_OF_SET)) {
        return -1;
      }
      havePrevious = false;
      penUp = true;
      continue;
    }
    if (first == nullptr) first = &entry;
    ++positions;
    if (!addPosition(entry)) return -1;
    // After two entries beyond the circle the pen is up and the previous
    // entry is outside: the rest of a clear run adds nothing to the list and
    // leaves only its last entry as the previous one.
    const size_t longRun = i / kMilkyWayLongRun, run = i / kMilkyWayRun;
    size_t last = 0;
    if (i % kMilkyWayLongRun == 1 && longRun < outline->longRunChord.size() &&
        runIsClear(outline->longRunChord, kMilkyWayLongRun, longRun)) {
      last = longRun * kMilkyWayLongRun + kMilkyWayLongRun - 1;
    } else if (i % kMilkyWayRun == 1 && run < outline->runChord.size() &&
               runIsClear(outline->runChord, kMilkyWayRun, run)) {
      last = run * kMilkyWayRun + kMilkyWayRun - 1;
    }
    if (last != 0) {
      positions += static_cast<int>(last - i);
      previous = Point{};
      previous.entry = &entries[last];
      i = last;
    }
  }
  // A last ring without its end marker is closed all the same.
  if (!closeRing()) return -1;
  return 1;
}

}  // namespace helvo
