/*
 * Keeps the graph's image between paints: StartDrawing replaces it, FinishDrawing asks for a
 * repaint, and paintEvent only copies it.
 */
#include "solarsystem/GraphPicture.h"

#include <QPainter>

namespace GraphRepaint {

QImage& Picture::StartDrawing() {
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::black);
  return image_;
}

void Picture::FinishDrawing() {
  ++drawings_;
  update();
}

void Picture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.drawImage(0, 0, image_);
}

}  // namespace GraphRepaint
