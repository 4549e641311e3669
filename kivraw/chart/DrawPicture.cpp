#include "chart/DrawPicture.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace Draw {

QColor Colour(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

Picture::Picture(QImage& image, PictureState& state, float tpx, float tpy)
    : image_(&image), state_(state) {
  // Text sizes in points follow the screen's logical dpi, as in a picture
  // box: 1440 twips to the inch.
  const int dotsPerMetre = static_cast<int>(std::lround(1440.0 / tpx / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(static_cast<int>(std::lround(1440.0 / tpy / 0.0254)));
  ownPainter_.begin(&image);
  ownPainter_.setRenderHint(QPainter::Antialiasing, false);
  ownPainter_.setRenderHint(QPainter::TextAntialiasing, false);
  ownPainter_.setFont(state_.font);
  canvas_.painter = painter_;
  canvas_.image = image_;
  canvas_.tpx = tpx;
  canvas_.tpy = tpy;
}

Picture::Picture(QPainter& painter, PictureState& state, float widthTwips, float heightTwips)
    : state_(state), painter_(&painter), width_(widthTwips), height_(heightTwips), fontsInTwips_(true) {
  canvas_.painter = painter_;
  canvas_.image = nullptr;
  canvas_.tpx = 1.0f;
  canvas_.tpy = 1.0f;
}

Picture::~Picture() {
  if (image_) {
    state_.font = ownPainter_.font();
    ownPainter_.end();
  }
}

int Picture::Px(float twipsX) const { return static_cast<int>(std::lround(twipsX / canvas_.tpx)); }
int Picture::Py(float twipsY) const { return static_cast<int>(std::lround(twipsY / canvas_.tpy)); }

QPen Picture::PenFor(int32_t colour) const {
  QPen pen(Colour(colour));
  pen.setWidth(1);
  pen.setCosmetic(true);
  pen.setStyle(state_.drawStyle == 2 ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

void Picture::UsePen(int32_t colour) {
  const int64_t key = static_cast<int64_t>(static_cast<uint32_t>(colour)) | (static_cast<int64_t>(state_.drawStyle) << 32);
  if (key == penKey_) return;
  painter_->setPen(PenFor(colour));
  penKey_ = key;
}

void Picture::UseBrush(bool solid, int32_t colour) {
  const int64_t key = solid ? static_cast<int64_t>(static_cast<uint32_t>(colour)) : kNoBrush;
  if (key == brushKey_) return;
  painter_->setBrush(solid ? QBrush(Colour(colour)) : QBrush(Qt::NoBrush));
  brushKey_ = key;
}

void Picture::HandOver() const {
  if (brushKey_ != kNoBrush) {
    canvas_.painter->setBrush(Qt::NoBrush);
    brushKey_ = kNoBrush;
  }
  penKey_ = kUnknown;
}

void Picture::Cls(int32_t background) {
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  if (image_) painter_->fillRect(image_->rect(), Colour(background));
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Picture::SetFont(const QString& name, double size, bool bold, bool italic) {
  QFont font(name);
  if (fontsInTwips_) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround((size > 0 ? size : 8.0) * 20.0))));
  } else {
    font.setPointSizeF(size > 0 ? size : 8.0);
  }
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::NoAntialias);
  painter_->setFont(font);
  state_.font = font;
}

void Picture::Line(float x1, float y1, float x2, float y2, int32_t colour) {
  UsePen(colour);
  painter_->drawLine(Px(x1), Py(y1), Px(x2), Py(y2));
}

// The pixel rectangle between two corners given in any order. QRect's
// normalized() moves a swapped edge by one pixel, which would shift every
// box drawn from its bottom corner to its top one.
static QRect PixelRect(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void Picture::Box(float x1, float y1, float x2, float y2, int32_t colour) {
  UsePen(colour);
  UseBrush(state_.fillStyle == 0, state_.fillColor);
  const QRect r = PixelRect(Px(x1), Py(y1), Px(x2), Py(y2));
  painter_->drawRect(r.adjusted(0, 0, -1, -1));
}

void Picture::BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) {
  const QRect r = PixelRect(Px(x1), Py(y1), Px(x2), Py(y2));
  painter_->fillRect(r, Colour(colour));
}

void Picture::Circle(float x, float y, float r, int32_t colour) {
  UsePen(colour);
  UseBrush(state_.fillStyle == 0, state_.fillColor);
  const double radius = r / canvas_.tpx;
  const int px = Px(x), py = Py(y);
  if (CopyCircle(px, py, radius)) return;
  painter_->drawEllipse(QPointF(px, py), radius, radius);
}

namespace {

// The copies stop at this radius (the largest star disc is ten pixels at
// the usual 15 twips to the pixel); the margin is the empty ring kept
// around a copy to show that nothing of the drawing was cut off.
constexpr int kLargestCopiedRadius = 16;
constexpr int kCopyMargin = 2;

}  // namespace

// A circle about a whole pixel with a whole-pixel radius has a rectangle on
// whole pixels, which the raster engine draws with integer steps alone
// (no curve is flattened in the picture's coordinates): the pixels it sets
// are the same wherever the circle lies, as long as none is cut off at the
// picture's edge. Drawn once into a small picture with the same painter
// settings, it is copied from there.
bool Picture::CopyCircle(int x, int y, double radius) {
  if (!image_ || !(radius >= 1 && radius <= kLargestCopiedRadius) || radius != std::floor(radius)) return false;
  const int r = static_cast<int>(radius);
  const int reach = r + kCopyMargin;
  if (x - reach < 0 || y - reach < 0 || x + reach >= image_->width() || y + reach >= image_->height()) return false;
  // The plain state: opaque pixels simply replace what is there.
  if (image_->format() != QImage::Format_RGB32 || !image_->isDetached() || image_->devicePixelRatio() != 1.0 ||
      painter_->compositionMode() != QPainter::CompositionMode_SourceOver || painter_->hasClipping() ||
      painter_->opacity() != 1.0 || painter_->testRenderHint(QPainter::Antialiasing) ||
      painter_->deviceTransform().type() != QTransform::TxNone || penKey_ == kUnknown || brushKey_ == kUnknown) {
    return false;
  }
  const CircleCopy& copy = CircleCopyFor(r);
  if (!copy.usable || painter_->pen() != copy.pen || painter_->brush() != copy.brush) return false;
  const qsizetype stride = image_->bytesPerLine() / static_cast<qsizetype>(sizeof(uint32_t));
  uint32_t* centre = reinterpret_cast<uint32_t*>(image_->bits()) + y * stride + x;
  for (const CircleCopy::Pixel& p : copy.pixels) centre[p.dy * stride + p.dx] = p.value;
  return true;
}

const Picture::CircleCopy& Picture::CircleCopyFor(int radius) {
  const CircleKey key{radius, penKey_, brushKey_};
  auto found = circleCopies_.find(key);
  if (found != circleCopies_.end()) return found->second;
  CircleCopy& copy = circleCopies_[key];
  copy.pen = painter_->pen();
  copy.brush = painter_->brush();
  // Drawn on a transparent ground: a pixel the painter set is opaque.
  const int reach = radius + kCopyMargin;
  QImage ground(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
  ground.fill(Qt::transparent);
  {
    QPainter p(&ground);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(copy.pen);
    p.setBrush(copy.brush);
    p.drawEllipse(QPointF(reach, reach), radius, radius);
  }
  // Only a solid pen and a solid brush or none: a dotted outline or a
  // patterned fill is not drawn with integer steps alone, or depends on where
  // the pattern starts.
  copy.usable = copy.pen.style() == Qt::SolidLine &&
                (copy.brush.style() == Qt::NoBrush || copy.brush.style() == Qt::SolidPattern);
  for (int row = 0; row < ground.height(); ++row) {
    const uint32_t* line = reinterpret_cast<const uint32_t*>(ground.constScanLine(row));
    for (int col = 0; col < ground.width(); ++col) {
      const uint32_t value = line[col];
      if (value == 0) continue;
      // A pixel partly covered, or one on the margin's outer ring (the
      // drawing may have been cut off): not a plain copy.
      const bool edge = row == 0 || col == 0 || row == ground.height() - 1 || col == ground.width() - 1;
      if (qAlpha(value) != 255 || edge) copy.usable = false;
      copy.pixels.push_back({col - reach, row - reach, value});
    }
  }
  return copy;
}

const QFontMetricsF& Picture::Metrics() const {
  if (!metrics_ || painter_->font() != metricsFont_) {
    metricsFont_ = painter_->font();
    metrics_ = image_ ? std::make_unique<QFontMetricsF>(metricsFont_, image_)
                      : std::make_unique<QFontMetricsF>(metricsFont_);
  }
  return *metrics_;
}

void Picture::Print(float x, float y, const QString& text) {
  UsePen(state_.foreColor);
  painter_->drawText(QPointF(Px(x), Py(y) + Metrics().ascent()), text);
}

float Picture::TextWidth(const QString& text) const {
  return static_cast<float>(Metrics().horizontalAdvance(text) * canvas_.tpx);
}

float Picture::TextHeight(const QString& /*text*/) const {
  return static_cast<float>(Metrics().height() * canvas_.tpy);
}

void Picture::PaintPicture(const QImage& picture, float x, float y, RasterOp op) {
  if (!image_) return;
  switch (op) {
    case RasterOp::Copy: painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case RasterOp::Paint: painter_->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case RasterOp::Invert: painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
  }
  painter_->drawImage(QPoint(Px(x), Py(y)), picture);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace Draw
