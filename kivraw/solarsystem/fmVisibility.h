// fmVisibility: the visibility window around its graph. The picture box
// picVisibility shows the image that DrawGraph leaves; the paint only
// shows it, and draws it anew only while the module's redraw flag is set.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>

#include "solarsystem/GraphPicture.h"
#include "solarsystem/VisibilityGraph.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class fmVisibility : public QDialog {
  Q_OBJECT
 public:
  explicit fmVisibility(QWidget* parent = nullptr);
  ~fmVisibility() override;

  void Activate();
  // Form.Paint: draws the graph while the redraw flag is set, then clears it.
  void FormPaint();
  void DrawGraph();
  void ApplyLayout();
  void cmdVisibilityCloseClick();
  void QueryUnload();

  // The persistent image of picVisibility and what its last drawing found.
  const QImage& GraphImage() const { return picVisibility_->Image(); }
  const VisibilityGraph::Outcome& LastOutcome() const { return outcome_; }
  int Drawings() const { return picVisibility_->Drawings(); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void BuildControls();
  void OptionToggled(QCheckBox* box, int setting);
  void BodyToggled();
  void ExpandToggled(bool on);
  void SetToolTips(bool on);
  void ShowMoonPicture(int16_t index);

  GraphRepaint::Picture* picVisibility_ = nullptr;
  QLabel* picMoonPhase_ = nullptr;
  QGroupBox* fraSolarSystem_ = nullptr;
  QGroupBox* fraMarks_ = nullptr;
  QGroupBox* fraDisplay_ = nullptr;
  QPushButton* cmdVisibilityClose_ = nullptr;
  std::array<QCheckBox*, 10> chkObject_{};
  QCheckBox* chkVisiExpand_ = nullptr;
  VisibilityGraph::Outcome outcome_;
  bool unloaded_ = false;
};
