// The printed field markers, horizon, Sun, Moon and planets.
#include <QPainter>
#include <cmath>
#include <numbers>

#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawPicture.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/PrintLayers.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"

namespace Print {

namespace {
using namespace platform::printer;

using Param::Int;

// Lines joining four corners (page offsets) turned by `a` about (cx, cy).
void TurnedBox(Printer& P, float cx, float cy, float hx, float hy, double a, int32_t colour) {
  // The corners run round the box in order, so joining each to the next gives its four sides; the
  // modulo in the loop below closes the last side back to the first.
  const float corners[4][2] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
  QPointF p[4];
  for (int k = 0; k < 4; ++k) {
    const double x = corners[k][0], y = corners[k][1];
    // Page y grows downwards, so a positive `a` turns the box clockwise as seen on paper: with a =
    // 90 degrees the offset (100, 0) becomes (0, 100), below the centre. Callers that hold
    // anticlockwise angles pass them negated.
    p[k] = QPointF(cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a));
  }
  for (int k = 0; k < 4; ++k) {
    const QPointF& q = p[(k + 1) % 4];
    P.Line(static_cast<float>(p[k].x()), static_cast<float>(p[k].y()), static_cast<float>(q.x()),
           static_cast<float>(q.y()), colour);
  }
}

// The angle on the sky that half the frame's half width spans on the page.
double MarkerSpan() {
  const PrintGeometryRecord& g = PrintGeometry();
  const Global::ViewStateRecord& v = Global::ViewState();
  auto sky = [&](double pageX, double& ra, double& dec) {
    ObjectCoordinates p{};
    // Undoes PageX to get from twips back to the chart plane, so PrintGeometry must already hold a
    // fitted, non-zero Scale. With y = 0 both sample points lie on the chart's horizontal centre
    // line.
    p.x = static_cast<float>((pageX - g.CentreX) / g.Scale);
    p.y = 0;
    p.rotation = v.Rotation;
    p.mirror = v.Mirror;
    ComputeObjectCoordinates(&p);
    ra = p.ra;
    dec = p.dec;
  };
  double ra1 = 0, dec1 = 0, ra2 = 0, dec2 = 0;
  // The two samples are half of HalfWidth apart on the page. PrintFieldMarkers relies on that
  // distance when it turns marker angles into twips.
  sky(g.HalfWidth / 4.0, ra1, dec1);
  sky(3.0 * g.HalfWidth / 4.0, ra2, dec2);
  return AngularDistance(ra1, dec1, ra2, dec2);
}

// Centres the label on the chart's vertical axis with its bottom edge `above` twips over the
// centre. The font is set first because the text width and height used for the position are
// measured with it.
void MarkerLabel(Printer& P, const QString& label, float above) {
  if (label.isEmpty()) return;
  const PrintGeometryRecord& g = PrintGeometry();
  P.SetFont(Param::Txt(Param::Font_marker_name), Param::Sng(Param::Font_marker_size),
            Int(Param::Font_marker_bold) == 1, Int(Param::Font_marker_italic) == 1);
  P.ForeColor = Tables::ChartColors()[35];
  P.CurrentX = g.CentreX - P.TextWidth(label) / 2;
  P.CurrentY = g.CentreY - above - P.TextHeight(label);
  P.Print(label);
}

// Gives chart-plane units, not twips; callers pass the result through PageX and PageY. `decOffset`
// shifts the point in declination, which lets PrintPlanetDisc project a point on the body's edge.
void ProjectBody(int body, double& x, double& y, double decOffset = 0) {
  const Global::ViewStateRecord& v = Global::ViewState();
  const auto& b = Solsys::SolarSystemBodies();
  Equa2XY(b.RA[body], b.Dec[body] + decOffset, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &x,
          &y);
}

// Pure yellow would hardly show on white paper, so with automatic colours on it is replaced by
// black. Another chosen colour is kept as it is, and without colour printing the label is black.
int32_t BodyLabelColour() {
  if (!ColourPrinting()) return kBlack;
  const int32_t c = Tables::ChartColors()[24];
  return c == Rgb(255, 255, 0) && Int(Param::Color_autocolor) == 1 ? kBlack : c;
}

}  // namespace

