// Coordinate transforms, the chart projection and its inverse, sky zones,
// angular distance and the propagation of a star's space motion.
#include "coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "angles.h"
#include "anglememo.h"
#include "constants.h"
#include "ephemeris/ephemeris.h"
#include "helvo.h"
#include "placeofdate.h"
#include "state.h"

namespace helvo {
namespace {

// Arguments of asin/acos may stray past +-1 by rounding (a point at the
// zenith or the antipode); outside the range they would give NaN.
double ClampUnit(double value) { return std::clamp(value, -1.0, 1.0); }

}  // namespace

namespace {
constexpr double kExactPi = 3.14159265358979323846;
constexpr double kExactHalfPi = kExactPi / 2;
}  // namespace

ChartProjection::ChartProjection(double centreRa, double centreDec, double field,
                                 double rotation, int16_t mirror)
    : centreRa_(centreRa),
      centreDec_(centreDec),
      field_(field),
      rotation_(rotation),
      mirror_(mirror),
      sinC_(0),
      cosC_(1),
      libSinC_(std::sin(centreDec)),
      libCosC_(std::cos(centreDec)),
      sinR_(std::sin(rotation - kHalfPiExcess)),
      cosR_(std::cos(rotation - kHalfPiExcess)),
      sinCentreRa_(std::sin(centreRa)),
      cosCentreRa_(std::cos(centreRa)),
      toPlane_(2 / field),
      fromPlane_(field / kPi),
      mirrorX_((mirror & 1) != 0 ? -1.0 : 1.0),
      mirrorY_((mirror & 2) != 0 ? -1.0 : 1.0) {
  // The same sine and cosine as Forward takes of a declination, so that the
  // centre itself lands exactly on the origin.
  SineCosine(centreDec, &sinC_, &cosC_);
  // a = cos Dec sin H and b = cos Dec cos H sin C - sin Dec cos C of the
  // vector, turned by the rotation and mirrored.
  const double aRow[3] = {sinCentreRa_, -cosCentreRa_, 0};
  const double bRow[3] = {cosCentreRa_ * sinC_, sinCentreRa_ * sinC_, -cosC_};
  for (int i = 0; i < 3; ++i) {
    rowX_[i] = mirrorX_ * (aRow[i] * cosR_ + bRow[i] * sinR_);
    rowY_[i] = mirrorY_ * (aRow[i] * sinR_ - bRow[i] * cosR_);
  }
  rowZ_[0] = cosC_ * cosCentreRa_;
  rowZ_[1] = cosC_ * sinCentreRa_;
  rowZ_[2] = sinC_;
}

const ChartProjection& ChartProjection::OfLastChart() {
  const ChartGeometry& g = ChartState().geometry;
  static ChartProjection cached(0, 0, 1, 0, 0);
  if (cached.centreRa_ != g.centreRa || cached.centreDec_ != g.centreDec ||
      cached.field_ != g.field || cached.rotation_ != g.rotation || cached.mirror_ != g.mirror) {
    cached = ChartProjection(g.centreRa, g.centreDec, g.field, g.rotation, g.mirror);
  }
  return cached;
}

// The exact antipode has no direction of its own: the one the spherical
// triangle of the centre gives (Meeus, Astronomical Algorithms, eq. 13.5),
// at radius 2 pi / field.
void ChartProjection::ForwardAtAntipode(double ra, double dec, double* x, double* y) const {
  const double h = centreRa_ - ra;
  const double positionAngle =
      std::atan2(std::sin(h), std::cos(h) * libSinC_ - std::tan(dec) * libCosC_);
  const double theta = positionAngle - kHalfPi + rotation_;
  const double r = (kPi + kExactPi) / field_;
  *x = mirrorX_ * std::cos(theta) * r;
  *y = mirrorY_ * std::sin(theta) * r;
}

// The plane point gives the distance from the centre (its radius times half
// the field) and the direction; the rotation back to the equator is done on
// the unit vector, with atan2 for both angles, so that it stays exact at a
// pole centre and near the celestial poles. `kOwnTrig` chooses trig.h's
// functions over the library's.
template <bool kOwnTrig>
void ChartProjection::InverseWith(double x, double y, double* ra, double* dec) const {
  const double u = mirrorX_ * x;
  const double v = mirrorY_ * y;
  const double n = std::sqrt(u * u + v * v);
  // The direction from the south through the west, as the forward
  // projection counts it; the centre itself takes the direction of angle 0.
  double sinA = cosR_, cosA = sinR_;
  if (n > 0) {
    sinA = (u * cosR_ + v * sinR_) / n;
    cosA = (u * sinR_ - v * cosR_) / n;
  }
  const double distance = kExactHalfPi - (1 - n * fromPlane_) * kHalfPi;
  double sinRho = 0, cosRho = 0, sinC = libSinC_, cosC = libCosC_;
  if constexpr (kOwnTrig) {
    SineCosine(distance, &sinRho, &cosRho);
    sinC = sinC_;
    cosC = cosC_;
  } else {
    sinRho = std::sin(distance);
    cosRho = std::cos(distance);
  }
  const double east = sinRho * sinA;                        // cos Dec * sin HA
  const double south = sinRho * cosA * sinC + cosRho * cosC;  // cos Dec * cos HA
  const double up = sinC * cosRho - cosC * sinRho * cosA;     // sin Dec
  if constexpr (kOwnTrig) {
    *dec = ArcTangent2(up, std::sqrt(east * east + south * south));
    *ra = NormalizeZeroTwoPI(centreRa_ - ArcTangent2(east, south));
  } else {
    *dec = std::atan2(up, std::hypot(east, south));
    *ra = NormalizeZeroTwoPI(centreRa_ - std::atan2(east, south));
  }
}

void ChartProjection::Inverse(double x, double y, double* ra, double* dec) const {
  InverseWith<false>(x, y, ra, dec);
}

void ChartProjection::InverseQuick(double x, double y, double* ra, double* dec) const {
  InverseWith<true>(x, y, ra, dec);
}

void PlaneToEquatorial(double x, double y, double rotation, int16_t mirror, double* ra,
                       double* dec) {
  const ChartGeometry& g = ChartState().geometry;
  ChartProjection(g.centreRa, g.centreDec, g.field, rotation, mirror).Inverse(x, y, ra, dec);
}

void HourAngleFromTrig(const HorizonTrig& t, double* hourAngle, double* dec, double* sinDec,
                       double* cosDec) {
  const double d = std::asin(ClampUnit(t.sinLatitude * t.sinAltitude +
                                       t.cosLatitude * t.cosAltitude * t.cosAzimuth));
  // The library's sine and cosine here: the arccosine magnifies a unit of
  // the last place of c near +-1 (a point on the meridian) to 1e-8 rad, and
  // with these the horizon's two ends at azimuth 0 and 2 pi meet.
  const double c = (t.sinAltitude - t.sinLatitude * std::sin(d)) / (t.cosLatitude * std::cos(d));
  double h = 0;
  if (c > 1) {
    h = 0;
  } else if (c < -1) {
    h = kPi;
  } else {
    h = std::acos(c);
  }
  if (t.sinAzimuth > 0) h = 2 * kPi - h;
  while (h < 0) h += kTwoPi;
  while (h > kTwoPi) h -= kTwoPi;
  *hourAngle = h;
  *dec = d;
  SineCosine(d, sinDec, cosDec);
}

int16_t ZoneOfPosition(double ra, double dec, int32_t* hour, int32_t* band) {
  const double h = std::floor(ra * 12 / kPi);
  if (!(h >= 0 && h <= 23)) return Fail(69);
  const double d = R2D(dec);
  if (!(d >= -90 && d <= 90)) return Fail(70);
  *hour = static_cast<int32_t>(h);
  *band = d == 90 ? 0 : static_cast<int32_t>(8 - std::floor(d / 10));
  return 0;
}

namespace {

// A bound on the distance from the middle of a box to any of its points: along
// the middle meridian to the point's parallel, then along that parallel (an
// arc of a small circle, never shorter than the great circle).
// `cosMid` is the cosine of the middle declination: the widest parallel of
// the box has a cosine at most that plus half the box's height.
double BoxRadius(const SkyBox& box, double cosMid) {
  const double halfHeight = (box.decMax - box.decMin) / 2;
  const double widest = std::min(1.0, cosMid + halfHeight);
  return halfHeight + (box.raMax - box.raMin) / 2 * widest;
}

// A box that neither shows a point inside the frame nor lies clear of it is
// cut in four until its image is this small (plane units, a hundredth of
// half the field) and then taken as touching; the depth limit only guards
// against a geometry that is not a number.
constexpr double kPlaneResolution = 0.01;
constexpr int kMaxBoxDepth = 24;

// The quarters of a box share their middle right ascensions and
// declinations, and the boxes of one band share their declinations: the
// box test keeps their sines and cosines.
//
// Many boxes are settled before their middle is projected, by the cosine of
// its distance from the centre alone (no arctangent, no square root): a
// middle well inside the circle the frame holds is inside the frame, and a
// box well outside the circle that holds the frame is out. Each margin is
// wider than the rounding of the projection's own distance (its arctangent
// within a few units of the last place, the library's pi), so these answer
// exactly as the projected tests below would.
struct FrameTest {
  const ChartProjection& projection;
  double halfWidth, halfHeight;
  double reach;  // angular radius of the frame's circumscribed circle
  SineCosineMemo* memo;
  // A middle whose cosine of distance exceeds this lies inside the frame
  // (above 1 when the inscribed circle is too small to trust).
  double cosInside = 2;
  // The cosine and sine of reach plus the margin, for the bound of a box
  // clear of the circle that holds the frame; `kFarLimit` caps the distance
  // where a cosine still orders distances.
  double cosReach = 1, sinReach = 0;

