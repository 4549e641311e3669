// fmToolACRecent: picks one recent import source of the category in
// ToolAC::RecentPicker().AcRecentCategory and leaves it in AcRecentText and
// AcRecentFormat; Reset empties every category back to the defaults.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "settings/DialogBase.h"

class QListWidget;
class QPushButton;

class fmToolACRecent : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACRecent(QWidget* parent = nullptr);

  void Ok();
  void Cancel();
  void Reset();
  // Empties the list and fills it with the category's entries; an empty
  // address category gets the default address of its kind, recorded too.
  void FillList();

 protected:
  void Activate() override;
  void EscAction() override { Cancel(); }

 private:
  QListWidget* lstRecent = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdReset = nullptr;
  std::vector<int16_t> RecentFormats;
};

namespace ToolAC {
// How the dialogs of the import are run modally: exec() by default; tests
// install a runner that acts on the dialog and returns.
std::function<void(QDialog&)>& ModalRunner();
// The picker, created the first time.
fmToolACRecent& RecentDialog(QWidget* parent = nullptr);
// Shows the picker modally for the category in RecentPicker().
void ShowRecentPicker(QWidget* parent);
// The default Web address of a kind (1 asteroids, 0 comets) and its format.
QString DefaultAddress(int16_t asteroids);
}  // namespace ToolAC
