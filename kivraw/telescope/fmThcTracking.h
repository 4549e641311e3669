// fmThcTracking: the AudeCom controller's sidereal speed shifts on both
// axes and the steps of their up-down buttons; Apply stores them and sends
// the shifts (701, 702). Modal; Cancel and Esc hide it without storing.
#pragma once

#include <cstdint>

#include "settings/DialogBase.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QToolButton;

// Two arrow buttons that step the integer of their box by an increment,
// stopping at the ends of their range.
class TrackingUpDown : public QWidget {
  Q_OBJECT
 public:
  TrackingUpDown(QWidget* parent, QLineEdit* buddy, int32_t minimum, int32_t maximum);
  void SetIncrement(int32_t increment) { increment_ = increment; }
  int32_t Increment() const { return increment_; }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  void StepUp() { Step(+1); }
  void StepDown() { Step(-1); }
  QToolButton* UpButton() const { return up_; }

 private:
  void Step(int direction);
  QLineEdit* buddy_;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  int32_t minimum_;
  int32_t maximum_;
  int32_t increment_ = 1;
};

class fmThcTracking : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmThcTracking(QWidget* parent = nullptr);

  void cmdApplyClick();
  void cmdResetClick();
  void cmdCancelClick();

  QLineEdit* SpeedRA() const { return txtSpeedRA_; }
  QLineEdit* SpeedDE() const { return txtSpeedDE_; }
  QLineEdit* IncrRA() const { return txtSpeedIncrRA_; }
  QLineEdit* IncrDE() const { return txtSpeedIncrDE_; }
  TrackingUpDown* UpDownRA() const { return updSpeedIncrRA_; }
  TrackingUpDown* UpDownDE() const { return updSpeedIncrDE_; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }

 private:
  void BuildControls();
  void IncrementChanged(QLineEdit* box, TrackingUpDown* upDown);

  QLabel* lblSpeedRA_ = nullptr;
  QLabel* lblSpeedDE_ = nullptr;
  QLabel* lblValue_ = nullptr;
  QLabel* lblIncr_ = nullptr;
  QLineEdit* txtSpeedRA_ = nullptr;
  QLineEdit* txtSpeedDE_ = nullptr;
  QLineEdit* txtSpeedIncrRA_ = nullptr;
  QLineEdit* txtSpeedIncrDE_ = nullptr;
  TrackingUpDown* updSpeedIncrRA_ = nullptr;
  TrackingUpDown* updSpeedIncrDE_ = nullptr;
  QPushButton* cmdReset_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

