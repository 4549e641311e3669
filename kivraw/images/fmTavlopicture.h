// fmTavlopicture: the atlas image window. Shows the current image of the
// atlas series with its hot spots; Previous and Next move through the series,
// a click shows the label of the hot spot under the cursor or the description.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <chrono>

#include "images/PictureMath.h"
#include "settings/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class ThresholdInputs;
class UpDown;
class fmIminfo;

class fmTavlopicture : public KivraDialog {
  Q_OBJECT
 public:
  // The window of the run, loaded at its first use.
  static fmTavlopicture& Instance();
  static bool IsLoaded();

  explicit fmTavlopicture(QWidget* parent = nullptr);
  ~fmTavlopicture() override;

  // Loads the picture shown (the rendered file or the GIF); false when it cannot.
  bool LoadPicture(const QString& path);
  // The loaded picture's size in pixels.
  QSize PictureSize() const { return picture_.size(); }
  // The threshold values the hot-spot colour depends on.
  void SetThresholds(int16_t low, int16_t high);
  // Previous disabled; Next enabled when the series holds more than one image.
  void SetSeriesButtons();
  // Sizes the window and its scroll bars to the picture.
  void FitToPicture();
  // Lays the picture area and the scroll bars out for the present size.
  void LayoutPicture();

  // The narrowest width a user's resize leaves (pixels): the right edge of
  // the pixel-value readout with its margin (AtlasMinWidth) and 120 twips;
  // the lowest height is 2000 twips.
  static int MinimumWidth();

  // The colour of the rectangles for the image kind, palette and thresholds.
  static QColor HotSpotColor(int16_t imageKind, int16_t palette, int16_t low, int16_t high);
  // The text a click at `point` (picture-area pixels) shows: the label of
  // the first hot spot holding it, else the description; empty for nothing.
  QString TextAt(QPoint point) const;
  // The popup with its text, visible while the mouse button is held.
  QLabel* Popup() const { return popup_; }

  // The display commands of a PIC image: the texts' thresholds rendered
  // with the palette; Negative exchanges the thresholds; Reset takes the
  // file's thresholds and the grey palette.
  void cmdPictureViewClick();
  void SetPalette(int16_t palette);
  void cmdPictureNegativeClick();
  void cmdPictureResetClick();
  // Writes the display of the current thresholds and palette as an 8-bit
  // BMP file the user names (the file name with ".BMP" proposed).
  void cmdPictureSaveClick();
  // Prints the whole picture, without its hot spots, at the page's corner.
  void cmdPicturePrintClick();
  // The image information window with the atlas image's name, file,
  // description and histogram (shown modally unless `modal` is false).
  void cmdTavloPictureInfoClick(bool modal = true);
  fmIminfo* Information() const { return iminfo_; }
  // The readout of the image pixel under `point` (picture-area pixels).
  void ReadOut(QPoint point);
  // Hides the processing controls of a 16-bit image for GIF images.
  void ApplyImageKind(int16_t imageKind);

  void cmdPictureNextClick();
  void cmdPicturePreviousClick();
  void chkTavloHotSpotsClick();

  // The threshold inputs: each text box, up-down and slider kept in step.
  UpDown* LowUpDown() const { return updLowThresh_; }
  UpDown* HighUpDown() const { return updHighThresh_; }
  QSlider* LowSlider() const { return sldLowThresh_; }
  QSlider* HighSlider() const { return sldHighThresh_; }
  // The slider dragged to `value` and (when `release`) let go.
  void DragSlider(QSlider* slider, int value, bool release);
  // Stores the window's place in `Picture_left` and `Picture_top` (twips);
  // runs when the window is unloaded.
  void QueryUnload();

 protected:
  void Activate() override;
  // Removes the window's working files (the rendered image, the extracted
  // information text) as it closes.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PictureArea;
  void BuildControls();
  void SetToolTips(bool on);
  void SliderReleased();
  QPoint Offset() const;
  // The fit's and the layout's arithmetic over this window's parts.
  Picture::PictureFrame Frame() const;
  void ApplyLayout(const Picture::PictureLayout& layout);

  QImage picture_;
  bool fitting_ = false;
  QSize fitSize_;            // AtlasFitSize, pixels
  float pictureTop_ = 840;   // the picture area's top (twips), higher for GIF images
  bool firstActivation_ = true;
  PictureArea* picTavloimage_ = nullptr;
  QScrollBar* hsbTavloPicture_ = nullptr;
  QScrollBar* vsbTavloPicture_ = nullptr;
  QPushButton* cmdPicturePrevious_ = nullptr;
  QPushButton* cmdPictureNext_ = nullptr;
  QPushButton* cmdPictureClose_ = nullptr;
  QCheckBox* chkTavloHotSpots_ = nullptr;
  QLabel* popup_ = nullptr;
  QLineEdit* txtLowThresh_ = nullptr;
  QLineEdit* txtHighThresh_ = nullptr;
  QLabel* lblLowThresh_ = nullptr;
  QLabel* lblHighThresh_ = nullptr;
  UpDown* updLowThresh_ = nullptr;
  UpDown* updHighThresh_ = nullptr;
  QSlider* sldLowThresh_ = nullptr;
  QSlider* sldHighThresh_ = nullptr;
  ThresholdInputs* thresholds_ = nullptr;  // the threshold controls above, wired
  QPushButton* cmdPictureView_ = nullptr;
  QPushButton* cmdPictureSave_ = nullptr;
  QPushButton* cmdPicturePrint_ = nullptr;
  QPushButton* cmdTavloPictureInfo_ = nullptr;
  fmIminfo* iminfo_ = nullptr;
  QPushButton* cmdPictureReset_ = nullptr;
  QPushButton* cmdPictureNegative_ = nullptr;
  QPushButton* cmdPictureGray_ = nullptr;
  QPushButton* cmdPictureYellow_ = nullptr;
  QPushButton* cmdPictureColor_ = nullptr;
  QLabel* lblPicX_ = nullptr;
  QLabel* lblPicY_ = nullptr;
  QLabel* lblPicValue_ = nullptr;
};
