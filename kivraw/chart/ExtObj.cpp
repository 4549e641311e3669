/*
 * Draws the Milky Way and the outlines of extended objects as smooth curves, fills them, and loads
 * the objects' names and label places. Points pass through Screen into picture twips, DrawSegment
 * joins them with Bezier curves, and ProbePoint picks a pixel just beside a curve as a possible
 * seed for a flood fill. Seeds are accepted by the colour already in the image, so what was drawn
 * earlier affects the filling. The two loaders write the record shared through ExtendedObjects(),
 * and IsExtendedObject reads the names that LoadExtendedObjectNames left there.
 */
#include "chart/ExtObj.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/graphics/FloodFill.h"
#include "platform/graphics/SurfaceFill.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace ExtObj {

namespace {

constexpr int kOutlineCapacity = 1024;  // values of OutlinePointBuffer
constexpr int kContourPoints = 512;
constexpr int kMilkyWayRegions = 64;
// Lower than any real distance, so the first chord that passes the other tests becomes the best
// one.
constexpr float kNoChord = -100000.0f;
constexpr float kTension = 0.8f;
// The field thresholds of the step tables: pi taken as 3.14159265359 and
// rounded to single precision, as the field they are compared with.
using Util::kPi;

// shortName is the key handed to GetExtendedObject, displayName the text kept for display. An
// object's position in the table is also its index in the record's name and label arrays.
struct NamedObject {
  const char* shortName;
  const char* displayName;
};
constexpr NamedObject kNamedObjects[kNamedObjectCount] = {
    {"Rosette", "Rosette Nebulae"}, {"Ced214", "Ced214"},   {"Cone", "Cone Nebulae"},
    {"Carenae", "Carenae Nebulae"}, {"vdB14", "vdB14"},     {"vdB15", "vdB15"},
    {"Sh2-205", "Sh2-205"},         {"Sh2-132", "Sh2-132"}, {"Sh2-157", "Sh2-157"},
    {"Sh2-155", "Sh2-155"},         {"vdB140", "vdB140"},   {"Sh2-129", "Sh2-129"},
    {"Sh2-40", "Sh2-40"},           {"Sh2-101", "Sh2-101"}, {"Sh2-115", "Sh2-115"},
    {"Sh2-88", "Sh2-88"},           {"Barnard Loop", "Barnard's Loop"},
    {"vdB38", "vdB38"},             {"Sh2-282", "Sh2-282"}, {"Gum1", "Gum1"},
    {"LBN1036", "LBN1036"},         {"Sh2-261", "Sh2-261"}, {"Sh2-46", "Sh2-46"},
    {"Sh2-64", "Sh2-64"},           {"Vela", "Vela"},       {"Gum15", "Gum15"},
    {"Gum23", "Gum23"},             {"Sh2-1", "Sh2-1"},     {"vdB107", "vdB107"},
    {"Sh2-9", "Sh2-9"},             {"Sh2-13", "Sh2-13"},   {"Sh2-16", "Sh2-16"},
    {"Sh2-3", "Sh2-3"},             {"Gum39", "Gum39"},     {"Ced122", "Ced122"},
    {"LMC", "Large Magellanic Cloud"}, {"SMC", "Small Magellanic Cloud"},
};

// Chart colours hold red in the lowest byte, while QRgb holds blue there, so the bytes have to be
// taken apart and put together again.
QRgb Rgb(int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool SameColour(QRgb a, QRgb b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

PointF Screen(double x, double y) { return {Global::PictureX(x), Global::PictureY(y)}; }

// Lines, probes and fill seeds all use this one rounding, so a probe a pixel away from a curve is
// measured on the same grid as the curve itself.
QPoint PixelOf(const Draw::Canvas& c, PointF p) {
  return QPoint(static_cast<int>(std::lround(p.x / c.tpx)), static_cast<int>(std::lround(p.y / c.tpy)));
}

QRgb PixelAt(const Draw::Canvas& c, PointF p) {
  const QPoint q = PixelOf(c, p);
  // Without an image, or outside it, the answer is white instead of an invalid read.
  if (!c.image || !c.image->rect().contains(q)) return 0xFFFFFFFFu;
  return c.image->pixel(q);
}

void SetLinePen(const Draw::Canvas& c, QRgb colour) {
  QPen pen{QColor(colour)};
  pen.setWidth(1);
  pen.setCosmetic(true);
  c.painter->setPen(pen);
}

// Draws the Bezier segment P -> C (neighbours A, N) as n lines; returns M,
// the first point past the middle.
PointF DrawSegment(const Draw::Canvas& c, PointF a, PointF p, PointF cpt, PointF n, int steps) {
  // The curve is drawn as straight pieces, each starting where the last one ended. The returned
  // point is the first step beyond half: step 3 of 5, or step 6 of 10. It lies on the drawn curve,
  // which the middle of the chord P to C need not do.
  PointF k1, k2;
  BezierControlPoints(a, p, cpt, n, kTension, k1, k2);
  PointF pen = p;
  PointF middle = cpt;
  bool haveMiddle = false;
  for (int s = 1; s <= steps; ++s) {
    const PointF b = BezierPoint(p, cpt, k1, k2, static_cast<float>(s) / static_cast<float>(steps));
    c.painter->drawLine(PixelOf(c, pen), PixelOf(c, b));
    pen = b;
    if (!haveMiddle && s > steps / 2.0) {
      middle = b;
      haveMiddle = true;
    }
  }
  return middle;
}

// Zero counts as positive, so a probe moves one pixel on both axes even beside a horizontal or
// vertical chord.
float Sg(float v) { return v >= 0 ? 1.0f : -1.0f; }

// One pixel beside M: right or left of the direction P -> C on the screen.
PointF ProbePoint(const Draw::Canvas& c, PointF m, PointF p, PointF cpt, bool right) {
  // With y growing downwards, a chord running to the right has its right side below it: dx > 0 and
  // dy = 0 move the probe one pixel left and one pixel down.
  const float dx = cpt.x - p.x, dy = cpt.y - p.y;
  if (right) return {m.x - Sg(dy) * c.tpx, m.y + Sg(dx) * c.tpy};
  return {m.x + Sg(dy) * c.tpx, m.y - Sg(dx) * c.tpy};
}

float Distance(PointF a, PointF b) {
  return static_cast<float>(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

// Errors found while drawing go through Draw::DeferMessage, whereas the loaders show theirs at
// once.
void DeferTwo(int16_t id1, int16_t id2) { Draw::DeferMessage(System::ComposeTwoMessages(id1, id2, -1)); }
void DeferOne(int16_t id) { Draw::DeferMessage(System::ComposeMessage(id, -1)); }

}  // namespace

// Each control point is halfway between the chord's midpoint and its own end, after that end is
// pushed on along the line from the outer neighbour. On one axis, points 0, 10, 20, 30 with t =
// 0.8 give a midpoint of 15, k1 = (14 + 15) / 2 = 14.5 and k2 = (16 + 15) / 2 = 15.5. An outer
// neighbour equal to its end adds no push, which is how open curves are ended.
void BezierControlPoints(PointF p0, PointF p1, PointF p2, PointF p3, float t, PointF& k1, PointF& k2) {
  const float mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
  k1.x = ((p1.x + t * (p1.x - p0.x) / 2) + mx) / 2;
  k1.y = ((p1.y + t * (p1.y - p0.y) / 2) + my) / 2;
  k2.x = ((p2.x + t * (p2.x - p3.x) / 2) + mx) / 2;
  k2.y = ((p2.y + t * (p2.y - p3.y) / 2) + my) / 2;
}

// The four weights add up to 1. At t = 0 only start counts and at t = 1 only end, so neighbouring
// segments meet at their shared point.
PointF BezierPoint(PointF start, PointF end, PointF k1, PointF k2, float t) {
  const float u = 1 - t;
  const float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
  return {a * start.x + b * k1.x + c * k2.x + d * end.x, a * start.y + b * k1.y + c * k2.y + d * end.y};
}

namespace {
struct StepRow {
  double limit;
  int milkyWay, extended;
};
// Rows must run from the widest field to the narrowest, because RowFor takes the first limit that
// the field reaches. The limits are 60, 30, 10, 5, 1 and 0.5 degrees: a field of 12 degrees takes
// the third row, with 50 steps for the Milky Way and 10 for other objects.
constexpr StepRow kStepRows[] = {
    {kPi / 3, 5, 5}, {kPi / 6, 10, 7}, {kPi / 18, 50, 10}, {kPi / 36, 100, 20}, {kPi / 180, 150, 30}, {kPi / 360, 200, 40},
};
const StepRow& RowFor(float field) {
  for (const StepRow& r : kStepRows)
    if (field >= static_cast<float>(r.limit)) return r;
  // Static, because the function returns a reference that must outlive the call.
  static constexpr StepRow kSmallest{0, 300, 50};
  return kSmallest;
}
}  // namespace

int MilkyWaySteps(float field) { return RowFor(field).milkyWay; }
int ExtendedObjectSteps(float field) { return RowFor(field).extended; }

// Asks the library for each named object in turn and keeps only its label place; the outline read
// along with it is dropped, and DrawExtendedObject reads it again when needed. A negative result
// ends the whole load, a positive one rules out just that object.
void LoadExtendedObjectPositions() {
  auto& eo = ExtendedObjects();
  eo.NamedObjectCount = kNamedObjectCount;
  for (int i = 0; i < kNamedObjectCount; ++i) {
    eo.ShortNames[static_cast<size_t>(i)] = QString::fromLatin1(kNamedObjects[i].shortName);
    eo.DisplayNames[static_cast<size_t>(i)] = QString::fromLatin1(kNamedObjects[i].displayName);
  }
  eo.LabelRA = ExtendedObjectsRecord::Unplaced();
  eo.LabelDec = ExtendedObjectsRecord::Unplaced();
  std::vector<double> buffer(kOutlineCapacity);
  for (int i = 0; i < kNamedObjectCount; ++i) {
    const QByteArray name = eo.ShortNames[static_cast<size_t>(i)].toLatin1();
    int16_t written = 0, message = 0;
    float ra = 0, dec = 0;
    double lx = 0, ly = 0;
    const int16_t r = GetExtendedObject(name.constData(), kOutlineCapacity, buffer.data(), &written, &ra, &dec, &lx,
                                        &ly, &message);
    if (r < 0) {
      System::ShowTwoMessages(5846, message, -1);
      // The objects not read have no position: RA 0h, Dec 0 is a real place
      // where every redraw would report the unreadable file again.
      for (int k = i; k < kNamedObjectCount; ++k) {
        eo.LabelRA[static_cast<size_t>(k)] = kNoLabelPoint;
        eo.LabelDec[static_cast<size_t>(k)] = kNoLabelPoint;
      }
      return;
    }
    if (r == 0) {
      eo.LabelRA[static_cast<size_t>(i)] = ra;
      eo.LabelDec[static_cast<size_t>(i)] = dec;
    } else {
      // Not in the file: silently not drawable.
      eo.LabelRA[static_cast<size_t>(i)] = kNoLabelPoint;
      eo.LabelDec[static_cast<size_t>(i)] = kNoLabelPoint;
    }
  }
}

// Reads the names as one text separated by '#' and accepts them only if the number of pieces
// equals the count reported beside it. After a failure or a mismatch the list is empty and the
// count 0, so IsExtendedObject then finds nothing.
void LoadExtendedObjectNames() {
  auto& eo = ExtendedObjects();
  char buffer[1024] = {};
  int16_t count = 0, message = 0;
  const int16_t r = BuildExtendedObjectList(static_cast<int16_t>(sizeof buffer), &count, buffer, &message);
  eo.OutlinedObjectNames.clear();
  if (r < 0) {
    eo.OutlinedObjectCount = 0;
    System::ShowTwoMessages(5846, message, -1);
    return;
  }
  // Forces an end to the text, so that the conversion below cannot run past the buffer.
  buffer[sizeof buffer - 1] = 0;
  const QString text = QString::fromLatin1(buffer);
  eo.OutlinedObjectNames = text.split(QLatin1Char('#'));
  eo.OutlinedObjectCount = count;
  if (eo.OutlinedObjectNames.size() != count) {
    eo.OutlinedObjectCount = 0;
    eo.OutlinedObjectNames.clear();
    System::ShowMessage(5847, -1);
  }
}

// Returns -1 for a match and 0 otherwise. The comparison is exact, including upper and lower case.
int16_t IsExtendedObject(const QString& name) {
  const auto& eo = ExtendedObjects();
  const int n = std::min<int>(eo.OutlinedObjectCount, static_cast<int>(eo.OutlinedObjectNames.size()));
  for (int i = 0; i < n; ++i)
    if (eo.OutlinedObjectNames[i] == name) return -1;
  return 0;
}

// Works in two passes. The first draws all curves and remembers one seed per region; the second
// fills from the seeds. Filling during the first pass would let the colour run out through
// outlines not yet drawn.
void DrawMilkyWay(Draw::Picture& picture, int32_t skyColour) {
  const Draw::Canvas& c = picture.canvas();
  const auto& list = Global::MilkyWayPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  const auto& cs = Global::ChartScale();
  const int steps = MilkyWaySteps(Global::ViewState().FieldLarger);
  const QRgb lineColour = Rgb(Tables::ChartColors()[38]);
  const QRgb sky = Rgb(skyColour);
  const bool filled = Param::Int(Param::Milkyway_filled) == 1;
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  SetLinePen(c, lineColour);
  c.painter->setBrush(Qt::NoBrush);

  struct Region {
    PointF seed;
    bool seeded = false;
  };
  // Slot 0 stays unused. Regions beyond the 64th are still outlined but get no seed, so no fill
  // starts from them.
  std::array<Region, kMilkyWayRegions + 1> regions{};  // 1-based
  int region = 1;
  float best = kNoChord;
  bool right = true;
  bool havePrev = false;
  PointF prev, beforePrev;
  int points = 0;
  const float W = picture.Width(), H = picture.Height();
  // True when the chart takes up the whole picture. Otherwise seeds and fills are limited to the
  // frame around the chart's centre.
  const bool pictureWindow = cs.Aspect > 1 && Param::Int(Param::FullFieldVisible) != 1;
  const auto inFrame = [&](PointF p) {
    return p.x >= cs.CentreX - cs.HalfWidth && p.x <= cs.CentreX + cs.HalfWidth && p.y >= cs.CentreY - cs.HalfHeight &&
           p.y <= cs.CentreY + cs.HalfHeight;
  };
  const auto newRegion = [&] {
    ++region;
    if (region <= kMilkyWayRegions) regions[static_cast<size_t>(region)] = Region{};
    best = kNoChord;
  };

  int i = 0;
  while (i < count) {
    const double v = list.values[static_cast<size_t>(i++)];
    // Values of -1000 or less are marks, not coordinates: they end the current curve and start a
    // new region. One of -2000 or less also moves the probe to the left side for the rest of the
    // list.
    if (v <= -1000) {
      havePrev = false;
      points = 0;
      newRegion();
      if (v <= -2000) right = false;
      continue;
    }
    if (i >= count) break;  // an x without its y
    const double y = list.values[static_cast<size_t>(i++)];
    ++points;
    const PointF cpt = Screen(v, y);
    if (havePrev) {
      // The first segment of a curve has no earlier point, so its start serves as its own
      // neighbour. The last segment does the same with its end when a mark or the end of the list
      // follows.
      const PointF a = points == 2 ? prev : beforePrev;
      PointF n = cpt;
      if (i + 1 < count && list.values[static_cast<size_t>(i)] > -1000)
        n = Screen(list.values[static_cast<size_t>(i)], list.values[static_cast<size_t>(i + 1)]);
      const PointF m = DrawSegment(c, a, prev, cpt, n, steps);
      if (filled) {
        // A curve that leaves the frame may cut off a separate patch of sky, so a new region with
        // its own seed begins. This comes before the seed test, so the leaving chord already
        // counts for the new region.
        if (!inFrame(cpt) && prev.x >= cs.CentreX - 1.1f * cs.HalfWidth && prev.x <= cs.CentreX + 0.9f * cs.HalfWidth &&
            prev.y >= cs.CentreY - 1.1f * cs.HalfHeight && prev.y <= cs.CentreY + 0.9f * cs.HalfHeight) {
          newRegion();
        }
        if (region <= kMilkyWayRegions && inFrame(m)) {
          const PointF q = ProbePoint(c, m, prev, cpt, right);
          bool inside;
          if (pictureWindow) {
            inside = q.x > 10 * c.tpx && q.x < W - 10 * c.tpx && q.y > 10 * c.tpy && q.y < H - 10 * c.tpy;
          } else {
            inside = q.x > cs.CentreX - cs.HalfWidth + 10 * c.tpx && q.x < cs.CentreX + cs.HalfWidth - 10 * c.tpx &&
                     q.y > cs.CentreY - cs.HalfHeight + 10 * c.tpy && q.y < cs.CentreY + cs.HalfHeight - 10 * c.tpy;
          }
          const float d = Distance(prev, cpt);
          // The longest chord wins, and it must span at least 15 pixels. The probed pixel must
          // still have the sky's colour, since that is the colour the fill replaces.
          if (inside && d >= 15 * c.tpx && d > best && SameColour(PixelAt(c, q), sky)) {
            regions[static_cast<size_t>(region)] = Region{q, true};
            best = d;
          }
        }
      }
    }
    beforePrev = prev;
    prev = cpt;
    havePrev = true;
  }
  // Without an image there are no pixels to fill, so another paint device gets the outlines only.
  if (filled && c.image) {
    picture.state().fillStyle = 0;
    picture.state().fillColor = Tables::ChartColors()[39];
    const QRgb fill = Rgb(Tables::ChartColors()[39]);
    // The library keeps the outline only up to the frame's box, so where the
    // picture reaches past the frame (a picture taller than wide, or the
    // margin around a fully visible field) the outline's ends stop short of
    // the picture's edges, and a fill free to pass them would run round the
    // band's ends over the sky. There the fill is held to the frame's own
    // pixels, the ones the mask leaves visible.
    QImage framed;
    QPoint origin;
    QImage* target = c.image;
    if (!pictureWindow) {
      const QPoint corner = PixelOf(c, {cs.CentreX - cs.HalfWidth, cs.CentreY - cs.HalfHeight});
      const QPoint opposite = PixelOf(c, {cs.CentreX + cs.HalfWidth, cs.CentreY + cs.HalfHeight});
      // Both corners move inwards by one pixel, which keeps the fill off the frame's own edge:
      // corners at 100 and 500 leave columns 101 to 499.
      const QRect frame = QRect(corner + QPoint(1, 1), opposite - QPoint(1, 1)).intersected(c.image->rect());
      // The fill works on this copy, whose edges stop it. Seeds must therefore be shifted by
      // origin, and the result is copied back row by row afterwards.
      framed = c.image->copy(frame);
      origin = frame.topLeft();
      target = &framed;
    }
    const int last = std::min(region, kMilkyWayRegions);
    for (int r = 1; r <= last; ++r) {
      const Region& g = regions[static_cast<size_t>(r)];
      if (g.seeded)
        platform::graphics::FloodFillSurface(*target, PixelOf(c, g.seed) - origin, sky, fill,
                                             platform::graphics::FillPattern::Solid);
    }
    if (target != c.image && !framed.isNull()) {
      const qsizetype rowBytes = static_cast<qsizetype>(framed.width()) * framed.depth() / 8;
      // Bytes to skip in each row of the full image: at 32 bits per pixel, a left edge at column
      // 101 means 404 bytes.
      const qsizetype offset = static_cast<qsizetype>(origin.x()) * c.image->depth() / 8;
      for (int y = 0; y < framed.height(); ++y)
        std::memcpy(c.image->scanLine(origin.y() + y) + offset, framed.constScanLine(y), static_cast<size_t>(rowBytes));
    }
    // The state outlives this drawing, so it goes back to transparent; otherwise later boxes and
    // circles would be filled with the Milky Way's colour.
    picture.state().fillStyle = 1;
  }
}

// Reads the object's outline and draws, then fills, one closed contour after another, with the
// label last. Malformed data defers a message and returns at once: contours already drawn stay,
// but the label is left out.
void DrawExtendedObject(const Draw::Canvas& c, const QString& name, QRgb outline, QRgb fill, QRgb background,
                        const QString& label) {
  std::vector<double> buffer(kOutlineCapacity);
  int16_t written = 0, message = 0;
  float ra = 0, dec = 0;
  double lx = 0, ly = 0;
  const QByteArray bytes = name.toLatin1();
  const int16_t r =
      GetExtendedObject(bytes.constData(), kOutlineCapacity, buffer.data(), &written, &ra, &dec, &lx, &ly, &message);
  if (r != 0) {
    DeferTwo(5846, message);
    return;
  }
  const int count = std::clamp<int>(written, 0, kOutlineCapacity);
  const float field = Global::ViewState().FieldLarger;
  const int steps = ExtendedObjectSteps(field);
  const bool mayFill = field < static_cast<float>(kPi / 3);
  const float W = c.WidthTwips(), H = c.HeightTwips();
  const QRgb milkyWayFill = Rgb(Tables::ChartColors()[39]);
  SetLinePen(c, outline);
  c.painter->setBrush(Qt::NoBrush);

  int o = 0;
  while (o < count) {
    const double marker = buffer[static_cast<size_t>(o)];
    if (marker < -1004 || marker > -1000) {
      DeferOne(5848);
      return;
    }
    // The mark before a contour tells on which side its inside lies. Other accepted marks give 0,
    // and the contour is then outlined without a fill.
    const int side = marker == -1002 ? 1 : marker == -1003 ? -1 : 0;  // 1 right, -1 left
    ++o;
    std::vector<PointF> pts;
    while (o < count && buffer[static_cast<size_t>(o)] > -1000) {
      const double x = buffer[static_cast<size_t>(o++)];
      if (o >= count || buffer[static_cast<size_t>(o)] <= -1000) {
        DeferOne(5848);
        return;
      }
      const double y = buffer[static_cast<size_t>(o++)];
      if (static_cast<int>(pts.size()) >= kContourPoints) {
        DeferOne(5848);
        return;
      }
      pts.push_back(Screen(x, y));
    }
    const int m = static_cast<int>(pts.size());
    // Each curve segment needs four consecutive points, so a shorter contour would use the same
    // point twice.
    if (m < 4) {
      DeferOne(5849);
      return;
    }
    float best = kNoChord;
    bool seeded = false;
    PointF seed;
    float minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    // With m = 5, at(0) is the fifth point and at(6) the first. Adding m before the second
    // remainder keeps the index from going negative.
    const auto at = [&](int k) { return pts[static_cast<size_t>(((k - 1) % m + m) % m)]; };  // 1-based, wrapping
    SetLinePen(c, outline);
    // The last turn joins the last point to the first, which closes the contour so that it can
    // hold a fill.
    for (int k = 1; k <= m; ++k) {
      const PointF a0 = at(k - 1), a1 = at(k), a2 = at(k + 1), a3 = at(k + 2);
      const PointF mid = DrawSegment(c, a0, a1, a2, a3, steps);
      // Only segments whose middle is inside the picture count towards the extent and the seed, so
      // the size tested below is that of the visible part.
      if (mayFill && side != 0 && mid.x >= 0 && mid.x <= W && mid.y >= 0 && mid.y <= H) {
        minX = std::min(minX, a1.x);
        maxX = std::max(maxX, a1.x);
        minY = std::min(minY, a1.y);
        maxY = std::max(maxY, a1.y);
        const PointF q = ProbePoint(c, mid, a1, a2, side == 1);
        const bool inside = q.x > 10 * c.tpx && q.x < W - 10 * c.tpx && q.y > 10 * c.tpy && q.y < H - 10 * c.tpy;
        const float d = Distance(a1, a2);
        if (inside && d > best) {
          const QRgb px = PixelAt(c, q);
          // Both colours are accepted because the object may lie on the filled Milky Way or on
          // plain background. Any other colour means something is already drawn there.
          if (SameColour(px, milkyWayFill) || SameColour(px, background)) {
            seed = q;
            best = d;
            seeded = true;
          }
        }
      }
    }
    // Contours whose visible part is not more than 20 pixels wide and high stay unfilled. The fill
    // is given the outline colour as its border, so the curves must have been drawn in exactly
    // that colour.
    if (mayFill && side != 0 && seeded && maxX - minX > 20 * c.tpx && maxY - minY > 20 * c.tpy && c.image) {
      platform::graphics::FloodFillBorder(*c.image, PixelOf(c, seed), outline, fill,
                                          platform::graphics::FillPattern::DiagonalCross);
    }
  }
  if (lx > -1000 && ly > -1000 && Param::Int(Param::Deepsky_label_names) == 1) {
    const PointF p = Screen(lx, ly);
    SetLinePen(c, Rgb(Tables::ChartColors()[34]));
    const QFontMetricsF fm(c.painter->font(), c.image);
    // drawText places the baseline, so the ascent is added to put the top of the text at the label
    // point.
    c.painter->drawText(QPointF(std::lround(p.x / c.tpx), std::lround(p.y / c.tpy) + fm.ascent()), label);
  }
}

}  // namespace ExtObj

namespace ExtObj {

// The module's one state value, for the whole run (ExtObj.h says what it
// holds).
ExtendedObjectsRecord& ExtendedObjects() {
  // Built on the first call and shared from then on: callers get a reference, so a change made by
  // one is seen by all.
  static ExtendedObjectsRecord value;
  return value;
}

}  // namespace ExtObj
