// The line layers between the grid and the objects: chart outline,
// constellation figures, ecliptic, meridian, the boundary of the chosen
// constellation with its shading, field border and field circle; and the
// constellation names written late in the drawing.
#include <charconv>
#include <cmath>
#include <cstring>

#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawLayers.h"
#include "chart/LayerState.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/graphics/FloodFill.h"
#include "settings/Constellations.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace Draw {

namespace {

using Util::kPi;
// Stands in prevX for "no point to join from". It is compared for equality, so it has to be
// assigned as it is, not computed.
constexpr float kNoPrevious = -100000.0f;
constexpr int32_t kOutlineGrey = 72 + 256 * 72 + 65536 * 72;  // NamedColors entry 28

// Margin of the ecliptic and the meridian as a share of the picture, by the
// field width: a curve goes on through points this far outside.
float MarginFactor(float fieldWidth) {
  // The limits are 30 and 5 degrees. The narrower the field, the farther apart neighbouring points
  // fall in the picture, so the margin grows: a 10 degree field gets 0.25 and accepts X from -0.25
  // W to 1.25 W.
  if (fieldWidth > static_cast<float>(kPi / 6)) return 0.125f;
  if (fieldWidth > static_cast<float>(kPi / 36)) return 0.25f;
  return 1.0f;
}

// Draws a projected curve point by point; a point outside the margin breaks it.
class MarginCurve {
 public:
  MarginCurve(Picture& picture, int32_t colour)
      : picture_(picture), colour_(colour), k_(MarginFactor(Global::ViewState().FieldWidth)) {}
  // Returns whether the point lies within the margin.
  bool Add(double ra, double dec) {
    const auto& vs = Global::ViewState();
    double x = 0, y = 0;
    Equa2XY(ra, dec, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
    const float X = Global::PictureX(x), Y = Global::PictureY(y);
    // Drawn before the margin test, so the segment that leaves the margin still reaches its
    // outside point. The first segment coming back is not drawn, because prevX_ was reset by then.
    if (prevX_ != kNoPrevious) picture_.Line(prevX_, prevY_, X, Y, colour_);
    const float W = picture_.Width(), H = picture_.Height();
    const bool within = X >= -k_ * W && X <= (k_ + 1) * W && Y >= -k_ * H && Y <= (k_ + 1) * H;
    if (within) {
      prevX_ = X;
      prevY_ = Y;
    } else {
      prevX_ = kNoPrevious;
    }
    // Kept for points outside the margin too, unlike prevX_.
    lastX_ = X, lastY_ = Y;
    return within;
  }
  void Restart() { prevX_ = kNoPrevious; }
  float LastX() const { return lastX_; }
  float LastY() const { return lastY_; }

 private:
  Picture& picture_;
  int32_t colour_;
  float k_;
  float prevX_ = kNoPrevious, prevY_ = 0;
  float lastX_ = 0, lastY_ = 0;
};

// Index just past the first -2000 of the constellation list (its count
// when there is none): where the boundary of the chosen constellation starts.
int BoundaryStart() {
  const auto& list = Global::ConstellationPointList();
  // The count is held to the size of the array, so a larger count cannot lead to a read past its
  // end.
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  for (int i = 0; i < count; ++i)
    if (list.values[static_cast<size_t>(i)] == -2000) return i + 1;
  return count;
}

// The SAO number written in a star's name from its fifth character on.
bool SaoNumber(const DrawnObject& o, int32_t& number) {
  // One byte more than is copied, so the text ends in a zero even when all 16 characters are used.
  char name[17] = {};
  std::memcpy(name, o.name, 16);
  const size_t len = std::strlen(name);
  if (len <= 4) return false;
  const char* first = name + 4;
  while (*first == ' ') ++first;
  // from_chars does not skip blanks itself, hence the loop above. It stops at the first character
  // that is no digit: "SAO 308 x" gives 308. When no number is found, `number` stays unchanged.
  const auto r = std::from_chars(first, name + len, number);
  return r.ec == std::errc();
}

// The name of constellation n in the chosen form; the library's Latin name
// while the list has not been built.
QString ConstellationNameOnChart(int n) {
  const QString name = Global::ConstellationListName(n);
  if (!name.isEmpty()) return name;
  char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
  ConstellationName(static_cast<int16_t>(n), 1, latin, genitive, common, abbreviation);
  // fromLatin1 reads up to a zero, so the last byte is forced to be one.
  latin[31] = 0;
  return QString::fromLatin1(latin);
}

}  // namespace

void DrawChartOutline(Picture& picture) {
  const auto& cs = Global::ChartScale();
  // Box fills its inside only for fillStyle 0; with 1 the drawing inside the frame is kept.
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  const float aspect = cs.Aspect != 0 ? cs.Aspect : 1;
  picture.Box(cs.CentreX - cs.HalfWidth, cs.CentreY + cs.HalfHeight / aspect, cs.CentreX + cs.HalfWidth,
              cs.CentreY - cs.HalfHeight / aspect, kOutlineGrey);
}

// The list is flat: x, y pairs already in chart-plane coordinates, with single values of -1000 or
// less between the strokes. For example 0.1, 0.2, 0.3, 0.4, -1000 draws one line and then lifts
// the pen. The first -2000 ends the figures; the boundary follows it.
void DrawConstellationFigures(Picture& picture) {
  const auto& list = Global::ConstellationPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  const int32_t colour = Tables::ChartColors()[3];
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  float prevX = kNoPrevious, prevY = 0;
  int i = 0;
  while (i < count) {
    const double v = list.values[static_cast<size_t>(i++)];
    if (v <= -1000) {
      if (v == -2000) break;
      prevX = kNoPrevious;
      continue;
    }
    // An x in the last slot has no y to go with it and is dropped.
    if (i >= count) break;
    const float X = Global::PictureX(v), Y = Global::PictureY(list.values[static_cast<size_t>(i++)]);
    if (prevX != kNoPrevious) picture.Line(prevX, prevY, X, Y, colour);
    prevX = X, prevY = Y;
  }
}

void DrawEcliptic(Picture& picture) {
  const auto& e = Solsys::EclipticPoints();
  picture.state().drawStyle = 0;
  MarginCurve curve(picture, Tables::ChartColors()[21]);
  // Step 365 adds point 0 again, which closes the curve from point 364.
  for (int i = 0; i <= 365; ++i) {
    const size_t k = static_cast<size_t>(i == 365 ? 0 : i);
    curve.Add(e.ra[k], e.dec[k]);
  }
}

void DrawMeridian(Picture& picture) {
  picture.state().drawStyle = 0;
  const int32_t colour = Tables::ChartColors()[22];
  for (const double azimuth : {0.0, kPi}) {
    // A new curve for each half keeps the zenith of the first from being joined to the horizon
    // point of the second.
    MarginCurve curve(picture, colour);
    bool zenithWithin = false;
    // Half-degree steps of altitude: a = 90 is 45 degrees and a = 180 is the zenith. zenithWithin
    // is overwritten at each step, so after the loop it holds the answer for the zenith alone.
    for (int a = 0; a <= 180; ++a) {
      double ra = 0, dec = 0;
      PlaceOfDate::J2000OfChartHorizontal(azimuth, a * kPi / 360, ra, dec);
      zenithWithin = curve.Add(ra, dec);
    }
    // Both halves end at the zenith, so the cross is drawn for the first one only.
    if (azimuth == 0.0 && zenithWithin) {
      const float x = curve.LastX(), y = curve.LastY();
      const float dx = 6 * picture.Tpx(), dy = 6 * picture.Tpy();
      picture.Line(x - dx, y - dy, x + dx, y + dy, colour);
      picture.Line(x + dx, y - dy, x - dx, y + dy, colour);
    }
  }
}

void DrawConstellationBoundary(Picture& picture, bool fillOutside) {
  const auto& list = Global::ConstellationPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  const int32_t colour = Tables::ChartColors()[4];
  picture.state().drawStyle = 0;
  float prevX = kNoPrevious, prevY = 0;
  int i = BoundaryStart();
  while (i < count) {
    const double v = list.values[static_cast<size_t>(i++)];
    // Past BoundaryStart a further -2000 has no special meaning; like every value of -1000 or less
    // it only lifts the pen.
    if (v <= -1000) {
      prevX = kNoPrevious;
      continue;
    }
    if (i >= count) break;
    const float X = Global::PictureX(v), Y = Global::PictureY(list.values[static_cast<size_t>(i++)]);
    // A point 100000 or more picture units out on either axis starts no segment.
    if (prevX != kNoPrevious && std::fabs(prevX) < 100000 && std::fabs(prevY) < 100000)
      picture.Line(prevX, prevY, X, Y, colour);
    prevX = X, prevY = Y;
  }
  if (!fillOutside) return;

  const int16_t chosen = Param::Int(Param::Constellation_boundaries_name_index);
  // The flood fill below gets its colours as arguments. These fields matter to later Box and
  // Circle calls, and they stay set even when no constellation is chosen.
  auto& st = picture.state();
  st.drawStyle = 0;
  st.fillStyle = 0;
  st.fillColor = Tables::ChartColors()[37];
  if (chosen < 0) return;
  const QRgb fill = Tables::ToQColor(Tables::ChartColors()[37]).rgb();
  // The fill is bounded by this colour, so it must be the one the boundary was just drawn in, and
  // the lines must be in the image first.
  const QRgb border = Tables::ToQColor(colour).rgb();
  const float W = picture.Width(), H = picture.Height();
  const auto& objects = Global::ChartObjectList();
  const int n = std::min<int>(objects.count, static_cast<int>(objects.items.size()));
  // Shading needs a picture made over an image; one made over a painter has a null image here.
  QImage& image = *picture.canvas().image;
  for (int k = 0; k < n; ++k) {
    const DrawnObject& o = objects.items[static_cast<size_t>(k)];
    const float X = Global::PictureX(o.x), Y = Global::PictureY(o.y);
    if (!(X >= 0 && X <= W && Y >= 0 && Y <= H)) continue;
    if (o.kind != 0 || o.source != 1 || o.magnitude > 5.0f) continue;
    int32_t sao = 0;
    if (!SaoNumber(o, sao)) continue;
    SaoInfoRecord record{};
    char name[32] = {};
    int16_t message = 0;
    // A star of the chosen constellation must not start a fill, since that would shade the inside.
    // A star whose record cannot be read is skipped, as its side of the boundary is unknown.
    if (InfoSao(sao, &record, name, &message) != 0 || record.constellation == chosen) continue;
    const QPoint px(picture.Px(X), picture.Py(Y));
    // X equal to W passes the test above but can round to the column just past the image, so the
    // pixel is checked again. A pixel already in the fill colour lies in an area an earlier star
    // has shaded.
    if (!image.rect().contains(px) || (image.pixel(px) & 0xFFFFFF) == (fill & 0xFFFFFF)) continue;
    platform::graphics::FloodFillBorder(image, px, border, fill, platform::graphics::FillPattern::Solid);
  }
}

void DrawFieldBorder(Picture& picture) {
  const auto& cs = Global::ChartScale();
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  // An aspect above 1 lowers the border unless the full field is shown: a half height of 3000 at
  // aspect 1.5 becomes 2000.
  const float v = (cs.Aspect > 1 && Param::Int(Param::FullFieldVisible) != 1) ? cs.HalfHeight / cs.Aspect : cs.HalfHeight;
  picture.Box(cs.CentreX - cs.HalfWidth, cs.CentreY + v, cs.CentreX + cs.HalfWidth, cs.CentreY - v, Tables::ChartColors()[7]);
}

void DrawFieldCircle(Picture& picture) {
  const auto& cs = Global::ChartScale();
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  // The radius is one unit of the chart plane, the same scale that places the constellation names.
  picture.Circle(cs.CentreX, cs.CentreY, cs.Scale, Tables::ChartColors()[6]);
}

void DrawConstellationNames(Picture& picture) {
  // The limit is 50 degrees; wider fields use the first of the two fonts.
  const bool wide = Global::ViewState().FieldLarger > static_cast<float>(5 * kPi / 18);
  if (wide) {
    picture.SetFont(Param::Txt(Param::Font_const1_name), Param::Sng(Param::Font_const1_size),
                    Param::Int(Param::Font_const1_bold) == 1, Param::Int(Param::Font_const1_italic) == 1);
  } else {
    picture.SetFont(Param::Txt(Param::Font_const2_name), Param::Sng(Param::Font_const2_size),
                    Param::Int(Param::Font_const2_bold) == 1, Param::Int(Param::Font_const2_italic) == 1);
  }
  picture.state().foreColor = Tables::ChartColors()[5];
  const auto& cs = Global::ChartScale();
  const auto& pos = Global::ConstellationLabelPositions();
  for (int n = 0; n < 88; ++n) {
    const float x = cs.CentreX + cs.Scale * pos.x[static_cast<size_t>(n)];
    // Subtracted because y grows upward in the chart plane and downward in the picture.
    const float y = cs.CentreY - cs.Scale * pos.y[static_cast<size_t>(n)];
    // Only the point where the text begins, its top left corner, is tested; a long name may run
    // past the frame.
    if (x >= cs.CentreX - cs.HalfWidth && x <= cs.CentreX + cs.HalfWidth && y >= cs.CentreY - cs.HalfHeight &&
        y <= cs.CentreY + cs.HalfHeight) {
      picture.Print(x, y, ConstellationNameOnChart(n));
    }
  }
}

}  // namespace Draw
