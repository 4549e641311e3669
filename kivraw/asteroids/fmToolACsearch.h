// fmToolACsearch: the search text of the tool list and its case switch,
// kept in Ac_search_str and Ac_search_case; AcSearchDialogResult -1 on OK.
#pragma once

#include "settings/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class fmToolACsearch : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACsearch(QWidget* parent = nullptr);
  // Each showing: the settings into the controls, the focus on the text.
  void Activate() override;
  void Ok();
  void Cancel();

 protected:
  void EscAction() override { Cancel(); }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* txtName = nullptr;
  QCheckBox* chkCase = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

namespace ToolAC {
// Shows the dialog (kept loaded) modally through the hooks.
void ShowSearchDialog(QWidget* owner);
}  // namespace ToolAC
