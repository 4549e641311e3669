// Star Databases Advanced Options: the GSC, USNO, Tycho-2 and UCAC switches
// of the chart computation.
#pragma once

#include <cstdint>

#include "settings/DialogBase.h"

class QCheckBox;
class QPushButton;

class fmOptionsStarAdvanced : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmOptionsStarAdvanced(QWidget* parent = nullptr);
  static fmOptionsStarAdvanced& Instance();
  // Must be set before OK for a change to be reported. With no flag set the switches are still
  // stored, but nobody is told.
  void SetRecomputeFlag(int16_t* flag) { recomputeNeeded_ = flag; }
  void cmdOkClick();
  // Leaves the settings untouched. The ticks stay in the hidden boxes until Activate reloads them.
  void cmdCancelClick() { hide(); }

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }

 private:
  QCheckBox *chkGscDisplayNso = nullptr, *chkUsnoMagRB = nullptr, *chkTycho2MagBV = nullptr;
  QCheckBox *chkTycho2ProperMotions = nullptr, *chkUCACproperMotions = nullptr;
  QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
  // Borrowed from the caller, and set to -1 by cmdOkClick when at least one switch changed.
  int16_t* recomputeNeeded_ = nullptr;
};