  // The margins: 1e-9 rad, about five times the library pi's excess
  // (2.1e-10 rad) and far above the arctangent's rounding; 1e-13 in cosine,
  // ten times the most a unit vector's computed length strays from 1.
  static constexpr double kDistanceMargin = 1e-9;
  static constexpr double kCosineMargin = 1e-13;
  static constexpr double kFarLimit = 3.0;
  // The frame widened by more than the plane size of a quarter taken as
  // touching (kPlaneResolution), for the sector test; used only where every
  // quarter is settled by its plane size (not by the depth limit, nor
  // beyond the stretch bound's reach).
  static constexpr double kLeafReach = 1.02 * kPlaneResolution;
  static constexpr double kSectorLimit = 3.0;
  // Narrower charts skip it: there the projection hardly stretches, the
  // disk bound is nearly as tight, and the test would cost more than it
  // saves. (It must also stay off where quarters could reach the depth
  // limit, fields below 1e-5 rad.)
  static constexpr double kSectorMinField = 1.0;
  double leafWidth, leafHeight, leafCorner;

  FrameTest(const ChartProjection& p, double hw, double hh, double frameReach, SineCosineMemo* m)
      : projection(p),
        halfWidth(hw),
        halfHeight(hh),
        reach(frameReach),
        memo(m),
        leafWidth(hw + kLeafReach),
        leafHeight(hh + kLeafReach),
        leafCorner(std::hypot(leafWidth, leafHeight)) {
    const double inner = std::min(hw, hh) * p.field() / 2 - kDistanceMargin;
    if (inner > 1e-4 && inner < kFarLimit) cosInside = std::cos(inner) + kCosineMargin;
    const double outer = reach + kDistanceMargin;
    if (outer < kFarLimit) {
      cosReach = std::cos(outer);
      sinReach = std::sin(outer);
    }
  }

