// The driver chooser: the user picks or types an Alpaca device
// ("host:port/number"); the list offers the devices already entered.
#pragma once

#include <QString>

#include "settings/DialogBase.h"

class QComboBox;
class QPushButton;

namespace Telescope {

class fmAscomChooser : public KivraDialog {
  Q_OBJECT
 public:
  // `deviceType` is "Telescope" or "Focuser"; opens on `current`.
  fmAscomChooser(const QString& deviceType, const QString& current, QWidget* parent = nullptr);
  // The device chosen, "" after Cancel.
  QString Chosen() const { return chosen_; }
  void OkClick();

  QComboBox* cmbDevice;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void Activate() override {}

 private:
  QString chosen_;
};

// Shows the chooser modal: the identifier chosen, "" on Cancel.
QString ChooseAlpacaDevice(const QString& deviceType, const QString& current);

}  // namespace Telescope
