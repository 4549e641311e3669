// Printed deep-sky objects: a symbol, a dot, a hatched circle or ellipse to
// the object's size and position angle, or the object's outline.
#include <cmath>

#include "chart/ChartSymbols.h"
#include "chart/ChartTables.h"
#include "chart/ExtObj.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/PrintLayers.h"
#include "settings/SettingTables.h"

namespace Print {

namespace {
using namespace platform::printer;

// Tests the chart frame, borders included, and not the whole sheet: symbols and dots whose centre
// lies in the paper margin are left out.
bool InDeepSkyFrame(float X, float Y) {
  const PrintGeometryRecord& g = PrintGeometry();
  return g.CentreX - g.HalfWidth <= X && X <= g.CentreX + g.HalfWidth && g.CentreY - g.HalfHeight <= Y &&
         Y <= g.CentreY + g.HalfHeight;
}

bool InBounds(const Draw::DrawBounds& b, float x, float y) {
  return b.xMin <= x && x <= b.xMax && b.yMin <= y && y <= b.yMax;
}

// The page point of (ra, dec).
void DeepSkyPagePoint(double ra, double dec, float& X, float& Y) {
  const Global::ViewStateRecord& v = Global::ViewState();
  double x = 0, y = 0;
  Equa2XY(ra, dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &x, &y);
  X = PageX(x);
  Y = PageY(y);
}

// The page radius of half the size `s` (tenths of an arc minute).
float ProjectedRadius(float x, float y, float ra, float dec, int16_t s) {
  float X = 0, Y = 0;
  // Dividing by 10 gives arc minutes and by 120 half the size in degrees: s = 100 is 10 arc
  // minutes, so the point is projected 5 arc minutes away in declination. The distance to it on
  // the page is the radius.
  DeepSkyPagePoint(ra, dec + D2R(s / 10.0 / 120.0), X, Y);
  return static_cast<float>(std::hypot(static_cast<double>(X - x), static_cast<double>(Y - y)));
}

// The direction of north at the object, anticlockwise from the page's x axis.
double NorthDirection(float x, float y, float ra, float dec) {
  float NX = 0, NY = 0;
  DeepSkyPagePoint(ra, dec + 0.00290888, NX, NY);
  const double dx = NX - x, dy = NY - y;
  // Page y grows downwards, so dy > 0 means that north points down the sheet and the angle lies
  // between 180 and 360 degrees. For dx = dy = 1 the result is 45 + 270 = 315 degrees. Each
  // quadrant has its own formula so that no division by zero occurs.
  if (dy > 0) {
    if (dx > 0) return std::atan(dx / dy) + 4.7123889803850005;
    if (dx == 0) return 4.7123889803850005;
    return std::atan(dy / -dx) + 3.14159265359;
  }
  if (dy == 0) return dx >= 0 ? 0 : 3.14159265359;
  if (dx > 0) return std::atan(-dy / dx);
  if (dx < 0) return std::atan(-dx / -dy) + 1.570796326795;
  return 1.570796326795;
}

void CentreCross(Printer& P, float x, float y, int32_t colour) {
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  P.DrawStyle = kDrawSolid;
  P.Line(x - 4 * tx, y, x + 4 * tx, y, colour);
  P.Line(x, y - 4 * ty, x, y + 4 * ty, colour);
}

int32_t KindColour(int16_t kind) {
  // Kinds outside 0..22 take the nearest end of the style table instead of reading past it.
  return Tables::DeepSkySymbolStyles().SymbolColor[static_cast<size_t>(std::clamp<int>(kind, 0, 22))];
}

}  // namespace

// Draws the outline as short lines and returns the same points as a polygon for the caller to
// fill. All four quadrants are traced at once by mirroring one quarter, each in its own chain. `a`
// and `b` must be above zero because both are divided by.
QPolygonF PrintRotatedEllipse(Printer& P, float x, float y, float a, float b, double angle, int32_t colour) {
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  // The steps grow with the ellipse to limit the number of lines. With 15 twips per pixel and a =
  // 1600, a passes the 1500 limit, so du is 90 and dw 60 twips.
  float du = tx, dw = tx;
  if (a >= 100 * tx) {
    du = 6 * tx;
    dw = 4 * tx;
  } else if (a >= 10 * tx) {
    du = 4 * tx;
    dw = 2 * tx;
  }
  // Stepping along `a` stops at three quarters of it. Beyond that the curve falls steeply and even
  // steps in u would leave long gaps, so the second loop steps along `b` instead.
  const float uMax = std::max(3 * a / 4, tx);
  constexpr int kSigns[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  std::array<std::vector<QPointF>, 4> chains;
  auto step = [&](float u, float v) {
    for (int k = 0; k < 4; ++k) {
      float X = 0, Y = 0;
      Draw::RotatePoint(kSigns[k][0] * u, kSigns[k][1] * v, X, Y, angle);
      const QPointF p(x + X, y + Y);
      if (!chains[static_cast<size_t>(k)].empty())
        P.Line(static_cast<float>(chains[static_cast<size_t>(k)].back().x()),
               static_cast<float>(chains[static_cast<size_t>(k)].back().y()), static_cast<float>(p.x()),
               static_cast<float>(p.y()), colour);
      chains[static_cast<size_t>(k)].push_back(p);
    }
  };
  float v = b;
  for (float u = 0; u <= uMax; u += du) {
    v = static_cast<float>(std::sqrt(std::max(0.0, (1.0 - static_cast<double>(u) * u / (static_cast<double>(a) * a)) *
                                                       static_cast<double>(b) * b)));
    step(u, v);
  }
  // Continues one pixel below the height where the first loop ended, so the two parts join without
  // repeating a point.
  float w = static_cast<float>(NearestInt(v)) - ty;
  for (;;) {
    if (w < -ty) w = -ty;
    const float u = static_cast<float>(std::sqrt(std::max(0.0, (1.0 - static_cast<double>(w) * w / (static_cast<double>(b) * b)) *
                                                                 static_cast<double>(a) * a)));
    step(u, w);
    // The last step lies one pixel past the axis, so the mirrored chains overlap there and leave
    // no gap. Each negative w is set to exactly -ty, which is what makes this equality test end
    // the loop.
    if (w == -ty) break;
    w -= dw;
    if (w < 0) w = -ty;
  }
  // The chains close the outline: (+,+) out, (+,-) back, (-,-) out, (-,+) back.
  QPolygonF outline;
  for (const QPointF& p : chains[0]) outline << p;
  for (auto it = chains[1].rbegin(); it != chains[1].rend(); ++it) outline << *it;
  for (const QPointF& p : chains[3]) outline << p;
  for (auto it = chains[2].rbegin(); it != chains[2].rend(); ++it) outline << *it;
  return outline;
}

// Picks the first form that applies: a dot in mode 3 and above, then the object's outline, then a
// hatched circle or ellipse to its size, and the fixed symbol when no size is known or the drawn
// size would be too small.
void PrintDeepSkySymbol(Printer& P, float x, float y, float ra, float dec, int16_t kind, int16_t size1,
                        int16_t size2, int16_t angle, int16_t mode, const QString& name,
                        const Draw::DrawBounds& bounds) {
  const bool colour = ColourPrinting();
  const bool contrast = Param::Int(Param::Color_max_contrast) == 1;
  const int32_t symbolColour = colour ? KindColour(kind) : kBlack;
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const int16_t symbolSize = mode == 0 ? 4 : mode == 1 ? 3 : 2;
  auto symbol = [&] {
    if (InDeepSkyFrame(x, y)) PrintObjectSymbol(P, 2, symbolSize, kind, x, y);
  };
  if (mode >= 3) {
    if (!InDeepSkyFrame(x, y)) return;
    P.FillStyle = kFillSolid;
    P.DrawStyle = kDrawSolid;
    int32_t fill = kLightGrey, line = kLightGrey;
    if (colour) {
      fill = line = KindColour(kind);
    } else if (contrast) {
      fill = kDarkGrey;
      line = kBlack;
    }
    P.FillColor = fill;
    P.Circle(x, y, tx, line);
    return;
  }
  if (ExtObj::IsExtendedObject(name) && Param::Int(Param::Deepsky_database) == 11) {
    if (!InBounds(bounds, x, y)) return;
    PrintExtendedObject(P, name, KindColour(kind), name);
    CentreCross(P, x, y, symbolColour);
    return;
  }
  // A single positive size is taken as a diameter, whichever of the two it is: sizes 0 and 30 give
  // a circle of 30, while 30 and 20 give an ellipse.
  const bool circle = (size1 > 0 && (size2 <= 0 || size1 == size2)) || (size1 <= 0 && size2 > 0);
  const bool ellipse = size1 > 0 && size2 > 0 && size1 != size2;
  if (!circle && !ellipse) {
    symbol();
    return;
  }
  // Sized shapes are tested against `bounds`, not against the frame as symbols are, because a
  // large object centred outside the frame line can still reach into the chart.
  if (!InBounds(bounds, x, y)) return;
  const int16_t drawStyle = Tables::DeepSkySymbolStyles().SymbolDrawStyle[static_cast<size_t>(std::clamp<int>(kind, 0, 22))];
  if (circle) {
    const float r = ProjectedRadius(x, y, ra, dec, size1 > 0 ? size1 : size2);
    // Below a radius of five pixels the hatching and the centre cross, itself four pixels to each
    // side, would fill the shape, so the symbol stands in.
    if (r < 5 * tx) {
      symbol();
      return;
    }
    P.DrawStyle = kDrawSolid;
    P.FillStyle = kFillTransparent;
    P.Circle(x, y, r, kHatchGrey);
    // The fill of the circle up to its border takes the hatch.
    P.FillStyle = kFillDownwardDiagonal;
    P.FillColor = kHatchGrey;
    P.DrawStyle = drawStyle;
    P.Circle(x, y, r, symbolColour);
    CentreCross(P, x, y, symbolColour);
    return;
  }
  const float a = ProjectedRadius(x, y, ra, dec, size1);
  const float b = ProjectedRadius(x, y, ra, dec, size2);
  if (a < 5 * tx || b < 5 * ty) {
    symbol();
    return;
  }
  double t = 0;
  int32_t fill = kLightGrey;
  // A negative angle means that no position angle is known: the ellipse then stays unturned and
  // takes the lighter fill. Otherwise the angle is counted from the direction of north at the
  // object, not from the page's vertical.
  if (angle >= 0) {
    fill = kHatchGrey;
    t = NorthDirection(x, y, ra, dec) + D2R(angle);
    while (t >= 6.28318530718) t -= 6.28318530718;
    while (t < 0) t += 6.28318530718;
  }
  P.DrawStyle = kDrawSolid;
  // The negated angle allows for page y growing downwards. The returned points are reused for the
  // hatched fill, so fill and outline match.
  const QPolygonF outline = PrintRotatedEllipse(P, x, y, a, b, -t, symbolColour);
  P.FillStyle = kFillDownwardDiagonal;
  P.FillColor = fill;
  P.Polygon(outline, -1);
  CentreCross(P, x, y, symbolColour);
}

}  // namespace Print
