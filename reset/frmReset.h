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
  // Exit; nothing while an erase or a restore runs.
  void reject() override;
  // Whether an erase or a restore is under way (waiting for the settings
  // file in the wait box).
  bool Busy() const { return busy_; }
  // The object name of the wait box, for tests that look for it.
  static constexpr const char* kWaitBoxName = "settingsWaitBox";

 private:
  void ShowBoxes(const Reset::Outcome& outcome);
  // Runs an erase or a restore with the settings file's wait in a box of
  // this window; false (nothing run) when one is already under way.
  bool RunAction(Reset::Outcome (*action)(platform::registry::Store&, const std::filesystem::path&),
                 Reset::Outcome* outcome);

  platform::registry::Store& store_;
  std::filesystem::path dataFolder_;
  BoxShower showBox_;
  QPushButton* cmdDeleteKey_ = nullptr;
  QPushButton* cmdRestorePoint_ = nullptr;
  QPushButton* cmdQuit_ = nullptr;
  bool busy_ = false;
};
