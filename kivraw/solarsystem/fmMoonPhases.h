// fmMoonPhases: a month of Moon phases in six weeks of seven days, Monday
// first, with the instants of the four principal phases. Modeless; Close
// and Esc hide it with its month, the title bar's close unloads it.
#pragma once

#include <array>
#include <cstdint>

#include "settings/DialogBase.h"
#include "solarsystem/MoonCalendar.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class fmMoonPhases : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmMoonPhases(QWidget* parent = nullptr);

  void DrawCalendar();
  void cmdPrevClick();
  void cmdNextClick();
  void cmdCurMonthClick();
  void cmdCloseClick();

  // What the last drawing showed, and how many drawings there were.
  const MoonCalendar::Month& LastMonth() const { return month_; }
  int Drawings() const { return drawings_; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  void SetToolTips(bool on);
  // Stores the month and the year found in the list and selects both.
  void GoTo(int month, int year);
  void MonthChosen(int position);
  void YearChosen(int position);
  void PhaseDatesToggled(bool on);
  void LocalTimeToggled(bool on);
  bool PagingKey(int key);

  QLabel* lblMonthYear_ = nullptr;
  QPushButton* cmdPrev_ = nullptr;
  QPushButton* cmdNext_ = nullptr;
  QPushButton* cmdCurMonth_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QComboBox* cmbMonth_ = nullptr;
  QComboBox* cmbYear_ = nullptr;
  QCheckBox* chkDisplayPhaseDates_ = nullptr;
  QCheckBox* chkLocalTime_ = nullptr;
  std::array<QLabel*, MoonCalendar::kCells> imgMoon_{};
  std::array<QLabel*, MoonCalendar::kCells> lblMoonDate_{};
  std::array<QLabel*, MoonCalendar::kCells> lblMoonPhase_{};
  std::array<QLabel*, 4> lblMoonEvent_{};
  MoonCalendar::Month month_;
  int16_t settingUp_ = 0;  // MoonPhasesSettingUp: -1 while the window loads
  int drawings_ = 0;
};
