// The Field Definition tool window: the centre and field of the chart typed
// in degrees (hours), minutes and seconds, applied with Apply. It edits the
// thirteen centre and field settings directly; Close puts back the view
// last accepted.
#pragma once

#include <array>
#include <cstdint>

#include "settings/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace FieldDialog {
// The centre and field last accepted (Ra_h .. Field_y_s, thirteen values),
// what Close puts back.
std::array<int16_t, 13>& AppliedFieldDefinition();
// False until a view was accepted or the Field menu command opened the
// dialog: Close then takes the view the chart shows.
bool& AppliedFieldDefinitionTaken();
// Copies the thirteen settings into AppliedFieldDefinition.
void TakeAppliedFieldDefinition();
// Puts AppliedFieldDefinition back into the settings.
void RestoreAppliedFieldDefinition();
// Shows fmField modeless, topmost when `onTop` (Field_on_top).
void ShowFieldDialog(bool onTop);
}  // namespace FieldDialog

class fmField : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmField(QWidget* parent = nullptr);
  // The one instance, a tool window of the main window, created hidden.
  static fmField& Instance();
  static bool Exists();

  void cmdFieldDefApplyClick();
  // Public: the main window closes the dialog with it when minimised.
  void cmdFieldDefCloseClick();
  // -1 from Load to unload (its entry of the tool windows' loaded flags).
  int16_t LoadedFlag() const { return loaded_; }
  // The unload of the window's own close box (also at program exit).
  void QueryUnload();

  QLineEdit *txtRAh, *txtRAm, *txtRAs, *txtDEd, *txtDEm, *txtDEs;
  QLineEdit *txtFieldValueXd, *txtFieldValueXm, *txtFieldValueXs;
  QLineEdit *txtFieldValueYd, *txtFieldValueYm, *txtFieldValueYs;
  QLabel *lblRA, *lblDE, *LblFieldX, *LblFieldY, *lblFieldYd, *lblFieldYm, *lblFieldYs;
  QPushButton *cmdFieldDefApply, *cmdFieldDefClose;

 protected:
  void Activate() override;
  void EscAction() override { cmdFieldDefCloseClick(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  std::array<QLineEdit*, 12> Boxes() const;
  int16_t loaded_ = 0;
};
