// A check box of the asteroid tool: grey only when code sets it.
#pragma once

#include <QCheckBox>

namespace ToolAC {

// Grey only when code sets it: a click on the grey box ticks it and the box
// goes back to two states.
class TwoStateClickBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  void SetGrey() {
    setTristate(true);
    setCheckState(Qt::PartiallyChecked);
  }
  void SetTicked(bool ticked) {
    setTristate(false);
    setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }

 protected:
  void nextCheckState() override {
    if (checkState() == Qt::PartiallyChecked) {
      setTristate(false);
      setCheckState(Qt::Checked);
      return;
    }
    setTristate(false);
    QCheckBox::nextCheckState();
  }
};

}  // namespace ToolAC
