// "ASCOM Options": the axis rates the telescope offers, the eight rates of
// the manual moves, parking and tracking through the driver, and what the
// driver says of its mount. Queries go to Ascom::State().AscomOptionsTelescope.
#pragma once

#include <array>
#include <cstdint>

#include "settings/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Telescope {

struct AxisRateTable {
  int16_t count = 0;
  std::array<double, 65> minimum{};
  std::array<double, 65> maximum{};
};

class fmAscomOptions : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmAscomOptions(QWidget* parent = nullptr);
  void UpdateRates(int axis);
  void ShowRate(int axis);
  void UpdateInfo();
  void CloseClick();
  void ActivateNow() { Activate(); }

  struct AxisControls {
    QListWidget* lstRates;
    QPushButton* cmdUpdateRates;
    QLineEdit* txtRateMin;
    QLineEdit* txtRateMax;
    QLineEdit* txtSpeedCenteringMin;
    QLineEdit* txtSpeedCentering;
    QLineEdit* txtSpeedPointing;
    QLineEdit* txtSpeedMoving;
  };
  AxisControls ra{}, de{};
  QPushButton* cmdUpdateInfo;
  QLabel* lblEquatorialCoordinateSystem;
  QLabel* lblAlignementMode;
  QCheckBox* chkManageParkUnpark;
  QCheckBox* chkManageSideralTracking;
  QPushButton* cmdClose;
  AxisRateTable rates[2];

 protected:
  void Activate() override;
  void EscAction() override { CloseClick(); }
};

// Shows the dialog modal over `owner`.
void ShowAscomOptions(QWidget* owner);

}  // namespace Telescope
