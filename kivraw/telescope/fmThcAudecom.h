// The AudeCom options: native or LX200 mode and the pulse width of the
// native mode. OK stores them at once and raises AudeComOptionsChanged so
// that the telescope options reconnect.
#pragma once

#include <cstdint>

#include "settings/DialogBase.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Telescope {

class fmThcAudecom : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmThcAudecom(QWidget* parent = nullptr);
  void OkClick();
  void CancelClick();
  void ActivateNow() { Activate(); }

  QRadioButton* optAudeControllerMode[2];
  QLineEdit* txtPulseWidth;
  QPushButton* cmdOptionsOK;
  QPushButton* cmdOptionsCancel;

 protected:
  void Activate() override;
  void EscAction() override { CancelClick(); }

 private:
  int16_t ShownAudecomMode = 0;
  int16_t ShownPulseWidth = 0;
};

// Shows the dialog modal (created once, then only hidden).
void ShowThcAudecom(QWidget* owner);

}  // namespace Telescope
