// The date and time picker: callers fill DateTimePickerData, show the
// window modally and read the block back (Result 0 after OK, -1 otherwise).
#pragma once

#include <array>

#include "settings/DialogBase.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class stCalendar;

class fmDateTime : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmDateTime(QWidget* parent = nullptr);
  static fmDateTime& Instance();

  void cmdNowClick();
  void cmdOkClick();
  void cmdCancelClick();

  QGroupBox *fraDate = nullptr, *fraTime = nullptr;
  QComboBox *cmbYear = nullptr, *cmbMonth = nullptr;
  stCalendar* stCal = nullptr;
  std::array<QComboBox*, 3> cmbTime{};
  std::array<QToolButton*, 3> imgZero{};  // imgZeroH, imgZeroM, imgZeroS
  QPushButton *cmdNow = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

 protected:
  void Activate() override;
  void showEvent(QShowEvent* event) override;
  void EscAction() override { cmdCancelClick(); }
  // The title-bar close is Cancel.
  void reject() override { cmdCancelClick(); }

 private:
  void ShowDate(int16_t day, int16_t month, int16_t year);
};
