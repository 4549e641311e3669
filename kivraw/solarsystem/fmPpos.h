// fmPpos: the planet positions window around its graph. The picture box
// picPpos shows the image the last drawing left; the paint draws anew only
// while the module's redraw flag is set.
#pragma once

#include <QImage>
#include <array>

#include "chart/DrawPicture.h"
#include "settings/DialogBase.h"
#include "solarsystem/GraphPicture.h"
#include "solarsystem/PposGraph.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class fmPpos : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmPpos(QWidget* parent = nullptr);
  ~fmPpos() override;

  // Form.Paint: draws the graph while the redraw flag is set, then clears it.
  void FormPaint();
  void DrawGraph();
  void ApplyLayout();
  void cmdPposCloseClick();
  void cmdCurMonthClick();
  void cmdColorsClick();
  void cmdOptionsClick();
  void QueryUnload();

  // The persistent image of picPpos and what its last drawing found.
  const QImage& GraphImage() const { return picPpos_->Image(); }
  const PposGraph::Outcome& LastOutcome() const { return outcome_; }
  int Drawings() const { return picPpos_->Drawings(); }
  // picPpos's size in twips.
  float GraphWidthTwips() const;
  float GraphHeightTwips() const;

 protected:
  void Activate() override;
  void EscAction() override { cmdPposCloseClick(); }
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void BuildControls();
  void SetToolTips(bool on);
  // Sizes and places every control for Ppos_expand and Ppos_view_size.
  void Layout();
  void NightChosen(int index);
  void MarkToggled(QCheckBox* box, int setting);
  void ExpandToggled(bool on);
  void MonthChosen(int position);
  void YearChosen(int position);
  void StorePlace();

  GraphRepaint::Picture* picPpos_ = nullptr;
  QGroupBox* fraNight_ = nullptr;
  QGroupBox* fraMarks_ = nullptr;
  std::array<QRadioButton*, 3> optNight_{};
  QCheckBox* chkPposDisplayMainAlt_ = nullptr;
  QCheckBox* chkPposDisplaySecondaryAlt_ = nullptr;
  QCheckBox* chkPposDisplayAzimut_ = nullptr;
  QCheckBox* chkPposExpand_ = nullptr;
  QComboBox* cmbMonth_ = nullptr;
  QComboBox* cmbYear_ = nullptr;
  QPushButton* cmdCurMonth_ = nullptr;
  QPushButton* cmdColors_ = nullptr;
  QPushButton* cmdOptions_ = nullptr;
  QPushButton* cmdPposClose_ = nullptr;
  Draw::PictureState pictureState_;
  PposGraph::Outcome outcome_;
  bool unloaded_ = false;
};
