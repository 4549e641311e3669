// The coordinate grids: equatorial (meridians and parallels) or alt-azimuth
// (azimuth lines and altitude circles). A wide generator traces whole lines
// from a pole or the zenith when one may be in view or the field is large; a
// fine one traces only the part of the sky under the chart, with a spacing
// fitted to it.
#include <cmath>
#include <vector>

#include "anglememo.h"
#include "constants.h"
#include "coordinates.h"
#include "fills.h"
#include "grid.h"
#include "helvo.h"

namespace helvo {
namespace {

constexpr double kArcsecond = kPi / 648000.0;
constexpr double kSecondOfTime = kPi / 43200.0;
constexpr double kThirtyDegrees = 0.523598776;
constexpr double kSixtyDegrees = 1.047197551;
// Samples nearer a pole than this stay on the line but carry no label.
constexpr double kPoleEpsilon = 0.0000001;

struct StepRow {
  double threshold;
  double spacing;
};

// Declination, altitude and azimuth spacings, in arcseconds.
constexpr StepRow kArcTable[] = {
    {1.5, 1},       {3.5, 2},       {7.5, 5},       {15, 10},       {25, 20},
    {35, 30},       {45, 40},       {55, 50},       {75, 60},       {105, 90},
    {210, 120},     {450, 300},     {1200, 600},    {2700, 1800},   {5400, 3600},
    {9000, 7200},   {12600, 10800}, {27000, 18000}, {45000, 36000}, {1000000, 36000},
};

// Right-ascension spacings of the fine equatorial grid, in seconds of time.
constexpr StepRow kTimeTable[] = {
    {1.5, 1},     {3.5, 2},     {7.5, 5},     {15, 10},     {25, 20},     {50, 30},
    {75, 60},     {105, 90},    {210, 120},   {450, 300},   {900, 600},   {1500, 1200},
    {2100, 1800}, {5400, 3600}, {9000, 7200}, {1000000, 7200},
};

template <size_t N>
double Spacing(const StepRow (&table)[N], double unit, double span) {
  const double wanted = span / 7.0 / unit;
  for (const StepRow& row : table) {
    if (row.threshold >= wanted) return row.spacing * unit;
  }
  return table[N - 1].spacing * unit;
}

const ObservingSite& Site() { return ChartState().site; }

// One kind of grid: where its lines lie on the chart and how they are labelled.
// An angle with its sine and cosine.
struct AngleTrig {
  double angle = 0, sine = 0, cosine = 1;
};

class GridFrame {
 public:
  GridFrame(bool horizontal, PointList& list)
      : horizontal_(horizontal),
        list_(list),
        state_(ChartState()),
        projection_(ChartProjection::OfLastChart()) {
    const ChartGeometry& g = state_.geometry;
    // The circle through the frame's corners, with a hair of slack.
    const double reach = std::hypot(g.halfWidth, g.halfHeight) * g.field / 2 + 1e-6;
    nearest_ = reach < kPi ? std::cos(reach) : -2.0;
    centre_[0] = std::cos(g.centreDec) * std::cos(g.centreRa);
    centre_[1] = std::cos(g.centreDec) * std::sin(g.centreRa);
    centre_[2] = std::sin(g.centreDec);
  }

