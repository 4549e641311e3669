// fmIminfo: the image information window. Path, name, size and description
// of the picture window's image; for a 16-bit image also its histogram in
// 330 classes, zoomed and shifted by clicks in and beside the plot.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <cstdint>

#include "images/Picture.h"
#include "images/PictureMath.h"
#include "settings/DialogBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The histogram chart MSCHisto: series 1 the class counts (limited to
// 32767), series 2 a constant 100, in a plot area pinned at x 270..4020 and
// y 275..1500 twips of the control.
class HistogramChart : public QWidget {
  Q_OBJECT
 public:
  explicit HistogramChart(QWidget* parent);
  std::array<int32_t, 330> series1{};
  std::array<int32_t, 330> series2{};
  // Mouse events in twips of the control; button 1 left.
  std::function<void(int button, float x, float y)> mouseDown;
  std::function<void(float x, float y)> mouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class fmIminfo : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmIminfo(QWidget* parent = nullptr);

  // fmPicture.cmdPictureInfo.Click: fills the window from the picture
  // window's image (`image` its 16-bit pixels); `modal` false leaves it
  // shown without waiting (tests).
  void Fill(const Picture::ImageBuffer& image);
  // The same for an image of the atlas window: its object name, file name,
  // size and description, always a 16-bit image.
  void FillFields(const Picture::ImageBuffer& image, const QString& name, const QString& path, int width,
                  int height, const QString& text, bool is16);
  // MSCHisto.MouseDown and MouseMove, positions in twips of the chart.
  void ChartMouseDown(int button, float x, float y);
  void ChartMouseMove(float x, float y);

  const Picture::HistogramRange& Range() const { return range_; }
  QString Text(const QString& control) const;
  bool ChartShown() const;
  const HistogramChart& Chart() const { return *MSCHisto_; }
  int DescriptionHeightTwips() const;

 protected:
  void Activate() override;
  void EscAction() override { hide(); }

 private:
  bool Count();

  QLabel* lblIminfoName_ = nullptr;
  QLabel* lblIminfoWidth_ = nullptr;
  QLabel* lblIminfoHeight_ = nullptr;
  QLabel* lblIminfoPath_ = nullptr;
  QLineEdit* txtIminfoName_ = nullptr;
  QLineEdit* txtIminfoWidth_ = nullptr;
  QLineEdit* txtIminfoHeight_ = nullptr;
  QLineEdit* txtIminfoPath_ = nullptr;
  QPlainTextEdit* txtIminfo_ = nullptr;
  HistogramChart* MSCHisto_ = nullptr;
  QLineEdit* txtHistoMaxValue_ = nullptr;
  QLineEdit* txtHistoCursor_ = nullptr;
  QLineEdit* txtHistoMin_ = nullptr;
  QLineEdit* txtHistoMax_ = nullptr;
  QPushButton* cmdIminfoOk_ = nullptr;
  const Picture::ImageBuffer* image_ = nullptr;
  Picture::HistogramRange range_;
  std::array<int32_t, 330> classes_{};
};
