// Toolbar customising: walks the buttons of the main toolbar (separators
// left out) and edits a working copy of ToolbarButtonFlags; OK writes it
// back and applies it, Cancel drops it.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "settings/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

class fmToolbar : public KivraDialog {
  Q_OBJECT
 public:
  // `toolbar` is tbMain; `apply` shows and hides its buttons by the flags.
  fmToolbar(QToolBar* toolbar, std::function<void()> apply, QWidget* parent = nullptr);
  static fmToolbar& Instance();

  void cmdNextClick();
  void cmdPrevClick();
  void chkDisplayClick();
  void cmdDisplayAllClick();
  void cmdDisplayNoneClick();
  void cmdDefaultClick();
  void cmdOkClick();
  void cmdCancelClick() { hide(); }

  int ButtonCount() const { return buttonCount_; }
  int CurrentPosition() const { return currentPosition_; }
  int16_t WorkingFlag(int position) const { return workingFlags_[static_cast<size_t>(position)]; }

  QPushButton *cmdPrev = nullptr, *cmdNext = nullptr;
  QLabel* imgButton = nullptr;
  QCheckBox* chkDisplay = nullptr;
  QLineEdit* txtButtonLegend = nullptr;
  QPushButton *cmdDisplayAll = nullptr, *cmdDisplayNone = nullptr, *cmdDefault = nullptr;
  QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

 protected:
  void Activate() override;

 private:
  void ShowPosition(int p);
  QPointer<QToolBar> toolbar_;
  std::function<void()> apply_;
  int buttonCount_ = 0;
  std::vector<int> buttonOfPosition_;   // positions from 1
  std::vector<int16_t> workingFlags_;   // positions from 1
  int currentPosition_ = 0;
  bool listening_ = false;
};
