// fmToolACsort: the sort key of the kind listed (AC_a_sort, Ac_c_sort);
// AcSortDialogResult -1 on OK. Comets are never offered "Asteroid number".
#pragma once

#include <array>

#include "settings/DialogBase.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class fmToolACsort : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACsort(QWidget* parent = nullptr);
  void Activate() override;
  void Ok();
  void Cancel();

 protected:
  void EscAction() override { Cancel(); }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QGroupBox* fraSort = nullptr;
  std::array<QRadioButton*, 6> optACsort{};
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

namespace ToolAC {
void ShowSortDialog(QWidget* owner);
}  // namespace ToolAC
