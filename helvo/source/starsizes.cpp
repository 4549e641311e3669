// Star symbol sizes, the size stretch over the chart's own magnitude
// histogram, and the Milky Way outline.
#include "starsizes.h"

#include <cmath>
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
  // NaN, from a damaged catalogue, counts as unknown like -100 and below.
  if (!(magnitude > -100.0 && magnitude < 22.0)) return kSmallestStarSize;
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

int16_t FillMilkyWay(PointList& list) {
  const LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  int64_t size = 0;
  const int fd = OpenResolved(state.catalogFolder, "Helvo.mkw", &size);
  if (fd < 0) return Fail(kMilkyWayCannotOpen);
  FileCloser closer(fd);

  unsigned char header[2];
  if (!ReadExactly(fd, header, 2)) return Fail(kMilkyWayCannotRead);
  const int16_t entries = GetI16(header);
  if (entries < 0) return Fail(kMilkyWayCannotRead);
  // The whole outline in one read: at most 32767 entries of 8 bytes.
  std::vector<unsigned char> data(static_cast<size_t>(entries) * kMilkyWayEntryBytes);
  if (!data.empty() && !ReadExactly(fd, data.data(), data.size())) return Fail(kMilkyWayCannotRead);

  const double boxX = g.halfWidth;
  const double boxY = state.aspect > 1.0 ? g.halfHeight / state.aspect : g.halfHeight;
  // An entry farther in declination from the centre than any point of the
  // box is outside without projecting it; it is projected only if the
  // outline runs out to it or in from it.
  const double reach = std::hypot(boxX, boxY) * g.field / 2 + 1e-6;
  const bool screen = reach < kPi;

  struct Point {
    double ra = 0, dec = 0, x = 0, y = 0;
    bool projected = false, inside = false;
  };
  auto project = [&](Point& p) {
    if (p.projected) return;
    Equa2XY(p.ra, p.dec, g.centreRa, g.centreDec, g.field, g.rotation, g.mirror, &p.x, &p.y);
    p.projected = true;
  };

  bool havePrevious = false;
  Point previous;
  bool penUp = true;
  for (int16_t i = 0; i < entries; ++i) {
    const unsigned char* p = data.data() + static_cast<size_t>(i) * kMilkyWayEntryBytes;
    Point q;
    q.ra = GetF32(p);
    q.dec = GetF32(p + 4);
    if (q.ra <= -1000.0) {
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
    if (!screen || std::fabs(q.dec - g.centreDec) <= reach) {
      project(q);
      q.inside = std::fabs(q.x) <= boxX && std::fabs(q.y) <= boxY;
    }
    const bool previousIn = havePrevious && previous.inside;
    if (q.inside) {
      if (havePrevious && !previous.inside) {
        project(previous);
        if (!AppendValue(list, previous.x) || !AppendValue(list, previous.y)) return -1;
      }
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return -1;
      penUp = false;
    } else if (previousIn) {
      project(q);
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return -1;
      penUp = false;
    } else if (havePrevious) {
      if (!penUp) {
        if (!AppendValue(list, HELVO_PEN_UP)) return -1;
        penUp = true;
      }
    }
    havePrevious = true;
    previous = q;
  }
  return 1;
}

}  // namespace helvo
