// The synthetic sky options: whether stars are drawn as synthetic pictures,
// below which field, with which Gaussian sigma and in colour. Shown modally
// by the options dialog; OK and Cancel hide it (it stays loaded).
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class fmSyntheticSky : public QDialog {
  Q_OBJECT
 public:
  explicit fmSyntheticSky(QWidget* parent = nullptr);

  QCheckBox* chkDisplaySyntheticSky = nullptr;
  QRadioButton* optSyntheticSky0 = nullptr;
  QRadioButton* optSyntheticSky1 = nullptr;
  QComboBox* cmbSyntheticSky = nullptr;
  QLabel* lblGaussian = nullptr;
  QComboBox* cmbGaussian = nullptr;
  QCheckBox* chkColorSyntheticSky = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

  // Tool tips and the controls from the settings (every showing).
  void Activate();
  // The six dependent controls follow "Display Synthetic Stars".
  void ApplyEnabling();
  void cmdOkClick();
  void cmdCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
