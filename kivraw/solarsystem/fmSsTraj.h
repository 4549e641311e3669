// fmSsTraj: the modal dialog of the Sun, Moon and planet trajectories. The
// range boxes and the step box are checked when the focus leaves them; OK
// stores every setting, turns the trajectory layer on and redraws the chart.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class fmSsTraj : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmSsTraj(QWidget* parent = nullptr);

  // The handlers, by their controls (box 0 From, 1 To).
  void cmdAllClick();
  void cmdNoneClick();
  void cmdCurrentDateClick(int box);
  void cmdCurrentMonthClick();
  void cmdCurrentYearClick();
  void cmdTrajectoryResetClick();
  void imgTrajectoryClick(int box);
  void cmdOkClick();
  void cmdCancelClick();
  // GotFocus: `box` 0, 1 the range boxes, 2 the step box.
  void GotFocus(int box);
  void ValidateRange(int box);
  void ValidateSteps();
  void ShowRangeDate(int box);

  bool ControlsFilled() const { return controlsFilled_ == -1; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The title bar's close unloads the dialog without storing anything.
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void SetToolTips(bool on);
  void SetRangeJd(int box, double jd);

  std::array<QCheckBox*, 10> chkObject_{};
  std::array<QLineEdit*, 2> txtTrajectory_{};
  std::array<QLabel*, 2> lblTrajectory_{};
  std::array<QToolButton*, 2> imgTrajectory_{};
  std::array<QPushButton*, 2> cmdCurrentDate_{};
  QLineEdit* txtNbSteps_ = nullptr;
  QComboBox* cmbTypesStep_ = nullptr;
  QPushButton* cmdAll_ = nullptr;
  QPushButton* cmdNone_ = nullptr;
  QPushButton* cmdTrajectoryReset_ = nullptr;
  QPushButton* cmdCurrentMonth_ = nullptr;
  QPushButton* cmdCurrentYear_ = nullptr;
  QPushButton* cmdOk_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  int16_t controlsFilled_ = 0;
  QString textAtFocus_;
};
