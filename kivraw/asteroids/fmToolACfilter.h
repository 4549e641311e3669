// fmToolACfilter: the filter criteria of the kind the tool window lists
// (name, asteroid number, eccentricity, magnitude), edited in the Ac_filter_*
// settings. Bounds are checked when their box loses the focus and again at
// OK, so the settings only receive values their type holds.
#pragma once

#include <QString>
#include <array>

#include "settings/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fmToolACfilter : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACfilter(QWidget* parent = nullptr);
  // Each showing: the settings of AcShownKind into the controls.
  void Activate() override;
  // Criterion `index` (0 name, 1 number, 2 eccentricity, 3 magnitude)
  // ticked or not: its inputs enabled or greyed.
  void FilterClick(int index);
  // A bound box got the focus: its text is kept and selected.
  void BoundGotFocus(QLineEdit* box);
  // A bound box lost the focus: false, its message shown and the kept text
  // back, when the text does not fit.
  bool ValidateBound(QLineEdit* box);
  // Stores the settings and hides; a bound that does not fit shows its
  // message and keeps the dialog open.
  void Ok();
  void Cancel();

 protected:
  void EscAction() override { Cancel(); }
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Bound { Number, Eccentricity, Magnitude };
  Bound KindOf(const QLineEdit* box) const;
  bool Fits(const QLineEdit* box) const;

  std::array<QCheckBox*, 4> chkFilter{};
  QLineEdit* txtName = nullptr;
  QCheckBox* chkCase = nullptr;
  std::array<QLineEdit*, 2> txtNum{};
  std::array<QLineEdit*, 2> txtE{};
  std::array<QLineEdit*, 2> txtMag{};
  std::array<QLabel*, 3> lblBetween{};  // n, e, M
  QCheckBox* chkAbsMag = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  QString FocusText;
};

namespace ToolAC {
void ShowFilterDialog(QWidget* owner);
}  // namespace ToolAC
