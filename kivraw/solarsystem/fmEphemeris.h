// fmEphemeris: the ephemeris tool window. The bodies, the date range and
// step, equinox, positions, decimals and time scale; the grid fgEphem with
// the table that EphemerisTable computes; Save and Print through
// EphemerisFile.
#pragma once

#include <QDialog>
#include <QLocale>
#include <array>
#include <cstdint>
#include <vector>

#include "solarsystem/EphemerisFile.h"
#include "solarsystem/EphemerisTable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

class fmEphemeris : public QDialog {
  Q_OBJECT
 public:
  explicit fmEphemeris(QWidget* parent = nullptr);
  ~fmEphemeris() override;

  // The handlers other windows and the tests run.
  void Activate();
  void InitGrid();
  void ShowRangeDate(int index);
  void cmdApplyClick();
  void cmdClearClick();
  void cmdSaveClick();
  void cmdPrintClick();
  void cmdExitClick();
  void cmdAllClick();
  void cmdNoneClick();
  void cmdSunMoonClick();
  void cmdEphCurrentDateClick(int index);
  void cmdEphCurrentMonthClick();
  void cmdEphRangeResetClick();
  void imgEphRangeClick(int index);
  // The closing step: stores the settings (the window is then unloaded).
  void QueryUnload();
  // Writes the grid as an ephemeris text file; an empty path asks for one.
  // False only when writing the lines failed (a cancelled dialog, a No and
  // a file that cannot be created are not failures of the writing).
  bool WriteTextFile(const QString& path);

  // The grid as the text file reads it: row 0 the titles.
  std::vector<EphemerisFile::GridRow> GridRows() const;
  int GridRowCount() const;
  int16_t TableDecimals() const { return tableDecimals_; }
  const std::vector<int32_t>& AsteroidChoiceMap() const { return asteroidChoiceMap_; }
  const std::vector<int32_t>& CometChoiceMap() const { return cometChoiceMap_; }

  // Validation of a box as the focus leaving it runs it.
  void ValidateRange(int index);
  void ValidateSteps();
  void ValidateAcList(int which);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  void BuildBodyChoice();
  void BuildRangeControls();
  void BuildCommandButtons();
  void BuildOptionFrames();
  void BuildGrid();
  void LoadSettings();
  void ObjectToggled(int index);
  void FillAcList(int which);
  void SetToolTips(bool on);
  EphemerisTable::Request BuildRequest() const;
  EphemerisTable::Context BuildContext() const;
  void WriteResult(const EphemerisTable::Result& result);
  // The header rows' colours (a body's name over its rows) by day or at night.
  void ColourHeaderRows();
  void SetRangeText(int index, double jd);
  // The save dialog, then the overwrite question: empty after Cancel or No.
  QString ChooseSavePath() const;

  std::array<QCheckBox*, 12> chkObject_{};
  std::array<QLabel*, 2> lblEphRange_{};
  std::array<QLineEdit*, 2> txtEphRange_{};
  std::array<QToolButton*, 2> imgEphRange_{};
  QLineEdit* txtEphNbSteps_ = nullptr;
  QComboBox* cmbEphTypesStep_ = nullptr;
  QComboBox* cmbAsteroid_ = nullptr;
  QComboBox* cmbComet_ = nullptr;
  std::array<QRadioButton*, 2> optEquinox_{};
  std::array<QRadioButton*, 2> optPositions_{};
  std::array<QRadioButton*, 3> optDecimals_{};
  std::array<QRadioButton*, 2> optTime_{};
  QPushButton* cmdSave_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QTableWidget* fgEphem_ = nullptr;
  // The grid rows that head a body's rows.
  std::vector<int> headerRows_;

  std::vector<int32_t> asteroidChoiceMap_;
  std::vector<int32_t> cometChoiceMap_;
  int16_t tableDecimals_ = 1;
  QString textBeforeEdit_;
  QString lastWrittenPath_;
  QString lastWriteReason_;  // the system's, when the last write failed
  bool unloaded_ = false;
};
