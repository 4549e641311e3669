// The deep-sky pass of the chart: its bounds and label limit, the named
// extended objects, then every non-star object of the chart list with its
// symbol, Messier mark and label.
#include <QPainter>
#include <cmath>
#include <cstring>

#include "chart/ChartLists.h"
#include "chart/ChartSymbols.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/DrawChart.h"
#include "chart/DrawLayers.h"
#include "chart/ExtObj.h"
#include "chart/Labels.h"
#include "chart/LayerState.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace Draw {

namespace {

using Util::kPi;
// Index into the symbol style tables. DrawExtendedObjects takes the outline and fill colours of
// this kind for every named object it draws.
constexpr int kDiffuseNebula = 12;

// Faintest magnitude that gets a label; 30 or more means no limit. PrepareDeepSkyLayer renews it
// only while labels are on, and otherwise the old value stays, which is not used then.
float g_deepSkyLabelLimit = 30;

// One symbol picture: the kind's classic sign in its colour on a
// transparent ground, so the chart shows around it.
QImage SymbolPicture(int kind, int size, QRgb colour) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen{QColor(colour)};
  pen.setWidth(1);
  p.setPen(pen);
  // Leaves a margin of 3 px around the sign: sizes 32, 24 and 16 give radii of 13, 9 and 5.
  const int c = size / 2, r = size / 2 - 3;
  switch (kind) {
    case 8:   // galaxy
    case 16:  // diffuse nebula in a galaxy
      p.drawEllipse(QPoint(c, c), r, r / 2);
      break;
    case 10:  // open cluster
      // The painter keeps its own copy of the pen, so a changed style takes effect only after
      // setPen is called again.
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawEllipse(QPoint(c, c), r, r);
      break;
    case 11:  // globular cluster
      p.drawEllipse(QPoint(c, c), r, r);
      p.drawLine(c - r, c, c + r, c);
      p.drawLine(c, c - r, c, c + r);
      break;
    case 12:  // diffuse nebula
    case 13:
      p.drawRect(c - r, c - r, 2 * r, 2 * r);
      break;
    case 14:  // planetary nebula
      p.drawEllipse(QPoint(c, c), r / 2, r / 2);
      // The four ticks start at the circle and run outwards: at size 32 from 6 to 13 px from the
      // centre, leaving the disc itself empty.
      p.drawLine(c - r, c, c - r / 2, c);
      p.drawLine(c + r / 2, c, c + r, c);
      p.drawLine(c, c - r, c, c - r / 2);
      p.drawLine(c, c + r / 2, c, c + r);
      break;
    case 15:  // open cluster with nebula
      p.drawRect(c - r, c - r, 2 * r, 2 * r);
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawEllipse(QPoint(c, c), r / 2 + 1, r / 2 + 1);
      break;
    default:  // double stars, asterisms and the rest
      p.drawEllipse(QPoint(c, c), r / 3 + 1, r / 3 + 1);
      p.drawLine(c - r, c, c + r, c);
      break;
  }
  return icon;
}

}  // namespace

// Keeps one set of pictures and remakes it in place when a symbol colour has changed since the
// last call. Pointers to single images must therefore not be kept from one call to the next.
const std::array<std::vector<QImage>, 3>& DeepSkySymbolPictures() {
  static std::array<std::vector<QImage>, 3> lists;
  static std::array<QRgb, 23> made{};
  static bool ready = false;
  const auto& s = Tables::DeepSkySymbolStyles();
  std::array<QRgb, 23> colours{};
  for (int k = 0; k < 23; ++k)
    colours[static_cast<size_t>(k)] = Tables::ToQColor(s.SymbolColor[static_cast<size_t>(k)]).rgb();
  if (!ready || colours != made) {
    // The position in this array is the field class, so class 0 gets the largest pictures. Entry 0
    // of each list stays a null image, because kind 0 is a star and has no symbol.
    const int sizes[3] = {32, 24, 16};
    for (int m = 0; m < 3; ++m) {
      auto& list = lists[static_cast<size_t>(m)];
      list.assign(23, QImage());
      for (int k = 1; k < 23; ++k) list[static_cast<size_t>(k)] = SymbolPicture(k, sizes[m], colours[static_cast<size_t>(k)]);
    }
    made = colours;
    ready = true;
  }
  return lists;
}

const QImage& MessierMarkPicture() {
  // 32 x 32 pixels, painted by XOR: black leaves the chart as it is.
  static const QImage mark = [] {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Under XOR yellow flips red and green and leaves blue alone, so the ring differs from
    // whatever colour lies beneath it.
    p.setPen(QColor(255, 255, 0));
    p.drawEllipse(QPoint(15, 15), 14, 14);
    return image;
  }();
  return mark;
}

DrawBounds DeepSkyBoundsFor(float width, float height, float field) {
  float k = 0;
  // Small fields get bounds several pictures wide, so an object centred outside the view can still
  // be drawn where it reaches in. The steps are 1, 2 and 20 degrees: a 1.5 degree field on a
  // picture 10000 twips wide gives -30000..30000. Wider fields use the picture itself.
  if (field <= static_cast<float>(kPi / 180)) k = 4;
  else if (field <= static_cast<float>(kPi / 90)) k = 3;
  else if (field <= static_cast<float>(kPi / 9)) k = 2;
  if (k == 0) return DrawBounds{0, width, 0, height};
  return DrawBounds{-k * width, k * width, -k * height, k * height};
}

