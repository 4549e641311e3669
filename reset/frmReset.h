// The window of Reset: two remedies and Exit.
#pragma once

#include <QDialog>
#include <functional>

#include "ResetActions.h"

class QPushButton;

class frmReset : public QDialog {
  Q_OBJECT

 public:
  using BoxShower = std::function<void(const Reset::Box&)>;

  // `showBox` shows each box; by default a modal QMessageBox.
  frmReset(platform::registry::Store& store, std::filesystem::path dataFolder, BoxShower showBox = {},
           QWidget* parent = nullptr);

  void cmdDeleteKey_Click();
  void cmdRestorePoint_Click();

 private:
  void ShowBoxes(const Reset::Outcome& outcome);

  platform::registry::Store& store_;
  std::filesystem::path dataFolder_;
  BoxShower showBox_;
  QPushButton* cmdDeleteKey_ = nullptr;
  QPushButton* cmdRestorePoint_ = nullptr;
  QPushButton* cmdQuit_ = nullptr;
};
