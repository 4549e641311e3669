// The automatic limiting magnitude tables (Automag_star, Automag_deepsky):
// the reading and writing of their comma-joined texts, and the dialog
// frame the star and deep-sky dialogs share. Numbers are read and shown
// with "." only: a decimal comma would split the comma-joined table.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "settings/DialogBase.h"
#include "settings/SettingIndex.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace AutoMagnitude {

// Used whenever Automag_star does not split into 14 pieces.
inline const QString kStarFallback = QStringLiteral("5.5,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11");
// The last resort of the star dialog's "Default Values".
inline const QString kStarLiteralDefault = QStringLiteral("5.7,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11");

// The number of a text's leading numeric characters (blanks skipped, "."
// as the decimal point); 0 when there are none.
double LeadingNumber(const QString& text);
// The shortest decimal form with a point: 5.70 -> "5.7", 6.0 -> "6".
QString PointForm(double value);
// A plain decimal number with an optional sign and blanks around it.
bool IsPlainNumber(const QString& text);
// The box texts of a stored table: each piece as a number; an empty list
// when the table does not split into `count` pieces.
QStringList BoxTexts(const QString& table, int count);
// A step button on one box: the box's number plus `step` when the result
// lies within -1..30; otherwise (or for a box that is not a number) the
// text unchanged.
QString Stepped(const QString& text, double step);
// The index of the first box that is not a number, or -1.
int FirstBadBox(const QStringList& texts);

}  // namespace AutoMagnitude

// What fmOptionsStarMag and fmOptionsDeepskyMag share: the boxes
// txtAutoMag(0..n-1) with their labels, "&Default Values", OK and Cancel.
class AutoMagnitudeDialog : public KivraDialog {
  Q_OBJECT
 public:
  // Set for the length of one showing: becomes -1 on a successful OK.
  void SetRecomputeFlag(int16_t* flag) { recomputeNeeded_ = flag; }
  QStringList BoxTextsShown() const;

  void cmdDefaultValuesClick();
  void cmdOkClick();
  void cmdCancelClick() { hide(); }

 protected:
  AutoMagnitudeDialog(QWidget* parent, Param::TextSetting setting, int boxCount);
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }
  // The texts for the boxes from a stored table (`defaults`: the setting's
  // default text, for "&Default Values"); empty: keep the boxes.
  virtual QStringList TableTexts(const QString& table, bool defaults) const = 0;
  virtual void SetToolTips(bool on) = 0;
  void FillBoxes(const QStringList& texts);

  std::vector<QLineEdit*> txtAutoMag;
  std::vector<QLabel*> lblLegende;
  QPushButton *cmdDefaultValues = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

 private:
  Param::TextSetting setting_;
  int16_t* recomputeNeeded_ = nullptr;
};
