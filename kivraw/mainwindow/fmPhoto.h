// "View Snapshot": a copy of the chart drawn once more into the window's own
// picture, fitted to its size. It does not follow later changes of the chart;
// cmdPhoto takes a new one.
#pragma once

#include <QImage>
#include <QToolButton>
#include <QWidget>
#include <cstdint>

#include "chart/DrawPicture.h"

class fmPhoto : public QWidget {
  Q_OBJECT
 public:
  explicit fmPhoto(QWidget* parent = nullptr);

  // The picture box: its persistent image is the snapshot.
  class PhotoPicture : public QWidget {
   public:
    explicit PhotoPicture(QWidget* parent) : QWidget(parent) {}
    QImage image;

   protected:
    void paintEvent(QPaintEvent* event) override;
  };
  PhotoPicture* picPhoto = nullptr;
  QToolButton* cmdPhoto = nullptr;

  // 0 after loading or unloading, -1 once a snapshot has been drawn.
  int16_t SnapshotTaken = 0;

  // Draws the current chart into picPhoto and gives ChartScale back to the
  // main chart picture.
  void TakeSnapshot();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Draw::PictureState state_;
};
