#pragma once

#include <QDialog>
#include <array>

#include "chart/DeepSkyFilter.h"

class QCheckBox;
class QPushButton;

// The deep-sky object filter, opened by the options dialog. Its OK stores the
// two Messier switches at once but leaves the nine kind flags in the boxes
// until the options dialog's OK takes them over (Global::TakeOverDeepSkyKindFilter).
class fmObjfilter : public QDialog {
  Q_OBJECT

 public:
  explicit fmObjfilter(QWidget* parent = nullptr);

  // What the options dialog takes over: the nine boxes, 1 checked.
  std::array<int16_t, Global::kDeepSkyFilterFlags> Boxes() const;

  // Runs at every showing: tool tips and, unless an OK is waiting to be taken
  // over, the boxes from the flags and settings in force.
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SelectAll(bool checked);
  void Ok();
  void Cancel();

  std::array<QCheckBox*, Global::kDeepSkyFilterFlags> chkDSObjectFilter_{};
  QCheckBox* chkDSMessierDisplayOnly_ = nullptr;
  QCheckBox* chkDSMessierMarks_ = nullptr;
  QPushButton* cmdDSObjectFilterSelectAll_ = nullptr;
  QPushButton* cmdDSObjectFilterUnselectAll_ = nullptr;
  QPushButton* cmdDSObjectFilterOk_ = nullptr;
  QPushButton* cmdDSObjectFilterCancel_ = nullptr;
};