void PrintFieldMarkers(Printer& P) {
  const Draw::FieldMarkerSet& m = Tables::FieldMarkers();
  const PrintGeometryRecord& g = PrintGeometry();
  const Global::ViewStateRecord& view = Global::ViewState();
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const float hw = g.HalfWidth;
  for (int i = 0; i < 3; ++i) {
    const size_t k = static_cast<size_t>(i);
    const float X = m.SizeX[k], Y = m.SizeY[k];
    // A marker without a positive SizeX is unused. SizeY then decides the shape: positive makes a
    // rectangle, otherwise SizeX is the diameter of a circle.
    if (!(X > 0)) continue;
    const bool rectangle = Y > 0;
    // A circle is dropped when it is wider than the field, but a rectangle only when it exceeds
    // the field in both directions, since otherwise two of its sides can still cross the chart.
    if (X > view.FieldWidth && (!rectangle || Y > view.FieldHeight)) continue;
    const double w = MarkerSpan();
    if (!(w > 0)) continue;
    // MarkerSpan is the angle of hw / 2 twips, so X covers hw * X / (2 * w) twips and its half hw
    // * X / (4 * w). With hw = 4000, w = 0.01 and X = 0.02 this gives hx = 2000, a marker 4000
    // twips wide.
    const float hx = static_cast<float>(hw * X / (4 * w));
    if (hx < 2 * tx) continue;
    P.FillStyle = kFillTransparent;
    P.DrawStyle = kDrawSolid;
    const int32_t colour = ColourPrinting() ? Tables::ChartColors()[30 + k] : kBlack;
    if (!rectangle) {
      P.Circle(g.CentreX, g.CentreY, hx, colour);
      MarkerLabel(P, m.Label[k], hx);
      continue;
    }
    const float hy = static_cast<float>(hw * Y / (4 * w));
    if (hy < 2 * ty) continue;
    const float ccdRot = Param::Sng(Param::Fm_ccd_rot), guideRot = Param::Sng(Param::Fm_g_rot);
    if (i == 0 && ccdRot > 0) {
      TurnedBox(P, g.CentreX, g.CentreY, hx, hy, -D2R(ccdRot), colour);
    } else {
      P.Box(g.CentreX - hx, g.CentreY + hy, g.CentreX + hx, g.CentreY - hy, colour);
    }
    // The guide box belongs to the first marker alone and is reached only after its rectangle was
    // drawn: a circle, or a rectangle under two pixels in half size, has already left the loop
    // turn.
    if (i == 0 && Int(Param::Fm_guide) == 1) {
      const float ox = static_cast<float>(hw * m.GuideOffsetX / w), oy = static_cast<float>(hw * m.GuideOffsetY / w);
      const float gx = static_cast<float>(hw * m.GuideSizeX / (4 * w));
      const float gy = static_cast<float>(hw * m.GuideSizeY / (4 * w));
      if (!(gx < 2 * tx || gy < 2 * ty)) {
        if (ccdRot > 0 || guideRot > 0) {
          double A = ccdRot > 0 ? D2R(ccdRot) : 0;
          // The offset is turned with y upwards and subtracted from CentreY below. With ccdRot =
          // 90 an offset of (100, 0) becomes (0, 100), so the guide box sits 100 twips above the
          // centre.
          const double ox2 = ox * std::cos(A) - oy * std::sin(A), oy2 = ox * std::sin(A) + oy * std::cos(A);
          // The guide's own angle is added after its offset was turned, so it spins the box about
          // its own centre without moving that centre.
          if (guideRot > 0) A += D2R(guideRot);
          TurnedBox(P, static_cast<float>(g.CentreX + ox2), static_cast<float>(g.CentreY - oy2), gx, gy, -A, colour);
        } else {
          P.Box(g.CentreX + ox - gx, g.CentreY - oy + gy, g.CentreX + ox + gx, g.CentreY - oy - gy, colour);
        }
      }
    }
    MarkerLabel(P, m.Label[k], hy);
  }
}

// The list holds groups of four values, x1, y1, x2, y2, with -1000 between separate runs. Each
// group draws its own line from point 1 to point 2, and neighbouring groups are joined through
// their first points. Two groups therefore give three lines: the first group's, the link and the
// second group's.
void PrintHorizon(Printer& P) {
  const int32_t colour = LayerColour(23);
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  const auto& list = Global::HorizonPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  auto value = [&](int i) { return static_cast<float>(list.values[static_cast<size_t>(i)]); };
  float prevX = -100000, prevY = 0;
  for (int i = 0; i < count;) {
    if (list.values[static_cast<size_t>(i)] == -1000) {
      prevX = -100000;
      ++i;
      continue;
    }
    // A group cut short by the end of the list is not drawn, which keeps the reads below inside
    // the list.
    if (i + 3 >= count) break;
    const float x1 = PageX(value(i)), y1 = PageY(value(i + 1));
    const float x2 = PageX(value(i + 2)), y2 = PageY(value(i + 3));
    if (prevX > -100000) P.Line(prevX, prevY, x1, y1, colour);
    P.Line(x1, y1, x2, y2, colour);
    prevX = x1;
    prevY = y1;
    i += 4;
  }
}