  // Whether a box of this radius (radians) around a middle at this cosine of
  // distance surely lies beyond reach: cos(outer + r) is at least
  // cosReach (1 - r^2 / 2) - sinReach r (or cosReach - sinReach r when
  // cosReach < 0), since 1 >= cos r >= 1 - r^2 / 2 and sin r <= r.
  bool SurelyOutOfReach(double cosDistance, double radius) const {
    if (sinReach == 0 || reach + kDistanceMargin + radius >= kFarLimit) return false;
    const double lower = (cosReach >= 0 ? cosReach * (1 - radius * radius / 2) : cosReach) -
                         sinReach * radius - kCosineMargin;
    return cosDistance < lower;
  }

  // The angle from a box's middle to its farthest point, a corner (the
  // distance from the middle grows along each side toward its ends when the
  // box spans at most a half turn, and no point inside is farther than the
  // sides), by the chord: 2 asin(c / 2) <= c (1 + c^2 / 20) for c <= 1.
  double CornerRadius(const SkyBox& box, double sinMid, double cosMid) const {
    // Wider than a half turn, a side may pass nearer the middle's antipode
    // than its ends (a band around the whole sky).
    if (!(box.raMax - box.raMin <= kPi)) return 4;
    double sinTop = 0, cosTop = 0, sinBottom = 0, cosBottom = 0, sinHalf = 0, cosHalf = 0;
    memo->Get(box.decMax, &sinTop, &cosTop);
    memo->Get(box.decMin, &sinBottom, &cosBottom);
    memo->Get((box.raMax - box.raMin) / 2, &sinHalf, &cosHalf);
    const double top = sinMid * sinTop + cosMid * cosTop * cosHalf;
    const double bottom = sinMid * sinBottom + cosMid * cosBottom * cosHalf;
    const double c = std::sqrt(std::max(0.0, 2 - 2 * (std::min(top, bottom) - 1e-12)));
    if (!(c <= 1)) return 4;
    return c * (1 + c * c / 20) * (1 + 1e-9) + 1e-12;
  }

