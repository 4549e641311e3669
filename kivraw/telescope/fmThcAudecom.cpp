/*
 * Builds and runs a small modal dialog for a controller mode and a pulse width. Activate copies
 * the settings into the controls and remembers what it showed. OkClick checks the entry, writes
 * the settings and compares the entry with those remembered values to decide whether
 * AudeComOptionsChanged is raised, so Activate has to run before OK. CancelClick closes without
 * storing. ShowThcAudecom keeps one instance for reuse, so the controls outlive each run.
 */
#include "telescope/fmThcAudecom.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "telescope/fmThcOptions.h"

namespace Telescope {

fmThcAudecom::fmThcAudecom(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName(QStringLiteral("fmThcAudecom"));
  setWindowTitle(Messages::Text(5493));
  auto* fra = new QGroupBox(Messages::Text(5427));
  fra->setObjectName(QStringLiteral("fraAudeController"));
  fra->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
  auto* lf = new QHBoxLayout(fra);
  const int16_t captions[2] = {5428, 5429};
  for (int i = 0; i < 2; ++i) {
    optAudeControllerMode[i] = new QRadioButton(Messages::Text(captions[i]));
    optAudeControllerMode[i]->setObjectName(QStringLiteral("optAudeControllerMode_%1").arg(i));
    // Gives the option the dialog's own font, apart from the bold that the style sheet sets for
    // the frame.
    optAudeControllerMode[i]->setFont(font());
    lf->addWidget(optAudeControllerMode[i]);
  }
  auto* lbl = new QLabel(Messages::Text(5488));
  lbl->setObjectName(QStringLiteral("lblPulseWidth"));
  txtPulseWidth = new QLineEdit;
  txtPulseWidth->setObjectName(QStringLiteral("txtPulseWidth"));
  SelectAllOnFocus(txtPulseWidth);
  cmdOptionsOK = new QPushButton(QStringLiteral("OK"));
  cmdOptionsOK->setObjectName(QStringLiteral("cmdOptionsOK"));
  cmdOptionsCancel = new QPushButton(QStringLiteral("Annuler"));
  cmdOptionsCancel->setObjectName(QStringLiteral("cmdOptionsCancel"));
  auto* width = new QHBoxLayout;
  width->addWidget(lbl);
  width->addWidget(txtPulseWidth);
  width->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOptionsOK);
  buttons->addWidget(cmdOptionsCancel);
  // Installing the layout on the dialog makes it the Qt parent of the widgets created above
  // without one, so they are deleted with it.
  auto* root = new QVBoxLayout(this);
  root->addWidget(fra);
  root->addLayout(width);
  root->addLayout(buttons);
  NoAutoDefault();
  connect(cmdOptionsOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cmdOptionsCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void fmThcAudecom::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  optAudeControllerMode[0]->setToolTip(tips ? Messages::Text(1825) : QString());
  optAudeControllerMode[1]->setToolTip(tips ? Messages::Text(1826) : QString());
  txtPulseWidth->setToolTip(tips ? Messages::Text(1827) : QString());
  cmdOptionsOK->setToolTip(tips ? Messages::Text(1828) : QString());
  cmdOptionsCancel->setToolTip(tips ? Messages::Text(1829) : QString());
  // Mode 1 selects the first option and every other stored value the second, matching the 1 or 2
  // that OkClick writes back.
  optAudeControllerMode[Param::Int(Param::Audecom_mode) == 1 ? 0 : 1]->setChecked(true);
  txtPulseWidth->setText(QString::number(Param::Int(Param::Audecom_pulse_width)));
  ShownAudecomMode = Param::Int(Param::Audecom_mode);
  ShownPulseWidth = Param::Int(Param::Audecom_pulse_width);
}

void fmThcAudecom::OkClick() {
  // For another telescope type OK stores nothing and just closes.
  if (Param::Int(Param::Telescope_type) == 1) {
    const int16_t mode = optAudeControllerMode[0]->isChecked() ? 1 : 2;
    const QString text = txtPulseWidth->text();
    const bool integer = Util::IsIntegerText(text) != 0;
    // Digits beyond 16 bits are no pulse width either: outside 0 to 255.
    bool fits = true;
    qlonglong value = integer ? text.toLongLong(&fits) : 130;
    // A number too long for 64 bits is replaced by the nearest value outside 16 bits, so the range
    // test below still refuses it.
    if (!fits) value = text.startsWith(QLatin1Char('-')) ? -32769 : 32768;
    const auto typed = static_cast<int16_t>(value >= -32768 && value <= 32767 ? value : 32767);
    Param::Int(Param::Audecom_mode) = mode;
    // Text that is no integer falls back to 130, while an integer such as 300 leaves the stored
    // width alone. The mode is stored in both cases.
    if (!integer) {
      System::ShowMessage(5486, 0);
      Param::Int(Param::Audecom_pulse_width) = 130;
    } else if (value < 0 || value > 255) {
      System::ShowMessage(5487, 0);
    } else {
      Param::Int(Param::Audecom_pulse_width) = typed;
    }
    // The entry is compared with what Activate showed. The last condition counts a number beyond
    // 16 bits as a change even though typed was capped at 32767.
    if (ShownAudecomMode != mode || ShownPulseWidth != typed || (integer && (value > 32767 || value < -32768))) {
      AudeComOptionsChanged() = -1;
    }
  }
  hide();
  accept();
}

void fmThcAudecom::CancelClick() {
  hide();
  reject();
}

void ShowThcAudecom(QWidget* owner) {
  QPointer<fmThcAudecom>& dialog = WindowRegistry::Slot<fmThcAudecom>();
  // The QPointer turns null when the dialog is destroyed, for instance with its owner, and a new
  // one is then made. While it lives, a later owner argument has no effect.
  if (!dialog) dialog = new fmThcAudecom(owner);
  dialog->exec();
}

}  // namespace Telescope
