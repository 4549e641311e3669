// fmPposOpt: the modal options of the planet positions graph. A body tick
// is stored at once; the other values are checked and stored by Close (and
// Esc), group by group, a refused group keeping its stored values.
#pragma once

#include <array>
#include <cstdint>

#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fmPposOpt : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmPposOpt(QWidget* parent = nullptr);

  void cmdCloseClick();
  bool ControlsFilled() const { return controlsFilled_ == -1; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }
  // The title bar's close unloads the dialog without any check or store.
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void SetToolTips(bool on);
  void BodyTicked();

  std::array<QCheckBox*, 10> chkObject_{};
  QLineEdit* txtMinAzimut_ = nullptr;
  QLineEdit* txtMaxAzimut_ = nullptr;
  QComboBox* cmbMaxAltitude_ = nullptr;
  QLineEdit* txtNightBegin_ = nullptr;
  QLineEdit* txtNightEnd_ = nullptr;
  std::array<QRadioButton*, 2> optNightBegin_{};
  std::array<QRadioButton*, 2> optNightEnd_{};
  QCheckBox* chkPposOptLinks_ = nullptr;
  QCheckBox* chkPposOptNames_ = nullptr;
  QCheckBox* chkPposOptDates_ = nullptr;
  QCheckBox* chkPposOptDots_ = nullptr;
  QCheckBox* chkPposOptTime_ = nullptr;
  std::array<QRadioButton*, 3> optViewSize_{};
  QPushButton* cmdClose_ = nullptr;
  int16_t controlsFilled_ = 0;
};