  // Whether every point of a box within `radius` of a middle imaged at
  // (x, y), `distance` from the centre, images outside the frame widened by
  // kLeafReach. Then no quarter of it, down to the smallest, can be taken as
  // touching (a quarter is taken so only when its middle's image lies
  // within its own plane size, below kPlaneResolution, of the frame), so the
  // box is out, as its quarters would find one by one.
  //
  // The image of the cap of `radius` around the middle is a sector of an
  // annulus: plane radii from (distance - radius) to (distance + radius)
  // times 2 / field, directions within alpha of the middle's, where
  // sin alpha = sin radius / sin distance (the right spherical triangle of
  // the centre, the middle and the point where a great circle from the
  // centre touches the cap). The frame, a rectangle about the origin,
  // reaches out farthest within a span of directions at a corner's
  // direction or at an end of the span; so the sector is clear when no
  // corner's direction lies in the span and the sector's inner arc is
  // outside the rectangle at both ends. The bounds only widen the span:
  // sin radius <= radius, sin t >= t - t^3 / 6.
  bool ClearOfLeaves(double x, double y, double distance, double radius) const {
    if (!(distance > radius + 1e-9)) return false;
    const double t = std::min(distance - 1e-9, kPi - distance - 1e-9);
    const double sinAlpha = radius / ((t - t * t * t / 6) * (1 - 1e-9));
    if (!(sinAlpha > 0 && sinAlpha < 0.7)) return false;
    const double cosAlpha = std::sqrt(1 - sinAlpha * sinAlpha);
    const double n = std::sqrt(x * x + y * y);
    const double ux = x / n, uy = y / n;
    // The corner nearest in direction, by its cosine with the middle's.
    if (std::fabs(ux) * leafWidth + std::fabs(uy) * leafHeight >=
        (cosAlpha - 1e-12) * leafCorner) {
      return false;
    }
    const double inner = n - (radius + 1e-9) * 2 / projection.field();
    if (!(inner > 0)) return false;
    for (const double side : {-1.0, 1.0}) {
      const double ex = ux * cosAlpha - side * uy * sinAlpha;
      const double ey = uy * cosAlpha + side * ux * sinAlpha;
      if (!(std::fabs(inner * ex) > leafWidth || std::fabs(inner * ey) > leafHeight)) return false;
    }
    return true;
  }

