// The two kinds of large outlines on the chart: the Milky Way from
// MilkyWayPointList and the outlines of large nebulae and the Magellanic
// Clouds (extended objects) read one by one from helvo.eob. Both turn their
// points into Bezier curves and fill chosen areas by probing one pixel beside
// the middle of the longest suitable segment.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "chart/ChartStyle.h"
#include "chart/DrawLayers.h"

namespace ExtObj {

// -1 when `name` is one of the extended objects loaded at start-up, else 0.
int16_t IsExtendedObject(const QString& name);
// The outline of an extended object, hatched where its data says.
void DrawExtendedObject(const Draw::Canvas& canvas, const QString& name, QRgb outline, QRgb fill,
                        QRgb background, const QString& label);

constexpr int16_t kNamedObjectCount = 37;
// Label point of a named object that helvo.eob does not hold: no sky
// position, so the object is never drawn (and never reports a missing outline).
constexpr float kNoLabelPoint = -1000.0f;

struct ExtendedObjectsRecord {
  static std::array<float, kNamedObjectCount> Unplaced() {
    std::array<float, kNamedObjectCount> a;
    a.fill(kNoLabelPoint);
    return a;
  }
  int16_t NamedObjectCount = kNamedObjectCount;
  std::array<QString, kNamedObjectCount> ShortNames;    // names in helvo.eob
  std::array<QString, kNamedObjectCount> DisplayNames;  // names printed on the chart
  // Radians; -1000: not drawable (also before the start-up load, where
  // RA 0h, Dec 0 would be a real place to look the outline up at).
  std::array<float, kNamedObjectCount> LabelRA = Unplaced();
  std::array<float, kNamedObjectCount> LabelDec = Unplaced();
  int16_t OutlinedObjectCount = 0;                      // objects of helvo.eob; 0 after a failure
  QStringList OutlinedObjectNames;                      // in file order
};
ExtendedObjectsRecord& ExtendedObjects();

// Fills the named objects' label points from helvo.eob (start-up).
void LoadExtendedObjectPositions();
// Fills OutlinedObjectCount and OutlinedObjectNames (start-up).
void LoadExtendedObjectNames();

// The Bezier helpers of the curves (single precision).
struct PointF {
  float x = 0, y = 0;
};
// Inner control points of the segment p1 -> p2 from its neighbours p0, p3
// with tension t.
void BezierControlPoints(PointF p0, PointF p1, PointF p2, PointF p3, float t, PointF& k1, PointF& k2);
// The cubic Bezier point at parameter t.
PointF BezierPoint(PointF start, PointF end, PointF k1, PointF k2, float t);

// Line pieces per segment by the larger field (radians).
int MilkyWaySteps(float field);
int ExtendedObjectSteps(float field);

}  // namespace ExtObj
