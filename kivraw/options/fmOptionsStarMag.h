// The Automatic Star Magnitude Filter dialog: the 14 limits of Automag_star
// by field size, in three frames with their +0.5 / -0.5 step buttons.
#pragma once

#include "options/AutoMagnitude.h"

class QGroupBox;

class fmOptionsStarMag : public AutoMagnitudeDialog {
  Q_OBJECT
 public:
  explicit fmOptionsStarMag(QWidget* parent = nullptr);
  static fmOptionsStarMag& Instance();
  // One step button: `step` on boxes first..last.
  void StepBoxes(int first, int last, double step);

 protected:
  QStringList TableTexts(const QString& table, bool defaults) const override;
  void SetToolTips(bool on) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox *fraSao = nullptr, *fraGscUsnoDatabases = nullptr, *fraTycho2Databases = nullptr;
};
