// The Automatic Deep Sky Magnitude Filter dialog: the 4 limits of
// Automag_deepsky by field size.
#pragma once

#include "options/AutoMagnitude.h"

class fmOptionsDeepskyMag : public AutoMagnitudeDialog {
  Q_OBJECT
 public:
  explicit fmOptionsDeepskyMag(QWidget* parent = nullptr);
  static fmOptionsDeepskyMag& Instance();

 protected:
  QStringList TableTexts(const QString& table, bool defaults) const override;
  void SetToolTips(bool on) override;
};