// Builds the phase from a full disc, a half disc and a half ellipse for the curved terminator. For
// f = 0.75, t is 0.5 and aspect 2: the white half is widened by half a radius, so 1.5 of the 2
// radii are lit. At f = 0.5 t is 0, the ellipse is left out and the terminator stays straight.
void PrintMoonPhase(Printer& P, float x, float y, float r, double f, bool waxing, int32_t dark) {
  const double right0 = -std::numbers::pi / 2, right1 = std::numbers::pi / 2, left0 = std::numbers::pi / 2,
               left1 = 3 * std::numbers::pi / 2;
  const double t = std::fabs(2 * f - 1);
  const double aspect = t > 0 ? 1.0 / t : 0;
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  const bool gibbous = f > 0.5;
  // Gibbous: dark disc, then the lit half and the lit half terminator.
  // Crescent: lit disc, then the dark half and the dark half terminator.
  const int32_t base = gibbous ? dark : kWhite, cover = gibbous ? kWhite : dark;
  const bool litRight = waxing;
  // The cover colour is the lit one for a gibbous Moon and the dark one for a crescent, so the
  // half it fills swaps sides between the two. The terminator piece goes on the opposite half.
  const bool halfRight = gibbous ? litRight : !litRight;
  P.FillColor = base;
  P.Circle(x, y, r, kBlack);
  P.FillColor = cover;
  P.Pie(x, y, r, cover, halfRight ? right0 : left0, halfRight ? right1 : left1, 1.0);
  if (t > 0) P.Pie(x, y, r, cover, halfRight ? left0 : right0, halfRight ? left1 : right1, aspect);
  P.FillStyle = kFillTransparent;
  // The pies are edged in the cover colour and paint over the black rim, so the rim is drawn once
  // more, unfilled to keep the phase visible.
  P.Circle(x, y, r, kBlack);
}

// Returns 0 without drawing when the field is wider than the body's limit, and -1 once the disc is
// drawn. PrintSolarSystem uses the 0 to print the symbol and name instead.
int16_t PrintPlanetDisc(Printer& P, int body, float x, float y) {
  const auto& b = Solsys::SolarSystemBodies();
  if (static_cast<float>(b.PictureFieldLimit[body]) < Global::ViewState().FieldWidth) return 0;
  double ex = 0, ey = 0;
  // The radius is measured on the page between the centre and a point half the apparent diameter
  // away in declination, so it follows the same projection and scale as the chart.
  ProjectBody(body, ex, ey, b.ApparentDiameter[body] / 2);
  const float r = static_cast<float>(std::hypot(static_cast<double>(PageX(ex) - x), static_cast<double>(PageY(ey) - y)));
  P.FillStyle = kFillSolid;
  P.DrawStyle = kDrawSolid;
  const bool colour = ColourPrinting(), contrast = Int(Param::Color_max_contrast) == 1;
  if (body != Solsys::kMoon) {
    P.FillColor = colour ? b.DiscColor[body] : (contrast ? kDarkGrey : kLightGrey);
    P.Circle(x, y, r, kBlack);
    if (body == Solsys::kJupiter) {
      double sx[4] = {}, sy[4] = {};
      JupiterSatPosMeeus(&SiteDate::Date(), sx, sy);
      if (QPainter* painter = P.Painter()) {
        Draw::PictureState state;
        Draw::Picture page(*painter, state, P.Width(), P.Height());
        Solsys::PrintJupiterSatellites(page, x, y, r, 4, sx, sy, Tables::JupiterSatelliteNames().data());
      }
    }
  } else {
    const int32_t dark = colour ? b.DiscColor[body] : (contrast ? kBlack : kLightGrey);
    PrintMoonPhase(P, x, y, r, b.IlluminatedFraction[body], b.MoonWaxing == -1, dark);
  }
  return -1;
}

void PrintBodyImage(Printer& P, int body, float x, float y) {
  // Bodies count from 0 but the symbol codes of family 1 start at 1, hence the added one.
  PrintObjectSymbol(P, 1, 1, static_cast<int16_t>(body + 1), x, y);
  if (Int(Param::Solsys_label_names) != 1) return;
  P.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
            Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
  P.ForeColor = BodyLabelColour();
  const QImage& icon = Solsys::SolsysIcon(1);
  P.CurrentX = x + icon.width() * Tables::TwipsPerPixel.x;
  P.CurrentY = y - icon.height() * Tables::TwipsPerPixel.y / 2;
  P.Print(Tables::SolarSystemBodyNames()[static_cast<size_t>(body)]);
}

void PrintSolarSystem(Printer& P) {
  const Global::ViewStateRecord& v = Global::ViewState();
  for (int body = 0; body < Solsys::kBodyCount; ++body) {
    double x = 0, y = 0;
    ProjectBody(body, x, y);
    // This test is in chart-plane units, before the conversion to twips; the next one checks that
    // the centre also falls on the sheet.
    if (std::fabs(x) > v.HalfWidth || std::fabs(y) > v.HalfHeight) continue;
    const float X = PageX(x), Y = PageY(y);
    if (!(X >= 0 && X <= P.Width() && Y >= 0 && Y <= P.Height())) continue;
    if (PrintPlanetDisc(P, body, X, Y) == 0) PrintBodyImage(P, body, X, Y);
  }
}

}  // namespace Print
