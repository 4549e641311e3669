// fmToolACselect: the scope of Clear, Position All, Position None and
// Trajectory None (AcScopeDialogMode 1 to 4). OK stores the choice in the
// mode's setting and in AcScopeChoice, with AcScopeDialogResult -1.
#pragma once

#include <array>

#include "settings/DialogBase.h"

class QLabel;
class QPushButton;
class QRadioButton;

class fmToolACselect : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACselect(QWidget* parent = nullptr);
  // Each showing: caption, question and remembered choice of the mode.
  void Activate() override;
  void Ok();
  void Cancel();

 protected:
  void EscAction() override { Cancel(); }

 private:
  QLabel* lblClear = nullptr;
  std::array<QRadioButton*, 4> optClear{};
  QPushButton* cmdSelectOk = nullptr;
  QPushButton* cmdSelectCancel = nullptr;
};

namespace ToolAC {
// Shows the dialog (kept loaded, so its options keep their state) modally
// for AcScopeDialogMode.
void ShowScopeDialog(QWidget* owner);
}  // namespace ToolAC
