/*
 * Draws line overlays on a finished chart picture: the horizon, the field markers around the chart
 * centre and single reference points. Positions stay in twips, after ChartScale has mapped them
 * from the chart plane, and become pixels only in the small helpers at the top. A field marker is
 * sized by measuring the sky across the picture, then outlined, labelled and, if wanted,
 * surrounded by a flood fill that uses the outline's colour as its border. The fill therefore has
 * to come after the outline.
 */
#include "chart/ChartOverlays.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QPolygonF>
#include <cmath>

#include "chart/ChartHost.h"
#include "chart/ChartLists.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/graphics/FloodFill.h"
#include "settings/SettingTables.h"
#include "settings/PlaceOfDate.h"
#include "settings/SiteDate.h"

namespace Draw {
namespace {

QPointF OverlayPoint(const Canvas& c, double x, double y) { return QPointF(x / c.tpx, y / c.tpy); }

// Clears the brush as well, so shapes drawn next are outlines unless the caller sets a brush after
// this call.
void SetOverlayPen(const Canvas& c, QRgb colour) {
  QPen pen{QColor(colour)};
  pen.setWidth(1);
  pen.setCosmetic(true);
  c.painter->setPen(pen);
  c.painter->setBrush(Qt::NoBrush);
  c.painter->setRenderHint(QPainter::Antialiasing, false);
}

void OverlayLine(const Canvas& c, double x1, double y1, double x2, double y2) {
  c.painter->drawLine(OverlayPoint(c, x1, y1), OverlayPoint(c, x2, y2));
}

// Text with its top-left corner at (x, y) twips.
void TextAt(const Canvas& c, double x, double y, const QString& text) {
  // drawText places the baseline, so the ascent is added to make y the top of the text. The
  // metrics come from the painter's current font, which must be set beforehand.
  const QFontMetricsF metrics(c.painter->font());
  c.painter->drawText(QPointF(x / c.tpx, y / c.tpy + metrics.ascent()), text);
}

// Joins the four corners (-w, -h), (-w, h), (w, h), (w, -h), each turned by
// `angle` and moved to (ox, oy), and closes the outline.
void TurnedBox(const Canvas& c, double w, double h, double angle, double ox, double oy) {
  const double corners[4][2] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
  QPolygonF outline;
  for (const auto& p : corners) {
    // Picture y grows downward, so a positive angle turns the box clockwise on the screen; callers
    // negate theirs to turn it the other way.
    const double x = p[0] * std::cos(angle) - p[1] * std::sin(angle) + ox;
    const double y = p[0] * std::sin(angle) + p[1] * std::cos(angle) + oy;
    outline << OverlayPoint(c, x, y);
  }
  c.painter->drawPolygon(outline);
}

void OverlayBox(const Canvas& c, double x1, double y1, double x2, double y2) {
  // Callers pass the lower edge first, which would give a negative height; normalized() puts the
  // corners in order.
  c.painter->drawRect(QRectF(OverlayPoint(c, x1, y1), OverlayPoint(c, x2, y2)).normalized());
}

QPoint Pixel(double x, double y) {
  return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Whether marker k is the largest of the markers that exist.
bool IsLargestMarker(const FieldMarkerSet& m, int k) {
  const bool rectangle = m.SizeY[k] > 0;
  for (int j = 0; j < 3; ++j) {
    if (j == k || !(m.SizeX[j] > 0)) continue;
    if (rectangle) {
      if (static_cast<float>(m.SizeX[j] * m.SizeY[j]) > static_cast<float>(m.SizeX[k] * m.SizeY[k]))
        return false;
    } else if (m.SizeX[j] > m.SizeX[k]) {
      return false;
    }
  }
  return true;
}

void FillAround(const Canvas& c, const ChartStyle& style, QRgb border) {
  if (!c.image) return;
  const Global::ChartScaleRecord& s = Global::ChartScale();
  const float tpx = c.tpx, tpy = c.tpy;
  QPoint seeds[4];
  // The seeds lie one pixel inside the edges of the chart area: with CentreX and HalfWidth both
  // 6000 twips and 15 twips per pixel, left is 1 and right is 799. In the other case they lie 5
  // pixels in from the corners of the whole picture.
  if (s.Aspect <= 1 || Param::Int(Param::FullFieldVisible) == 1) {
    const double left = (s.CentreX - s.HalfWidth) / tpx + 1;
    const double right = (s.HalfWidth + s.CentreX) / tpx - 1;
    const double bottom = (s.HalfHeight + s.CentreY) / tpy - 1;
    const double top = (s.CentreY - s.HalfHeight) / tpy + 1;
    seeds[0] = Pixel(left, bottom);
    seeds[1] = Pixel(left, top);
    seeds[2] = Pixel(right, bottom);
    seeds[3] = Pixel(right, top);
  } else {
    const double w = c.WidthTwips() / tpx, h = c.HeightTwips() / tpy;
    seeds[0] = Pixel(5, 5);
    seeds[1] = Pixel(5, h - 5);
    seeds[2] = Pixel(w - 5, h - 5);
    seeds[3] = Pixel(w - 5, 5);
  }
  for (const QPoint& seed : seeds)
    platform::graphics::FloodFillBorder(*c.image, seed, border, style.chartColors[2],
                                        platform::graphics::FillPattern::Solid);
}

}  // namespace

// The list holds groups of four values, a horizon point followed by the end of its tick, and a
// single -1000 between groups breaks the line. Each point is joined to the one before it, so the
// first point after a break gets no line, only its tick when ticks are drawn.
void DrawHorizonLine(const Canvas& c, const ChartStyle& style, int16_t pass) {
  if (!c.painter) return;
  SetOverlayPen(c, style.chartColors[23]);
  const Global::PointList& list = Global::HorizonPointList();
  // Bounded by the stored values too, so a count larger than the vector cannot lead to a read past
  // its end.
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  bool hasPrevious = false;
  double px = 0, py = 0;
  int i = 0;
  while (i < count) {
    if (list.values[static_cast<size_t>(i)] == -1000.0) {
      hasPrevious = false;
      ++i;
      continue;
    }
    // An incomplete last group is dropped: at i = 5 the group needs values 5 to 8, hence a count
    // of at least 9.
    if (i + 3 >= count) break;
    const double hx = Global::PictureX(list.values[static_cast<size_t>(i)]);
    const double hy = Global::PictureY(list.values[static_cast<size_t>(i + 1)]);
    const double tx = Global::PictureX(list.values[static_cast<size_t>(i + 2)]);
    const double ty = Global::PictureY(list.values[static_cast<size_t>(i + 3)]);
    i += 4;
    if (hasPrevious) OverlayLine(c, px, py, hx, hy);
    if (pass == -1) OverlayLine(c, hx, hy, tx, ty);
    hasPrevious = true;
    px = hx;
    py = hy;
  }
}

// Turns the points at one and three quarters of the width, on the chart's horizontal centre line,
// back into sky positions and measures the angle d between them. Half the width spans d, so half a
// marker is size / d * W / 4. With W = 12000, d = 0.02 and a size of 0.01, the half extent is 1500
// twips.
bool FieldMarkerExtent(float widthTwips, float sizeX, float sizeY, float& rX, float& rY,
                       double* spanned) {
  const Global::ChartScaleRecord& s = Global::ChartScale();
  const Global::ViewStateRecord& v = Global::ViewState();
  auto sky = [&](double pictureX, double& ra, double& dec) {
    ObjectCoordinates p{};
    p.x = static_cast<float>((pictureX - s.CentreX) / s.Scale);
    p.y = 0;
    p.rotation = v.Rotation;
    p.mirror = v.Mirror;
    ComputeObjectCoordinates(&p);
    ra = p.ra;
    dec = p.dec;
  };
  double ra1, dec1, ra2, dec2;
  sky(widthTwips / 4.0, ra1, dec1);
  sky(3.0 * widthTwips / 4.0, ra2, dec2);
  const double d = AngularDistance(ra1, dec1, ra2, dec2);
  if (spanned) *spanned = d;
  // Written this way the test also rejects NaN; rX and rY are then left as they were, though
  // `spanned` has already been set.
  if (!(d > 0)) return false;
  rX = static_cast<float>(sizeX / d * widthTwips / 4);
  rY = static_cast<float>(sizeY / d * widthTwips / 4);
  return true;
}

void DrawFieldMarkers(const Canvas& c, const ChartStyle& style) {
  if (!c.painter) return;
  const FieldMarkerSet& m = style.fieldMarkers;
  const bool secondaryToolbar = Param::Int(Param::Toolbar_display_secondary) == 1;
  const float W = c.WidthTwips();
  const float tpx = c.tpx, tpy = c.tpy;
  const Global::ChartScaleRecord& s = Global::ChartScale();
  for (int k = 0; k < 3; ++k) {
    if (!(m.SizeX[k] > 0)) {
      // The button follows only whether the marker has a size, so it stays enabled for a marker
      // that the tests below leave undrawn.
      if (secondaryToolbar) Global::Host().SetMarkerButtonEnabled(k, false);
      continue;
    }
    if (secondaryToolbar) Global::Host().SetMarkerButtonEnabled(k, true);
    const bool rectangle = m.SizeY[k] > 0;
    // A circle is skipped once its diameter exceeds the field width, but a rectangle only when
    // both sides exceed the field, since otherwise two of its edges can still show.
    if (m.SizeX[k] > Global::ViewState().FieldWidth &&
        (!rectangle || m.SizeY[k] > Global::ViewState().FieldHeight))
      continue;
    float rX = 0, rY = 0;
    double d = 0;
    if (!FieldMarkerExtent(W, m.SizeX[k], m.SizeY[k], rX, rY, &d)) continue;
    // Half extents under two pixels are too small to draw; this also skips the marker's guide box,
    // label and fill.
    if (rX < 2 * tpx || (rectangle && rY < 2 * tpy)) continue;
    const QRgb colour = style.chartColors[static_cast<size_t>(30 + k)];
    SetOverlayPen(c, colour);
    const float ccdRotation = Param::Sng(Param::Fm_ccd_rot);
    if (!rectangle) {
      c.painter->drawEllipse(OverlayPoint(c, s.CentreX, s.CentreY), rX / tpx, rX / tpx);
    } else if (ccdRotation > 0 && k == 0) {
      TurnedBox(c, rX, rY, -D2R(ccdRotation), s.CentreX, s.CentreY);
    } else {
      OverlayBox(c, s.CentreX - rX, s.CentreY + rY, s.CentreX + rX, s.CentreY - rY);
    }

    if (rectangle && k == 0 && Param::Int(Param::Fm_guide) == 1) {
      const double gx = m.GuideOffsetX / d * W, gy = m.GuideOffsetY / d * W;
      const double gw = m.GuideSizeX / d * W / 4, gh = m.GuideSizeY / d * W / 4;
      const float guideRotation = Param::Sng(Param::Fm_g_rot);
      if (!(gw < 2 * tpx || gh < 2 * tpy)) {
        if (ccdRotation > 0 || guideRotation > 0) {
          double b = ccdRotation > 0 ? D2R(ccdRotation) : 0.0;
          // The guide box is carried round the centre with the first marker, so its offset turns
          // by the marker's rotation only. The guide's own rotation is added afterwards and turns
          // just the box. The offset counts upward, hence the subtraction from CentreY: at 90
          // degrees an offset of (100, 0) becomes (0, 100), above the centre.
          const double ox = gx * std::cos(b) - gy * std::sin(b);
          const double oy = gx * std::sin(b) + gy * std::cos(b);
          if (guideRotation > 0) b += D2R(guideRotation);
          TurnedBox(c, gw, gh, -b, s.CentreX + ox, s.CentreY - oy);
        } else {
          OverlayBox(c, s.CentreX + gx - gw, s.CentreY - gy + gh, s.CentreX + gx + gw, s.CentreY - gy - gh);
        }
      }
    }

    if (!m.Label[k].isEmpty()) {
      QFont font(Param::Txt(Param::Font_marker_name));
      const float size = Param::Sng(Param::Font_marker_size);
      if (size > 0) font.setPointSizeF(size);
      font.setBold(Param::Int(Param::Font_marker_bold) == 1);
      font.setItalic(Param::Int(Param::Font_marker_italic) == 1);
      c.painter->setFont(font);
      const QFontMetricsF metrics(font);
      // Font metrics are in pixels and are scaled to twips here, because TextAt divides by the
      // same factors again.
      const double textWidth = metrics.horizontalAdvance(m.Label[k]) * tpx;
      const double textHeight = metrics.height() * tpy;
      SetOverlayPen(c, style.chartColors[35]);
      const double r = rectangle ? rY : rX;
      TextAt(c, s.CentreX - textWidth / 2, s.CentreY - r - textHeight, m.Label[k]);
    }

    if (Param::Int(Param::Fm_fill_around) == 1 && IsLargestMarker(m, k)) FillAround(c, style, colour);
  }
}

void DrawReferenceMarker(const Canvas& c, double ra, double dec, const QString& label) {
  if (!c.painter) return;
  const Global::ViewStateRecord& v = Global::ViewState();
  double u = 0, w = 0;
  Equa2XY(ra, dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &u, &w);
  // The projected point is tested against the picture's edges, so a marker whose centre lies
  // outside is dropped whole, label included.
  const double x = Global::PictureX(u), y = Global::PictureY(w);
  if (x < 0 || y < 0 || x > c.WidthTwips() || y > c.HeightTwips()) return;
  const double h = R2D(PlaceOfDate::HorizontalOfJ2000(ra, dec, Date2JulianDay(&SiteDate::Date()),
                                                      SiteDate::LocalSiderealTime(), SiteDate::Site())
                            .altitude);
  // Green means above 20 degrees, yellow above 0 and up to 20, olive at or below the horizon.
  const QRgb colour = h > 20 ? kBrightGreen : h > 0 ? kLightYellow : kOlive;
  SetOverlayPen(c, colour);
  // Must follow SetOverlayPen, which clears the brush; it is cleared again below so that later
  // shapes are not filled.
  c.painter->setBrush(QColor(colour));
  // The radii are pixels, and the vertical one is scaled so that both cover the same twips: with
  // tpx 15 and tpy 30 they are 14 and 7 pixels, 210 twips each.
  c.painter->drawEllipse(OverlayPoint(c, x, y), 14.0, 14.0 * c.tpx / c.tpy);
  c.painter->setBrush(Qt::NoBrush);
  const QFontMetricsF metrics(c.painter->font());
  TextAt(c, x + 18 * c.tpx, y - 2 * metrics.height() * c.tpy, label);
}

}  // namespace Draw
