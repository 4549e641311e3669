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
  // The two updates ask the mount from a thread of their own and return at
  // once: the lists, the texts and the messages follow once it answered
  // (or its time-out passed), the update buttons disabled meanwhile. A
  // reply that comes after the dialog was closed is dropped.
  void UpdateRates(int axis);
  void ShowRate(int axis);
  void UpdateInfo();
  bool UpdateUnderWay() const { return updating_; }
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
  void hideEvent(QHideEvent* event) override;

 private:
  void SetUpdating(bool on);
  bool updating_ = false;
  // Counts the closings: an update's reply is shown only in the showing
  // that asked for it.
  int closings_ = 0;
};

// Shows the dialog modal over `owner`.
void ShowAscomOptions(QWidget* owner);

}  // namespace Telescope
