/*
 * Builds the synthetic sky options dialog and carries its values between the settings and the
 * controls. The constructor only creates, places and connects the widgets; each showing that the
 * program causes runs Activate, which loads the settings. From then on the controls alone hold the
 * user's edits until OK writes them back and updates the main window's menu check. Cancel writes
 * nothing, so the next showing overwrites whatever was left in the controls.
 */
#include "chart/fmSyntheticSky.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/Synthetic.h"
#include "settings/DialogGuards.h"
#include "settings/MainServices.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"

namespace {

// Returns the widget under its own type, so creation, naming, placing and the assignment to a
// typed member fit in one expression. Positions and sizes are in twips, relative to the parent.
template <typename W>
W* PlaceNamed(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  Twips::Place(widget, left, top, width, height);
  return widget;
}

// The main window's "S&ynthetic Sky" menu item mirrors SynthDisplay.
void CheckSyntheticMenuItem(bool checked) {
  Global::MainWindowServices().SetMenuChecked("SyntheticMenuItem", checked);
}

}  // namespace

fmSyntheticSky::fmSyntheticSky(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fmSyntheticSky"));
  DialogGuards::Install(this, 70);
  // Twips again: with 15 twips to a pixel this is 269 by 166 pixels.
  setFixedSize(Twips::ToPixelsX(4035), Twips::ToPixelsY(2490));
  setWindowTitle(Messages::Text(963));
  chkDisplaySyntheticSky =
      PlaceNamed(new QCheckBox(Messages::Text(964), this), "chkDisplaySyntheticSky", 120, 120, 3015, 255);
  optSyntheticSky0 = PlaceNamed(new QRadioButton(Messages::Text(965), this), "optSyntheticSky0", 480, 480, 3135, 255);
  optSyntheticSky1 = PlaceNamed(new QRadioButton(Messages::Text(966), this), "optSyntheticSky1", 480, 840, 2655, 255);
  cmbSyntheticSky = PlaceNamed(new QComboBox(this), "cmbSyntheticSky", 3120, 780, 855, 315);
  // The position in this list is the stored value of SynthFieldVal: 0 is 60°, 2 is 10°, 5 is 30'.
  // Reordering or inserting entries would change what saved settings mean, and the 0 to 5 check in
  // Activate depends on the count.
  cmbSyntheticSky->addItems({QStringLiteral("60\u00B0"), QStringLiteral("30\u00B0"), QStringLiteral("10\u00B0"),
                             QStringLiteral("5\u00B0"), QStringLiteral("1\u00B0"), QStringLiteral("30'")});
  lblGaussian = PlaceNamed(new QLabel(Messages::Text(967), this), "lblGaussian", 480, 1320, 2535, 255);
  cmbGaussian = PlaceNamed(new QComboBox(this), "cmbGaussian", 3120, 1260, 855, 315);
  cmbGaussian->addItems({QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("3")});
  // Both lists are pick-only: a typed value would store no valid position.
  cmbSyntheticSky->setEditable(false);
  cmbGaussian->setEditable(false);
  chkColorSyntheticSky =
      PlaceNamed(new QCheckBox(Messages::Text(5721), this), "chkColorSyntheticSky", 120, 1680, 3855, 255);
  cmdOk = PlaceNamed(new QPushButton(QStringLiteral("OK"), this), "cmdOk", 2160, 2040, 855, 375);
  cmdCancel = PlaceNamed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 3120, 2040, 855, 375);
  setProperty("helpContext", 70);
  connect(chkDisplaySyntheticSky, &QCheckBox::toggled, this, &fmSyntheticSky::ApplyEnabling);
  connect(cmdOk, &QPushButton::clicked, this, &fmSyntheticSky::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmSyntheticSky::cmdCancelClick);
}

void fmSyntheticSky::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show is the window coming back from being minimised: the
  // user's choices stay.
  if (!event->spontaneous()) Activate();
}

void fmSyntheticSky::Activate() {
  struct Tip {
    QWidget* control;
    int message;
  };
  const Tip tips[] = {{chkDisplaySyntheticSky, 1424}, {chkColorSyntheticSky, 1786}, {optSyntheticSky0, 1425},
                      {optSyntheticSky1, 1426},      {cmbSyntheticSky, 1427},      {cmbGaussian, 1428},
                      {cmdCancel, 1429},             {cmdOk, 1430}};
  const bool on = Param::Int(Param::Display_tooltips_help) == 1;
  // Set at every showing, so switching tool tips off also clears those left from an earlier one.
  for (const Tip& t : tips) t.control->setToolTip(on ? Messages::Text(t.message) : QString());
  if (!on) lblGaussian->setToolTip(QString());

  chkDisplaySyntheticSky->setChecked(Param::Int(Param::SynthDisplay) == 1);
  chkColorSyntheticSky->setChecked(Param::Int(Param::SynthColor) == 1);
  // Called explicitly because setChecked emits toggled only on a change: a box already unchecked
  // would otherwise leave its dependent controls enabled at the first showing.
  ApplyEnabling();
  if (Param::Int(Param::SynthField) != 0) optSyntheticSky1->setChecked(true);
  else optSyntheticSky0->setChecked(true);
  const int16_t fieldVal = Param::Int(Param::SynthFieldVal);
  // A value outside the list selects 10°: 7 gives position 2, and an OK then stores 2.
  cmbSyntheticSky->setCurrentIndex(fieldVal >= 0 && fieldVal <= 5 ? fieldVal : 2);
  const int16_t gaussian = Param::Int(Param::SynthGaussian);
  // Above 2 shows "2"; -1 and below no entry.
  cmbGaussian->setCurrentIndex(gaussian > 2 ? 1 : gaussian < 0 ? -1 : gaussian);
}

void fmSyntheticSky::ApplyEnabling() {
  const bool on = chkDisplaySyntheticSky->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{optSyntheticSky0, optSyntheticSky1, cmbSyntheticSky, cmbGaussian,
                                                     lblGaussian, chkColorSyntheticSky})
    w->setEnabled(on);
}

// Greyed controls are stored too, so the field, sigma and colour choices survive switching the
// display off. The accepted result is signalled last, when every setting is already in place.
void fmSyntheticSky::cmdOkClick() {
  hide();
  Param::Int(Param::SynthDisplay) = chkDisplaySyntheticSky->isChecked() ? 1 : 0;
  const int16_t colour = chkColorSyntheticSky->isChecked() ? 1 : 0;
  // Turning coloured stars on tries the picture pack again.
  if (colour == 1) Synthetic::ColouredFallback() = false;
  Param::Int(Param::SynthColor) = colour;
  CheckSyntheticMenuItem(Param::Int(Param::SynthDisplay) == 1);
  Param::Int(Param::SynthField) = optSyntheticSky0->isChecked() ? 0 : 1;
  Param::Int(Param::SynthFieldVal) = static_cast<int16_t>(cmbSyntheticSky->currentIndex());
  // With no entry selected this stores -1, which Activate shows as no entry again.
  Param::Int(Param::SynthGaussian) = static_cast<int16_t>(cmbGaussian->currentIndex());
  accept();
}

void fmSyntheticSky::cmdCancelClick() {
  hide();
  reject();
}

// Escape takes the same path as the Cancel button; other keys keep QDialog's handling.
void fmSyntheticSky::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdCancelClick();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
