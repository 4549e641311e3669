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
#include "placeofdate.h"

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
        projection_(ChartProjection::OfLastChart()),
        horizontalOfDate_(HorizontalOfDate::OfLastChart()) {
    const ChartGeometry& g = state_.geometry;
    // The circle through the frame's corners, with a hair of slack.
    const double reach = std::hypot(g.halfWidth, g.halfHeight) * g.field / 2 + 1e-6;
    nearest_ = reach < kPi ? std::cos(reach) : -2.0;
  }

  // Chart-plane position of a point of the grid's own coordinates (right
  // ascension and declination, or azimuth and altitude).
  void Project(double lon, double lat, double* x, double* y) const {
    if (horizontal_) {
      double u[3];
      horizontalOfDate_.ToJ2000Vector(std::sin(lon), std::cos(lon), std::sin(lat), std::cos(lat), u);
      projection_.ForwardVector(u[0], u[1], u[2], x, y);
      return;
    }
    double v[3];
    Direction(lon, lat, v);
    projection_.ForwardVector(v[0], v[1], v[2], x, y);
  }
  // The same with the sines and cosines of both angles given (an
  // equatorial grid's; a horizontal one takes the angles); kNear for the
  // points of a fine grid, near the centre of a small chart.
  template <bool kNear = false>
  void Project(const AngleTrig& lon, const AngleTrig& lat, double* x, double* y) const {
    if (horizontal_) {
      double u[3];
      horizontalOfDate_.ToJ2000Vector(lon.sine, lon.cosine, lat.sine, lat.cosine, u);
      projection_.ForwardVector(u[0], u[1], u[2], x, y);
      return;
    }
    double v[3];
    DirectionFromTrig(lon, lat, v);
    if constexpr (kNear) {
      projection_.ForwardVectorNear(v[0], v[1], v[2], x, y);
    } else {
      projection_.ForwardVector(v[0], v[1], v[2], x, y);
    }
  }
  // Projects a point, unless it is a point of an equatorial grid beyond the
  // circle that holds the frame (then false: outside without projecting
  // it). The direction serves both steps.
  bool ProjectUnlessClear(const AngleTrig& lon, const AngleTrig& lat, double* x, double* y) const {
    if (horizontal_) {
      Project(lon, lat, x, y);
      return true;
    }
    double v[3];
    DirectionFromTrig(lon, lat, v);
    const double cosDistance = projection_.CosDistanceOfVector(v[0], v[1], v[2]);
    if (cosDistance < nearest_) return false;
    projection_.ForwardVectorAt(v[0], v[1], v[2], cosDistance, x, y);
    return true;
  }
  bool Inside(double x, double y) const {
    return std::fabs(x) <= state_.geometry.halfWidth && std::fabs(y) <= state_.geometry.halfHeight;
  }
  double LonLabel() const { return horizontal_ ? HELVO_LABEL_AZIMUTH : HELVO_LABEL_RA; }
  double LatLabel() const { return horizontal_ ? HELVO_LABEL_ALTITUDE : HELVO_LABEL_DEC; }
  bool Put(double v) { return AppendValue(list_, v); }
  bool Put(double x, double y) { return Put(x) && Put(y); }
  // The same, with one look at the room left for a point that fits.
  bool PutPoint(double x, double y) {
    if (list_.count <= list_.capacity - 2) {
      list_.values[list_.count] = x;
      list_.values[list_.count + 1] = y;
      list_.count += 2;
      return true;
    }
    return Put(x, y);
  }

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
  const HorizontalOfDate& horizontalOfDate_;
  double nearest_ = -2;  // cosine of the circle's radius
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

