// Deep Sky Databases Advanced Options: the magnitude kind of the Revised
// NGC/IC catalogue.
#pragma once

#include <cstdint>

#include "settings/DialogBase.h"

class QPushButton;
class QRadioButton;

class fmOptionsDeepSkyAdvanced : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmOptionsDeepSkyAdvanced(QWidget* parent = nullptr);
  static fmOptionsDeepSkyAdvanced& Instance();
  // The dialog keeps only the pointer and does not own the flag, which must stay valid as long as
  // OK can be clicked.
  void SetRecomputeFlag(int16_t* flag) { recomputeNeeded_ = flag; }
  void cmdOkClick();
  void cmdCancelClick() { hide(); }

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }

 private:
  // The index is the stored value: button 0 for 0, button 1 for 1.
  QRadioButton* optRngcicMag[2] = {nullptr, nullptr};
  QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
  int16_t* recomputeNeeded_ = nullptr;
};
