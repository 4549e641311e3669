/*
 * Turns the catalogue data of an object into a shape on the chart and paints it. DrawDeepSkySymbol
 * chooses the form and measures it by projecting a second sky point through the current view; a
 * shape that comes out too small falls back to an icon. Positions stay in twips until the small
 * helpers divide by the canvas's twips per pixel. Hatching is a flood fill on the image, so a
 * closed outline must be drawn before it and the centre cross after it.
 */
#include "chart/ChartSymbols.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "chart/ExtObj.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/graphics/FloodFill.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace Draw {
namespace {

using Util::kPi;
constexpr double kHalfPi = 1.570796326795;
constexpr double kThreeHalvesPi = 4.7123889803850005;
constexpr double kTwoPi = 6.28318530718;
// Ten arcminutes, the step toward north that gives its direction.
constexpr double kTenArcminutes = 0.00290888;

// Keeps the fraction of a pixel, while SeedPixel rounds, because a flood fill has to start on a
// whole pixel.
QPointF Px(const Canvas& c, double x, double y) { return QPointF(x / c.tpx, y / c.tpy); }

void SetPen(const Canvas& c, QRgb colour, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen{QColor(colour)};
  pen.setWidth(1);
  pen.setCosmetic(true);
  pen.setStyle(style);
  c.painter->setPen(pen);
  // Antialiasing would blend the edge pixels with the background, and HatchFrom recognises the
  // border by its colour.
  c.painter->setRenderHint(QPainter::Antialiasing, false);
}

void Line(const Canvas& c, double x1, double y1, double x2, double y2) {
  c.painter->drawLine(Px(c, x1, y1), Px(c, x2, y2));
}

// A circle of radius r twips (the x scale), outline only or filled.
void Circle(const Canvas& c, double x, double y, double r, const QBrush& brush) {
  c.painter->setBrush(brush);
  c.painter->drawEllipse(Px(c, x, y), r / c.tpx, r / c.tpx);
  // Takes the brush off again so that shapes drawn later with this painter stay unfilled.
  c.painter->setBrush(Qt::NoBrush);
}

QPoint SeedPixel(const Canvas& c, double x, double y) {
  return QPoint(static_cast<int>(std::lround(x / c.tpx)), static_cast<int>(std::lround(y / c.tpy)));
}

bool InsidePicture(const Canvas& c, float x, float y) {
  return !(x < 0 || y < 0 || x > c.WidthTwips() || y > c.HeightTwips());
}

bool InsideBounds(const DrawBounds& b, float x, float y) {
  return !(x < b.xMin || x > b.xMax || y < b.yMin || y > b.yMax);
}

void CentreCross(const Canvas& c, float x, float y, QRgb colour) {
  SetPen(c, colour);
  Line(c, x - 4 * c.tpx, y, x + 4 * c.tpx, y);
  Line(c, x, y - 4 * c.tpy, x, y + 4 * c.tpy);
}

// The caller's x and y are moved before the tests, so they stay moved even when no icon is drawn.
// The picture test therefore applies to the top-left corner. Mode 1, for example, takes entries 2
// and 3 of iconOffsets.
void Icon(const Canvas& c, const ChartStyle& style, float& x, float& y, int16_t kind, int16_t mode) {
  if (mode < 0 || mode > 2) return;
  x -= style.iconOffsets[static_cast<size_t>(2 * mode)];
  y -= style.iconOffsets[static_cast<size_t>(2 * mode + 1)];
  if (!InsidePicture(c, x, y)) return;
  const std::vector<QImage>* list = style.icons[static_cast<size_t>(mode)];
  if (!list || kind < 0 || static_cast<size_t>(kind) >= list->size()) return;
  const QImage& icon = (*list)[static_cast<size_t>(kind)];
  if (icon.isNull()) return;
  c.painter->drawImage(Px(c, x, y), icon);
}

void HatchFrom(const Canvas& c, float x, float y, QRgb border, QRgb hatch) {
  // Without an image there is nothing to fill, and the symbol keeps only its outline and cross.
  if (!c.image) return;
  platform::graphics::FloodFillBorder(*c.image, SeedPixel(c, x, y), border, hatch,
                                      platform::graphics::FillPattern::DownwardDiagonal);
}

}  // namespace

// Since y grows downwards in the picture, a positive angle turns clockwise there: (1, 0) turned by
// pi/2 becomes (0, 1), which lies below the origin.
void RotatePoint(float x, float y, float& x2, float& y2, double angle) {
  x2 = static_cast<float>(x * std::cos(angle) - y * std::sin(angle));
  y2 = static_cast<float>(y * std::cos(angle) + x * std::sin(angle));
}