// Always inlined: a wide grid classifies over a thousand samples a chart,
// and the call itself cost about a seventh of a sample's instructions.
[[gnu::always_inline]] inline void Classify(const GridFrame& frame, LazySample& s) {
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
// them.
AngleTrig TrigOf(double angle) { return {angle, std::sin(angle), std::cos(angle)}; }

struct Candidate {
  bool valid = false;
  double x = 0, y = 0, key = 0;
};

// The angles of a wide grid's lines and samples with their sines and
// cosines. They follow from the spacing, the direction and the counts
// alone, so a chart moved across the sky at the same field keeps them.
struct WideAngles {
  double spacing = 0, sign = 0;
  int lines = -1, circleSamples = -1;
  std::vector<AngleTrig> meridianLons, meridianLats, parallelLats, parallelLons;

  void Make(double d, double s, int n, int samples) {
    if (d == spacing && s == sign && n == lines && samples == circleSamples) return;
    *this = WideAngles{};
    spacing = d;
    sign = s;
    lines = n;
    circleSamples = samples;
    for (int k = 0; k < lines; ++k) meridianLons.push_back(TrigOf(k * kTwoPi / lines));
    for (double lat = sign * (kHalfPi - kPoleEpsilon); std::fabs(lat) <= kHalfPi; lat -= sign * d) {
      meridianLats.push_back(TrigOf(lat));
    }
    for (double lat = sign * (kHalfPi - d); lat > -kHalfPi && lat <= kHalfPi; lat -= sign * d) {
      parallelLats.push_back(TrigOf(lat));
    }
    const double lonStep = kTwoPi / circleSamples;
    for (int i = 0;; ++i) {
      parallelLons.push_back(TrigOf(i * lonStep));
      if (i * lonStep > kTwoPi) break;
    }
  }
};

int16_t FillWide(GridFrame& frame, bool fromNorth, int lines, int circleSamples) {
  const LastChartState& state = frame.state_;
  const double field = state.geometry.field;
  const double d = Spacing(kArcTable, kArcsecond, field);
  const double sign = fromNorth ? 1.0 : -1.0;
  const bool preferEquator = state.fullFieldVisible != 0;

  thread_local WideAngles angles;
  angles.Make(d, sign, lines, circleSamples);
  const std::vector<AngleTrig>& meridianLats = angles.meridianLats;
  const std::vector<AngleTrig>& parallelLons = angles.parallelLons;
  for (const AngleTrig& lonTrig : angles.meridianLons) {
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

  for (const AngleTrig& latTrig : angles.parallelLats) {
    const double lat = latTrig.angle;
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
      : frame_(frame),
        labelLine_(labelLine),
        labelOnExit_(labelOnExit),
        lat_(latitudeValue),
        halfWidth_(frame.state_.geometry.halfWidth),
        halfHeight_(frame.state_.geometry.halfHeight) {}

  bool Add(const AngleTrig& lon, const AngleTrig& lat) {
    double x = 0, y = 0;
    frame_.Project<true>(lon, lat, &x, &y);
    const bool inside = std::fabs(x) <= halfWidth_ && std::fabs(y) <= halfHeight_;
    if (inside) {
      if (havePrevious_ && !previous_.inside) {
        if (!frame_.PutPoint(previous_.x, previous_.y)) return false;
      }
      if (!frame_.PutPoint(x, y)) return false;
      Consider(x, y);
    } else if (havePrevious_ && previous_.inside) {
      if (labelOnExit_ && !exited_) {
        if (!frame_.Put(frame_.LatLabel()) || !frame_.Put(lat_)) return false;
      }
      exited_ = true;
      if (!frame_.Put(x, y) || !frame_.Put(HELVO_PEN_UP)) return false;
      Consider(x, y);
    }
    previous_.x = x;
    previous_.y = y;
    previous_.inside = inside;
    havePrevious_ = true;
    return true;
  }
  const Candidate& Label() const { return label_; }

 private:
  void Consider(double x, double y) {
    const double key = std::fabs(y - labelLine_);
    if (!label_.valid || key < label_.key) label_ = {true, x, y, key};
  }

  GridFrame& frame_;
  double labelLine_;
  bool labelOnExit_;
  double lat_;
  double halfWidth_, halfHeight_;  // the frame's, as Inside takes them
  bool havePrevious_ = false;
  bool exited_ = false;
  Sample previous_;
  Candidate label_;
};

// The fine grid's extent comes from a lattice of 21 x 21 plane points over
// the frame, corners and edges included.
constexpr int kLatticeSide = 21;
double LatticeX(const ChartGeometry& g, int ix) { return -g.halfWidth + ix * g.halfWidth / 10.0; }
double LatticeY(const ChartGeometry& g, int iy) { return -g.halfHeight + iy * g.halfHeight / 10.0; }

// The smallest and largest of each angle over the lattice, in the order the
// points are met (rows from the bottom, each from the left).
class ExtentOfPoints {
 public:
  void Add(double lon, double lat) {
    if (first_) {
      extent_ = {lon, lon, lat, lat};
      first_ = false;
      return;
    }
    if (lon < extent_.minLon) extent_.minLon = lon;
    else if (lon > extent_.maxLon) extent_.maxLon = lon;
    if (lat < extent_.minLat) extent_.minLat = lat;
    else if (lat > extent_.maxLat) extent_.maxLat = lat;
  }
  const GridExtent& Extent() const { return extent_; }

 private:
  bool first_ = true;
  GridExtent extent_;
};

GridExtent HorizontalLatticeExtent() {
  const LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  const ChartProjection& projection = ChartProjection::OfLastChart();
  ExtentOfPoints extent;
  for (int iy = 0; iy < kLatticeSide; ++iy) {
    for (int ix = 0; ix < kLatticeSide; ++ix) {
      double ra = 0, dec = 0, lon = 0, lat = 0;
      projection.Inverse(LatticeX(g, ix), LatticeY(g, iy), &ra, &dec);
      HorizontalOfDate::OfLastChart().FromJ2000(ra, dec, &lon, &lat);
      extent.Add(lon, lat);
    }
  }
  return extent.Extent();
}

// Every lattice point converted with InverseQuick.
GridExtent EquatorialExtentOfEveryPoint(const ChartProjection& projection, const ChartGeometry& g) {
  ExtentOfPoints extent;
  for (int iy = 0; iy < kLatticeSide; ++iy) {
    for (int ix = 0; ix < kLatticeSide; ++ix) {
      double lon = 0, lat = 0;
      projection.InverseQuick(LatticeX(g, ix), LatticeY(g, iy), &lon, &lat);
      extent.Add(lon, lat);
    }
  }
  return extent.Extent();
}

// A number that grows with the direction's angle from +x toward +y, from 0
// to 4 over a turn (each quarter from |x| and |y| alone), or NaN for no
// direction. It changes by at most the angle's change.
double TurnOrder(double x, double y) {
  const double t = y / (std::fabs(x) + std::fabs(y));
  if (x >= 0) return y >= 0 ? t : 4 + t;
  return 2 - t;
}

// Directions of plane points as unit vectors of the equator and equinox,
// without a sine or cosine per point: the point at radius n lies at
// cos(rho) C + sin(rho) / n (x P + y Q) with rho = n field / 2 (the centre
// C, the plane's axes P and Q turned and mirrored as the projection turns
// them), sin and cos by their Taylor series to rho^15 and rho^14. While rho
// is at most kMaxDistance the series leave out less than 1e-16; the
// projection's distance carries a constant 2e-10 rad from the library's pi,
// left out here. So each component is within 1e-9 of InverseQuick's
// direction (a million random frames: at most 3.6e-10 in the sum of the
// three).
class PlaneDirections {
 public:
  static constexpr double kMaxDistance = 0.6;
  explicit PlaneDirections(const ChartProjection& projection) {
    const double sinA = std::sin(projection.centreRa()), cosA = std::cos(projection.centreRa());
    const double sinD = std::sin(projection.centreDec()), cosD = std::cos(projection.centreDec());
    const double turn = projection.rotation() - kHalfPiExcess;
    const double sinR = std::sin(turn), cosR = std::cos(turn);
    const double mirrorX = (projection.mirror() & 1) != 0 ? -1.0 : 1.0;
    const double mirrorY = (projection.mirror() & 2) != 0 ? -1.0 : 1.0;
    // Toward the south and the east of the centre, in the equator's frame.
    const double south[3] = {cosA * sinD, sinA * sinD, -cosD};
    const double east[3] = {sinA, -cosA, 0};
    for (int k = 0; k < 3; ++k) {
      p_[k] = mirrorX * (sinR * south[k] + cosR * east[k]);
      q_[k] = mirrorY * (sinR * east[k] - cosR * south[k]);
    }
    c_[0] = cosA * cosD;
    c_[1] = sinA * cosD;
    c_[2] = sinD;
    perUnit_ = projection.field() / kPi * kHalfPi;
  }
  // The distance from the centre of a plane point at radius n.
  double Distance(double n) const { return n * perUnit_; }
  // A plane coordinate's share of a direction: its square and x P (or y Q).
  struct Axis {
    double square = 0;
    double along[3] = {0, 0, 0};
  };
  Axis AlongX(double x) const { return {x * x, {x * p_[0], x * p_[1], x * p_[2]}}; }
  Axis AlongY(double y) const { return {y * y, {y * q_[0], y * q_[1], y * q_[2]}}; }
  // sin(rho) / rho times the radians per plane unit, and cos(rho), of a
  // point whose x^2 + y^2 is `square`.
  struct Series {
    double sinc = 0, cosine = 1;
  };
  // The series to rho^9 and rho^8 where w = rho^2 is at most kShortSeries
  // (what they leave out is below 3e-17 there), else to rho^15 and rho^14.
  static constexpr double kShortSeries = 0.01;
  template <bool kShort>
  Series SeriesAt(double square) const {
    const double w = square * perUnit_ * perUnit_;
    // sin(rho) / rho and cos(rho) as polynomials in w = rho^2.
    double sinc = 0, cosine = 0;
    if constexpr (kShort) {
      sinc = 1 + w * (-1.0 / 6 + w * (1.0 / 120 + w * (-1.0 / 5040 + w * (1.0 / 362880))));
      cosine = 1 + w * (-0.5 + w * (1.0 / 24 + w * (-1.0 / 720 + w * (1.0 / 40320))));
    } else {
      sinc = 1 + w * (-1.0 / 6 + w * (1.0 / 120 + w * (-1.0 / 5040 + w * (1.0 / 362880 +
             w * (-1.0 / 39916800 + w * (1.0 / 6227020800 + w * (-1.0 / 1307674368000)))))));
      cosine = 1 + w * (-0.5 + w * (1.0 / 24 + w * (-1.0 / 720 + w * (1.0 / 40320 +
               w * (-1.0 / 3628800 + w * (1.0 / 479001600 + w * (-1.0 / 87178291200)))))));
    }
    return {sinc * perUnit_, cosine};
  }
  void Direction(const Series& series, const Axis& x, const Axis& y, double v[3]) const {
    const double f = series.sinc;
    v[0] = series.cosine * c_[0] + f * (x.along[0] + y.along[0]);
    v[1] = series.cosine * c_[1] + f * (x.along[1] + y.along[1]);
    v[2] = series.cosine * c_[2] + f * (x.along[2] + y.along[2]);
  }

 private:
  double c_[3], p_[3], q_[3];
  double perUnit_ = 0;
};

// The z and the turn (TurnOrder) of every lattice point's direction, row
// after row, with their smallest and largest (the turns' away from 0 h) and
// the smallest |x| + |y|; and for each row the smallest and largest z and
// turn of its points, so that only the rows that may hold a candidate are
// looked at again.
struct LatticeDirections {
  // A right ascension within about this (radians) of 0 h.
  static constexpr double kNextToZeroHours = 1e-5;
  static constexpr int kPoints = kLatticeSide * kLatticeSide;
  static constexpr int kHalf = kLatticeSide / 2;
  double up[kPoints], turn[kPoints];
  struct Row {
    double lowestUp, highestUp, lowestTurn, highestTurn;
  };
  Row rows[kLatticeSide];
  double lowestUp = 2, highestUp = -2, firstTurn = 5, lastTurn = -1, nearestPole = 2;

  // False when a direction is not a number.
  template <bool kShort>
  bool Fill(const PlaneDirections& directions, const ChartGeometry& g) {
    PlaneDirections::Axis columns[kLatticeSide];
    for (int ix = 0; ix < kLatticeSide; ++ix) columns[ix] = directions.AlongX(LatticeX(g, ix));
    // The lattice is symmetric about the centre to the last bit or two of
    // each coordinate, so the series of a point serve its mirror images
    // too (what that moves is far below the directions' 1e-9).
    PlaneDirections::Series series[kHalf + 1][kHalf + 1];
    for (int iy = 0; iy <= kHalf; ++iy) {
      const double y = LatticeY(g, iy);
      for (int ix = 0; ix <= kHalf; ++ix) {
        series[iy][ix] = directions.SeriesAt<kShort>(columns[ix].square + y * y);
      }
    }
    double sum = 0;  // NaN if any is
    double lowUp = 2, highUp = -2, first = 5, last = -1, pole = 2;
    for (int iy = 0, i = 0; iy < kLatticeSide; ++iy) {
      const PlaneDirections::Axis row = directions.AlongY(LatticeY(g, iy));
      const PlaneDirections::Series* rowSeries = series[iy <= kHalf ? iy : kLatticeSide - 1 - iy];
      Row extremes = {2, -2, 5, -1};
      for (int ix = 0; ix < kLatticeSide; ++ix, ++i) {
        double v[3];
        directions.Direction(rowSeries[ix <= kHalf ? ix : kLatticeSide - 1 - ix], columns[ix], row,
                             v);
        const double z = v[2];
        const double t = TurnOrder(v[0], v[1]);
        up[i] = z;
        turn[i] = t;
        sum += z + t;
        extremes.lowestUp = std::min(extremes.lowestUp, z);
        extremes.highestUp = std::max(extremes.highestUp, z);
        extremes.lowestTurn = std::min(extremes.lowestTurn, t);
        extremes.highestTurn = std::max(extremes.highestTurn, t);
        pole = std::min(pole, std::fabs(v[0]) + std::fabs(v[1]));
        if (t > kNextToZeroHours && t < 4 - kNextToZeroHours) {
          first = std::min(first, t);
          last = std::max(last, t);
        }
      }
      rows[iy] = extremes;
      lowUp = std::min(lowUp, extremes.lowestUp);
      highUp = std::max(highUp, extremes.highestUp);
    }
    lowestUp = lowUp;
    highestUp = highUp;
    firstTurn = first;
    lastTurn = last;
    nearestPole = pole;
    return !std::isnan(sum);
  }
};

}  // namespace

// The extremes over the lattice, found from each point's direction (above)
// without converting it: the declination grows with the vector's z and the
// right ascension with its turn about the pole. Only the points that may
// hold an extreme are converted with InverseQuick: those within a margin of
// the smallest or largest z or turn. Next to 0 h the right ascension that
// InverseQuick gives (0..2 pi with the library's pi) may fall on either
// end, so the smallest and largest turn are taken from the other points,
// and the points next to 0 h always lie below the one or above the other.
// The margins (1e-8 in z and in the turn, more near a pole) are far above
// the directions' 1e-9, so the values are those of converting every point.
// Charts the bounds were not made for (a frame reaching farther than 0.6
// rad from its centre, a point within 0.01 rad of a pole, a centre not in
// 0..7 rad, a direction that is not a number) convert every point.
GridExtent FineEquatorialExtent() {
  const ChartGeometry& g = ChartState().geometry;
  const ChartProjection& projection = ChartProjection::OfLastChart();
  const PlaneDirections directions(projection);
  const double farthest = directions.Distance(std::hypot(g.halfWidth, g.halfHeight));
  if (!(g.centreRa >= 0 && g.centreRa <= 7) || !(farthest <= PlaneDirections::kMaxDistance)) {
    return EquatorialExtentOfEveryPoint(projection, g);
  }
  LatticeDirections lattice;
  const bool found = farthest * farthest <= PlaneDirections::kShortSeries
                         ? lattice.Fill<true>(directions, g)
                         : lattice.Fill<false>(directions, g);
  if (!found) return EquatorialExtentOfEveryPoint(projection, g);
  const double* up = lattice.up;
  const double* turn = lattice.turn;
  const double lowestUp = lattice.lowestUp, highestUp = lattice.highestUp;
  const double firstTurn = lattice.firstTurn, lastTurn = lattice.lastTurn;
  const double nearestPole = lattice.nearestPole;
  if (nearestPole < 0.01) return EquatorialExtentOfEveryPoint(projection, g);
  constexpr double kUpMargin = 1e-8;
  const double turnMargin = 1e-8 + 1e-8 / nearestPole;
  ExtentOfPoints lonExtent, latExtent;
  const double lowUp = lowestUp + kUpMargin, highUp = highestUp - kUpMargin;
  const double lowTurn = firstTurn + turnMargin, highTurn = lastTurn - turnMargin;
  for (int iy = 0; iy < kLatticeSide; ++iy) {
    const LatticeDirections::Row& row = lattice.rows[iy];
    // A row none of whose points comes within the margins holds no candidate.
    if (row.lowestUp > lowUp && row.highestUp < highUp && row.lowestTurn > lowTurn &&
        row.highestTurn < highTurn) {
      continue;
    }
    for (int ix = 0, i = iy * kLatticeSide; ix < kLatticeSide; ++ix, ++i) {
      const bool latCandidate = up[i] <= lowUp || up[i] >= highUp;
      const bool lonCandidate = turn[i] <= lowTurn || turn[i] >= highTurn;
      if (!latCandidate && !lonCandidate) continue;
      double lon = 0, lat = 0;
      projection.InverseQuick(LatticeX(g, ix), LatticeY(g, iy), &lon, &lat);
      if (lonCandidate) lonExtent.Add(lon, lon);
      if (latCandidate) latExtent.Add(lat, lat);
    }
  }
  const GridExtent& lons = lonExtent.Extent();
  const GridExtent& lats = latExtent.Extent();
  return {lons.minLon, lons.maxLon, lats.minLat, lats.maxLat};
}

namespace {

int16_t FillFine(GridFrame& frame) {
  const LastChartState& state = frame.state_;
  const ChartGeometry& g = state.geometry;
  const double field = g.field;
  const double labelLine = (state.fullFieldVisible != 0 ? 0.9 : 0.5) * g.halfHeight;
  const double centre = frame.horizontal_ ? state.centreAltitude : g.centreDec;

  const GridExtent extent = frame.horizontal_ ? HorizontalLatticeExtent() : FineEquatorialExtent();
  const double minLon = extent.minLon, maxLon = extent.maxLon;
  const double minLat = extent.minLat, maxLat = extent.maxLat;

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

  // Every meridian is sampled at the same latitudes and every parallel at
  // the same longitudes: both sequences are made once, with their sines and
  // cosines as the library gives them (a horizontal grid converts the
  // angles themselves). A sequence never runs to more than a few hundred
  // samples; one that would not end (an extent that is not a number) is
  // refused as a list that cannot take the grid.
  constexpr size_t kMostSamples = 100000;
  auto tooMany = [&frame] {
    StoreMessage(frame.list_.fullMessage);
    return -1;
  };
  thread_local std::vector<AngleTrig> meridianLats, parallelLons;
  meridianLats.clear();
  parallelLons.clear();
  for (double lat = minLat;; lat += d / k) {
    meridianLats.push_back(TrigOf(lat > kHalfPi ? kHalfPi : lat));
    if (lat >= maxLat || lat >= kHalfPi) break;
    if (meridianLats.size() == kMostSamples) return tooMany();
  }
  for (int i = 0;; ++i) {
    if (wrap) {
      double lon = start - i * r;
      const bool wrapped = lon < 0;
      if (wrapped) lon += kTwoPi;
      parallelLons.push_back(TrigOf(lon));
      if (wrapped && lon < end) break;
    } else {
      const double lon = start + i * (r / k);
      parallelLons.push_back(TrigOf(lon));
      if (lon > end) break;
    }
    if (parallelLons.size() == kMostSamples) return tooMany();
  }

  auto meridian = [&](double lon) -> bool {
    FineLine line(frame, labelLine, false, 0);
    const AngleTrig lonTrig = TrigOf(lon);
    for (const AngleTrig& lat : meridianLats) {
      if (!line.Add(lonTrig, lat)) return false;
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
    const AngleTrig latTrig = TrigOf(lat);
    FineLine line(frame, labelLine, true, lat);
    for (const AngleTrig& lon : parallelLons) {
      if (!line.Add(lon, latTrig)) return -1;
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
  HorizontalOfDate::OfLastChart().FromJ2000(g.centreRa, g.centreDec, &state.centreAzimuth,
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