  // Chart-plane position of a point of the grid's own coordinates (right
  // ascension and declination, or azimuth and altitude).
  void Project(double lon, double lat, double* x, double* y) const {
    if (horizontal_) {
      double ra = lon, dec = lat;
      Horiz2Equa(lon, lat, state_.siderealTime, &Site(), &ra, &dec);
      projection_.Forward(ra, dec, x, y);
      return;
    }
    double v[3];
    Direction(lon, lat, v);
    projection_.ForwardVector(v[0], v[1], v[2], x, y);
  }
  // The same with the sines and cosines of both angles given (an
  // equatorial grid's; a horizontal one takes the angles).
  void Project(const AngleTrig& lon, const AngleTrig& lat, double* x, double* y) const {
    if (horizontal_) {
      Project(lon.angle, lat.angle, x, y);
      return;
    }
    double v[3];
    DirectionFromTrig(lon, lat, v);
    projection_.ForwardVector(v[0], v[1], v[2], x, y);
  }
  // Projects a point, unless it is a point of an equatorial grid beyond the
  // circle that holds the frame (then false: outside without projecting
  // it). The direction serves both steps.
  bool ProjectUnlessClear(const AngleTrig& lon, const AngleTrig& lat, double* x, double* y) const {
    if (horizontal_) {
      Project(lon.angle, lat.angle, x, y);
      return true;
    }
    double v[3];
    DirectionFromTrig(lon, lat, v);
    if (v[0] * centre_[0] + v[1] * centre_[1] + v[2] * centre_[2] < nearest_) return false;
    projection_.ForwardVector(v[0], v[1], v[2], x, y);
    return true;
  }
  bool Inside(double x, double y) const {
    return std::fabs(x) <= state_.geometry.halfWidth && std::fabs(y) <= state_.geometry.halfHeight;
  }
  double LonLabel() const { return horizontal_ ? HELVO_LABEL_AZIMUTH : HELVO_LABEL_RA; }
  double LatLabel() const { return horizontal_ ? HELVO_LABEL_ALTITUDE : HELVO_LABEL_DEC; }
  bool Put(double v) { return AppendValue(list_, v); }
  bool Put(double x, double y) { return Put(x) && Put(y); }

  bool horizontal_;
  PointList& list_;
  const LastChartState& state_;

 private:
  // The unit vector of (lon, lat). A line keeps one of its two angles, and
  // the lines of one kind meet the same values of the other (every parallel
  // is sampled at the same longitudes): the sines and cosines are kept.
  void Direction(double lon, double lat, double v[3]) const {
    thread_local SineCosineMemo memo;
    AngleTrig lonTrig{lon}, latTrig{lat};
    memo.Get(lon, &lonTrig.sine, &lonTrig.cosine);
    memo.Get(lat, &latTrig.sine, &latTrig.cosine);
    DirectionFromTrig(lonTrig, latTrig, v);
  }
  static void DirectionFromTrig(const AngleTrig& lon, const AngleTrig& lat, double v[3]) {
    v[0] = lat.cosine * lon.cosine;
    v[1] = lat.cosine * lon.sine;
    v[2] = lat.sine;
  }