int16_t IsInUnitSquare(double x, double y) {
  return (x >= -1 && x <= 1 && y >= -1 && y <= 1) ? -1 : 0;
}

void DrawRotatedEllipse(const Canvas& c, float cx, float cy, float a, float b, double angle,
                        QRgb colour) {
  // Written as a negation so that NaN is rejected along with zero and negative axes; both squares
  // are divisors below.
  if (!(a > 0) || !(b > 0)) return;
  const float tpx = c.tpx, tpy = c.tpy;
  float s1, s2;
  if (a < 10 * tpx) {
    s1 = tpx;
    s2 = tpx;
  } else if (a < 100 * tpx) {
    s1 = 4 * tpx;
    s2 = 2 * tpx;
  } else {
    s1 = 6 * tpx;
    s2 = 4 * tpx;
  }
  SetPen(c, colour);
  // One chain per quadrant, each joined to its last point.
  struct Chain {
    bool started = false;
    float x = 0, y = 0;
  } chains[4];
  // Mirrors one point of the unturned ellipse into the four quadrants, then turns and shifts each
  // copy, so the curve is computed for a single quadrant.
  auto visit = [&](float u, float v) {
    const float points[4][2] = {{u, v}, {u, -v}, {-u, v}, {-u, -v}};
    for (int q = 0; q < 4; ++q) {
      float px, py;
      RotatePoint(points[q][0], points[q][1], px, py, angle);
      px += cx;
      py += cy;
      if (chains[q].started) Line(c, chains[q].x, chains[q].y, px, py);
      chains[q] = {true, px, py};
    }
  };
  const double a2 = static_cast<double>(a) * a, b2 = static_cast<double>(b) * b;
  // Stepping along x stops at three quarters of a, because nearer the tip a small step in x makes
  // a large jump in y.
  const float uEnd = std::max(a * 3 / 4, tpx);
  float v = 0;
  for (float u = 0; u <= uEnd; u += s1) {
    v = static_cast<float>(std::sqrt(std::max(0.0, (1 - u * static_cast<double>(u) / a2) * b2)));
    visit(u, v);
  }
  // The second half walks down by y; its last pass sits one pixel beyond the
  // major axis so that the quadrants join.
  v = static_cast<float>(NearestInt(v)) - tpy;
  // With a = 1500, b = 900 and 15 twips per pixel, the first half ends at u = 1080, v = 624.6.
  // This loop then takes v = 610, 550 and so on down to 10, and finally -15. The clamp sets v to
  // exactly -tpy, which the equality test needs to end the loop.
  for (;;) {
    const float u = static_cast<float>(std::sqrt(std::max(0.0, (1 - v * static_cast<double>(v) / b2) * a2)));
    visit(u, v);
    if (v == -tpy) break;
    v -= s2;
    if (v < 0) v = -tpy;
  }
}

