// fmBackImages: the background images dialog. Lists the background images,
// previews the selected one with its centre and field, and switches
// visibility, renames, reorders, deletes, clears, centres the chart on an
// image, opens its 16-bit companion and its position dialog. Every change is
// saved to helvo.bil at once.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "settings/BackImageList.h"
#include "settings/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Backimages {

// The texts of the selected entry's centre and field.
QString RaText(float ra);     // "05h 35m 21s"
QString DecText(float dec);   // "-05° 23' 50\""
QString FieldText(float field);  // as the declination without its sign
// Where the preview of a picture of w x h goes in a box of bw x bh: its
// aspect kept, at the top-left corner.
QRect PreviewPlace(int w, int h, int bw, int bh);

// The rename box of the dialog (an empty answer is a cancel); tests answer it.
struct DialogSeams {
  std::function<QString(const QString& prompt, const QString& title, const QString& current)> inputBox;
};
DialogSeams& Seams();

}  // namespace Backimages

class fmBackImages : public KivraDialog {
  Q_OBJECT
 public:
  static fmBackImages& Instance();
  static bool IsLoaded();
  explicit fmBackImages(QWidget* parent = nullptr);
  ~fmBackImages() override;

  void FillImageList();
  void lstImagesClick();
  void chkVisibleClick();
  void cmdRenameClick();
  void cmdUpClick();
  void cmdDownClick();
  void cmdDeleteClick();
  void cmdClearClick();
  void cmdGotoClick();
  void cmdEditClick();
  void cmdPositionClick();
  void cmdCloseClick();
  // List position to slot (the p+1-th slot in use; 0 when none).
  static int ListIndexToEntry(int position);

  // Tests select items and read what is shown.
  void Select(const QList<int>& positions);
  QStringList Names() const;
  bool Enabled(const QString& control) const;
  QString Text(const QString& control) const;
  const QImage& Preview() const { return preview_; }
  int RememberedPosition() const { return remembered_; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class PreviewBox;
  void ShowEntry(int slot);
  void ClearEntry();
  void StorePlace();

  QListWidget* lstImages_ = nullptr;
  QToolButton* cmdDelete_ = nullptr;
  QToolButton* cmdClear_ = nullptr;
  QToolButton* cmdUp_ = nullptr;
  QToolButton* cmdDown_ = nullptr;
  QLineEdit* txtRA_ = nullptr;
  QLineEdit* txtDE_ = nullptr;
  QLineEdit* txtFieldX_ = nullptr;
  QLineEdit* txtFieldY_ = nullptr;
  PreviewBox* picPreview_ = nullptr;
  QPushButton* cmdRename_ = nullptr;
  QPushButton* cmdGoto_ = nullptr;
  QPushButton* cmdEdit_ = nullptr;
  QPushButton* cmdPosition_ = nullptr;
  QCheckBox* chkVisible_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QImage preview_;
  int remembered_ = 0;
  bool filling_ = false;
};