  const ChartProjection& projection_;
  double nearest_ = -2;  // cosine of the circle's radius
  double centre_[3] = {0, 0, 1};
};

struct Sample {
  double x = 0, y = 0;
  bool inside = false;
};

// A sample of a wide line, projected only when it is written: most samples
// of a wide grid lie beyond the frame's circle.
struct LazySample {
  const AngleTrig* lon = nullptr;  // in the line's angle tables, kept for the line
  const AngleTrig* lat = nullptr;
  double x = 0, y = 0;
  bool projected = false, inside = false;
};

void Classify(const GridFrame& frame, LazySample& s) {
  if (!frame.ProjectUnlessClear(*s.lon, *s.lat, &s.x, &s.y)) return;
  s.projected = true;
  s.inside = frame.Inside(s.x, s.y);
}

void PlaceSample(const GridFrame& frame, LazySample& s) {
  if (s.projected) return;
  frame.Project(*s.lon, *s.lat, &s.x, &s.y);
  s.projected = true;
}

// The wide grid's lines meet the same angles again and again (every
// meridian has the same latitudes, every parallel the same longitudes):
// their sines and cosines are taken once per chart, as the library gives
// them (a horizontal grid converts the angles themselves and needs none).
AngleTrig TrigOf(double angle, bool wanted) {
  if (!wanted) return {angle, 0, 1};
  return {angle, std::sin(angle), std::cos(angle)};
}

struct Candidate {
  bool valid = false;
  double x = 0, y = 0, key = 0;
};

int16_t FillWide(GridFrame& frame, bool fromNorth, int lines, int circleSamples) {
  const LastChartState& state = frame.state_;
  const double field = state.geometry.field;
  const double d = Spacing(kArcTable, kArcsecond, field);
  const double sign = fromNorth ? 1.0 : -1.0;
  const bool preferEquator = state.fullFieldVisible != 0;

  const bool trig = !frame.horizontal_;
  thread_local std::vector<AngleTrig> meridianLats, parallelLons;
  meridianLats.clear();
  for (double lat = sign * (kHalfPi - kPoleEpsilon); std::fabs(lat) <= kHalfPi; lat -= sign * d) {
    meridianLats.push_back(TrigOf(lat, trig));
  }
  for (int k = 0; k < lines; ++k) {
    const AngleTrig lonTrig = TrigOf(k * kTwoPi / lines, trig);
    const double lon = lonTrig.angle;
    bool writing = true;
    bool havePrevious = false;
    LazySample previous;
    Candidate label;
    for (const AngleTrig& latTrig : meridianLats) {
      const double lat = latTrig.angle;
      LazySample s;
      s.lon = &lonTrig;
      s.lat = &latTrig;
      Classify(frame, s);
      if (s.inside && havePrevious && !previous.inside) {
        PlaceSample(frame, previous);
        if (!frame.Put(previous.x, previous.y)) return -1;
      }
      if (writing) {
        PlaceSample(frame, s);
        if (!frame.Put(s.x, s.y)) return -1;
        if (s.inside && std::fabs(lat) < kHalfPi - 2 * kPoleEpsilon) {
          const double key = preferEquator ? std::fabs(lat) : std::fabs(s.y);
          if (!label.valid || key < label.key) label = {true, s.x, s.y, key};
        }
      } else if (s.inside) {
        if (!frame.Put(s.x, s.y)) return -1;
        if (std::fabs(lat) < kHalfPi - 2 * kPoleEpsilon) {
          const double key = preferEquator ? std::fabs(lat) : std::fabs(s.y);
          if (!label.valid || key < label.key) label = {true, s.x, s.y, key};
        }
      }
      writing = s.inside;
      previous = s;
      havePrevious = true;
    }
    if (label.valid) {
      if (!frame.Put(HELVO_PEN_UP) || !frame.Put(label.x, label.y) ||
          !frame.Put(frame.LonLabel()) || !frame.Put(lon)) {
        return -1;
      }
    }
    if (!frame.Put(HELVO_PEN_UP)) return -1;
  }

  const double lonStep = kTwoPi / circleSamples;
  parallelLons.clear();
  for (int i = 0;; ++i) {
    parallelLons.push_back(TrigOf(i * lonStep, trig));
    if (i * lonStep > kTwoPi) break;
  }
  for (double lat = sign * (kHalfPi - d); lat > -kHalfPi && lat <= kHalfPi; lat -= sign * d) {
    const AngleTrig latTrig = TrigOf(lat, trig);
    bool labelled = false;
    bool havePrevious = false;
    bool previousIsFirst = false;
    LazySample previous;
    for (size_t i = 0; i < parallelLons.size(); ++i) {
      LazySample s;
      s.lon = &parallelLons[i];
      s.lat = &latTrig;
      Classify(frame, s);
      if (s.inside) {
        if (havePrevious && !previous.inside && !previousIsFirst) {
          PlaceSample(frame, previous);
          if (!frame.Put(previous.x, previous.y)) return -1;
        }
        if (!frame.Put(s.x, s.y)) return -1;
        if (!labelled) {
          if (!frame.Put(frame.LatLabel()) || !frame.Put(lat)) return -1;
          labelled = true;
        }
      } else if (havePrevious && previous.inside) {
        PlaceSample(frame, s);
        if (!frame.Put(s.x, s.y) || !frame.Put(HELVO_PEN_UP)) return -1;
      }
      previousIsFirst = i == 0;
      previous = s;
      havePrevious = true;
    }
    if (!frame.Put(HELVO_PEN_UP)) return -1;
  }
  return 1;
}

// Writes one line of the fine grid sample by sample: inside samples, the
// sample before each entry and the sample of each exit.
class FineLine {
 public:
  FineLine(GridFrame& frame, double labelLine, bool labelOnExit, double latitudeValue)
      : frame_(frame), labelLine_(labelLine), labelOnExit_(labelOnExit), lat_(latitudeValue) {}

