/*
 * Opens the main window's dialogs and holds the data exchanged with the date and directory
 * pickers. A caller fills the picker's data, calls the show function, which returns once the modal
 * dialog has closed, and finds the answer in the same place. Each picker has one shared block, so
 * an answer must be read before the picker is used again.
 */
#include "mainwindow/Dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "chart/View.h"
#include "mainwindow/fmAbout.h"
#include "mainwindow/fmDateTime.h"
#include "mainwindow/fmDirectory.h"
#include "mainwindow/fmField.h"
#include "mainwindow/fmFieldMarkers.h"
#include "mainwindow/fmPhoto.h"
#include "mainwindow/fmToolbar.h"
#include "settings/CommonDialogs.h"
#include "settings/SystemServices.h"
#include "settings/FileAssociations.h"
#include "settings/SettingTables.h"
#include "settings/WindowOwner.h"
#include "settings/WindowRegistry.h"

namespace Dialogs {

QWidget* MainWindowWidget() { return CommonDialogs::MainWindowWidget(); }

void OpenFieldWindow() {
  FieldDialog::TakeAppliedFieldDefinition();
  FieldDialog::FieldDialogRefresh() = -1;
  FieldDialog::ShowFieldDialog(Param::Int(Param::Field_on_top) == 1);
}

void ShowFieldMarkers() { fmFieldMarkers::Instance().exec(); }
void ShowAbout() { fmAbout::Instance().exec(); }
void ShowToolbarCustomising() { fmToolbar::Instance().exec(); }

int16_t ShowDateTimePicker(QWidget* opener) {
  fmDateTime& picker = fmDateTime::Instance();
  // exec blocks until the picker closes, so the owner is set before it and Result read after it.
  WindowOwner::OpenFrom(&picker, opener);
  picker.exec();
  return DateTimePickerData().Result;
}

void ShowSnapshot() {
  QPointer<fmPhoto>& photo = WindowRegistry::Slot<fmPhoto>();
  // The pointer clears itself when the main window deletes its child, and the next call then makes
  // a new window.
  if (!photo) photo = new fmPhoto(MainWindowWidget());
  System::ShowInFront(photo);
}

void ShowFileAssociations() {
  // Deleted when the main window goes while the dialog is still open.
  QPointer<fmFileAssociations> dialog = new fmFileAssociations(MainWindowWidget());
  dialog->exec();
  // If the main window has already deleted the dialog, the pointer is null and the delete does
  // nothing.
  delete dialog.data();
}

QString ShowDirectoryPicker() {
  fmDirectory::Instance().exec();
  return DirectoryPickerPath();
}

}  // namespace Dialogs

namespace {

// The state of the two pickers, in one place for the whole run (Dialogs.h
// says what each part holds).
struct PickerState {
  DateTimePickerRecord dateTimePickerData;
  QString directoryPickerPath;
};

PickerState& PickerModule() {
  // Built on the first call, so it is ready whenever a caller first asks.
  static PickerState state;
  return state;
}

}  // namespace

DateTimePickerRecord& DateTimePickerData() { return PickerModule().dateTimePickerData; }
QString& DirectoryPickerPath() { return PickerModule().directoryPickerPath; }
