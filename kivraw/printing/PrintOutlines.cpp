// The printed Milky Way and the outlines of extended objects: smooth curves
// of cubic Bezier segments (tension 0.8) drawn as short straight lines.
#include <QByteArray>
#include <vector>

#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/ExtObj.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/PrintLayers.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace Print {

namespace {
using namespace platform::printer;
using ExtObj::PointF;
constexpr float kTension = 0.8f;
// Counts doubles, not points. After one marker, 1023 values remain, so a contour from the library
// buffer has at most 511 points.
constexpr int kOutlineCapacity = 1024;

PointF PagePoint(double x, double y) {
  return {PageX(static_cast<float>(x)), PageY(static_cast<float>(y))};
}

// Tests a point in page twips; points exactly on the frame's edge count as inside.
bool InFrame(PointF p) {
  const PrintGeometryRecord& g = PrintGeometry();
  return g.CentreX - g.HalfWidth <= p.x && p.x <= g.CentreX + g.HalfWidth && g.CentreY - g.HalfHeight <= p.y &&
         p.y <= g.CentreY + g.HalfHeight;
}

}  // namespace

// Walks a flat list in which a value of -1000 or less ends a chain and other values come as x, y
// pairs. A segment is drawn once its end point is read, with one neighbour on either side shaping
// the curve. In a chain A, B, C the segment A-B uses A, A, B, C and B-C uses A, B, C, C.
void PrintMilkyWay(Printer& P) {
  const int n = ExtObj::MilkyWaySteps(Global::ViewState().FieldLarger);
  const int32_t colour = LayerColour(38);
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  const auto& list = Global::MilkyWayPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  auto value = [&](int i) { return list.values[static_cast<size_t>(i)]; };
  int points = 0;
  PointF prev, beforePrev;
  for (int i = 0; i < count;) {
    const double v = value(i++);
    if (v <= -1000) {
      points = 0;
      continue;
    }
    // An x at the very end of the list has no y, so the walk stops there.
    if (i >= count) break;
    const PointF p2 = PagePoint(v, value(i++));
    ++points;
    if (points >= 2) {
      const PointF p1 = prev;
      const PointF p0 = points == 2 ? p1 : beforePrev;
      PointF p3 = p2;
      // Looks ahead without moving i. At the end of a chain or of the list p3 stays equal to p2.
      if (i + 1 < count && value(i) > -1000) p3 = PagePoint(value(i), value(i + 1));
      PointF k1, k2;
      ExtObj::BezierControlPoints(p0, p1, p2, p3, kTension, k1, k2);
      P.CurrentX = p1.x;
      P.CurrentY = p1.y;
      PointF from = p1;
      for (int s = 1; s <= n; ++s) {
        const PointF b = ExtObj::BezierPoint(p1, p2, k1, k2, static_cast<float>(s) / n);
        P.Line(from.x, from.y, b.x, b.y, colour);
        from = b;
      }
    }
    // Runs for the first point of a chain too, so beforePrev may then hold a point of the chain
    // before. That is why the second point doubles p1 instead of reading it.
    beforePrev = prev;
    prev = p2;
  }
}

// Reads contours one after another, each a marker from -1004 to -1000 followed by x, y pairs, and
// draws it as a closed curve. Contours drawn before a malformed one stay on the page although the
// result is false.
bool PrintOutlineValues(Printer& P, const double* values, int count, int32_t colour) {
  const int n = ExtObj::ExtendedObjectSteps(Global::ViewState().FieldLarger);
  const int32_t lineColour = ColourPrinting() ? colour : kBlack;
  int i = 0;
  if (count <= 0) {
    // A listed object without any contour has no zone to draw.
    System::ShowMessage(5849, -1);
    return false;
  }
  while (i < count) {
    const double marker = values[i];
    // Written as a negation so that NaN, which fails every comparison, is rejected as well.
    if (!(marker >= -1004 && marker <= -1000)) {
      System::ShowMessage(5848, -1);
      return false;
    }
    ++i;
    std::vector<PointF> pts;
    while (i < count && values[i] > -1000) {
      if (i + 1 >= count || !(values[i + 1] > -1000)) {
        System::ShowMessage(5848, -1);
        return false;
      }
      // Points past the 512th are dropped but still stepped over, so i reaches the next marker in
      // step.
      if (pts.size() < 512) pts.push_back(PagePoint(values[i], values[i + 1]));
      i += 2;
    }
    const int m = static_cast<int>(pts.size());
    if (m < 4) {
      System::ShowMessage(5849, -1);
      return false;
    }
    // Wraps the index round the contour. The extra + m is needed because % keeps the sign: with m
    // = 5, k = -1 gives -1, then 4, the last point.
    auto at = [&](int k) { return pts[static_cast<size_t>(((k % m) + m) % m)]; };
    // The last pass runs from the last point back to the first, so the list need not repeat its
    // first point.
    for (int l = 0; l < m; ++l) {
      const PointF p0 = at(l - 1), p1 = at(l), p2 = at(l + 1), p3 = at(l + 2);
      PointF k1, k2;
      ExtObj::BezierControlPoints(p0, p1, p2, p3, kTension, k1, k2);
      // The pen starts up for every segment. If p1 lies outside the frame, the first curve point
      // inside only sets the position and draws nothing.
      bool down = false;
      if (InFrame(p1)) {
        P.CurrentX = p1.x;
        P.CurrentY = p1.y;
        down = true;
      }
      for (int s = 1; s <= n; ++s) {
        const PointF b = ExtObj::BezierPoint(p1, p2, k1, k2, static_cast<float>(s) / n);
        if (!InFrame(b)) continue;
        if (down) {
          // The start is read back from CurrentX and CurrentY, so this relies on Line leaving them
          // at its end point.
          P.Line(P.CurrentX, P.CurrentY, b.x, b.y, lineColour);
        } else {
          P.CurrentX = b.x;
          P.CurrentY = b.y;
          down = true;
        }
      }
    }
  }
  return true;
}

void PrintExtendedObject(Printer& P, const QString& name, int32_t colour, const QString& label) {
  // The library matches the whole name: blanks after it would name no
  // object of the file, so the name goes as the screen passes it.
  const QByteArray bytes = name.toLatin1();
  std::vector<double> buffer(kOutlineCapacity);
  int16_t written = 0, message = 0;
  float labelRa = 0, labelDec = 0;
  double labelX = 0, labelY = 0;
  const int16_t result = GetExtendedObject(bytes.constData(), kOutlineCapacity, buffer.data(), &written, &labelRa,
                                           &labelDec, &labelX, &labelY, &message);
  // A result of 1 counts as failure just like the negative ones; other values go on to the
  // drawing.
  if (result < 0 || result == 1) {
    System::ShowTwoMessages(5846, message, -1);
    return;
  }
  // Keeps the count within the buffer. A negative count becomes 0, which PrintOutlineValues
  // reports and refuses, so no label follows.
  const int count = std::clamp<int>(written, 0, kOutlineCapacity);
  if (!PrintOutlineValues(P, buffer.data(), count, colour)) return;
  // A label coordinate of -1000 or less means there is no position to print at.
  if (Param::Int(Param::Deepsky_label_names) == 1 && labelX > -1000 && labelY > -1000) {
    const PointF p = PagePoint(labelX, labelY);
    if (InFrame(p)) {
      P.ForeColor = LayerColour(34);
      P.CurrentX = p.x;
      P.CurrentY = p.y;
      P.Print(label);
    }
  }
}

}  // namespace Print
