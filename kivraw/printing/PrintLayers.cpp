// The layers of the printed chart that the print draws with its own code:
// frame, compass points, grid, constellations, ecliptic, meridian, mask,
// field frame and circle, stars, deep-sky labels, names, date and user text.
#include "printing/PrintLayers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/ChartLists.h"
#include "chart/ChartSymbols.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/ExtObj.h"
#include "chart/Labels.h"
#include "chart/LayerState.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/Constellations.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"

namespace Print {

namespace {
using namespace platform::printer;

using Param::Int;
bool LayerOn(Param::IntegerSetting s) { return Param::Int(s) == 1; }

// `extra` enlarges the font for this print without touching the setting; grid labels and
// constellation names pass 1 when the printer prints above 300 dpi.
void SetFontFrom(Printer& P, Param::TextSetting name, Param::SingleSetting size, Param::IntegerSetting bold,
                 Param::IntegerSetting italic, float extra = 0) {
  P.SetFont(Param::Txt(name), Param::Sng(size) + extra, Int(bold) == 1, Int(italic) == 1);
}

bool InLayerFrame(float X, float Y) {
  const PrintGeometryRecord& g = PrintGeometry();
  return g.CentreX - g.HalfWidth <= X && X <= g.CentreX + g.HalfWidth && g.CentreY - g.HalfHeight <= Y &&
         Y <= g.CentreY + g.HalfHeight;
}

// Tests the whole sheet, margins included, unlike InLayerFrame, which tests the chart frame.
bool OnPage(float X, float Y, const PrintContext& c) { return X >= 0 && X <= c.W && Y >= 0 && Y <= c.H; }

// A label's white box of `width` by `height` twips with its top-left corner
// at (x, y), moved inside the frame so that it keeps `gap` twips from the
// frame's line: a box laid over the line would erase part of the frame.
// False when the box is wider or higher than the frame's inside.
bool MoveInsideFrame(float& x, float& y, float width, float height, float gap) {
  const PrintGeometryRecord& g = PrintGeometry();
  const float left = g.CentreX - g.HalfWidth + gap, right = g.CentreX + g.HalfWidth - gap - width;
  const float top = g.CentreY - g.HalfHeight + gap, bottom = g.CentreY + g.HalfHeight - gap - height;
  // Must come before the clamps, because std::clamp is undefined when its lower limit is above the
  // upper one. As an example, with the frame from 1000 to 9000, a gap of 15 and a width of 600, x
  // may run from 1015 to 8385, so 8800 moves to 8385.
  if (right < left || bottom < top) return false;
  x = std::clamp(x, left, right);
  y = std::clamp(y, top, bottom);
  return true;
}

// Gives chart-plane coordinates for the current view; PageX and PageY turn them into twips.
void Project(double ra, double dec, double& x, double& y) {
  const Global::ViewStateRecord& v = Global::ViewState();
  Equa2XY(ra, dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &x, &y);
}

// The point of the sky at azimuth `az` and altitude `alt` on the chart plane.
void ProjectHorizontal(double az, double alt, double& x, double& y) {
  double ra = 0, dec = 0;
  PlaceOfDate::J2000OfChartHorizontal(az, alt, ra, dec);
  Project(ra, dec, x, y);
}

// Joins curve points, keeping a point as the next start only near the page.
struct MarginCurve {
  Printer& P;
  const PrintContext& c;
  float m;
  int32_t colour;
  bool has = false;
  float px = 0, py = 0;
  bool Near(float X, float Y) const {
    // The margin is a fraction of the sheet on each side: with m = 0.25 and a width of 10000
    // twips, X may run from -2500 to 12500.
    return -m * c.W <= X && X <= (1 + m) * c.W && -m * c.H <= Y && Y <= (1 + m) * c.H;
  }
  void Add(double x, double y) {
    const float X = PageX(x), Y = PageY(y);
    // The line depends on the previous point alone, so a curve leaving the page is drawn out to
    // its first far point. The far point then starts no line, which avoids long strokes from badly
    // placed points across the sheet.
    if (has) P.Line(px, py, X, Y, colour);
    has = Near(X, Y);
    px = X;
    py = Y;
  }
};

int32_t AutoBlack(int entry, int32_t defaultValue) {
  if (!ColourPrinting()) return kBlack;
  const int32_t v = Tables::ChartColors()[static_cast<size_t>(entry)];
  // Black replaces the colour only while the entry still has its default value; a colour the user
  // changed is printed as chosen.
  return Int(Param::Color_autocolor) == 1 && v == defaultValue ? kBlack : v;
}

}  // namespace

QRectF FrameRect() {
  const PrintGeometryRecord& g = PrintGeometry();
  return QRectF(QPointF(g.CentreX - g.HalfWidth, g.CentreY - g.HalfHeight),
                QPointF(g.CentreX + g.HalfWidth, g.CentreY + g.HalfHeight));
}

void PrintFrame(Printer& P) {
  const PrintGeometryRecord& g = PrintGeometry();
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  P.Box(g.CentreX - g.HalfWidth, g.CentreY + g.HalfHeight, g.CentreX + g.HalfWidth, g.CentreY - g.HalfHeight,
        kBlack);
}

// Only stores where the names go; PrintCompassLabels draws them later, over the other layers'
// lines. Both set the same cardinal font, because the centring here uses the text width measured
// with it.
void CollectCompassPositions(Printer& P, PrintContext& c) {
  SetFontFrom(P, Param::Font_cardinal_name, Param::Font_cardinal_size, Param::Font_cardinal_bold,
              Param::Font_cardinal_italic);
  const Global::ViewStateRecord& v = Global::ViewState();
  for (int j = 0; j < 8; ++j) {
    double x = 0, y = 0;
    // Steps of 45 degrees in azimuth at altitude 0, so the names stand on the horizon line.
    ProjectHorizontal(j * std::numbers::pi / 4, 0, x, y);
    if (!(std::fabs(x) <= v.HalfWidth && std::fabs(y) <= v.HalfHeight)) continue;
    const QString& name = Tables::CompassPointNames()[static_cast<size_t>(j)];
    // Points that fail either test leave their entry in the context untouched. PrintCompassLabels
    // skips entries at or below -1000, so the context has to start with such values.
    const float X = PageX(x) - P.TextWidth(name) / 2, Y = PageY(y);
    if (OnPage(X, Y, c)) {
      c.compassX[static_cast<size_t>(j)] = X;
      c.compassY[static_cast<size_t>(j)] = Y;
    }
  }
}

// Walks one stream that mixes points, pen lifts and labels. Plain values come in x, y pairs,
// values below -1000 and -1000 itself are markers, and the value after -1001 to -1004 is the
// number for a label. For 0.1, 0.2, 0.3, 0.2, -1001, 1.5 it draws one line and hangs the right
// ascension label for 1.5 at the last point on the page.
void PrintGridLines(Printer& P, PrintContext& c) {
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  SetFontFrom(P, Param::Font_grid_name, Param::Font_grid_size, Param::Font_grid_bold, Param::Font_grid_italic,
              PrintGeometry().QualityFlag == -1 ? 1.0f : 0.0f);
  const int32_t colour = GridColour();
  const auto& list = Global::GridPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  bool pen = false, anchor = false, A = false, B = false, C = false, D = false;
  float ax = 0, ay = 0, prevX = 0, prevY = 0;
  double prevU = 0, prevV = 0;
  // Labels are only collected here; PrintGridLabels draws them later with the same font, so the
  // widths measured now still hold.
  auto addLabel = [&](double x, double y, int16_t side, const QString& text) {
    const float TW = P.TextWidth(text), TH = P.TextHeight(text);
    if (y + 2 * TH > c.H) {
      y = c.H - 2 * TH;
    } else if (y < TH) {
      y = TH;
    }
    if (x < 0) x = 0;
    // Labels of side -1 stay 200 twips further from the right edge. On a sheet 11000 wide, a text
    // 400 wide at x = 10800 moves to 10600 for side 0 and to 10400 for side -1.
    if (x + TW > c.W) x = side == -1 ? c.W - TW - 200 : c.W - TW;
    // The table holds 64 labels; later ones are dropped, as on the screen.
    if (static_cast<int>(c.gridLabels.size()) < kPrintGridLabelCapacity)
      c.gridLabels.push_back({x, y, side, text});
  };
  for (int i = 0; i < count;) {
    const double v = list.values[static_cast<size_t>(i)];
    ++i;
    // The number after a label marker has to be taken before the marker tests below, or it would
    // be read as a coordinate and shift all later pairs by one value.
    if (A || C) {
      if (anchor) {
        const QString text = A ? Draw::RaGridLabelText(v) : Draw::DecGridLabelText(v);
        addLabel(ax - P.TextWidth(text) / 2, ay, 0, text);
      }
      A = C = false;
      anchor = false;
    } else if (B || D) {
      // These labels stand 100 twips to the right of the anchor and are centred on it vertically,
      // while those above are centred horizontally on it.
      if (anchor) {
        const QString text = Draw::DecGridLabelText(v);
        addLabel(ax + 100, ay - P.TextHeight(text) / 2, -1, text);
      }
      B = D = false;
      anchor = false;
    } else if (v == -1000) {
      pen = false;
      anchor = false;
    } else if (v == -1001) {
      A = true;
    } else if (v == -1002) {
      B = true;
    } else if (v == -1003) {
      C = true;
    } else if (v == -1004) {
      D = true;
    } else if (v < -1000) {
      pen = false;
      anchor = false;
    } else {
      if (i >= count) break;
      const double y = list.values[static_cast<size_t>(i)];
      ++i;
      const float X = PageX(v), Y = PageY(y);
      // Drawn when at least one end lies in the unit square, so a line crossing the chart's edge
      // is still printed. The test needs the chart-plane values, hence prevU and prevV beside the
      // page position.
      if (pen && (Draw::IsInUnitSquare(prevU, prevV) || Draw::IsInUnitSquare(v, y))) P.Line(prevX, prevY, X, Y, colour);
      prevX = X, prevY = Y, prevU = v, prevV = y;
      // Remembers the latest point on the sheet as the place for the label. A curve with no such
      // point has no anchor, and its label is dropped.
      if (OnPage(X, Y, c)) {
        anchor = true;
        ax = X;
        ay = Y;
      }
      pen = true;
    }
  }
}

// The constellation list has two parts with -2000 between them: the figures, drawn here, and the
// boundaries, drawn by PrintConstellationBoundaries. Other values at or below -1000 lift the pen
// between lines.
void PrintConstellationFigures(Printer& P, PrintContext& c) {
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  const int32_t colour = LayerColour(3);
  const auto& list = Global::ConstellationPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  bool pen = false;
  float px = 0, py = 0;
  for (int i = 0; i < count; ++i) {
    const double v = list.values[static_cast<size_t>(i)];
    if (v <= -1000) {
      if (v == -2000) break;
      pen = false;
      continue;
    }
    if (i + 1 >= count) break;
    // The index moves on inside the expression, so each turn of the loop uses up a whole x, y
    // pair.
    const float X = PageX(v), Y = PageY(list.values[static_cast<size_t>(++i)]);
    if (pen) P.Line(px, py, X, Y, colour);
    px = X, py = Y, pen = true;
  }
  c.constellationFiguresWalked = true;
}

// The narrower the field, the further apart neighbouring curve points fall on the page, so the
// margin must be wider or a segment crossing the sheet could lose its start. A field of 3 degrees
// gets a full page on each side, 20 degrees a quarter and 60 degrees an eighth.
float MarginFactor(float fieldWidth) {
  if (fieldWidth <= static_cast<float>(std::numbers::pi / 36)) return 1.0f;
  if (fieldWidth <= static_cast<float>(std::numbers::pi / 6)) return 0.25f;
  return 0.125f;
}

void PrintEcliptic(Printer& P, const PrintContext& c) {
  P.DrawStyle = kDrawSolid;
  MarginCurve curve{P, c, MarginFactor(Global::ViewState().FieldWidth), LayerColour(21)};
  const auto& e = Solsys::EclipticPoints();
  // Runs one step past the 365 points, and the modulo brings back point 0, which closes the
  // circle.
  for (int k = 0; k <= 365; ++k) {
    const size_t j = static_cast<size_t>(k % 365);
    double x = 0, y = 0;
    Project(e.ra[j], e.dec[j], x, y);
    curve.Add(x, y);
  }
}

void PrintMeridian(Printer& P, const PrintContext& c) {
  P.DrawStyle = kDrawSolid;
  const float m = MarginFactor(Global::ViewState().FieldWidth);
  const int32_t colour = LayerColour(22);
  // The two halves rise from the horizon at azimuth 0 and 180 degrees to the zenith in half-degree
  // steps. Each has a fresh curve, so no line runs from the zenith back down to the other horizon
  // point.
  for (int half = 0; half < 2; ++half) {
    MarginCurve curve{P, c, m, colour};
    for (int k = 0; k <= 180; ++k) {
      double x = 0, y = 0;
      ProjectHorizontal(half * std::numbers::pi, k * 0.5 * std::numbers::pi / 180, x, y);
      curve.Add(x, y);
    }
    // After the first half the curve's last point is the zenith, marked with a diagonal cross when
    // near the page. The second half ends at the same place, so it draws none.
    if (half == 0 && curve.Near(curve.px, curve.py)) {
      const float X = curve.px, Y = curve.py, dx = 6 * c.tx, dy = 6 * c.ty;
      P.Line(X - dx, Y - dy, X + dx, Y + dy, colour);
      P.Line(X + dx, Y - dy, X - dx, Y + dy, colour);
    }
  }
}

void PrintConstellationBoundaries(Printer& P, PrintContext& /*c*/) {
  const int32_t colour = LayerColour(4);
  P.DrawStyle = kDrawSolid;
  const auto& list = Global::ConstellationPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  int i = 0;
  while (i < count && list.values[static_cast<size_t>(i)] != -2000) ++i;
  // Steps over the -2000 that ends the figures. If the list has no such marker, i is already at
  // the end and nothing is drawn.
  ++i;
  bool pen = false;
  float px = 0, py = 0;
  for (; i < count; ++i) {
    const double v = list.values[static_cast<size_t>(i)];
    if (v <= -1000) {
      pen = false;
      continue;
    }
    if (i + 1 >= count) break;
    const float X = PageX(v), Y = PageY(list.values[static_cast<size_t>(++i)]);
    // Segments starting 100000 twips or more from the sheet's corner are left out, so that points
    // projected extremely far away draw no stray lines.
    if (pen && std::fabs(px) < 100000 && std::fabs(py) < 100000) P.Line(px, py, X, Y, colour);
    px = X, py = Y, pen = true;
  }
}

// Paints the paper outside the chart white with four strips, erasing whatever spilled over the
// frame. Layers that may spill must be drawn before it, and anything meant for the margins after
// it.
void PrintMask(Printer& P, const PrintContext& c) {
  const PrintGeometryRecord& g = PrintGeometry();
  P.DrawStyle = kDrawSolid;
  const float top = g.CentreY - g.HalfHeight, bottom = g.CentreY + g.HalfHeight;
  const float left = g.CentreX - g.HalfWidth, right = g.CentreX + g.HalfWidth;
  if (top > 0) P.BoxFilled(0, 0, c.W, top, kWhite);
  if (right < c.W) P.BoxFilled(right, 0, c.W, c.H, kWhite);
  if (bottom < c.H) P.BoxFilled(0, bottom, c.W, c.H, kWhite);
  if (left > 0) P.BoxFilled(0, 0, left, c.H, kWhite);
}

void PrintFieldRectangle(Printer& P) {
  const PrintGeometryRecord& g = PrintGeometry();
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  P.Box(g.CentreX - g.HalfWidth, g.CentreY + g.HalfHeight, g.CentreX + g.HalfWidth, g.CentreY - g.HalfHeight,
        LayerColour(7));
}

void PrintFieldCircle(Printer& P) {
  const PrintGeometryRecord& g = PrintGeometry();
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  // Scale is the number of twips per chart-plane unit, so this is the circle of radius 1 around
  // the chart's centre.
  P.Circle(g.CentreX, g.CentreY, g.Scale, LayerColour(6));
  P.FillStyle = kFillSolid;
}

// A small picture starts at mode 1 instead of 0, and a wide field can only raise the mode. A
// picture of 6000 x 4500 has an area of 27000000 and gives 1; fields above 20, 50 and 90 degrees
// give 1, 2 and 3. Mode 3 makes PrintDeepSkySymbol draw plain dots.
int16_t SymbolModeFor(double pictureArea, float larger) {
  int16_t mode = pictureArea < 30000000.0 ? 1 : 0;
  if (larger > static_cast<float>(std::numbers::pi / 2)) {
    mode = 3;
  } else if (larger > static_cast<float>(5 * std::numbers::pi / 18)) {
    mode = 2;
  } else if (larger > static_cast<float>(std::numbers::pi / 9)) {
    mode = 1;
  }
  return mode;
}

// In a narrow field an object can be larger than the page, so its centre may lie several page
// sizes outside. A field of 1.5 degrees gives k = 3, so with w = 10000 x runs from -30000 to
// 30000. Above 20 degrees the page itself is the limit.
Draw::DrawBounds DrawBoundsFor(float larger, float w, float h) {
  float k = 0;
  if (larger <= static_cast<float>(std::numbers::pi / 180)) {
    k = 4;
  } else if (larger <= static_cast<float>(std::numbers::pi / 90)) {
    k = 3;
  } else if (larger <= static_cast<float>(std::numbers::pi / 9)) {
    k = 2;
  }
  if (k == 0) return {0, w, 0, h};
  return {-k * w, k * w, -k * h, k * h};
}

void PrintExtendedObjectsLayer(Printer& P, const PrintContext& c) {
  const Draw::DrawBounds b = DrawBoundsFor(Global::ViewState().FieldLarger, c.pictureW, c.pictureH);
  const auto& eo = ExtObj::ExtendedObjects();
  for (int i = 0; i < eo.NamedObjectCount && i < ExtObj::kNamedObjectCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Objects without a place in the outline file are not drawable.
    if (eo.LabelRA[k] <= ExtObj::kNoLabelPoint) continue;
    double x = 0, y = 0;
    Project(eo.LabelRA[k], eo.LabelDec[k], x, y);
    // The position is tested in the coordinates of the screen picture, because the bounds were
    // made from the picture's size and not from the sheet's.
    const float sx = Global::PictureX(x), sy = Global::PictureY(y);
    if (b.xMin <= sx && sx <= b.xMax && b.yMin <= sy && sy <= b.yMax)
      PrintExtendedObject(P, eo.ShortNames[k], Rgb(0, 128, 0), eo.DisplayNames[k]);
  }
}

void PrintDeepSkyLayer(Printer& P, const PrintContext& c) {
  const bool labels = LayerOn(Param::Deepsky_label_names);
  float limit = 0;
  if (labels) {
    SetFontFrom(P, Param::Font_objects_name, Param::Font_objects_size, Param::Font_objects_bold,
                Param::Font_objects_italic);
    limit = Info::DeepSkyLabelLimit(c.pictureW, c.pictureH);
  }
  // The mode follows the picture's size, while the bounds on the next line use the sheet's,
  // because PrintDeepSkySymbol compares them with page positions.
  const int16_t mode = SymbolModeFor(static_cast<double>(c.pictureW) * c.pictureH, Global::ViewState().FieldLarger);
  const Draw::DrawBounds bounds = DrawBoundsFor(Global::ViewState().FieldLarger, c.W, c.H);
  const auto& list = Global::ChartObjectList();
  const int count = std::min<int>(list.count, static_cast<int>(list.items.size()));
  for (int i = 0; i < count; ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    const float X = PageX(o.x), Y = PageY(o.y);
    // Kind 0 marks a star, left to PrintStars. The centre must lie on the sheet for the object to
    // be considered at all.
    if (!(X >= 0 && X <= std::floor(c.W) && Y >= 0 && Y <= std::floor(c.H)) || o.kind == 0) continue;
    if (Global::DeepSkyKindFilterActive() == 1 && !Info::IsDeepSkyKindShown(o.kind)) continue;
    const bool messier = o.code != 0;
    if (LayerOn(Param::Deepsky_messier_only) && !messier) continue;
    // The length is capped at the size of the field, so a name that fills it without a closing
    // zero is still read correctly.
    const QString name = QString::fromLatin1(o.name, static_cast<int>(qstrnlen(o.name, sizeof o.name)));
    PrintDeepSkySymbol(P, X, Y, o.ra, o.dec, o.kind, o.size1, o.size2, o.positionAngle, mode, name, bounds);
    if (LayerOn(Param::Deepsky_messier_marks) && messier) {
      P.FillStyle = kFillTransparent;
      P.Circle(X, Y, 12 * c.tx, kLightGrey);
    }
    // A limit of 30 or more labels every object in the frame, including those whose magnitude is
    // -1000 or less; below that, such objects get no label.
    if (labels && (limit >= 30 || (o.magnitude > -1000 && o.magnitude <= limit)) && InLayerFrame(X, Y)) {
      if (labels) SetFontFrom(P, Param::Font_objects_name, Param::Font_objects_size, Param::Font_objects_bold,
                              Param::Font_objects_italic);
      P.ForeColor = AutoBlack(34, Rgb(0, 255, 0));
      P.CurrentX = X + 13 * c.tx;
      P.CurrentY = Y - 3 * c.ty;
      P.Print(Info::ObjectLabelText(o));
    }
  }
  // Deepsky_messier_only leaves objects without a Messier number unprinted
  // and unmarked; the marks of the others are drawn above.
}

// Chooses by star catalogue, and when SaoFallback is -1 each catalogue uses the colour class in
// size2 if star colours are on. Without colour printing each path ends in F, which is then dark
// grey.
int32_t StarFillColour(const DrawnObject& o) {
  const bool cp = ColourPrinting();
  const bool cs = LayerOn(Param::Colored_SAO_stars);
  const bool fb = Global::SaoFallback() == -1;
  const int32_t F = cp ? Tables::ChartColors()[12] : kDarkGrey;
  const int32_t G = Tables::ChartColors()[13];
  // Clamped to the ten entries read from the colour table, so an odd class cannot index outside
  // it.
  const int ci = std::clamp<int>(o.size2, 0, 9);
  const int32_t classColour = Tables::StarColorTable()[static_cast<size_t>(ci)];
  const bool byClass = cp && cs;
  switch (Int(Param::Star_database)) {
    case 1: return byClass ? classColour : F;
    case 2:
      if (fb) return byClass ? classColour : F;
      return ci == 1 && cp ? G : F;
    case 4:
      if (fb) return byClass ? classColour : F;
      if (!cp) return F;
      if (o.code == 1) return Rgb(0, 0, 255);
      if (o.code == 2) return kLightGrey;
      return F;
    default: return fb && byClass ? classColour : F;
  }
}

void PrintStars(Printer& P, const PrintContext& c) {
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  const bool labels = LayerOn(Param::Stars_label_names);
  int16_t limit = 0;
  if (labels) {
    SetFontFrom(P, Param::Font_objects_name, Param::Font_objects_size, Param::Font_objects_bold,
                Param::Font_objects_italic);
    limit = Info::StarLabelLimit(c.pictureW, c.pictureH);
  }
  const auto& list = Global::ChartObjectList();
  const int count = std::min<int>(list.count, static_cast<int>(list.items.size()));
  for (int i = 0; i < count; ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    if (o.kind != 0) continue;
    const float X = PageX(o.x), Y = PageY(o.y);
    if (!OnPage(X, Y, c)) continue;
    P.FillColor = StarFillColour(o);
    // starShift moves all stars by the same number of classes, and the clamp keeps the table index
    // valid: class 24 with a shift of 3 gives 25. The label test below uses the unshifted class,
    // so the shift does not change which stars are named.
    const int cls = std::clamp<int>(o.size1 + c.starShift, 1, 25);
    P.Circle(X, Y, Tables::StarDiscRadius()[static_cast<size_t>(cls)], kBlack);
    if (labels && o.size1 >= limit) {
      P.ForeColor = AutoBlack(33, Rgb(128, 128, 128));
      P.CurrentX = X + 12 * c.tx;
      P.CurrentY = Y - 5 * c.ty;
      P.Print(Info::ObjectLabelText(o));
    }
  }
}

void PrintGridLabels(Printer& P, const PrintContext& c) {
  // The fill state is set before the early return, so the layers that follow find the same state
  // whether or not labels were printed.
  P.FillColor = kWhite;
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  if (!LayerOn(Param::Grid_displayed) || c.gridLabels.empty()) return;
  SetFontFrom(P, Param::Font_grid_name, Param::Font_grid_size, Param::Font_grid_bold, Param::Font_grid_italic,
              PrintGeometry().QualityFlag == -1 ? 1.0f : 0.0f);
  const int32_t border = GridColour();
  for (const PrintContext::GridLabel& l : c.gridLabels) {
    float x = static_cast<float>(l.x), y = static_cast<float>(l.y);
    const float TW = P.TextWidth(l.text), TH = P.TextHeight(l.text);
    // The box reaches 25 twips around the text; one screen pixel more keeps
    // its border off the frame's line.
    float boxX = x - 25, boxY = y - 25;
    // A label too large for the frame is skipped. Otherwise the box may have been moved, and the
    // text position is worked out again from it so that both stay together.
    if (!MoveInsideFrame(boxX, boxY, TW + 50, TH + 50, c.ty)) continue;
    x = boxX + 25;
    y = boxY + 25;
    P.Box(x - 25, y - 25, x + TW + 25, y + TH + 25, border);
    P.ForeColor = l.side == -1 ? AutoBlack(11, Rgb(255, 255, 102)) : LayerColour(10);
    P.CurrentX = x;
    P.CurrentY = y;
    P.Print(l.text);
  }
}

void PrintCompassLabels(Printer& P, const PrintContext& c) {
  P.FillColor = kWhite;
  P.ForeColor = LayerColour(23);
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  SetFontFrom(P, Param::Font_cardinal_name, Param::Font_cardinal_size, Param::Font_cardinal_bold,
              Param::Font_cardinal_italic);
  for (size_t j = 0; j < 8; ++j) {
    // Values at or below -1000 mean that CollectCompassPositions found no place on the page for
    // this point.
    if (!(c.compassX[j] > -1000)) continue;
    const QString& name = Tables::CompassPointNames()[j];
    float x = static_cast<float>(c.compassX[j]), y = static_cast<float>(c.compassY[j]);
    const float TW = P.TextWidth(name), TH = P.TextHeight(name);
    // The white box reaches 50 twips beyond the text at the sides and a third of 100 above and
    // below, so its size grows by twice these amounts.
    float boxX = x - 50, boxY = y - 100.0f / 3;
    if (!MoveInsideFrame(boxX, boxY, TW + 100, TH + 200.0f / 3, c.ty)) continue;
    x = boxX + 50;
    y = boxY + 100.0f / 3;
    P.Box(x - 50, y - 100.0f / 3, x + TW + 50, y + TH + 100.0f / 3, P.ForeColor);
    P.CurrentX = x;
    P.CurrentY = y;
    P.Print(name);
  }
}

void PrintConstellationNames(Printer& P) {
  const float extra = PrintGeometry().QualityFlag == -1 ? 1.0f : 0.0f;
  // Fields up to 50 degrees use the second constellation font, wider ones the first.
  if (Global::ViewState().FieldLarger <= static_cast<float>(5 * std::numbers::pi / 18)) {
    SetFontFrom(P, Param::Font_const2_name, Param::Font_const2_size, Param::Font_const2_bold,
                Param::Font_const2_italic, extra);
  } else {
    SetFontFrom(P, Param::Font_const1_name, Param::Font_const1_size, Param::Font_const1_bold,
                Param::Font_const1_italic, extra);
  }
  P.ForeColor = LayerColour(5);
  const auto& pos = Global::ConstellationLabelPositions();
  for (int k = 0; k < 88; ++k) {
    const float X = PageX(pos.x[static_cast<size_t>(k)]), Y = PageY(pos.y[static_cast<size_t>(k)]);
    if (!InLayerFrame(X, Y)) continue;
    P.CurrentX = X;
    P.CurrentY = Y;
    P.Print(Global::ConstellationListName(k));
  }
}

QString DateLineText(const ChartDate& d) {
  // Seconds rounded to whole seconds, carried no further (as the line shows them).
  const int seconds = static_cast<int>(std::lround(d.seconds));
  // Pads to two digits, so 7 becomes 07; the year is printed unpadded, as in 03-07-1999  21:05:09.
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(d.month) + QLatin1Char('-') + two(d.day) + QLatin1Char('-') + QString::number(d.year) +
         QStringLiteral("  ") + two(d.hour) + QLatin1Char(':') + two(d.minute) + QLatin1Char(':') + two(seconds);
}

void PrintDateLine(Printer& P) {
  const PrintGeometryRecord& g = PrintGeometry();
  P.FillColor = kWhite;
  P.ForeColor = kBlack;
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  P.SetFont(QStringLiteral("Arial"), 10, true, false);
  const QString text = DateLineText(SiteDate::Date());
  const float TW = P.TextWidth(text), TH = P.TextHeight(text), e = 100.0f / 3;
  // Places the text so that the right and bottom edges of its box, `e` twips outside it, fall
  // exactly on the frame line.
  const float X = g.CentreX + g.HalfWidth - TW - e, Y = g.CentreY + g.HalfHeight - TH - e;
  P.Box(X - e, Y - e, X + TW + e, Y + TH + e, P.ForeColor);
  P.CurrentX = X;
  P.CurrentY = Y;
  P.Print(text);
}

void PrintUserText(Printer& P) {
  const PrintGeometryRecord& g = PrintGeometry();
  const QString t0 = Param::Txt(Param::Page_setup_text0), t1 = Param::Txt(Param::Page_setup_text1);
  if (t0.isEmpty() && t1.isEmpty()) return;
  P.FillColor = kWhite;
  P.ForeColor = kBlack;
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  P.SetFont(QStringLiteral("Arial"), 9, true, false);
  const float e = 100.0f / 3;
  float h = 0, w = 0;
  if (!t0.isEmpty()) {
    h = P.TextHeight(t0);
    w = P.TextWidth(t0);
    if (!t1.isEmpty()) w = std::max(w, P.TextWidth(t1));
  } else {
    h = P.TextHeight(t1);
    w = P.TextWidth(t1);
  }
  // Two lines take twice the height of the first plus a gap: 200 twips become 433. The width is
  // that of the longer line, so one box holds both.
  if (!t0.isEmpty() && !t1.isEmpty()) h = 2 * h + e;
  float X = 0, Y = 0;
  // 0 is the bottom left corner, 1 the top left and any other value the top right. The bottom
  // right is not offered; PrintDateLine puts the date there.
  switch (Int(Param::Page_setup_text_pos)) {
    case 0:
      X = g.CentreX - g.HalfWidth + 100;
      Y = g.CentreY + g.HalfHeight - h - 100;
      break;
    case 1:
      X = g.CentreX - g.HalfWidth + 100;
      Y = g.CentreY - g.HalfHeight + 100;
      break;
    default:
      X = g.CentreX + g.HalfWidth - w - 100;
      Y = g.CentreY - g.HalfHeight + 100;
      break;
  }
  P.Box(X - e, Y - e, X + w + e, Y + h + e, kBlack);
  if (!t0.isEmpty()) {
    P.CurrentX = X;
    P.CurrentY = Y;
    P.Print(t0);
  }
  if (!t1.isEmpty()) {
    P.CurrentX = X;
    // A second text without a first one moves up to the top of the box, which was sized for a
    // single line in that case.
    P.CurrentY = t0.isEmpty() ? Y : Y + P.TextHeight(t0) + e;
    P.Print(t1);
  }
}

}  // namespace Print