  bool Touches(const SkyBox& box, int depth) const {
    // Out of reach in declination alone.
    if (box.decMin > projection.centreDec() + reach || box.decMax < projection.centreDec() - reach) {
      return false;
    }
    const double raMid = (box.raMin + box.raMax) / 2, decMid = (box.decMin + box.decMax) / 2;
    const double h = projection.centreRa() - raMid;
    double sinD = 0, cosD = 0, sinH = 0, cosH = 0;
    memo->Get(decMid, &sinD, &cosD);
    memo->Get(h, &sinH, &cosH);
    const double radius = BoxRadius(box, cosD);
    const double cosDistance = projection.CosDistanceFromTrig(cosH, sinD, cosD);
    if (cosDistance > cosInside) return true;
    if (SurelyOutOfReach(cosDistance, radius)) return false;
    double x = 0, y = 0;
    projection.ForwardFromTrig(sinH, cosH, sinD, cosD, &x, &y, raMid, decMid);
    if (std::fabs(x) <= halfWidth && std::fabs(y) <= halfHeight) return true;
    // The plane radius is the distance from the centre (scaled): a box clear
    // of the circle that holds the whole frame is out.
    const double distance = std::sqrt(x * x + y * y) * projection.field() / 2;
    if (distance - radius > reach) return false;
    // The projection stretches distances across the line of sight by
    // rho / sin(rho) (azimuthal equidistant), so the box lies within this
    // plane radius of its middle's image.
    const double farthest = distance + radius;
    if (farthest < 3.1) {
      // sin rho >= rho - rho^3 / 6 bounds the stretch without a sine.
      const double stretch = farthest < 2.0 ? 1 / (1 - farthest * farthest / 6)
                                            : farthest / std::sin(farthest);
      const double plane = radius * stretch * 2 / projection.field() * (1 + 1e-9) + 1e-6;
      if (std::fabs(x) - plane > halfWidth || std::fabs(y) - plane > halfHeight) return false;
      if (plane < kPlaneResolution) return true;
      if (farthest < kSectorLimit && projection.field() >= kSectorMinField &&
          ClearOfLeaves(x, y, distance, CornerRadius(box, sinD, cosD))) {
        return false;
      }
    }
    if (depth >= kMaxBoxDepth) return true;
    // The answer is whether any quarter touches; the quarter on the side of
    // the frame's centre is asked first, as the likeliest to say yes.
    const bool eastFirst = sinH > 0;
    const bool northFirst = projection.centreDec() > decMid;
    const SkyBox quarters[4] = {{box.raMin, raMid, box.decMin, decMid},
                                {raMid, box.raMax, box.decMin, decMid},
                                {box.raMin, raMid, decMid, box.decMax},
                                {raMid, box.raMax, decMid, box.decMax}};
    const int first = (eastFirst ? 1 : 0) + (northFirst ? 2 : 0);
    for (int k = 0; k < 4; ++k) {
      if (Touches(quarters[first ^ k], depth + 1)) return true;
    }
    return false;
  }
};

double FrameReach(const ChartProjection& projection, double halfWidth, double halfHeight) {
  // The plane radius of the frame's corner back to an angle, with the
  // library's pi as the projection scales it, and a little slack.
  return std::hypot(halfWidth, halfHeight) * projection.field() / 2 + 1e-6;
}

}  // namespace

namespace {
constexpr double kZoneHair = 1e-6;
constexpr double kZoneDegree = kPi / 180;
}  // namespace

namespace {

// The boxes of all zones, made once: every chart asks for them all.
struct ZoneBoxTable {
  SkyBox boxes[kZoneHours][kZoneBands];
  ZoneBoxTable() {
    for (int h = 0; h < kZoneHours; ++h) {
      for (int b = 0; b < kZoneBands; ++b) {
        const double decMax = (90 - 10 * b) * kZoneDegree + kZoneHair;
        const double decMin = (80 - 10 * b) * kZoneDegree - kZoneHair;
        boxes[h][b] = {h * kPi / 12 - kZoneHair, (h + 1) * kPi / 12 + kZoneHair,
                       std::max(decMin, -kExactHalfPi), std::min(decMax, kExactHalfPi)};
      }
    }
  }
};

const ZoneBoxTable& ZoneBoxes() {
  static const ZoneBoxTable table;
  return table;
}

}  // namespace

const SkyBox& ZoneBox(int hour, int band) { return ZoneBoxes().boxes[hour][band]; }

bool SkyBoxTouchesFrame(const ChartProjection& projection, double halfWidth, double halfHeight,
                        const SkyBox& box) {
  thread_local SineCosineMemo memo;
  const FrameTest test{projection, halfWidth, halfHeight,
                       FrameReach(projection, halfWidth, halfHeight), &memo};
  return test.Touches(box, 0);
}

bool SkyBoxTouchesChart(const SkyBox& box) {
  const ChartGeometry& g = ChartState().geometry;
  return SkyBoxTouchesFrame(ChartProjection::OfLastChart(), g.halfWidth, g.halfHeight, box);
}

namespace {

bool InBox(const SkyBox& box, double ra, double dec) {
  if (!(dec >= box.decMin && dec <= box.decMax)) return false;
  for (const double r : {ra, ra - kTwoPi, ra + kTwoPi}) {
    if (r >= box.raMin && r <= box.raMax) return true;
  }
  return false;
}

// Marks the zones that hold a point of the frame found along its edges (a
// point a hair inside the edge, taken back to the sky). The box test
// answers yes for any box holding a point inside the frame: none of its
// bounds can refuse such a box, so the quarters holding the point are
// followed down until one is taken as touching. A zone marked here is
// therefore one the box test marks too, without its search for the
// touching quarter, which is what costs most where the frame clips a
// zone's corner: the mask is the same.
void MarkZonesOnTheFrameEdge(const ChartProjection& projection, double halfWidth,
                             double halfHeight, bool marked[kZoneHours][kZoneBands]) {
  constexpr int kSamples = 48;
  const double perimeter = 2 * (halfWidth + halfHeight);
  const int alongWidth = std::max(2, static_cast<int>(kSamples * halfWidth / perimeter));
  const int alongHeight = std::max(2, static_cast<int>(kSamples * halfHeight / perimeter));
  const double in = 1 - 1e-9;
  // Up to 3 rad from the centre the point taken back to the sky projects
  // within a few units of the last place of where it came from, far inside
  // the hair it was moved inward; points farther out (frames wider than the
  // sphere, near the antipode) are left to the box test.
  const double sure = 3.0 / (projection.field() / 2);
  auto mark = [&](double x, double y) {
    if (!(std::hypot(x, y) < sure)) return;
    double ra = 0, dec = 0;
    projection.InverseQuick(x * in, y * in, &ra, &dec);
    const double h = std::floor(ra * 12 / kPi);
    const double b = 8 - std::floor(dec / (10 * kZoneDegree));
    if (!(h >= 0 && h < kZoneHours && b >= 0 && b < kZoneBands)) return;
    const int hour = static_cast<int>(h), band = static_cast<int>(b);
    if (!marked[hour][band] && InBox(ZoneBox(hour, band), ra, dec)) marked[hour][band] = true;
  };
  for (int i = 0; i <= alongWidth; ++i) {
    const double x = halfWidth * (2.0 * i / alongWidth - 1);
    mark(x, halfHeight);
    mark(x, -halfHeight);
  }
  for (int i = 1; i < alongHeight; ++i) {
    const double y = halfHeight * (2.0 * i / alongHeight - 1);
    mark(halfWidth, y);
    mark(-halfWidth, y);
  }
}

// Below this field the edge crosses few zones and the box test settles
// them with few quarters: marking them first would cost more than it saves.
constexpr double kEdgeMarksField = 1.0;

}  // namespace

int16_t BuildZoneMask() {
  LastChartState& state = ChartState();
  const ChartGeometry& g = state.geometry;
  for (auto& hourRow : state.zoneMask) std::fill(std::begin(hourRow), std::end(hourRow), 0);
  const ChartProjection& projection = ChartProjection::OfLastChart();
  // A centre or field that is not a number has no zone (messages 69, 70).
  double ra = 0, dec = 0;
  int32_t hour0 = 0, band0 = 0;
  projection.Inverse(0, 0, &ra, &dec);
  if (ZoneOfPosition(ra, dec, &hour0, &band0) != 0) return -1;
  if (!std::isfinite(g.halfWidth) || !std::isfinite(g.halfHeight)) return 0;
  thread_local SineCosineMemo memo;
  const FrameTest test{projection, g.halfWidth, g.halfHeight,
                       FrameReach(projection, g.halfWidth, g.halfHeight), &memo};
  const ZoneBoxTable& boxes = ZoneBoxes();
  bool onEdge[kZoneHours][kZoneBands] = {};
  if (g.field >= kEdgeMarksField) {
    MarkZonesOnTheFrameEdge(projection, g.halfWidth, g.halfHeight, onEdge);
  }
  for (int band = 0; band < kZoneBands; ++band) {
    const double decMax = (90 - 10 * band) * kZoneDegree + kZoneHair;
    const double decMin = (80 - 10 * band) * kZoneDegree - kZoneHair;
    // A band out of reach in declination alone is skipped whole.
    if (decMin > g.centreDec + test.reach || decMax < g.centreDec - test.reach) continue;
    for (int hour = 0; hour < kZoneHours; ++hour) {
      if (onEdge[hour][band] || test.Touches(boxes.boxes[hour][band], 0)) {
        state.zoneMask[hour][band] = 1;
      }
    }
  }
  return 0;
}

double DotProduct3(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// ESA 1997, The Hipparcos and Tycho Catalogues, vol. 1, sec. 1.5.5
// (rigorous propagation of position and space motion).
void PropagateStarMotion(double catalogueEpoch, const StarMotion& in, double targetEpoch,
                         StarMotion* out) {
  constexpr double kMas = 4.84813681109536e-9;  // one milliarcsecond in radians
  constexpr double kExactTwoPi = 6.283185307179586;
  const double t = targetEpoch - catalogueEpoch;
  const double parallax0 = in.parallax * kMas;
  const double muA = in.pmRa * kMas;
  const double muD = in.pmDec * kMas;
  const double zeta0 = in.radialPm * kMas;

  const double sa = std::sin(in.ra);
  const double ca = std::cos(in.ra);
  const double sd = std::sin(in.dec);
  const double cd = std::cos(in.dec);
  const double p0[3] = {-sa, ca, 0};
  const double q0[3] = {-sd * ca, -sd * sa, cd};
  const double r0[3] = {cd * ca, cd * sa, sd};
  double pm0[3];
  for (int i = 0; i < 3; ++i) pm0[i] = p0[i] * muA + q0[i] * muD;
  const double mu2 = muA * muA + muD * muD;

  const double f = 1 / std::sqrt(1 + 2 * zeta0 * t + (mu2 + zeta0 * zeta0) * t * t);
  double r[3];
  double pm[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = (r0[i] * (1 + zeta0 * t) + pm0[i] * t) * f;
    pm[i] = (pm0[i] * (1 + zeta0 * t) - r0[i] * mu2 * t) * f * f * f;
  }
  const double parallax = parallax0 * f;
  const double zeta = (zeta0 + (mu2 + zeta0 * zeta0) * t) * f * f;

  const double rho = std::sqrt(r[0] * r[0] + r[1] * r[1]);
  double p[3] = {0, 1, 0};  // at a pole any direction in the equator will do
  if (rho >= 0.000000001) {
    p[0] = -r[1] / rho;
    p[1] = r[0] / rho;
  }
  const double q[3] = {r[1] * p[2] - r[2] * p[1], r[2] * p[0] - r[0] * p[2],
                       r[0] * p[1] - r[1] * p[0]};
  double alpha = std::atan2(r[1], r[0]);
  if (alpha < 0) alpha += kExactTwoPi;
  out->ra = alpha;
  out->dec = std::atan2(r[2], rho);
  out->parallax = parallax / kMas;
  out->pmRa = DotProduct3(p, pm) / kMas;
  out->pmDec = DotProduct3(q, pm) / kMas;
  out->radialPm = zeta / kMas;
}

void HorizontalAtLastChart(double ra, double dec, double* azimuth, double* altitude) {
  HorizontalOfDate::OfLastChart().FromJ2000(ra, dec, azimuth, altitude);
}

}  // namespace helvo

void Equa2XY(double ra, double dec, double centreRa, double centreDec, double field,
             double rotation, int16_t mirror, double* x, double* y) {
  helvo::ChartProjection(centreRa, centreDec, field, rotation, mirror).Forward(ra, dec, x, y);
}

int16_t Equa2Horiz(double ra, double dec, double siderealTime, const ObservingSite* site,
                   double* azimuth, double* altitude) {
  using helvo::kPi;
  using helvo::kTwoPi;
  const double phi = site->latitude;
  const double h = siderealTime - ra;
  // A pole has no direction: it gets azimuth 0.
  double az = -kPi;
  if (std::fabs(dec) < helvo::kHalfPi) {
    az = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(dec) * std::cos(phi));
  }
  az += kPi;  // from the south to the north
  if (az < 0) {
    az += kTwoPi;
  } else if (az >= kTwoPi) {
    az -= kTwoPi;
  }
  *azimuth = az;
  *altitude = std::asin(helvo::ClampUnit(std::sin(phi) * std::sin(dec) +
                                         std::cos(phi) * std::cos(dec) * std::cos(h)));
  return 0;
}