  bool Add(double lon, double lat) {
    Sample s;
    frame_.Project(lon, lat, &s.x, &s.y);
    s.inside = frame_.Inside(s.x, s.y);
    if (s.inside) {
      if (havePrevious_ && !previous_.inside) {
        if (!frame_.Put(previous_.x, previous_.y)) return false;
      }
      if (!frame_.Put(s.x, s.y)) return false;
      Consider(s);
    } else if (havePrevious_ && previous_.inside) {
      if (labelOnExit_ && !exited_) {
        if (!frame_.Put(frame_.LatLabel()) || !frame_.Put(lat_)) return false;
      }
      exited_ = true;
      if (!frame_.Put(s.x, s.y) || !frame_.Put(HELVO_PEN_UP)) return false;
      Consider(s);
    }
    previous_ = s;
    havePrevious_ = true;
    return true;
  }
  const Candidate& Label() const { return label_; }

 private:
  void Consider(const Sample& s) {
    const double key = std::fabs(s.y - labelLine_);
    if (!label_.valid || key < label_.key) label_ = {true, s.x, s.y, key};
  }

  GridFrame& frame_;
  double labelLine_;
  bool labelOnExit_;
  double lat_;
  bool havePrevious_ = false;
  bool exited_ = false;
  Sample previous_;
  Candidate label_;
};

int16_t FillFine(GridFrame& frame) {
  const LastChartState& state = frame.state_;
  const ChartGeometry& g = state.geometry;
  const double field = g.field;
  const double labelLine = (state.fullFieldVisible != 0 ? 0.9 : 0.5) * g.halfHeight;
  const double centre = frame.horizontal_ ? state.centreAltitude : g.centreDec;

  const ChartProjection& projection = ChartProjection::OfLastChart();
  double minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
  for (int iy = 0; iy <= 20; ++iy) {
    const double y = -g.halfHeight + iy * g.halfHeight / 10.0;
    for (int ix = 0; ix <= 20; ++ix) {
      const double x = -g.halfWidth + ix * g.halfWidth / 10.0;
      double lon, lat;
      if (frame.horizontal_) {
        double ra = 0, dec = 0;
        projection.Inverse(x, y, &ra, &dec);
        Equa2Horiz(ra, dec, state.siderealTime, &Site(), &lon, &lat);
      } else {
        projection.InverseQuick(x, y, &lon, &lat);
      }
      if (ix == 0 && iy == 0) {
        minLon = maxLon = lon;
        minLat = maxLat = lat;
        continue;
      }
      if (lon < minLon) minLon = lon;
      else if (lon > maxLon) maxLon = lon;
      if (lat < minLat) minLat = lat;
      else if (lat > maxLat) maxLat = lat;
    }
  }

  double start = minLon, end = maxLon, span = maxLon - minLon;
  bool wrap = false;
  if (field <= kSixtyDegrees && span > kPi && std::fabs(centre) <= kSixtyDegrees) {
    // The chart straddles 0 h: lines run downward from the start through 0 h.
    wrap = true;
    start = 1.2 * field;
    end = kTwoPi - 1.2 * field;
    span = 2.4 * field;
  } else if (span > kPi) {
    start = 0;
    end = kTwoPi;
    span = kTwoPi;
  }

  const double r = frame.horizontal_ ? Spacing(kArcTable, kArcsecond, span)
                                     : Spacing(kTimeTable, kSecondOfTime, span);
  const double d = Spacing(kArcTable, kArcsecond, std::fabs(maxLat - minLat));
  int k = 2;
  if (centre + field >= 8 * kHalfPi / 9 || centre - field <= -8 * kHalfPi / 9) {
    k = 6;
  } else if (centre + field >= 6 * kHalfPi / 9 || centre - field <= -6 * kHalfPi / 9) {
    k = 4;
  }

  auto meridian = [&](double lon) -> bool {
    FineLine line(frame, labelLine, false, 0);
    for (double lat = minLat;; lat += d / k) {
      const bool last = lat >= maxLat || lat >= kHalfPi;
      if (!line.Add(lon, lat > kHalfPi ? kHalfPi : lat)) return false;
      if (last) break;
    }
    const Candidate& label = line.Label();
    if (label.valid) {
      if (!frame.Put(HELVO_PEN_UP) || !frame.Put(label.x, label.y) ||
          !frame.Put(frame.LonLabel()) || !frame.Put(lon)) {
        return false;
      }
    }
    return frame.Put(HELVO_PEN_UP);
  };

  // Line positions are counted from their first one rather than summed, so
  // the 0 h meridian lands on 0 and not a rounding error below it.
  const double firstMeridian = std::floor(start / r) * r;
  if (wrap) {
    for (int i = 0;; ++i) {
      double lon = firstMeridian - i * r;
      const bool wrapped = lon < 0;
      if (wrapped) lon += kTwoPi;
      if (wrapped && lon < end) break;
      if (!meridian(lon)) return -1;
    }
  } else {
    for (int i = 0; firstMeridian + i * r <= end; ++i) {
      if (!meridian(firstMeridian + i * r)) return -1;
    }
  }

  const double firstParallel = std::floor(minLat / d) * d;
  for (int j = 0; firstParallel + j * d <= maxLat; ++j) {
    const double lat = firstParallel + j * d;
    FineLine line(frame, labelLine, true, lat);
    if (wrap) {
      for (int i = 0;; ++i) {
        double lon = start - i * r;
        const bool wrapped = lon < 0;
        if (wrapped) lon += kTwoPi;
        if (!line.Add(lon, lat)) return -1;
        if (wrapped && lon < end) break;
      }
    } else {
      for (int i = 0;; ++i) {
        const double lon = start + i * (r / k);
        if (!line.Add(lon, lat)) return -1;
        if (lon > end) break;
      }
    }
    if (!frame.Put(HELVO_PEN_UP)) return -1;
  }
  return 1;
}

}  // namespace

int16_t FillWideEquatorialGrid(int32_t fromNorth, PointList& list) {
  GridFrame frame(false, list);
  return FillWide(frame, fromNorth != 0, 24, 48);
}

int16_t FillFineEquatorialGrid(PointList& list) {
  GridFrame frame(false, list);
  return FillFine(frame);
}

int16_t FillWideHorizontalGrid(int16_t fromZenith, PointList& list) {
  GridFrame frame(true, list);
  return FillWide(frame, fromZenith != 0, 36, 72);
}

int16_t FillFineHorizontalGrid(PointList& list) {
  GridFrame frame(true, list);
  return FillFine(frame);
}

GridChoice ChooseGrid(int16_t gridType) {
  LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  const double field = g.field;
  if (gridType == 0) {
    auto visible = [&](double dec) {
      double x, y;
      Equa2XY(0.0, dec, g.centreRa, g.centreDec, field, g.rotation, g.mirror, &x, &y);
      return std::fabs(x) + kPoleEpsilon < g.halfWidth && std::fabs(y) + kPoleEpsilon < g.halfHeight;
    };
    bool north = visible(kHalfPi);
    bool south = visible(-kHalfPi);
    if (field >= kThirtyDegrees || (field >= kPi / 9 && std::fabs(g.centreDec) >= 7 * kPi / 18)) {
      if (g.centreDec >= 0) north = true;
      else south = true;
    }
    if (north) return GridChoice::kWideFromNorth;
    if (south) return GridChoice::kWideFromSouth;
    return GridChoice::kFineEquatorial;
  }
  Equa2Horiz(g.centreRa, g.centreDec, state.siderealTime, &Site(), &state.centreAzimuth,
             &state.centreAltitude);
  const double h0 = state.centreAltitude;
  if (field < kThirtyDegrees && std::fabs(h0) + field < kHalfPi) return GridChoice::kFineHorizontal;
  return h0 >= 0 ? GridChoice::kWideFromZenith : GridChoice::kWideFromNadir;
}

int16_t FillGrid(int16_t gridType, PointList& list) {
  switch (ChooseGrid(gridType)) {
    case GridChoice::kWideFromNorth: return FillWideEquatorialGrid(1, list);
    case GridChoice::kWideFromSouth: return FillWideEquatorialGrid(0, list);
    case GridChoice::kFineEquatorial: return FillFineEquatorialGrid(list);
    case GridChoice::kWideFromZenith: return FillWideHorizontalGrid(1, list);
    case GridChoice::kWideFromNadir: return FillWideHorizontalGrid(0, list);
    case GridChoice::kFineHorizontal: return FillFineHorizontalGrid(list);
  }
  return -1;
}

}  // namespace helvo
