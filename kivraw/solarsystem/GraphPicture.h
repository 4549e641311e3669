// The picture box of the two graph windows (planet positions, visibility):
// it keeps the image its window drew last and shows it on black, so that a
// paint of the box never draws the graph itself (GraphRepaint.h decides when
// the window draws).
#pragma once

#include <QImage>
#include <QWidget>

namespace GraphRepaint {

class Picture final : public QWidget {
 public:
  explicit Picture(QWidget* parent) : QWidget(parent) {}

  // A black image of the box's size, for the window to draw its graph on.
  QImage& StartDrawing();
  // Shows the image drawn since StartDrawing and counts the drawing.
  void FinishDrawing();

  const QImage& Image() const { return image_; }
  int Drawings() const { return drawings_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage image_;
  int drawings_ = 0;
};

}  // namespace GraphRepaint
