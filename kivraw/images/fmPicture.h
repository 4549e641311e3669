// fmPicture: the picture window. Shows one image at a time in a scrollable,
// zoomable area; a 16-bit image through two thresholds and a palette, a GIF,
// BMP or JPEG picture as it is.
#pragma once

#include <QImage>
#include <chrono>
#include <QLabel>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include "images/Picture.h"
#include "settings/DialogBase.h"

class QLineEdit;
class QScrollBar;
class QSlider;
class QToolButton;
class ThresholdInputs;
class UpDown;
class fmIminfo;

class fmPicture : public KivraDialog {
  Q_OBJECT
 public:
  // The window of the run, loaded at its first use.
  static fmPicture& Instance();
  static bool IsLoaded();

  explicit fmPicture(QWidget* parent = nullptr);
  ~fmPicture() override;

  // ---- what Picture.OpenImage drives ----
  // Enabled states for `kind` (with the entry index and the description text).
  void SetControlStates(int16_t kind, int16_t entryIndex, bool hasInformation, bool viewerMode);
  void SetUserImageButtons(bool previous, bool next);
  // The low and high up-downs (the boxes and sliders follow).
  void SetThresholds(int16_t low, int16_t high);
  // Loads the picture of picImageMem from `path`; false when it cannot.
  bool LoadPicture(const QString& path);
  void ClearPicture();
  const QImage& PictureMem() const { return picImageMem_; }
  // Picture.FitImageWindow, Picture.LayoutImageWindow, Picture.PaintImage.
  void FitImageWindow();
  void LayoutImageWindow(int h, int v);
  void PaintImage();
  // Picture.ReloadDisplayImage: picImageMem from the display file, then the paint.
  bool ReloadDisplayImage();

  // ---- the commands ----
  void cmdPictureViewClick();  // Refresh
  void cmdPaletteClick(int16_t palette);
  void cmdPictureNegativeClick();
  void cmdAutoThresholdsClick();
  void cmdPictureResetClick();
  void cmdPictureLoadClick();
  void cmdPictureSaveClick();
  void cmdPicturePrintClick();
  void cmdPictureInfoClick();
  void cmdImageBackClick();
  void cmdUpdateImageBackClick();
  void cmdPictureNextClick(int direction);
  void cmdPictureCloseClick();
  // Form.KeyDown with a key code (F3 114, F4 115, G 71).
  void ZoomKey(int key);
  // The wheel's key state: 4 Shift, 8 Ctrl, 16 middle button (Alt nothing).
  static int WheelKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  // fmPicture.MouseWheelPicture: keys 4 Shift, 8 Ctrl, 16 middle button;
  // delta 120 a notch, negative towards the user.
  void MouseWheelPicture(int keys, int delta, int x, int y);
  // The readout at (X, Y) twips of the picture area.
  void PictureMouseMove(float X, float Y);
  void QueryUnload();

  // ---- what tests look at ----
  QString LowText() const;
  QString HighText() const;
  void SetLowText(const QString& text);
  void SetHighText(const QString& text);
  UpDown* LowUpDown() const { return updLowThresh_; }
  UpDown* HighUpDown() const { return updHighThresh_; }
  QSlider* LowSlider() const { return sldLowThresh_; }
  QSlider* HighSlider() const { return sldHighThresh_; }
  // The slider dragged to `value` and (when `release`) let go.
  void DragSlider(QSlider* slider, int value, bool release);
  int HPosition() const;
  int VPosition() const;
  int HMax() const;
  int VMax() const;
  bool HBarVisible() const;
  bool VBarVisible() const;
  void SetPositions(int h, int v);
  QRect PictureArea() const;  // picImage in pixels of the window
  QString ReadoutX() const;
  QString ReadoutY() const;
  QString ReadoutValue() const;
  QString ZoomText() const;
  bool ControlEnabled(const QString& name) const;
  // The information window once opened; tests show it without waiting.
  fmIminfo* Information() const;
  void SetInformationModal(bool modal);
  // Renders the picture area as it is painted.
  QImage GrabArea();

  // Where the visible part of a picture of w x h pixels comes from (`source`,
  // picture pixels) and goes to (`target`, area pixels) at `zoom` and the
  // positions h, v in an area of areaW x areaH pixels: the same as
  // stretching the whole picture and clipping it to the area.
  static bool VisiblePart(int w, int h, float zoom, int hpos, int vpos, int areaW, int areaH, QRect& source,
                          QRectF& target);
  // Paints `picture` into `painter` as the picture area does.
  static void PaintVisible(QPainter& painter, const QImage& picture, float zoom, int hpos, int vpos, int areaW,
                           int areaH);

 protected:
  void Activate() override;
  void EscAction() override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PictureBox;
  void BuildControls();
  void SetToolTips(bool on);
  void SliderReleased();
  void ThresholdEnter(QLineEdit* box);
  void RenderAndReload(int16_t low, int16_t high, int16_t palette);
  Picture::PictureFrame Frame() const;
  void ApplyLayout(const Picture::PictureLayout& layout, bool resizeWindow);
  void ShowTitlePopup(float X, float Y);
  float Tx() const;
  float Ty() const;

  QLabel* lblHighThresh_ = nullptr;
  QLabel* lblLowThresh_ = nullptr;
  QLineEdit* txtHighThresh_ = nullptr;
  QLineEdit* txtLowThresh_ = nullptr;
  UpDown* updHighThresh_ = nullptr;
  UpDown* updLowThresh_ = nullptr;
  QSlider* sldHighThresh_ = nullptr;
  QSlider* sldLowThresh_ = nullptr;
  ThresholdInputs* thresholds_ = nullptr;  // the six controls above, wired
  QToolButton* cmdPictureView_ = nullptr;
  QToolButton* cmdPictureReset_ = nullptr;
  QToolButton* cmdPictureNegative_ = nullptr;
  QToolButton* cmdAutoThresholds_ = nullptr;
  QToolButton* cmdPictureInfo_ = nullptr;
  QToolButton* cmdPictureZoomPlus_ = nullptr;
  QToolButton* cmdPictureZoomGlobal_ = nullptr;
  QToolButton* cmdImageBack_ = nullptr;
  QToolButton* cmdUpdateImageBack_ = nullptr;
  QToolButton* cmdPictureLoad_ = nullptr;
  QToolButton* cmdPictureClose_ = nullptr;
  QToolButton* cmdPictureGray_ = nullptr;
  QToolButton* cmdPictureYellow_ = nullptr;
  QToolButton* cmdPictureColor_ = nullptr;
  QToolButton* cmdPictureZoomMinus_ = nullptr;
  QToolButton* cmdPicturePrevious_ = nullptr;
  QToolButton* cmdPictureNext_ = nullptr;
  QToolButton* cmdPictureSave_ = nullptr;
  QToolButton* cmdPicturePrint_ = nullptr;
  QLabel* lblZoom_ = nullptr;
  QLabel* lblPicX_ = nullptr;
  QLabel* lblPicY_ = nullptr;
  QLabel* lblPicValue_ = nullptr;
  PictureBox* picImage_ = nullptr;
  QScrollBar* hsbPicture_ = nullptr;
  QScrollBar* vsbPicture_ = nullptr;
  QLabel* popup_ = nullptr;
  QImage picImageMem_;
  int wheelAccumulator_ = 0;
  fmIminfo* iminfo_ = nullptr;
  bool infoModal_ = true;
};
