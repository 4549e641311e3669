// The main window's side of the way up (settings/MainServices.h): its
// controls reached by object name and set without running their commands.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "mainwindow/Dialogs.h"
#include "mainwindow/fmMainWindow.h"

void fmMainWindow::SetMainButton(const char* key, bool pressed) {
  // setChecked() emits toggled() but not clicked(), and the toolbar commands hang on clicked(), so
  // the button changes without its command running.
  if (auto* b = MainButton(key)) b->setChecked(pressed);
}

void fmMainWindow::SetSecondaryButtonEnabled(const char* key, bool enabled) {
  for (QAction* a : tbSecondary->actions()) {
    if (a->objectName() == QLatin1String(key)) a->setEnabled(enabled);
  }
}

// Outside a field map the box is disabled and emptied, whatever `text` holds, and takes the button
// colour as its background.
void fmMainWindow::SetRotationBox(bool fieldMap, const QString& text) {
  auto* rot = findChild<QLineEdit*>(QStringLiteral("txtRot"));
  if (!rot) return;
  rot->setEnabled(fieldMap);
  rot->setText(fieldMap ? text : QString());
  QPalette p = rot->palette();
  // Both colours come from the style's standard palette, because the box's own palette keeps the
  // colour an earlier call put there.
  p.setColor(QPalette::Base, rot->style()->standardPalette().color(fieldMap ? QPalette::Base : QPalette::Button));
  rot->setPalette(p);
}

void fmMainWindow::SetMenuChecked(const char* item, bool checked) {
  if (auto* a = findChild<QAction*>(QLatin1String(item))) a->setChecked(checked);
}

void fmMainWindow::ShowMoonPhase(bool shown) {
  if (auto* moon = findChild<QLabel*>(QStringLiteral("picMoonPhase"))) moon->setVisible(shown);
}

// Goes through the record shared with the picker: filled before the dialog, read back only when it
// returns 0. On any other result `value` stays as it was. The opener and siteLegalTime are input
// only.
bool fmMainWindow::PickDateTime(Global::PickedDateTime& value) {
  DateTimePickerData().Day = value.day;
  DateTimePickerData().Month = value.month;
  DateTimePickerData().Year = value.year;
  DateTimePickerData().Hour = value.hour;
  DateTimePickerData().Minute = value.minute;
  DateTimePickerData().Seconds = value.seconds;
  // Written on every call, since the ephemeris window's host sets it to -1 in the same record.
  DateTimePickerData().StartFromJulianDate = 0;
  DateTimePickerData().SiteLegalTime = value.siteLegalTime ? -1 : 0;
  if (Dialogs::ShowDateTimePicker(value.opener) != 0) return false;
  value.day = DateTimePickerData().Day;
  value.month = DateTimePickerData().Month;
  value.year = DateTimePickerData().Year;
  value.hour = DateTimePickerData().Hour;
  value.minute = DateTimePickerData().Minute;
  value.seconds = DateTimePickerData().Seconds;
  return true;
}
