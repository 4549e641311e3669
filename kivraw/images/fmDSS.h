// fmDSS: the Digitized Sky Survey window. Takes the request (centre, field,
// equinox, survey, format), or the chart's field, sends it to one of the two
// survey servers and shows the answer in the picture window or lays it under
// the chart.
#pragma once

#include <memory>

#include "images/Dss.h"
#include "images/DssDownload.h"
#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fmDSS : public KivraDialog {
  Q_OBJECT
 public:
  static fmDSS& Instance();
  static bool IsLoaded();

  explicit fmDSS(QWidget* parent = nullptr);
  ~fmDSS() override;

  // Copies the controls into the settings; stops at a box that is no number.
  void StoreDssSettings();
  void cmdODSSSetClick();
  void chkAutoUpdateClick();
  void optSurveyClick(int index);
  void cmdODSSSendClick();
  void cmdStopTransferClick();
  void cmdExitClick();

  Dss::Download& Transfer() { return download_; }
  // The chart's state as the request sees it now (settings and ViewState).
  static Dss::ChartState CurrentChart();

 protected:
  void Activate() override;
  void EscAction() override { cmdExitClick(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  // The row (0 RA, 1 DE, 2 Field X, 3 Field Y) of the first box that is not a
  // number, or -1; the box takes the focus.
  int FirstBadRow();
  void SetToolTips(bool on);

  QRadioButton* optSurvey_[2] = {};
  QLineEdit* ra_[3] = {};
  QLineEdit* de_[3] = {};
  QLineEdit* fieldX_[2] = {};
  QLineEdit* fieldY_[2] = {};
  QComboBox* cmbODSSSurvey_ = nullptr;
  QComboBox* cmbODSSFormat_ = nullptr;
  QPushButton* cmdODSSSet_ = nullptr;
  QCheckBox* chkAutoUpdate_ = nullptr;
  QRadioButton* optODSScoosys_[2] = {};
  QRadioButton* optImageBack_[2] = {};
  QPushButton* cmdStopTransfer_ = nullptr;
  QPushButton* cmdODSSSend_ = nullptr;
  QPushButton* cmdExit_ = nullptr;
  QLineEdit* txtLegend_ = nullptr;

  Dss::Download download_;
  int16_t activating_ = 0;  // DssActivatingFlag
  bool limitBoxOpen_ = false;  // the field limit's box stands open
  bool hideWhenDone_ = false;
};
