/*
 * Lets the user pick or type a device and hands back its identifier as text. ChooseAlpacaDevice
 * runs the dialog modally; OkClick accepts only what ParseDeviceId can read, and everything but
 * acceptance yields an empty string.
 */
#include "telescope/fmAscomChooser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ascom/Alpaca.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace Telescope {

fmAscomChooser::fmAscomChooser(const QString& deviceType, const QString& current, QWidget* parent)
    : KivraDialog(parent, 0) {
  setObjectName(QStringLiteral("fmAscomChooser"));
  setWindowTitle(QStringLiteral("ASCOM ") + deviceType);
  cmbDevice = new QComboBox;
  cmbDevice->setObjectName(QStringLiteral("cmbDevice"));
  cmbDevice->setEditable(true);
  // Typed text stays in the edit field and does not become a list entry on Enter.
  cmbDevice->setInsertPolicy(QComboBox::NoInsert);
  for (const QString& known :
       {current, Param::Txt(Param::Ascom_scope_driver_id), Param::Txt(Param::Ascom_focuser_driver_id)}) {
    // Skips empty settings and repeats, such as a current device that is also the stored telescope
    // driver.
    if (!known.isEmpty() && cmbDevice->findText(known) < 0) cmbDevice->addItem(known);
  }
  // Set after filling, since adding the first item to the empty list may select it even when
  // `current` is empty.
  cmbDevice->setCurrentText(current);
  cmdOK = new QPushButton(QStringLiteral("OK"));
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(Messages::Text(5423));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(Messages::Text(5942)));
  root->addWidget(cmbDevice);
  root->addLayout(buttons);
  NoAutoDefault();
  connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    chosen_.clear();
    reject();
  });
}

void fmAscomChooser::OkClick() {
  const auto id = platform::ascom::ParseDeviceId(cmbDevice->currentText());
  // Unreadable text leaves the dialog open for correction, with chosen_ untouched.
  if (!id) {
    System::ShowMessage(5941, 0);
    return;
  }
  // The text is rebuilt from the parsed identifier, so callers get DeviceIdText's form and not the
  // raw typing.
  chosen_ = platform::ascom::DeviceIdText(*id);
  accept();
}

QString ChooseAlpacaDevice(const QString& deviceType, const QString& current) {
  fmAscomChooser dialog(deviceType, current);
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

}  // namespace Telescope
