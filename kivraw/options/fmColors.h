// The Color Setup dialog: edits a working copy of the chart colours (set 1,
// with the sky background colour management) or of the planet positions
// graph's colours (set 2).
#pragma once

#include <QStringList>
#include <cstdint>

#include "settings/DialogBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class fmColors : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmColors(QWidget* parent = nullptr);
  static fmColors& Instance();

  // Where set 1's working copy lives and what the sky background
  // management flags, for the length of one showing.
  void SetChartTargets(int32_t* workingChartColors, int16_t* redrawNeeded);

  void cmdColorsDefineColorClick();
  void cmdColorsResetClick();
  void cmdColorsCloseClick();

 protected:
  void Activate() override;
  void EscAction() override { cmdColorsCloseClick(); }
  // The title-bar close keeps the edits as Close does.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int32_t* WorkingTable() const;
  int EntryCount() const;
  void ShowSample();
  void ApplyBcmEnabling();
  void chkBCMactiveClick();

  QListWidget* lstColorsItems = nullptr;
  QLabel* shpColorsCurrent = nullptr;
  QPushButton *cmdColorsDefineColor = nullptr, *cmdColorsReset = nullptr, *cmdColorsClose = nullptr;
  QGroupBox* fraBCM = nullptr;
  QCheckBox *chkBCMactive = nullptr, *chkBCMmoon = nullptr;
  QLabel *lblBCMexplain = nullptr, *lblBCMnight = nullptr, *lblBCMday = nullptr;
  QLineEdit *txtBCMnight = nullptr, *txtBCMday = nullptr;
  int32_t* workingChart_ = nullptr;
  int16_t* redrawNeeded_ = nullptr;
  int16_t shownSet_ = 0;
};

namespace ColorSetup {

// The check of the two sky background indexes at Close: message 1861
// (empty), 1862 (not an integer text), 1863 (outside 0..511) or 0; when
// the night index is above the day index, swapped is true (message 1864).
struct IndexCheck {
  int16_t message = 0;
  bool swapped = false;
  int16_t night = 0, day = 0;  // the values to store, swapped already
};
IndexCheck CheckIndexes(const QString& night, const QString& day);

// The list texts of a set (messages in table order): 40 or 18 entries.
QStringList EntryTexts(int16_t set);

}  // namespace ColorSetup
