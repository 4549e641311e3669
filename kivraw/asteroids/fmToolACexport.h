// fmToolACexport: writes the asteroids or the comets of the database, all of
// them or only those listed, as Kivra element text to a chosen file; its
// choices are kept per kind in the Ac_exp_* settings.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>

#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fmToolACexport : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACexport(QWidget* parent = nullptr);
  // Each showing: the kind of Ac_mem_exp_asteroid and its settings.
  void Activate() override;
  // Kind option `index` (0 asteroids, 1 comets) chosen: its settings shown.
  void KindClick(int index);
  // The file button: a save request of the file dialog.
  void FileClick();
  // Checks, stores, hides, saves the database when needed and exports.
  void Ok();
  void Cancel();

 protected:
  void EscAction() override { Cancel(); }
  // The tool window is the active one again at once (ToolAC::GiveActivationBack).
  void hideEvent(QHideEvent* event) override;

 private:
  std::array<QRadioButton*, 2> optAorC{};
  QComboBox* cmbFormat = nullptr;
  QLabel* lblFile = nullptr;
  QLineEdit* txtFile = nullptr;
  QPushButton* cmdFile = nullptr;
  QCheckBox* chkAppend = nullptr;
  QGroupBox* fraExport = nullptr;
  std::array<QRadioButton*, 2> optExport{};
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

namespace ToolAC {

void ShowExportDialog(QWidget* owner);

// Exports through a temporary file beside `target` renamed over it at the
// end, so a failed export leaves the target as it was; with `append` the
// temporary file starts as a copy of the target. Failures are shown; false
// then.
bool ExportKivraFile(int16_t asteroids, int16_t listed, int16_t append, const QString& target);

// The file an export to `chosen` replaces: the final target of a link, as an
// absolute path. Its temporaries are written beside it.
std::filesystem::path ExportTargetPath(const QString& chosen);
// Removes what exports to the two remembered export files (Ac_exp_a_file,
// Ac_exp_c_file) left when they were killed, as RemoveLeftImportFiles does
// for imports; those written in the last minute may be another copy of the
// program exporting now.
void RemoveLeftExportTemporaries();

}  // namespace ToolAC