int16_t Horiz2Hora(double azimuth, double altitude, const ObservingSite* site, double* hourAngle,
                   double* dec) {
  using helvo::kPi;
  using helvo::kTwoPi;
  const double phi = site->latitude;
  const double cosPhi = std::cos(phi);
  double h = 0;
  double d = 0;
  if (cosPhi > 0.0000001) {
    const helvo::HorizonTrig trig{std::sin(phi), cosPhi, std::sin(altitude), std::cos(altitude),
                                  std::sin(azimuth), std::cos(azimuth)};
    double sinD = 0, cosD = 1;
    helvo::HourAngleFromTrig(trig, &h, &d, &sinD, &cosD);
  } else {
    h = azimuth - kPi;
    while (h < 0) h += kTwoPi;
    d = phi > 0 ? altitude : -altitude;
  }
  *hourAngle = h;
  *dec = d;
  return 0;
}

int16_t Horiz2Equa(double azimuth, double altitude, double siderealTime, const ObservingSite* site,
                   double* ra, double* dec) {
  double h = 0;
  Horiz2Hora(azimuth, altitude, site, &h, dec);
  double value = siderealTime - h;
  if (value < 0) {
    value += helvo::kTwoPi;
  } else if (value >= helvo::kTwoPi) {
    value -= helvo::kTwoPi;
  }
  *ra = value;
  return 0;
}

double AngularDistance(double ra1, double dec1, double ra2, double dec2) {
  if (std::fabs(ra1 - ra2) < 0.0000001 && std::fabs(dec1 - dec2) < 0.0000001) return 0;
  double d = std::acos(helvo::ClampUnit(std::sin(dec1) * std::sin(dec2) +
                                        std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2)));
  // Below about 10 arcminutes the arccosine loses precision: flat formula.
  if (d <= 0.002967) {
    double dRa = std::fabs(ra2 - ra1);
    if (dRa > helvo::kPi) dRa = helvo::kTwoPi - dRa;
    const double a = dRa * std::cos(dec1);
    const double b = dec2 - dec1;
    d = std::sqrt(a * a + b * b);
  }
  return d;
}