void PrepareDeepSkyLayer(Picture& picture) {
  if (Param::Int(Param::Deepsky_label_names) == 1) {
    picture.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
                    Param::Int(Param::Font_objects_bold) == 1, Param::Int(Param::Font_objects_italic) == 1);
    g_deepSkyLabelLimit = Info::DeepSkyLabelLimit(picture.Width(), picture.Height());
  }
  // Renewed whether or not labels are on, since the bounds depend on the picture size and field of
  // this drawing.
  DeepSkyDrawBounds() = DeepSkyBoundsFor(picture.Width(), picture.Height(), Global::ViewState().FieldLarger);
}

void DrawExtendedObjects(Picture& picture, int32_t skyColour) {
  const auto& eo = ExtObj::ExtendedObjects();
  const auto& vs = Global::ViewState();
  const auto& b = DeepSkyDrawBounds();
  const auto& s = Tables::DeepSkySymbolStyles();
  const QRgb outline = Tables::ToQColor(s.SymbolOutlineColor[kDiffuseNebula]).rgb();
  const QRgb fill = Tables::ToQColor(s.SymbolFillColor[kDiffuseNebula]).rgb();
  for (int i = 0; i < eo.NamedObjectCount && i < ExtObj::kNamedObjectCount; ++i) {
    const float ra = eo.LabelRA[static_cast<size_t>(i)], dec = eo.LabelDec[static_cast<size_t>(i)];
    if (ra <= ExtObj::kNoLabelPoint) continue;  // not in the outline file
    double x = 0, y = 0;
    Equa2XY(ra, dec, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
    const float X = Global::PictureX(x), Y = Global::PictureY(y);
    // The test uses the label point, not the extent of the outline, which is why the bounds reach
    // beyond the picture in small fields.
    if (X >= b.xMin && X <= b.xMax && Y >= b.yMin && Y <= b.yMax) {
      ExtObj::DrawExtendedObject(picture.canvas(), eo.ShortNames[static_cast<size_t>(i)], outline, fill,
                                 Tables::ToQColor(skyColour).rgb(), eo.DisplayNames[static_cast<size_t>(i)]);
    }
  }
  picture.state().fillStyle = 1;
}

void DrawDeepSkyObjects(Picture& picture, int16_t fieldClass, int32_t skyColour) {
  ChartStyle style = BuildChartStyle();
  style.deepSkyDrawBounds = DeepSkyDrawBounds();
  // The symbol pictures serve the icon sizes 0..2 only; a chart of dots
  // (field class 3 and above) does not make them.
  if (fieldClass >= 0 && fieldClass <= 2) {
    const auto& pictures = DeepSkySymbolPictures();
    // These point into the static lists, which stay unchanged for the rest of this pass.
    style.icons = {&pictures[0], &pictures[1], &pictures[2]};
  }
  const bool messierOnly = Param::Int(Param::Deepsky_messier_only) == 1;
  const bool marks = Param::Int(Param::Deepsky_messier_marks) == 1;
  const bool labels = Param::Int(Param::Deepsky_label_names) == 1;
  const QImage& mark = MessierMarkPicture();
  const auto& list = Global::ChartObjectList();
  const int count = std::min<int>(list.count, static_cast<int>(list.items.size()));
  for (int i = 0; i < count; ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    float x = Global::PictureX(o.x), y = Global::PictureY(o.y);
    if (o.kind == 0) continue;
    // The kind test answers -1 for "shown", so anything else hides the object, but only while the
    // filter is active.
    if (Global::DeepSkyKindFilterActive() == 1 && Info::IsDeepSkyKindShown(o.kind) != -1) continue;
    if (messierOnly && o.code == 0) continue;
    // The name field is 16 bytes long and may fill them all without a terminator. The 17th byte is
    // never copied over and stays zero, which ends the string.
    char bytes[17] = {};
    std::memcpy(bytes, o.name, 16);
    const QString name = QString::fromLatin1(bytes);
    DrawDeepSkySymbol(picture.canvas(), style, x, y, o.ra, o.dec, o.kind, o.size1, o.size2, o.positionAngle,
                      fieldClass, name, Tables::ToQColor(skyColour).rgb());
    // A non-zero code marks a Messier object. The ring is painted after the symbol because XOR
    // works on what is already there.
    if (marks && o.code != 0) {
      picture.PaintPicture(mark, x - mark.width() * picture.Tpx() / 2, y - mark.height() * picture.Tpy() / 2,
                           RasterOp::Invert);
    }
    // A magnitude of -1000 or below counts as unknown. With a limit of 12, an object of 11.5 is
    // labelled while one of 13 or of unknown magnitude is not; from a limit of 30 on, all of them
    // are.
    if (labels && (g_deepSkyLabelLimit >= 30 || (o.magnitude > -1000 && o.magnitude <= g_deepSkyLabelLimit))) {
      picture.state().foreColor = Tables::ChartColors()[34];
      picture.Print(x + 13 * picture.Tpx(), y - 3 * picture.Tpy(), Info::ObjectLabelText(o));
    }
  }
}

}  // namespace Draw