float ApparentRadius(float x, float y, float ra, float dec, double arcminutes) {
  const Global::ViewStateRecord& view = Global::ViewState();
  double u = 0, v = 0;
  // Dividing by 120 halves the diameter and turns arcminutes into degrees: 30 arcminutes give 0.25
  // degrees. The distance is taken from (x, y), so that must still be the object's own point, not
  // one moved by Icon.
  Equa2XY(ra, dec + D2R(arcminutes / 120.0), view.CentreRA, view.CentreDec, view.FieldLarger,
          view.Rotation, view.Mirror, &u, &v);
  const double dx = Global::PictureX(u) - static_cast<double>(x);
  const double dy = Global::PictureY(v) - static_cast<double>(y);
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

double NorthAngleAtCentre() {
  const Global::ViewStateRecord& view = Global::ViewState();
  ObjectCoordinates centre{};
  ComputeObjectCoordinates(&centre);
  double u = 0, v = 0;
  // Rotation and mirroring are passed as 0 here because DrawDeepSkySymbol applies them to the
  // angle itself.
  Equa2XY(centre.ra, centre.dec + kTenArcminutes, view.CentreRA, view.CentreDec, view.FieldLarger,
          0, 0, &u, &v);
  const double sx = Global::PictureX(u), sy = Global::PictureY(v);
  const double dx = sx - Global::ChartScale().CentreX;
  // The subtraction is reversed to make dy positive upwards, as counter-clockwise angles need.
  const double dy = Global::ChartScale().CentreY - sy;
  if (dy > 0) {
    if (dx > 0) return std::atan(dy / dx);
    if (dx == 0) return kHalfPi;
    // Each quadrant adds its own starting angle: dx = -1, dy = 1 gives pi/4 + pi/2 = 3 pi/4.
    return std::atan(-dx / dy) + kHalfPi;
  }
  if (dy == 0) return dx >= 0 ? 0.0 : kPi;
  if (dx < 0) return std::atan(dy / dx) + kPi;
  if (dx == 0) return kThreeHalvesPi;
  return std::atan(dx / -dy) + kThreeHalvesPi;
}

void DrawDeepSkySymbol(const Canvas& c, const ChartStyle& style, float& x, float& y, float ra,
                       float dec, int16_t kind, int16_t size1, int16_t size2,
                       int16_t positionAngle, int16_t mode, const QString& name, QRgb background) {
  if (!c.painter || kind < 0 || kind > 22) return;
  const size_t k = static_cast<size_t>(kind);
  const QRgb colour = style.deepSky.symbolColor[k];
  const float tpx = c.tpx, tpy = c.tpy;

  if (mode >= 3) {
    if (!InsidePicture(c, x, y)) return;
    SetPen(c, colour);
    Circle(c, x, y, tpx, QBrush(QColor(colour)));
    return;
  }

  enum class Form { Outline, Ellipse, Circle, Icon } form;
  double diameter = 0;
  if (ExtObj::IsExtendedObject(name) == -1 && Param::Int(Param::Deepsky_database) == 11 &&
      Param::Int(Param::Deepsky_extobj) == 1) {
    form = Form::Outline;
  } else if (size1 > 0 && size2 > 0 && size1 != size2) {
    // Equal sizes fall through to the circle, as does a single known size.
    form = Form::Ellipse;
  } else if (size1 > 0) {
    form = Form::Circle;
    diameter = size1 / 10.0;
  } else if (size2 > 0) {
    form = Form::Circle;
    diameter = size2 / 10.0;
  } else {
    form = Form::Icon;
  }
  if (form == Form::Icon) {
    Icon(c, style, x, y, kind, mode);
    return;
  }
  if (!InsideBounds(style.deepSkyDrawBounds, x, y)) return;

  if (form == Form::Outline) {
    ExtObj::DrawExtendedObject(c, name, style.deepSky.outlineColor[k], style.deepSky.fillColor[k],
                               background, name);
    CentreCross(c, x, y, colour);
    return;
  }

  if (form == Form::Circle) {
    const float r = ApparentRadius(x, y, ra, dec, diameter);
    // Below a radius of five pixels the hatch and cross would not be readable, so the icon stands
    // in.
    if (r < 5 * tpx) {
      Icon(c, style, x, y, kind, mode);
      return;
    }
    // The final outline may be dotted and would let the fill leak out, so a solid grey circle
    // closes the area first.
    SetPen(c, kDarkGrey);
    Circle(c, x, y, r, Qt::NoBrush);
    HatchFrom(c, x, y, kDarkGrey, kDarkGrey);
    SetPen(c, colour, style.deepSky.drawStyle[k]);
    Circle(c, x, y, r, Qt::NoBrush);
    CentreCross(c, x, y, colour);
    return;
  }

  const float r1 = ApparentRadius(x, y, ra, dec, size1 / 10.0);
  const float r2 = ApparentRadius(x, y, ra, dec, size2 / 10.0);
  if (r1 < 5 * tpx || r2 < 5 * tpy) {
    Icon(c, style, x, y, kind, mode);
    return;
  }
  double theta = 0;
  QRgb hatch = kLightGrey;
  if (positionAngle >= 0) {
    hatch = kDarkGrey;
    const Global::ViewStateRecord& view = Global::ViewState();
    // Position angle counts from north, so north's direction on the picture is added, then the
    // view's rotation.
    theta = NorthAngleAtCentre() + D2R(positionAngle) + view.Rotation;
    // Negation mirrors top to bottom and pi - theta left to right; mode 3 does both and ends at pi
    // + theta.
    if (view.Mirror == 1 || view.Mirror == 3) theta = -theta;
    if (view.Mirror == 2 || view.Mirror == 3) theta = kPi - theta;
    while (theta < 0) theta += kTwoPi;
    while (theta > kTwoPi) theta -= kTwoPi;
  }
  // The sign changes because theta runs counter-clockwise while RotatePoint turns clockwise on the
  // picture.
  DrawRotatedEllipse(c, x, y, r1, r2, -theta, colour);
  HatchFrom(c, x, y, colour, hatch);
  CentreCross(c, x, y, colour);
}

}  // namespace Draw
