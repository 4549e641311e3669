// Layer 1 of the chart: the background images under every other layer.
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <map>
#include <numbers>

#include "chart/Solsys.h"
#include "helvo/helvo_coordinates.h"
#include "images/Backimages.h"
#include "images/PictureMath.h"
#include "settings/SettingTables.h"

namespace Backimages {

namespace {


// One entry for each file path. The modification time and the size tell whether the decoded
// picture still belongs to the file, and the size starts at -1, which no file has, so a new entry
// is decoded at its first use.
struct CachedPicture {
  QDateTime modified;
  qint64 size = -1;
  QImage picture;
  // The last turn of the picture, kept while the file, the angle and the
  // mirrors stay the same (turning a large picture costs far more than
  // copying it).
  bool turnedValid = false;
  double angle = 0;
  bool mirrorH = false, mirrorV = false;
  QImage turned;
};

std::map<QString, CachedPicture>& Cache() {
  static std::map<QString, CachedPicture> cache;
  return cache;
}

}  // namespace

// Treats the image and the view as circles around their centres, so an image may pass that only
// comes near a corner, but none that shows is left out. A view of 4 by 3 has the radius 2.5 and an
// image of 0.8 by 0.6 the radius 0.5, so it counts up to a distance of 3.
bool ReachesView(const BackImageEntry& e, const Global::ViewStateRecord& view) {
  const float d = static_cast<float>(AngularDistance(e.ra, e.dec, view.CentreRA, view.CentreDec));
  const float rImage = std::sqrt((e.fieldY / 2) * (e.fieldY / 2) + (e.fieldX / 2) * (e.fieldX / 2));
  const float rView = std::sqrt((view.FieldHeight / 2) * (view.FieldHeight / 2) +
                                (view.FieldWidth / 2) * (view.FieldWidth / 2));
  return rView >= d - rImage;
}

// The result is in radians, and so is `entryRotation`, which the mirrors do not touch. For a map
// rotation of 30 degrees and no entry rotation, mirror 0 gives -0.524, mirror 1 gives 6.807,
// mirror 2 gives 0.524 and mirror 3 gives -6.807, which is the direction of mirror 0 after a full
// turn.
double LayerAngle(float mapRotationDegrees, int16_t mirror, float entryRotation) {
  double a = -(mapRotationDegrees * std::numbers::pi / 180.0);
  if (mirror == 1 || mirror == 3) a = 6.28318530718 - a;
  if (mirror == 2 || mirror == 3) a = -a;
  return a + entryRotation;
}

QRect LayerPlacement(const BackImageEntry& e, const Global::ViewStateRecord& view,
                     const Global::ChartScaleRecord& scale, double x, double y, float tpx, float tpy) {
  // With a half width of 3000 twips, 15 twips to the pixel and an image half as wide as the view,
  // the width is 2 * 3000 * 0.5 / 15 = 200 pixels.
  const double sx = e.fieldX / view.FieldWidth, sy = e.fieldY / view.FieldHeight;
  const int left = Picture::RoundEven((x - scale.HalfWidth * sx) / tpx);
  const int top = Picture::RoundEven((y - scale.HalfHeight * sy) / tpy);
  const int width = Picture::RoundEven(2 * scale.HalfWidth * sx / tpx);
  const int height = Picture::RoundEven(2 * scale.HalfHeight * sy / tpy);
  return QRect(left, top, width, height);
}

QImage DecodedPicture(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    // Dropping the entry frees both pictures, and a file that comes back later is decoded afresh.
    Cache().erase(path);
    return {};
  }
  auto& cached = Cache()[path];
  if (cached.modified != info.lastModified() || cached.size != info.size()) {
    cached.modified = info.lastModified();
    cached.size = info.size();
    QImage picture;
    // A failed load is stored as a null picture with the file's time and size, so a damaged file
    // is not read again at each drawing, only after it changes.
    cached.picture = picture.load(path) ? picture.convertToFormat(QImage::Format_RGB32) : QImage();
    // The turned copy was made from the old pixels and must not outlive them.
    cached.turnedValid = false;
  }
  return cached.picture;
}

namespace {

QImage TurnedPicture(const QString& path, double angle, bool mirrorH, bool mirrorV) {
  const QImage source = DecodedPicture(path);
  // A file that exists but does not decode is skipped as a missing one is.
  if (source.isNull()) return {};
  auto& cached = Cache()[path];
  // Comparing the angle exactly is enough, as unchanged settings give the same number again.
  if (!cached.turnedValid || cached.angle != angle || cached.mirrorH != mirrorH || cached.mirrorV != mirrorV) {
    cached.turned = Solsys::RotatePicture(source, mirrorH, mirrorV, angle, qRgb(0, 0, 0));
    cached.turnedValid = true;
    cached.angle = angle;
    cached.mirrorH = mirrorH;
    cached.mirrorV = mirrorV;
  }
  return cached.turned;
}

}  // namespace

void DrawBackgroundImages(Draw::Picture& picture) {
  const auto& list = BackImageList();
  if (Param::Int(Param::Map_field) != 1 || list.count < 1) return;
  const Draw::Canvas& canvas = picture.canvas();
  if (!canvas.image) return;  // a printed page takes no copied pictures
  const auto& view = Global::ViewState();
  const auto& scale = Global::ChartScale();
  QPainter& painter = picture.painter();
  // The list order is the stacking order: a later image covers an earlier one where they overlap.
  for (int k = 0; k < list.count && k < kCapacity; ++k) {
    const BackImageEntry& e = list.entries[k];
    if (e.inUse != -1 || e.visible != 1) continue;
    if (!ReachesView(e, view)) continue;
    const double angle = LayerAngle(Param::Sng(Param::Map_field_rotation), view.Mirror, e.rotation);
    const QImage turned = TurnedPicture(e.imageFile, angle, Param::Int(Param::Map_symmetry_H) != 0,
                                        Param::Int(Param::Map_symmetry_V) != 0);
    if (turned.isNull()) continue;
    double u = 0, w = 0;
    Equa2XY(e.ra, e.dec, view.CentreRA, view.CentreDec, view.FieldLarger, view.Rotation, view.Mirror, &u, &w);
    // The projection counts upwards and the picture downwards, hence the minus for `y`.
    const double x = scale.CentreX + u * scale.Scale, y = scale.CentreY - w * scale.Scale;
    const QRect target = LayerPlacement(e, view, scale, x, y, canvas.tpx, canvas.tpy);
    if (target.width() <= 0 || target.height() <= 0) continue;
    // Copies the pixels without blending. The mode is set back after the image, because the
    // painter belongs to the picture and goes on to serve the other layers.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, turned);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

}  // namespace Backimages
