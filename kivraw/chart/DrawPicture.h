// A picture box to draw the chart in: a Format_RGB32 back buffer with one
// QPainter (no antialiasing, 1-pixel pens) and the drawing state that the
// picture keeps from layer to layer and between drawings: fill style and
// colour, draw style, fore colour and font. Positions and sizes are twips;
// tpx and tpy turn them into the buffer's pixels.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chart/ChartStyle.h"

namespace Draw {

// What a picture keeps between drawings (the font, the fill and the colours
// of the last layer stay for the next drawing).
struct PictureState {
  int16_t fillStyle = 1;   // 0 solid, 1 transparent
  int32_t fillColor = 0;   // colours as red + 256 green + 65536 blue
  int16_t drawStyle = 0;   // 0 solid lines, 2 dotted
  int32_t foreColor = 0;
  QFont font{QStringLiteral("Liberation Sans"), 8};
};

enum class RasterOp { Copy, Paint /* OR, SRCPAINT */, Invert /* XOR, SRCINVERT */ };

class Picture {
 public:
  // Draws into `image` (Format_RGB32) with `state` carried in and out.
  Picture(QImage& image, PictureState& state, float tpx, float tpy);
  // Draws with `painter`, already active on any paint device (a printed
  // page) in twips: one unit is one twip, fonts are sized in twips and the
  // picture operations of images are not available. The painter stays active.
  Picture(QPainter& painter, PictureState& state, float widthTwips, float heightTwips);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The picture as the pipeline's drawing helpers take it. Whoever takes
  // the painter finds it without a brush and sets its own pen.
  const Canvas& canvas() const {
    HandOver();
    return canvas_;
  }
  QPainter& painter() {
    HandOver();
    return *painter_;
  }
  PictureState& state() { return state_; }

  float Width() const { return image_ ? canvas_.WidthTwips() : width_; }
  float Height() const { return image_ ? canvas_.HeightTwips() : height_; }
  float Tpx() const { return canvas_.tpx; }
  float Tpy() const { return canvas_.tpy; }

  // Clears the whole picture to `background`.
  void Cls(int32_t background);
  void SetFont(const QString& name, double size, bool bold, bool italic);
  // A line in `colour` with the current draw style.
  void Line(float x1, float y1, float x2, float y2, int32_t colour);
  // A box outlined in `colour`, filled by the current fill style and colour.
  void Box(float x1, float y1, float x2, float y2, int32_t colour);
  // A box filled with `colour` (outline and inside).
  void BoxFilled(float x1, float y1, float x2, float y2, int32_t colour);
  // A circle of radius `r` (twips, measured horizontally) outlined in
  // `colour`, filled by the current fill style and colour.
  void Circle(float x, float y, float r, int32_t colour);
  // Text in the fore colour with its top-left corner at (x, y).
  void Print(float x, float y, const QString& text);
  float TextWidth(const QString& text) const;
  float TextHeight(const QString& text) const;
  // `picture` with its top-left corner at (x, y), combined by `op`.
  void PaintPicture(const QImage& picture, float x, float y, RasterOp op);

  int Px(float twipsX) const;
  int Py(float twipsY) const;

 private:
  QPen PenFor(int32_t colour) const;
  // Pen and brush are set only when they change: thousands of stars share
  // one outline and a few fill colours.
  void UsePen(int32_t colour);
  void UseBrush(bool solid, int32_t colour);
  void HandOver() const;
  // A circle of whole-pixel radius drawn by copying the painter's own
  // drawing of it, made once per radius, pen and brush (thousands of stars
  // share a few). False when that would not give the painter's pixels: the
  // circle not wholly inside the picture, or a painter state other than the
  // plain one.
  bool CopyCircle(int x, int y, double radius);

  // What the painter drew for one circle about (0, 0): the pixels it set.
  struct CircleCopy {
    QPen pen;
    QBrush brush;
    bool usable = false;
    struct Pixel {
      int dx, dy;
      uint32_t value;
    };
    std::vector<Pixel> pixels;
  };
  const CircleCopy& CircleCopyFor(int radius);
  // The metrics of the painter's font, measured again only when it changed
  // (labels are printed by the thousand).
  const QFontMetricsF& Metrics() const;

  QImage* image_ = nullptr;  // null on a painter of another device
  PictureState& state_;
  QPainter ownPainter_;
  QPainter* painter_ = &ownPainter_;
  float width_ = 0, height_ = 0;  // twips, on another device
  bool fontsInTwips_ = false;
  Canvas canvas_;
  static constexpr int64_t kUnknown = -2, kNoBrush = -1;
  mutable int64_t penKey_ = kUnknown;    // colour + style << 32 of the painter's pen
  mutable int64_t brushKey_ = kUnknown;  // colour of the painter's solid brush, or kNoBrush
  mutable QFont metricsFont_;
  mutable std::unique_ptr<QFontMetricsF> metrics_;
  // Keyed by radius, pen key and brush key.
  struct CircleKey {
    int radius;
    int64_t pen, brush;
    bool operator==(const CircleKey&) const = default;
  };
  struct CircleKeyHash {
    size_t operator()(const CircleKey& k) const {
      return std::hash<int64_t>()(k.pen * 31 + k.brush) ^ static_cast<size_t>(k.radius) << 20;
    }
  };
  std::unordered_map<CircleKey, CircleCopy, CircleKeyHash> circleCopies_;
};

QColor Colour(int32_t value);

}  // namespace Draw
